// The string unit: number and value formatting, the character-level toolbox, searching,
// tokenizing and parsing, and the regular-expression matcher TGrep.
#pragma once

#include "vyn/text/format.h"
#include "vyn/text/grep.h"
#include "vyn/text/search.h"
#include "vyn/text/toolbox.h"
