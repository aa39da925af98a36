// Number and value formatting: the worked examples and edge cases of every form, the rounding and
// padding boundaries, and the exactness of the digits, checked against the C library's exact
// conversions.
#include "vyn/text/format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "vyn/platform/strings.h"

#include "tests/support/exact_decimal.h"

namespace vyn {
namespace {

using testutil::RandomExtended;
using testutil::ReferenceExponent;
using testutil::ReferenceFixed;

// Both constants are doubles, so the same values serve the Extended rows and the double arguments
// of FormatData, SigDigStr and AutoFormatData; widening a double to Extended keeps infinity and
// NaN.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Both sides of each check go through this conversion, so a failed EXPECT_EQ prints UTF-8 text
// rather than char16_t code units.
std::string U8(const String& S) {
  return StringToUtf8(S);
}

// Builds expected blank padding for wide fields; Blanks(251) + "1.50" is exactly the 255-character
// limit.
String Blanks(std::size_t N) {
  return String(N, u' ');
}

// ---------------------------------------------------------------------------------------------------
// The field conversion.

TEST(FieldStr, FixedNotation) {
  // Each row carries a name for SCOPED_TRACE, so a failing row identifies itself in the output.
  struct Row {
    const char* Name;
    Extended Value;
    Integer Width, Decimals;
    const char16_t* Expected;
  };
  // Width only adds leading blanks up to at least Width characters (3.14 in width 8 gets four).
  // Halves round away from zero, judged on the exact binary value: the double 0.15 lies just below
  // 0.15 and gives 0.1, while the 80-bit 0.15L lies just above and gives 0.2. A negative value
  // that rounds to zero loses its sign.
  const Row Rows[] = {
      {"worked example", 3.14159, 8, 2, u"    3.14"},
      {"negative half away from zero", -2.5, 0, 0, u"-3"},
      {"half away from zero", 2.5, 0, 0, u"3"},
      {"exact half 0.125", 0.125, 0, 2, u"0.13"},
      {"exact half 0.375", 0.375, 0, 2, u"0.38"},
      {"exact negative half", -0.125, 0, 2, u"-0.13"},
      {"half below one", 0.5, 0, 0, u"1"},
      {"half after odd digit", 1.5, 0, 0, u"2"},
      {"binary 0.15 lies below the half", 0.15, 0, 1, u"0.1"},
      {"binary 0.45 lies above the half", 0.45, 0, 1, u"0.5"},
      {"80-bit 0.15 lies above the half", 0.15L, 0, 1, u"0.2"},
      {"80-bit 0.45 lies below the half", 0.45L, 0, 1, u"0.4"},
      {"1.005 is below the half", 1.005, 0, 2, u"1.00"},
      {"carry into a new digit", 9.5, 0, 0, u"10"},
      {"carry through the point", 99.95, 0, 1, u"100.0"},
      {"at least one integer digit", 0.25, 0, 1, u"0.3"},
      {"no decimals, no point", 42.0, 0, 0, u"42"},
      {"zero", 0.0, 0, 3, u"0.000"},
      {"negative zero has no sign", -0.0, 0, 2, u"0.00"},
      {"negative rounding to zero has no sign", -0.001, 0, 2, u"0.00"},
      {"negative rounding to zero padded", -0.004, 6, 2, u"  0.00"},
      {"negative rounding away from zero", -0.005, 0, 2, u"-0.01"},
      {"width equal to the text", 3.25, 4, 2, u"3.25"},
      {"width one more", 3.25, 5, 2, u" 3.25"},
      {"width is never a cut", 12345.678, 3, 2, u"12345.68"},
      {"width 1 adds nothing", -7, 1, 0, u"-7"},
      {"negative width adds nothing", 7, -5, 0, u"7"},
      {"many decimals are exact", 0.1, 0, 25, u"0.1000000000000000055511151"},
      {"smallest subnormal double", 5E-324, 0, 3, u"0.000"},
      {"large integer exact", 1E22, 0, 0, u"10000000000000000000000"},
      {"2^64 exact", 18446744073709551616.0L, 0, 1, u"18446744073709551616.0"},
      {"largest 64-bit mantissa", 18446744073709551615.0L, 0, 0, u"18446744073709551615"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    // FieldStr takes an Extended, so rows written with double literals check the double's exact
    // value, not the decimal literal.
    EXPECT_EQ(U8(FieldStr(R.Value, R.Width, R.Decimals)), U8(R.Expected));
  }
}

// A negative Decimals selects the exponent form, and Width fixes the mantissa decimals: sign slot,
// "1.", d decimals and "E+0003" make 9 + d characters. Width 14 gives 5 decimals, width 10 gives
// 1, and any smaller width grows to 10.
TEST(FieldStr, ExponentNotation) {
  struct Row {
    const char* Name;
    Extended Value;
    Integer Width, Decimals;
    const char16_t* Expected;
  };
  // Zero and negative zero print the same blank sign slot. 9.96 rounds to 10.0 at one decimal, so
  // the mantissa becomes 1.0 and the exponent rises to +0001.
  const Row Rows[] = {
      {"worked example", 1234.5, 14, -1, u" 1.23450E+0003"},
      {"zero", 0.0, 12, -1, u" 0.000E+0000"},
      {"negative zero", -0.0, 12, -1, u" 0.000E+0000"},
      {"any negative decimals", 1234.5, 14, -7, u" 1.23450E+0003"},
      {"negative value", -1234.5, 14, -1, u"-1.23450E+0003"},
      {"negative exponent", 0.00012, 12, -1, u" 1.200E-0004"},
      {"width 10 gives one decimal", 1234.5, 10, -1, u" 1.2E+0003"},
      {"width 9 grows to one decimal", 1234.5, 9, -1, u" 1.2E+0003"},
      {"width 0 grows to one decimal", 1234.5, 0, -1, u" 1.2E+0003"},
      {"negative width grows too", -1234.5, -30, -1, u"-1.2E+0003"},
      {"mantissa exact half", 1.25, 10, -1, u" 1.3E+0000"},
      {"mantissa carry to next exponent", 9.96, 10, -1, u" 1.0E+0001"},
      {"mantissa below the half", 9.95, 10, -1, u" 9.9E+0000"},
      {"long mantissa shows exact digits", 0.1, 30, -1, u" 1.000000000000000055511E-0001"},
      {"largest 80-bit value", std::numeric_limits<Extended>::max(), 30, -1,
       u" 1.189731495357231765021E+4932"},
      {"smallest 80-bit subnormal", std::numeric_limits<Extended>::denorm_min(), 30, -1,
       u" 3.645199531882474602528E-4951"},
      {"smallest double subnormal", 5E-324, 12, -1, u" 4.941E-0324"},
  };
  // All rows go through FieldStr with the width and decimals as given.
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(U8(FieldStr(R.Value, R.Width, R.Decimals)), U8(R.Expected));
  }
}

// Covers the 255-character ceiling from both sides: widths capped at 255, and fixed texts that
// would exceed 255 falling back to the exponent form.
TEST(FieldStr, TextsStayWithin255Characters) {
  // Widths above 255 count as 255.
  EXPECT_EQ(FieldStr(1.5, 300, 2), Blanks(251) + u"1.50");
  // An exponent field of width 255 has 255 - 9 = 246 decimals: "1.5" followed by 245 zeros.
  const String Exp = FieldStr(1.5, 300, -1);
  EXPECT_EQ(Exp.size(), 255u);
  EXPECT_EQ(Exp, u" 1.5" + String(245, u'0') + u"E+0000");
  // INT_MAX as width must be capped without overflowing into a negative count.
  EXPECT_EQ(FieldStr(1.5, INT_MAX, 0).size(), 255u);
  // 253 decimals still fit, a sign or a 254th decimal does not: the value then goes into the
  // exponent form of the same width.
  EXPECT_EQ(FieldStr(1.5, 0, 253), u"1.5" + String(252, u'0'));
  EXPECT_EQ(FieldStr(1.5, 0, 254), u" 1.5E+0000");
  // The minus sign alone pushes 253 decimals to 256 characters.
  EXPECT_EQ(FieldStr(-1.5, 0, 253), u"-1.5E+0000");
  // Decimals INT_MAX cannot fit, so the width 12 exponent form (3 decimals) is used.
  EXPECT_EQ(FieldStr(1.5, 12, INT_MAX), u" 1.500E+0000");
  // 1E300 has 301 integer digits, far past 255, so even 2 decimals yield the exponent form.
  EXPECT_EQ(FieldStr(1E300, 0, 2), u" 1.0E+0300");
  EXPECT_EQ(FieldStr(std::numeric_limits<Extended>::max(), 0, 0), u" 1.2E+4932");
  // The longest integer that fits: 255 digits.
  const Extended Big = 5E254L;
  const String Fixed = FieldStr(Big, 0, 0);
  EXPECT_EQ(Fixed.size(), 255u);
  EXPECT_EQ(Fixed.find(u'E'), String::npos);
  EXPECT_NE(FieldStr(Big * 10, 0, 0).find(u'E'), String::npos);
  // Tiny values with many decimals are all zeros.
  EXPECT_EQ(FieldStr(std::numeric_limits<Extended>::denorm_min(), 0, 250),
            u"0." + String(250, u'0'));
}

TEST(FieldStr, ZeroWithManyDecimalsKeepsTheLimit) {
  // Zero takes a way of its own to its digits; it keeps the limit as every other value does.
  struct Row {
    const char* Name;
    Extended Value;
    Integer Width, Decimals;
    String Expected;
  };
  // The same 253/254 boundary as for 1.5. With Decimals 5000 the exponent width sets the decimals:
  // width 20 gives 20 - 9 = 11, width INT_MAX is capped at 255 and gives 246.
  const Row Rows[] = {
      {"253 decimals fit", 0.0, 0, 253, u"0." + String(253, u'0')},
      {"254 decimals: exponent form", 0.0, 0, 254, u" 0.0E+0000"},
      {"negative zero, 254 decimals", -0.0, 0, 254, u" 0.0E+0000"},
      {"5000 decimals", 0.0, 0, 5000, u" 0.0E+0000"},
      {"5000 decimals in a field of 20", 0.0, 20, 5000, u" 0.00000000000E+0000"},
      {"widest field, most decimals", -0.0, INT_MAX, INT_MAX,
       u" 0." + String(246, u'0') + u"E+0000"},
      {"no decimals", 0.0, 3, 0, u"  0"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(U8(FieldStr(R.Value, R.Width, R.Decimals)), U8(R.Expected));
  }
}

// An 80-bit value from its mantissa and its sign-and-exponent field, so that encodings that no
// arithmetic produces can be written.
Extended FromBits(std::uint64_t Mantissa, std::uint16_t SignExponent) {
  // Zero-filled so any bytes past the ten of the x87 format hold nothing stray; the mantissa (with
  // its explicit integer bit 63) goes to bytes 0..7 and the sign-and-exponent field to bytes 8..9,
  // the little-endian x87 layout.
  unsigned char Bytes[sizeof(Extended)] = {};
  std::memcpy(Bytes, &Mantissa, 8);
  std::memcpy(Bytes + 8, &SignExponent, 2);
  Extended X;
  // memcpy rather than a pointer cast, so reading the bytes as Extended stays well-defined under
  // aliasing rules.
  std::memcpy(&X, Bytes, sizeof X);
  return X;
}

// kHalfMantissa sets bit 62 and leaves the integer bit 63 clear, which with a nonzero exponent
// field makes the encoding invalid; a set sign bit (0xBFFF, 0xFFFF) must not produce a minus sign.
// strffForcePlus adds no "+" to NAN, but the pseudo-denormal, being a real value, gets one.
TEST(FieldStr, InvalidEncodingsAreNotANumber) {
  // The x87 unit refuses unnormals, pseudo-infinities and pseudo-NaNs as operands; a
  // pseudo-denormal (exponent field 0 with the integer bit set) is a value it accepts.
  constexpr std::uint64_t kHalfMantissa = std::uint64_t{1} << 62;  // integer bit clear
  struct Row {
    const char* Name;
    Extended Value;
    Integer Width, Decimals;
    const char16_t* Expected;
    const char16_t* ExpectedPlus;  // strffForcePlus
  };
  const Row Rows[] = {
      {"unnormal", FromBits(kHalfMantissa, 0x3FFF), 5, 2, u"  NAN", u"  NAN"},
      {"negative unnormal has no sign", FromBits(kHalfMantissa, 0xBFFF), 0, 1, u"NAN", u"NAN"},
      {"unnormal zero", FromBits(0, 0x3FFF), 0, 0, u"NAN", u"NAN"},
      {"pseudo-infinity", FromBits(0, 0x7FFF), 4, 0, u" NAN", u" NAN"},
      {"pseudo-NaN", FromBits(kHalfMantissa, 0xFFFF), 0, 0, u"NAN", u"NAN"},
      {"pseudo-denormal is 2^-16382", FromBits(std::uint64_t{1} << 63, 0), 12, -1, u" 3.362E-4932",
       u"+3.362E-4932"},
  };
  // Each encoding is checked through both FieldStr and strffForcePlus.
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(U8(FieldStr(R.Value, R.Width, R.Decimals)), U8(R.Expected));
    EXPECT_EQ(U8(strffForcePlus(R.Value, R.Width, R.Decimals)), U8(R.ExpectedPlus));
  }
}

// 10 values × 13 widths × 16 decimals, through five functions, each text checked non-empty and at
// most 255 characters. The widths and decimals sit at INT_MIN/INT_MAX, around 255 and around the
// digit counts where forms switch.
TEST(FieldStr, EveryFormStaysWithin255Characters) {
  // The extremes of every argument, through every function that formats a number.
  const Extended Values[] = {0.0,
                             -0.0,
                             1.5,
                             -1.5,
                             5E254L,
                             -5E254L,
                             std::numeric_limits<Extended>::max(),
                             -std::numeric_limits<Extended>::denorm_min(),
                             std::numeric_limits<Extended>::infinity(),
                             kNaN};
  const Integer Widths[] = {INT_MIN, -256, -255, -254, -1, 0, 1, 9, 10, 254, 255, 256, INT_MAX};
  const Integer Decimals[] = {INT_MIN, -3, -2,  -1,  0,   1,   8,    9,
                              18,      19, 252, 253, 254, 255, 5000, INT_MAX};
  // EXPECT rather than ASSERT, so one bad combination does not hide the others.
  const auto Within = [](const char* Function, const String& S) {
    EXPECT_FALSE(S.empty()) << Function;
    EXPECT_LE(S.size(), 255u) << Function;
  };
  for (const Extended X : Values) {
    // FormatData and SigDigStr take doubles, so the Extended value is narrowed for them.
    const double D = static_cast<double>(X);
    for (const Integer W : Widths) {
      for (const Integer Dec : Decimals) {
        // The trace labels each case with the value's own exponent-form text, so FieldStr must
        // work for every value here.
        SCOPED_TRACE(U8(FieldStr(X, 12, -1)) + " width " + std::to_string(W) + " decimals " +
                     std::to_string(Dec));
        Within("FieldStr", FieldStr(X, W, Dec));
        Within("strff", strff(X, W, Dec));
        Within("strffForcePlus", strffForcePlus(X, W, Dec));
        Within("FormatData", FormatData(D, W, Dec));
        Within("SigDigStr", SigDigStr(D, W, Dec));
      }
      // AutoFormatData takes a digit count as its second argument, so the widths act as digit
      // counts here, once per width since decimals do not apply.
      Within("AutoFormatData", AutoFormatData(D, W));
    }
  }
}

// INF and NAN are right-aligned in the field; NAN never shows a sign, and the exponent form only
// pads them to its width.
TEST(FieldStr, InfinityAndNotANumber) {
  struct Row {
    const char* Name;
    Extended Value;
    Integer Width, Decimals;
    const char16_t* Expected;
  };
  const Row Rows[] = {
      {"infinity fixed", kInf, 8, 2, u"     INF"},
      {"negative infinity", -kInf, 8, 2, u"    -INF"},
      {"not a number", kNaN, 8, 2, u"     NAN"},
      {"negative not a number has no sign", -kNaN, 5, 2, u"  NAN"},
      {"exponent width", kInf, 12, -1, u"         INF"},
      {"narrow", -kInf, 0, 2, u"-INF"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(U8(FieldStr(R.Value, R.Width, R.Decimals)), U8(R.Expected));
  }
}

TEST(FieldStr, FixedDigitsMatchTheExactExpansion) {
  // A fixed seed makes the random values, and any failing case, the same on every run.
  std::mt19937_64 Gen(20240611);
  struct Family {
    const char* Name;
    int LoExp, HiExp;  // binary exponents of the values
    int MaxDecimals;
    bool Double;  // rounded to a double first
  };
  // Each family sets the binary exponent range handed to RandomExtended and the largest decimal
  // count drawn; Double rounds the value to a double first, so doubles' exact expansions are
  // covered too.
  const Family Families[] = {
      {"doubles of everyday size", -40, 40, 12, true},
      {"80-bit values of everyday size", -40, 40, 12, false},
      {"many decimals", -70, 70, 60, false},
      {"large integers", 64, 700, 3, false},
      {"small values", -300, -60, 120, false},
      {"tiny values", -16440, -16000, 40, false},
  };
  for (const Family& F : Families) {
    for (int I = 0; I < 400; ++I) {
      Extended X = RandomExtended(Gen, F.LoExp, F.HiExp);
      if (F.Double) X = static_cast<double>(X);
      // D is uniform over 0..MaxDecimals.
      const int D = static_cast<int>(Gen() % static_cast<std::uint64_t>(F.MaxDecimals + 1));
      SCOPED_TRACE(std::string(F.Name) + " decimals " + std::to_string(D));
      const std::string Expected = ReferenceFixed(X, D);
      // Fails early if the reference itself exceeds 255 characters, where FieldStr would switch to
      // the exponent form instead of the fixed text compared here.
      ASSERT_LE(Expected.size(), 255u);
      EXPECT_EQ(U8(FieldStr(X, 0, D)), Expected);
    }
  }
}

// N is at most 44 bits and forced odd, so N / 2^J is exact in 80 bits. Decimals J - 1 is the exact
// half, J the exact value, J - 2 an ordinary rounding: with N = 3, J = 2 (0.75) they give 0.8,
// 0.75 and 1.
TEST(FieldStr, ExactHalvesRoundAwayFromZero) {
  // n / 2^j with n odd has exactly j decimals, so with j - 1 decimals it is an exact half.
  std::mt19937_64 Gen(99);
  for (int I = 0; I < 600; ++I) {
    const int J = 1 + static_cast<int>(Gen() % 30);
    const std::uint64_t N = (Gen() >> 20) | 1;
    // ldexp scales by a power of two exactly, so no rounding enters the value.
    Extended X = std::ldexp(static_cast<Extended>(N), -J);
    if (Gen() % 2) X = -X;
    for (int D = std::max(0, J - 2); D <= J; ++D) {
      SCOPED_TRACE("n " + std::to_string(N) + " / 2^" + std::to_string(J) + " decimals " +
                   std::to_string(D));
      EXPECT_EQ(U8(FieldStr(X, 0, D)), ReferenceFixed(X, D));
    }
  }
}

// Width Decimals + 9 yields exactly Decimals mantissa decimals, matching ReferenceExponent's form
// with its sign slot and four-digit exponent.
TEST(FieldStr, ExponentDigitsMatchTheExactExpansion) {
  std::mt19937_64 Gen(777);
  struct Family {
    const char* Name;
    int LoExp, HiExp;
  };
  const Family Families[] = {
      {"everyday", -60, 60},
      {"double range", -1074, 1023},
      {"whole 80-bit range", -16445, 16383},
  };
  for (const Family& F : Families) {
    for (int I = 0; I < 150; ++I) {
      const Extended X = RandomExtended(Gen, F.LoExp, F.HiExp);
      const int Decimals = 1 + static_cast<int>(Gen() % 30);
      SCOPED_TRACE(std::string(F.Name) + " decimals " + std::to_string(Decimals));
      EXPECT_EQ(U8(FieldStr(X, Decimals + 9, -1)), ReferenceExponent(X, Decimals));
    }
  }
  // Exact halves of the mantissa: 1.25, 1.125, 12.5 ...
  for (int J = 1; J <= 20; ++J) {
    // An odd integer of up to 40 bits over 2^J; negating it checks that halves round away from
    // zero on the minus side too.
    const Extended X = std::ldexp(static_cast<Extended>((Gen() >> 24) | 1), -J);
    for (int Decimals = 1; Decimals <= 12; ++Decimals) {
      SCOPED_TRACE("half " + std::to_string(J) + " decimals " + std::to_string(Decimals));
      EXPECT_EQ(U8(FieldStr(-X, Decimals + 9, -1)), ReferenceExponent(-X, Decimals));
    }
  }
}

// ---------------------------------------------------------------------------------------------------
// strff and strffForcePlus.

TEST(Strff, Forms) {
  struct Row {
    const char* Name;
    Extended Value;
    Integer Width, Decimals;
    const char16_t* Expected;
  };
  const Row Rows[] = {
      {"two-digit exponent", 1234.5, 12, -2, u" 1.23450E+03"},
      {"negative small", -0.00012, 10, -2, u"-1.200E-04"},
      {"exponent 150 gives stars", 1.0E150, 10, -2, u"**********"},
      {"largest two-digit exponent", 9.99E99, 10, -2, u" 9.990E+99"},
      {"1E100 gives stars", 1.0E100, 10, -2, u"**********"},
      {"rounding into E+100 gives stars", 9.9999E99, 10, -2, u"**********"},
      {"1E-99 fits", 1.0E-99, 10, -2, u" 1.000E-99"},
      {"1E-100 gives stars", 1.0E-100, 10, -2, u"**********"},
      {"rounding up to E-99 fits", 9.99999E-100, 10, -2, u" 1.000E-99"},
      {"zero", 0.0, 10, -2, u" 0.000E+00"},
      {"width 8 gives one decimal", 1234.5, 8, -2, u" 1.2E+03"},
      {"width 7 grows to 8", 1234.5, 7, -2, u" 1.2E+03"},
      {"width 0 grows to 8", -1234.5, 0, -2, u"-1.2E+03"},
      {"stars in a grown field", 1.0E150, 3, -2, u"********"},
      {"other negative decimals: four digits", 1234.5, 14, -1, u" 1.23450E+0003"},
      {"decimals -5 as -1, exact half", 1234.5, 12, -5, u" 1.235E+0003"},
      {"fixed", 3.14159, 8, 2, u"    3.14"},
      {"half away from zero", 2.5, 0, 0, u"3"},
      {"negative half away from zero", -2.5, 0, 0, u"-3"},
      {"width is a minimum", 12345.678, 3, 2, u"12345.68"},
      {"zero with 5000 decimals: exponent form", 0.0, 0, 5000, u" 0.0E+0000"},
      {"zero-padded zero with 5000 decimals", -0.0, -12, 5000, u"00.000E+0000"},
      {"infinity in exponent form keeps the width", kInf, 10, -2, u"       INF"},
      {"not a number", kNaN, 4, -2, u" NAN"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(U8(strff(R.Value, R.Width, R.Decimals)), U8(R.Expected));
  }
}

// A negative Width asks for zero padding to |Width| characters, placed after any minus sign; in
// the exponent form the blank sign slot of a positive value becomes "0". Infinity keeps blank
// padding.
TEST(Strff, ZeroPadding) {
  struct Row {
    const char* Name;
    Extended Value;
    Integer Width, Decimals;
    const char16_t* Expected;
  };
  const Row Rows[] = {
      {"negative", -1.5, -8, 2, u"-0001.50"},
      {"positive", 1.5, -8, 2, u"00001.50"},
      {"negative integer", -7, -5, 0, u"-0007"},
      {"positive integer", 7, -5, 0, u"00007"},
      {"exponent sign slot", 1.5, -12, -2, u"01.50000E+00"},
      {"negative exponent form unchanged", -1.5, -12, -2, u"-1.50000E+00"},
      {"four-digit exponent form", 1.5, -12, -1, u"01.500E+0000"},
      {"no room for padding", -1.5, -5, 2, u"-1.50"},
      {"width -1", 3, -1, 0, u"3"},
      {"rounded negative zero", -0.001, -6, 2, u"000.00"},
      {"star field", 1.0E150, -10, -2, u"**********"},
      {"infinity is not zero-padded", -kInf, -8, 2, u"    -INF"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(U8(strff(R.Value, R.Width, R.Decimals)), U8(R.Expected));
  }
  // The most negative width is the widest field.
  EXPECT_EQ(strff(-1.5, INT_MIN, 2), u"-" + String(250, u'0') + u"1.50");
}

// The "+" takes the last leading blank or the first padding zero; with neither, the text grows by
// one character, as "+0.50" and the eight stars plus "+" show. Negative values, NAN and a negative
// value rounding to zero are unchanged, while negative zero counts as zero.
TEST(StrffForcePlus, Rules) {
  struct Row {
    const char* Name;
    Extended Value;
    Integer Width, Decimals;
    const char16_t* Expected;
  };
  const Row Rows[] = {
      {"last leading blank", 3.14159, 8, 2, u"   +3.14"},
      {"padding zero", 1.5, -8, 2, u"+0001.50"},
      {"padding zero of an integer", 7, -5, 0, u"+0007"},
      {"no room: grows", 0.5, 0, 2, u"+0.50"},
      {"no room for a larger value", 3.14159, 4, 2, u"+3.14"},
      {"zero", 0, 1, 0, u"+0"},
      {"zero-padded zero", 0, -3, 0, u"+00"},
      {"unpadded ten is not a padding zero", 10, -2, 0, u"+10"},
      {"star field", 1.0E150, 5, -2, u"+********"},
      {"exponent sign slot", 1234.5, 12, -2, u"+1.23450E+03"},
      {"zero-padded exponent form", 1.5, -12, -2, u"+1.50000E+00"},
      {"negative unchanged", -3.14159, 8, 2, u"   -3.14"},
      {"negative rounding to zero unchanged", -0.001, 0, 2, u"0.00"},
      {"negative zero counts as zero", -0.0, 0, 2, u"+0.00"},
      {"infinity", kInf, 8, 2, u"    +INF"},
      {"infinity without room", kInf, 0, 2, u"+INF"},
      {"negative infinity unchanged", -kInf, 8, 2, u"    -INF"},
      {"not a number unchanged", kNaN, 8, 2, u"     NAN"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(U8(strffForcePlus(R.Value, R.Width, R.Decimals)), U8(R.Expected));
  }
  // A fixed text of 255 characters has no room for the "+": it takes the exponent form of the
  // same width, as a longer fixed text does. A negative one is left as it is.
  EXPECT_EQ(strffForcePlus(1.5, 0, 252), u"+1.5" + String(251, u'0'));
  EXPECT_EQ(strffForcePlus(1.5, 0, 253), u"+1.5E+0000");
  EXPECT_EQ(strffForcePlus(0.0, 20, 253), u"+0.00000000000E+0000");
  EXPECT_EQ(strffForcePlus(-1.5, 0, 252), u"-1.5" + String(251, u'0'));
  EXPECT_EQ(strffForcePlus(1.5, INT_MIN, 2), u"+" + String(250, u'0') + u"1.50");
  // 255 integer digits leave no room for "+", so the value goes to the exponent form.
  EXPECT_EQ(strffForcePlus(5E254L, 0, 0), u"+5.0E+0254");
}

// ---------------------------------------------------------------------------------------------------
// FormatData, SigDigStr, AutoFormatData.

TEST(FormatData, BoundsOfFixedNotation) {
  // The bounds as the decimal texts that fixed notation shows for them.
  const char* const High[9] = {"999999999", "9999999.9", "999999.99", "99999.999", "9999.9999",
                               "999.99999", "99.999999", "9.9999999", "0.99999999"};
  // Low[D] is 10^-D and High[D] is the largest text of nine digits with D decimals; fixed notation
  // is used only for magnitudes between them.
  const char* const Low[9] = {"1",       "0.1",      "0.01",      "0.001",     "0.0001",
                              "0.00001", "0.000001", "0.0000001", "0.00000001"};
  const Integer Width = 14;
  // An "E" marks the exponent form; fixed texts never contain it.
  auto IsFixed = [&](const String& S) { return S.find(u'E') == String::npos; };
  for (Integer D = 0; D <= 8; ++D) {
    for (const double Sign : {1.0, -1.0}) {
      SCOPED_TRACE("decimals " + std::to_string(D) + (Sign < 0 ? " negative" : ""));
      // strtod gives the nearest double to each bound, and nextafter below moves exactly one step
      // from it.
      const double H = Sign * std::strtod(High[D], nullptr);
      const double L = Sign * std::strtod(Low[D], nullptr);
      const std::string Minus = Sign < 0 ? "-" : "";
      const std::string HText = Minus + High[D];
      const std::string LText = Minus + Low[D];
      EXPECT_EQ(U8(FormatData(H, Width, D)), std::string(Width - HText.size(), ' ') + HText);
      EXPECT_EQ(U8(FormatData(L, Width, D)), std::string(Width - LText.size(), ' ') + LText);
      // One step past High in magnitude must switch to the exponent form, whose text is Width + 6
      // characters (the 12-wide 1E9 example gives 18).
      const String Above = FormatData(std::nextafter(H, Sign * kInf), Width, D);
      EXPECT_FALSE(IsFixed(Above)) << U8(Above);
      EXPECT_EQ(Above.size(), static_cast<std::size_t>(Width + 6));
      // One step beyond Low, away from zero, stays fixed; one step toward zero drops below the
      // bound.
      EXPECT_TRUE(IsFixed(FormatData(std::nextafter(L, Sign * kInf), Width, D)));
      const String Below = FormatData(std::nextafter(L, 0.0), Width, D);
      EXPECT_FALSE(IsFixed(Below)) << U8(Below);
      // Zero is always fixed: "0" alone for D = 0, otherwise "0." and D zeros (D + 2 characters),
      // right-aligned in 14.
      EXPECT_EQ(U8(FormatData(0.0, Width, D)),
                std::string(Width - (D == 0 ? 1 : D + 2), ' ') + "0" +
                    (D == 0 ? "" : "." + std::string(static_cast<std::size_t>(D), '0')));
    }
  }
}

TEST(FormatData, Examples) {
  struct Row {
    const char* Name;
    double Value;
    Integer Width, Decimals;
    const char16_t* Expected;
  };
  // Decimals 9 or negative always select the exponent form of Width + 6 characters (width 8 gives
  // 7 decimals). A negative width drops the padding of the fixed form.
  const Row Rows[] = {
      {"largest fixed with 0 decimals", 999999999, 12, 0, u"   999999999"},
      {"1E9 goes to 18 characters", 1000000000, 12, 0, u" 1.00000000000E+09"},
      {"zero is always fixed", 0, 6, 3, u" 0.000"},
      {"below the lower bound", 0.5, 6, 0, u" 5.00000E-01"},
      {"ordinary", 3.14159, 8, 2, u"    3.14"},
      {"negative", -2.5, 0, 0, u"-3"},
      {"decimals 9 always exponent", 1.5, 8, 9, u" 1.5000000E+00"},
      {"decimals -1 always exponent", 1.5, 8, -1, u" 1.5000000E+00"},
      {"decimals -2 always exponent", 1.5, 8, -2, u" 1.5000000E+00"},
      {"narrow exponent form", 1E12, 1, 2, u" 1.0E+12"},
      {"exponent form with stars", 1E200, 4, 2, u"**********"},
      {"negative width: no padding", 3.14159, -8, 2, u"3.14"},
      {"negative width in exponent form", 1E12, -10, 2, u"01.0E+12"},
      {"infinity in the width", kInf, 6, 2, u"   INF"},
      {"negative infinity", -kInf, 6, 2, u"  -INF"},
      {"not a number", kNaN, 6, 2, u"   NAN"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(U8(FormatData(R.Value, R.Width, R.Decimals)), U8(R.Expected));
  }
}

// Digits counts significant digits, but the integer part is always shown whole (123456 with 3
// digits); 123.456 with 4 digits gives 123.5. When the integer part or the leading zeros do not
// fit the width, the exponent form is used instead.
TEST(SigDigStr, Forms) {
  struct Row {
    const char* Name;
    double Value;
    Integer Width, Digits;
    const char16_t* Expected;
  };
  const Row Rows[] = {
      {"worked example", 123.456, 8, 4, u"   123.5"},
      {"small", 0.000123, 10, 3, u"  0.000123"},
      {"integer part shown whole", 123456, 10, 3, u"    123456"},
      {"zero", 0, 6, 3, u"  0.00"},
      {"zero with one digit", 0, 0, 1, u"0"},
      {"negative", -123.456, 8, 4, u"  -123.5"},
      {"integer part too wide: exponent", 123456, 5, 3, u" 1.23E+05"},
      {"integer part just fits", 123456, 7, 3, u" 123456"},
      {"too many leading zeros: exponent", 0.000123, 5, 3, u" 1.23E-04"},
      {"leading zeros just fit", 0.000123, 9, 3, u" 0.000123"},
      {"exponent form takes the wider width", 1.5E-20, 14, 3, u" 1.5000000E-20"},
      {"rounding adds a digit", 99.96, 8, 3, u"   100.0"},
      {"as many digits as integer digits", 123.4, 8, 3, u"     123"},
      {"one digit", 7.7, 3, 1, u"  8"},
      {"infinity", kInf, 6, 3, u"   INF"},
      {"not a number", kNaN, 0, 3, u"NAN"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(U8(SigDigStr(R.Value, R.Width, R.Digits)), U8(R.Expected));
  }
}

// Strip removes only the leading blanks; signs and the exponent text stay.
TEST(SigDigStr, StripRemovesBlanksOnly) {
  EXPECT_EQ(SigDigStr(123.456, 8, 4, true), u"123.5");
  EXPECT_EQ(SigDigStr(123.456, 8, 4, false), u"   123.5");
  EXPECT_EQ(SigDigStr(123456, 5, 3, true), u"1.23E+05");
  EXPECT_EQ(SigDigStr(-kInf, 8, 3, true), u"-INF");
}

// INT_MAX as width is capped at 255; INT_MIN digits count as one digit (1.5 becomes "2"); zero
// with more digits than fit goes to the exponent form.
TEST(SigDigStr, ExtremeArgumentsDoNotOverflow) {
  EXPECT_EQ(SigDigStr(1.5, INT_MAX, 3).size(), 255u);
  EXPECT_EQ(SigDigStr(1.5, INT_MIN, 3), u" 1.50E+00");
  EXPECT_EQ(SigDigStr(1.5, 8, INT_MIN), u"       2");
  EXPECT_EQ(SigDigStr(1.5, 8, INT_MAX).size(), 253u);  // exponent form of width 255, cut by 2
  EXPECT_EQ(SigDigStr(0, 8, INT_MIN), u" 0.0E+0000");
  EXPECT_EQ(SigDigStr(0, 8, 1000), u" 0.0E+0000");
  EXPECT_EQ(SigDigStr(0, 0, 254), u"0." + String(253, u'0'));
  EXPECT_EQ(SigDigStr(-0.0, 30, 255), u" 0.000000000000000000000E+0000");
}

TEST(AutoFormatData, Forms) {
  struct Row {
    const char* Name;
    double Value;
    Integer Digits;
    const char16_t* Expected;
  };
  // No padding. Digits is clamped to 2..16; the fixed form is used when the magnitude is above 0.1
  // and has fewer integer digits than Digits (1234.567 with 5 digits: 4 integer digits, one
  // decimal). Otherwise a two-digit exponent form, or stars beyond it. Zero shows Digits - 1
  // decimals.
  const Row Rows[] = {
      {"four integer digits, five significant", 1234.567, 5, u"1234.6"},
      {"below one", 0.5, 3, u"0.50"},
      {"above the digits", 123456, 3, u"1.23E+05"},
      {"one hundredth", 0.01, 3, u"1.00E-02"},
      {"zero", 0, 4, u"0.000"},
      {"negative", -1234.567, 5, u"-1234.6"},
      {"as many integer digits as digits: exponent", 1234.567, 4, u"1.235E+03"},
      {"one digit less: fixed", 123.4567, 4, u"123.5"},
      {"one tenth is not above 0.1", 0.1, 3, u"1.00E-01"},
      {"just above one tenth", 0.11, 3, u"0.11"},
      {"1 digit acts as 2", 1234.567, 1, u"1.2E+03"},
      {"0 digits act as 2", 0.5, 0, u"0.5"},
      {"negative digits act as 2", 0, -5, u"0.0"},
      {"20 digits act as 16", 0.1, 20, u"1.000000000000000E-01"},
      {"16 digits", 2.0 / 3, 16, u"0.666666666666667"},
      {"exponent beyond two digits", 1.5E300, 3, u"*********"},
      {"infinity", kInf, 3, u"INF"},
      {"negative infinity", -kInf, 3, u"-INF"},
      {"not a number", kNaN, 3, u"NAN"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(U8(AutoFormatData(R.Value, R.Digits)), U8(R.Expected));
  }
}

// The third argument puts a comma in place of the point in both forms.
TEST(AutoFormatData, DecimalComma) {
  EXPECT_EQ(AutoFormatData(1234.567, 5, true), u"1234,6");
  EXPECT_EQ(AutoFormatData(123456, 3, true), u"1,23E+05");
  EXPECT_EQ(AutoFormatData(1234.567, 5, false), u"1234.6");
}

// ---------------------------------------------------------------------------------------------------
// Truth values and tri-states.

TEST(BoolToStr, Styles) {
  struct Row {
    Integer Style;
    const char16_t* True;
    const char16_t* False;
  };
  // Styles 0..7 each have their pair; 8, -1 and INT_MIN fall back to the style 0 texts.
  const Row Rows[] = {
      {0, u"TRUE", u"FALSE"},
      {1, u"T", u"F"},
      {2, u".T.", u".F."},
      {3, u"1", u"0"},
      {4, u"-1", u"0"},
      {5, u"FF", u"00"},
      {6, u"YES", u"NO"},
      {7, u"GOOD", u"BAD"},
      {8, u"TRUE", u"FALSE"},
      {-1, u"TRUE", u"FALSE"},
      {INT_MIN, u"TRUE", u"FALSE"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Style);
    EXPECT_EQ(BoolToStr(true, R.Style), R.True);
    EXPECT_EQ(BoolToStr(false, R.Style), R.False);
  }
}

TEST(BinString, PicksByValue) {
  EXPECT_EQ(BinString(true, u"on", u"off"), u"on");
  EXPECT_EQ(BinString(false, u"on", u"off"), u"off");
}

TEST(StrToTriState, Texts) {
  struct Row {
    const char16_t* Text;
    TTriState Expected;
  };
  // Matching is case-insensitive on the whole text with surrounding blanks ignored, but a tab is
  // not skipped; "1"/"+1" read true, "-1" false, and "0", "t", "1.0" or extra words undefined.
  const Row Rows[] = {
      {u"true", tsTrue},
      {u"TRUE", tsTrue},
      {u"1", tsTrue},
      {u"+1", tsTrue},
      {u"yes", tsTrue},
      {u"  YES ", tsTrue},
      {u"false", tsFalse},
      {u"False", tsFalse},
      {u"-1", tsFalse},
      {u"no", tsFalse},
      {u" No", tsFalse},
      {u"0", tsUndefined},
      {u"", tsUndefined},
      {u"   ", tsUndefined},
      {u"unknown", tsUndefined},
      {u"yes please", tsUndefined},
      {u"\tyes", tsUndefined},
      {u"t", tsUndefined},
      {u"1.0", tsUndefined},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(U8(R.Text));
    EXPECT_EQ(StrToTriState(R.Text), R.Expected);
  }
}

TEST(TriStateToStr, StylesAndReadBack) {
  struct Row {
    Integer Style;
    const char16_t* False;
    const char16_t* True;
    const char16_t* Undefined;
  };
  // Styles 3 and -1 fall back to style 0, where undefined is the empty text.
  const Row Rows[] = {
      {0, u"false", u"true", u""}, {1, u"-1", u"1", u"0"},       {2, u"no", u"yes", u"unknown"},
      {3, u"false", u"true", u""}, {-1, u"false", u"true", u""},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Style);
    EXPECT_EQ(TriStateToStr(tsFalse, R.Style), R.False);
    EXPECT_EQ(TriStateToStr(tsTrue, R.Style), R.True);
    EXPECT_EQ(TriStateToStr(tsUndefined, R.Style), R.Undefined);
    for (const TTriState V : {tsFalse, tsTrue, tsUndefined}) {
      // Every style's texts must read back to the same state, including the empty and "0" texts
      // for undefined.
      EXPECT_EQ(StrToTriState(TriStateToStr(V, R.Style)), V);
    }
  }
}

// ---------------------------------------------------------------------------------------------------
// Durations, sortable texts, lists, repeated characters.

TEST(TimeString, Formats) {
  struct Row {
    const char* Name;
    double Seconds;
    Byte Format;
    const char16_t* Expected;
  };
  // 3723.5 s is 1 h 2 min 3.5 s; fractions are truncated, not rounded (1/64 s shows .01). Hours
  // are not reduced to a day and cap at 65535, so larger values and infinity show the top time;
  // negative and NaN count as 0. In format 5, 24 h reads 12:00p.
  const Row Rows[] = {
      {"format 0", 3723.5, 0, u"01:02:03.50"},
      {"format 1", 3723.5, 1, u"01:02:03"},
      {"format 2", 3723.5, 2, u" 1h02"},
      {"format 3", 3723.5, 3, u" 1h02'03\""},
      {"format 4", 3723.5, 4, u"01:02"},
      {"format 5", 3723.5, 5, u" 1:02a"},
      {"format 6 is empty", 3723.5, 6, u""},
      {"format 255 is empty", 3723.5, 255, u""},
      {"negative counts as 0", -5, 1, u"00:00:00"},
      {"not a number counts as 0", kNaN, 0, u"00:00:00.00"},
      {"hours not reduced", 360000, 1, u"100:00:00"},
      {"blank-padded hours grow", 360000, 2, u"100h00"},
      {"seconds truncated", 59.999, 0, u"00:00:59.99"},
      {"hundredths truncated", 0.015625, 0, u"00:00:00.01"},
      {"day", 86399.75, 3, u"23h59'59\""},
      {"midnight", 300, 5, u"12:05a"},
      {"noon", 12 * 3600, 5, u"12:00p"},
      {"afternoon", 13.5 * 3600, 5, u" 1:30p"},
      {"before noon", 11 * 3600 + 59 * 60, 5, u"11:59a"},
      {"a day later", 24 * 3600, 5, u"12:00p"},
      {"largest hour count", 65535.0 * 3600 + 1.25, 0, u"65535:00:01.25"},
      {"beyond the hour count", 65536.0 * 3600, 0, u"65535:59:59.99"},
      {"infinity", kInf, 1, u"65535:59:59"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(U8(TimeString(R.Seconds, R.Format)), U8(R.Expected));
  }
}

TEST(SortableNumericString, AlignsTheCharacter) {
  struct Row {
    const char* Name;
    const char16_t* Text;
    WideChar C;
    Integer Position;
    const char16_t* Expected;
  };
  // The text is trimmed of blanks, then blanks go in front until the first C stands at Position:
  // "12.5" has its point at 3, so two blanks put it at 5. Without C, Position blanks are
  // prepended; a position of 0 or less only trims.
  const Row Rows[] = {
      {"moved to position 5", u" 12.5 ", u'.', 5, u"  12.5"},
      {"first occurrence counts", u"1.2.3", u'.', 4, u"  1.2.3"},
      {"already at the position", u"1234.5", u'.', 5, u"1234.5"},
      {"beyond the position", u"123456.5", u'.', 5, u"123456.5"},
      {"absent: position blanks", u" 42 ", u'.', 3, u"   42"},
      {"position 0", u" 1.5 ", u'.', 0, u"1.5"},
      {"negative position", u"1.5", u'.', -4, u"1.5"},
      {"empty text", u"", u'.', 2, u"  "},
      {"blank text", u"   ", u'.', 1, u" "},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(U8(SortableNumericString(R.Text, R.C, R.Position)), U8(R.Expected));
  }
  // A runaway position is capped.
  EXPECT_EQ(SortableNumericString(u"1.5", u'.', INT_MAX), Blanks(65533) + u"1.5");
}

TEST(CreateParList, Integers) {
  struct Row {
    const char* Name;
    TIntArray Values;
    bool Trailing;
    Integer MaxCount;
    const char16_t* Expected;
  };
  // A positive MaxCount below the count keeps that many values and adds "..."; zero, negative or
  // larger counts list all. Trailing adds a comma after the closing bracket, even for an empty
  // list.
  const Row Rows[] = {
      {"all", {1, 2, 3}, false, 0, u"[1,2,3]"},
      {"first two", {1, 2, 3}, false, 2, u"[1,2,...]"},
      {"first one", {1, 2, 3}, false, 1, u"[1,...]"},
      {"maximum equal to the count", {1, 2, 3}, false, 3, u"[1,2,3]"},
      {"maximum above the count", {1, 2, 3}, false, 9, u"[1,2,3]"},
      {"negative maximum", {1, 2, 3}, false, -1, u"[1,2,3]"},
      {"trailing comma", {1, 2, 3}, true, 0, u"[1,2,3],"},
      {"trailing comma after cut", {1, 2, 3}, true, 2, u"[1,2,...],"},
      {"empty", {}, false, 0, u"[]"},
      {"empty with comma", {}, true, 2, u"[],"},
      {"extremes", {INT_MIN, 0, INT_MAX}, false, 0, u"[-2147483648,0,2147483647]"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(U8(CreateParList(R.Values, R.Trailing, R.MaxCount)), U8(R.Expected));
  }
  const TIntArray Open = {4, -5};
  // The call without MaxCount lists every value, as MaxCount 0 does.
  EXPECT_EQ(CreateParList(Open, true), u"[4,-5],");
}

TEST(CreateParList, Doubles) {
  struct Row {
    const char* Name;
    TDoubleArray Values;
    bool Trailing;
    Integer MaxCount, Digits;
    const char16_t* Expected;
  };
  // Each value is written as AutoFormatData writes it with Digits (clamped, so 1 acts as 2): 0.5
  // and 1234.567 with 3 digits give 0.50 and 1.23E+03.
  const Row Rows[] = {
      {"worked example", {0.5, 1234.567}, false, 0, 3, u"[0.50,1.23E+03]"},
      {"five digits", {0.5, 1234.567}, false, 0, 5, u"[0.5000,1234.6]"},
      {"digits clamped", {0.5}, false, 0, 1, u"[0.5]"},
      {"cut", {1.5, 2.5, 3.5}, true, 1, 2, u"[1.5,...],"},
      {"empty", {}, false, 0, 3, u"[]"},
      {"not finite", {kInf, kNaN}, false, 0, 3, u"[INF,NAN]"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(U8(CreateParList(R.Values, R.Trailing, R.MaxCount, R.Digits)), U8(R.Expected));
  }
  const TDoubleArray Open = {0.5, 1234.567};
  // Leaving out MaxCount and Digits gives the same text as Digits 3 here.
  EXPECT_EQ(CreateParList(Open, false), u"[0.50,1.23E+03]");
}

// Brace lists must bind to the integer overload when they hold integers and to the double one when
// they hold doubles; 1.0 and 2.0 therefore print as 1.00 and 2.00.
TEST(CreateParList, BraceListsPickTheirOverload) {
  // An integer list written through the double form would read "[1.0,2.0,3.0]".
  EXPECT_EQ(CreateParList({1, 2, 3}, false), u"[1,2,3]");
  EXPECT_EQ(CreateParList({1, 2, 3}, true), u"[1,2,3],");
  EXPECT_EQ(CreateParList({0.5, 1234.567}, false), u"[0.50,1.23E+03]");
  EXPECT_EQ(CreateParList({1.0, 2.0}, false), u"[1.00,2.00]");
  EXPECT_EQ(CreateParList({1, 2, 3}, false, 2), u"[1,2,...]");
}

TEST(MultiChar, CountIsClamped) {
  struct Row {
    Integer Count;
    std::size_t Length;
  };
  // The count is clamped to 1..255: zero and negatives still give one character, anything above
  // 255 gives 255.
  const Row Rows[] = {{0, 1},     {-5, 1},    {INT_MIN, 1}, {1, 1},        {7, 7},
                      {255, 255}, {256, 255}, {300, 255},   {INT_MAX, 255}};
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Count);
    EXPECT_EQ(MultiChar(u'x', R.Count), String(R.Length, u'x'));
  }
  // Characters beyond ASCII repeat as single UTF-16 units.
  EXPECT_EQ(MultiChar(u'\u00E4', 3), u"\u00E4\u00E4\u00E4");
}

}  // namespace
}  // namespace vyn
