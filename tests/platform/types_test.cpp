// TSet and TStaticArray: membership, operators, range limits and declared bounds, against
// hand-worked sets and arrays.
#include "vyn/platform/types.h"

#include <gtest/gtest.h>

namespace vyn {
namespace {

// The four styles have ordinals 0 to 3, so TSet<TStyle, 4> can hold each of them, and stUnderline,
// ordinal 2, selects the third name in the 0..3 array below.
enum TStyle : uint8_t { stBold, stItalic, stUnderline, stStrikeOut };

TEST(TSet, MembershipAndOperators) {
  constexpr TSet<TStyle, 4> A{stBold, stUnderline};
  constexpr TSet<TStyle, 4> B{stUnderline, stStrikeOut};
  // As a static_assert, this also requires Contains to work on a constexpr set at compile time.
  static_assert(A.Contains(stBold) && !A.Contains(stItalic));
  // {Bold, Underline} and {Underline, StrikeOut} share only Underline, so + gives three members, -
  // keeps Bold and * keeps Underline.
  EXPECT_EQ(A + B, (TSet<TStyle, 4>{stBold, stUnderline, stStrikeOut}));
  EXPECT_EQ(A - B, (TSet<TStyle, 4>{stBold}));
  EXPECT_EQ(A * B, (TSet<TStyle, 4>{stUnderline}));
  EXPECT_TRUE((TSet<TStyle, 4>{stBold}) <= A);
  // B holds StrikeOut, which A lacks, so B is not a subset of A.
  EXPECT_FALSE(B <= A);
  EXPECT_EQ(A.Count(), 2u);
  EXPECT_TRUE((TSet<TStyle, 4>{}).Empty());
}

TEST(TSet, MembersOutsideTheRangeAreNeverContained) {
  TCharSet Seps{u' ', u',', u'\u00FF'};
  Seps.Include(u'\u0141');  // above 255: ignored
  EXPECT_TRUE(Seps.Contains(u','));
  EXPECT_TRUE(Seps.Contains(u'\u00FF'));
  EXPECT_FALSE(Seps.Contains(u'\u0141'));
  EXPECT_FALSE(Seps.Contains(u'\u0120'));  // would alias 0x20 if the index were truncated
  // Space, comma and U+00FF; neither rejected character added a member.
  EXPECT_EQ(Seps.Count(), 3u);
  TSet<signed char, 128> Signed{static_cast<signed char>(-1), 'a'};
  // -1 lies below the range 0..127, so it is left out just as values above the top are.
  EXPECT_FALSE(Signed.Contains(static_cast<signed char>(-1)));
  EXPECT_TRUE(Signed.Contains('a'));
}

TEST(TStaticArray, IndexesByDeclaredBounds) {
  constexpr TStaticArray<int, 1, 3> Months = {10, 20, 30};
  static_assert(Months[1] == 10 && Months[3] == 30);
  static_assert(Months.size() == 3 && Months.Low == 1 && Months.High == 3);
  TStaticArray<int, -2, 0> Neg = {1, 2, 3};
  Neg[-2] = 7;
  EXPECT_EQ(Neg[-2], 7);
  // With Low = -2, index 0 is the third element.
  EXPECT_EQ(Neg[0], 3);
  constexpr TStaticArray<const char*, 0, 3> Names = {"bold", "italic", "underline", "strikeout"};
  EXPECT_STREQ(Names[stUnderline], "underline");
  int Sum = 0;
  for (int V : Months) Sum += V;
  EXPECT_EQ(Sum, 60);
}

}  // namespace
}  // namespace vyn
