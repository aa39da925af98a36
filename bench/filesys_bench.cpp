// The file-system unit beside the host's tools, each run as a process on the same files:
// FileCopyFeedBk of a 1 GiB file beside cp, CountLinesInTextFile of a 200 MiB file beside wc -l,
// and CountFiles over a tree of 100,000 files beside find -type f | wc -l. Before timing, each
// peer must give the library's result: the same bytes in the copy, the same count.
//
// The copies go to a fresh destination every round (the previous one is removed untimed), so
// neither side pays for replacing a file. Both sides read from the page cache after the first
// round; the copy's writes are not synced by either.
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

BENCHMARK(BM_FileCopyFeedBk)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_CopyCp)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_CountLinesInTextFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CountLinesWc)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CountFiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CountFilesFind)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
