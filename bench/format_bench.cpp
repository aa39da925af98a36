// Fixed notation: strff and FormatData beside snprintf("%*.*Lf") producing the same field for the
// same values. Each run formats a table of 4096 random values; the reported time is per value.
// The peer writes 8-bit text into a stack buffer, where strff and FormatData return a new UTF-16
// String, round halves away from zero and never consult the locale. The peer's run first checks
// that it writes strff's field for every value of its table, bar exact halves and negative values
// that round to zero (no sign from strff).
//
// Arguments: the decimals and the magnitude class (0: |x| < 1000, 1: |x| < 1E7, 2: 1E20..1E30,
// where the 64-bit fast path gives way to the exact multi-word path).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "vyn/platform/strings.h"
#include "vyn/text/format.h"

#include "bench_check.h"

namespace {

constexpr int kWidth = 12;

std::vector<double> Values(int Magnitude) {
  std::mt19937_64 Gen(42);
  std::vector<double> V(4096);
  for (double& X : V) {
    const double U = std::uniform_real_distribution<double>(-1, 1)(Gen);
    switch (Magnitude) {
      case 0:
        X = U * 1000;
        break;
      case 1:
        X = U * 1E7;
        break;
      default:
        X = U * std::pow(10.0, 20 + static_cast<int>(Gen() % 10));
        break;
    }
  }
  return V;
}

void BM_strff(benchmark::State& State) {
  const auto V = Values(static_cast<int>(State.range(1)));
  const int D = static_cast<int>(State.range(0));
  std::size_t I = 0;
  for (auto _ : State) {
    benchmark::DoNotOptimize(vyn::strff(V[I++ & 4095], kWidth, D));
  }
  State.SetItemsProcessed(State.iterations());
}

void BM_FormatData(benchmark::State& State) {
  // Magnitudes within the fixed-notation bounds of every decimals used: 1 <= |x| < 1000.
  auto V = Values(0);
  for (double& X : V) X = std::copysign(std::fabs(X) + 1, X);
  const int D = static_cast<int>(State.range(0));
  std::size_t I = 0;
  for (auto _ : State) {
    benchmark::DoNotOptimize(vyn::FormatData(V[I++ & 4095], kWidth, D));
  }
  State.SetItemsProcessed(State.iterations());
}

// Whether strff and the peer may differ on X with D decimals by their documented rules: at an exact
// half strff rounds away from zero and snprintf to even, and a negative value that rounds to zero
// gets no sign from strff. (80 more decimals hold the whole expansion of these doubles.)
bool DocumentedDifference(double X, int D) {
  char Full[512], Short[512];
  std::snprintf(Full, sizeof Full, "%.*f", D + 80, X);
  const char* Tail = std::strchr(Full, '.') + 1 + D;
  const bool Half = Tail[0] == '5' && std::strspn(Tail + 1, "0") == std::strlen(Tail + 1);
  std::snprintf(Short, sizeof Short, "%.*f", D, X);
  const bool NegativeZero =
      Short[0] == '-' && std::strspn(Short + 1, "0.") == std::strlen(Short + 1);
  return Half || NegativeZero;
}

// The number of values of V on which the peer's field differs from strff's, outside the
// documented differences.
int PeerDisagreements(const std::vector<double>& V, int D) {
  int Count = 0;
  char Buf[512];
  for (const double X : V) {
    if (DocumentedDifference(X, D)) continue;
    std::snprintf(Buf, sizeof Buf, "%*.*Lf", kWidth, D, static_cast<long double>(X));
    Count += vyn::StringToUtf8(vyn::strff(X, kWidth, D)) != Buf;
  }
  return Count;
}

void BM_snprintf(benchmark::State& State) {
  const auto V = Values(static_cast<int>(State.range(1)));
  const int D = static_cast<int>(State.range(0));
  if (!vyn::bench::SameResult(State, 0, PeerDisagreements(V, D))) return;
  char Buf[512];
  std::size_t I = 0;
  for (auto _ : State) {
    benchmark::DoNotOptimize(std::snprintf(Buf, sizeof Buf, "%*.*Lf", kWidth, D,
                                           static_cast<long double>(V[I++ & 4095])));
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(State.iterations());
}

void FixedArgs(benchmark::internal::Benchmark* B) {
  for (const int Magnitude : {0, 1, 2}) {
    for (const int D : {0, 2, 5}) B->Args({D, Magnitude});
  }
}

BENCHMARK(BM_strff)->Apply(FixedArgs);
BENCHMARK(BM_snprintf)->Apply(FixedArgs);
BENCHMARK(BM_FormatData)->Args({0, 0})->Args({2, 0})->Args({5, 0});

}  // namespace
