// The conversion of a scanned number text to a double, shared by the stream scanner and the
// associative array's number scan. Internal: include it from library sources only.
#pragma once

#include <string_view>

#include "vyn/platform/types.h"

namespace vyn::detail {

// The double nearest to a number text "[+|-][digits][.[digits]][E[+|-]digits]" (ASCII, "." as
// the point, a digit or a "." in the mantissa). A mantissa ending in "." reads as if a 0
// followed. Magnitudes beyond the double range give ±infinity, below it ±0; the caller clamps.
Double ConvertNumberText(std::string_view Text);

}  // namespace vyn::detail
