// The data-structure unit: containers, checksums, codecs and combinatorics.
#pragma once

#include "vyn/dstruct/checksums.h"
#include "vyn/dstruct/rlencoder.h"
