// The base-85 (ASCII85) coding of the checksums unit.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

#include "vyn/dstruct/checksums.h"
#include "vyn/dstruct/detail/checksum_paths.h"

namespace vyn {

namespace {

using detail::LoadBE32;

// ---------------------------------------------------------------------------------------------
// Base-85

constexpr Byte kFirstDigit = '!';  // digit 0
constexpr Byte kLastDigit = 'u';   // digit 84
constexpr Byte kZeroGroup = 'z';
constexpr Byte kEndMark = '~';
// Bytes read and written per stream call: large enough that the stream calls cost little beside
// the coding, a multiple of 4 so that only the last block ends in a partial group.
constexpr std::size_t kCodecBlock = 64 * 1024;

// The most text one input block can give: five digits per four bytes.
constexpr std::size_t kMaxEncodedBlock = kCodecBlock / 4 * 5;
// A group's digits are written as one 8-byte store, whose last three bytes the next group (or the
// end) overwrites: room is taken with this much to spare.
constexpr std::size_t kGroupSpill = 3;
constexpr std::size_t kWriterRoom = kMaxEncodedBlock + kGroupSpill;

// Collects output and hands it to the stream in large writes.
class TBlockWriter {
 public:
  explicit TBlockWriter(TStream& Out) : FOut(Out), FBuffer(kWriterRoom) {}
  // Room for at least Count (at most kWriterRoom) more bytes at the returned place.
  Byte* Reserve(std::size_t Count) {
    if (FBuffer.size() - FFill < Count) Flush();
    return FBuffer.data() + FFill;
  }
  void Commit(std::size_t Count) { FFill += Count; }
  void Put(Byte B) {
    *Reserve(1) = B;
    ++FFill;
  }
  void Flush() {
    if (FFill > 0) FOut.WriteBuffer(FBuffer.data(), static_cast<Int64>(FFill));
    FFill = 0;
  }

 private:
  TStream& FOut;
  TBytes FBuffer;
  std::size_t FFill = 0;
};

// The two digits of every value below 85^2 as they stand in the text, the first in the low byte.
constexpr std::array<std::uint16_t, 85 * 85> kDigitPairs = [] {
  std::array<std::uint16_t, 85 * 85> Pairs{};
  for (unsigned V = 0; V < Pairs.size(); ++V)
    Pairs[V] = static_cast<std::uint16_t>((kFirstDigit + V / 85) | (kFirstDigit + V % 85) << 8);
  return Pairs;
}();

// Writes the five base-85 digits of V, most significant first, and kGroupSpill bytes of no meaning
// after them. Below the first digit, V splits into two values below 85^2 whose digits come from
// the table, so a group costs three products and one store.
inline void PutGroup(Byte* Out, Cardinal V) {
  constexpr Cardinal k85p2 = 85 * 85, k85p4 = k85p2 * k85p2;
  const Cardinal First = V / k85p4;  // below 83
  const Cardinal Rest = V - First * k85p4;
  const Cardinal Middle = Rest / k85p2;
  const Cardinal Last = Rest - Middle * k85p2;
  std::uint64_t Digits = (kFirstDigit + First) | std::uint64_t{kDigitPairs[Middle]} << 8 |
                         std::uint64_t{kDigitPairs[Last]} << 24;
  if constexpr (std::endian::native == std::endian::big) Digits = __builtin_bswap64(Digits);
  std::memcpy(Out, &Digits, sizeof Digits);
}

// Writes the Digits base-85 digits of V, most significant first.
inline void PutDigits(Byte* Out, Cardinal V, int Digits) {
  for (int I = Digits - 1; I >= 0; --I) {
    Out[I] = static_cast<Byte>(kFirstDigit + V % 85);
    V /= 85;
  }
}

// Hands out the bytes of a stream one at a time from blocks read ahead, and knows how many of the
// bytes read it has handed out.
class TBlockReader {
 public:
  explicit TBlockReader(TStream& In) : FIn(In), FBuffer(kCodecBlock) {}

  bool Next(Byte& B) {
    if (FPos == FLength && !Refill()) return false;
    B = FBuffer[FPos++];
    return true;
  }
  // The bytes at hand in the block, not taken; Skip takes the first Count of them.
  std::span<const Byte> Available() const { return {FBuffer.data() + FPos, FLength - FPos}; }
  void Skip(std::size_t Count) { FPos += Count; }
  // Moves the stream back over the bytes read ahead and not handed out.
  void GiveBackUnread() {
    if (FPos < FLength) FIn.Seek(-static_cast<Int64>(FLength - FPos), soCurrent);
    FPos = FLength;
  }

 private:
  bool Refill() {
    if (FEnded) return false;
    const Int64 Got = FIn.Read(FBuffer.data(), static_cast<Int64>(FBuffer.size()));
    FLength = Got > 0 ? static_cast<std::size_t>(Got) : 0;
    FPos = 0;
    if (FLength < FBuffer.size()) FEnded = true;  // a short read is the end
    return FLength > 0;
  }

  TStream& FIn;
  TBytes FBuffer;
  std::size_t FPos = 0;
  std::size_t FLength = 0;
  bool FEnded = false;
};

}  // namespace

void EncodeASCII85(TStream& Input, TStream& Output) {
  TBlockWriter Out(Output);
  TBytes In(kCodecBlock);
  for (;;) {
    const Int64 Got = Input.Read(In.data(), static_cast<Int64>(In.size()));
    const std::size_t N = Got > 0 ? static_cast<std::size_t>(Got) : 0;
    const Byte* P = In.data();
    const Byte* const Whole = P + N / 4 * 4;
    Byte* const Start = Out.Reserve(kWriterRoom);
    Byte* Q = Start;
    for (; P != Whole; P += 4) {
      const Cardinal V = LoadBE32(P);
      if (V == 0) {
        *Q++ = kZeroGroup;
      } else {
        PutGroup(Q, V);
        Q += 5;
      }
    }
    Out.Commit(static_cast<std::size_t>(Q - Start));
    if (N < In.size()) {  // a short read is the end of the input
      const std::size_t Left = N % 4;
      if (Left > 0) {
        Cardinal V = 0;
        for (std::size_t I = 0; I < Left; ++I) V = V << 8 | P[I];
        const int Digits = static_cast<int>(Left) + 1;
        PutDigits(Out.Reserve(5), V, Digits);
        Out.Commit(static_cast<std::size_t>(Digits));
      }
      break;
    }
  }
  Out.Put(kEndMark);
  Out.Put('>');
  Out.Flush();
}

Integer DecodeASCII85(TStream& Input, TStream& Output) {
  TBlockReader In(Input);
  TBlockWriter Out(Output);
  Integer Status = 0;
  const auto NextChar = [&In](Byte& C) {
    while (In.Next(C)) {
      if (C != '\r' && C != '\n') return true;
    }
    return false;
  };

  Byte Group[5];
  for (;;) {
    // The common case, groups of five digits in a row, straight from the block, until a group
    // that is not.
    const std::span<const Byte> Text = In.Available();
    const std::size_t Groups = Text.size() / 5;
    const Byte* P = Text.data();
    Byte* const Start = Out.Reserve(Groups * 4);
    Byte* Q = Start;
    for (const Byte* const End = P + Groups * 5; P != End; P += 5, Q += 4) {
      Cardinal V = 0;
      bool Digits = true;
      for (int I = 0; I < 5; ++I) {
        const Cardinal D = static_cast<Cardinal>(P[I]) - kFirstDigit;
        Digits = Digits && D < 85;
        V = V * 85 + D;
      }
      if (!Digits) break;
      if constexpr (std::endian::native == std::endian::little) V = __builtin_bswap32(V);
      std::memcpy(Q, &V, 4);
    }
    In.Skip(static_cast<std::size_t>(P - Text.data()));
    Out.Commit(static_cast<std::size_t>(Q - Start));
    if (!NextChar(Group[0])) break;
    if (Group[0] == kZeroGroup) {
      std::memset(Out.Reserve(4), 0, 4);
      Out.Commit(4);
      continue;
    }
    int K = 1;
    while (K < 5 && NextChar(Group[K])) ++K;

    bool Stop = false;
    for (int I = K - 1; I >= 0; --I) {
      if (Group[I] == kEndMark) {
        K = I;
        Stop = true;
        break;
      }
    }

    Cardinal V = 0;  // the value modulo 2^32, which holds every byte a group gives
    for (int I = 0; I < K; ++I) {
      const Byte C = Group[I];
      if (C == kZeroGroup && I > 0) {
        Status = -2;
      } else if (C < kFirstDigit || C > kLastDigit) {
        Status = -1;
      }
      V = V * 85 + static_cast<Cardinal>(static_cast<int>(C) - kFirstDigit);
    }
    if (K >= 2) {
      Byte* P = Out.Reserve(4);
      for (int I = 0; I < K - 1; ++I) P[I] = static_cast<Byte>(V >> (8 * (K - 2 - I)));
      Out.Commit(static_cast<std::size_t>(K - 1));
    }
    if (Stop) break;
  }
  Out.Flush();
  In.GiveBackUnread();
  return Status;
}

}  // namespace vyn
