// Number and date conversions against tables checked with Free Pascal's runtime and Python's
// date arithmetic, the accepted grammars, error messages and text round trips.
#include "vyn/platform/convert.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "vyn/platform/exceptions.h"
#include "vyn/platform/strings.h"

namespace vyn {
namespace {

// Both sides of each check are turned to UTF-8, so a failed expectation prints as narrow text.
std::string U8(const String& S) {
  return StringToUtf8(S);
}

// Expected texts of the general form were checked against the classic runtime (Free Pascal's
// FloatToStr with "." as decimal separator).
TEST(FloatToStr, GeneralFormWith15Digits) {
  // Name goes to SCOPED_TRACE, so a failing row can be told apart from the others.
  struct Row {
    const char* Name;
    Double Value;
    const char16_t* Expected;
  };
  // Values are rounded to 15 significant digits before the form is chosen. The fixed form covers
  // decimal exponents from -5 to 14: 1E14 stays fixed and 1E15 goes scientific. Rounding can move
  // a value across that line, so 9.999999999999999E-6 becomes 1.00000000000000E-5 and prints
  // "0.00001". Exact halves round away from zero.
  const Row Rows[] = {
      {"tenth", 0.1, u"0.1"},
      {"integer", -3, u"-3"},
      {"zero", 0.0, u"0"},
      {"negative zero", -0.0, u"0"},
      {"half", 0.5, u"0.5"},
      {"large power", 1E20, u"1E20"},
      {"small", 1.5E-7, u"1.5E-7"},
      {"negative small", -1.5E-7, u"-1.5E-7"},
      {"15 integer digits stay fixed", 1E14, u"100000000000000"},
      {"15 digits exact", 123456789012345.0, u"123456789012345"},
      {"16 integer digits go scientific", 1E15, u"1E15"},
      {"16 digits rounded", 1234567890123456.0, u"1.23456789012346E15"},
      {"one third", 1.0 / 3, u"0.333333333333333"},
      {"two thirds rounds up", 2.0 / 3, u"0.666666666666667"},
      {"1E-5 still fixed", 0.00001, u"0.00001"},
      {"1.5E-5 fixed", 0.000015, u"0.000015"},
      {"below 1E-5 scientific", 9.9999999999999E-6, u"9.9999999999999E-6"},
      {"rounding decides the form", 9.999999999999999E-6, u"0.00001"},
      {"rounding carries into 1E15", 999999999999999.9, u"1E15"},
      {"negative carry", -999999999999999.9, u"-1E15"},
      {"noise beyond 15 digits dropped", 0.30000000000000004, u"0.3"},
      {"exact half rounds away from zero", 100000000000000.5, u"100000000000001"},
      {"negative exact half", -100000000000000.5, u"-100000000000001"},
      {"half after odd digit", 100000000000001.5, u"100000000000002"},
      {"half carries into exponent", 999999999999999.5, u"1E15"},
      {"three-digit exponent", 1.25E-100, u"1.25E-100"},
      {"normalised mantissa", 12.5E25, u"1.25E26"},
      {"largest double", std::numeric_limits<Double>::max(), u"1.79769313486232E308"},
      {"smallest normal", 2.2250738585072014E-308, u"2.2250738585072E-308"},
      {"smallest subnormal", 5E-324, u"4.94065645841247E-324"},
      {"fraction digits", 12345.6789, u"12345.6789"},
      {"not a number", std::numeric_limits<Double>::quiet_NaN(), u"NAN"},
      {"infinity", std::numeric_limits<Double>::infinity(), u"INF"},
      {"negative infinity", -std::numeric_limits<Double>::infinity(), u"-INF"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    // Both sides go through U8, so the comparison is between narrow strings.
    EXPECT_EQ(U8(FloatToStr(R.Value)), U8(R.Expected));
  }
}

TEST(StrToFloat, AcceptsTheDecimalGrammar) {
  const Double Max = std::numeric_limits<Double>::max();
  struct Row {
    const char16_t* Text;
    Double Expected;  // compared bit for bit, so the sign of zero counts
  };
  // Covers an optional sign, digits on only one side of the point, a signed exponent with any
  // number of leading zeros, and surrounding spaces. Out-of-range exponents toward zero give a
  // signed zero, not a refusal.
  const Row Rows[] = {
      {u"1", 1},
      {u"  1  ", 1},
      {u"1.", 1},
      {u".5", 0.5},
      {u"-.5", -0.5},
      {u"+1", 1},
      {u"1e5", 1e5},
      {u"1E+5", 1e5},
      {u"1.5e-3", 1.5e-3},
      {u"1.e2", 100},
      {u"   -12.5e1  ", -125},
      {u"-0", -0.0},
      {u"0E400", 0},
      {u"1E0000000000000000000005", 1e5},
      {u"00012.50", 12.5},
      // Correct rounding: 2^53 + 1 lies halfway between two doubles and goes to the even one;
      // a trace more goes up.
      {u"9007199254740993", 9007199254740992.0},
      {u"9007199254740993.0000000001", 9007199254740994.0},
      {u"0.1000000000000000055511151231257827021181583404541015625", 0.1},
      // Too small for a double: zero with the text's sign, or the nearest subnormal.
      {u"1E-400", 0.0},
      {u"-1E-400", -0.0},
      {u"1e-99999999999999999999", 0.0},
      {u"4.9E-324", 5E-324},
      {u"2.4703282292062328e-324", 5E-324},
      {u"1.7976931348623158E308", Max},
      // What FloatToStr writes for the largest double reads back as it.
      {u"1.79769313486232E308", Max},
      {u"-1.79769313486232E308", -Max},
      {u"1.797693134862324999E308", Max},
      {u"1.7976931348623159E308", Max},  // beyond the halfway point to 2^1024, same 15 digits
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(U8(R.Text));
    // Starting from 42 catches a call that reports success without writing its result.
    Double V = 42;
    ASSERT_TRUE(TryStrToFloat(R.Text, V));
    // Comparing bit patterns tells -0.0 from 0.0, which a plain double comparison would treat as
    // equal.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(V), std::bit_cast<std::uint64_t>(R.Expected))
        << V << " expected " << R.Expected;
    // StrToFloat must give the same bits as TryStrToFloat for every accepted text.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(StrToFloat(R.Text)),
              std::bit_cast<std::uint64_t>(R.Expected));
  }
}

TEST(StrToFloat, RejectsEverythingElse) {
  // Only the plain space counts as padding: tab, CR LF, no-break space and full-width digits are
  // refused. So are the comma, the special names, hexadecimal and currency prefixes, and any text
  // whose value lies beyond the largest double, which is never turned into infinity.
  const char16_t* Rows[] = {
      u"",
      u" ",
      u".",
      u"-",
      u"+",
      u"-.",
      u"e5",
      u"1e",
      u"1E+",
      u"1E-",
      u"1,5",
      u"1.2.3",
      u"1..2",
      u"INF",
      u"inf",
      u"-INF",
      u"NAN",
      u"nan",
      u"Infinity",
      u"1x",
      u"--1",
      u"+-1",
      u"- 1",
      u"1 2",
      u"1e 5",
      u"1e5e5",
      u"1E5.0",
      u"0x10",
      u"$10",
      u"\t1",
      u"1\t",
      u"1\r\n",
      u"1\u00A0",
      u"\uFF11",
      u"1E400",
      u"-1E400",
      u"1e99999999999999999999",
      u"1.797693134862325E308",
      u"-1.797693134862325E308",
      u"2E308",
  };
  for (const char16_t* Text : Rows) {
    SCOPED_TRACE(U8(Text));
    Double V = 42;
    EXPECT_FALSE(TryStrToFloat(Text, V));
    EXPECT_EQ(V, 42) << "a rejected text must leave the result alone";
    // Every text TryStrToFloat refuses makes StrToFloat throw EConvertError.
    EXPECT_THROW(StrToFloat(Text), EConvertError);
  }
}

TEST(StrToFloat, ErrorMessageQuotesTheText) {
  try {
    StrToFloat(u"3,25");
    FAIL() << "no exception";
  } catch (const EConvertError& E) {
    // The text is quoted exactly as given, comma included.
    EXPECT_EQ(U8(E.Message()), "'3,25' is not a valid floating point value");
  }
}

TEST(FloatToStr, TextReadsBackToTheSameText) {
  // Covers subnormals (5E-324, 1e-310), both extremes, the smallest normal value, and a value
  // whose rounding switches the written form.
  const Double Values[] = {0.1,
                           1.0 / 3,
                           2.0 / 3,
                           1E15,
                           123456.789e-200,
                           5E-324,
                           1e-310,
                           -7.25e300,
                           6.02214076e23,
                           std::numeric_limits<Double>::max(),
                           -std::numeric_limits<Double>::max(),
                           std::numeric_limits<Double>::min(),
                           0.000015,
                           9.999999999999999E-6};
  for (Double V : Values) {
    SCOPED_TRACE(V);
    // Only 15 digits are written, so the value read back may differ from V. The test asks for the
    // same text on the second write, and for an error within a relative 1e-14.
    const String Text = FloatToStr(V);
    Double Back = 0;
    ASSERT_TRUE(TryStrToFloat(Text, Back)) << U8(Text);
    EXPECT_EQ(FloatToStr(Back), Text);
    EXPECT_LE(std::fabs(Back - V), std::fabs(V) * 1e-14);
  }
}

TEST(StrToInt, AcceptsDecimalAndHexadecimal) {
  struct Row {
    const char16_t* Text;
    Integer Expected;
  };
  // Hexadecimal takes "$" or "0x" in either case, with any sign placed before the prefix. The
  // digits are read as a 32-bit pattern: $80000000 gives the minimum, $FFFFFFFF gives -1, and
  // -$FFFFFFFF negates -1 to 1.
  const Row Rows[] = {
      {u"0", 0},
      {u"1", 1},
      {u"   1", 1},
      {u"+1", 1},
      {u"-1", -1},
      {u"-0", 0},
      {u"00000000000000000001", 1},
      {u"2147483647", 2147483647},
      {u"-2147483648", std::numeric_limits<Integer>::min()},
      {u"$FF", 255},
      {u"$ff", 255},
      {u"0xFF", 255},
      {u"0XfF", 255},
      {u"-$FF", -255},
      {u"-0x1", -1},
      {u"$00000000000FF", 255},
      // Hexadecimal texts are 32-bit patterns.
      {u"$7FFFFFFF", 2147483647},
      {u"$80000000", std::numeric_limits<Integer>::min()},
      {u"$FFFFFFFF", -1},
      {u"-$80000000", std::numeric_limits<Integer>::min()},
      {u"-$FFFFFFFF", 1},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(U8(R.Text));
    Integer V = 42;
    // V starts at 42, so a success that skips the write would show.
    ASSERT_TRUE(TryStrToInt(R.Text, V));
    EXPECT_EQ(V, R.Expected);
    EXPECT_EQ(StrToInt(R.Text), R.Expected);
  }
}

TEST(StrToInt, RejectsMalformedAndOutOfRange) {
  // Leading spaces are allowed but trailing ones are not ("   1" is read, "1 " is refused). A sign
  // between the prefix and the digits, a fraction, an exponent and the other prefixes ("%", "&",
  // "x") are all refused.
  const char16_t* Rows[] = {
      u"",
      u" ",
      u"1 ",
      u"+",
      u"-",
      u"$",
      u"0x",
      u"x10",
      u"X10",
      u"%101",
      u"&17",
      u"$-1",
      u"0x-1",
      u"0x+1",
      u"$ FF",
      u"- 1",
      u"1.0",
      u"1e3",
      u"\t1",
      u"0x1g",
      u"\uFF11",
      u"12x",
      u"--1",
      // Out of the 32-bit range (the classic runtime wrapped "2147483648" to -2147483648).
      u"2147483648",
      u"-2147483649",
      u"4294967295",
      u"99999999999999999999",
      u"$100000000",
      u"-$100000000",
  };
  for (const char16_t* Text : Rows) {
    SCOPED_TRACE(U8(Text));
    Integer V = 42;
    EXPECT_FALSE(TryStrToInt(Text, V));
    EXPECT_EQ(V, 42);
    EXPECT_THROW(StrToInt(Text), EConvertError);
  }
}

TEST(StrToInt64, UsesThe64BitRange) {
  constexpr Int64 Min = std::numeric_limits<Int64>::min();
  constexpr Int64 Max = std::numeric_limits<Int64>::max();
  struct Row {
    const char16_t* Text;
    bool Accepted;
    Int64 Expected;
  };
  // With 64 bits, $FFFFFFFF no longer wraps and reads as 4294967295. The pattern becomes 64-bit,
  // so 16 F's give -1 and 17 hex digits are refused.
  const Row Rows[] = {
      {u"9223372036854775807", true, Max},
      {u"-9223372036854775808", true, Min},
      {u"4294967295", true, 4294967295},
      {u"$FFFFFFFF", true, 4294967295},
      {u"$FFFFFFFFFFFFFFFF", true, -1},
      {u"$8000000000000000", true, Min},
      {u"  -0x10", true, -16},
      {u"9223372036854775808", false, 0},
      {u"-9223372036854775809", false, 0},
      {u"18446744073709551615", false, 0},
      {u"$10000000000000000", false, 0},
      {u"1 ", false, 0},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(U8(R.Text));
    Int64 V = 42;
    EXPECT_EQ(TryStrToInt64(R.Text, V), R.Accepted);
    // A refused text must leave V at 42, just as the 32-bit reader does.
    EXPECT_EQ(V, R.Accepted ? R.Expected : 42);
    if (R.Accepted) {
      EXPECT_EQ(StrToInt64(R.Text), R.Expected);
    } else {
      EXPECT_THROW(StrToInt64(R.Text), EConvertError);
    }
  }
}

TEST(StrToInt, ErrorMessagesQuoteTheText) {
  try {
    StrToInt(u"12x");
    FAIL() << "no exception";
  } catch (const EConvertError& E) {
    EXPECT_EQ(U8(E.Message()), "'12x' is not a valid integer value");
  }
  try {
    StrToInt64(u"");
    FAIL() << "no exception";
  } catch (const EConvertError& E) {
    // An empty text still gets its quotes, giving ''.
    EXPECT_EQ(U8(E.Message()), "'' is not a valid integer value");
  }
}

TEST(IntToStr, WritesPlainDecimal) {
  EXPECT_EQ(IntToStr(0), u"0");
  EXPECT_EQ(IntToStr(-1), u"-1");
  EXPECT_EQ(IntToStr(1234567), u"1234567");
  EXPECT_EQ(IntToStr(std::numeric_limits<Int64>::max()), u"9223372036854775807");
  EXPECT_EQ(IntToStr(std::numeric_limits<Int64>::min()), u"-9223372036854775808");
  // The minimum has no positive Int64 counterpart, so its round trip covers the one magnitude that
  // cannot simply be negated.
  for (Int64 V : {Int64{0}, Int64{-5}, Int64{1} << 40, std::numeric_limits<Int64>::min()}) {
    EXPECT_EQ(StrToInt64(IntToStr(V)), V);
  }
}

// Day numbers from Python: (date(y, m, d) - date(1899, 12, 30)).days; the time rules (rounded to
// the millisecond, seconds cut, midnight left out) were checked against Free Pascal.
TEST(DateTimeToStr, FixedIsoLikeForm) {
  struct Row {
    const char* Name;
    TDateTime Value;
    const char* Expected;
  };
  // Day 0 is 1899-12-30, and the integer part picks the day. The time comes from the fraction's
  // magnitude, so -1.25 gives day -1 at 06:00:00. The time is rounded to the millisecond before
  // seconds are cut: 0.4 ms short of midnight becomes the next midnight, which is left out. 0.6 ms
  // short stays at 23:59:59.999 and shows 23:59:59.
  const Row Rows[] = {
      {"day zero", 0, "1899-12-30"},
      {"day one", 1, "1899-12-31"},
      {"before day zero", -1, "1899-12-29"},
      {"negative value: time is the fraction's magnitude", -1.25, "1899-12-29 06:00:00"},
      {"negative noon of day zero", -0.5, "1899-12-30 12:00:00"},
      {"positive noon", 0.5, "1899-12-30 12:00:00"},
      {"evening", 36526.75, "2000-01-01 18:00:00"},
      {"leap day", 45351, "2024-02-29"},
      {"1900 is no leap year", 61, "1900-03-01"},
      {"time with seconds", 45000.123456789, "2023-03-15 02:57:46"},
      {"0.4 s shows as midnight", 0.4 / 86400, "1899-12-30"},
      {"0.4 ms before midnight rounds up to it", 1 - 0.0004 / 86400, "1899-12-31"},
      {"milliseconds are cut, not rounded", 1 - 0.0006 / 86400, "1899-12-30 23:59:59"},
      {"first day", -693593, "0001-01-01"},
      {"noon of the first day", -693593.5, "0001-01-01 12:00:00"},
      {"last second", 2958465.99999, "9999-12-31 23:59:59"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(U8(DateTimeToStr(R.Value)), R.Expected);
  }
}

TEST(DateTimeToStr, RejectsValuesOutsideTheCalendar) {
  // The calendar runs from -693593 (0001-01-01) through day 2958465 (9999-12-31).
  // 2958465.9999999999 rounds to the millisecond onto day 2958466 and is refused; so are values
  // beyond the range, NaN and infinity.
  const TDateTime Rows[] = {-693594,
                            2958466,
                            2958465.9999999999,
                            1e300,
                            std::numeric_limits<Double>::quiet_NaN(),
                            std::numeric_limits<Double>::infinity()};
  for (TDateTime V : Rows) {
    SCOPED_TRACE(V);
    EXPECT_THROW(DateTimeToStr(V), EConvertError);
  }
  try {
    DateTimeToStr(2958466);
    FAIL() << "no exception";
  } catch (const EConvertError& E) {
    // The refused value is quoted as text in the message.
    EXPECT_EQ(U8(E.Message()), "'2958466' is not a valid date and time");
  }
}

}  // namespace
}  // namespace vyn
