// TFifo and TStringAccu against hand-worked sequences and, for the FIFO, a std::deque model
// driven by random operations.
#include "vyn/dstruct/fifo.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace vyn {
namespace {

// Takes every byte out of the FIFO, in order.
std::vector<Byte> Drain(TFifo& F) {
  // Collects bytes until the first GetByte that returns false, so the FIFO is empty afterwards and
  // its order is kept.
  std::vector<Byte> Out;
  Byte B = 0;
  while (F.GetByte(B)) Out.push_back(B);
  return Out;
}

// Everything SenseByte shows, in order, without taking anything out.
std::vector<Byte> Peek(const TFifo& F) {
  std::vector<Byte> Out;
  Byte B = 0;
  // Stops at the first index SenseByte rejects. This reads every held byte only if indexes 0 to
  // CountBytes minus 1 are all accepted, which the SenseByte test checks.
  for (Integer I = 0; F.SenseByte(I, B); ++I) Out.push_back(B);
  return Out;
}

// ---------------------------------------------------------------------------------------------
// TFifo

TEST(TFifo, NewFifoHoldsSizeMinusOneBytes) {
  TFifo F(nullptr);
  EXPECT_EQ(F.Size(), 256);
  EXPECT_EQ(F.CountBytes(), 0);
  for (int I = 0; I < 255; ++I) ASSERT_TRUE(F.PutByte(static_cast<Byte>(I))) << I;
  EXPECT_FALSE(F.PutByte(0xEE));
  EXPECT_EQ(F.CountBytes(), 255);
  const std::vector<Byte> Out = Drain(F);
  ASSERT_EQ(Out.size(), 255u);
  for (std::size_t I = 0; I < Out.size(); ++I) EXPECT_EQ(Out[I], I);
  EXPECT_EQ(F.CountBytes(), 0);
}

TEST(TFifo, GetByteOnEmptyLeavesTheOutputAlone) {
  TFifo F(nullptr);
  Byte B = 0x5A;
  EXPECT_FALSE(F.GetByte(B));
  EXPECT_EQ(B, 0x5A);
  F.PutByte(1);
  F.GetByte(B);
  EXPECT_FALSE(F.GetByte(B));
  EXPECT_EQ(B, 1);
}

TEST(TFifo, ForceByteDropsTheOldestWhenFull) {
  TFifo F(nullptr);
  F.SetSize(4);                  // holds 3
  EXPECT_FALSE(F.ForceByte(1));  // room: stored, nothing dropped
  EXPECT_FALSE(F.ForceByte(2));
  EXPECT_FALSE(F.ForceByte(3));
  EXPECT_TRUE(F.ForceByte(4));  // full: 1 is dropped
  EXPECT_EQ(F.CountBytes(), 3);
  EXPECT_TRUE(F.ForceByte(5));
  EXPECT_EQ(Drain(F), (std::vector<Byte>{3, 4, 5}));
}

TEST(TFifo, ForceByteOnDefaultFullFifoMakesTheSecondByteFirst) {
  TFifo F(nullptr);
  // The first byte stored is 100 and the second is 101. Forcing a byte into the full FIFO drops
  // the 100, so 101 comes out first.
  for (int I = 0; I < 255; ++I) F.PutByte(static_cast<Byte>(100 + I % 50));
  EXPECT_TRUE(F.ForceByte(7));
  Byte B = 0;
  ASSERT_TRUE(F.GetByte(B));
  EXPECT_EQ(B, 101);
  // 255 held, one dropped and one added by ForceByte, then one taken leaves 254.
  EXPECT_EQ(F.CountBytes(), 254);
}

TEST(TFifo, LoadBackMakesTheByteTheNextOne) {
  TFifo F(nullptr);
  F.PutByte(10);
  F.PutByte(20);
  Byte B = 0;
  F.GetByte(B);
  // B holds 10 here, so putting it back restores the original front before 5 goes in front of it.
  EXPECT_TRUE(F.LoadBack(B));
  EXPECT_TRUE(F.LoadBack(5));
  EXPECT_EQ(Drain(F), (std::vector<Byte>{5, 10, 20}));
  // At read position 0 the put-back byte goes to the last slot of the ring.
  F.Clear();
  EXPECT_TRUE(F.LoadBack(9));
  F.PutByte(11);
  EXPECT_EQ(Drain(F), (std::vector<Byte>{9, 11}));
}

TEST(TFifo, LoadBackOnFullFifoChangesNothing) {
  TFifo F(nullptr);
  // Size 3 holds two bytes, so after two puts there is no room for a put-back byte.
  F.SetSize(3);
  F.PutByte(1);
  F.PutByte(2);
  EXPECT_FALSE(F.LoadBack(9));
  EXPECT_EQ(Drain(F), (std::vector<Byte>{1, 2}));
}

TEST(TFifo, SenseByteReadsWithoutRemoving) {
  TFifo F(nullptr);
  for (Byte B : {7, 8, 9}) F.PutByte(B);
  struct Row {
    Integer Ix;
    bool Ok;
    Byte Value;
  };
  // Index 3 is one past the last held byte. Negative and very large indexes must also fail and
  // leave Out at 0xEE.
  const Row Rows[] = {{0, true, 7},  {1, true, 8},   {2, true, 9},
                      {3, false, 0}, {-1, false, 0}, {INT32_MAX, false, 0}};
  for (const Row& R : Rows) {
    SCOPED_TRACE("ix " + std::to_string(R.Ix));
    Byte Out = 0xEE;
    EXPECT_EQ(F.SenseByte(R.Ix, Out), R.Ok);
    EXPECT_EQ(Out, R.Ok ? R.Value : 0xEE);
  }
  EXPECT_EQ(F.CountBytes(), 3);
  Byte B = 0;
  F.GetByte(B);
  EXPECT_EQ(B, 7);
}

TEST(TFifo, WrapAroundKeepsTheOrder) {
  TFifo F(nullptr);
  Byte B = 0;
  for (int I = 0; I < 200; ++I) F.PutByte(static_cast<Byte>(I));
  for (int I = 0; I < 200; ++I) F.GetByte(B);
  // Both positions start at 200. The first 56 bytes fill slots 200 to 255 and the other 44 wrap to
  // slots 0 to 43.
  for (int I = 0; I < 100; ++I) ASSERT_TRUE(F.PutByte(static_cast<Byte>(I + 1)));
  EXPECT_EQ(F.CountBytes(), 100);  // the write position has wrapped, the read position not
  std::vector<Byte> Want;
  for (int I = 0; I < 100; ++I) Want.push_back(static_cast<Byte>(I + 1));
  EXPECT_EQ(Peek(F), Want);
  EXPECT_EQ(Drain(F), Want);
}

// A random mix of every operation, checked against a std::deque that follows the documented
// rules.
TEST(TFifo, MatchesAModelUnderRandomOperations) {
  // Size 1 gives capacity 0, where every put fails and every force passes straight through. 256 is
  // the default size.
  for (const Integer Size : {1, 2, 3, 17, 256}) {
    SCOPED_TRACE("size " + std::to_string(Size));
    TFifo F(nullptr);
    F.SetSize(Size);
    std::deque<Byte> Model;
    const std::size_t Capacity = static_cast<std::size_t>(Size - 1);
    // The fixed seed makes every run see the same operations, so a failing step number can be
    // reproduced.
    std::uint32_t State = 2024;
    for (int Step = 0; Step < 20000; ++Step) {
      State = State * 1664525u + 1013904223u;
      // The value comes from bits 8 to 15. The operation comes from the top three bits, giving 0
      // to 7: two eighths put, one force, one put-back, two get and two peek.
      const Byte Value = static_cast<Byte>(State >> 8);
      Byte Out = 0;
      switch (State >> 29) {
        case 0:
        case 1:
          ASSERT_EQ(F.PutByte(Value), Model.size() < Capacity);
          if (Model.size() < Capacity) Model.push_back(Value);
          break;
        case 2: {
          const bool Full = Model.size() == Capacity;
          ASSERT_EQ(F.ForceByte(Value), Full);
          if (Full && !Model.empty()) Model.pop_front();
          if (Capacity > 0) Model.push_back(Value);
          break;
        }
        case 3:
          ASSERT_EQ(F.LoadBack(Value), Model.size() < Capacity);
          if (Model.size() < Capacity) Model.push_front(Value);
          break;
        case 4:
        case 5:
          ASSERT_EQ(F.GetByte(Out), !Model.empty());
          if (!Model.empty()) {
            ASSERT_EQ(Out, Model.front());
            Model.pop_front();
          }
          break;
        default: {
          // Ix runs from 0 to Capacity plus 1, so indexes at and past the held count are also
          // tried and must be rejected.
          const auto Ix = static_cast<Integer>(State % (Capacity + 2));
          ASSERT_EQ(F.SenseByte(Ix, Out), static_cast<std::size_t>(Ix) < Model.size());
          if (static_cast<std::size_t>(Ix) < Model.size()) {
            ASSERT_EQ(Out, Model[static_cast<std::size_t>(Ix)]);
          }
        }
      }
      // The count is compared after every step, so a drift shows at the step that caused it.
      ASSERT_EQ(F.CountBytes(), static_cast<Integer>(Model.size())) << "step " << Step;
    }
  }
}

TEST(TFifo, SizeOneHoldsNothing) {
  TFifo F(nullptr);
  F.SetSize(1);
  EXPECT_FALSE(F.PutByte(1));
  // With no room at all, a put-back fails just as PutByte does.
  EXPECT_FALSE(F.LoadBack(1));
  EXPECT_TRUE(F.ForceByte(1));  // always full: the byte goes straight through
  EXPECT_EQ(F.CountBytes(), 0);
  Byte B = 0;
  EXPECT_FALSE(F.GetByte(B));
}

TEST(TFifo, SetSizeKeepsTheHeldBytesInOrder) {
  struct Row {
    const char* Name;
    Integer NewSize;
    std::vector<Byte> Kept;  // from a FIFO of 8 holding 1..6 with its ring wrapped around
  };
  const Row Rows[] = {
      {"grow", 300, {1, 2, 3, 4, 5, 6}},
      {"shrink, all fit", 7, {1, 2, 3, 4, 5, 6}},
      {"shrink, the newest are dropped", 4, {1, 2, 3}},
      {"to one", 1, {}},
      {"zero is ignored", 0, {1, 2, 3, 4, 5, 6}},
      {"negative is ignored", -5, {1, 2, 3, 4, 5, 6}},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TFifo F(nullptr);
    F.SetSize(8);
    Byte B = 0;
    for (int I = 0; I < 5; ++I) F.PutByte(0);
    for (int I = 0; I < 5; ++I) F.GetByte(B);
    for (Byte V = 1; V <= 6; ++V) F.PutByte(V);  // positions 5, 6, 7, 0, 1, 2
    F.SetSize(R.NewSize);
    EXPECT_EQ(F.Size(), R.NewSize > 0 ? R.NewSize : 8);
    EXPECT_EQ(F.CountBytes(), static_cast<Integer>(R.Kept.size()));
    EXPECT_EQ(Peek(F), R.Kept);
    // The ring works on at its new size.
    const Integer Room = F.Size() - 1 - F.CountBytes();
    for (Integer I = 0; I < Room; ++I) ASSERT_TRUE(F.PutByte(99));
    // Exactly Room more puts succeed, so the capacity at the new size is Size minus 1 and the held
    // bytes come first.
    EXPECT_FALSE(F.PutByte(99));
    std::vector<Byte> Want = R.Kept;
    Want.insert(Want.end(), static_cast<std::size_t>(Room), Byte{99});
    EXPECT_EQ(Drain(F), Want);
  }
}

TEST(TFifo, SetSizeOnEmptyFifoWithPositionsBeyondTheNewSize) {
  TFifo F(nullptr);
  Byte B = 0;
  for (int I = 0; I < 200; ++I) F.PutByte(1);
  for (int I = 0; I < 200; ++I) F.GetByte(B);
  F.SetSize(10);  // both positions were at 200
  EXPECT_EQ(F.CountBytes(), 0);
  // Nine puts fill a size-10 FIFO. This passes only if the positions left at 200 now lie inside
  // the smaller ring.
  for (Byte V = 1; V <= 9; ++V) ASSERT_TRUE(F.PutByte(V));
  EXPECT_EQ(Drain(F), (std::vector<Byte>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(TFifo, ClearEmpties) {
  TFifo F(nullptr);
  F.PutByte(1);
  F.PutByte(2);
  F.Clear();
  EXPECT_EQ(F.CountBytes(), 0);
  Byte B = 0;
  EXPECT_FALSE(F.GetByte(B));
  // All 255 puts succeed, so Clear gives back the full capacity of the default size.
  for (int I = 0; I < 255; ++I) ASSERT_TRUE(F.PutByte(3));
}

// ---------------------------------------------------------------------------------------------
// TStringAccu

TEST(TStringAccu, CountsEachDistinctStringInOrderOfFirstAddition) {
  TStringAccu A(nullptr);
  // Indexes start at 1 and follow first addition. The second "a" only raises the count of entry 1.
  for (const char16_t* S : {u"a", u"b", u"a"}) A.Add(S);
  EXPECT_EQ(A.Size(), 2);
  EXPECT_EQ(A.Elem(1), u"a");
  EXPECT_EQ(A.Count(1), 2);
  EXPECT_EQ(A.Elem(2), u"b");
  EXPECT_EQ(A.Count(2), 1);
  A.Add(u"A");  // case-sensitive
  EXPECT_EQ(A.Size(), 3);
  // GetString and GetCount are expected to give what Elem and Count give for the same index.
  EXPECT_EQ(A.GetString(3), u"A");
  EXPECT_EQ(A.GetCount(3), 1);
}

TEST(TStringAccu, ComparesExactly) {
  // Strings that a looser comparison would take as equal stay apart.
  const String Strings[] = {u"",
                            u" ",
                            u"a",
                            u"a ",
                            u"\u00e9",
                            u"e\u0301",
                            String(u"a\0b", 3),
                            String(u"a\0c", 3),
                            String(u"x\0", 2),
                            u"x",
                            u"\U0001F600",
                            u"\U0001F601"};
  TStringAccu A(nullptr);
  // Three rounds of the same list, so each distinct string must end with count 3.
  for (int Round = 1; Round <= 3; ++Round) {
    for (const String& S : Strings) A.Add(S);
  }
  // Embedded nulls, trailing spaces, composed and decomposed accents, and surrogate pairs each
  // count as distinct strings.
  ASSERT_EQ(A.Size(), static_cast<Integer>(std::size(Strings)));
  for (Integer I = 1; I <= A.Size(); ++I) {
    EXPECT_EQ(A.Elem(I), Strings[I - 1]) << I;
    EXPECT_EQ(A.Count(I), 3) << I;
  }
}

TEST(TStringAccu, OutOfRangeGivesEmptyAndZero) {
  TStringAccu A(nullptr);
  A.Add(u"x");
  // Index 0 is out of range because the first entry is 1. INT32_MIN and INT32_MAX test the
  // extremes.
  for (const Integer Ix : {0, 2, -1, INT32_MAX, INT32_MIN}) {
    SCOPED_TRACE("ix " + std::to_string(Ix));
    EXPECT_EQ(A.Elem(Ix), u"");
    EXPECT_EQ(A.Count(Ix), 0);
  }
}

TEST(TStringAccu, ManyDistinctStringsAndClear) {
  TStringAccu A(nullptr);
  constexpr int kN = 20000;
  for (int Round = 0; Round < 2; ++Round) {
    for (int I = 0; I < kN; ++I) {
      const std::string S = "w" + std::to_string(I);
      // The ASCII text is widened one character at a time into a String through its iterator
      // constructor.
      A.Add(String(S.begin(), S.end()));
    }
  }
  ASSERT_EQ(A.Size(), kN);
  EXPECT_EQ(A.Elem(1), u"w0");
  EXPECT_EQ(A.Elem(kN), u"w19999");
  // A step of 997 samples 21 indexes, from 1 up to 19941.
  for (Integer I = 1; I <= kN; I += 997) EXPECT_EQ(A.Count(I), 2) << I;
  A.Clear();
  EXPECT_EQ(A.Size(), 0);
  EXPECT_EQ(A.Elem(1), u"");
  // After Clear, numbering restarts, so the new string takes index 1 with count 1.
  A.Add(u"w5");
  EXPECT_EQ(A.Size(), 1);
  EXPECT_EQ(A.Count(1), 1);
}

}  // namespace
}  // namespace vyn
