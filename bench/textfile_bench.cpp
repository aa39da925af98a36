// Line reading: TextFile::ReadLn beside std::getline over std::ifstream, on the same ~64 MiB file
// of short CR LF lines (one line in eight holds non-ASCII letters). Both report bytes of the file
// per second. The peer does less: it splits at LF only (keeping the CR) and copies bytes without
// decoding them, where ReadLn decodes UTF-8 into UTF-16 and recognises all three line ends.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "vyn/platform/paths.h"
#include "vyn/platform/textfile.h"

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

void BM_IfstreamGetline(benchmark::State& State) {
  const TSample& S = Sample();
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
