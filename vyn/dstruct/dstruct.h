// The data-structure unit, a header per topic:
//   strarray.h       TStringArray: pooled cells and rows (strarray.cpp), sorting
//                    (strarray_sort.cpp), the XML file (strarray_xml.cpp)
//   featmatrix.h     TFeatureMatrix, typed features with a text file of their own
//   assocarray.h     TAssocArray, text keys to Variant values, with an XML file
//   bitfield.h       TBitFld and TByteMatrix
//   fifo.h           TFifo (bytes) and TStringCounter
//   rlencoder.h      TRLEncoder, the run-length codec
//   checksums.h      CRC-16 and CRC-32 (crc.cpp), base-85 (base85.cpp), SHA-1 (sha1.cpp)
//   combinatorics.h  combinations, permutations and the nearest-value search
// Internals shared by these sources are in detail/ (not part of the public interface).
#pragma once

#include "vyn/dstruct/assocarray.h"
#include "vyn/dstruct/bitfield.h"
#include "vyn/dstruct/checksums.h"
#include "vyn/dstruct/combinatorics.h"
#include "vyn/dstruct/featmatrix.h"
#include "vyn/dstruct/fifo.h"
#include "vyn/dstruct/rlencoder.h"
#include "vyn/dstruct/strarray.h"
