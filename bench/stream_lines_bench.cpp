// Line work on a 64 MiB text file read through TFileStream: CountLinesInStream and ReadLnStream
// (LF and CR LF terminators), beside std::getline over an std::ifstream of the same file. The
// file (lines of 0..119 printable bytes ended by CR LF) is created once in a temporary directory
// and removed at exit.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "vyn/platform/stream.h"
#include "vyn/platform/strings.h"
#include "vyn/streams/streams.h"

#include "bench_files.h"

namespace {

constexpr std::int64_t kFileSize = std::int64_t{64} << 20;

// Lines of 0..119 printable bytes ended by CR LF, the same on every run.
const vyn::bench::TBenchFile& BenchFile() {
  static const vyn::bench::TBenchFile File([](std::ofstream& Out) {
    std::string Text;
    Text.reserve(static_cast<std::size_t>(kFileSize));
    std::uint32_t X = 12345;
    while (static_cast<std::int64_t>(Text.size()) < kFileSize) {
      X = X * 1664525u + 1013904223u;
      const std::uint32_t Length = (X >> 16) % 120;
      for (std::uint32_t I = 0; I < Length; ++I) {
        X = X * 1664525u + 1013904223u;
        Text.push_back(static_cast<char>(' ' + (X >> 24) % 95));
      }
      Text += "\r\n";
    }
    Text.resize(static_cast<std::size_t>(kFileSize));
    Out.write(Text.data(), static_cast<std::streamsize>(Text.size()));
  });
  return File;
}

void BM_CountLinesInStream(benchmark::State& State) {
  const vyn::String Name = vyn::Utf8ToString(BenchFile().Path());
  for (auto _ : State) {
    vyn::TFileStream Stream(Name, vyn::fmOpenRead);
    benchmark::DoNotOptimize(vyn::CountLinesInStream(Stream));
  }
  State.SetBytesProcessed(State.iterations() * kFileSize);
}
BENCHMARK(BM_CountLinesInStream)->Unit(benchmark::kMillisecond);

void ReadAllLines(benchmark::State& State, vyn::Integer Mode) {
  const vyn::String Name = vyn::Utf8ToString(BenchFile().Path());
  for (auto _ : State) {
    vyn::TFileStream Stream(Name, vyn::fmOpenRead);
    bool AtEnd = false;
    std::size_t Chars = 0;
    while (!AtEnd) Chars += vyn::ReadLnStream(Stream, AtEnd, Mode).size();
    benchmark::DoNotOptimize(Chars);
  }
  State.SetBytesProcessed(State.iterations() * kFileSize);
}

void BM_ReadLnStream_Mode0(benchmark::State& State) {
  ReadAllLines(State, 0);
}
BENCHMARK(BM_ReadLnStream_Mode0)->Unit(benchmark::kMillisecond);

void BM_ReadLnStream_Mode4(benchmark::State& State) {
  ReadAllLines(State, 4);
}
BENCHMARK(BM_ReadLnStream_Mode4)->Unit(benchmark::kMillisecond);

// The peer: std::getline splits at LF and keeps the CR, like mode 0 before its CR removal.
void BM_Ifstream_Getline(benchmark::State& State) {
  const std::string& Path = BenchFile().Path();
  for (auto _ : State) {
    std::ifstream Stream(Path, std::ios::binary);
    std::string Line;
    std::size_t Chars = 0;
    while (std::getline(Stream, Line)) Chars += Line.size();
    benchmark::DoNotOptimize(Chars);
  }
  State.SetBytesProcessed(State.iterations() * kFileSize);
}
BENCHMARK(BM_Ifstream_Getline)->Unit(benchmark::kMillisecond);

}  // namespace
