// Base-85 decoding of outside text: never crashes, reports one of its three status values, writes
// at most four bytes per character, leaves the input inside it, and whatever it gives back
// encodes and decodes to the same bytes with status 0. Encoding the input as data round-trips too.
// Both directions agree byte for byte (and in status and final position) with plain references
// kept here that take one character at a time, as the header describes the coding.
#include <cstdint>
#include <cstring>
#include <string>

#include "vyn/dstruct/checksums.h"

#include "fuzz_support.h"

namespace {

using vyn::fuzz::Check;

bool SameBytes(vyn::TMemoryStream& S, const std::uint8_t* Data, std::size_t Size) {
  return static_cast<std::size_t>(S.Size()) == Size &&
         (Size == 0 || std::memcmp(S.Memory(), Data, Size) == 0);
}

// ---- The references: one byte or character at a time, straight from the header's contract.

std::string ReferenceEncode(const std::uint8_t* Data, std::size_t Size) {
  std::string Text;
  std::size_t I = 0;
  const auto Digits = [&Text](std::uint32_t V, int N) {
    char D[5];
    for (int K = N - 1; K >= 0; --K, V /= 85) D[K] = static_cast<char>('!' + V % 85);
    Text.append(D, static_cast<std::size_t>(N));
  };
  for (; I + 4 <= Size; I += 4) {
    const std::uint32_t V = std::uint32_t{Data[I]} << 24 | std::uint32_t{Data[I + 1]} << 16 |
                            std::uint32_t{Data[I + 2]} << 8 | Data[I + 3];
    if (V == 0) {
      Text += 'z';
    } else {
      Digits(V, 5);
    }
  }
  if (I < Size) {
    std::uint32_t V = 0;
    for (std::size_t K = I; K < Size; ++K) V = V << 8 | Data[K];
    Digits(V, static_cast<int>(Size - I) + 1);
  }
  return Text + "~>";
}

struct TReference {
  std::string Bytes;
  int Status = 0;
  std::size_t End = 0;  // where decoding leaves the text
};

TReference ReferenceDecode(const std::uint8_t* Text, std::size_t Size) {
  TReference R;
  std::size_t I = 0;
  const auto Next = [&](std::uint8_t& C) {
    while (I < Size) {
      C = Text[I++];
      if (C != '\r' && C != '\n') return true;
    }
    return false;
  };
  for (;;) {
    std::uint8_t Group[5];
    if (!Next(Group[0])) break;
    if (Group[0] == 'z') {
      R.Bytes.append(4, '\0');
      continue;
    }
    int K = 1;
    while (K < 5 && Next(Group[K])) ++K;
    bool Stop = false;
    for (int J = K - 1; J >= 0; --J) {
      if (Group[J] == '~') {
        K = J;
        Stop = true;
        break;
      }
    }
    std::uint32_t V = 0;
    for (int J = 0; J < K; ++J) {
      if (Group[J] == 'z' && J > 0) {
        R.Status = -2;
      } else if (Group[J] < '!' || Group[J] > 'u') {
        R.Status = -1;
      }
      V = V * 85 + static_cast<std::uint32_t>(Group[J] - '!');
    }
    for (int J = 0; J + 1 < K; ++J) R.Bytes += static_cast<char>(V >> (8 * (K - 2 - J)));
    if (Stop) break;
  }
  R.End = I;
  return R;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  using namespace vyn;
  TMemoryStream Text;
  if (Size > 0) Text.WriteBuffer(Data, static_cast<Int64>(Size));
  Text.SetPosition(0);
  TMemoryStream Decoded;
  const Integer Status = DecodeASCII85(Text, Decoded);
  Check(Status == 0 || Status == -1 || Status == -2, "DecodeASCII85 returned an unknown status");
  Check(Decoded.Size() <= 4 * static_cast<Int64>(Size),
        "decoded more than four bytes per character");
  Check(Text.Position() <= static_cast<Int64>(Size), "decoding read past the end of the text");
  const TReference Want = ReferenceDecode(Data, Size);
  Check(Status == Want.Status, "the decoding status differs from the reference");
  Check(SameBytes(Decoded, reinterpret_cast<const std::uint8_t*>(Want.Bytes.data()),
                  Want.Bytes.size()),
        "the decoded bytes differ from the reference");
  Check(Text.Position() == static_cast<Int64>(Want.End),
        "decoding leaves the text elsewhere than the reference");

  // What came out is data like any other: it must survive a round trip.
  Decoded.SetPosition(0);
  TMemoryStream Again, Back;
  EncodeASCII85(Decoded, Again);
  Again.SetPosition(0);
  Check(DecodeASCII85(Again, Back) == 0, "re-encoded output does not decode with status 0");
  Check(SameBytes(Back, static_cast<const std::uint8_t*>(Decoded.Memory()),
                  static_cast<std::size_t>(Decoded.Size())),
        "decoded output does not round-trip");

  // The fuzz input itself as data.
  Text.SetPosition(0);
  TMemoryStream Encoded, Plain;
  EncodeASCII85(Text, Encoded);
  const std::string WantText = ReferenceEncode(Data, Size);
  Check(SameBytes(Encoded, reinterpret_cast<const std::uint8_t*>(WantText.data()), WantText.size()),
        "the encoded text differs from the reference");
  Encoded.SetPosition(0);
  Check(DecodeASCII85(Encoded, Plain) == 0 && SameBytes(Plain, Data, Size),
        "the input taken as data does not round-trip");
  return 0;
}
