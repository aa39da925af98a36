// Reading a file one byte per call: TFileStream::Read beside std::ifstream::get on the same
// 64 MiB file, which is created once in a temporary directory and removed at exit.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "vyn/platform/stream.h"
#include "vyn/platform/strings.h"

#include "bench_files.h"

namespace {

constexpr std::int64_t kFileSize = std::int64_t{64} << 20;

// Bytes of a simple generator, the same on every run.
const vyn::bench::TBenchFile& BenchFile() {
  static const vyn::bench::TBenchFile File([](std::ofstream& Out) {
    std::vector<char> Block(1 << 20);
    std::uint32_t X = 12345;
    for (std::int64_t Written = 0; Written < kFileSize;
         Written += static_cast<std::int64_t>(Block.size())) {
      for (auto& C : Block) {
        X = X * 1664525u + 1013904223u;
        C = static_cast<char>(X >> 24);
      }
      Out.write(Block.data(), static_cast<std::streamsize>(Block.size()));
    }
  });
  return File;
}

void BM_TFileStream_ReadByte(benchmark::State& State) {
  const vyn::String Name = vyn::Utf8ToString(BenchFile().Path());
  for (auto _ : State) {
    vyn::TFileStream Stream(Name, vyn::fmOpenRead);
    vyn::Byte B = 0;
    std::uint64_t Sum = 0;
    while (Stream.Read(&B, 1) == 1) Sum += B;
    benchmark::DoNotOptimize(Sum);
  }
  State.SetBytesProcessed(State.iterations() * kFileSize);
}
BENCHMARK(BM_TFileStream_ReadByte)->Unit(benchmark::kMillisecond);

void BM_Ifstream_Get(benchmark::State& State) {
  const std::string& Path = BenchFile().Path();
  for (auto _ : State) {
    std::ifstream Stream(Path, std::ios::binary);
    std::uint64_t Sum = 0;
    for (int C = Stream.get(); C != std::char_traits<char>::eof(); C = Stream.get()) {
      Sum += static_cast<unsigned char>(C);
    }
    benchmark::DoNotOptimize(Sum);
  }
  State.SetBytesProcessed(State.iterations() * kFileSize);
}
BENCHMARK(BM_Ifstream_Get)->Unit(benchmark::kMillisecond);

}  // namespace
