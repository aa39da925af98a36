// The data-structure unit: bit fields and byte matrices, the byte FIFO and string counter, and
// combinatorics with nearest-value search.
#pragma once

#include "vyn/dstruct/bitfield.h"
#include "vyn/dstruct/combinatorics.h"
#include "vyn/dstruct/fifo.h"
