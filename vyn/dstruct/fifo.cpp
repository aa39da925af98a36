/*
 * Implements the byte ring buffer TFifo and the string frequency table TStringAccu. TFifo holds
 * its bytes in FData from the read position FOutPoi up to the write position FInPoi, and Advance
 * wraps each position back to 0. One slot always stays free, so that equal positions can only mean
 * empty. TStringAccu keeps its strings in a deque, their counts in a parallel array, and an index
 * from string views to 0-based entries; Add keeps all three the same length.
 */
#include "vyn/dstruct/fifo.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "vyn/core/errors.h"

namespace vyn {

namespace {

constexpr Integer kDefaultFifoSize = 256;
constexpr char16_t kFifoTooLarge[] = u"FIFO structure too large";
constexpr char16_t kNoMemory[] = u"not enough memory on heap";

}  // namespace

// ---------------------------------------------------------------------------------------------
// TFifo

TFifo::TFifo(TComponent* AOwner) : TComponent(AOwner) {
  GuardAllocation<EVYNDStructError>(*this, kFifoTooLarge,
                                    [&] { FData.assign(kDefaultFifoSize, 0); });
  // FLength is set only after the buffer exists, so Advance never wraps past FData.
  FLength = kDefaultFifoSize;
}

void TFifo::SetSize(Integer N) {
  if (N <= 0 || N == FLength) return;
  // One slot stays free, so at most N - 1 bytes fit: holding 10 bytes with N = 4 keeps the 3
  // oldest.
  const Integer Keep = std::min(CountBytes(), N - 1);
  TBytes Ring = GuardAllocation<EVYNDStructError>(
      *this, kFifoTooLarge, [&] { return TBytes(static_cast<std::size_t>(N), 0); });
  // Copying from the read end unwraps the ring, so afterwards the read position is 0 and the write
  // position is Keep.
  for (Integer I = 0, Poi = FOutPoi; I < Keep; ++I, Poi = Advance(Poi)) {
    Ring[static_cast<std::size_t>(I)] = FData[static_cast<std::size_t>(Poi)];
  }
  // The swap comes after the copy, so a failed allocation leaves the old ring untouched.
  FData.swap(Ring);
  FLength = N;
  FOutPoi = 0;
  FInPoi = Keep;
}

bool TFifo::PutByte(Byte InByte) {
  if (Full()) return false;
  FData[static_cast<std::size_t>(FInPoi)] = InByte;
  FInPoi = Advance(FInPoi);
  return true;
}

bool TFifo::ForceByte(Byte InByte) {
  const bool Dropped = Full();
  // On a full ring, moving the read position on drops the oldest byte and frees the slot that
  // FInPoi writes into.
  if (Dropped) FOutPoi = Advance(FOutPoi);
  FData[static_cast<std::size_t>(FInPoi)] = InByte;
  FInPoi = Advance(FInPoi);
  return Dropped;
}

bool TFifo::LoadBack(Byte InByte) {
  if (Full()) return false;
  FOutPoi = (FOutPoi == 0 ? FLength : FOutPoi) - 1;
  FData[static_cast<std::size_t>(FOutPoi)] = InByte;
  return true;
}

bool TFifo::GetByte(Byte& OutByte) {
  if (FInPoi == FOutPoi) return false;
  OutByte = FData[static_cast<std::size_t>(FOutPoi)];
  FOutPoi = Advance(FOutPoi);
  return true;
}

bool TFifo::SenseByte(Integer Ix, Byte& OutByte) const {
  if (Ix < 0 || Ix >= CountBytes()) return false;
  // The 64-bit sum cannot overflow: with FLength 256, FOutPoi 250 and Ix 10, the byte is in slot
  // 4.
  const std::int64_t Poi = (std::int64_t{FOutPoi} + Ix) % FLength;
  OutByte = FData[static_cast<std::size_t>(Poi)];
  return true;
}

Integer TFifo::CountBytes() const {
  // Wrapped case: FLength 256, FOutPoi 250 and FInPoi 4 give 256 - 246 = 10.
  return FInPoi >= FOutPoi ? FInPoi - FOutPoi : FLength - (FOutPoi - FInPoi);
}

void TFifo::Clear() {
  FInPoi = 0;
  FOutPoi = 0;
}

// ---------------------------------------------------------------------------------------------
// TStringAccu

TStringAccu::TStringAccu(TComponent* AOwner) : TComponent(AOwner) {}

void TStringAccu::Add(const String& AString) {
  if (const auto Hit = FIndex.find(AString); Hit != FIndex.end()) {
    Integer& Count = FCntArray[static_cast<std::size_t>(Hit->second)];
    if (Count < INT_MAX) ++Count;
    return;
  }
  GuardAllocation<EVYNDStructError>(*this, kNoMemory, [&] {
    // Entry is the new string's 0-based index, taken before the push.
    const Integer Entry = Size();
    FStrArray.push_back(AString);
    try {
      FCntArray.push_back(1);
      try {
        // The key views the deque's copy, not AString. The nested catches undo the pushes, so the
        // three containers never differ in length.
        FIndex.emplace(FStrArray.back(), Entry);
      } catch (...) {
        FCntArray.pop_back();
        throw;
      }
    } catch (...) {
      FStrArray.pop_back();
      throw;
    }
  });
}

String TStringAccu::GetString(Integer Ix) const {
  return Ix >= 1 && Ix <= Size() ? FStrArray[static_cast<std::size_t>(Ix - 1)] : String();
}

Integer TStringAccu::GetCount(Integer Ix) const {
  return Ix >= 1 && Ix <= Size() ? FCntArray[static_cast<std::size_t>(Ix - 1)] : 0;
}

void TStringAccu::Clear() {
  FIndex.clear();
  FCntArray.clear();
  FStrArray.clear();
}

}  // namespace vyn
