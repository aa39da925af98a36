// The stream number scanners: ScanStreamDecimal and ScanStreamFPNum against hand-worked rows, the
// scanner's state table, correctly rounded conversions and where each leaves the stream.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "vyn/core/univconst.h"
#include "vyn/streams/streams.h"

#include "tests/support/bytes_stream.h"

namespace vyn {
namespace {

using testutil::TBytesStream;

// ---------------------------------------------------------------------------------------------
// ScanStreamDecimal

TEST(ScanStreamDecimal, ParsesAndConsumesTheFirstNonDigit) {
  // Each row gives the input bytes, the value ScanStreamDecimal must return and the stream
  // position expected afterwards. A position one past the digits shows that the first non-digit is
  // read and stays consumed: "123 456" stops at 4, just past the blank.
  struct Row {
    std::string Bytes;
    Integer Value;
    Int64 Position;
  };
  // These rows show that results wrap modulo 2^32 into Integer. "2147483648" is 2^31 and lands on
  // the minimum, "4294967297" is 2^32+1 and gives 1, and "-4294967295" also gives 1. Blanks, CR
  // and LF are skipped before the number, but a tab is not. A lone sign, or a sign followed by a
  // non-digit, gives 0 with that byte consumed.
  const Row Rows[] = {
      {"  -0042x", -42, 8},
      {"\t5", 0, 1},  // tab is not skipped
      {"", 0, 0},
      {"123", 123, 3},
      {"123 456", 123, 4},
      {"+7;", 7, 3},
      {"\r\n \n12,", 12, 7},
      {"-", 0, 1},
      {"+", 0, 1},
      {"- 5", 0, 2},
      {"--5", 0, 2},
      {"x12", 0, 1},
      {"0", 0, 1},
      {"2147483647", 2147483647, 10},
      {"2147483648", std::numeric_limits<Integer>::min(), 10},
      {"-2147483648", std::numeric_limits<Integer>::min(), 11},
      {"4294967297", 1, 10},
      {"-4294967295", 1, 11},
      {"99999999999", 1215752191, 11},  // 99999999999 mod 2^32
      {"   ", 0, 3},
  };
  for (const Row& R : Rows) {
    // The trace tags each failure with the row's input, so a failing row can be told apart from
    // the others in the loop.
    SCOPED_TRACE(R.Bytes);
    TBytesStream S(R.Bytes);
    // A fresh stream per row starts at position 0, so no row depends on the one before it.
    EXPECT_EQ(ScanStreamDecimal(S), R.Value);
    EXPECT_EQ(S.Position(), R.Position);
  }
}

// ---------------------------------------------------------------------------------------------
// ScanStreamFPNum

const double kMax = static_cast<double>(uc_MaxDouble);

// ExpAllowed and SepMode go unchanged to ScanStreamFPNum. Value is compared exactly with
// EXPECT_EQ, so each expected double must be the exact result, not a close one.
struct FPRow {
  const char* Name;
  std::string Bytes;
  bool ExpAllowed;
  Integer SepMode;
  double Value;
  Int64 Position;  // -1: the end of the stream
};

// A negative Position means the stream's size. It is used for long or run-time-built inputs, where
// counting bytes by hand would be error-prone.
void CheckFPRows(const std::vector<FPRow>& Rows) {
  for (const FPRow& R : Rows) {
    // Only the first 40 bytes go into the trace, because some inputs hold thousands of digits.
    SCOPED_TRACE(testing::Message() << R.Name << ": \"" << R.Bytes.substr(0, 40) << "\" exp "
                                    << R.ExpAllowed << " sep " << R.SepMode);
    TBytesStream S(R.Bytes);
    EXPECT_EQ(ScanStreamFPNum(S, R.ExpAllowed, R.SepMode), R.Value);
    EXPECT_EQ(S.Position(), R.Position < 0 ? S.Size() : R.Position);
  }
}

// Mode 3 accepts both "." and ",". "1e " gives 0 with the blank consumed: an exponent letter
// without digits rejects the whole number rather than falling back to 1. Overflow clamps to plus
// or minus kMax, not to infinity.
TEST(ScanStreamFPNum, ExamplesOfTheContract) {
  CheckFPRows({
      {"signed, comma, exponent", "  -1,5e+3;", true, 3, -1500, 10},
      {"trailing separator at the end", "7.", true, 3, 7, 2},
      {"two signs", "+-1", true, 3, 0, 2},
      {"exponent letter then blank", "1e ", true, 3, 0, 3},
      {"exponent not allowed", "2E5", false, 3, 2, 2},
      {"comma is not the separator in mode 1", "3,5", true, 1, 3, 2},
      {"overflow clamps", "1E400", true, 3, kMax, 5},
      {"negative overflow clamps", "-1E400", true, 3, -kMax, 6},
  });
}

// Every state with every character class, and the end of the stream (seen as OTHER).
TEST(ScanStreamFPNum, StateTable) {
  // The states in the row comments are numbered by what has been read so far: 1 nothing, 2 a sign,
  // 3 integer digits, 4 a separator, 5 fraction digits, 6 an exponent letter, 7 an exponent sign,
  // 8 exponent digits. The byte that ends the scan is consumed in every row. States 3, 4, 5 and 8
  // return the value read so far. A bad byte in states 2, 6 and 7, or a second separator, gives 0.
  // With ExpAllowed false, "E" is treated as an ordinary ending byte.
  CheckFPRows({
      // state 1
      {"1 SEP", ".5;", true, 1, 0.5, 3},
      {"1 WS", " \t\r\n5;", true, 1, 5, 6},
      {"1 SIGN", "-5;", true, 1, -5, 3},
      {"1 DIGIT", "5;", true, 1, 5, 2},
      {"1 EXP", "E5", true, 1, 0, 1},
      {"1 EXP lower case", "e5", true, 1, 0, 1},
      {"1 OTHER", "x5", true, 1, 0, 1},
      {"1 end", "", true, 1, 0, 0},
      {"1 other control byte",
       "\x01"
       "5",
       true, 1, 0, 1},
      // state 2
      {"2 SEP", "-.5;", true, 1, -0.5, 4},
      {"2 WS", "- 5", true, 1, 0, 2},
      {"2 SIGN", "--5", true, 1, 0, 2},
      {"2 DIGIT", "+5;", true, 1, 5, 3},
      {"2 EXP", "-E5", true, 1, 0, 2},
      {"2 OTHER", "-x", true, 1, 0, 2},
      {"2 end", "-", true, 1, 0, 1},
      // state 3
      {"3 SEP", "5.25;", true, 1, 5.25, 5},
      {"3 WS", "12 34", true, 1, 12, 3},
      {"3 WS tab", "12\t", true, 1, 12, 3},
      {"3 SIGN", "12-3", true, 1, 12, 3},
      {"3 DIGIT", "1234;", true, 1, 1234, 5},
      {"3 EXP allowed", "12E2;", true, 1, 1200, 5},
      {"3 EXP not allowed", "12E2;", false, 1, 12, 3},
      {"3 OTHER", "12;", true, 1, 12, 3},
      {"3 end", "12", true, 1, 12, 2},
      // state 4
      {"4 SEP", "1..5", true, 1, 0, 3},
      {"4 WS", "7. ", true, 1, 7, 3},
      {"4 SIGN", "7.-", true, 1, 7, 3},
      {"4 DIGIT", "7.5;", true, 1, 7.5, 4},
      {"4 EXP allowed", "1.E2;", true, 1, 100, 5},
      {"4 EXP not allowed", "1.E2", false, 1, 1, 3},
      {"4 OTHER", "7.x", true, 1, 7, 3},
      {"4 end", "7.", true, 1, 7, 2},
      {"4 end, no integer digits", ".", true, 1, 0, 1},
      {"4 EXP, no digits at all", ".E5;", true, 1, 0, 4},
      // state 5
      {"5 SEP", "1.5.2", true, 1, 0, 4},
      {"5 WS", "1.5 ", true, 1, 1.5, 4},
      {"5 SIGN", "1.5+", true, 1, 1.5, 4},
      {"5 DIGIT", "1.125;", true, 1, 1.125, 6},
      {"5 EXP allowed", "1.5e1;", true, 1, 15, 6},
      {"5 EXP not allowed", "1.5e1;", false, 1, 1.5, 4},
      {"5 OTHER", "1.5x", true, 1, 1.5, 4},
      {"5 end", "1.25", true, 1, 1.25, 4},
      // state 6
      {"6 SEP", "1E.5", true, 1, 0, 3},
      {"6 WS", "1e 5", true, 1, 0, 3},
      {"6 SIGN", "1E-2;", true, 1, 0.01, 5},
      {"6 DIGIT", "1E2;", true, 1, 100, 4},
      {"6 EXP", "1EE", true, 1, 0, 3},
      {"6 OTHER", "1Ex", true, 1, 0, 3},
      {"6 end", "1E", true, 1, 0, 2},
      // state 7
      {"7 SEP", "1E+.", true, 1, 0, 4},
      {"7 WS", "1E+ 2", true, 1, 0, 4},
      {"7 SIGN", "1E+-2", true, 1, 0, 4},
      {"7 DIGIT", "1E+2;", true, 1, 100, 5},
      {"7 EXP", "1E+E", true, 1, 0, 4},
      {"7 OTHER", "1E-x", true, 1, 0, 4},
      {"7 end", "1E-", true, 1, 0, 3},
      // state 8
      {"8 SEP", "1E2.5", true, 1, 100, 4},
      {"8 WS", "1E2 ", true, 1, 100, 4},
      {"8 SIGN", "1E2-", true, 1, 100, 4},
      {"8 DIGIT", "1E22;", true, 1, 1e22, 5},
      {"8 EXP", "1E2E", true, 1, 100, 4},
      {"8 OTHER", "1E2x", true, 1, 100, 4},
      {"8 end", "1E2", true, 1, 100, 3},
  });
}

// Mode 1 takes only ".", mode 2 only "," and mode 3 either one. Any other value (0, 4, -1) has no
// separator, so "." or "," just ends the integer part. In mode 3, "3,5.1" still counts as a second
// separator and gives 0.
TEST(ScanStreamFPNum, SeparatorModes) {
  CheckFPRows({
      {"mode 1 dot", "3.5;", true, 1, 3.5, 4},
      {"mode 1 comma", "3,5", true, 1, 3, 2},
      {"mode 2 comma", "3,5;", true, 2, 3.5, 4},
      {"mode 2 dot is OTHER", "3.5", true, 2, 3, 2},
      {"mode 2 leading comma", ",5 ", true, 2, 0.5, 3},
      {"mode 3 dot", "3.5;", true, 3, 3.5, 4},
      {"mode 3 comma", "3,5;", true, 3, 3.5, 4},
      {"mode 3 second separator rejects", "3,5.1", true, 3, 0, 4},
      {"mode 0 has no separator", "3.5", true, 0, 3, 2},
      {"mode 0 leading dot", ".5", true, 0, 0, 1},
      {"mode 4 has no separator", "3,5", true, 4, 3, 2},
      {"mode -1 has no separator", "3.5", true, -1, 3, 2},
      {"comma after exponent digits ends the number", "1E2,5", true, 2, 100, 4},
  });
}

// The three halfway rows differ only in their last digit. They show that every digit takes part in
// rounding: the exact halfway value rounds to even (1.0), and one unit above rounds up. The rows
// near 1.7E308 pin the clamp: 1.6E308 passes unchanged, while 1.7E308 and above give kMax.
// Overflow and underflow are judged on mantissa and exponent together, as "0.0001E400" and
// "10000E-400" show.
TEST(ScanStreamFPNum, ConversionIsCorrectlyRounded) {
  CheckFPRows({
      {"one tenth", "0.1;", true, 1, 0.1, 4},
      {"2^53 + 1 rounds to even", "9007199254740993;", true, 1, 9007199254740992.0, 17},
      {"just below halfway", "1.00000000000000011102230246251565404236316680908203124;", true, 1,
       1.0, -1},
      {"exactly halfway rounds to even", "1.00000000000000011102230246251565404236316680908203125;",
       true, 1, 1.0, -1},
      {"just above halfway", "1.00000000000000011102230246251565404236316680908203126;", true, 1,
       1.0000000000000002, -1},
      {"smallest normal", "2.2250738585072014E-308;", true, 1, 2.2250738585072014e-308, -1},
      {"subnormal", "4.9E-324;", true, 1, std::numeric_limits<double>::denorm_min(), -1},
      {"half the smallest subnormal, above", "2.4703282292062328E-324;", true, 1,
       std::numeric_limits<double>::denorm_min(), -1},
      {"half the smallest subnormal, below", "2.4703282292062327E-324;", true, 1, 0, -1},
      {"underflow gives 0", "1E-400;", true, 1, 0, -1},
      {"negative underflow gives 0", "-1E-400;", true, 1, 0, -1},
      {"many leading zeros", "000000000000000000000000000001.5;", true, 1, 1.5, -1},
      {"many fraction digits", "0." + std::string(2000, '0') + "1E2001;", true, 1, 1, -1},
      {"the bound itself", "1.7E308;", true, 1, kMax, -1},
      {"above the bound", "1.75E308;", true, 1, kMax, -1},
      {"below minus the bound", "-1.7000001E308;", true, 1, -kMax, -1},
      {"just below the bound", "1.6E308;", true, 1, 1.6e308, -1},
      {"overflow from a small mantissa", "0.0001E400;", true, 1, kMax, -1},
      {"underflow from a large mantissa", "10000E-400;", true, 1, 0, -1},
      {"zero with a huge exponent", "0E4000;", true, 1, 0, -1},
  });
}

// Exponent digits are added while the exponent stays at or below 4200. The digit that would pass
// 4200, and every digit after it, is read but dropped. For "5000" the exponent goes 5, 50, 500,
// and the next step to 5000 is refused, leaving 500. For "4201" it stops at 420, and for "42000"
// it stops at 4200.
TEST(ScanStreamFPNum, ExponentDigitsBeyond4200AreConsumedButLeftOut) {
  // There are 4199 zeros after the point, then a 1 in the 4200th decimal place.
  const std::string Tiny4200 = "0." + std::string(4199, '0') + "1";  // 1E-4200
  // There are 497 zeros, then "15", so the 1 sits in the 498th decimal place.
  const std::string Tiny498 = "0." + std::string(497, '0') + "15";   // 1.5E-498
  CheckFPRows({
      // 1E5000 is read as 1E500: 1.5E-498 * 1E500 = 150, where 1E5000 would clamp.
      {"1E5000 cut to 1E500", Tiny498 + "E5000;", true, 1, 150, -1},
      {"1E5000 clamped", "1E5000;", true, 1, kMax, -1},
      {"4200 is kept", Tiny4200 + "E4200;", true, 1, 1, -1},
      {"42000 is cut to 4200", Tiny4200 + "E42000;", true, 1, 1, -1},
      {"4201 is cut to 420", "0." + std::string(419, '0') + "1E4201;", true, 1, 1, -1},
      {"leading zeros do not count", "1E0000000000000000002;", true, 1, 100, -1},
      {"negative exponents are cut the same way", "1E-5000;", true, 1, 0, -1},
      {"many digits consumed", "1E" + std::string(10000, '9') + " x", true, 1, kMax, 10000 + 3},
  });
}

// Each call must consume at least one byte and return a finite value within plus or minus kMax.
// ASSERT rather than EXPECT is used so that a call that stops moving ends the test instead of
// looping forever.
TEST(ScanStreamFPNum, NeverRaisesAndStaysInRange) {
  // Bytes of every kind, one after another: each call moves forward and returns a bounded value.
  std::string Bytes;
  for (int I = 0; I < 4096; ++I) Bytes.push_back(static_cast<char>((I * 7919) % 251));
  for (const Integer Mode : {0, 1, 2, 3}) {
    for (const bool Exp : {false, true}) {
      TBytesStream S(Bytes);
      while (S.Position() < S.Size()) {
        const Int64 Before = S.Position();
        const double V = ScanStreamFPNum(S, Exp, Mode);
        // A stream that reaches its end also counts as progress, because the while condition then
        // fails.
        ASSERT_GT(S.Position(), Before);
        ASSERT_TRUE(std::isfinite(V));
        ASSERT_LE(std::fabs(V), kMax);
      }
    }
  }
}

}  // namespace
}  // namespace vyn
