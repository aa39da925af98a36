// ReadNextTagInStream on one element whose contents of 8 MiB and 16 MiB hold a ">" every 8 bytes,
// read from a TMemoryStream one byte per Read: the closing-tag search runs at every ">", so a
// search that rescanned the contents each time would grow with the square of the size. Doubling
// the contents should double the time. The peer widens the same bytes to UTF-16 and finds the
// closing tag with std::u16string::find, the least any reader of these contents must do.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "vyn/platform/stream.h"
#include "vyn/platform/strings.h"
#include "vyn/streams/streams.h"

#include "bench_check.h"

namespace {

constexpr std::string_view kOpen = "<cell id=\"1\">";
constexpr std::string_view kClose = "</CELL>";

// "<cell id=\"1\">" + MiB mebibytes of "abcdefg>" + "</CELL>", made once per size.
const std::string& Element(std::int64_t MiB) {
  static std::map<std::int64_t, std::string> Made;
  std::string& E = Made[MiB];
  if (E.empty()) {
    const std::size_t Contents = static_cast<std::size_t>(MiB) << 20;
    E.reserve(kOpen.size() + Contents + kClose.size());
    E += kOpen;
    while (E.size() < kOpen.size() + Contents) E += "abcdefg>";
    E += kClose;
  }
  return E;
}

const std::vector<vyn::String>& Tags() {
  static const std::vector<vyn::String> List = {u"cell", u"dummy"};
  return List;
}

// The contents of the element as the library reads them, and as the peer cuts them.
vyn::String LibraryContents(const std::string& E) {
  vyn::TMemoryStream S;
  S.WriteBuffer(E.data(), static_cast<vyn::Int64>(E.size()));
  S.SetPosition(0);
  vyn::String Attributes, Contents;
  vyn::ReadNextTagInStream(S, Tags(), Attributes, Contents);
  return Contents;
}

vyn::String PeerContents(const std::string& E) {
  const vyn::String Text = vyn::Latin1ToString(E);
  const std::size_t End = Text.find(u"</CELL>");
  return End == vyn::String::npos ? vyn::String() : Text.substr(kOpen.size(), End - kOpen.size());
}

void BM_ReadNextTagInStream(benchmark::State& State) {
  const std::string& E = Element(State.range(0));
  vyn::TMemoryStream S;
  S.WriteBuffer(E.data(), static_cast<vyn::Int64>(E.size()));
  vyn::String Attributes, Contents;
  for (auto _ : State) {
    S.SetPosition(0);
    benchmark::DoNotOptimize(vyn::ReadNextTagInStream(S, Tags(), Attributes, Contents));
    if (Contents.size() != E.size() - kOpen.size() - kClose.size()) {
      State.SkipWithError("contents cut at the wrong place");
    }
  }
  State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(E.size()));
}
BENCHMARK(BM_ReadNextTagInStream)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);

// The peer: widen all bytes, then one exact find of the closing tag as written (no case folding)
// and a copy of the contents. Its run first checks that it cuts the contents the library reads.
void BM_Peer_WidenAndFind(benchmark::State& State) {
  const std::string& E = Element(State.range(0));
  if (!vyn::bench::SameResult(State, LibraryContents(E), PeerContents(E))) return;
  for (auto _ : State) {
    const vyn::String Text = vyn::Latin1ToString(E);
    const std::size_t End = Text.find(u"</CELL>");
    if (End != E.size() - kClose.size()) State.SkipWithError("closing tag not found");
    vyn::String Contents = Text.substr(kOpen.size(), End - kOpen.size());
    benchmark::DoNotOptimize(Contents);
  }
  State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(E.size()));
}
BENCHMARK(BM_Peer_WidenAndFind)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
