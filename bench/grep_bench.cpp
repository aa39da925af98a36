// TGrep::MatchString beside std::regex_search (ECMAScript) on texts of 2^20 characters whose only
// match lies at the very end, so both scan the whole text. The texts are random words and blanks
// over a fixed alphabet, without newlines, so "." and ECMAScript's "." agree; TGrep's inner ".*"
// takes as little as it can, so its peer is the lazy ".*?". Each pair searches the same text
// (UTF-16 for TGrep, the same ASCII bytes for std::regex), and the setup checks that both report
// the same match. The last benchmark has no peer: a search of "a*a*a*a*a*a*a*a*b" in 10,000 "a",
// which plain backtracking (std::regex included) cannot finish.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <regex>
#include <string>

#include "vyn/text/grep.h"

#include "bench_check.h"

namespace {

constexpr std::size_t kTextChars = std::size_t{1} << 20;

// Words of 1 to 8 characters of Letters separated by blanks, cut so that Tail ends the text at
// exactly kTextChars characters. A fixed linear congruential sequence picks lengths and letters.
std::string MakeText(std::string_view Letters, std::string_view Tail) {
  std::uint32_t State = 20240611;
  const auto Next = [&State](std::uint32_t Range) {
    State = State * 1664525u + 1013904223u;
    return static_cast<std::size_t>((std::uint64_t{State} * Range) >> 32);
  };
  std::string Text;
  Text.reserve(kTextChars);
  while (Text.size() < kTextChars) {
    for (std::size_t L = 1 + Next(8); L > 0; --L) {
      Text += Letters[Next(static_cast<std::uint32_t>(Letters.size()))];
    }
    Text += ' ';
  }
  Text.resize(kTextChars - Tail.size());
  Text += Tail;
  return Text;
}

struct TCase {
  const char16_t* Pattern;  // TGrep
  const char* Peer;         // ECMAScript
  std::string Text;
  std::u16string Wide;
  std::regex Regex;

  TCase(const char16_t* P, const char* Ecma, std::string_view Letters, std::string_view Tail)
      : Pattern(P),
        Peer(Ecma),
        Text(MakeText(Letters, Tail)),
        Wide(Text.begin(), Text.end()),
        Regex(Ecma, std::regex::ECMAScript) {}
};

TCase& Digits() {
  static TCase C(u"[0-9]+", "[0-9]+", "abcdefghijklmnopqrstuvwxyz", " 12345");
  return C;
}
TCase& LazyAny() {
  static TCase C(u"b.*d", "b.*?d", "acdefghijklmnopqrstuvwxyz", " bcd");
  return C;
}
TCase& Group() {
  static TCase C(u"(ab)+x", "(?:ab)+x", "aabbcdefghijklmnopqrstuvwyz", " ababx");
  return C;
}
TCase& Literal() {
  static TCase C(u"vynpattern", "vynpattern", "aenprttvy", " vynpattern");
  return C;
}

// Whether TGrep and std::regex find the same match in C (positions from 1 for TGrep, from 0 for
// std::regex); a disagreement ends State with an error. Both runs of a pair check it first.
bool SameMatch(benchmark::State& State, TCase& C) {
  vyn::TGrep Grep(nullptr);
  Grep.SetRegExp(C.Pattern);
  std::smatch M;
  const bool PeerFound = std::regex_search(C.Text, M, C.Regex);
  const bool Same = Grep.MatchString(C.Wide) && PeerFound &&
                    Grep.MatchStartPos() == M.position(0) + 1 &&
                    Grep.MatchEndPos() == M.position(0) + M.length(0);
  return vyn::bench::SameResult(State, true, Same, "TGrep and std::regex disagree");
}

void RunGrep(benchmark::State& State, TCase& C) {
  if (!SameMatch(State, C)) return;
  vyn::TGrep Grep(nullptr);
  Grep.SetRegExp(C.Pattern);
  for (auto _ : State) benchmark::DoNotOptimize(Grep.MatchString(C.Wide));
  State.SetItemsProcessed(static_cast<std::int64_t>(State.iterations() * C.Wide.size()));
}

void RunPeer(benchmark::State& State, TCase& C) {
  if (!SameMatch(State, C)) return;
  for (auto _ : State) {
    std::smatch M;
    benchmark::DoNotOptimize(std::regex_search(C.Text, M, C.Regex));
  }
  State.SetItemsProcessed(static_cast<std::int64_t>(State.iterations() * C.Text.size()));
}

void BM_TGrep_Digits(benchmark::State& S) {
  RunGrep(S, Digits());
}
void BM_StdRegex_Digits(benchmark::State& S) {
  RunPeer(S, Digits());
}
void BM_TGrep_LazyAny(benchmark::State& S) {
  RunGrep(S, LazyAny());
}
void BM_StdRegex_LazyAny(benchmark::State& S) {
  RunPeer(S, LazyAny());
}
void BM_TGrep_Group(benchmark::State& S) {
  RunGrep(S, Group());
}
void BM_StdRegex_Group(benchmark::State& S) {
  RunPeer(S, Group());
}
void BM_TGrep_Literal(benchmark::State& S) {
  RunGrep(S, Literal());
}
void BM_StdRegex_Literal(benchmark::State& S) {
  RunPeer(S, Literal());
}
BENCHMARK(BM_TGrep_Digits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdRegex_Digits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TGrep_LazyAny)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdRegex_LazyAny)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TGrep_Group)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdRegex_Group)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TGrep_Literal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdRegex_Literal)->Unit(benchmark::kMillisecond);

void BM_TGrep_ManyStars(benchmark::State& State) {
  vyn::TGrep Grep(nullptr);
  Grep.SetRegExp(u"a*a*a*a*a*a*a*a*b");
  const std::u16string Text(10000, u'a');
  for (auto _ : State) benchmark::DoNotOptimize(Grep.MatchString(Text));
  State.SetItemsProcessed(static_cast<std::int64_t>(State.iterations() * Text.size()));
}
BENCHMARK(BM_TGrep_ManyStars)->Unit(benchmark::kMillisecond);

}  // namespace
