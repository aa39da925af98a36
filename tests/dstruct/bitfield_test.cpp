// TBitFld and TByteMatrix against hand-worked tables, truth tables of the operations, a
// bit-by-bit counting reference, the shared random generator and the events they document.
#include "vyn/dstruct/bitfield.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "vyn/core/errors.h"
#include "vyn/platform/exceptions.h"
#include "vyn/platform/random.h"

namespace vyn {
namespace {

// Counts the set positions one GetBit at a time: the reference for the word-wise counting.
Integer CountByGetBit(const TBitFld& F) {
  Integer N = 0;
  // The loop runs from 0 to Size inclusive because a field of Size holds Size + 1 positions. For a
  // fresh field of 1000 that is 1001 GetBit calls.
  for (Integer I = 0; I <= F.Size(); ++I) N += F.GetBit(I) ? 1 : 0;
  return N;
}

// ---------------------------------------------------------------------------------------------
// TBitFld

TEST(TBitFld, NewFieldHoldsSizePlusOneClearPositions) {
  // A field built with no owner starts at Size 1000. It therefore holds positions 0 through 1000,
  // all clear, and FirstTrueBit reports -1 when nothing is set.
  TBitFld F(nullptr);
  EXPECT_EQ(F.Size(), 1000);
  EXPECT_EQ(F.CountTrueBits(), 0);
  EXPECT_EQ(F.FirstTrueBit(), -1);
  TIntArray Clear;
  // Listing the clear positions of an empty field must give every index once, in ascending order:
  // 1001 entries, each equal to its own position in the list.
  F.MakeListOfBits(Clear, false);
  ASSERT_EQ(Clear.size(), 1001u);
  for (Integer I = 0; I <= 1000; ++I) ASSERT_EQ(Clear[static_cast<std::size_t>(I)], I);
}

TEST(TBitFld, IndicesOutsideZeroToSizeAreIgnored) {
  struct Row {
    Integer Ix;
    bool Stored;
  };
  // Each row names an index and whether a store there must stick. 1000 is the last valid position
  // of the default field and 1001 the first one beyond it. The 32-bit extremes check that indices
  // far off on either side are ignored as well.
  const Row Rows[] = {{0, true},          {1000, true},      {999, true}, {1001, false},
                      {-1, false},        {1008, false},  // 1008 still lies in the byte array
                      {INT32_MIN, false}, {INT32_MAX, false}};
  for (const Row& R : Rows) {
    SCOPED_TRACE("ix " + std::to_string(R.Ix));
    // A fresh field per row, so that a bit stored by an earlier row cannot show up in this row's
    // counts.
    TBitFld F(nullptr);
    F.SetBit(R.Ix, true);
    EXPECT_EQ(F.GetBit(R.Ix), R.Stored);
    EXPECT_EQ(F.CountTrueBits(), R.Stored ? 1 : 0);
    EXPECT_EQ(F.FirstTrueBit(), R.Stored ? R.Ix : -1);
    // For a stored index the first toggle clears the bit and the second sets it again. For an
    // ignored index both toggles do nothing. Either way the count is 0 between the two toggles,
    // and the later read matches Stored.
    F.ToggleBit(R.Ix);
    EXPECT_EQ(F.CountTrueBits(), 0);
    F.ToggleBit(R.Ix);
    EXPECT_EQ(F.Bit(R.Ix), R.Stored);
    F.SetBit(R.Ix, false);
    EXPECT_EQ(F.CountTrueBits(), 0);
  }
}

TEST(TBitFld, FirstTrueBitAcrossByteAndWordBoundaries) {
  // The indices sit on both sides of byte boundaries (multiples of 8) and 64-bit word boundaries,
  // plus the two ends. FirstTrueBit is thus checked wherever a scan moves from one byte or word to
  // the next.
  for (const Integer Ix : {0, 1, 7, 8, 63, 64, 65, 127, 128, 511, 999, 1000}) {
    SCOPED_TRACE("bit " + std::to_string(Ix));
    TBitFld F(nullptr);
    F.SetBit(Ix, true);
    F.SetBit(1000, true);  // a later bit must not win
    EXPECT_EQ(F.FirstTrueBit(), Ix);
  }
}

TEST(TBitFld, CountingAndListingAgreeWithBitByBitReference) {
  struct Row {
    Integer Size;
    Integer Step;  // every Step-th position is set, from 0
  };
  // The sizes straddle byte and word lengths and reach 2^20. The steps place the set pattern
  // irregularly against those boundaries.
  const Row Rows[] = {{1, 1},  {7, 1},    {8, 3},    {63, 2},     {64, 5},
                      {65, 1}, {1000, 7}, {4095, 1}, {100003, 3}, {1 << 20, 11}};
  for (const Row& R : Rows) {
    SCOPED_TRACE("size " + std::to_string(R.Size) + " step " + std::to_string(R.Step));
    TBitFld F(nullptr);
    F.SetSize(R.Size);
    // This sets positions 0, Step, 2 Step and so on up to Size, which is Size / Step + 1
    // positions. For size 1000 and step 7 that is 0 through 994, 143 positions.
    for (Integer I = 0; I <= R.Size; I += R.Step) F.SetBit(I, true);
    const Integer Expected = R.Size / R.Step + 1;
    EXPECT_EQ(F.CountTrueBits(), Expected);
    EXPECT_EQ(CountByGetBit(F), Expected);
    TIntArray Set, Clear;
    F.MakeListOfBits(Set, true);
    F.MakeListOfBits(Clear, false);
    ASSERT_EQ(Set.size(), static_cast<std::size_t>(Expected));
    // The clear list must hold exactly the remaining positions of the Size + 1.
    ASSERT_EQ(Clear.size(), static_cast<std::size_t>(R.Size + 1 - Expected));
    // Set positions must come out ascending, so the K-th entry is K * Step.
    for (std::size_t K = 0; K < Set.size(); ++K) {
      ASSERT_EQ(Set[K], static_cast<Integer>(K) * R.Step);
    }
    // Clear positions must also ascend, and none of them may be a multiple of Step.
    for (std::size_t K = 1; K < Clear.size(); ++K) ASSERT_LT(Clear[K - 1], Clear[K]);
    for (const Integer Ix : Clear) ASSERT_NE(Ix % R.Step, 0);
  }
}

TEST(TBitFld, MakeListOfBitsReplacesWhatTheListHeld) {
  TBitFld F(nullptr);
  F.SetSize(20);
  F.SetBit(3, true);
  // The list arrives with 25 stale entries. MakeListOfBits must discard them and leave only the
  // one set position, not append to them.
  TIntArray List = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
  F.MakeListOfBits(List, true);
  EXPECT_EQ(List, TIntArray{3});
}

TEST(TBitFld, InvertCoversExactlyTheSizePlusOnePositions) {
  for (const Integer Size : {1, 6, 7, 8, 9, 63, 64, 1000}) {
    SCOPED_TRACE("size " + std::to_string(Size));
    TBitFld F(nullptr);
    F.SetSize(Size);
    // Bit 0 is set before inverting, so afterwards exactly the other Size positions are set. For
    // size 8 that is positions 1 through 8, spread over two bytes.
    F.SetBit(0, true);
    F.Invert();
    EXPECT_EQ(F.CountTrueBits(), Size);
    EXPECT_FALSE(F.GetBit(0));
    EXPECT_TRUE(F.GetBit(Size));
    // The positions that the byte holding bit Size has beyond it stay clear and appear as clear
    // positions when the field grows.
    F.SetSize(Size + 17);
    EXPECT_EQ(F.CountTrueBits(), Size);
    // Counting bit by bit as well as word-wise catches a padding bit that one method sees and the
    // other does not.
    EXPECT_EQ(CountByGetBit(F), Size);
    for (Integer I = Size + 1; I <= Size + 17; ++I) EXPECT_FALSE(F.GetBit(I)) << I;
  }
}

TEST(TBitFld, SetSizeKeepsBitsAndClearsThoseThatLeave) {
  TBitFld F(nullptr);
  F.SetBit(5, true);
  F.SetBit(995, true);
  F.SetBit(1000, true);

  F.SetSize(0);  // ignored
  // A negative size is refused too, leaving Size 1000 and all three bits in place.
  F.SetSize(-8);
  EXPECT_EQ(F.Size(), 1000);
  EXPECT_EQ(F.CountTrueBits(), 3);

  // Growing to 5000 keeps bits 5, 995 and 1000 and opens positions 1001 through 5000.
  F.SetSize(5000);
  EXPECT_EQ(F.Size(), 5000);
  EXPECT_EQ(F.CountTrueBits(), 3);
  EXPECT_TRUE(F.GetBit(1000));
  F.SetBit(5000, true);
  EXPECT_TRUE(F.GetBit(5000));

  F.SetSize(996);  // 995 stays; 1000 and 5000 leave
  EXPECT_EQ(F.CountTrueBits(), 2);
  EXPECT_FALSE(F.GetBit(1000));
  F.SetSize(6000);  // ... and do not come back
  EXPECT_EQ(F.CountTrueBits(), 2);
  TIntArray Set;
  F.MakeListOfBits(Set, true);
  // Only 5 and 995 survive the shrink to 996, and they are listed in ascending order.
  EXPECT_EQ(Set, (TIntArray{5, 995}));
}

TEST(TBitFld, ClearEmptiesEveryPosition) {
  TBitFld F(nullptr);
  // Invert sets every position of the fresh field. Clear must then leave none set, with
  // FirstTrueBit back at -1.
  F.Invert();
  F.Clear();
  EXPECT_EQ(F.CountTrueBits(), 0);
  EXPECT_EQ(F.FirstTrueBit(), -1);
}

// The truth table of each operation for (a, b) = (0, 0), (0, 1), (1, 0), (1, 1).
struct TLogicRow {
  const char* Name;
  TLogicOp Op;
  // Result[k] is the outcome for a = k / 2 and b = k % 2. For ANDNot, for instance, only (1, 0)
  // gives true.
  std::array<bool, 4> Result;
};
// The Not variants negate b or the outcome: ANDNot is a and not b, ORNot is a or not b, and XORNot
// is not (a xor b).
constexpr TLogicRow kLogicRows[] = {
    {"AND", loAND, {false, false, false, true}},
    {"OR", loOR, {false, true, true, true}},
    {"XOR", loXOR, {false, true, true, false}},
    {"ANDNot", loANDNot, {false, false, true, false}},
    {"ORNot", loORNot, {true, false, true, true}},
    {"XORNot", loXORNot, {true, false, false, true}},
};

TEST(TBitFld, CombineWithAppliesTheOperationToEveryPosition) {
  constexpr Integer kSize = 13;  // two bytes, the second one partly used
  for (const TLogicRow& R : kLogicRows) {
    SCOPED_TRACE(R.Name);
    TBitFld A(nullptr), B(nullptr);
    A.SetSize(kSize);
    B.SetSize(kSize);
    // Positions 0..3 and 9..12 run through the truth table; all others are (0, 0).
    for (const Integer Base : {0, 9}) {
      // For each Base the pattern puts (0, 0) at Base, (0, 1) at Base + 1, (1, 0) at Base + 2 and
      // (1, 1) at Base + 3, which is the order of Result.
      A.SetBit(Base + 2, true);
      A.SetBit(Base + 3, true);
      B.SetBit(Base + 1, true);
      B.SetBit(Base + 3, true);
    }
    A.CombineWith(&B, R.Op);
    Integer Expected = 0;
    for (Integer I = 0; I <= kSize; ++I) {
      const bool InTable = I <= 3 || (I >= 9 && I <= 12);
      // I % 9 maps positions 9 through 12 onto table slots 0 through 3. Every other position, such
      // as 4 through 8 and 13, expects the (0, 0) result; for ORNot and XORNot those all come out
      // true.
      const bool Want = InTable ? R.Result[static_cast<std::size_t>(I % 9)] : R.Result[0];
      EXPECT_EQ(A.GetBit(I), Want) << "position " << I;
      Expected += Want ? 1 : 0;
    }
    EXPECT_EQ(A.CountTrueBits(), Expected);
    A.SetSize(40);  // nothing was set beyond Size
    EXPECT_EQ(A.CountTrueBits(), Expected);
  }
}

TEST(TBitFld, CombineWithDifferentSizeOrNothingChangesNothing) {
  TBitFld A(nullptr), B(nullptr);
  A.SetBit(10, true);
  B.SetSize(999);
  // CombineWith must do nothing when the partner's Size differs (999 against 1000) or when the
  // partner is null. XORNot is used because against an all-clear partner it would otherwise flip
  // every position.
  A.CombineWith(&B, loXORNot);
  A.CombineWith(nullptr, loXORNot);
  EXPECT_EQ(A.CountTrueBits(), 1);
  EXPECT_TRUE(A.GetBit(10));
}

TEST(TBitFld, CombineWithItself) {
  TBitFld A(nullptr);
  A.SetBit(10, true);
  // Combining a field with itself: a XORNot a is true everywhere, which is 1001 positions for the
  // default field. a XOR a then clears all of them.
  A.CombineWith(&A, loXORNot);
  EXPECT_EQ(A.CountTrueBits(), 1001);
  A.CombineWith(&A, loXOR);
  EXPECT_EQ(A.CountTrueBits(), 0);
}

TEST(TBitFld, RandomFillSetsExactlyTheAskedNumberOfPositions) {
  struct Row {
    const char* Name;
    Integer Size;
    Integer NBits;
    Integer Expected;
  };
  // Requests are clamped to the range 0 through Size. A field of 1000 therefore receives at most
  // 1000 bits, with one of its 1001 positions always left clear, and a negative request sets none.
  const Row Rows[] = {
      {"half", 1000, 500, 500},
      {"over half: clearing", 1000, 800, 800},
      {"just over half", 1000, 501, 501},
      {"all but one", 1000, 1000, 1000},
      {"none", 1000, 0, 0},
      {"negative", 1000, -5, 0},
      {"beyond Size", 1000, 5000, 1000},
      {"size 1, one bit", 1, 1, 1},
      {"size 2, two bits", 2, 2, 2},
      {"large", 100000, 33333, 33333},
  };
  // A fixed seed makes the draws the same from run to run.
  RandSeed = 4711;
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TBitFld F(nullptr);
    F.SetSize(R.Size);
    F.Invert();  // what was there before must not matter
    F.RandomFill(R.NBits);
    EXPECT_EQ(F.CountTrueBits(), R.Expected);
    EXPECT_EQ(CountByGetBit(F), R.Expected);
    F.SetSize(R.Size + 100);
    EXPECT_EQ(F.CountTrueBits(), R.Expected) << "bits set beyond Size";
  }
}

TEST(TBitFld, RandomFillByPercentRoundsHalvesToEven) {
  struct Row {
    const char* Name;
    Integer Size;
    double Percent;
    Integer Expected;
  };
  const Row Rows[] = {
      {"100 percent: all but one", 1000, 100.0, 1000},
      {"50 percent", 1000, 50.0, 500},
      {"500.5 rounds down to even", 1001, 50.0, 500},
      {"501.5 rounds up to even", 1003, 50.0, 502},
      {"0.4 of a bit", 40, 1.0, 0},
      {"0.6 of a bit", 60, 1.0, 1},
      {"below 0", 1000, -3.0, 0},
      {"above 100", 1000, 250.0, 1000},
      {"NaN", 1000, std::numeric_limits<double>::quiet_NaN(), 0},
      {"infinity", 1000, std::numeric_limits<double>::infinity(), 1000},
  };
  RandSeed = 1234;
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TBitFld F(nullptr);
    F.SetSize(R.Size);
    F.RandomFill(R.Percent);
    EXPECT_EQ(F.CountTrueBits(), R.Expected);
  }
}

TEST(TBitFld, RandomFillDrawsFromTheProcessWideGenerator) {
  TBitFld A(nullptr), B(nullptr);
  RandSeed = 99;
  A.RandomFill(300);
  // RandomFill advances the shared RandSeed, so its value after one fill serves as a fingerprint
  // of the draws.
  const Integer SeedAfter = RandSeed;
  EXPECT_NE(SeedAfter, 99);
  // Resetting the seed to 99 must replay the same draws: the same final seed and the same list of
  // positions.
  RandSeed = 99;
  B.RandomFill(300);
  EXPECT_EQ(RandSeed, SeedAfter);
  TIntArray ListA, ListB;
  A.MakeListOfBits(ListA, true);
  B.MakeListOfBits(ListB, true);
  EXPECT_EQ(ListA, ListB);
  // A different seed must choose a different set of 300 positions.
  RandSeed = 100;
  B.RandomFill(300);
  B.MakeListOfBits(ListB, true);
  EXPECT_NE(ListA, ListB);
}

TEST(TBitFld, RandomFillReachesBothEnds) {
  // A draw is Random() * Size rounded, which can give 0 and Size.
  TBitFld F(nullptr);
  // Size 2 has positions 0, 1 and 2. Each of 200 single-bit fills should hit each of them at least
  // once, which is possible only if both rounding ends can be reached.
  F.SetSize(2);
  std::array<int, 3> Hits{};
  RandSeed = 7;
  for (int K = 0; K < 200; ++K) {
    // A fill does not depend on what was there before, so after each call exactly one position is
    // set.
    F.RandomFill(1);
    for (Integer I = 0; I <= 2; ++I) Hits[static_cast<std::size_t>(I)] += F.GetBit(I) ? 1 : 0;
  }
  for (const int H : Hits) EXPECT_GT(H, 0);
}

TEST(TBitFld, AssignCloneAndAssignToCopySizeAndBits) {
  TBitFld Source(nullptr);
  Source.SetSize(77);
  Source.SetBit(0, true);
  Source.SetBit(77, true);

  TBitFld ByAssign(nullptr);
  // A stray bit at 500 must be gone after Assign, because Assign replaces the contents rather than
  // merging them.
  ByAssign.SetBit(500, true);
  ByAssign.Assign(&Source);
  TBitFld ByClone(nullptr);
  ByClone.Clone(&Source);
  TBitFld ByAssignTo(nullptr);
  Source.AssignTo(&ByAssignTo);
  // All three ways of copying must give Size 77 and exactly positions 0 and 77.
  for (const TBitFld* Copy : {&ByAssign, &ByClone, &ByAssignTo}) {
    EXPECT_EQ(Copy->Size(), 77);
    TIntArray Set;
    Copy->MakeListOfBits(Set, true);
    EXPECT_EQ(Set, (TIntArray{0, 77}));
  }
  // Cloning from null leaves the target as it was.
  ByClone.Clone(nullptr);
  EXPECT_EQ(ByClone.Size(), 77);
  Source.SetBit(5, true);  // copies are independent
  EXPECT_FALSE(ByAssign.GetBit(5));
}

TEST(TBitFld, AssignBetweenUnrelatedClassesRaisesConvertError) {
  TBitFld Bits(nullptr);
  TByteMatrix Matrix(nullptr);
  TComponent Plain(nullptr);
  try {
    Bits.Assign(&Matrix);
    FAIL() << "no exception";
  } catch (const EConvertError& E) {
    // The message names the source class first and the target class second.
    EXPECT_EQ(E.Message(), u"Cannot assign a TByteMatrix to a TBitFld");
  }
  // A plain component asks the field to assign itself, which the field must refuse rather than
  // hand back to the component's Assign.
  EXPECT_THROW(Plain.Assign(&Bits), EConvertError);
  EXPECT_THROW(Bits.AssignTo(&Plain), EConvertError);
  // After the refused assignments the field still has its default Size.
  EXPECT_EQ(Bits.Size(), 1000);
}

// ---------------------------------------------------------------------------------------------
// TByteMatrix

// A matrix whose byte at column c, row r is 10 c + r, with an event counter.
class ByteMatrixTest : public ::testing::Test {
 protected:
  // Shape resizes the matrix and then writes 10 c + r into every byte, so in a 3 x 4 matrix the
  // byte at column 3, row 4 is 34. Tests reset Events after calling Shape, because a handler
  // attached by an earlier call stays in place while the bytes are written.
  void Shape(Integer Cols, Integer Rows) {
    M.Resize(Cols, Rows);
    // Columns and rows are numbered from 1.
    for (Integer C = 1; C <= Cols; ++C) {
      for (Integer R = 1; R <= Rows; ++R) M.SetByte(C, R, static_cast<Byte>(10 * C + R));
    }
    M.SetOnChange([this](TObject* Sender) {
      LastSender = Sender;
      ++Events;
    });
  }
  // M starts with no owner. Once its handler is set, the handler reports into Events and
  // LastSender.
  TByteMatrix M{nullptr};
  int Events = 0;
  TObject* LastSender = nullptr;
};

TEST_F(ByteMatrixTest, NewMatrixIsOneByOneZero) {
  // A fresh matrix is 1 x 1, and its single byte is zero.
  EXPECT_EQ(M.NrOfColumns(), 1);
  EXPECT_EQ(M.NrOfRows(), 1);
  EXPECT_EQ(M.GetByte(1, 1), 0);
}

TEST_F(ByteMatrixTest, BitsOfAByte) {
  Shape(1, 1);
  M.SetByte(1, 1, 0);
  Events = 0;
  // Bit numbers run from 0 (least significant) to 7: bit 7 alone is 128, and bits 0 and 3 together
  // are 9.
  M.SetBit(1, 1, 7, true);
  EXPECT_EQ(M.GetByte(1, 1), 128);
  EXPECT_TRUE(M.GetBit(1, 1, 7));
  M.ToggleBit(1, 1, 7);
  EXPECT_EQ(M.GetByte(1, 1), 0);
  M.SetBit(1, 1, 0, true);
  M.SetBit(1, 1, 3, true);
  EXPECT_EQ(M.GetByte(1, 1), 9);
  M.SetBit(1, 1, 0, false);
  EXPECT_EQ(M.GetByte(1, 1), 8);
  // Each of the five bit writes fires the change event, with the matrix as Sender.
  EXPECT_EQ(Events, 5);
  EXPECT_EQ(LastSender, &M);
}

TEST_F(ByteMatrixTest, OutOfRangeIsIgnoredWithoutEvent) {
  struct Row {
    Integer Col, Row, Bit;
  };
  // Columns 0 and 4 and rows 0 and 3 lie just outside the 3 x 2 matrix. Bits 8 and -1 lie just
  // outside a byte, and the 32-bit extremes lie far outside.
  const Row Rows[] = {{0, 1, 0},  {4, 1, 0},   {1, 0, 0},         {1, 3, 0},        {1, 1, 8},
                      {1, 1, -1}, {-1, -1, 0}, {INT32_MAX, 1, 0}, {1, 1, INT32_MIN}};
  Shape(3, 2);
  Events = 0;
  for (const Row& R : Rows) {
    SCOPED_TRACE(std::to_string(R.Col) + "," + std::to_string(R.Row) + " bit " +
                 std::to_string(R.Bit));
    M.SetBit(R.Col, R.Row, R.Bit, true);
    M.ToggleBit(R.Col, R.Row, R.Bit);
    EXPECT_FALSE(M.GetBit(R.Col, R.Row, R.Bit));
    // SetByte and GetByte take no bit number, so only the rows with bit 0 try them, at that row's
    // out-of-range place. GetByte must read 0 there.
    if (R.Bit == 0) {
      M.SetByte(R.Col, R.Row, 0xEE);
      EXPECT_EQ(M.GetByte(R.Col, R.Row), 0);
    }
  }
  // No ignored access may fire the event or alter any of the six bytes.
  EXPECT_EQ(Events, 0);
  for (Integer C = 1; C <= 3; ++C) {
    for (Integer R = 1; R <= 2; ++R) EXPECT_EQ(M.GetByte(C, R), 10 * C + R);
  }
}

TEST_F(ByteMatrixTest, ResizeKeepsTheCommonPart) {
  struct Row {
    Integer Cols, Rows;
  };
  // Each row resizes the 3 x 4 matrix of 10 c + r.
  const Row Rows[] = {{2, 2}, {5, 4}, {3, 7}, {1, 1}, {6, 1}, {1, 9}};
  for (const Row& R : Rows) {
    SCOPED_TRACE(std::to_string(R.Cols) + " x " + std::to_string(R.Rows));
    // Each row starts from a freshly shaped 3 x 4 matrix.
    Shape(3, 4);
    Events = 0;
    // A real resize reports success and fires exactly one event.
    EXPECT_TRUE(M.Resize(R.Cols, R.Rows));
    EXPECT_EQ(Events, 1);
    EXPECT_EQ(M.NrOfColumns(), R.Cols);
    EXPECT_EQ(M.NrOfRows(), R.Rows);
    for (Integer C = 1; C <= R.Cols; ++C) {
      for (Integer Rw = 1; Rw <= R.Rows; ++Rw) {
        // Bytes inside the old 3 x 4 keep their values and new places read 0; at 5 x 4, for
        // example, columns 4 and 5 are all zero.
        const int Want = C <= 3 && Rw <= 4 ? 10 * C + Rw : 0;
        EXPECT_EQ(M.GetByte(C, Rw), Want) << C << "," << Rw;
      }
    }
    // Shrinking back to 1 x 1 means the next Shape starts from a known size.
    M.Resize(1, 1);
  }
}

TEST_F(ByteMatrixTest, ResizeRefusesSameSizeAndNonPositiveDimensions) {
  Shape(3, 4);
  Events = 0;
  // Resize returns false and fires no event when the size is unchanged and when either dimension
  // is below 1. The contents stay as they were.
  EXPECT_FALSE(M.Resize(3, 4));
  EXPECT_FALSE(M.Resize(0, 4));
  EXPECT_FALSE(M.Resize(3, -1));
  EXPECT_FALSE(M.Resize(0, 0));
  EXPECT_EQ(Events, 0);
  EXPECT_EQ(M.NrOfColumns(), 3);
  EXPECT_EQ(M.NrOfRows(), 4);
  EXPECT_EQ(M.GetByte(3, 4), 34);
}

TEST_F(ByteMatrixTest, SetNrColsAndRowsTakeAtLeastOne) {
  Shape(3, 4);
  // A column count of 0 is raised to 1, which keeps the first column; its byte at row 4 is still
  // 14.
  M.SetNrCols(0);
  EXPECT_EQ(M.NrOfColumns(), 1);
  EXPECT_EQ(M.GetByte(1, 4), 14);
  // Likewise, a negative row count gives one row, leaving only the byte 11.
  M.SetNrRows(-7);
  EXPECT_EQ(M.NrOfRows(), 1);
  EXPECT_EQ(M.GetByte(1, 1), 11);
  M.SetNrCols(2);
  M.SetNrRows(3);
  EXPECT_EQ(M.NrOfColumns(), 2);
  EXPECT_EQ(M.NrOfRows(), 3);
  EXPECT_EQ(M.GetByte(1, 1), 11);
  // Places added by growing read 0.
  EXPECT_EQ(M.GetByte(2, 3), 0);
  Events = 0;
  M.SetNrRows(3);  // unchanged: no event
  EXPECT_EQ(Events, 0);
}

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__ under AddressSanitizer, while Clang reports the sanitizer
// through __has_feature.
#define VYN_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VYN_UNDER_ASAN 1
#endif
#endif

TEST_F(ByteMatrixTest, ResizeBeyondMemoryRaisesAndKeepsTheMatrix) {
#ifdef VYN_UNDER_ASAN
  GTEST_SKIP() << "AddressSanitizer aborts on an allocation this large instead of failing it";
#else
  Shape(3, 4);
  // The error message quotes this name.
  M.SetName(u"Planes");
  Events = 0;
  // 2^31 - 1 columns of 2^31 - 1 rows: about 4.6E18 bytes, which no machine provides.
  try {
    M.Resize(INT32_MAX, INT32_MAX);
    FAIL() << "no exception";
  } catch (const EVYNDStructError& E) {
    // The failure comes as EVYNDStructError and quotes the component's name.
    EXPECT_EQ(E.Message(), u"Component \"Planes\": not enough memory on heap");
  }
  // The failed resize fires no event and leaves the dimensions and bytes as they were.
  EXPECT_EQ(Events, 0);
  EXPECT_EQ(M.NrOfColumns(), 3);
  EXPECT_EQ(M.NrOfRows(), 4);
  EXPECT_EQ(M.GetByte(3, 4), 34);
#endif
}

TEST_F(ByteMatrixTest, FillSetsEveryByte) {
  Shape(3, 4);
  Events = 0;
  // Fill writes one value into all 12 bytes and fires a single event, not one per byte.
  M.Fill(0xA5);
  EXPECT_EQ(Events, 1);
  for (Integer C = 1; C <= 3; ++C) {
    for (Integer R = 1; R <= 4; ++R) EXPECT_EQ(M.GetByte(C, R), 0xA5);
  }
}

TEST_F(ByteMatrixTest, MirrorColumnsAndRows) {
  struct Row {
    Integer Cols, Rows;
  };
  // The shapes include a single column and odd and even counts in both directions. The middle
  // column or row of an odd count must stay in place.
  const Row Rows[] = {{1, 1}, {3, 2}, {4, 3}, {2, 5}, {5, 4}};
  for (const Row& R : Rows) {
    SCOPED_TRACE(std::to_string(R.Cols) + " x " + std::to_string(R.Rows));
    Shape(R.Cols, R.Rows);
    Events = 0;
    M.MirrorColumns();
    EXPECT_EQ(Events, 1);
    for (Integer C = 1; C <= R.Cols; ++C) {
      for (Integer Rw = 1; Rw <= R.Rows; ++Rw) {
        // Mirroring the columns sends column c to Cols + 1 - c. In a 4 x 3 matrix, column 1 then
        // holds 41, 42 and 43.
        EXPECT_EQ(M.GetByte(C, Rw), 10 * (R.Cols + 1 - C) + Rw) << C << "," << Rw;
      }
    }
    // Mirroring the columns a second time restores them, so the row mirror is checked on its own.
    // That makes three events in total.
    M.MirrorColumns();
    M.MirrorRows();
    EXPECT_EQ(Events, 3);
    for (Integer C = 1; C <= R.Cols; ++C) {
      for (Integer Rw = 1; Rw <= R.Rows; ++Rw) {
        EXPECT_EQ(M.GetByte(C, Rw), 10 * C + (R.Rows + 1 - Rw)) << C << "," << Rw;
      }
    }
    // The handler is dropped before shrinking, so the next row's Shape starts from 1 x 1 and
    // attaches the handler anew.
    M.SetOnChange(nullptr);
    M.Resize(1, 1);
  }
}

TEST_F(ByteMatrixTest, CombineWithAppliesTheOperationToEveryByte) {
  // The bytes 0b1100 (a) and 0b1010 (b) run through the truth table: bit 0 is (0, 0), bit 1
  // (0, 1), bit 2 (1, 0), bit 3 (1, 1).
  for (const TLogicRow& R : kLogicRows) {
    SCOPED_TRACE(R.Name);
    TByteMatrix A(nullptr), B(nullptr);
    A.Resize(2, 3);
    B.Resize(2, 3);
    A.Fill(0b1100);
    B.Fill(0b1010);
    A.SetByte(2, 3, 0xFF);  // one place with other bytes, to see that places are kept apart
    B.SetByte(2, 3, 0x0F);
    int Events = 0;
    // The handler is attached only after the fills and SetByte calls, so it counts only what
    // CombineWith itself fires, which must be nothing.
    A.SetOnChange([&](TObject*) { ++Events; });
    A.CombineWith(&B, R.Op);
    EXPECT_EQ(Events, 0);
    unsigned Want = 0;
    // Want builds the byte from the truth table: bit k takes Result[k]. The high nibble, where
    // both inputs are 0, takes Result[0]. For XOR this gives 0b0110.
    for (unsigned Bit = 0; Bit < 4; ++Bit) Want |= (R.Result[Bit] ? 1u : 0u) << Bit;
    Want |= (R.Result[0] ? 0xF0u : 0u);  // bits 4..7 are (0, 0)
    for (Integer C = 1; C <= 2; ++C) {
      for (Integer Rw = 1; Rw <= 3; ++Rw) {
        // The place at 2, 3 holds different inputs and is checked separately below.
        if (C == 2 && Rw == 3) continue;
        EXPECT_EQ(A.GetByte(C, Rw), Want) << C << "," << Rw;
      }
    }
    // 0xFF with 0x0F: bits 0..3 are (1, 1), bits 4..7 (1, 0).
    const unsigned WantLast = (R.Result[3] ? 0x0Fu : 0u) | (R.Result[2] ? 0xF0u : 0u);
    EXPECT_EQ(A.GetByte(2, 3), WantLast);
  }
}

TEST_F(ByteMatrixTest, CombineWithItselfAndWithOtherShapes) {
  Shape(3, 2);
  TByteMatrix Other(nullptr);
  Other.Resize(2, 3);
  Other.Fill(0xFF);
  // Other is 2 x 3 against M's 3 x 2, so XOR with its 0xFF bytes must change nothing, and a null
  // partner must change nothing either. Byte 3, 2 is therefore still 32.
  M.CombineWith(&Other, loXOR);
  M.CombineWith(nullptr, loXOR);
  EXPECT_EQ(M.GetByte(3, 2), 32);
  // x XORNot x is all ones, so every byte becomes 255.
  M.CombineWith(&M, loXORNot);
  for (Integer C = 1; C <= 3; ++C) {
    for (Integer R = 1; R <= 2; ++R) EXPECT_EQ(M.GetByte(C, R), 255);
  }
  // None of these combines fires the event.
  EXPECT_EQ(Events, 0);
}

TEST_F(ByteMatrixTest, AssignCopiesDimensionsBytesAndHandlerWithoutEvent) {
  Shape(3, 4);
  TByteMatrix Copy(nullptr);
  int CopyEvents = 0;
  Copy.SetOnChange([&](TObject*) { ++CopyEvents; });
  // Assign copies silently: neither the copy's handler nor M's handler fires.
  Copy.Assign(&M);
  EXPECT_EQ(CopyEvents, 0);
  EXPECT_EQ(Events, 0);
  EXPECT_EQ(Copy.NrOfColumns(), 3);
  EXPECT_EQ(Copy.NrOfRows(), 4);
  for (Integer C = 1; C <= 3; ++C) {
    for (Integer R = 1; R <= 4; ++R) EXPECT_EQ(Copy.GetByte(C, R), 10 * C + R);
  }
  // The handler came along: a change of the copy now reaches M's handler, with the copy as
  // Sender.
  Copy.SetByte(1, 1, 0);
  EXPECT_EQ(CopyEvents, 0);
  EXPECT_EQ(Events, 1);
  EXPECT_EQ(LastSender, &Copy);
  // The copy's bytes are its own, so writing to the copy leaves M's byte at 11.
  EXPECT_EQ(M.GetByte(1, 1), 11);

  TByteMatrix ByAssignTo(nullptr);
  // AssignTo copies from M into the matrix that is passed in.
  M.AssignTo(&ByAssignTo);
  EXPECT_EQ(ByAssignTo.GetByte(3, 4), 34);

  TBitFld Bits(nullptr);
  // A matrix and a bit field do not convert into each other in either direction. The refused calls
  // leave the copy's shape as it was.
  EXPECT_THROW(Copy.Assign(&Bits), EConvertError);
  EXPECT_THROW(M.AssignTo(&Bits), EConvertError);
  EXPECT_EQ(Copy.NrOfColumns(), 3);
}

}  // namespace
}  // namespace vyn
