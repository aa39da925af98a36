// The dynamic array of platform variants, kept apart from sharedtypes.h so that the shared types do
// not pull in the variant type.
//
//   TVariantArray Values(3);            // three Empty variants
//   Values[0] = Variant(Integer{42});
#pragma once

#include <vector>

#include "vyn/platform/variant.h"

namespace vyn {

// Variants indexed from 0; elements gained on resize are Empty.
using TVariantArray = std::vector<Variant>;

}  // namespace vyn
