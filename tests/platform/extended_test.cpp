// The x87 80-bit form of Extended values: the bytes of known values and of rounding cases against
// hand-encoded ones, and the conversion of binary128 and binary64 values to and from the form
// against the compiler's own conversions and the arithmetic of the x87.
#include "vyn/platform/detail/extended.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <type_traits>

namespace vyn::detail {
namespace {

#if defined(__SIZEOF_FLOAT128__)
// `__extension__` keeps pedantic builds of GCC and Clang quiet about the non-standard `__float128`
// name.
__extension__ typedef __float128 TQuad;  // binary128 beside the x87 long double
#else
using TQuad = long double;  // a target without a separate type: its long double is binary128
#endif

// The significand of the largest finite x87 value, and the fill for the low 64 fraction bits in
// `All` below.
constexpr std::uint64_t kAllOnes = ~std::uint64_t{0};

// The 10 bytes of a value from the top 16 bits (sign and exponent field) and the significand.
TX87Bytes X87(std::uint16_t Top, std::uint64_t Mant) {
  // Bytes 0 to 7 take the significand, least significant first, and bytes 8 and 9 the sign and
  // exponent field. This is the order an x86 long double has in memory, so `ObjectBytes` can be
  // compared with it directly. For example, `X87(0x3FFF, 0x8000000000000000)` gives `B[7] = 0x80`,
  // `B[8] = 0xFF`, `B[9] = 0x3F`.
  TX87Bytes B{};
  for (int I = 0; I < 8; ++I) B[I] = static_cast<Byte>(Mant >> (8 * I));
  B[8] = static_cast<Byte>(Top);
  B[9] = static_cast<Byte>(Top >> 8);
  return B;
}

// "3FFF 8000000000000000": the top 16 bits and the significand, for failure messages.
std::string Hex(const TX87Bytes& B) {
  // Prints `B[9]` down to `B[0]`, so the text reads most significant first. The 21 characters and
  // terminator fit in 32. Tests compare these strings rather than the arrays so that gtest prints
  // both encodings readably on failure.
  char Text[32];
  std::snprintf(Text, sizeof Text, "%02X%02X %02X%02X%02X%02X%02X%02X%02X%02X", B[9], B[8], B[7],
                B[6], B[5], B[4], B[3], B[2], B[1], B[0]);
  return Text;
}

// The bytes of a long double object as the x87 holds it (only meaningful where it is the x87).
TX87Bytes ObjectBytes(long double X) {
  // Copies only the first 10 bytes, so any padding the long double object carries beyond them is
  // never compared.
  TX87Bytes B;
  std::memcpy(B.data(), &X, B.size());
  return B;
}

// The raw 128 bits, so the sign of zero and NaN payloads can be compared exactly, which `==` on
// the floating value cannot do.
TUInt128 QuadBits(TQuad Q) {
  TUInt128 U;
  std::memcpy(&U, &Q, sizeof U);
  return U;
}

// A binary128 value from its sign, exponent field and 112 fraction bits.
TQuad Quad(bool Negative, unsigned Field, TUInt128 Fraction) {
  // The sign goes to bit 127, the exponent field to bits 112 and up, and the fraction below.
  // Nothing is masked, so callers keep `Field` under `0x8000` and `Fraction` under 2^112. For
  // example, `Quad(false, 0x3FFF, 0)` is 1.0.
  const TUInt128 U = TUInt128{Negative} << 127 | TUInt128{Field} << 112 | Fraction;
  TQuad Q;
  std::memcpy(&Q, &U, sizeof Q);
  return Q;
}

// 48 high and 64 low bits make the 112-bit fraction; `High48` must fit in 48 bits, as every caller
// here ensures.
TUInt128 Fraction112(std::uint64_t High48, std::uint64_t Low64) {
  return TUInt128{High48} << 64 | Low64;
}

// Both directions instantiate the library templates with the same type and arguments, so the round
// trip in `Binary128ReadsBackExactly` pairs a conversion with its own inverse.
TX87Bytes QuadToX87(TQuad Q) {
  return IeeeToX87Bytes<TQuad, 113, 16384>(Q);
}
TQuad QuadFromX87(const TX87Bytes& B) {
  return IeeeFromX87Bytes<TQuad, 113, 16384>(B);
}

// A NaN is an all-ones exponent field with a non-zero fraction; with a zero fraction it is
// infinity. The test is made on the bits, so it needs no library support for `TQuad`.
bool QuadIsNaN(TQuad Q) {
  const TUInt128 U = QuadBits(Q);
  return (U >> 112 & 0x7FFF) == 0x7FFF && (U & ((TUInt128{1} << 112) - 1)) != 0;
}

// ---------------------------------------------------------------------------------------------
// Values every target holds exactly

TEST(ExtendedForm, BytesOfKnownValues) {
  struct Row {
    const char* Name;
    Extended Value;
    TX87Bytes Bytes;
  };
  const Row Rows[] = {
      {.Name = "one", .Value = 1.0L, .Bytes = X87(0x3FFF, 0x8000000000000000)},
      {.Name = "minus two", .Value = -2.0L, .Bytes = X87(0xC000, 0x8000000000000000)},
      {.Name = "three", .Value = 3.0L, .Bytes = X87(0x4000, 0xC000000000000000)},
      {.Name = "one tenth at 64 bits",
       .Value = 0xCCCCCCCCCCCCCCCDp-67L,
       .Bytes = X87(0x3FFB, 0xCCCCCCCCCCCCCCCD)},
      {.Name = "last bit of the significand",
       .Value = 0x8000000000000001p-63L,
       .Bytes = X87(0x3FFF, 0x8000000000000001)},
      {.Name = "zero", .Value = 0.0L, .Bytes = X87(0x0000, 0)},
      {.Name = "negative zero", .Value = -0.0L, .Bytes = X87(0x8000, 0)},
      {.Name = "largest value", .Value = 0xFFFFFFFFFFFFFFFFp16320L, .Bytes = X87(0x7FFE, kAllOnes)},
      {.Name = "smallest normal", .Value = 0x1p-16382L, .Bytes = X87(0x0001, 0x8000000000000000)},
      {.Name = "largest subnormal",
       .Value = -0x7FFFFFFFFFFFFFFFp-16445L,
       .Bytes = X87(0x8000, 0x7FFFFFFFFFFFFFFF)},
      {.Name = "smallest subnormal", .Value = 0x1p-16445L, .Bytes = X87(0x0000, 1)},
      {.Name = "infinity",
       .Value = std::numeric_limits<Extended>::infinity(),
       .Bytes = X87(0x7FFF, 0x8000000000000000)},
      {.Name = "minus infinity",
       .Value = -std::numeric_limits<Extended>::infinity(),
       .Bytes = X87(0xFFFF, 0x8000000000000000)},
  };
  // Each value is checked five ways: the library's encoder, and the binary128 path after widening.
  // Decoding must give the value back, decoding must keep the sign separately, and `RoundToX87`
  // must leave a value that is already representable unchanged.
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(Hex(ToX87Bytes(R.Value)), Hex(R.Bytes));
    EXPECT_EQ(Hex(QuadToX87(static_cast<TQuad>(R.Value))), Hex(R.Bytes));
    const Extended Back = FromX87Bytes(R.Bytes);
    EXPECT_EQ(Back, R.Value);
    // `-0.0 == 0.0`, so only `signbit` tells the two zero rows apart.
    EXPECT_EQ(std::signbit(Back), std::signbit(R.Value));
    EXPECT_EQ(RoundToX87(R.Value), R.Value);
  }
}

TEST(ExtendedForm, QuietNaNKeepsItsSign) {
  const Extended NaN = std::numeric_limits<Extended>::quiet_NaN();
  // A quiet NaN has both the integer bit and the quiet bit set, giving the leading `0xC`. Negating
  // it changes only the sign bit in the top byte.
  EXPECT_EQ(Hex(ToX87Bytes(NaN)), Hex(X87(0x7FFF, 0xC000000000000000)));
  EXPECT_EQ(Hex(ToX87Bytes(-NaN)), Hex(X87(0xFFFF, 0xC000000000000000)));
  // NaN never equals itself, so the decoded value is checked by class and sign instead.
  EXPECT_TRUE(std::isnan(FromX87Bytes(X87(0xFFFF, 0xC000000000000000))));
  EXPECT_TRUE(std::signbit(FromX87Bytes(X87(0xFFFF, 0xC000000000000000))));
}

// For finite classes, `SplitX87` gives an integer `Mant` and a power `Exp` whose product, with the
// sign, is the value; `ldexp` rebuilds it for comparison.
TEST(ExtendedForm, SplitGivesClassAndScale) {
  struct Row {
    const char* Name;
    TX87Bytes Bytes;
    TX87Class Class;
    // Defaults let the infinite and NaN rows give only name, bytes and class.
    bool Negative = false;
    Extended Value = 0;  // of the finite classes: Mant * 2^Exp with the sign
  };
  // Field 0 scales like field 1, so `3 * 2^-16445` is three smallest subnormals. A field-0
  // encoding with the integer bit set reads as the normal value it spells. Field `0x7FFF` with the
  // integer bit clear, and any other field with it clear, are classed as NaN.
  const Row Rows[] = {
      {.Name = "zero", .Bytes = X87(0x0000, 0), .Class = TX87Class::Zero, .Value = 0.0L},
      {.Name = "negative zero",
       .Bytes = X87(0x8000, 0),
       .Class = TX87Class::Zero,
       .Negative = true,
       .Value = -0.0L},
      {.Name = "one",
       .Bytes = X87(0x3FFF, 0x8000000000000000),
       .Class = TX87Class::Normal,
       .Value = 1.0L},
      {.Name = "minus 1.5",
       .Bytes = X87(0xBFFF, 0xC000000000000000),
       .Class = TX87Class::Normal,
       .Negative = true,
       .Value = -1.5L},
      {.Name = "subnormal has the scale of field 1",
       .Bytes = X87(0x0000, 3),
       .Class = TX87Class::Subnormal,
       .Value = 0x3p-16445L},
      {.Name = "pseudo-denormal is the value it encodes",
       .Bytes = X87(0x0000, 0x8000000000000001),
       .Class = TX87Class::Normal,
       .Value = 0x8000000000000001p-16445L},
      {.Name = "largest",
       .Bytes = X87(0x7FFE, kAllOnes),
       .Class = TX87Class::Normal,
       .Value = 0xFFFFFFFFFFFFFFFFp16320L},
      {.Name = "infinity",
       .Bytes = X87(0xFFFF, 0x8000000000000000),
       .Class = TX87Class::Infinite,
       .Negative = true},
      {.Name = "quiet NaN", .Bytes = X87(0x7FFF, 0xC000000000000000), .Class = TX87Class::NaN},
      {.Name = "signalling NaN", .Bytes = X87(0x7FFF, 0x8000000000000001), .Class = TX87Class::NaN},
      {.Name = "pseudo-infinity", .Bytes = X87(0x7FFF, 0), .Class = TX87Class::NaN},
      {.Name = "pseudo-NaN", .Bytes = X87(0x7FFF, 0x4000000000000000), .Class = TX87Class::NaN},
      {.Name = "unnormal", .Bytes = X87(0x3FFF, 0x4000000000000000), .Class = TX87Class::NaN},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    const TX87Parts P = SplitX87(R.Bytes);
    EXPECT_EQ(P.Class, R.Class);
    EXPECT_EQ(P.Negative, R.Negative);
    if (R.Class == TX87Class::Zero || R.Class == TX87Class::Subnormal ||
        R.Class == TX87Class::Normal) {
      const Extended Magnitude = std::ldexp(static_cast<Extended>(P.Mant), P.Exp);
      EXPECT_EQ(P.Negative ? -Magnitude : Magnitude, R.Value);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// binary128 to the x87 form: rounding to 64 bits, overflow and underflow

TEST(ExtendedForm, Binary128RoundsToNearestEven) {
  // The 112-bit fraction keeps its top 63 bits; bit 48 is the half of the last bit kept.
  constexpr TUInt128 kHalf = TUInt128{1} << 48;
  // The x87 keeps 63 fraction bits below its explicit integer bit. They are binary128 fraction
  // bits 111 to 49, so bit 49 is the last kept and bit 48 is half of it.
  constexpr TUInt128 kLastKept = TUInt128{1} << 49;
  // Every kept bit set and nothing below: with field `0x7FFE` this is exactly the largest x87
  // value.
  const TUInt128 Top63 = Fraction112(0xFFFFFFFFFFFF, 0xFFFE000000000000);  // bits 111..49
  // All 112 bits set, so rounding up carries through the whole significand into the exponent.
  const TUInt128 All = Fraction112(0xFFFFFFFFFFFF, kAllOnes);
  struct Row {
    const char* Name;
    TQuad Value;
    TX87Bytes Bytes;
  };
  // Worked case, "half after an odd bit": kept bits ending in 1 plus an exact half round to even,
  // upwards, giving `...0002`. The NaN rows drop fraction bits 48 to 0. Bit 111 becomes the x87
  // quiet bit, and `0xABC << 49` lands in the low 12 bits. For the signalling row, bit 60 becomes
  // bit 11, which is `0x800`.
  const Row Rows[] = {
      {.Name = "exact",
       .Value = Quad(false, 0x3FFF, kLastKept),
       .Bytes = X87(0x3FFF, 0x8000000000000001)},
      {.Name = "half after an even bit goes down",
       .Value = Quad(false, 0x3FFF, kHalf),
       .Bytes = X87(0x3FFF, 0x8000000000000000)},
      {.Name = "half after an odd bit goes up",
       .Value = Quad(false, 0x3FFF, kLastKept | kHalf),
       .Bytes = X87(0x3FFF, 0x8000000000000002)},
      {.Name = "above the half goes up",
       .Value = Quad(true, 0x3FFF, kHalf | 1),
       .Bytes = X87(0xBFFF, 0x8000000000000001)},
      {.Name = "below the half goes down",
       .Value = Quad(false, 0x3FFF, kHalf - 1),
       .Bytes = X87(0x3FFF, 0x8000000000000000)},
      {.Name = "carry into the exponent",
       .Value = Quad(false, 0x3FFF, All),
       .Bytes = X87(0x4000, 0x8000000000000000)},
      {.Name = "largest x87 value",
       .Value = Quad(false, 0x7FFE, Top63),
       .Bytes = X87(0x7FFE, kAllOnes)},
      {.Name = "below the half past the largest stays finite",
       .Value = Quad(false, 0x7FFE, Top63 | (kHalf - 1)),
       .Bytes = X87(0x7FFE, kAllOnes)},
      {.Name = "half past the largest overflows",
       .Value = Quad(false, 0x7FFE, Top63 | kHalf),
       .Bytes = X87(0x7FFF, 0x8000000000000000)},
      {.Name = "largest binary128 overflows with its sign",
       .Value = Quad(true, 0x7FFE, All),
       .Bytes = X87(0xFFFF, 0x8000000000000000)},
      {.Name = "smallest normal",
       .Value = Quad(false, 0x0001, 0),
       .Bytes = X87(0x0001, 0x8000000000000000)},
      {.Name = "subnormal rounds up into the normal range",
       .Value = Quad(false, 0x0000, All),
       .Bytes = X87(0x0001, 0x8000000000000000)},
      {.Name = "largest x87 subnormal",
       .Value = Quad(false, 0x0000, Top63),
       .Bytes = X87(0x0000, 0x7FFFFFFFFFFFFFFF)},
      {.Name = "smallest x87 subnormal",
       .Value = Quad(false, 0x0000, kLastKept),
       .Bytes = X87(0x0000, 1)},
      {.Name = "half the smallest subnormal goes to zero",
       .Value = Quad(false, 0x0000, kHalf),
       .Bytes = X87(0x0000, 0)},
      {.Name = "above half the smallest subnormal goes up",
       .Value = Quad(false, 0x0000, kHalf + 1),
       .Bytes = X87(0x0000, 1)},
      {.Name = "one and a half smallest subnormals go to two",
       .Value = Quad(false, 0x0000, kLastKept | kHalf),
       .Bytes = X87(0x0000, 2)},
      {.Name = "smallest binary128 goes to zero with its sign",
       .Value = Quad(true, 0x0000, 1),
       .Bytes = X87(0x8000, 0)},
      {.Name = "negative zero", .Value = Quad(true, 0, 0), .Bytes = X87(0x8000, 0)},
      {.Name = "infinity",
       .Value = Quad(false, 0x7FFF, 0),
       .Bytes = X87(0x7FFF, 0x8000000000000000)},
      {.Name = "NaN keeps sign and leading payload",
       .Value = Quad(true, 0x7FFF, TUInt128{1} << 111 | TUInt128{0xABC} << 49 | 0x123),
       .Bytes = X87(0xFFFF, 0xC000000000000ABC)},
      {.Name = "signalling NaN is made quiet",
       .Value = Quad(false, 0x7FFF, TUInt128{1} << 60),
       .Bytes = X87(0x7FFF, 0xC000000000000800)},
      {.Name = "NaN whose payload is dropped stays a NaN",
       .Value = Quad(false, 0x7FFF, 1),
       .Bytes = X87(0x7FFF, 0xC000000000000000)},
  };
  // The strings are compared, so a failure shows both encodings in hex.
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(Hex(QuadToX87(R.Value)), Hex(R.Bytes));
  }
}

// Random binary128 values where the conversion decides: every exponent field, the edges of the
// range most often, and fraction tails at, around and off the rounding half.
TQuad RandomQuad(std::mt19937_64& Gen) {
  // The edge fields are those around zero and the smallest normal, around one, and at overflow and
  // the all-ones field. Half the draws take one of these edges, and half take any field.
  static constexpr unsigned kEdges[] = {0, 1, 2, 0x3FFE, 0x3FFF, 0x7FFD, 0x7FFE, 0x7FFF};
  const unsigned Field =
      Gen() % 2 ? kEdges[Gen() % std::size(kEdges)] : static_cast<unsigned>(Gen() % 0x8000);
  // The high part is masked to 48 bits, as `Fraction112` requires.
  TUInt128 Fraction = Fraction112(Gen() & 0xFFFFFFFFFFFF, Gen());
  // `kTail` is the 49 bits the conversion drops. The cases make that tail zero, an exact half,
  // just above half, or just below half. Case 4 sets every kept bit so that rounding up carries,
  // and case 5 leaves the random fraction as drawn.
  constexpr TUInt128 kTail = (TUInt128{1} << 49) - 1;
  constexpr TUInt128 kHalf = TUInt128{1} << 48;
  switch (Gen() % 6) {
    case 0:
      Fraction &= ~kTail;
      break;
    case 1:
      Fraction = (Fraction & ~kTail) | kHalf;
      break;
    case 2:
      Fraction = (Fraction & ~kTail) | (kHalf + 1);
      break;
    case 3:
      Fraction = (Fraction & ~kTail) | (kHalf - 1);
      break;
    case 4:
      Fraction |= ~kTail & Fraction112(0xFFFFFFFFFFFF, kAllOnes);
      break;  // carries
    default:
      break;
  }
  return Quad(Gen() % 2 != 0, Field, Fraction);
}

TEST(ExtendedForm, Binary128AgreesWithTheCompilersConversion) {
  // `GTEST_SKIP` returns from the test, so the loop runs only where Extended is the x87 long
  // double and a separate binary128 type exists.
  if constexpr (!kExtendedIsX87 || std::is_same_v<TQuad, long double>) {
    GTEST_SKIP() << "needs the x87 long double beside a binary128 type";
  }
  std::mt19937_64 Gen(20240611);
  for (int I = 0; I < 200000; ++I) {
    const TQuad Q = RandomQuad(Gen);
    // Reading through a `volatile` keeps the compiler from folding the conversion, so the
    // expectation comes from the conversion performed at run time.
    const volatile TQuad Source = Q;
    const long double Converted = Source;  // the compiler's runtime conversion
    const TX87Bytes Expected = ObjectBytes(Converted);
    const TX87Bytes Got = QuadToX87(Q);
    // The test stops at the first mismatch, so a systematic error reports once rather than 200000
    // times. The message shows the binary128 bits as high and low 64-bit halves.
    if (Got != Expected) {
      const TUInt128 U = QuadBits(Q);
      ADD_FAILURE() << "binary128 " << std::hex << static_cast<std::uint64_t>(U >> 64) << ' '
                    << static_cast<std::uint64_t>(U) << ": " << Hex(Got) << ", expected "
                    << Hex(Expected);
      return;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// binary64 to the x87 form: always exact

TEST(ExtendedForm, Binary64AgreesWithTheProcessor) {
  // A binary64 significand and exponent fit inside the x87 form, so every double converts exactly.
  // The library must then match the processor's widening bit for bit, NaN payloads and quieting
  // included.
  if constexpr (!kExtendedIsX87) GTEST_SKIP() << "needs the x87 long double";
  std::mt19937_64 Gen(5489);
  static constexpr std::uint64_t kEdges[] = {
      0x0000000000000000, 0x8000000000000000, 0x0000000000000001, 0x000FFFFFFFFFFFFF,
      0x0010000000000000, 0x7FEFFFFFFFFFFFFF, 0x7FF0000000000000, 0xFFF0000000000000,
      0x7FF8000000000000, 0x7FF0000000000001, 0xFFF4000000000ABC, 0x3FF0000000000000};
  for (int I = 0; I < 100000; ++I) {
    std::uint64_t Bits = Gen();
    // The first `std::size(kEdges)` iterations take the listed patterns. After them, a quarter
    // clear the exponent field (zeros and subnormals), a quarter set it to all ones (infinities
    // and NaNs), and the rest stay random.
    if (I < static_cast<int>(std::size(kEdges))) {
      Bits = kEdges[I];
    } else if (I % 4 == 0) {
      Bits &= 0x800FFFFFFFFFFFFF;  // subnormals
    } else if (I % 4 == 1) {
      Bits |= 0x7FF0000000000000;  // NaNs, signalling ones included
    }
    double D;
    std::memcpy(&D, &Bits, sizeof D);
    const volatile double Source = D;
    const long double Converted = Source;
    const TX87Bytes Expected = ObjectBytes(Converted);
    const TX87Bytes Got = IeeeToX87Bytes(D);
    if (Got != Expected) {
      ADD_FAILURE() << "binary64 " << std::hex << Bits << ": " << Hex(Got) << ", expected "
                    << Hex(Expected);
      return;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The x87 form back to binary128: exact

// Random x87 encodings of every class the x87 produces itself.
TX87Bytes RandomX87(std::mt19937_64& Gen) {
  // In case 0 the integer bit is clear at field 0, giving subnormals or zero. Case 1 gives zero or
  // the smallest subnormal, case 2 infinity, and case 3 quiet NaNs with random payloads. Case 4
  // gives normals at fields 1 and `0x7FFE`, and the default, three draws in eight, normals at any
  // field. No unnormal or pseudo encoding is drawn.
  const std::uint16_t Sign = Gen() % 2 ? 0x8000 : 0;
  const std::uint64_t Mant = Gen();
  switch (Gen() % 8) {
    case 0:
      return X87(Sign, Mant & ~kX87IntegerBit);  // subnormal
    case 1:
      return X87(Sign, Gen() % 2 ? 0 : 1);
    case 2:
      return X87(Sign | 0x7FFF, kX87IntegerBit);
    case 3:
      return X87(Sign | 0x7FFF, Mant | kX87IntegerBit | kX87QuietBit);
    case 4:
      return X87(Sign | (Gen() % 2 ? 1 : 0x7FFE), Mant | kX87IntegerBit);
    default:
      return X87(Sign | static_cast<std::uint16_t>(1 + Gen() % 0x7FFE), Mant | kX87IntegerBit);
  }
}

// binary128 has more significand and exponent bits than the x87 form, so each drawn encoding must
// survive the trip to binary128 and back unchanged. `ASSERT` stops at the first mismatch.
TEST(ExtendedForm, Binary128ReadsBackExactly) {
  std::mt19937_64 Gen(77);
  for (int I = 0; I < 100000; ++I) {
    const TX87Bytes B = RandomX87(Gen);
    const TQuad Q = QuadFromX87(B);
    ASSERT_EQ(Hex(QuadToX87(Q)), Hex(B));
    if constexpr (kExtendedIsX87 && !std::is_same_v<TQuad, long double>) {
      // The compiler's widening of the x87 object gives the same binary128 bits.
      const volatile long double Source = FromX87Bytes(B);
      const TQuad Widened = Source;
      // Compared as integers, so NaN payloads and signs count.
      ASSERT_TRUE(QuadBits(Widened) == QuadBits(Q)) << Hex(B);
    }
  }
}

// These encodings must read as what x87 arithmetic makes of them. The pseudo-denormal
// `0x8000000000000001 * 2^-16445` equals `2^-16382 * (1 + 2^-63)`, which is binary128 field 1 with
// fraction bit 49, negated.
TEST(ExtendedForm, EncodingsTheX87RefusesReadAsItComputesThem) {
  struct Row {
    const char* Name;
    TX87Bytes Bytes;
    bool NaN;  // else the binary128 value below
    TQuad Value = 0;
  };
  const Row Rows[] = {
      {.Name = "unnormal", .Bytes = X87(0x3FFF, 0x4000000000000000), .NaN = true},
      {.Name = "pseudo-infinity", .Bytes = X87(0xFFFF, 0), .NaN = true},
      {.Name = "pseudo-NaN", .Bytes = X87(0x7FFF, 0x0000000000000001), .NaN = true},
      {.Name = "signalling NaN", .Bytes = X87(0x7FFF, 0x8000000000000001), .NaN = true},
      {.Name = "pseudo-denormal",
       .Bytes = X87(0x8000, 0x8000000000000001),
       .NaN = false,
       .Value = Quad(true, 0x0001, TUInt128{1} << 49)},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    const TQuad Q = QuadFromX87(R.Bytes);
    if (R.NaN) {
      EXPECT_TRUE(QuadIsNaN(Q));
    } else {
      EXPECT_TRUE(QuadBits(Q) == QuadBits(R.Value));
    }
    if constexpr (kExtendedIsX87) {
      // What the x87 makes of the bytes when it computes with them.
      const volatile long double Stored = FromX87Bytes(R.Bytes);
      // Adding 0.0 makes the processor load the bytes and compute with them, and the `volatile`
      // keeps that addition at run time.
      const long double Computed = Stored + 0.0L;
      EXPECT_EQ(std::isnan(Computed), R.NaN);
      if (!R.NaN) {
        EXPECT_TRUE(static_cast<TQuad>(Computed) == R.Value);
      }
    }
  }
}

}  // namespace
}  // namespace vyn::detail
