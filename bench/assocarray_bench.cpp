// TAssocArray beside std::unordered_map<std::u16string, Variant>: adding 1,000,000 distinct keys,
// and resolving keys in an array of 100,000 and of 1,000,000 entries (ns per lookup should stay
// flat as the array grows: the lookups are O(1) on average). Before timing, the map built by the
// peer must hold what the array holds: every key resolves to the same value in both.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "vyn/dstruct/assocarray.h"
#include "vyn/platform/strings.h"

#include "bench_check.h"

namespace {

using vyn::String;
using vyn::Variant;

std::vector<String> MakeKeys(std::size_t N) {
  std::vector<String> Keys;
  Keys.reserve(N);
  for (std::size_t I = 0; I < N; ++I)
    Keys.push_back(vyn::Utf8ToString("key_" + std::to_string(I * 7919)));
  return Keys;
}

const std::vector<String>& Keys(std::size_t N) {
  static std::unordered_map<std::size_t, std::vector<String>> Cache;
  auto It = Cache.find(N);
  if (It == Cache.end()) It = Cache.emplace(N, MakeKeys(N)).first;
  return It->second;
}

using TPeerMap = std::unordered_map<std::u16string, Variant>;

// The array and the peer's map of keys K, entry I holding the value I.
void FillArray(vyn::TAssocArray& A, const std::vector<String>& K) {
  for (std::size_t I = 0; I < K.size(); ++I) A.Add(K[I], static_cast<vyn::Integer>(I));
}
void FillMap(TPeerMap& M, const std::vector<String>& K) {
  for (std::size_t I = 0; I < K.size(); ++I)
    M.insert_or_assign(K[I], Variant(static_cast<vyn::Integer>(I)));
}

// Whether the array and the map hold the same entries for the keys K.
bool SameEntries(const vyn::TAssocArray& A, const TPeerMap& M, const std::vector<String>& K) {
  if (static_cast<std::size_t>(A.NumEntries()) != M.size()) return false;
  for (const String& Key : K) {
    const auto It = M.find(Key);
    if (It == M.end() || !(A.Resolve(Key) == It->second)) return false;
  }
  return true;
}

// The check before a peer's timing: both structures built from K agree.
bool PeerAgrees(benchmark::State& State, const std::vector<String>& K) {
  vyn::TAssocArray A(nullptr);
  A.SetIgnoreCase(false);
  FillArray(A, K);
  TPeerMap M;
  FillMap(M, K);
  return vyn::bench::SameResult(State, true, SameEntries(A, M, K));
}

void BM_AssocArrayAdd(benchmark::State& State) {
  const auto& K = Keys(static_cast<std::size_t>(State.range(0)));
  for (auto _ : State) {
    vyn::TAssocArray A(nullptr);
    A.SetIgnoreCase(false);
    FillArray(A, K);
    benchmark::DoNotOptimize(A.NumEntries());
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

void BM_UnorderedMapAdd(benchmark::State& State) {
  const auto& K = Keys(static_cast<std::size_t>(State.range(0)));
  if (!PeerAgrees(State, K)) return;
  for (auto _ : State) {
    TPeerMap M;
    FillMap(M, K);
    benchmark::DoNotOptimize(M.size());
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

void BM_AssocArrayResolve(benchmark::State& State) {
  const auto& K = Keys(static_cast<std::size_t>(State.range(0)));
  vyn::TAssocArray A(nullptr);
  A.SetIgnoreCase(State.range(1) != 0);
  FillArray(A, K);
  std::size_t I = 0;
  for (auto _ : State) {
    benchmark::DoNotOptimize(A.Resolve(K[I]));
    I = (I + 7) % K.size();
  }
  State.SetItemsProcessed(State.iterations());
}

void BM_UnorderedMapResolve(benchmark::State& State) {
  const auto& K = Keys(static_cast<std::size_t>(State.range(0)));
  if (!PeerAgrees(State, K)) return;
  TPeerMap M;
  FillMap(M, K);
  std::size_t I = 0;
  for (auto _ : State) {
    const auto It = M.find(K[I]);
    benchmark::DoNotOptimize(It == M.end() ? Variant::Null() : It->second);
    I = (I + 7) % K.size();
  }
  State.SetItemsProcessed(State.iterations());
}

}  // namespace

BENCHMARK(BM_AssocArrayAdd)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnorderedMapAdd)->Arg(1000000)->Unit(benchmark::kMillisecond);
// Second argument: IgnoreCase (1 folds the searched key on every lookup).
BENCHMARK(BM_AssocArrayResolve)->Args({100000, 0})->Args({100000, 1})->Args({1000000, 0});
BENCHMARK(BM_UnorderedMapResolve)->Arg(100000)->Arg(1000000);
