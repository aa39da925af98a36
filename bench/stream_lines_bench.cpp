// Line work on a 64 MiB text file read through TFileStream: CountLinesInStream and ReadLnStream
// (LF and CR LF terminators; a new String per line, or one String for every line), beside
// std::getline over an std::ifstream of the same file. The file (lines of 0..119 printable bytes
// ended by CR LF) is created once in a temporary directory and removed at exit.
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

#include "bench_check.h"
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

// Mode 0 into one String, as std::getline reads into one std::string: a line allocates only when
// it is longer than every line before it.
void BM_ReadLnStream_Mode0_OneString(benchmark::State& State) {
  const vyn::String Name = vyn::Utf8ToString(BenchFile().Path());
  vyn::String Line;
  for (auto _ : State) {
    vyn::TFileStream Stream(Name, vyn::fmOpenRead);
    bool AtEnd = false;
    std::size_t Chars = 0;
    while (!AtEnd) {
      vyn::ReadLnStream(Stream, Line, AtEnd, 0);
      Chars += Line.size();
    }
    benchmark::DoNotOptimize(Chars);
  }
  State.SetBytesProcessed(State.iterations() * kFileSize);
}
BENCHMARK(BM_ReadLnStream_Mode0_OneString)->Unit(benchmark::kMillisecond);

void BM_ReadLnStream_Mode4(benchmark::State& State) {
  ReadAllLines(State, 4);
}
BENCHMARK(BM_ReadLnStream_Mode4)->Unit(benchmark::kMillisecond);

// What a reader of the whole file found: the lines ended by LF, and the characters of all lines
// with their terminators and the CR before an LF removed.
struct TLines {
  std::int64_t Ended = 0;
  std::int64_t Chars = 0;
  bool operator==(const TLines&) const = default;
};

TLines LibraryLines() {
  vyn::TFileStream Stream(vyn::Utf8ToString(BenchFile().Path()), vyn::fmOpenRead);
  TLines R;
  R.Ended = vyn::CountLinesInStream(Stream);
  Stream.SetPosition(0);
  bool AtEnd = false;
  while (!AtEnd) R.Chars += static_cast<std::int64_t>(vyn::ReadLnStream(Stream, AtEnd, 0).size());
  return R;
}

TLines PeerLines() {
  std::ifstream Stream(BenchFile().Path(), std::ios::binary);
  std::string Line;
  TLines R;
  while (std::getline(Stream, Line)) {
    const bool Ended = !Stream.eof();
    if (Ended && !Line.empty() && Line.back() == '\r') Line.pop_back();
    R.Ended += Ended;
    R.Chars += static_cast<std::int64_t>(Line.size());
  }
  return R;
}

// The peer: std::getline splits at LF and keeps the CR, like mode 0 before its CR removal. Its run
// first checks that it finds the library's lines (CountLinesInStream, ReadLnStream mode 0).
void BM_Ifstream_Getline(benchmark::State& State) {
  if (!vyn::bench::SameResult(State, LibraryLines(), PeerLines())) return;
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
