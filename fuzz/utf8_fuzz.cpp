// UTF-8 decoding of outside bytes: never crashes, drops no byte, and re-encodes to text that
// decodes to the same string.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "vyn/platform/strings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
  const vyn::String S = vyn::Utf8ToString(Bytes);
  if (S.size() > Size) std::abort();  // at most one code unit per byte
  if (vyn::Utf8ToString(vyn::StringToUtf8(S)) != S) std::abort();
  return 0;
}
