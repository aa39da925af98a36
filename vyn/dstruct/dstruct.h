// The data-structure unit: the string array, the feature matrix, the associative array, bit fields
// and byte matrices, the byte FIFO and string counter, the run-length codec, checksums (CRC-16,
// CRC-32, SHA-1) and base-85, and combinatorics with nearest-value search.
#pragma once

#include "vyn/dstruct/assocarray.h"
#include "vyn/dstruct/bitfield.h"
#include "vyn/dstruct/checksums.h"
#include "vyn/dstruct/combinatorics.h"
#include "vyn/dstruct/featmatrix.h"
#include "vyn/dstruct/fifo.h"
#include "vyn/dstruct/rlencoder.h"
#include "vyn/dstruct/strarray.h"
