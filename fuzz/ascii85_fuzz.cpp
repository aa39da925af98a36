// Base-85 decoding of outside text: never crashes, reports one of its three status values, writes
// at most four bytes per character, leaves the input inside it, and whatever it gives back
// encodes and decodes to the same bytes with status 0. Encoding the input as data round-trips too.
#include <cstdint>
#include <cstring>

#include "vyn/dstruct/checksums.h"

#include "fuzz_support.h"

namespace {

using vyn::fuzz::Check;

bool SameBytes(vyn::TMemoryStream& S, const std::uint8_t* Data, std::size_t Size) {
  return static_cast<std::size_t>(S.Size()) == Size &&
         (Size == 0 || std::memcmp(S.Memory(), Data, Size) == 0);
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
  Encoded.SetPosition(0);
  Check(DecodeASCII85(Encoded, Plain) == 0 && SameBytes(Plain, Data, Size),
        "the input taken as data does not round-trip");
  return 0;
}
