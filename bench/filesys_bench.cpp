// The file-system unit beside the host's tools, each run as a process on the same files:
// FileCopyFeedBk of a 1 GiB file beside cp, CountLinesInTextFile of a 200 MiB file beside wc -l,
// and CountFiles over a tree of 100,000 files beside find -type f | wc -l; on a copy of
// /usr/share/doc (made once at the start) CopyFileTree beside cp -a, CountFiles beside find and
// DelDirTree beside rm -r; and FileCopyFeedBk of a sparse 1 GiB file holding a few bytes beside
// cp --sparse=auto. Before timing, each peer must give the library's result: the same bytes in
// the copy (the same tree: types, modes, sizes, link targets, contents), the same count, nothing
// left after a deletion.
//
// The copies go to a fresh destination every round (the previous one is removed untimed), so
// neither side pays for replacing a file; each deletion gets a fresh copy of the tree, made
// untimed. Both sides read from the page cache after the first round; the copy's writes are not
// synced by either.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "vyn/filesys/filesys.h"
#include "vyn/platform/paths.h"

#include "bench_check.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kCopyBytes = std::size_t{1} << 30;
constexpr std::size_t kTextBytes = std::size_t{200} << 20;
constexpr int kTreeDirs = 100;
constexpr int kFilesPerDir = 1000;

// A scratch directory removed when the program ends.
class TScratchDir {
 public:
  TScratchDir() {
    std::string Template = (fs::temp_directory_path() / "vyn_fsbench_XXXXXX").string();
    if (::mkdtemp(Template.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    FDir = Template;
  }
  ~TScratchDir() {
    std::error_code Ignored;
    fs::remove_all(FDir, Ignored);
  }
  std::string operator/(const std::string& Name) const { return FDir + "/" + Name; }

 private:
  std::string FDir;
};

const TScratchDir& Scratch() {
  static const TScratchDir Dir;
  return Dir;
}

// Runs a shell command and gives its standard output; "" when it fails.
std::string Run(const std::string& Command) {
  std::string Out;
  FILE* P = ::popen(Command.c_str(), "r");
  if (P == nullptr) return Out;
  char Buf[4096];
  std::size_t N;
  while ((N = std::fread(Buf, 1, sizeof Buf, P)) > 0) Out.append(Buf, N);
  return ::pclose(P) == 0 ? Out : std::string();
}

bool SameBytes(const std::string& A, const std::string& B) {
  return std::system(("cmp -s '" + A + "' '" + B + "'").c_str()) == 0;
}

const std::string& CopySource() {
  static const std::string Path = [] {
    const std::string P = Scratch() / "copy.src";
    std::ofstream Out(P, std::ios::binary);
    std::vector<char> Block(1 << 20);
    for (std::size_t I = 0; I < Block.size(); ++I) Block[I] = static_cast<char>(I * 131 + I / 977);
    for (std::size_t Done = 0; Done < kCopyBytes; Done += Block.size()) {
      Block[0] = static_cast<char>(Done >> 20);  // no two megabytes alike
      Out.write(Block.data(), static_cast<std::streamsize>(Block.size()));
    }
    return P;
  }();
  return Path;
}

void BM_FileCopyFeedBk(benchmark::State& State) {
  const std::string Dest = Scratch() / "copy.lib";
  for (auto _ : State) {
    State.PauseTiming();
    fs::remove(Dest);
    State.ResumeTiming();
    const auto Rc = vyn::FileCopyFeedBk(vyn::HostPathName(CopySource()), vyn::HostPathName(Dest),
                                        false, nullptr);
    if (Rc != vyn::kCopyOk) State.SkipWithError("the copy failed");
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * kCopyBytes));
}

void BM_CopyCp(benchmark::State& State) {
  const std::string Dest = Scratch() / "copy.cp";
  const std::string Lib = Scratch() / "copy.check";
  fs::remove(Dest);
  vyn::FileCopyFeedBk(vyn::HostPathName(CopySource()), vyn::HostPathName(Lib), false, nullptr);
  const std::string Command = "cp '" + CopySource() + "' '" + Dest + "'";
  if (std::system(Command.c_str()) != 0 || !SameBytes(Lib, Dest)) {
    State.SkipWithError("cp copies other bytes than the library");
    return;
  }
  fs::remove(Lib);
  for (auto _ : State) {
    State.PauseTiming();
    fs::remove(Dest);
    State.ResumeTiming();
    if (std::system(Command.c_str()) != 0) State.SkipWithError("cp failed");
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * kCopyBytes));
  fs::remove(Dest);
}

const std::string& TextFile() {
  static const std::string Path = [] {
    const std::string P = Scratch() / "lines.txt";
    std::ofstream Out(P, std::ios::binary);
    std::size_t Size = 0;
    std::string Line;
    for (unsigned I = 0; Size < kTextBytes; ++I) {
      Line = "measurement " + std::to_string(I) + "\t" + std::to_string(I * 7919u % 100003u) +
             "\t" + std::string(I % 40, 'x') + "\n";
      Out << Line;
      Size += Line.size();
    }
    return P;
  }();
  return Path;
}

void BM_CountLinesInTextFile(benchmark::State& State) {
  const vyn::String Name = vyn::HostPathName(TextFile());
  for (auto _ : State) benchmark::DoNotOptimize(vyn::CountLinesInTextFile(Name, nullptr));
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * fs::file_size(TextFile())));
}

void BM_CountLinesWc(benchmark::State& State) {
  const std::string Command = "wc -l < '" + TextFile() + "'";
  const auto Lines = vyn::CountLinesInTextFile(vyn::HostPathName(TextFile()), nullptr);
  if (!vyn::bench::SameResult(State, std::to_string(Lines) + "\n", Run(Command))) return;
  for (auto _ : State) benchmark::DoNotOptimize(Run(Command));
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * fs::file_size(TextFile())));
}

const std::string& Tree() {
  static const std::string Path = [] {
    const std::string P = Scratch() / "tree";
    for (int D = 0; D < kTreeDirs; ++D) {
      const std::string Dir = P + "/dir" + std::to_string(D);
      fs::create_directories(Dir);
      for (int F = 0; F < kFilesPerDir; ++F) std::ofstream(Dir + "/f" + std::to_string(F) + ".dat");
    }
    return P;
  }();
  return Path;
}

void BM_CountFiles(benchmark::State& State) {
  const vyn::String Mask = vyn::HostPathName(Tree() + "/*.*");
  for (auto _ : State) benchmark::DoNotOptimize(vyn::CountFiles(Mask, true, nullptr));
  State.SetItemsProcessed(State.iterations() * kTreeDirs * kFilesPerDir);
}

void BM_CountFilesFind(benchmark::State& State) {
  const std::string Command = "find '" + Tree() + "' -type f | wc -l";
  const auto Files = vyn::CountFiles(vyn::HostPathName(Tree() + "/*.*"), true, nullptr);
  if (!vyn::bench::SameResult(State, std::to_string(Files) + "\n", Run(Command))) return;
  for (auto _ : State) benchmark::DoNotOptimize(Run(Command));
  State.SetItemsProcessed(State.iterations() * kTreeDirs * kFilesPerDir);
}

// ---- Trees: a copy of /usr/share/doc ---------------------------------------------------------

// The tree the tree benchmarks work on: /usr/share/doc as cp -a copies it.
const std::string& DocTree() {
  static const std::string Path = [] {
    const std::string P = Scratch() / "doc";
    if (std::system(("cp -a /usr/share/doc '" + P + "'").c_str()) != 0) return std::string();
    return P;
  }();
  return Path;
}

// What a tree holds, sorted: every entry's type, mode, size (not of directories) and link target.
std::string TreeListing(const std::string& Dir) {
  return Run("cd '" + Dir + "' && find . -mindepth 1 \\( -type d -printf 'd %m %p\\n' \\) -o " +
             "-printf '%y %m %s %l %p\\n' | LC_ALL=C sort");
}

// True when the trees A and B hold the same entries with the same bytes.
bool SameTree(const std::string& A, const std::string& B) {
  const std::string Listing = TreeListing(A);
  return !Listing.empty() && Listing == TreeListing(B) &&
         std::system(("diff -r --no-dereference -q '" + A + "' '" + B + "' >/dev/null").c_str()) ==
             0;
}

// The number of entries in the tree (the items a tree benchmark processes).
int64_t TreeEntries() {
  static const int64_t Entries = std::atoll(Run("find '" + DocTree() + "' | wc -l").c_str());
  return Entries;
}

void BM_CopyFileTree(benchmark::State& State) {
  const std::string Dest = Scratch() / "doc.lib";
  const vyn::String Source = vyn::HostPathName(DocTree());
  for (auto _ : State) {
    State.PauseTiming();
    fs::remove_all(Dest);
    State.ResumeTiming();
    vyn::TFileOpFailure Why;
    vyn::CopyFileTree(Source, vyn::HostPathName(Dest), true, nullptr, &Why);
    if (Why.ErrorCode != 0) State.SkipWithError("the tree copy failed");
  }
  State.SetItemsProcessed(State.iterations() * TreeEntries());
  fs::remove_all(Dest);
}

void BM_TreeCopyCp(benchmark::State& State) {
  const std::string Dest = Scratch() / "doc.cp";
  const std::string Lib = Scratch() / "doc.check";
  const std::string Command = "cp -a '" + DocTree() + "/.' '" + Dest + "'";
  fs::remove_all(Dest);
  fs::remove_all(Lib);
  vyn::TFileOpFailure Why;
  vyn::CopyFileTree(vyn::HostPathName(DocTree()), vyn::HostPathName(Lib), true, nullptr, &Why);
  const bool Same = Why.ErrorCode == 0 && std::system(Command.c_str()) == 0 && SameTree(Lib, Dest);
  fs::remove_all(Lib);
  if (!vyn::bench::SameResult(State, true, Same, "cp -a makes another tree than the library")) {
    return;
  }
  for (auto _ : State) {
    State.PauseTiming();
    fs::remove_all(Dest);
    State.ResumeTiming();
    if (std::system(Command.c_str()) != 0) State.SkipWithError("cp -a failed");
  }
  State.SetItemsProcessed(State.iterations() * TreeEntries());
  fs::remove_all(Dest);
}

// Files as CountFiles counts them: every entry that is no directory, hidden directories not
// entered.
std::string FindFilesCommand(const std::string& Dir) {
  return "find '" + Dir + "' -mindepth 1 -type d -name '.*' -prune -o ! -type d -print | wc -l";
}

void BM_CountFilesDoc(benchmark::State& State) {
  const vyn::String Mask = vyn::HostPathName(DocTree() + "/*.*");
  for (auto _ : State) benchmark::DoNotOptimize(vyn::CountFiles(Mask, true, nullptr));
  State.SetItemsProcessed(State.iterations() * TreeEntries());
}

void BM_CountFilesDocFind(benchmark::State& State) {
  const std::string Command = FindFilesCommand(DocTree());
  const auto Files = vyn::CountFiles(vyn::HostPathName(DocTree() + "/*.*"), true, nullptr);
  if (!vyn::bench::SameResult(State, std::to_string(Files) + "\n", Run(Command))) return;
  for (auto _ : State) benchmark::DoNotOptimize(Run(Command));
  State.SetItemsProcessed(State.iterations() * TreeEntries());
}

// A fresh copy of the tree to delete, made with cp -a; false when that fails.
bool FreshTree(const std::string& Dest) {
  std::error_code Ignored;
  fs::remove_all(Dest, Ignored);
  return std::system(("cp -a '" + DocTree() + "' '" + Dest + "'").c_str()) == 0;
}

void BM_DelDirTree(benchmark::State& State) {
  const std::string Dir = Scratch() / "doc.del";
  const vyn::String Name = vyn::HostPathName(Dir);
  for (auto _ : State) {
    State.PauseTiming();
    if (!FreshTree(Dir)) State.SkipWithError("cp -a failed");
    State.ResumeTiming();
    if (!vyn::DelDirTree(Name).empty() || fs::exists(fs::symlink_status(Dir))) {
      State.SkipWithError("the deletion left entries");
    }
  }
  State.SetItemsProcessed(State.iterations() * TreeEntries());
}

void BM_DeleteRm(benchmark::State& State) {
  const std::string Dir = Scratch() / "doc.rm";
  const std::string Command = "rm -r '" + Dir + "'";
  const bool RmClean = FreshTree(Dir) && std::system(Command.c_str()) == 0 && !fs::exists(Dir);
  const bool LibClean = FreshTree(Dir) && vyn::DelDirTree(vyn::HostPathName(Dir)).empty() &&
                        !fs::exists(fs::symlink_status(Dir));
  if (!vyn::bench::SameResult(State, LibClean, RmClean,
                              "rm -r and the library do not both delete the whole tree")) {
    return;
  }
  for (auto _ : State) {
    State.PauseTiming();
    if (!FreshTree(Dir)) State.SkipWithError("cp -a failed");
    State.ResumeTiming();
    if (std::system(Command.c_str()) != 0) State.SkipWithError("rm -r failed");
  }
  State.SetItemsProcessed(State.iterations() * TreeEntries());
}

// ---- A sparse file: 1 GiB holding a few bytes at its start, middle and end -------------------

const std::string& SparseSource() {
  static const std::string Path = [] {
    const std::string P = Scratch() / "sparse.src";
    {
      std::ofstream Out(P, std::ios::binary);
      for (const std::size_t At : {std::size_t{0}, kCopyBytes / 2, kCopyBytes - 8}) {
        Out.seekp(static_cast<std::streamoff>(At));
        Out.write("sparse!!", 8);
      }
    }
    return P;
  }();
  return Path;
}

// The blocks (of 512 bytes) a file occupies on the disk.
double AllocatedBlocks(const std::string& File) {
  return std::atof(Run("stat -c %b '" + File + "'").c_str());
}

void BM_FileCopyFeedBkSparse(benchmark::State& State) {
  const std::string Dest = Scratch() / "sparse.lib";
  for (auto _ : State) {
    State.PauseTiming();
    fs::remove(Dest);
    State.ResumeTiming();
    const auto Rc = vyn::FileCopyFeedBk(vyn::HostPathName(SparseSource()), vyn::HostPathName(Dest),
                                        false, nullptr);
    if (Rc != vyn::kCopyOk) State.SkipWithError("the copy failed");
  }
  State.counters["blocks"] = AllocatedBlocks(Dest);
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * kCopyBytes));
  fs::remove(Dest);
}

void BM_SparseCopyCp(benchmark::State& State) {
  const std::string Dest = Scratch() / "sparse.cp";
  const std::string Lib = Scratch() / "sparse.check";
  const std::string Command = "cp --sparse=auto '" + SparseSource() + "' '" + Dest + "'";
  fs::remove(Dest);
  fs::remove(Lib);
  vyn::FileCopyFeedBk(vyn::HostPathName(SparseSource()), vyn::HostPathName(Lib), false, nullptr);
  const bool Same = std::system(Command.c_str()) == 0 && SameBytes(Lib, Dest);
  fs::remove(Lib);
  if (!vyn::bench::SameResult(State, true, Same, "cp copies other bytes than the library")) return;
  for (auto _ : State) {
    State.PauseTiming();
    fs::remove(Dest);
    State.ResumeTiming();
    if (std::system(Command.c_str()) != 0) State.SkipWithError("cp failed");
  }
  State.counters["blocks"] = AllocatedBlocks(Dest);
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * kCopyBytes));
  fs::remove(Dest);
}

BENCHMARK(BM_FileCopyFeedBk)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_CopyCp)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_CountLinesInTextFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CountLinesWc)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CountFiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CountFilesFind)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyFileTree)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_TreeCopyCp)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_CountFilesDoc)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CountFilesDocFind)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DelDirTree)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_DeleteRm)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_FileCopyFeedBkSparse)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_SparseCopyCp)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
