// TBitFld::CountTrueBits on a field of 10^8 bits beside a byte-table loop (the classic 256-entry
// table of bit counts, summed one byte at a time) over the same bits. Both report the bytes of
// the field per second; the counter "bits_set" shows the count, and the peer's run first checks
// that it counts what CountTrueBits counts.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "vyn/dstruct/bitfield.h"

#include "bench_check.h"

namespace {

constexpr vyn::Integer kPositions = 100'000'000;
static_assert(kPositions % 8 == 0, "the byte copy holds whole bytes of positions only");

// The bit counts of all byte values, built by the recurrence count(b) = count(b / 2) + b mod 2.
constexpr std::array<std::uint8_t, 256> kByteBits = [] {
  std::array<std::uint8_t, 256> T{};
  for (unsigned B = 1; B < 256; ++B) T[B] = static_cast<std::uint8_t>(T[B / 2] + (B & 1));
  return T;
}();

// One field and a byte copy of the same bits: about half the bits set, chosen by a fixed linear
// congruential sequence so that every run counts the same field.
struct TSample {
  TSample() : Field(nullptr), Bytes(static_cast<std::size_t>(kPositions) / 8, 0) {
    Field.SetSize(kPositions - 1);  // bits 0..Size
    std::uint32_t State = 12345;
    for (std::size_t I = 0; I < Bytes.size(); ++I) {
      State = State * 1664525u + 1013904223u;
      Bytes[I] = static_cast<std::uint8_t>(State >> 24);
    }
    for (vyn::Integer Ix = 0; Ix < kPositions; ++Ix) {
      if (Bytes[static_cast<std::size_t>(Ix) / 8] >> (Ix % 8) & 1) Field.SetBit(Ix, true);
    }
  }
  vyn::TBitFld Field;
  std::vector<std::uint8_t> Bytes;
};

const TSample& Sample() {
  static const TSample S;
  return S;
}

void BM_CountTrueBits(benchmark::State& State) {
  const TSample& S = Sample();
  vyn::Integer N = 0;
  for (auto _ : State) {
    N = S.Field.CountTrueBits();
    benchmark::DoNotOptimize(N);
  }
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations()) * (kPositions / 8));
  State.counters["bits_set"] = N;
}
BENCHMARK(BM_CountTrueBits)->Unit(benchmark::kMillisecond);

std::int64_t ByteTableCount(const std::vector<std::uint8_t>& Bytes) {
  std::int64_t N = 0;
  for (const std::uint8_t B : Bytes) N += kByteBits[B];
  return N;
}

void BM_ByteTableLoop(benchmark::State& State) {
  const TSample& S = Sample();
  if (!vyn::bench::SameResult(State, std::int64_t{S.Field.CountTrueBits()},
                              ByteTableCount(S.Bytes))) {
    return;
  }
  std::int64_t N = 0;
  for (auto _ : State) {
    N = ByteTableCount(S.Bytes);
    benchmark::DoNotOptimize(N);
  }
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations()) * (kPositions / 8));
  State.counters["bits_set"] = static_cast<double>(N);
}
BENCHMARK(BM_ByteTableLoop)->Unit(benchmark::kMillisecond);

}  // namespace
