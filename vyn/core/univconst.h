// Named numerical constants: common transcendental values, the range limits of the floating-point
// types with their natural logarithms, and a table of log-factorials.
//
//   Extended Digits = std::floor(std::log(X) / uc_ln10) + 1;     // decimal digits of X >= 1
//   double Clamped = std::min(Parsed, static_cast<double>(uc_MaxDouble));
//   double LnBinomial = uc_LnFactorial[N] - uc_LnFactorial[K] - uc_LnFactorial[N - K];
//
// Every scalar is an Extended (the x87 80-bit type) with a fixed bit pattern, written as a
// hexadecimal literal (mantissa with its integer bit, times a power of two) so that the compiler
// reproduces the pattern exactly; where long double is wider, it holds the same value exactly.
// Fourteen of them (uc_e, uc_etom1, uc_lg2, uc_lgPi, uc_ln2, uc_lnPi, uc_Pitom1, uc_sqrt2,
// uc_sqrt2pi, uc_GoldenR, uc_MaxDouble, uc_lnMinDouble, uc_lnMinExtended, uc_lnMaxReal) lie one
// unit in the last place of the 64-bit mantissa away from the correctly rounded value of what they
// stand for; the patterns are kept as they are.
//
// The limits of the smaller types are their nominal decimal values (uc_MaxDouble is 1.7E308, below
// the largest double), not the exact extremes of those types; uc_MinExtended and uc_MaxExtended
// exist only in 80-bit form. Reading a constant into a double rounds it to the nearest double.
//
// The unit has no functions, no state and no initialisation work.
#pragma once

#include <limits>

#include "vyn/platform/export.h"
#include "vyn/platform/types.h"

namespace vyn {

// The constants below are 80-bit bit patterns: each literal has at most 64 significant bits and
// lies in the x87 range, so a long double with at least 64 significand bits and the x87's
// exponent range (the x87 type, or the binary128 of other targets) holds it exactly. A narrower
// one would silently round them, so it is refused here.
static_assert(
    [] {
      using L = std::numeric_limits<long double>;
      return L::digits >= 64 && L::max_exponent >= 16384 && L::min_exponent - L::digits <= -16445;
    }(),
    "Extended must hold every x87 value: a 64-bit mantissa and a 15-bit exponent");

// Transcendental values. lg is the decimal logarithm, ln the natural one, "tom1" the reciprocal.
inline constexpr Extended uc_e = 0xADF85458A2BB4A9Ap-62L;            // e
inline constexpr Extended uc_etom1 = 0xBC5AB1B16779BE36p-65L;        // 1/e
inline constexpr Extended uc_lg2 = 0x9A209A84FBCFF798p-65L;          // lg 2
inline constexpr Extended uc_lg5 = 0xB2EFB2BD82180434p-64L;          // lg 5
inline constexpr Extended uc_lge = 0xDE5BD8A937287195p-65L;          // lg e
inline constexpr Extended uc_lgPi = 0xFE8A6D98DD1DD807p-65L;         // lg π
inline constexpr Extended uc_ln10 = 0x935D8DDDAAA8AC17p-62L;         // ln 10
inline constexpr Extended uc_ln2 = 0xB17217F7D1CF79ABp-64L;          // ln 2
inline constexpr Extended uc_lnPi = 0x928682473D0DE85Ep-63L;         // ln π
inline constexpr Extended uc_PiH = 0xC90FDAA22168C235p-63L;          // π/2
inline constexpr Extended uc_PiSqr = 0x9DE9E64DF22EF2D2p-60L;        // π²
inline constexpr Extended uc_Pitom1 = 0xA2F9836E4E441529p-65L;       // 1/π
inline constexpr Extended uc_sqrt2 = 0xB504F333F9DE6485p-63L;        // √2
inline constexpr Extended uc_sqrt2pi = 0xA06C98FFB1382CB2p-62L;      // √(2π)
inline constexpr Extended uc_sqrt2pitom1 = 0xCC42299EA1B28468p-65L;  // 1/√(2π)
inline constexpr Extended uc_GoldenR = 0xCF1BBCDCBFA53E0Ap-63L;      // (1 + √5)/2
// Range limits of the floating-point types; Real is the classic 6-byte real type.
inline constexpr Extended uc_MinReal = 0xFCA0293C42765B07p-192L;     // 2.9E-39
inline constexpr Extended uc_MaxReal = 0xFFC99E3C66FD68D2p63L;       // 1.7E38
inline constexpr Extended uc_MinSingle = 0x89040A0F4C80569Dp-212L;   // 1.5E-45
inline constexpr Extended uc_MaxSingle = 0xFFC99E3C66FD68D2p64L;     // 3.4E38
inline constexpr Extended uc_MinDouble = 0x818995CE7AA0E1B2p-1137L;  // 5.0E-324
// The bound of every number scanner of the library: larger magnitudes are clamped to it.
inline constexpr Extended uc_MaxDouble = 0xF2168983B9DBB273p960L;  // 1.7E308
// The smallest positive 80-bit value, a subnormal (exponent field 0, mantissa 1), about
// 3.645E-4951.
inline constexpr Extended uc_MinExtended = 0x1p-16445L;
inline constexpr Extended uc_MaxExtended = 0xECB12AED7F5875E1p16320L;  // 1.1E4932
// Natural logarithms of the range limits. uc_lnMinExtended is ln 3.6E-4951, the nominal value,
// slightly below ln uc_MinExtended.
inline constexpr Extended uc_lnMinDouble = -0xBA1B6684AC474500p-54L;    // ln 5.0E-324
inline constexpr Extended uc_lnMaxDouble = 0xB16E847EE37C422Ep-54L;     // ln 1.7E308
inline constexpr Extended uc_lnMaxExtended = 0xB171C7AB26A28A52p-50L;   // ln 1.1E4932
inline constexpr Extended uc_lnMinExtended = -0xB21B457D80BDDC0Cp-50L;  // ln 3.6E-4951
inline constexpr Extended uc_lnMinReal = -0xB178E32221D34F6Dp-57L;      // ln 2.9E-39
inline constexpr Extended uc_lnMaxReal = 0xB00EC6F8CBF2E56Fp-57L;       // ln 1.7E38
inline constexpr Extended uc_lnMinSingle = -0xCE6BF66052006FA1p-57L;    // ln 1.5E-45
inline constexpr Extended uc_lnMaxSingle = 0xB171AB28BB968462p-57L;     // ln 3.4E38

// uc_LnFactorial[n] is ln(n!) for n = 0..1000, rounded to 15 significant decimal digits and then
// to the nearest double; so entry 3 is 1.79175946922806, not the double nearest ln 6. Entries 0
// and 1 are 0. The index must lie in 0..1000. The table is generated by tools/gen/lnfactorial.py.
extern VYN_API const TStaticArray<double, 0, 1000> uc_LnFactorial;

}  // namespace vyn
