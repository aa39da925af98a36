// TGrep::MatchString beside PCRE2 (16-bit code units: pcre2_match interpreted, and its JIT) and
// std::regex_search (ECMAScript) on texts of 2^20 characters whose only match lies at the very end,
// so each scans the whole text. The texts are random words and blanks over a fixed alphabet,
// without newlines, so "." means the same to all; TGrep's inner ".*" takes as little as it can, so
// its peers use the lazy ".*?". TGrep and PCRE2 search the same UTF-16 text, std::regex the same
// ASCII bytes, and the setup checks that every peer reports the same match as TGrep. The last
// benchmark has no peer: a search of "a*a*a*a*a*a*a*a*b" in 10,000 "a", which plain backtracking
// (std::regex included) cannot finish.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <regex>
#include <string>

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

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

// A compiled PCRE2 pattern with its match data; Jit adds the JIT-compiled code.
class TPcre2 {
 public:
  TPcre2(std::string_view Pattern, bool Jit) {
    const std::u16string Wide(Pattern.begin(), Pattern.end());
    int Error = 0;
    PCRE2_SIZE Offset = 0;
    FCode = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(Wide.data()), Wide.size(), 0, &Error,
                          &Offset, nullptr);
    if (FCode && Jit) pcre2_jit_compile(FCode, PCRE2_JIT_COMPLETE);
    FData = pcre2_match_data_create_from_pattern(FCode, nullptr);
  }
  ~TPcre2() {
    pcre2_match_data_free(FData);
    pcre2_code_free(FCode);
  }
  TPcre2(const TPcre2&) = delete;
  TPcre2& operator=(const TPcre2&) = delete;

  // Searches Text; true with the 0-based start and the end (one past the match) on a match.
  bool Search(const std::u16string& Text, std::size_t& Start, std::size_t& End) const {
    const int Rc = pcre2_match(FCode, reinterpret_cast<PCRE2_SPTR>(Text.data()), Text.size(), 0, 0,
                               FData, nullptr);
    if (Rc <= 0) return false;
    const PCRE2_SIZE* V = pcre2_get_ovector_pointer(FData);
    Start = V[0];
    End = V[1];
    return true;
  }

 private:
  pcre2_code* FCode = nullptr;
  pcre2_match_data* FData = nullptr;
};

struct TCase {
  const char16_t* Pattern;  // TGrep
  const char* Peer;         // ECMAScript and PCRE2
  std::string Text;
  std::u16string Wide;
  std::regex Regex;
  TPcre2 Interpreted, Jit;

  TCase(const char16_t* P, const char* Ecma, std::string_view Letters, std::string_view Tail)
      : Pattern(P),
        Peer(Ecma),
        Text(MakeText(Letters, Tail)),
        Wide(Text.begin(), Text.end()),
        Regex(Ecma, std::regex::ECMAScript),
        Interpreted(Ecma, false),
        Jit(Ecma, true) {}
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

// Whether TGrep, std::regex and PCRE2 find the same match in C (positions from 1 for TGrep, from
// 0 for the peers); a disagreement ends State with an error. Every run checks it first.
bool SameMatch(benchmark::State& State, TCase& C) {
  vyn::TGrep Grep(nullptr);
  Grep.SetRegExp(C.Pattern);
  if (!Grep.MatchString(C.Wide)) {
    return vyn::bench::SameResult(State, true, false, "TGrep finds no match");
  }
  const auto Start = static_cast<std::size_t>(Grep.MatchStartPos() - 1);
  const auto End = static_cast<std::size_t>(Grep.MatchEndPos());
  std::smatch M;
  const bool Regex = std::regex_search(C.Text, M, C.Regex) &&
                     static_cast<std::size_t>(M.position(0)) == Start &&
                     static_cast<std::size_t>(M.position(0) + M.length(0)) == End;
  std::size_t S1 = 0, E1 = 0, S2 = 0, E2 = 0;
  const bool Pcre = C.Interpreted.Search(C.Wide, S1, E1) && S1 == Start && E1 == End &&
                    C.Jit.Search(C.Wide, S2, E2) && S2 == Start && E2 == End;
  return vyn::bench::SameResult(State, true, Regex && Pcre, "TGrep and a peer disagree");
}

void RunGrep(benchmark::State& State, TCase& C) {
  if (!SameMatch(State, C)) return;
  vyn::TGrep Grep(nullptr);
  Grep.SetRegExp(C.Pattern);
  for (auto _ : State) benchmark::DoNotOptimize(Grep.MatchString(C.Wide));
  State.SetItemsProcessed(static_cast<std::int64_t>(State.iterations() * C.Wide.size()));
}

void RunStdRegex(benchmark::State& State, TCase& C) {
  if (!SameMatch(State, C)) return;
  for (auto _ : State) {
    std::smatch M;
    benchmark::DoNotOptimize(std::regex_search(C.Text, M, C.Regex));
  }
  State.SetItemsProcessed(static_cast<std::int64_t>(State.iterations() * C.Text.size()));
}

void RunPcre2(benchmark::State& State, TCase& C, const TPcre2& Code) {
  if (!SameMatch(State, C)) return;
  std::size_t Start = 0, End = 0;
  for (auto _ : State) benchmark::DoNotOptimize(Code.Search(C.Wide, Start, End));
  State.SetItemsProcessed(static_cast<std::int64_t>(State.iterations() * C.Wide.size()));
}

// The four runs of one case, side by side.
#define VYN_GREP_CASE(Name)                                     \
  void BM_TGrep_##Name(benchmark::State& S) {                   \
    RunGrep(S, Name());                                         \
  }                                                             \
  void BM_Pcre2_##Name(benchmark::State& S) {                   \
    RunPcre2(S, Name(), Name().Interpreted);                    \
  }                                                             \
  void BM_Pcre2Jit_##Name(benchmark::State& S) {                \
    RunPcre2(S, Name(), Name().Jit);                            \
  }                                                             \
  void BM_StdRegex_##Name(benchmark::State& S) {                \
    RunStdRegex(S, Name());                                     \
  }                                                             \
  BENCHMARK(BM_TGrep_##Name)->Unit(benchmark::kMicrosecond);    \
  BENCHMARK(BM_Pcre2_##Name)->Unit(benchmark::kMicrosecond);    \
  BENCHMARK(BM_Pcre2Jit_##Name)->Unit(benchmark::kMicrosecond); \
  BENCHMARK(BM_StdRegex_##Name)->Unit(benchmark::kMicrosecond)

VYN_GREP_CASE(Digits);
VYN_GREP_CASE(LazyAny);
VYN_GREP_CASE(Group);
VYN_GREP_CASE(Literal);

void BM_TGrep_ManyStars(benchmark::State& State) {
  vyn::TGrep Grep(nullptr);
  Grep.SetRegExp(u"a*a*a*a*a*a*a*a*b");
  const std::u16string Text(10000, u'a');
  for (auto _ : State) benchmark::DoNotOptimize(Grep.MatchString(Text));
  State.SetItemsProcessed(static_cast<std::int64_t>(State.iterations() * Text.size()));
}
BENCHMARK(BM_TGrep_ManyStars)->Unit(benchmark::kMillisecond);

}  // namespace
