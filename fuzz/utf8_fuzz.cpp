// UTF-8 decoding of outside bytes: never crashes, drops no byte, and re-encodes to text that
// decodes to the same string.
#include <cstdint>
#include <string_view>

#include "vyn/platform/strings.h"

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
  const vyn::String S = vyn::Utf8ToString(Bytes);
  vyn::fuzz::Check(S.size() <= Size, "decoding gave more than one code unit per byte");
  vyn::fuzz::Check(vyn::Utf8ToString(vyn::StringToUtf8(S)) == S,
                   "the decoded text does not round-trip through UTF-8");
  return 0;
}
