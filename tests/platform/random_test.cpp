// The process-wide generator against sequences computed independently in Python, plus ranges
// and clock seeding.
#include "vyn/platform/random.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <thread>
#include <vector>

namespace vyn {
namespace {

// The expected sequences were computed independently with a few lines of Python:
//   step = lambda s: (s * 0x08088405 + 1) & 0xFFFFFFFF
//   Random(n) = (step(s) * n) >> 32,  Random() = step(s) / 2**32
// with the state read as signed 32-bit for RandSeed.

// Restores the process-wide state after each test.
class RandomTest : public ::testing::Test {
 protected:
  void SetUp() override { FSaved = RandSeed; }
  void TearDown() override { RandSeed = FSaved; }

 private:
  Integer FSaved = 0;
};

TEST_F(RandomTest, StateSequenceFromZero) {
  RandSeed = 0;
  const std::vector<Integer> Expected = {1, 134775814, -596792289, 870078620, 1172187917};
  for (Integer E : Expected) {
    EXPECT_EQ(Random(0), 0);  // range 0 gives 0 but still steps
    EXPECT_EQ(RandSeed, E);
  }
}

TEST_F(RandomTest, IntegerDraws) {
  struct Row {
    const char* Name;
    Integer Seed;
    Integer Range;
    std::vector<Integer> Expected;
  };
  const Row Rows[] = {
      {"percent from 12345", 12345, 100, {38, 28, 7, 55, 63, 34, 43, 7}},
      {"largest range from 42",
       42,
       std::numeric_limits<Integer>::max(),
       {682808425, 1884326927, 441121872}},
      {"range one", 99, 1, {0, 0, 0}},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    RandSeed = R.Seed;
    std::vector<Integer> Got;
    for (std::size_t I = 0; I < R.Expected.size(); ++I) Got.push_back(Random(R.Range));
    EXPECT_EQ(Got, R.Expected);
  }
}

TEST_F(RandomTest, NonPositiveRangeGivesZeroAndAdvances) {
  RandSeed = 7;
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(Random(-5), 0);
  EXPECT_EQ(Random(1000), 251);
  EXPECT_EQ(RandSeed, 1081369482);
}

TEST_F(RandomTest, FloatDraws) {
  RandSeed = -1;
  const double Expected[] = {0.9686200609430671, 0.2017114118207246, 0.519515969324857,
                             0.13224066304974258};
  for (double E : Expected) EXPECT_DOUBLE_EQ(Random(), E);
  EXPECT_EQ(RandSeed, 567969323);
}

TEST_F(RandomTest, DrawsStayInRange) {
  RandSeed = 2024;
  for (int I = 0; I < 10000; ++I) {
    const Integer N = 1 + I % 17;
    const Integer R = Random(N);
    ASSERT_GE(R, 0);
    ASSERT_LT(R, N);
    const double U = Random();
    ASSERT_GE(U, 0.0);
    ASSERT_LT(U, 1.0);
  }
}

TEST_F(RandomTest, RandomizeSeedsFromTheClock) {
  Randomize();
  const Integer First = RandSeed;
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  Randomize();
  EXPECT_NE(RandSeed, First);
}

}  // namespace
}  // namespace vyn
