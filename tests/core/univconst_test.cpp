// The universal constants against their published 80-bit patterns and quantities computed here
// in long double; uc_LnFactorial against lgamma rounded to 15 digits and hand-picked rows.
#include "vyn/core/univconst.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace vyn {
namespace {

// The in-memory form of an x87 extended value: 64-bit mantissa (integer bit included) in the
// first 8 bytes, then the 16 bits of sign and exponent (little-endian).
struct TBits80 {
  std::uint16_t SignExp;
  std::uint64_t Mantissa;
};

TBits80 BitsOf(Extended V) {
  unsigned char Bytes[10];
  std::memcpy(Bytes, &V, sizeof Bytes);
  TBits80 B{};
  std::memcpy(&B.Mantissa, Bytes, 8);
  std::memcpy(&B.SignExp, Bytes + 8, 2);
  return B;
}

// Enough digits to tell neighbouring 80-bit values apart in a failure message.
std::string Digits(Extended V) {
  char Text[48];
  std::snprintf(Text, sizeof Text, "%.21Lg", V);
  return Text;
}

struct TPatternRow {
  const char* Name;
  Extended Value;
  std::uint16_t SignExp;
  std::uint64_t Mantissa;
};

// The published 80-bit patterns (sign+exponent, mantissa) of every scalar constant.
const TPatternRow PatternRows[] = {
    {"uc_e", uc_e, 0x4000, 0xADF85458A2BB4A9A},
    {"uc_etom1", uc_etom1, 0x3FFD, 0xBC5AB1B16779BE36},
    {"uc_lg2", uc_lg2, 0x3FFD, 0x9A209A84FBCFF798},
    {"uc_lg5", uc_lg5, 0x3FFE, 0xB2EFB2BD82180434},
    {"uc_lge", uc_lge, 0x3FFD, 0xDE5BD8A937287195},
    {"uc_lgPi", uc_lgPi, 0x3FFD, 0xFE8A6D98DD1DD807},
    {"uc_ln10", uc_ln10, 0x4000, 0x935D8DDDAAA8AC17},
    {"uc_ln2", uc_ln2, 0x3FFE, 0xB17217F7D1CF79AB},
    {"uc_lnPi", uc_lnPi, 0x3FFF, 0x928682473D0DE85E},
    {"uc_PiH", uc_PiH, 0x3FFF, 0xC90FDAA22168C235},
    {"uc_PiSqr", uc_PiSqr, 0x4002, 0x9DE9E64DF22EF2D2},
    {"uc_Pitom1", uc_Pitom1, 0x3FFD, 0xA2F9836E4E441529},
    {"uc_sqrt2", uc_sqrt2, 0x3FFF, 0xB504F333F9DE6485},
    {"uc_sqrt2pi", uc_sqrt2pi, 0x4000, 0xA06C98FFB1382CB2},
    {"uc_sqrt2pitom1", uc_sqrt2pitom1, 0x3FFD, 0xCC42299EA1B28468},
    {"uc_GoldenR", uc_GoldenR, 0x3FFF, 0xCF1BBCDCBFA53E0A},
    {"uc_MinReal", uc_MinReal, 0x3F7E, 0xFCA0293C42765B07},
    {"uc_MaxReal", uc_MaxReal, 0x407D, 0xFFC99E3C66FD68D2},
    {"uc_MinSingle", uc_MinSingle, 0x3F6A, 0x89040A0F4C80569D},
    {"uc_MaxSingle", uc_MaxSingle, 0x407E, 0xFFC99E3C66FD68D2},
    {"uc_MinDouble", uc_MinDouble, 0x3BCD, 0x818995CE7AA0E1B2},
    {"uc_MaxDouble", uc_MaxDouble, 0x43FE, 0xF2168983B9DBB273},
    {"uc_MinExtended", uc_MinExtended, 0x0000, 0x0000000000000001},
    {"uc_MaxExtended", uc_MaxExtended, 0x7FFE, 0xECB12AED7F5875E1},
    {"uc_lnMinDouble", uc_lnMinDouble, 0xC008, 0xBA1B6684AC474500},
    {"uc_lnMaxDouble", uc_lnMaxDouble, 0x4008, 0xB16E847EE37C422E},
    {"uc_lnMaxExtended", uc_lnMaxExtended, 0x400C, 0xB171C7AB26A28A52},
    {"uc_lnMinExtended", uc_lnMinExtended, 0xC00C, 0xB21B457D80BDDC0C},
    {"uc_lnMinReal", uc_lnMinReal, 0xC005, 0xB178E32221D34F6D},
    {"uc_lnMaxReal", uc_lnMaxReal, 0x4005, 0xB00EC6F8CBF2E56F},
    {"uc_lnMinSingle", uc_lnMinSingle, 0xC005, 0xCE6BF66052006FA1},
    {"uc_lnMaxSingle", uc_lnMaxSingle, 0x4005, 0xB171AB28BB968462},
};

TEST(UnivConst, EveryScalarHasItsPublishedBitPattern) {
  for (const TPatternRow& Row : PatternRows) {
    SCOPED_TRACE(Row.Name);
    const TBits80 Got = BitsOf(Row.Value);
    EXPECT_EQ(Got.SignExp, Row.SignExp);
    EXPECT_EQ(Got.Mantissa, Row.Mantissa);
  }
}

struct TValueRow {
  const char* Name;
  Extended Value;
  Extended Reference;
};

// The quantity each constant stands for, computed here in long double. A pattern may lie a unit
// in the last place from the correctly rounded value, so this only pins each constant to its
// quantity (a constant swapped with another or a wrong exponent shows up at once).
TEST(UnivConst, EveryScalarStandsForItsQuantity) {
  const Extended Pi = std::acos(-1.0L);
  const TValueRow Rows[] = {
      {"uc_e", uc_e, std::exp(1.0L)},
      {"uc_etom1", uc_etom1, std::exp(-1.0L)},
      {"uc_lg2", uc_lg2, std::log10(2.0L)},
      {"uc_lg5", uc_lg5, std::log10(5.0L)},
      {"uc_lge", uc_lge, 1.0L / std::log(10.0L)},
      {"uc_lgPi", uc_lgPi, std::log10(Pi)},
      {"uc_ln10", uc_ln10, std::log(10.0L)},
      {"uc_ln2", uc_ln2, std::log(2.0L)},
      {"uc_lnPi", uc_lnPi, std::log(Pi)},
      {"uc_PiH", uc_PiH, Pi / 2},
      {"uc_PiSqr", uc_PiSqr, Pi * Pi},
      {"uc_Pitom1", uc_Pitom1, 1.0L / Pi},
      {"uc_sqrt2", uc_sqrt2, std::sqrt(2.0L)},
      {"uc_sqrt2pi", uc_sqrt2pi, std::sqrt(2 * Pi)},
      {"uc_sqrt2pitom1", uc_sqrt2pitom1, 1.0L / std::sqrt(2 * Pi)},
      {"uc_GoldenR", uc_GoldenR, (1 + std::sqrt(5.0L)) / 2},
      {"uc_MinReal", uc_MinReal, 2.9E-39L},
      {"uc_MaxReal", uc_MaxReal, 1.7E38L},
      {"uc_MinSingle", uc_MinSingle, 1.5E-45L},
      {"uc_MaxSingle", uc_MaxSingle, 3.4E38L},
      {"uc_MinDouble", uc_MinDouble, 5.0E-324L},
      {"uc_MaxDouble", uc_MaxDouble, 1.7E308L},
      {"uc_MaxExtended", uc_MaxExtended, 1.1E4932L},
      {"uc_lnMinDouble", uc_lnMinDouble, std::log(5.0E-324L)},
      {"uc_lnMaxDouble", uc_lnMaxDouble, std::log(1.7E308L)},
      {"uc_lnMaxExtended", uc_lnMaxExtended, std::log(1.1E4932L)},
      // 3.6E-4951 has almost no mantissa bits left as an 80-bit subnormal; take the logarithm
      // of its decimal form instead.
      {"uc_lnMinExtended", uc_lnMinExtended, std::log(3.6L) - 4951 * std::log(10.0L)},
      {"uc_lnMinReal", uc_lnMinReal, std::log(2.9E-39L)},
      {"uc_lnMaxReal", uc_lnMaxReal, std::log(1.7E38L)},
      {"uc_lnMinSingle", uc_lnMinSingle, std::log(1.5E-45L)},
      {"uc_lnMaxSingle", uc_lnMaxSingle, std::log(3.4E38L)},
  };
  for (const TValueRow& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    EXPECT_LE(std::fabs(Row.Value - Row.Reference), 1e-18L * std::fabs(Row.Reference))
        << Digits(Row.Value) << " vs " << Digits(Row.Reference);
  }
}

TEST(UnivConst, MaxDoubleIsTheNominalBoundBelowTheLargestDouble) {
  EXPECT_LT(uc_MaxDouble, static_cast<Extended>(std::numeric_limits<double>::max()));
  // Read into a double, the bound is exactly the double of 1.7E308.
  EXPECT_EQ(static_cast<double>(uc_MaxDouble), 1.7E308);
}

TEST(UnivConst, MinDoubleIsFivePowerMinus324NotTheSmallestSubnormal) {
  const Extended Smallest = std::numeric_limits<double>::denorm_min();  // 4.94E-324
  EXPECT_GT(uc_MinDouble, Smallest);
  char Text[32];
  std::snprintf(Text, sizeof Text, "%.1Le", uc_MinDouble);
  EXPECT_STREQ(Text, "5.0e-324");
  // As a double it can only become the smallest subnormal.
  EXPECT_EQ(static_cast<double>(uc_MinDouble), std::numeric_limits<double>::denorm_min());
}

TEST(UnivConst, ExtendedLimitsLieBeyondTheDoubleRange) {
  EXPECT_EQ(uc_MinExtended, std::numeric_limits<Extended>::denorm_min());
  EXPECT_GT(uc_MaxExtended, static_cast<Extended>(std::numeric_limits<double>::max()));
  EXPECT_LT(uc_MaxExtended, std::numeric_limits<Extended>::max());
  EXPECT_EQ(static_cast<double>(uc_MinExtended), 0.0);
  EXPECT_TRUE(std::isinf(static_cast<double>(uc_MaxExtended)));
}

struct TLnFactorialRow {
  int N;
  double Expected;
};

TEST(UnivConst, LnFactorialTellingRows) {
  const TLnFactorialRow Rows[] = {
      {0, 0.0},
      {1, 0.0},
      {2, 0.693147180559945},
      {3, 1.79175946922806},
      {10, 15.1044125730755},
      {100, 363.739375555563},
      {171, 711.71472580229},
      {1000, 5912.12817848816},
  };
  for (const TLnFactorialRow& Row : Rows) {
    SCOPED_TRACE(Row.N);
    EXPECT_EQ(uc_LnFactorial[Row.N], Row.Expected) << Digits(uc_LnFactorial[Row.N]);
  }
}

TEST(UnivConst, LnFactorialCarriesFifteenDigitsNotTheNearestDouble) {
  // 1.791759469228055 is the double nearest ln 6; the table holds the 15-digit 1.79175946922806.
  ASSERT_EQ(static_cast<double>(std::log(6.0L)), 1.791759469228055);
  EXPECT_NE(uc_LnFactorial[3], 1.791759469228055) << Digits(uc_LnFactorial[3]);
}

// Every entry must be the double nearest some 15-digit decimal, and that decimal must be ln(n!)
// rounded to 15 digits. ln(n!) comes from lgamma in long double; the tolerance allows for its own
// error (a few units of the 19th digit), far below half a unit of the 15th.
TEST(UnivConst, LnFactorialEveryEntryIsLnFactorialToFifteenDigits) {
  for (int N = 0; N <= 1000; ++N) {
    SCOPED_TRACE(N);
    const double Entry = uc_LnFactorial[N];
    char Text[40];
    std::snprintf(Text, sizeof Text, "%.14e", Entry);
    EXPECT_EQ(std::strtod(Text, nullptr), Entry)
        << Digits(Entry) << " is not the double of a 15-digit value";

    const Extended Decimal15 = std::strtold(Text, nullptr);
    const int Exponent = std::atoi(std::strchr(Text, 'e') + 1);
    const Extended HalfUnit = 0.5L * std::pow(10.0L, Exponent - 14);
    const Extended Exact = std::lgamma(static_cast<Extended>(N) + 1);
    EXPECT_LE(std::fabs(Decimal15 - Exact), HalfUnit + 1e-17L * Exact)
        << Text << " is not ln(" << N << "!) = " << Digits(Exact) << " rounded to 15 digits";
  }
}

}  // namespace
}  // namespace vyn
