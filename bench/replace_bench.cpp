// Substring replacement and counting: ReplaceStringInString and CountStringInString beside a
// straightforward std::u16string find loop, on the same text of 2^20 characters that holds about
// 100,000 occurrences of the searched word. Both replacements build a new string; both report
// characters of the input per second. The ignore-case runs have no peer: they show the cost of
// folding ASCII case on top of the same search. Each peer run first checks that the peer gives
// the library's result (the same new text, the same count).
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "vyn/text/toolbox.h"

#include "bench_check.h"

namespace {

constexpr std::size_t kTextChars = std::size_t{1} << 20;
const std::u16string kOld = u"fox";
const std::u16string kNew = u"wolf";

// Words of 1 to 6 letters without "fox", with "fox" after every 1 or 2 of them: one occurrence
// per ~10.7 characters. A fixed linear congruential sequence picks the lengths and letters, so
// every run measures the same text.
struct TSample {
  TSample() {
    std::uint32_t State = 12345;
    const auto Next = [&State](std::uint32_t Range) {
      State = State * 1664525u + 1013904223u;
      return static_cast<std::size_t>((std::uint64_t{State} * Range) >> 32);
    };
    const std::u16string_view Letters = u"abcdeghijklmnpqrstuvwyz";  // no f, o, x
    Text.reserve(kTextChars);
    while (Text.size() < kTextChars) {
      for (std::size_t W = 1 + Next(2); W > 0 && Text.size() < kTextChars; --W) {
        for (std::size_t L = 1 + Next(6); L > 0; --L) Text += Letters[Next(Letters.size())];
        Text += u' ';
      }
      Text += kOld;
      Text += u' ';
    }
    Text.resize(kTextChars);
  }
  std::u16string Text;
};

const TSample& Sample() {
  static const TSample S;
  return S;
}

std::u16string PeerReplace(const std::u16string& Text, const std::u16string& Old,
                           const std::u16string& New) {
  std::u16string Out;
  Out.reserve(Text.size());
  std::size_t Done = 0;
  for (std::size_t Hit = Text.find(Old); Hit != std::u16string::npos; Hit = Text.find(Old, Done)) {
    Out.append(Text, Done, Hit - Done).append(New);
    Done = Hit + Old.size();
  }
  Out.append(Text, Done);
  return Out;
}

std::int32_t PeerCount(const std::u16string& Pattern, const std::u16string& Text) {
  std::int32_t N = 0;
  for (std::size_t Hit = Text.find(Pattern); Hit != std::u16string::npos;
       Hit = Text.find(Pattern, Hit + Pattern.size())) {
    ++N;
  }
  return N;
}

void SetCounters(benchmark::State& State) {
  const TSample& S = Sample();
  State.SetItemsProcessed(static_cast<std::int64_t>(State.iterations() * S.Text.size()));
  State.counters["occurrences"] = PeerCount(kOld, S.Text);
}

void BM_ReplaceStringInString(benchmark::State& State) {
  const TSample& S = Sample();
  for (auto _ : State)
    benchmark::DoNotOptimize(vyn::ReplaceStringInString(S.Text, kOld, kNew, false));
  SetCounters(State);
}
BENCHMARK(BM_ReplaceStringInString)->Unit(benchmark::kMillisecond);

void BM_ReplaceStringInStringIgnoreCase(benchmark::State& State) {
  const TSample& S = Sample();
  for (auto _ : State)
    benchmark::DoNotOptimize(vyn::ReplaceStringInString(S.Text, kOld, kNew, true));
  SetCounters(State);
}
BENCHMARK(BM_ReplaceStringInStringIgnoreCase)->Unit(benchmark::kMillisecond);

void BM_PeerFindReplaceLoop(benchmark::State& State) {
  const TSample& S = Sample();
  if (!vyn::bench::SameResult(State, vyn::ReplaceStringInString(S.Text, kOld, kNew, false),
                              PeerReplace(S.Text, kOld, kNew))) {
    return;
  }
  for (auto _ : State) benchmark::DoNotOptimize(PeerReplace(S.Text, kOld, kNew));
  SetCounters(State);
}
BENCHMARK(BM_PeerFindReplaceLoop)->Unit(benchmark::kMillisecond);

void BM_CountStringInString(benchmark::State& State) {
  const TSample& S = Sample();
  for (auto _ : State) benchmark::DoNotOptimize(vyn::CountStringInString(kOld, S.Text, true));
  SetCounters(State);
}
BENCHMARK(BM_CountStringInString)->Unit(benchmark::kMillisecond);

void BM_CountStringInStringIgnoreCase(benchmark::State& State) {
  const TSample& S = Sample();
  for (auto _ : State) benchmark::DoNotOptimize(vyn::CountStringInString(kOld, S.Text, false));
  SetCounters(State);
}
BENCHMARK(BM_CountStringInStringIgnoreCase)->Unit(benchmark::kMillisecond);

void BM_PeerFindCountLoop(benchmark::State& State) {
  const TSample& S = Sample();
  if (!vyn::bench::SameResult(State, vyn::CountStringInString(kOld, S.Text, true),
                              PeerCount(kOld, S.Text))) {
    return;
  }
  for (auto _ : State) benchmark::DoNotOptimize(PeerCount(kOld, S.Text));
  SetCounters(State);
}
BENCHMARK(BM_PeerFindCountLoop)->Unit(benchmark::kMillisecond);

}  // namespace
