// Template conversion: THtmlProducer::Convert beside single-pass search-and-append loops that do
// the same replacements, one over std::string (the template's bytes) and one over std::u16string
// (the library's own text type). The templates hold ordinary HTML with one special tag per ~84
// characters: 8 MiB with 100,000 tags and 16 MiB with 200,000 (sizes in characters, which are
// bytes for the std::string peer). Each tag's name is folded to lower case and looked up in a
// table of replacements; unknown names keep their tag. Each peer first checks that it builds the
// library's page; then every run reports characters of template per second, so the 16 MiB time
// over the 8 MiB time shows whether conversion stays linear. BM_Convert converts again with a
// producer that reuses its page storage; BM_ConvertFirst is a new producer's first Convert, which
// allocates its page as the peers allocate theirs.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "vyn/html/htmlproducer.h"
#include "vyn/platform/strings.h"

#include "bench_check.h"

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;
constexpr std::size_t kCharsPerTag = 16 * kMiB / 200000;

// The tag names in the template, in the cases written there, and their replacements (by the
// lower-case name). "Unknown" has none and stays.
constexpr std::string_view kTagNames[] = {"date", "Title", "AUTHOR", "count", "Unknown", "rows"};
const std::map<std::string, std::string> kReplacements = {
    {"date", "7.12.2026"},
    {"title", "Measurements of the second run"},
    {"author", "R. Lohninger"},
    {"count", "1234"},
    {"rows", "<tr><td>1</td><td>2.5</td></tr><tr><td>2</td><td>3.75</td></tr>"},
};

// A template of Chars characters (ASCII) with one special tag per kCharsPerTag characters between
// words and ordinary markup, some tags with parameters. A fixed linear congruential sequence
// chooses everything, so every run converts the same text.
std::string MakeTemplate(std::size_t Chars) {
  std::uint32_t State = 2024;
  const auto Next = [&State](std::uint32_t Range) {
    State = State * 1664525u + 1013904223u;
    return static_cast<std::size_t>((std::uint64_t{State} * Range) >> 32);
  };
  constexpr std::string_view kMarkup[] = {"<p>",  "</p>", "<b>",  "</b>",  "<a href=\"x.htm\">",
                                          "</a>", "<br>", "<td>", "</td>", "\r\n"};
  constexpr std::string_view kWords[] = {"value", "of",       "the", "sample", "in",
                                         "mg/l",  "measured", "at",  "25",     "degrees"};
  std::string T;
  T.reserve(Chars + 64);
  std::size_t NextTag = kCharsPerTag / 2;
  while (T.size() < Chars) {
    if (T.size() >= NextTag) {
      T += "<#";
      T += kTagNames[Next(std::size(kTagNames))];
      if (Next(4) == 0) T += "  format=long ";
      T += '>';
      NextTag += kCharsPerTag;
    } else if (Next(5) == 0) {
      T += kMarkup[Next(std::size(kMarkup))];
    } else {
      T += kWords[Next(std::size(kWords))];
      T += ' ';
    }
  }
  T.resize(Chars);
  return T;
}

struct TSample {
  explicit TSample(std::size_t Chars) : Bytes(MakeTemplate(Chars)) {
    Text = vyn::Utf8ToString(Bytes);
    for (const auto& [Name, Value] : kReplacements) {
      Wide.emplace(vyn::Utf8ToString(Name), vyn::Utf8ToString(Value));
      Narrow.emplace(Name, Value);
    }
  }
  std::string Bytes;
  vyn::String Text;
  std::unordered_map<std::u16string, std::u16string> Wide;
  std::unordered_map<std::string, std::string> Narrow;
};

const TSample& Sample(std::size_t MiB) {
  static const TSample S8(8 * kMiB);
  static const TSample S16(16 * kMiB);
  return MiB == 8 ? S8 : S16;
}

// The peers: find "<#", append the text before it, split the tag (name up to the first blank or
// ">", folded to lower case; parameters without end blanks), look the name up, append the
// replacement or the tag itself, go on after the ">".
template <typename S>
S PeerConvert(const S& Text, const std::unordered_map<S, S>& Replacements) {
  using C = typename S::value_type;
  const C Open[] = {C('<'), C('#')};
  S Out, Name, Params;
  Out.reserve(Text.size());
  std::size_t Done = 0;
  for (std::size_t Start = Text.find(Open, 0, 2); Start != S::npos;
       Start = Text.find(Open, Done, 2)) {
    std::size_t Close = Text.find(C('>'), Start + 2);
    if (Close == S::npos) Close = Text.size();
    const std::size_t End = Close < Text.size() ? Close + 1 : Close;
    Out.append(Text, Done, Start - Done);
    const std::size_t Blank = Text.find(C(' '), Start + 2);
    const std::size_t NameEnd = Blank < Close ? Blank : Close;
    Name.assign(Text, Start + 2, NameEnd - Start - 2);
    for (C& Ch : Name) {
      if (Ch >= C('A') && Ch <= C('Z')) Ch = static_cast<C>(Ch + 32);
    }
    Params.clear();
    if (Blank < Close) {
      const std::size_t First = Text.find_first_not_of(C(' '), Blank + 1);
      if (First < Close) {
        const std::size_t Last = Text.find_last_not_of(C(' '), Close - 1);
        Params.assign(Text, First, Last - First + 1);
      }
    }
    benchmark::DoNotOptimize(Params);
    const auto Found = Replacements.find(Name);
    if (Found != Replacements.end()) {
      Out += Found->second;
    } else {
      Out.append(Text, Start, End - Start);
    }
    Done = End;
  }
  Out.append(Text, Done);
  return Out;
}

// A producer whose handler looks the lower-case names up in the sample's table. Warm: it has
// converted twice, so it holds the storage that its next Convert reuses.
struct TProducer {
  explicit TProducer(const TSample& S, bool Warm = true) : P(nullptr) {
    P.SetTemplate(S.Text);
    P.SetOnHTMLTag([&S](vyn::TObject*, vyn::String TagName, vyn::String, vyn::String& R) {
      const auto Found = S.Wide.find(TagName);
      if (Found != S.Wide.end()) R = Found->second;
    });
    if (Warm) {
      P.Convert();
      P.Convert();
    }
  }
  vyn::THtmlProducer P;
};

void SetCounters(benchmark::State& State, const TSample& S) {
  State.SetItemsProcessed(static_cast<std::int64_t>(State.iterations() * S.Text.size()));
}

void BM_Convert(benchmark::State& State) {
  const TSample& S = Sample(static_cast<std::size_t>(State.range(0)));
  TProducer Producer(S);
  for (auto _ : State) benchmark::DoNotOptimize(Producer.P.Convert().data());
  SetCounters(State, S);
}
BENCHMARK(BM_Convert)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);

// The first Convert of a new producer, which allocates its page (as the peers do every time).
void BM_ConvertFirst(benchmark::State& State) {
  const TSample& S = Sample(static_cast<std::size_t>(State.range(0)));
  for (auto _ : State) {
    State.PauseTiming();
    {
      TProducer Producer(S, false);
      State.ResumeTiming();
      benchmark::DoNotOptimize(Producer.P.Convert().data());
      State.PauseTiming();
    }
    State.ResumeTiming();
  }
  SetCounters(State, S);
}
BENCHMARK(BM_ConvertFirst)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_PeerStdString(benchmark::State& State) {
  const TSample& S = Sample(static_cast<std::size_t>(State.range(0)));
  TProducer Producer(S);
  if (!vyn::bench::SameResult(State, vyn::StringToUtf8(Producer.P.Convert()),
                              PeerConvert(S.Bytes, S.Narrow))) {
    return;
  }
  for (auto _ : State) benchmark::DoNotOptimize(PeerConvert(S.Bytes, S.Narrow));
  SetCounters(State, S);
}
BENCHMARK(BM_PeerStdString)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_PeerStdU16String(benchmark::State& State) {
  const TSample& S = Sample(static_cast<std::size_t>(State.range(0)));
  TProducer Producer(S);
  if (!vyn::bench::SameResult(State, Producer.P.Convert(), PeerConvert(S.Text, S.Wide))) return;
  for (auto _ : State) benchmark::DoNotOptimize(PeerConvert(S.Text, S.Wide));
  SetCounters(State, S);
}
BENCHMARK(BM_PeerStdU16String)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
