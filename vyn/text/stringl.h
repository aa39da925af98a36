// The string unit, a header per topic:
//   format.h   number and value formatting: fixed and exponent forms, significant digits, truth
//              values, tri-states, durations, bracketed lists
//   toolbox.h  the character-level toolbox and the keyed substitution
//   search.h   searching, tokenizing and parsing, lines, hexadecimal escapes, uuencoding, tags
//   grep.h     TGrep, the regular-expression matcher
#pragma once

#include "vyn/text/format.h"
#include "vyn/text/grep.h"
#include "vyn/text/search.h"
#include "vyn/text/toolbox.h"
