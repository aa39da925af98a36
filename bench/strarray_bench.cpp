// TStringArray beside the standard library.
//
// Memory: 1,000,000 cells of 8 characters (a table of columns 0..999 by 1,000 rows, every cell
// filled) beside the same texts in a std::vector<std::string>. The aim is at most 4 bytes per
// cell for its address plus 9 pooled bytes (length byte and 8 characters), so 13 bytes per cell
// and a small constant. Each measurement runs in a child process of its own (fork), which reports
// through a pipe:
// - peak_B/cell: the growth of the child's peak resident set (getrusage ru_maxrss) while the data
//   is built, per cell: what the structure costs the process, transient peaks while it grows and
//   the allocator's page rounding included;
// - heap_B/cell: the heap bytes in use afterwards (mallinfo2: uordblks + hblkhd) less those before,
//   per cell: the structure's own footprint at rest, without page effects.
// Both include the 24-byte std::vector of cells in the peer, so the peer's figure is 32 bytes per
// cell (8 characters fit in std::string's own buffer, no heap block per text).
//
// Sort: Sort of 100,000 rows by one column of random 8-character keys (letters of both cases,
// seeded) beside std::sort of the same keys in a std::vector<std::string> compared the same way
// (A..Z folded, then by code units). Every iteration starts from the unsorted keys: UnSort for
// the table, a fresh copy for the peer, both outside the timed part. The aim is at most 5 times
// std::sort's time. The argument is the length of a prefix that every key shares (0: the plain
// 8-character keys; 12: 20-character keys that differ only after their 12th character, so no
// comparison is settled by the first 8 characters). The peer's run first checks that std::sort
// leaves the keys in the order Sort shows them (A..Z folded, as both sorts see them).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "vyn/dstruct/strarray.h"
#include "vyn/platform/strings.h"

#include "bench_check.h"

namespace {

constexpr vyn::Integer kLastColumn = 999;  // columns 0..999
constexpr vyn::Integer kRows = 1000;
constexpr std::int64_t kCells = std::int64_t{kLastColumn + 1} * kRows;
constexpr std::size_t kTextChars = 8;
constexpr vyn::Integer kSortRows = 100000;
constexpr std::size_t kMaxSharedPrefix = 12;
constexpr unsigned kSeed = 20240611;

// The 8-character text of cell number I: its number in base 52 over the letters of both cases,
// so every text differs from the others.
std::string CellText(std::int64_t I) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string Text(kTextChars, 'a');
  for (std::size_t P = kTextChars; P-- > 0; I /= 52) Text[P] = kLetters[I % 52];
  return Text;
}

// What a child reports after building the data.
struct TMemoryReport {
  long PeakKiB = 0;         // growth of ru_maxrss
  long long HeapBytes = 0;  // growth of the heap bytes in use
  bool Ok = false;
};

long MaxRssKiB() {
  rusage U{};
  ::getrusage(RUSAGE_SELF, &U);
  return U.ru_maxrss;
}

long long HeapInUse() {
  const struct mallinfo2 M = ::mallinfo2();
  return static_cast<long long>(M.uordblks + M.hblkhd);
}

// Runs Build in a child process and returns the growth of its peak memory and heap. Build keeps
// its data alive until it returns the check value that shows the data is complete.
template <typename Builder>
TMemoryReport MeasureInChild(Builder Build) {
  int Pipe[2];
  if (::pipe(Pipe) != 0) return {};
  const pid_t Child = ::fork();
  if (Child < 0) return {};
  if (Child == 0) {
    ::close(Pipe[0]);
    TMemoryReport R;
    const long Rss0 = MaxRssKiB();
    const long long Heap0 = HeapInUse();
    R.Ok = Build([&] {  // called by Build while its data is alive
      R.HeapBytes = HeapInUse() - Heap0;
      R.PeakKiB = MaxRssKiB() - Rss0;
    });
    const bool Sent = ::write(Pipe[1], &R, sizeof R) == static_cast<ssize_t>(sizeof R);
    ::_exit(Sent ? 0 : 1);
  }
  ::close(Pipe[1]);
  TMemoryReport R;
  if (::read(Pipe[0], &R, sizeof R) != static_cast<ssize_t>(sizeof R)) R.Ok = false;
  ::close(Pipe[0]);
  int Status = 0;
  ::waitpid(Child, &Status, 0);
  if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0) R.Ok = false;
  return R;
}

void ReportMemory(benchmark::State& State, const TMemoryReport& R) {
  if (!R.Ok) {
    State.SkipWithError("the measuring child failed");
    return;
  }
  State.counters["peak_B/cell"] = static_cast<double>(R.PeakKiB) * 1024.0 / kCells;
  State.counters["heap_B/cell"] = static_cast<double>(R.HeapBytes) / kCells;
  State.counters["aim_B/cell"] = 4.0 + 1.0 + kTextChars;
}

void BM_StringArrayMemory(benchmark::State& State) {
  for (auto _ : State) {
    ReportMemory(State, MeasureInChild([](auto Measure) {
                   vyn::TStringArray Table(nullptr);
                   if (!Table.Resize(kLastColumn, kRows)) return false;
                   std::int64_t I = 0;
                   for (vyn::Integer C = 0; C <= kLastColumn; ++C) {
                     for (vyn::Integer R = 1; R <= kRows; ++R) {
                       Table.SetString(C, R, vyn::ShortString::FromBytes(CellText(I++)));
                     }
                   }
                   Measure();
                   return Table.GetString(kLastColumn, kRows).Bytes() == CellText(kCells - 1);
                 }));
  }
}
BENCHMARK(BM_StringArrayMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_VectorOfStringMemory(benchmark::State& State) {
  for (auto _ : State) {
    ReportMemory(State, MeasureInChild([](auto Measure) {
                   std::vector<std::string> Texts;
                   Texts.reserve(static_cast<std::size_t>(kCells));
                   for (std::int64_t I = 0; I < kCells; ++I) Texts.push_back(CellText(I));
                   Measure();
                   return Texts.back() == CellText(kCells - 1);
                 }));
  }
}
BENCHMARK(BM_VectorOfStringMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- Sort

// The sort keys: Prefix copies of "Shared-" cut to Prefix characters, then 8 random letters of both
// cases (seeded). Prefix 0 is the plain case; a shared prefix makes every comparison look past the
// first 8 characters.
const std::vector<std::string>& SortKeys(std::size_t Prefix) {
  static std::vector<std::vector<std::string>> Cache(kMaxSharedPrefix + 1);
  std::vector<std::string>& Keys = Cache.at(Prefix);
  if (Keys.empty()) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const std::string Shared = std::string("Shared-Prefix-").substr(0, Prefix);
    std::mt19937 Gen(kSeed);
    std::uniform_int_distribution<int> Pick(0, 51);
    Keys.resize(kSortRows);
    for (std::string& Key : Keys) {
      Key = Shared;
      for (std::size_t I = 0; I < kTextChars; ++I) Key += kLetters[Pick(Gen)];
    }
  }
  return Keys;
}

char FoldAZ(char C) {
  return static_cast<char>(vyn::AsciiLower(static_cast<unsigned char>(C)));
}

// A before B with A..Z folded, then by code unit (unsigned), a prefix first.
bool LessFolded(const std::string& A, const std::string& B) {
  return std::lexicographical_compare(A.begin(), A.end(), B.begin(), B.end(), [](char X, char Y) {
    return static_cast<unsigned char>(FoldAZ(X)) < static_cast<unsigned char>(FoldAZ(Y));
  });
}

void FillTable(vyn::TStringArray& Table, const std::vector<std::string>& Keys) {
  Table.Resize(1, kSortRows);
  for (vyn::Integer R = 1; R <= kSortRows; ++R)
    Table.SetString(1, R, vyn::ShortString::FromBytes(Keys[static_cast<std::size_t>(R - 1)]));
}

// The keys in the order each sort leaves them, A..Z folded: keys equal when folded are equivalent
// for both sorts, and neither sort is stable.
std::vector<std::string> LibraryOrderFolded(const std::vector<std::string>& Keys) {
  vyn::TStringArray Table(nullptr);
  FillTable(Table, Keys);
  Table.Sort(1, 0, true);
  std::vector<std::string> Out;
  for (vyn::Integer R = 1; R <= kSortRows; ++R) {
    Out.emplace_back(Table.GetString(1, R).Bytes());
    std::transform(Out.back().begin(), Out.back().end(), Out.back().begin(), FoldAZ);
  }
  return Out;
}

std::vector<std::string> PeerOrderFolded(std::vector<std::string> Keys) {
  std::sort(Keys.begin(), Keys.end(), LessFolded);
  for (std::string& Key : Keys) std::transform(Key.begin(), Key.end(), Key.begin(), FoldAZ);
  return Keys;
}

void BM_StringArraySort(benchmark::State& State) {
  const std::vector<std::string>& Keys = SortKeys(static_cast<std::size_t>(State.range(0)));
  vyn::TStringArray Table(nullptr);
  FillTable(Table, Keys);
  for (auto _ : State) {
    State.PauseTiming();
    Table.UnSort();
    State.ResumeTiming();
    Table.Sort(1, 0, true);
  }
  // The result is checked once, outside the timing: every neighbour in order.
  for (vyn::Integer R = 1; R < kSortRows; ++R) {
    const std::string A(Table.GetString(1, R + 1).Bytes());
    const std::string B(Table.GetString(1, R).Bytes());
    if (LessFolded(A, B)) {
      State.SkipWithError("Sort left rows out of order");
      break;
    }
  }
  State.SetItemsProcessed(State.iterations() * kSortRows);
}
BENCHMARK(BM_StringArraySort)->Arg(0)->Arg(kMaxSharedPrefix)->Unit(benchmark::kMillisecond);

void BM_StdSortFolded(benchmark::State& State) {
  const std::vector<std::string>& Keys = SortKeys(static_cast<std::size_t>(State.range(0)));
  if (!vyn::bench::SameResult(State, LibraryOrderFolded(Keys), PeerOrderFolded(Keys))) return;
  std::vector<std::string> Work;
  for (auto _ : State) {
    State.PauseTiming();
    Work = Keys;
    State.ResumeTiming();
    std::sort(Work.begin(), Work.end(), LessFolded);
    benchmark::DoNotOptimize(Work.data());
  }
  if (!std::is_sorted(Work.begin(), Work.end(), LessFolded))
    State.SkipWithError("std::sort left keys out of order");
  State.SetItemsProcessed(State.iterations() * kSortRows);
}
BENCHMARK(BM_StdSortFolded)->Arg(0)->Arg(kMaxSharedPrefix)->Unit(benchmark::kMillisecond);

}  // namespace
