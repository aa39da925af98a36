// Extended values in the x87 80-bit extended format, the form in which the library stores and
// formats them on every target: the ten bytes of a value, the value taken apart, and the rounding
// of a wider long double to x87 precision. Not public interface; shared by the number formatting
// and the stream primitives.
//
//   const TX87Bytes B = ToX87Bytes(X);     // the 10 bytes of X, little-endian
//   const Extended Y = FromX87Bytes(B);    // Y is X at x87 precision: RoundToX87(X)
//   const TX87Parts P = SplitX87(B);       // X = (-1)^P.Negative * P.Mant * 2^P.Exp
//
// On x86 long double is the x87 type itself: the bytes are those of the object, copied and never
// converted, so every encoding (signalling NaNs and the encodings the x87 refuses as operands
// included) goes through unchanged. On a target whose long double is an IEEE binary format with at
// least 64 significand bits (binary128 on aarch64) the bytes are computed: a value is rounded to
// 64 significand bits, to nearest with ties to even whatever the floating-point environment says;
// a magnitude beyond the x87 range after rounding becomes infinity, and one below the normal range
// becomes an x87 subnormal or zero, as the x87 stores them. So a value written on any target reads
// back the same on every other, and formats to the same text. Any other long double is refused
// when this header is used. The conversion functions for IEEE formats are templates over the
// floating type so that they can be checked on any target.
//
// The 10 bytes: the 64-bit significand with its explicit integer bit (bit 63), then 15 bits of
// biased exponent (bias 16383) and the sign in bit 15 of the last two bytes.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "vyn/platform/types.h"

namespace vyn::detail {

__extension__ typedef unsigned __int128 TUInt128;  // GCC and Clang on 64-bit targets

inline constexpr std::size_t kX87Size = 10;
using TX87Bytes = std::array<Byte, kX87Size>;

inline constexpr int kX87Bias = 16383;
inline constexpr int kX87MaxField = 0x7FFF;  // the exponent field of infinities and NaNs
inline constexpr std::uint16_t kX87SignBit = 0x8000;
inline constexpr std::uint64_t kX87IntegerBit = std::uint64_t{1} << 63;
inline constexpr std::uint64_t kX87QuietBit = std::uint64_t{1} << 62;
// The weight of the last significand bit of exponent field 1 and of the subnormals: 2^-16445.
inline constexpr int kX87MinQuantum = 1 - kX87Bias - 63;

// Whether long double is the x87 type, stored in the first 10 bytes of the object.
inline constexpr bool kExtendedIsX87 = std::numeric_limits<long double>::digits == 64 &&
                                       std::numeric_limits<long double>::max_exponent == 16384 &&
                                       sizeof(long double) >= kX87Size &&
                                       std::endian::native == std::endian::little;

enum class TX87Class : std::uint8_t { Zero, Subnormal, Normal, Infinite, NaN };

// An x87 value taken apart. For Zero, Subnormal and Normal the value is
// (-1)^Negative * Mant * 2^Exp, with Exp = (exponent field, 1 for field 0) - 16383 - 63; Mant is
// the 64-bit significand as stored, with its integer bit. Infinite and NaN carry the significand
// as stored and no meaningful Exp.
struct TX87Parts {
  std::uint64_t Mant;
  int Exp;
  bool Negative;
  TX87Class Class;
};

// The 10 bytes of a value from its sign, exponent field (0..0x7FFF) and significand.
inline constexpr TX87Bytes PackX87(bool Negative, int Field, std::uint64_t Mant) {
  TX87Bytes B{};
  for (std::size_t I = 0; I < 8; ++I) B[I] = static_cast<Byte>(Mant >> (8 * I));
  const unsigned Top = static_cast<unsigned>(Field & kX87MaxField) | (Negative ? kX87SignBit : 0U);
  B[8] = static_cast<Byte>(Top);
  B[9] = static_cast<Byte>(Top >> 8);
  return B;
}

// Takes 10 bytes apart. A significand without its integer bit under a non-zero exponent field (an
// unnormal, a pseudo-infinity, a pseudo-NaN) is an encoding the x87 refuses as an operand: it is
// classed NaN, as arithmetic on it gives. With exponent field 0 and the integer bit set (a
// pseudo-denormal) the value is Mant * 2^-16445, as the x87 reads it, and classed Normal.
inline constexpr TX87Parts SplitX87(const TX87Bytes& B) {
  std::uint64_t Mant = 0;
  for (std::size_t I = 0; I < 8; ++I) Mant |= std::uint64_t{B[I]} << (8 * I);
  const unsigned Top = unsigned{B[8]} | unsigned{B[9]} << 8;
  const int Field = static_cast<int>(Top & kX87MaxField);
  const bool IntegerBit = (Mant & kX87IntegerBit) != 0;
  TX87Class Class;
  if (Field == kX87MaxField) {
    Class = Mant == kX87IntegerBit ? TX87Class::Infinite : TX87Class::NaN;
  } else if (Field == 0) {
    Class = Mant == 0 ? TX87Class::Zero : (IntegerBit ? TX87Class::Normal : TX87Class::Subnormal);
  } else {
    Class = IntegerBit ? TX87Class::Normal : TX87Class::NaN;
  }
  return {Mant, (Field == 0 ? 1 : Field) - kX87Bias - 63, (Top & kX87SignBit) != 0, Class};
}

// The count of significant bits of V: 0 for 0, else 2^(BitWidth - 1) <= V < 2^BitWidth.
inline constexpr int BitWidth(TUInt128 V) {
  const auto High = static_cast<std::uint64_t>(V >> 64);
  return static_cast<int>(High != 0 ? 64 + std::bit_width(High)
                                    : std::bit_width(static_cast<std::uint64_t>(V)));
}

// V * 2^-N rounded to the nearest integer, ties to even; a negative N shifts left (the caller
// makes sure the result fits). V is below 2^127.
inline constexpr TUInt128 ShiftRightRoundedToEven(TUInt128 V, int N) {
  if (N <= 0) return V << -N;
  if (N >= 128) return 0;  // V * 2^-N is below one half
  const TUInt128 Kept = V >> N;
  const TUInt128 Rest = V & ((TUInt128{1} << N) - 1);
  const TUInt128 Half = TUInt128{1} << (N - 1);
  return Kept + ((Rest > Half || (Rest == Half && (Kept & 1) != 0)) ? 1 : 0);
}

// The layout of an IEEE 754 binary interchange format with Digits significand bits (the leading
// one implicit) and the largest exponent MaxExponent, filling the whole object of type T: the
// fraction, then the biased exponent, then the sign.
template <typename T, int Digits, int MaxExponent>
struct TIeeeLayout {
  static constexpr int kFractionBits = Digits - 1;
  static constexpr int kExponentBits =
      static_cast<int>(std::bit_width(static_cast<unsigned>(MaxExponent)));
  static constexpr int kBias = MaxExponent - 1;
  static constexpr int kMaxField = (1 << kExponentBits) - 1;
  static constexpr TUInt128 kFractionMask = (TUInt128{1} << kFractionBits) - 1;
  static constexpr bool kValid = std::has_single_bit(static_cast<unsigned>(MaxExponent)) &&
                                 1 + kExponentBits + kFractionBits == CHAR_BIT * sizeof(T) &&
                                 sizeof(T) <= sizeof(TUInt128);
  using TBits = std::conditional_t<sizeof(T) == 4, std::uint32_t,
                                   std::conditional_t<sizeof(T) == 8, std::uint64_t, TUInt128>>;

  static TUInt128 Load(T X) {
    TBits Bits;
    std::memcpy(&Bits, &X, sizeof X);
    return Bits;
  }
  static T Store(TUInt128 Bits) {
    const TBits Narrow = static_cast<TBits>(Bits);
    T X;
    std::memcpy(&X, &Narrow, sizeof X);
    return X;
  }
};

// The 10 bytes of X, a value of an IEEE binary format (see the head of this file for the rounding).
// A NaN keeps its sign and the leading bits of its payload and is made quiet, as every conversion
// between formats makes it.
template <typename T, int Digits = std::numeric_limits<T>::digits,
          int MaxExponent = std::numeric_limits<T>::max_exponent>
TX87Bytes IeeeToX87Bytes(T X) {
  using L = TIeeeLayout<T, Digits, MaxExponent>;
  static_assert(L::kValid, "not an IEEE 754 binary interchange format");
  static_assert(Digits <= 120, "the significand must leave room for rounding in 128 bits");
  const TUInt128 Bits = L::Load(X);
  const bool Negative = ((Bits >> (L::kFractionBits + L::kExponentBits)) & 1) != 0;
  const int Field = static_cast<int>(Bits >> L::kFractionBits) & L::kMaxField;
  const TUInt128 Fraction = Bits & L::kFractionMask;
  if (Field == L::kMaxField) {
    if (Fraction == 0) return PackX87(Negative, kX87MaxField, kX87IntegerBit);
    std::uint64_t Payload;
    if constexpr (L::kFractionBits >= 63) {
      Payload = static_cast<std::uint64_t>(Fraction >> (L::kFractionBits - 63));
    } else {
      Payload = static_cast<std::uint64_t>(Fraction) << (63 - L::kFractionBits);
    }
    return PackX87(Negative, kX87MaxField, kX87IntegerBit | kX87QuietBit | Payload);
  }
  if (Field == 0 && Fraction == 0) return PackX87(Negative, 0, 0);
  // |X| = Sig * 2^Exp, and 2^Top <= |X| < 2^(Top + 1).
  const TUInt128 Sig = Field == 0 ? Fraction : Fraction | TUInt128{1} << L::kFractionBits;
  const int Exp = (Field == 0 ? 1 : Field) - L::kBias - L::kFractionBits;
  const int Top = Exp + BitWidth(Sig) - 1;
  // The weight of the last bit kept: 64 bits from the leading one, fewer below the normal range.
  int Quantum = std::max(Top - 63, kX87MinQuantum);
  TUInt128 Mant = ShiftRightRoundedToEven(Sig, Quantum - Exp);
  if (Mant >> 64 != 0) {  // rounded up to 2^64
    Mant >>= 1;
    ++Quantum;
  }
  // A significand with its integer bit is normal (a subnormal may have rounded up into it).
  const int XField = (Mant & kX87IntegerBit) != 0 ? Quantum + 63 + kX87Bias : 0;
  if (XField >= kX87MaxField) return PackX87(Negative, kX87MaxField, kX87IntegerBit);
  return PackX87(Negative, XField, static_cast<std::uint64_t>(Mant));
}

// The value of 10 bytes in an IEEE binary format that holds every x87 value exactly. A NaN keeps
// its sign and payload and is made quiet; the encodings the x87 refuses as operands read as NaN.
template <typename T, int Digits = std::numeric_limits<T>::digits,
          int MaxExponent = std::numeric_limits<T>::max_exponent>
T IeeeFromX87Bytes(const TX87Bytes& B) {
  using L = TIeeeLayout<T, Digits, MaxExponent>;
  static_assert(L::kValid, "not an IEEE 754 binary interchange format");
  static_assert(
      Digits >= 64 && MaxExponent >= 16384 && 1 - L::kBias - L::kFractionBits <= kX87MinQuantum,
      "the format must hold every x87 value exactly");
  const TX87Parts P = SplitX87(B);
  const TUInt128 Sign = TUInt128{P.Negative} << (L::kFractionBits + L::kExponentBits);
  const TUInt128 Special = TUInt128{L::kMaxField} << L::kFractionBits;
  switch (P.Class) {
    case TX87Class::Zero:
      return L::Store(Sign);
    case TX87Class::Infinite:
      return L::Store(Sign | Special);
    case TX87Class::NaN: {
      const TUInt128 Payload = TUInt128{P.Mant & ~kX87IntegerBit} << (L::kFractionBits - 63);
      const TUInt128 Quiet = TUInt128{1} << (L::kFractionBits - 1);
      return L::Store(Sign | Special | Payload | Quiet);
    }
    case TX87Class::Subnormal:
    case TX87Class::Normal:
      break;
  }
  const int Width = static_cast<int>(std::bit_width(P.Mant));
  const int Top = P.Exp + Width - 1;
  if (Top >= 1 - L::kBias) {
    const TUInt128 Fraction =
        (TUInt128{P.Mant} << (L::kFractionBits - (Width - 1))) & L::kFractionMask;
    return L::Store(Sign | TUInt128(static_cast<unsigned>(Top + L::kBias)) << L::kFractionBits |
                    Fraction);
  }
  // Below the normal range of T: a subnormal of T, exactly.
  return L::Store(Sign | TUInt128{P.Mant} << (P.Exp - (1 - L::kBias - L::kFractionBits)));
}

// The 10 bytes of X (see the head of this file).
inline TX87Bytes ToX87Bytes(Extended X) {
  if constexpr (kExtendedIsX87) {
    TX87Bytes B;
    std::memcpy(B.data(), &X, kX87Size);
    return B;
  } else {
    return IeeeToX87Bytes(X);
  }
}

// The Extended of 10 bytes; on x86 the object's own bytes, the rest of the object zero.
inline Extended FromX87Bytes(const TX87Bytes& B) {
  if constexpr (kExtendedIsX87) {
    unsigned char Raw[sizeof(Extended)] = {};
    std::memcpy(Raw, B.data(), kX87Size);
    Extended X;
    std::memcpy(&X, Raw, sizeof X);
    return X;
  } else {
    return IeeeFromX87Bytes<Extended>(B);
  }
}

// X at x87 precision: X itself on x86, elsewhere X rounded as ToX87Bytes rounds it.
inline Extended RoundToX87(Extended X) {
  if constexpr (kExtendedIsX87) {
    return X;
  } else {
    return FromX87Bytes(ToX87Bytes(X));
  }
}

// X at x87 precision taken apart.
inline TX87Parts SplitExtended(Extended X) {
  return SplitX87(ToX87Bytes(X));
}

}  // namespace vyn::detail
