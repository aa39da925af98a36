// Reading a file one byte per call: TFileStream::Read beside std::ifstream::get on the same
// 64 MiB file, which is created once in a temporary directory and removed at exit. Both sum the
// bytes they read; the peer's run first checks that its sum is the library's.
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

#include "bench_check.h"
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

// The sum of the file's bytes, read one byte per call by the library and by the peer.
std::uint64_t LibrarySum() {
  vyn::TFileStream Stream(vyn::Utf8ToString(BenchFile().Path()), vyn::fmOpenRead);
  vyn::Byte B = 0;
  std::uint64_t Sum = 0;
  while (Stream.Read(&B, 1) == 1) Sum += B;
  return Sum;
}

std::uint64_t PeerSum() {
  std::ifstream Stream(BenchFile().Path(), std::ios::binary);
  std::uint64_t Sum = 0;
  for (int C = Stream.get(); C != std::char_traits<char>::eof(); C = Stream.get()) {
    Sum += static_cast<unsigned char>(C);
  }
  return Sum;
}

void BM_TFileStream_ReadByte(benchmark::State& State) {
  for (auto _ : State) benchmark::DoNotOptimize(LibrarySum());
  State.SetBytesProcessed(State.iterations() * kFileSize);
}
BENCHMARK(BM_TFileStream_ReadByte)->Unit(benchmark::kMillisecond);

void BM_Ifstream_Get(benchmark::State& State) {
  if (!vyn::bench::SameResult(State, LibrarySum(), PeerSum())) return;
  for (auto _ : State) benchmark::DoNotOptimize(PeerSum());
  State.SetBytesProcessed(State.iterations() * kFileSize);
}
BENCHMARK(BM_Ifstream_Get)->Unit(benchmark::kMillisecond);

}  // namespace
