// Exact references for number formatting tests: the complete decimal expansion of a value from the
// C library, and the fixed and exponent texts with halves rounded away from zero built from it,
// plus random 80-bit values over a range of exponents.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "vyn/platform/types.h"

namespace vyn::testutil {

// The exact decimal expansion of X with enough decimals to be complete, from the C library.
inline std::string ExactFixed(Extended X) {
  int E = 0;
  std::frexp(X, &E);  // X = f * 2^E, f in [0.5, 1): 64 - E decimals end the expansion
  // At least 300 decimals, so that every rounding position of the tests lies inside the text.
  const int Decimals = std::max(300, 64 - E);
  std::vector<char> Buf(static_cast<std::size_t>(Decimals) + 6000);
  std::snprintf(Buf.data(), Buf.size(), "%.*Lf", Decimals, X);
  return Buf.data();
}

// Adds one unit in the last place to a digit text ("-9.99" gives "-10.00").
inline std::string IncrementLast(std::string S) {
  std::size_t I = S.size();
  while (I > 0) {
    char& C = S[--I];
    if (C == '.') continue;
    if (C == '-') break;
    if (C != '9') {
      ++C;
      return S;
    }
    C = '0';
  }
  S.insert(S[0] == '-' ? 1 : 0, 1, '1');
  return S;
}

inline bool IsTie(const std::string& Tail) {
  return !Tail.empty() && Tail[0] == '5' && Tail.find_first_not_of('0', 1) == std::string::npos;
}

// The fixed text with halves away from zero: the C library's (halves to even) where the dropped
// part is not an exact half; an exact half found in the full expansion rounds up in magnitude.
inline std::string ReferenceFixed(Extended X, int Decimals) {
  char Buf[1024];
  std::snprintf(Buf, sizeof Buf, "%.*Lf", Decimals, X);
  std::string R = Buf;
  const std::string Full = ExactFixed(X);
  const std::size_t Point = Full.find('.');
  if (IsTie(Full.substr(Point + 1 + static_cast<std::size_t>(Decimals)))) {
    R = IncrementLast(Full.substr(0, Decimals == 0 ? Point : Point + 1 + Decimals));
  }
  if (R[0] == '-' && R.find_first_not_of("-0.") == std::string::npos) R.erase(0, 1);
  return R;
}

// The exponent text (sign slot, Decimals digits after the point, four exponent digits) with
// halves away from zero, from the C library's exponent form and full expansion.
inline std::string ReferenceExponent(Extended X, int Decimals) {
  char Buf[1024];
  std::snprintf(Buf, sizeof Buf, "%.*Le", Decimals, std::fabs(X));
  std::string Mantissa(Buf, Buf + 2 + Decimals);
  int Exponent = std::atoi(Buf + 3 + Decimals);
  const std::string Full = ExactFixed(std::fabs(X));
  const std::size_t Point = Full.find('.');
  const std::size_t First = Full.find_first_not_of("0.");
  std::string Digits = Full;
  Digits.erase(Point, 1);
  Digits.erase(0, Digits.find_first_not_of('0'));
  const std::size_t Kept = static_cast<std::size_t>(Decimals) + 1;
  if (IsTie(Digits.size() > Kept ? Digits.substr(Kept) : std::string())) {
    Mantissa = IncrementLast(Digits.substr(0, 1) + "." + Digits.substr(1, Kept - 1));
    Exponent =
        First < Point ? static_cast<int>(Point - First) - 1 : -static_cast<int>(First - Point);
    if (Mantissa.size() > Kept + 1) {  // "10.00": one integer digit more
      Mantissa = "1." + std::string(Kept - 1, '0');
      ++Exponent;
    }
  }
  char Tail[16];
  std::snprintf(Tail, sizeof Tail, "E%c%04d", Exponent < 0 ? '-' : '+', std::abs(Exponent));
  return (std::signbit(X) ? "-" : " ") + Mantissa + Tail;
}

// Random 80-bit values: a full 64-bit mantissa and a binary exponent in the given range.
inline Extended RandomExtended(std::mt19937_64& Gen, int LoExp, int HiExp) {
  const std::uint64_t Mant = Gen() | (std::uint64_t{1} << 63);
  const int Exp = LoExp + static_cast<int>(Gen() % static_cast<std::uint64_t>(HiExp - LoExp + 1));
  const Extended X = std::ldexp(static_cast<Extended>(Mant), Exp - 63);
  return Gen() % 2 ? -X : X;
}
}  // namespace vyn::testutil
