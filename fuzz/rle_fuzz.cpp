// Run-length decoding of outside bytes through TRLEncoder: the first two input bytes choose the
// block size and whether the caller takes its blocks; the rest is the code. Whatever the choices,
// the decoded bytes equal those of a plain reference decoder, and encoding them (in pieces of the
// block size) and decoding the result gives them back.
#include <cstdint>

#include "vyn/dstruct/rlencoder.h"

#include "fuzz_support.h"

namespace {

using vyn::Byte;
using vyn::Integer;
using vyn::TBytes;
using vyn::fuzz::Check;

TBytes ReferenceDecode(const Byte* Code, std::size_t Size) {
  TBytes Out;
  for (std::size_t I = 0; I < Size; ++I) {
    if (Code[I] != 0xA5) {
      Out.push_back(Code[I]);
    } else if (I + 2 < Size) {
      Out.insert(Out.end(), Code[I + 1], Code[I + 2]);
      I += 2;
    } else {
      break;  // an unfinished triple gives nothing
    }
  }
  return Out;
}

TBytes Decode(const Byte* Code, std::size_t Size, Integer BufLeng, bool TakeBlocks) {
  vyn::TRLEncoder Coder(nullptr);
  Coder.SetBufLeng(BufLeng);
  TBytes Out, Block;
  for (std::size_t I = 0; I < Size; ++I) {
    if (Coder.Decode(Code[I]) && TakeBlocks) {
      while (Coder.GetResult(Block)) Out.insert(Out.end(), Block.begin(), Block.end());
    }
  }
  const Integer N = Coder.FlushDecoded(Block);
  Out.insert(Out.end(), Block.begin(), Block.begin() + N);
  return Out;
}

TBytes Encode(const TBytes& Data, Integer BufLeng, bool TakeBlocks) {
  vyn::TRLEncoder Coder(nullptr);
  Coder.SetBufLeng(BufLeng);
  TBytes Out, Block;
  const auto Step = static_cast<std::size_t>(BufLeng);
  for (std::size_t I = 0; I < Data.size(); I += Step) {
    const std::size_t N = Data.size() - I < Step ? Data.size() - I : Step;
    const TBytes Piece(Data.begin() + static_cast<std::ptrdiff_t>(I),
                       Data.begin() + static_cast<std::ptrdiff_t>(I + N));
    if (Coder.Encode(Piece, static_cast<Integer>(N)) && TakeBlocks) {
      while (Coder.GetResult(Block)) Out.insert(Out.end(), Block.begin(), Block.end());
    }
  }
  Integer N = Coder.Finish(Block);
  Out.insert(Out.end(), Block.begin(), Block.begin() + N);
  N = Coder.FlushDecoded(Block);
  Out.insert(Out.end(), Block.begin(), Block.begin() + N);
  return Out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size < 2) return 0;
  const Integer BufLeng = 1 + Data[0] % 64;
  const bool TakeBlocks = (Data[1] & 1) != 0;
  const Byte* Code = Data + 2;
  const std::size_t CodeSize = Size - 2;

  const TBytes Decoded = Decode(Code, CodeSize, BufLeng, TakeBlocks);
  Check(Decoded == ReferenceDecode(Code, CodeSize),
        "decoding disagrees with the reference decoder");

  const TBytes Again = Encode(Decoded, BufLeng, TakeBlocks);
  Check(Decode(Again.data(), Again.size(), BufLeng, !TakeBlocks) == Decoded,
        "the encoded output does not decode back");
  // The code also reads as data.
  const TBytes Raw(Code, Code + CodeSize);
  const TBytes RawCode = Encode(Raw, BufLeng, TakeBlocks);
  Check(ReferenceDecode(RawCode.data(), RawCode.size()) == Raw,
        "the code taken as data does not round-trip through the reference decoder");
  return 0;
}
