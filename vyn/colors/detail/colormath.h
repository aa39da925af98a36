// The arithmetic under the colour unit: taking a colour apart, packing one, and the two roundings
// of colour code (halves to even, truncation toward zero). Not public interface.
//
// Intermediate values are Extended (80-bit on x86), as the colour functions compute them; the
// rounding helpers take any Extended and never have undefined behaviour: not-a-number gives 0, and
// a value beyond the 64-bit range gives the nearest 64-bit integer.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "vyn/platform/types.h"

namespace vyn::detail {

// The colour code computes in Extended, which is the x87 80-bit format on x86. A wider long
// double (binary128 elsewhere) computes every intermediate result at least as precisely, so a
// result that lies exactly at a half on the x87 may, rarely, round the other way there; a
// narrower one would lose precision the colour functions rely on and is refused.
static_assert(std::numeric_limits<Extended>::digits >= 64,
              "the colour code computes with at least the x87's 64-bit mantissa");

inline constexpr TColor kComponentMask = 0xFF;

inline constexpr Integer RedOf(TColor C) {
  return static_cast<Integer>(C & kComponentMask);
}
inline constexpr Integer GreenOf(TColor C) {
  return static_cast<Integer>(C >> 8 & kComponentMask);
}
inline constexpr Integer BlueOf(TColor C) {
  return static_cast<Integer>(C >> 16 & kComponentMask);
}

// A colour from three components, each cut to its low 8 bits (so -1 becomes 255 and 256 becomes
// 0); the top byte is 0.
inline constexpr TColor PackRGB(Int64 Red, Int64 Green, Int64 Blue) {
  return (static_cast<TColor>(Red) & kComponentMask) |
         (static_cast<TColor>(Green) & kComponentMask) << 8 |
         (static_cast<TColor>(Blue) & kComponentMask) << 16;
}

// An integral X as a 64-bit integer, saturated at the ends of the range; not-a-number gives 0.
inline Int64 SaturateToInt64(Extended X) {
  constexpr Extended kLimit = 9223372036854775808.0L;  // 2^63
  if (std::isnan(X)) return 0;
  if (X >= kLimit) return std::numeric_limits<Int64>::max();
  if (X < -kLimit) return std::numeric_limits<Int64>::min();
  return static_cast<Int64>(X);
}

// The integer nearest to X with halves to the even neighbour (2.5 gives 2, 3.5 gives 4). The
// default rounding mode of the floating-point environment rounds so.
inline Int64 RoundHalfEven(Extended X) {
  return SaturateToInt64(std::nearbyint(X));
}

// X without its fraction (rounded toward zero).
inline Int64 Truncate(Extended X) {
  return SaturateToInt64(std::trunc(X));
}

}  // namespace vyn::detail
