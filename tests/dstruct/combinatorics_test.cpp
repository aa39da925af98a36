// NextCombination, NextPermutation and IndexOfNearestArrayValue against hand-listed orders,
// exhaustive enumeration counted by Pascal's triangle, and hand-worked nearest values.
#include "vyn/dstruct/combinatorics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace vyn {
namespace {

// The items 1..count of an array as a vector.
std::vector<int> Items(const TCombination& C) {
  // Slot 0 holds the count and slots 1..count hold the items, so a combination whose slots are 2,
  // 1, 3 gives {1, 3}.
  return std::vector<int>(C.begin() + 1, C.begin() + 1 + C[0]);
}

// Puts the list's length in slot 0 and the items after it; value-initialisation leaves every later
// slot zero. Each item is narrowed to Byte, and the tests keep items within 0..255.
TCombination Make(const std::vector<int>& ItemList) {
  TCombination C{};
  C[0] = static_cast<Byte>(ItemList.size());
  for (std::size_t I = 0; I < ItemList.size(); ++I) C[I + 1] = static_cast<Byte>(ItemList[I]);
  return C;
}

// 1..K is the lexicographically smallest K-subset, and for K = N it is also the starting
// permutation.
TCombination FirstCombination(int K) {
  TCombination C{};
  C[0] = static_cast<Byte>(K);
  for (int I = 1; I <= K; ++I) C[static_cast<std::size_t>(I)] = static_cast<Byte>(I);
  return C;
}

// Binomial coefficients from Pascal's triangle, independent of the stepping. Only the columns
// 0..min(K, N - K) are kept, so that no entry on the way overflows.
std::int64_t Binomial(int N, int K) {
  // C(N, K) = C(N, N - K), so only the narrower side of the row is built. Binomial(255, 254) keeps
  // two columns and returns 255.
  const int Cols = std::min(K, N - K);
  std::vector<std::int64_t> Row(static_cast<std::size_t>(Cols) + 1, 0);
  Row[0] = 1;
  for (int I = 1; I <= N; ++I) {
    // J runs downward so that Row[J - 1] still holds the previous row's value when it is added.
    // For Binomial(4, 2) the rows go [1,1,0], [1,2,1], [1,3,3], [1,4,6], and 6 is returned.
    for (int J = std::min(I, Cols); J >= 1; --J) {
      Row[static_cast<std::size_t>(J)] += Row[static_cast<std::size_t>(J - 1)];
    }
  }
  return Row[static_cast<std::size_t>(Cols)];
}

// ---------------------------------------------------------------------------------------------
// NextCombination

TEST(NextCombination, TwoOfFourInLexicographicOrder) {
  // Starts at {1, 2}, so the five listed subsets are every step after the first one.
  TCombination C = FirstCombination(2);
  const std::vector<std::vector<int>> Want = {{1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};
  for (const auto& W : Want) {
    ASSERT_TRUE(NextCombination(C, 4));
    EXPECT_EQ(Items(C), W);
  }
  // After {3, 4}, the last 2-subset of 4, the step must report false and leave the array as it
  // was.
  const TCombination Last = C;
  EXPECT_FALSE(NextCombination(C, 4));
  EXPECT_EQ(C, Last);
}

TEST(NextCombination, VisitsEverySubsetOnceInAscendingOrder) {
  struct Row {
    int N, K;
  };
  // k = n and n = 1 give a single subset, so the loop never runs and Count stays 1. The rows with
  // n = 255 test the largest n that is accepted.
  const Row Rows[] = {{1, 1},   {4, 4},   {5, 1},     {5, 2},     {6, 3},  {10, 3},
                      {20, 10}, {255, 1}, {255, 254}, {255, 255}, {100, 3}};
  for (const Row& R : Rows) {
    SCOPED_TRACE("n " + std::to_string(R.N) + " k " + std::to_string(R.K));
    TCombination C = FirstCombination(R.K);
    std::vector<int> Previous = Items(C);
    std::int64_t Count = 1;
    while (NextCombination(C, R.N)) {
      const std::vector<int> Now = Items(C);
      // adjacent_find with >= stops at the first pair that is not strictly rising, so end() means
      // the items strictly ascend.
      ASSERT_EQ(std::ranges::adjacent_find(Now, std::greater_equal<>{}), Now.end())
          << "not strictly ascending";
      ASSERT_GE(Now.front(), 1);
      ASSERT_LE(Now.back(), R.N);
      // std::vector's operator< compares lexicographically, so every step must move strictly
      // forward.
      ASSERT_TRUE(Previous < Now) << "not in lexicographic order";
      Previous = Now;
      ++Count;
    }
    EXPECT_EQ(Count, Binomial(R.N, R.K));
    // The last subset is n-k+1..n; for n 5 and k 2 it is {4, 5}.
    for (int P = 1; P <= R.K; ++P) EXPECT_EQ(C[static_cast<std::size_t>(P)], R.N - R.K + P);
  }
}

TEST(NextCombination, InputsOutsideTheLimitsChangeNothing) {
  struct Row {
    const char* Name;
    std::vector<int> ItemList;
    Integer N;
  };
  // The rows are k = 0, n below k, n above 255, a negative n, and k = n, where {1..n} is already
  // the only subset.
  const Row Rows[] = {
      {"k = 0", {}, 5},        {"n below k", {1, 2, 3}, 2}, {"n above 255", {1, 2}, 256},
      {"negative n", {1}, -1}, {"k = n", {1, 2, 3}, 3},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TCombination C = Make(R.ItemList);
    const TCombination Before = C;
    EXPECT_FALSE(NextCombination(C, R.N));
    EXPECT_EQ(C, Before);
  }
}

// ---------------------------------------------------------------------------------------------
// NextPermutation

std::vector<std::vector<int>> AllPermutations(int N) {
  // Collects the starting identity and then each stepped array until the step reports false.
  TCombination C = FirstCombination(N);
  std::vector<std::vector<int>> Seen = {Items(C)};
  while (NextPermutation(C)) Seen.push_back(Items(C));
  return Seen;
}

TEST(NextPermutation, OrderForThreeAndFourItems) {
  // The order is not lexicographic, and this expected list fixes it item by item.
  EXPECT_EQ(AllPermutations(3),
            (std::vector<std::vector<int>>{
                {1, 2, 3}, {2, 1, 3}, {2, 3, 1}, {1, 3, 2}, {3, 1, 2}, {3, 2, 1}}));
  const auto Four = AllPermutations(4);
  // Guards the slice below, which reads six entries.
  ASSERT_GE(Four.size(), 6u);
  // For four items, {2, 3, 4, 1} comes fourth: 1 moves through the whole array before the step
  // goes on to a smaller window.
  EXPECT_EQ(
      std::vector(Four.begin(), Four.begin() + 6),
      (std::vector<std::vector<int>>{
          {1, 2, 3, 4}, {2, 1, 3, 4}, {2, 3, 1, 4}, {2, 3, 4, 1}, {1, 3, 2, 4}, {3, 1, 2, 4}}));
}

TEST(NextPermutation, VisitsEveryPermutationOnce) {
  std::int64_t Factorial = 1;
  for (int N = 1; N <= 8; ++N) {
    SCOPED_TRACE("n " + std::to_string(N));
    // Builds n! step by step; 8! is 40320 permutations.
    Factorial *= N;
    const auto Seen = AllPermutations(N);
    EXPECT_EQ(static_cast<std::int64_t>(Seen.size()), Factorial);
    std::vector<int> Identity(static_cast<std::size_t>(N));
    for (int I = 0; I < N; ++I) Identity[static_cast<std::size_t>(I)] = I + 1;
    for (const auto& P : Seen) {
      ASSERT_TRUE(std::is_permutation(P.begin(), P.end(), Identity.begin(), Identity.end()));
    }
    // A std::set drops repeats, so equal sizes mean no permutation came twice.
    EXPECT_EQ(std::set(Seen.begin(), Seen.end()).size(), Seen.size()) << "a permutation came twice";
    std::vector<int> Reversed(Identity.rbegin(), Identity.rend());
    // The sequence must end at n..1.
    EXPECT_EQ(Seen.back(), Reversed);
  }
}

TEST(NextPermutation, LastOrTooShortOrNotAPermutationChangesNothing) {
  struct Row {
    const char* Name;
    std::vector<int> ItemList;
  };
  // Empty and one-item arrays have no next permutation. The reversed arrays are already last, and
  // the remaining rows are not permutations of 1..n.
  const Row Rows[] = {
      {"n = 0", {}},
      {"n = 1", {1}},
      {"last of two", {2, 1}},
      {"last of five", {5, 4, 3, 2, 1}},
      {"value 1 missing", {2, 2, 3}},
      {"value 2 missing after 1 reached the end", {3, 3, 1}},
      {"values out of range", {7, 9}},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TCombination C = Make(R.ItemList);
    const TCombination Before = C;
    EXPECT_FALSE(NextPermutation(C));
    EXPECT_EQ(C, Before);
  }
  // The smallest case that does advance: {1, 2} becomes {2, 1}, which is also its last
  // permutation.
  TCombination Two = Make({1, 2});
  EXPECT_TRUE(NextPermutation(Two));
  EXPECT_EQ(Items(Two), (std::vector<int>{2, 1}));
}

TEST(NextPermutation, TwoHundredFiftyFiveItems) {
  TCombination C = FirstCombination(255);
  ASSERT_TRUE(NextPermutation(C));
  // From the identity the first step swaps the first two items, as it does for three and four
  // items.
  EXPECT_EQ(C[1], 2);
  EXPECT_EQ(C[2], 1);
  // The last permutation walks all windows down to size 1 before it gives up.
  std::vector<int> Reversed;
  for (int I = 255; I >= 1; --I) Reversed.push_back(I);
  C = Make(Reversed);
  EXPECT_FALSE(NextPermutation(C));
  EXPECT_EQ(Items(C), Reversed);
  // From 1 at the end of the first window, the step goes one window down and 1 returns to the
  // front: 2..255, 1 -> 1, 3, 2, 4..255.
  std::vector<int> OneAtEnd;
  for (int I = 2; I <= 255; ++I) OneAtEnd.push_back(I);
  OneAtEnd.push_back(1);
  C = Make(OneAtEnd);
  ASSERT_TRUE(NextPermutation(C));
  std::vector<int> Want = {1, 3, 2};
  for (int I = 4; I <= 255; ++I) Want.push_back(I);
  EXPECT_EQ(Items(C), Want);
}

// ---------------------------------------------------------------------------------------------
// IndexOfNearestArrayValue

TEST(IndexOfNearestArrayValue, Doubles) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Row {
    const char* Name;
    double X;
    TDoubleArray Values;
    Integer Expected;
  };
  // Ties go to the lower index. NaN elements are skipped, and a NaN x finds nothing. Distances at
  // or past the bound tested between 1E308 and 1.75E308 do not count, and neither do distances
  // that overflow or involve an infinity. In "nearest is later" the distances are 4, 1.5, 0.25 and
  // 1, so the answer is index 2.
  const Row Rows[] = {
      {"tie: the first wins", 2.5, {1, 2, 3}, 1},
      {"empty", 10, {}, -1},
      {"exact hit", 3, {1, 2, 3}, 2},
      {"tie across zero", 0, {5, -5}, 0},
      {"nearest is later", -1, {3, -2.5, -0.75, 0}, 2},
      {"NaN element is skipped", 0, {kNaN, 3}, 1},
      {"only NaN", 0, {kNaN}, -1},
      {"NaN x", kNaN, {1, 2}, -1},
      {"difference 1E308 is below the bound", 0, {1e308}, 0},
      {"difference 1.75E308 is not", 0, {1.75e308}, -1},
      {"overflowing difference", -1.7e308, {1.7e308}, -1},
      {"infinite element", 0, {kInf, -kInf}, -1},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(IndexOfNearestArrayValue(R.X, R.Values), R.Expected);
  }
}

TEST(IndexOfNearestArrayValue, IntegersWithoutOverflow) {
  constexpr Integer kMin = std::numeric_limits<Integer>::min();
  constexpr Integer kMax = std::numeric_limits<Integer>::max();
  struct Row {
    const char* Name;
    Integer X;
    TIntArray Values;
    Integer Expected;
  };
  // The row names give differences that lie outside the Integer range, so a wrapped subtraction
  // would pick the wrong index. From kMin, kMin + 1 lies 1 away and wins over kMax. The last
  // overflow row shows that integers have no distance bound, unlike doubles.
  const Row Rows[] = {
      {"difference 2147483648 is not negative", 1, {-2147483647, 5}, 1},
      {"from the lowest to the highest", kMin, {kMax, kMin + 1}, 1},
      {"from the highest", kMax, {kMin, 0}, 1},
      {"largest difference still counts", kMin, {kMax}, 0},
      {"empty", 0, {}, -1},
      {"tie: the first wins", 3, {1, 5, 1}, 0},
      {"exact hit", -7, {7, -7, -6}, 1},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(IndexOfNearestArrayValue(R.X, R.Values), R.Expected);
  }
}

}  // namespace
}  // namespace vyn
