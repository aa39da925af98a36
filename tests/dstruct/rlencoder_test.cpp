// TRLEncoder: hand-encoded vectors, block hand-out, the open run at Finish, the decoder's states
// and last block, buffer growth where the block rules alone would overflow, and round trips of
// random data at several block sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "vyn/core/errors.h"
#include "vyn/dstruct/dstruct.h"

namespace vyn {
namespace {

TBytes Repeat(Byte B, std::size_t N) {
  return TBytes(N, B);
}

TBytes Concat(std::initializer_list<TBytes> Parts) {
  TBytes R;
  for (const TBytes& P : Parts) R.insert(R.end(), P.begin(), P.end());
  return R;
}

// The whole code of Data: Encode in pieces of at most BufLeng bytes, taking every full block,
// then Finish until it hands out less than a block, then whatever is left.
TBytes EncodeAll(TRLEncoder& Coder, const TBytes& Data) {
  TBytes Out, Block;
  const auto Step = static_cast<std::size_t>(Coder.BufLeng());
  for (std::size_t I = 0; I < Data.size(); I += Step) {
    const TBytes Piece(Data.begin() + static_cast<std::ptrdiff_t>(I),
                       Data.begin() + static_cast<std::ptrdiff_t>(std::min(Data.size(), I + Step)));
    Coder.Encode(Piece, static_cast<Integer>(Piece.size()));
    while (Coder.GetResult(Block)) Out.insert(Out.end(), Block.begin(), Block.end());
  }
  const Integer N = Coder.Finish(Block);
  Out.insert(Out.end(), Block.begin(), Block.begin() + N);
  while (Coder.GetResult(Block)) Out.insert(Out.end(), Block.begin(), Block.end());
  const Integer Rest = Coder.FlushDecoded(Block);
  Out.insert(Out.end(), Block.begin(), Block.begin() + Rest);
  return Out;
}

TBytes EncodeAll(const TBytes& Data, Integer BufLeng = TRLEncoder::kDefaultBufLeng) {
  TRLEncoder Coder(nullptr);
  Coder.SetBufLeng(BufLeng);
  return EncodeAll(Coder, Data);
}

TBytes DecodeAll(const TBytes& Code, Integer BufLeng = TRLEncoder::kDefaultBufLeng) {
  TRLEncoder Coder(nullptr);
  Coder.SetBufLeng(BufLeng);
  TBytes Out, Block;
  for (Byte B : Code) {
    if (Coder.Decode(B)) {
      while (Coder.GetResult(Block)) Out.insert(Out.end(), Block.begin(), Block.end());
    }
  }
  const Integer N = Coder.FlushDecoded(Block);
  Out.insert(Out.end(), Block.begin(), Block.begin() + N);
  return Out;
}

struct TVectorRow {
  const char* Name;
  TBytes Data;
  TBytes Code;
};

const std::vector<TVectorRow>& VectorRows() {
  static const std::vector<TVectorRow> Rows = {
      {"runs, a lead-in and a closing pair",
       {0x01, 0x01, 0x01, 0x01, 0x02, 0xA5, 0x03, 0x03},
       {0xA5, 0x04, 0x01, 0x02, 0xA5, 0x01, 0xA5, 0xA5, 0x02, 0x03}},
      {"empty input", {}, {0xA5, 0x00, 0x00}},
      {"one byte", {0x07}, {0xA5, 0x01, 0x07}},
      {"two equal bytes", {0x07, 0x07}, {0xA5, 0x02, 0x07}},
      {"300 equal bytes: 255 and the rest",
       Repeat(0x09, 300),
       {0xA5, 0xFF, 0x09, 0xA5, 0x2D, 0x09}},
      {"two lead-ins", {0xA5, 0xA5}, {0xA5, 0x02, 0xA5}},
      {"exactly 255: the open run at Finish is empty",
       Repeat(0x09, 255),
       {0xA5, 0xFF, 0x09, 0xA5, 0x00, 0x09}},
      {"256 then another byte: a run of one is literal",
       Concat({Repeat(0x09, 256), {0x01}}),
       {0xA5, 0xFF, 0x09, 0x09, 0xA5, 0x01, 0x01}},
      {"510 then another byte",
       Concat({Repeat(0x09, 510), {0x01}}),
       {0xA5, 0xFF, 0x09, 0xA5, 0xFF, 0x09, 0xA5, 0x01, 0x01}},
      {"singles are literal", {0x01, 0x02, 0x03}, {0x01, 0x02, 0xA5, 0x01, 0x03}},
      {"a pair is literal", {0x01, 0x01, 0x02}, {0x01, 0x01, 0xA5, 0x01, 0x02}},
      {"three make a triple", {0x01, 0x01, 0x01, 0x02}, {0xA5, 0x03, 0x01, 0xA5, 0x01, 0x02}},
      {"a single lead-in is a triple", {0xA5, 0x01}, {0xA5, 0x01, 0xA5, 0xA5, 0x01, 0x01}},
      {"zero bytes are ordinary", {0x00, 0x00, 0x00, 0x00}, {0xA5, 0x04, 0x00}},
  };
  return Rows;
}

TEST(TRLEncoder, EncodesTheHandVectors) {
  for (const TVectorRow& R : VectorRows()) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(EncodeAll(R.Data), R.Code);
  }
}

TEST(TRLEncoder, DecodesTheHandVectorsBack) {
  for (const TVectorRow& R : VectorRows()) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(DecodeAll(R.Code), R.Data);
  }
}

TEST(TRLEncoder, DecodesTriplesOfEveryCount) {
  struct Row {
    const char* Name;
    TBytes Code;
    TBytes Data;
  };
  const Row Rows[] = {
      {"count 0 stands for nothing", {0xA5, 0x00, 0x33}, {}},
      {"count 0 between literals", {0x01, 0xA5, 0x00, 0x33, 0x02}, {0x01, 0x02}},
      {"count 255", {0xA5, 0xFF, 0x44}, Repeat(0x44, 255)},
      {"a triple may hold a pair of lead-ins", {0xA5, 0x02, 0xA5}, {0xA5, 0xA5}},
      {"an unfinished triple gives nothing yet", {0x01, 0xA5, 0x05}, {0x01}},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(DecodeAll(R.Code), R.Data);
  }
}

TEST(TRLEncoder, DecoderStatesFollowLeadInCountValue) {
  TRLEncoder Coder(nullptr);
  EXPECT_EQ(Coder.DecodeState(), rlData);
  Coder.Decode(0x10);
  EXPECT_EQ(Coder.DecodeState(), rlData);
  Coder.Decode(0xA5);
  EXPECT_EQ(Coder.DecodeState(), rlLeadin);
  Coder.Decode(0x03);
  EXPECT_EQ(Coder.DecodeState(), rlCnt);
  Coder.Decode(0xA5);  // a value may be the lead-in itself
  EXPECT_EQ(Coder.DecodeState(), rlData);
  TBytes Out;
  ASSERT_EQ(Coder.FlushDecoded(Out), 4);
  EXPECT_EQ(Out, (TBytes{0x10, 0xA5, 0xA5, 0xA5}));
}

TEST(TRLEncoder, GetResultHandsOutFullBlocksOnlyAndLeavesOutBufOtherwise) {
  TRLEncoder Coder(nullptr);
  Coder.SetBufLeng(4);
  TBytes Out = {0xEE, 0xEE};
  EXPECT_FALSE(Coder.Encode({1, 2, 3, 4}, 4));  // 1 2 3 are out, 4 is the open run
  EXPECT_FALSE(Coder.GetResult(Out));
  EXPECT_EQ(Out, (TBytes{0xEE, 0xEE}));

  EXPECT_TRUE(Coder.Encode({5}, 1));  // 4 closes: four bytes buffered
  TBytes Long(6, 0xEE);
  EXPECT_TRUE(Coder.GetResult(Long));
  EXPECT_EQ(Long, (TBytes{1, 2, 3, 4, 0xEE, 0xEE}));  // bytes beyond the block stay
  EXPECT_TRUE(Coder.Encode({6, 7, 8, 9, 10}, 5));
  TBytes Short;
  EXPECT_TRUE(Coder.GetResult(Short));
  EXPECT_EQ(Short, (TBytes{5, 6, 7, 8}));  // a shorter OutBuf is enlarged to one block
}

TEST(TRLEncoder, FinishHandsOutOneBlockAndKeepsTheRest) {
  TRLEncoder Coder(nullptr);
  Coder.SetBufLeng(4);
  const TBytes Data = {1, 2, 3, 4, 5, 6, 7};  // buffered: 1..6, open run 7
  Coder.Encode(Data, 7);
  TBytes Out;
  ASSERT_TRUE(Coder.GetResult(Out));
  EXPECT_EQ(Out, (TBytes{1, 2, 3, 4}));
  ASSERT_EQ(Coder.Finish(Out), 4);  // 5 6 A5 01 07: more than a block
  EXPECT_EQ(Out, (TBytes{5, 6, 0xA5, 0x01}));
  ASSERT_EQ(Coder.FlushDecoded(Out), 1);
  EXPECT_EQ(Out[0], 0x07);
  // A further Finish closes an empty run and keeps the last value.
  TBytes Again;
  ASSERT_EQ(Coder.Finish(Again), 3);
  EXPECT_EQ(Again, (TBytes{0xA5, 0x00, 0x07}));
}

TEST(TRLEncoder, ResetDropsTheBufferAndClearsTheLastValue) {
  TRLEncoder Coder(nullptr);
  Coder.Encode({7, 7, 7, 8}, 4);
  Coder.Decode(0xA5);
  Coder.Reset();
  EXPECT_EQ(Coder.DecodeState(), rlData);
  TBytes Out;
  EXPECT_EQ(Coder.FlushDecoded(Out), 0);
  ASSERT_EQ(Coder.Finish(Out), 3);
  EXPECT_EQ(TBytes(Out.begin(), Out.begin() + 3), (TBytes{0xA5, 0x00, 0x00}));
}

TEST(TRLEncoder, EncodeTakesNoMoreThanTheBufferHolds) {
  struct Row {
    const char* Name;
    Integer NumBytes;
    TBytes Code;
  };
  const Row Rows[] = {
      {"count beyond the buffer is cut", 100, {0x01, 0x02, 0xA5, 0x01, 0x03}},
      {"negative count encodes nothing", -3, {0xA5, 0x00, 0x00}},
      {"only the first bytes", 2, {0x01, 0xA5, 0x01, 0x02}},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TRLEncoder Coder(nullptr);
    Coder.Encode({1, 2, 3}, R.NumBytes);
    TBytes Out;
    const Integer N = Coder.Finish(Out);
    EXPECT_EQ(TBytes(Out.begin(), Out.begin() + N), R.Code);
  }
}

TEST(TRLEncoder, SetBufLengChangesTheBlockAndKeepsBufferedBytes) {
  TRLEncoder Coder(nullptr);
  EXPECT_EQ(Coder.BufLeng(), 256);
  Coder.Encode({1, 2, 3, 4, 5, 6}, 6);  // 1..5 buffered
  Coder.SetBufLeng(0);                  // ignored
  Coder.SetBufLeng(-8);                 // ignored
  EXPECT_EQ(Coder.BufLeng(), 256);
  // Regression: changing the block size with bytes buffered must not clear them.
  Coder.SetBufLeng(2);
  EXPECT_EQ(Coder.BufLeng(), 2);
  TBytes Out;
  ASSERT_TRUE(Coder.GetResult(Out));
  EXPECT_EQ(Out, (TBytes{1, 2}));
  ASSERT_TRUE(Coder.GetResult(Out));
  EXPECT_EQ(Out, (TBytes{3, 4}));
  EXPECT_FALSE(Coder.GetResult(Out));
  EXPECT_EQ(Coder.FlushDecoded(Out), 1);
  EXPECT_EQ(Out[0], 5);
}

// Regression: a caller that keeps the rules (at most BufLeng bytes per Encode, one block taken
// per true result) still gets more than it takes when lead-in bytes alternate with others, since
// every two input bytes become four; the buffer must grow instead of overflowing.
TEST(TRLEncoder, LeadInHeavyInputWithOneBlockTakenPerCallLosesNothing) {
  TBytes Data;
  for (int I = 0; I < 64 * 320; ++I) Data.push_back(I % 2 ? 0x00 : 0xA5);
  TRLEncoder Coder(nullptr);
  Coder.SetBufLeng(64);
  TBytes Code, Block;
  for (std::size_t I = 0; I < Data.size(); I += 64) {
    const TBytes Piece(Data.begin() + static_cast<std::ptrdiff_t>(I),
                       Data.begin() + static_cast<std::ptrdiff_t>(I + 64));
    if (Coder.Encode(Piece, 64) && Coder.GetResult(Block)) {
      Code.insert(Code.end(), Block.begin(), Block.end());
    }
  }
  Integer N;
  while ((N = Coder.Finish(Block)) == Coder.BufLeng()) {
    Code.insert(Code.end(), Block.begin(), Block.end());
  }
  Code.insert(Code.end(), Block.begin(), Block.begin() + N);
  // Every Finish after the first appends an empty triple, which decodes to nothing.
  EXPECT_GT(Code.size(), 2 * Data.size());
  EXPECT_EQ(DecodeAll(Code), Data);
}

TEST(TRLEncoder, OneLargeEncodeCallAndUntakenDecodedBlocksLoseNothing) {
  std::mt19937 Gen(7);
  TBytes Data(100'000);
  for (auto& B : Data) B = static_cast<Byte>(Gen() % 3 ? 0xA5 : Gen());
  TRLEncoder Coder(nullptr);
  Coder.SetBufLeng(16);
  EXPECT_TRUE(Coder.Encode(Data, static_cast<Integer>(Data.size())));  // far more than 4 blocks
  TBytes Code, Block;
  while (Coder.GetResult(Block)) Code.insert(Code.end(), Block.begin(), Block.end());
  const Integer N = Coder.Finish(Block);
  Code.insert(Code.end(), Block.begin(), Block.begin() + N);

  // Decode without ever taking a block: 255-byte triples pile up in the buffer.
  TRLEncoder Decoder(nullptr);
  Decoder.SetBufLeng(16);
  for (Byte B : Code) Decoder.Decode(B);
  TBytes Decoded;
  ASSERT_EQ(Decoder.FlushDecoded(Decoded), static_cast<Integer>(Data.size()));
  EXPECT_EQ(Decoded, Data);
}

TEST(TRLEncoder, RoundTripsRandomDataAtSeveralBlockSizes) {
  std::mt19937 Gen(165);
  for (Integer BufLeng : {1, 3, 256, 1000}) {
    for (int Round = 0; Round < 40; ++Round) {
      SCOPED_TRACE(testing::Message() << "block " << BufLeng << ", round " << Round);
      // Runs of random length (up to 600) of a few values, the lead-in among them.
      TBytes Data;
      const std::size_t Size = Gen() % 3000;
      while (Data.size() < Size) {
        const Byte Values[] = {0xA5, 0x00, 0x41, static_cast<Byte>(Gen())};
        const Byte V = Values[Gen() % 4];
        const std::size_t Run = Gen() % 4 == 0 ? Gen() % 600 : 1 + Gen() % 3;
        Data.insert(Data.end(), std::min(Run, Size - Data.size()), V);
      }
      const TBytes Code = EncodeAll(Data, BufLeng);
      ASSERT_EQ(DecodeAll(Code, BufLeng), Data);
      ASSERT_EQ(Code, EncodeAll(Data, 1 << 20));  // the block size never changes the code
    }
  }
}

TEST(TRLEncoder, IsOwnedAndFreedByItsOwner) {
  auto* Owner = new TComponent(nullptr);
  auto* Coder = new TRLEncoder(Owner);
  EXPECT_EQ(Owner->ComponentCount(), 1);
  EXPECT_EQ(Owner->Components(0), Coder);
  delete Owner;  // frees Coder; ASan reports a leak otherwise
}

}  // namespace
}  // namespace vyn
