// Variant's kinds, conversions, equality and copies, against hand-worked tables of values and
// the conversion errors its header documents.
#include "vyn/platform/variant.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "vyn/platform/exceptions.h"
#include "vyn/platform/strings.h"

namespace vyn {
namespace {

// Text is never guessed from 8-bit characters, and pointers do not become Booleans.
static_assert(!std::is_constructible_v<Variant, const char*>);
// Single characters of either width, raw and null pointers and long double are rejected at compile
// time rather than mapped to some kind.
static_assert(!std::is_constructible_v<Variant, char>);
static_assert(!std::is_constructible_v<Variant, char16_t>);
static_assert(!std::is_constructible_v<Variant, const void*>);
static_assert(!std::is_constructible_v<Variant, int*>);
static_assert(!std::is_constructible_v<Variant, std::nullptr_t>);
static_assert(!std::is_constructible_v<Variant, long double>);
// These are implicit conversions, which the row tables below rely on when they put plain literals
// such as 7, 1.5 or u"x" in a Variant field.
static_assert(std::is_convertible_v<int, Variant>);
static_assert(std::is_convertible_v<double, Variant>);
static_assert(std::is_convertible_v<const char16_t*, Variant>);
static_assert(std::is_convertible_v<char16_t*, Variant>);
static_assert(std::is_convertible_v<String, Variant>);

// Extremes that probe range checks at both ends of the 64-bit types, plus the non-finite doubles.
constexpr Int64 kInt64Max = std::numeric_limits<Int64>::max();
constexpr Int64 kInt64Min = std::numeric_limits<Int64>::min();
constexpr UInt64 kUInt64Max = std::numeric_limits<UInt64>::max();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Comparing std::string values lets gtest print both sides of a failed comparison.
std::string U8(const String& S) {
  return StringToUtf8(S);
}

// The message of the EConvertError that F raises, or "no exception".
template <typename F>
std::string ErrorOf(F&& Call) {
  // Only EConvertError is caught; any other exception leaves ErrorOf and fails the calling test.
  try {
    Call();
  } catch (const EConvertError& E) {
    return U8(E.Message());
  }
  // Reached only when Call returned normally, so a missing error shows up as a mismatched message.
  return "no exception";
}

// Expected message for a conversion that has no rule; From and To use the same kind names as the
// KindNames table.
std::string Cast(const char* From, const char* To) {
  return std::string("Could not convert variant of type (") + From + ") into type (" + To + ")";
}
// Expected message when a conversion is defined but the value lies outside the target type's
// range.
std::string Overflow(const char* From, const char* To) {
  return std::string("Overflow while converting variant of type (") + From + ") into type (" + To +
         ")";
}

TEST(Variant, EachTypeGivesItsKind) {
  struct Row {
    const char* Name;
    Variant V;
    TVarType Kind;
  };
  // Each row pairs a source value with the kind it must report; int64_t and long long both give
  // Int64, and both unsigned 64-bit types give UInt64.
  const Row Rows[] = {
      {"default", Variant(), varEmpty},
      {"Null", Variant::Null(), varNull},
      {"bool", true, varBoolean},
      {"int8_t", std::int8_t{-5}, varShortInt},
      {"int16_t", std::int16_t{-300}, varSmallint},
      {"int32_t", 7, varInteger},
      {"int64_t", std::int64_t{7}, varInt64},
      {"long long", 7LL, varInt64},
      {"uint8_t", std::uint8_t{200}, varByte},
      {"uint16_t", std::uint16_t{60000}, varWord},
      {"uint32_t", 7u, varLongWord},
      {"uint64_t", std::uint64_t{7}, varUInt64},
      {"unsigned long long", 7ULL, varUInt64},
      {"float", 1.5f, varSingle},
      {"double", 1.5, varDouble},
      {"String", String(u"x"), varUString},
      {"literal", u"x", varUString},
      {"currency", Variant::FromCurrency(15000), varCurrency},
      {"date", Variant::FromDate(36526.75), varDate},
      {"8-bit text", Variant::FromAnsiString(u"x"), varString},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(R.V.VarType(), R.Kind);
    // Empty and Null are distinct kinds, so IsEmpty is true only for the first row and IsNull only
    // for the second.
    EXPECT_EQ(R.V.IsEmpty(), R.Kind == varEmpty);
    EXPECT_EQ(R.V.IsNull(), R.Kind == varNull);
  }
  // A null char16_t pointer still makes a Variant, one whose text is empty.
  EXPECT_EQ(Variant(static_cast<const char16_t*>(nullptr)).VString(), u"");
}

TEST(Variant, KindNames) {
  // varString is named String and varUString UnicodeString; these are the names that appear in
  // every expected error message.
  const std::vector<std::pair<TVarType, const char*>> Rows = {
      {varEmpty, "Empty"},
      {varNull, "Null"},
      {varSmallint, "Smallint"},
      {varInteger, "Integer"},
      {varSingle, "Single"},
      {varDouble, "Double"},
      {varCurrency, "Currency"},
      {varDate, "Date"},
      {varBoolean, "Boolean"},
      {varShortInt, "ShortInt"},
      {varByte, "Byte"},
      {varWord, "Word"},
      {varLongWord, "LongWord"},
      {varInt64, "Int64"},
      {varUInt64, "UInt64"},
      {varString, "String"},
      {varUString, "UnicodeString"},
      {static_cast<TVarType>(9), "Unknown"},
  };
  // A code outside the listed kinds, here 9, maps to Unknown; streaming Kind labels any failure
  // with its numeric code.
  for (const auto& [Kind, Name] : Rows) EXPECT_EQ(U8(VarTypeAsText(Kind)), Name) << Kind;
}

TEST(Variant, AsString) {
  struct Row {
    const char* Name;
    Variant V;
    const char16_t* Expected;
  };
  // A Single is widened to Double before printing, so 0.1f shows the widened value's 15
  // significant digits, not 0.1. Currency holds ten-thousandths: 15000 prints as 1.5 and kInt64Max
  // as 922337203685477.5807. A date's fraction is the time of day, 0.75 × 24 = 18 hours, and a
  // whole day prints without a time part.
  const Row Rows[] = {
      {"Empty", Variant(), u""},
      {"Null", Variant::Null(), u""},
      {"Smallint", std::int16_t{-300}, u"-300"},
      {"Integer", -2147483647 - 1, u"-2147483648"},
      {"Single widened to Double", 0.1f, u"0.100000001490116"},
      {"Single exact", 0.5f, u"0.5"},
      {"Double", 2.5, u"2.5"},
      {"Double scientific", 1e20, u"1E20"},
      {"Currency fraction", Variant::FromCurrency(15000), u"1.5"},
      {"Currency whole", Variant::FromCurrency(30000), u"3"},
      {"Currency smallest", Variant::FromCurrency(-1), u"-0.0001"},
      {"Currency largest", Variant::FromCurrency(kInt64Max), u"922337203685477.5807"},
      {"Currency lowest", Variant::FromCurrency(kInt64Min), u"-922337203685477.5808"},
      {"Date", Variant::FromDate(36526.75), u"2000-01-01 18:00:00"},
      {"Date at midnight", Variant::FromDate(36526), u"2000-01-01"},
      {"true", true, u"True"},
      {"false", false, u"False"},
      {"ShortInt", std::int8_t{-128}, u"-128"},
      {"Byte", std::uint8_t{200}, u"200"},
      {"Word", std::uint16_t{60000}, u"60000"},
      {"LongWord", 4000000000u, u"4000000000"},
      {"Int64", kInt64Min, u"-9223372036854775808"},
      {"UInt64 above Int64", kUInt64Max, u"18446744073709551615"},
      {"8-bit text", Variant::FromAnsiString(u"abc"), u"abc"},
      {"text", u"\u00E9t\u00E9", u"\u00E9t\u00E9"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(U8(R.V.AsString()), U8(R.Expected));
  }
  // A date too large to format raises a cast error, not an overflow.
  EXPECT_EQ(ErrorOf([] { Variant::FromDate(1e300).AsString(); }), Cast("Date", "UnicodeString"));
}

TEST(Variant, AsDouble) {
  struct Row {
    const char* Name;
    Variant V;
    Double Expected;
  };
  // true converts to -1, not 1; the UInt64 maximum becomes the nearest double, 2 to the 64th; text
  // may carry surrounding blanks and an exponent, so " 1.5E3 " gives 1500.
  const Row Rows[] = {
      {"Empty", Variant(), 0},
      {"Smallint", std::int16_t{-300}, -300},
      {"Integer", 7, 7},
      {"Single", 0.1f, static_cast<double>(0.1f)},
      {"Double", 2.5, 2.5},
      {"Currency", Variant::FromCurrency(15000), 1.5},
      {"Currency smallest", Variant::FromCurrency(-1), -0.0001},
      {"Date", Variant::FromDate(36526.75), 36526.75},
      {"true is -1", true, -1},
      {"false", false, 0},
      {"ShortInt", std::int8_t{-5}, -5},
      {"Byte", std::uint8_t{200}, 200},
      {"Word", std::uint16_t{60000}, 60000},
      {"LongWord above Integer", 4000000000u, 4000000000.0},
      {"Int64", Int64{5000000000}, 5000000000.0},
      {"UInt64", kUInt64Max, 18446744073709551616.0},
      {"text", u" 1.5E3 ", 1500},
      {"8-bit text", Variant::FromAnsiString(u"-0.25"), -0.25},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    // Compared exactly, with no tolerance, so each row fixes the one double the conversion must
    // produce.
    EXPECT_EQ(R.V.AsDouble(), R.Expected);
  }
}

TEST(Variant, AsDoubleFailures) {
  struct Row {
    const char* Name;
    Variant V;
    std::string Message;
  };
  // Text that does not parse raises a cast error, even when it only overflows a double (1E400). A
  // comma is not accepted as the decimal separator, and empty text is not read as zero.
  const Row Rows[] = {
      {"Null", Variant::Null(), Cast("Null", "Double")},
      {"letters", u"abc", Cast("UnicodeString", "Double")},
      {"comma", u"3,25", Cast("UnicodeString", "Double")},
      {"too large", u"1E400", Cast("UnicodeString", "Double")},
      {"empty text", u"", Cast("UnicodeString", "Double")},
      {"8-bit text", Variant::FromAnsiString(u"x"), Cast("String", "Double")},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(ErrorOf([&] { R.V.AsDouble(); }), R.Message);
  }
}

TEST(Variant, AsIntegerRoundsHalvesToEvenAndChecksRange) {
  struct Row {
    const char* Name;
    Variant V;
    Integer Expected;
  };
  // Fractions round half to even: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2. Currency applies the
  // same rule to its scaled value, so 25001 is 2.5001 and rounds up to 3. Text starting with $ is
  // hex, and $FFFFFFFF gives -1 as a 32-bit pattern; float text is rounded the same way, and " 7 "
  // with its trailing blank is still read.
  const Row Rows[] = {
      {"Empty", Variant(), 0},
      {"true", true, -1},
      {"false", false, 0},
      {"Smallint", std::int16_t{-300}, -300},
      {"ShortInt", std::int8_t{-128}, -128},
      {"Byte", std::uint8_t{255}, 255},
      {"Word", std::uint16_t{65535}, 65535},
      {"LongWord in range", 2147483647u, 2147483647},
      {"Int64 in range", Int64{-2147483648LL}, -2147483647 - 1},
      {"UInt64 in range", UInt64{12}, 12},
      {"2.5 to even", 2.5, 2},
      {"3.5 to even", 3.5, 4},
      {"-2.5 to even", -2.5, -2},
      {"-3.5 to even", -3.5, -4},
      {"below half", 2.4999999, 2},
      {"above half", 2.5000001, 3},
      {"Single", 1.5f, 2},
      {"largest", 2147483647.4, 2147483647},
      {"lowest half goes to even", -2147483648.5, -2147483647 - 1},
      {"Currency 2.5", Variant::FromCurrency(25000), 2},
      {"Currency 3.5", Variant::FromCurrency(35000), 4},
      {"Currency -2.5", Variant::FromCurrency(-25000), -2},
      {"Currency -3.5", Variant::FromCurrency(-35000), -4},
      {"Currency 2.5001", Variant::FromCurrency(25001), 3},
      {"Currency -2.4999", Variant::FromCurrency(-24999), -2},
      {"Date", Variant::FromDate(36526.75), 36527},
      {"decimal text", u"42", 42},
      {"leading blanks", u"  42", 42},
      {"hex text", u"$FF", 255},
      {"hex bit pattern", u"$FFFFFFFF", -1},
      {"float text rounded", u"3.5", 4},
      {"float text to even", u"2.5", 2},
      {"trailing blank goes the float way", u" 7 ", 7},
      {"exponent", u"1e3", 1000},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    // For -2147483648.5, rounding to even gives -2147483648, which fits, whereas 2147483647.5
    // rounds up to 2147483648 and overflows.
    EXPECT_EQ(R.V.AsInteger(), R.Expected);
  }
}

TEST(Variant, AsIntegerFailures) {
  struct Row {
    const char* Name;
    Variant V;
    std::string Message;
  };
  // NaN has no integer value and raises a cast error, while infinity and finite values out of
  // range raise an overflow; text that parses but is out of range also overflows.
  const Row Rows[] = {
      {"Null", Variant::Null(), Cast("Null", "Integer")},
      {"NaN", kNaN, Cast("Double", "Integer")},
      {"letters", u"abc", Cast("UnicodeString", "Integer")},
      {"empty text", u"", Cast("UnicodeString", "Integer")},
      {"half rounds past the top", 2147483647.5, Overflow("Double", "Integer")},
      {"below the bottom", -2147483649.0, Overflow("Double", "Integer")},
      {"3E9", 3e9, Overflow("Double", "Integer")},
      {"infinity", kInf, Overflow("Double", "Integer")},
      {"Single", 3e9f, Overflow("Single", "Integer")},
      {"LongWord", 4000000000u, Overflow("LongWord", "Integer")},
      {"Int64", Int64{5000000000}, Overflow("Int64", "Integer")},
      {"UInt64", kUInt64Max, Overflow("UInt64", "Integer")},
      {"Currency", Variant::FromCurrency(kInt64Max), Overflow("Currency", "Integer")},
      {"Date", Variant::FromDate(1e10), Overflow("Date", "Integer")},
      {"decimal text too large", u"3000000000", Overflow("UnicodeString", "Integer")},
      {"8-bit text too large", Variant::FromAnsiString(u"1e10"), Overflow("String", "Integer")},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(ErrorOf([&] { R.V.AsInteger(); }), R.Message);
  }
}

TEST(Variant, AsInt64) {
  struct Row {
    const char* Name;
    Variant V;
    Int64 Expected;
  };
  // Currency kInt64Max is 922337203685477.5807, which rounds up to 922337203685478. The largest
  // Int64 written as text is read exactly, although no double can hold it, and $FFFFFFFFFFFFFFFF
  // gives -1 as a 64-bit pattern. The double -2 to the 63rd fits exactly at the bottom.
  const Row Rows[] = {
      {"Empty", Variant(), 0},
      {"LongWord", 4000000000u, 4000000000},
      {"Int64 extremes", kInt64Min, kInt64Min},
      {"UInt64 at the top", UInt64{kInt64Max}, kInt64Max},
      {"Double", 9.2e18, 9200000000000000000},
      {"Double at the bottom", -9223372036854775808.0, kInt64Min},
      {"Double half to even", -4.5, -4},
      {"Currency", Variant::FromCurrency(kInt64Max), 922337203685478},
      {"decimal text exact beyond double precision", u"9223372036854775807", kInt64Max},
      {"hex text", u"$FFFFFFFFFFFFFFFF", -1},
      {"float text", u"1.5e10", 15000000000},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(R.V.AsInt64(), R.Expected);
  }
  // 2 to the 63rd is one past the Int64 maximum, so it overflows whether it comes as a Double, a
  // UInt64 or decimal text.
  EXPECT_EQ(ErrorOf([] { Variant(9223372036854775808.0).AsInt64(); }), Overflow("Double", "Int64"));
  EXPECT_EQ(ErrorOf([] { Variant(UInt64{1} << 63).AsInt64(); }), Overflow("UInt64", "Int64"));
  EXPECT_EQ(ErrorOf([] { Variant(u"9223372036854775808").AsInt64(); }),
            Overflow("UnicodeString", "Int64"));
  EXPECT_EQ(ErrorOf([] { Variant::Null().AsInt64(); }), Cast("Null", "Int64"));
}

TEST(Variant, AsBoolean) {
  struct Row {
    const char* Name;
    Variant V;
    bool Expected;
  };
  // Numbers are true when nonzero, so -0.0 and date 0 are false. Text equal to True or False in
  // any letter case gives that value; other text must parse as a number, which may carry blanks.
  const Row Rows[] = {
      {"Empty", Variant(), false},
      {"Integer zero", 0, false},
      {"Integer", 5, true},
      {"negative zero", -0.0, false},
      {"Double", 0.1, true},
      {"Currency", Variant::FromCurrency(1), true},
      {"Date", Variant::FromDate(0), false},
      {"UInt64", kUInt64Max, true},
      {"true", true, true},
      {"TRUE text", u"TRUE", true},
      {"true text", u"true", true},
      {"False text", u"False", false},
      {"mixed case", u"fAlSe", false},
      {"zero text", u"0", false},
      {"number text", u"-1", true},
      {"float text with blanks", u" 2.5 ", true},
      {"8-bit text", Variant::FromAnsiString(u"True"), true},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(R.V.AsBoolean(), R.Expected);
  }
  EXPECT_EQ(ErrorOf([] { Variant::Null().AsBoolean(); }), Cast("Null", "Boolean"));
  EXPECT_EQ(ErrorOf([] { Variant(u"yes").AsBoolean(); }), Cast("UnicodeString", "Boolean"));
  // A leading blank stops the True/False match, and " true" is not a number either, so it fails,
  // unlike " 2.5 " above.
  EXPECT_EQ(ErrorOf([] { Variant(u" true").AsBoolean(); }), Cast("UnicodeString", "Boolean"));
  EXPECT_EQ(ErrorOf([] { Variant(u"").AsBoolean(); }), Cast("UnicodeString", "Boolean"));
}

TEST(Variant, TypedGettersGiveTheStoredValueExactly) {
  // A NaN with payload bits of its own: VDouble must give back exactly these bits, not a
  // normalized NaN.
  const double OddNaN = std::bit_cast<double>(std::uint64_t{0x7FF8000000000123});
  EXPECT_EQ(std::bit_cast<std::uint64_t>(Variant(OddNaN).VDouble()), 0x7FF8000000000123u);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(Variant(0.1f).VSingle()),
            std::bit_cast<std::uint32_t>(0.1f));
  EXPECT_EQ(Variant::FromCurrency(-12345).VCurrency(), -12345);
  EXPECT_EQ(Variant::FromDate(-1.25).VDate(), -1.25);
  EXPECT_EQ(Variant(true).VBoolean(), true);
  EXPECT_EQ(Variant(std::int8_t{-128}).VShortInt(), -128);
  EXPECT_EQ(Variant(std::int16_t{-32768}).VSmallint(), -32768);
  EXPECT_EQ(Variant(-7).VInteger(), -7);
  EXPECT_EQ(Variant(std::uint8_t{255}).VByte(), 255);
  EXPECT_EQ(Variant(std::uint16_t{65535}).VWord(), 65535);
  EXPECT_EQ(Variant(4000000000u).VLongWord(), 4000000000u);
  EXPECT_EQ(Variant(kInt64Min).VInt64(), kInt64Min);
  EXPECT_EQ(Variant(kUInt64Max).VUInt64(), kUInt64Max);
  EXPECT_EQ(Variant(u"a").VString(), u"a");
  EXPECT_EQ(Variant::FromAnsiString(u"b").VString(), u"b");

  // A getter of another kind raises instead of reinterpreting the bits.
  EXPECT_EQ(ErrorOf([] { Variant(2.5).VInteger(); }), Cast("Double", "Integer"));
  // A Date is not read through VDouble, even though both kinds hold a double.
  EXPECT_EQ(ErrorOf([] { Variant::FromDate(1).VDouble(); }), Cast("Date", "Double"));
  EXPECT_EQ(ErrorOf([] { Variant(Int64{1}).VCurrency(); }), Cast("Int64", "Currency"));
  // Empty holds no text, so VString raises instead of giving an empty string.
  EXPECT_EQ(ErrorOf([] { Variant().VString(); }), Cast("Empty", "UnicodeString"));
}

TEST(Variant, EqualityNeedsSameKindAndSameBits) {
  const double OddNaN = std::bit_cast<double>(std::uint64_t{0x7FF8000000000123});
  struct Row {
    const char* Name;
    Variant A, B;
    bool Equal;
  };
  // Equality compares the kind first and then the stored bits. Equal numbers of different kinds
  // differ, 0.0 and -0.0 differ, and a NaN equals itself, unlike an IEEE comparison.
  const Row Rows[] = {
      {"Empty", Variant(), Variant(), true},
      {"Null", Variant::Null(), Variant::Null(), true},
      {"Empty is not Null", Variant(), Variant::Null(), false},
      {"same Integer", 5, 5, true},
      {"different Integer", 5, 6, false},
      {"Integer is not Int64", 1, Int64{1}, false},
      {"Double is not Date", 1.0, Variant::FromDate(1.0), false},
      {"Int64 is not Currency", Int64{10000}, Variant::FromCurrency(10000), false},
      {"Single is not Double", 0.5f, 0.5, false},
      {"zero signs differ", 0.0, -0.0, false},
      {"same NaN", OddNaN, OddNaN, true},
      {"Single bits", 0.1f, 0.1f, true},
      {"same text", u"abc", String(u"abc"), true},
      {"text case counts", u"abc", u"ABC", false},
      {"string kinds differ", u"abc", Variant::FromAnsiString(u"abc"), false},
      {"same Boolean", true, true, true},
      {"Boolean values", true, false, false},
      {"same UInt64", kUInt64Max, kUInt64Max, true},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    // Each row is checked in both orders and through != as well.
    EXPECT_EQ(R.A == R.B, R.Equal);
    EXPECT_EQ(R.B == R.A, R.Equal);
    EXPECT_EQ(R.A != R.B, !R.Equal);
  }
}

TEST(Variant, CopiesAreIndependentValues) {
  Variant A = String(u"first");
  // Reassigning A to a Double below must leave B's text as it was.
  Variant B = A;
  EXPECT_EQ(A, B);
  A = 3.5;
  EXPECT_EQ(A.VarType(), varDouble);
  EXPECT_EQ(B.VString(), u"first");
  // Assigning Null to B must not disturb A's Double.
  B = Variant::Null();
  EXPECT_TRUE(B.IsNull());
  EXPECT_EQ(A.VDouble(), 3.5);
}

}  // namespace
}  // namespace vyn
