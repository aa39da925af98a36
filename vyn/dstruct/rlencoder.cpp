/*
 * Runs the run-length codec over one working buffer, whose buffered bytes are the window
 * FBuffer[FHead, FHead + FBufPoi). Encode and Decode add bytes at the window's end through Append,
 * AppendRun and AppendTriple, and each of these asks MakeRoom for space first. GetResult, Finish
 * and FlushDecoded take bytes from the window's front through HandOut. Encode keeps the open run
 * in FCount and FLastB between calls, and Decode keeps its place inside a triple in FDecodeSt, so
 * either can be fed in pieces of any size.
 */
#include "vyn/dstruct/rlencoder.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "vyn/core/errors.h"

namespace vyn {

namespace {

constexpr char16_t kNoMemory[] = u"not enough memory on heap";
constexpr std::size_t kBufferBlocks = 4;  // the working buffer holds four blocks
// A triple's count is one byte, so Encode closes a run as soon as it reaches this length.
constexpr Byte kMaxCount = 255;

// Room for Count bytes at the front of OutBuf.
void EnsureSize(TBytes& OutBuf, std::size_t Count) {
  if (OutBuf.size() < Count) OutBuf.resize(Count);
}

}  // namespace

TRLEncoder::TRLEncoder(TComponent* AOwner) : TComponent(AOwner) {
  GuardAllocation<EVYNDStructError>(*this, kNoMemory, [this] {
    FBuffer.assign(kBufferBlocks * static_cast<std::size_t>(FBufLeng), 0);
  });
}

void TRLEncoder::MakeRoom(std::size_t Count) {
  // Fast path: the free tail behind the window already holds Count more bytes.
  if (FHead + FBufPoi + Count <= FBuffer.size()) return;
  // Moving the buffered bytes to the front pays off when the space handed out before them is at
  // least as large as they are; otherwise the buffer doubles.
  if (FHead >= FBufPoi && FBufPoi + Count <= FBuffer.size()) {
    // Example: buffer 1024, FHead 600, FBufPoi 300, Count 500 gives 1400 > 1024, but 600 >= 300
    // and 800 <= 1024, so the window moves to [0, 300) and 724 bytes are free.
    std::memmove(FBuffer.data(), FBuffer.data() + FHead, FBufPoi);
    FHead = 0;
    return;
  }
  GuardAllocation<EVYNDStructError>(*this, kNoMemory, [&] {
    // The max covers a request larger than the doubled size. Example: size 1024, FBufPoi 1000 and
    // Count 255 give max(2048, 1255) = 2048.
    TBytes Larger(std::max(FBuffer.size() * 2, FBufPoi + Count));
    if (FBufPoi > 0) std::memcpy(Larger.data(), FBuffer.data() + FHead, FBufPoi);
    // The old buffer is replaced only after the copy into the larger one is done.
    FBuffer.swap(Larger);
  });
  // The copy placed the window at the front of the new buffer.
  FHead = 0;
}

void TRLEncoder::AppendRun(Byte Value, std::size_t Count) {
  MakeRoom(Count);
  // Decode's expansion of a triple; a count of 0 writes nothing.
  std::memset(FBuffer.data() + FHead + FBufPoi, Value, Count);
  FBufPoi += Count;
}

void TRLEncoder::AppendTriple(Byte Count, Byte Value) {
  MakeRoom(3);
  Byte* P = FBuffer.data() + FHead + FBufPoi;
  P[0] = FLeadInByte;
  P[1] = Count;
  P[2] = Value;
  FBufPoi += 3;
}

void TRLEncoder::HandOut(TBytes& OutBuf, std::size_t Count) {
  EnsureSize(OutBuf, Count);
  if (Count > 0) std::memcpy(OutBuf.data(), FBuffer.data() + FHead, Count);
  FBufPoi -= Count;
  // An emptied window rewinds to the front, so later appends seldom need MakeRoom to move or grow.
  FHead = FBufPoi == 0 ? 0 : FHead + Count;
}

bool TRLEncoder::Encode(const TBytes& InBuf, Integer NumBytes) {
  const std::size_t N =
      NumBytes <= 0 ? 0 : std::min(static_cast<std::size_t>(NumBytes), InBuf.size());
  for (std::size_t I = 0; I < N; ++I) {
    const Byte B = InBuf[I];
    // No open run: B starts one. FCount is also 0 right after a run was closed at 255.
    if (FCount == 0) {
      FCount = 1;
      FLastB = B;
    } else if (B == FLastB) {
      // Example: 300 equal bytes give A5 FF xx at the 255th, and the 256th starts a new run that
      // ends with length 45.
      if (++FCount == kMaxCount) {
        AppendTriple(kMaxCount, FLastB);
        FCount = 0;
      }
    } else {
      // One or two plain bytes cost no more as literals. A lead-in byte must always become a
      // triple, or the decoder would read it as the start of one. Example: x x y emits x x; a
      // single A5 emits A5 01 A5.
      if (FCount <= 2 && FLastB != FLeadInByte) {
        Append(FLastB);
        if (FCount == 2) Append(FLastB);
      } else {
        AppendTriple(FCount, FLastB);
      }
      FCount = 1;
      FLastB = B;
    }
  }
  return BlockReady();
}

bool TRLEncoder::Decode(Byte InByte) {
  switch (FDecodeSt) {
    case rlData:
      if (InByte == FLeadInByte) {
        FDecodeSt = rlLeadin;
      } else {
        Append(InByte);
      }
      break;
    case rlLeadin:
      // The count byte; the value byte that follows is expanded in the rlCnt case.
      FCount = InByte;
      FDecodeSt = rlCnt;
      break;
    case rlCnt:
      AppendRun(InByte, FCount);
      FCount = 0;
      FDecodeSt = rlData;
      break;
  }
  return BlockReady();
}

bool TRLEncoder::GetResult(TBytes& OutBuf) {
  if (!BlockReady()) return false;
  HandOut(OutBuf, static_cast<std::size_t>(FBufLeng));
  return true;
}

Integer TRLEncoder::Finish(TBytes& OutBuf) {
  // Written even when no run is open, which gives A5 00 and the last value.
  AppendTriple(FCount, FLastB);
  FCount = 0;
  const std::size_t N = std::min(FBufPoi, static_cast<std::size_t>(FBufLeng));
  HandOut(OutBuf, N);
  return static_cast<Integer>(N);
}

Integer TRLEncoder::FlushDecoded(TBytes& OutBuf) {
  const std::size_t N =
      std::min(FBufPoi, static_cast<std::size_t>(std::numeric_limits<Integer>::max()));
  HandOut(OutBuf, N);
  return static_cast<Integer>(N);
}

void TRLEncoder::Reset() {
  // FBuffer keeps its size; only the window and the states are cleared.
  FHead = 0;
  FBufPoi = 0;
  FCount = 0;
  FLastB = 0;
  FDecodeSt = rlData;
}

void TRLEncoder::SetBufLeng(Integer Value) {
  if (Value == FBufLeng || Value < 1) return;
  GuardAllocation<EVYNDStructError>(*this, kNoMemory, [&] {
    // Never smaller than the buffered bytes, so shrinking the block size loses none of them.
    TBytes Fresh(std::max(kBufferBlocks * static_cast<std::size_t>(Value), FBufPoi), 0);
    if (FBufPoi > 0) std::memcpy(Fresh.data(), FBuffer.data() + FHead, FBufPoi);
    FBuffer.swap(Fresh);
  });
  FHead = 0;
  // Set only after the buffer was replaced, so a failed allocation leaves the old block size in
  // effect.
  FBufLeng = Value;
}

}  // namespace vyn
