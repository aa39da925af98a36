// Line reading: TextFile::ReadLn beside std::getline over std::ifstream, on the same ~64 MiB file
// of short CR LF lines (one line in eight holds non-ASCII letters). Both report bytes of the file
// per second. The peer does less: it splits at LF only (keeping the CR) and copies bytes without
// decoding them, where ReadLn decodes UTF-8 into UTF-16 and recognises all three line ends. The
// peer's run first checks that it finds the library's lines: as many, and as many UTF-8 bytes
// once the CR is dropped.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "vyn/platform/paths.h"
#include "vyn/platform/strings.h"
#include "vyn/platform/textfile.h"

#include "bench_check.h"
#include "bench_files.h"

namespace {

constexpr std::size_t kFileBytes = std::size_t{64} << 20;

// The sample file, written on first use into a scratch directory that is removed at exit.
struct TSample {
  std::size_t Size = 0;
  vyn::bench::TBenchFile File{[this](std::ofstream& Out) {
    std::string Line;
    for (std::uint32_t I = 0; Size < kFileBytes; ++I) {
      Line = "row " + std::to_string(I) + " value " + std::to_string(I * 7919 % 100000);
      if (I % 8 == 0)
        Line +=
            " Gr\xC3\xBC\xC3\x9F"
            "e";
      Line += "\r\n";
      Out << Line;
      Size += Line.size();
    }
  }};
  const std::string& Path = File.Path();
};

const TSample& Sample() {
  static const TSample S;
  return S;
}

void BM_TextFileReadLn(benchmark::State& State) {
  const TSample& S = Sample();
  const vyn::String Name = vyn::WindowsPath(S.Path);
  vyn::String Line;
  for (auto _ : State) {
    vyn::TextFile F;
    F.AssignFile(Name);
    F.Reset();
    std::size_t Chars = 0;
    while (!F.Eof()) {
      F.ReadLn(Line);
      Chars += Line.size();
    }
    F.CloseFile();
    benchmark::DoNotOptimize(Chars);
  }
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * S.Size));
}
BENCHMARK(BM_TextFileReadLn)->Unit(benchmark::kMillisecond);

// The number of lines and their UTF-8 bytes without line ends, as each reader sees the file.
struct TLines {
  std::int64_t Count = 0;
  std::int64_t Bytes = 0;
  bool operator==(const TLines&) const = default;
};

TLines LibraryLines(const TSample& S) {
  vyn::TextFile F;
  F.AssignFile(vyn::WindowsPath(S.Path));
  F.Reset();
  vyn::String Line;
  TLines R;
  while (!F.Eof()) {
    F.ReadLn(Line);
    ++R.Count;
    R.Bytes += static_cast<std::int64_t>(vyn::StringToUtf8(Line).size());
  }
  F.CloseFile();
  return R;
}

TLines PeerLines(const TSample& S) {
  std::ifstream In(S.Path, std::ios::binary);
  std::string Line;
  TLines R;
  while (std::getline(In, Line)) {
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    ++R.Count;
    R.Bytes += static_cast<std::int64_t>(Line.size());
  }
  return R;
}

void BM_IfstreamGetline(benchmark::State& State) {
  const TSample& S = Sample();
  if (!vyn::bench::SameResult(State, LibraryLines(S), PeerLines(S))) return;
  std::string Line;
  for (auto _ : State) {
    std::ifstream In(S.Path, std::ios::binary);
    std::size_t Chars = 0;
    while (std::getline(In, Line)) Chars += Line.size();
    benchmark::DoNotOptimize(Chars);
  }
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * S.Size));
}
BENCHMARK(BM_IfstreamGetline)->Unit(benchmark::kMillisecond);

}  // namespace
