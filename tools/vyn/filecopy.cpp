// vyn copy, vyn tree-copy: FileCopyFeedBk and CopyFileTree of the file-system unit, with their
// progress on standard error.
//
// Progress is drawn only when standard error is a terminal: copy draws a bar that it rewrites as
// blocks arrive, tree-copy one line with the file being copied. Elsewhere nothing is printed, so
// the output of a copy in a script or a log stays empty. The library reports byte counts beyond
// 2147483647 as 2147483647; the bar shows the true sizes, taken from the source and from the
// number of blocks reported (one per kCopyBlockSize bytes). Every file that fails is reported as
// "vyn CMD: FILE: REASON" and makes the exit status 1. An interrupt (Ctrl-C) asks the copy to stop
// through AbortAnyFileCopying: the file being copied is then not written at all (the library
// writes under a temporary name), and the command exits 1. The copy gets the source's
// modification time and permission bits (with write permission for the owner).
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <string>

#include "vyn/filesys/filesys.h"
#include "vyn/platform/paths.h"
#include "vyn/platform/strings.h"

#include "cli.h"

namespace vyn::cli {

namespace {

constexpr int kBarWidth = 30;

volatile sig_atomic_t GInterrupted = 0;

void OnInterrupt(int) {
  GInterrupted = 1;
  AbortAnyFileCopying();
}

// Catches Ctrl-C while it lives.
class TInterruptGuard {
 public:
  TInterruptGuard() {
    GInterrupted = 0;
    struct sigaction Action {};
    Action.sa_handler = OnInterrupt;
    sigemptyset(&Action.sa_mask);
    ::sigaction(SIGINT, &Action, &FOld);
  }
  ~TInterruptGuard() { ::sigaction(SIGINT, &FOld, nullptr); }
  TInterruptGuard(const TInterruptGuard&) = delete;
  TInterruptGuard& operator=(const TInterruptGuard&) = delete;

 private:
  struct sigaction FOld {};
};

// The size of the host file Host, or Fallback when it cannot be had.
Int64 HostSize(const std::string& Host, Int64 Fallback) {
  struct stat St;
  return ::stat(Host.c_str(), &St) == 0 ? static_cast<Int64>(St.st_size) : Fallback;
}

// The true progress of one file copy from the library's callbacks: the size comes from the
// source, and a byte count that stands at the 32-bit limit is worked out from the calls, which
// come once before the copy and then once before each block.
class TFileProgress {
 public:
  // A new file of the true size Size (negative: unknown, the callback's size is taken).
  void Start(Int64 Size) {
    FSize = Size;
    FCalls = 0;
    FDone = 0;
  }
  void Update(Integer Copied, Integer Size) {
    ++FCalls;
    if (FSize < 0 || Size < INT_MAX) FSize = Size;
    if (Copied < INT_MAX) {
      FDone = Copied;
    } else {
      FDone =
          std::clamp<Int64>((FCalls - 2) * kCopyBlockSize, Copied, std::max<Int64>(FSize, Copied));
    }
  }
  void Complete() { FDone = FSize; }
  Int64 Done() const { return FDone; }
  Int64 Size() const { return FSize; }
  int Percent() const {
    return FSize > 0 ? static_cast<int>(100.0 * static_cast<double>(FDone) / FSize) : 100;
  }

 private:
  Int64 FSize = -1;
  Int64 FCalls = 0;
  Int64 FDone = 0;
};

// What the callbacks (plain functions) draw on.
struct TCopyState {
  TStatusLine* Line = nullptr;
  TFileProgress File;
  int LastPercent = -1;
  // tree-copy: the operands as given, to find a file's source from its destination name
  std::string SourceDir, DestDir;
  Integer LastCount = -1;
  std::string CurrentName;
};
TCopyState GState;

std::string BarText(const TFileProgress& P) {
  const int Percent = std::min(P.Percent(), 100);
  const int Filled = Percent * kBarWidth / 100;
  return "[" + std::string(Filled, '#') + std::string(kBarWidth - Filled, ' ') + "] " +
         std::to_string(Percent) + "%  " + std::to_string(P.Done()) + " of " +
         std::to_string(std::max<Int64>(P.Size(), 0)) + " bytes";
}

void DrawCopy(bool Always) {
  const int Percent = GState.File.Percent();
  if (!Always && Percent == GState.LastPercent) return;
  GState.LastPercent = Percent;
  GState.Line->Draw(BarText(GState.File));
}

void ShowCopy(Integer Copied, Integer Size) {
  GState.File.Update(Copied, Size);
  DrawCopy(false);
}

// The source of a destination name of the tree copy: the same path below the source directory.
std::string SourceOf(const std::string& Dest) {
  std::string Dir = GState.DestDir;
  while (Dir.size() > 1 && Dir.back() == '/') Dir.pop_back();
  if (Dest.size() > Dir.size() && Dest.compare(0, Dir.size(), Dir) == 0 &&
      Dest[Dir.size()] == '/') {
    return GState.SourceDir + Dest.substr(Dir.size());
  }
  return {};
}

void ShowTreeFile(Integer Copied, Integer Size, const String& Name, Integer Count) {
  if (!GState.Line->Shown()) return;
  if (Count != GState.LastCount) {
    GState.LastCount = Count;
    GState.CurrentName = ShownName(Name);
    const std::string Source = SourceOf(GState.CurrentName);
    GState.File.Start(Source.empty() ? -1 : HostSize(Source, -1));
    GState.LastPercent = -1;
  }
  GState.File.Update(Copied, Size);
  const int Percent = GState.File.Percent();
  if (Percent == GState.LastPercent) return;
  GState.LastPercent = Percent;
  GState.Line->Draw(std::to_string(Count) + "  " + std::to_string(GState.File.Done()) + " of " +
                    std::to_string(std::max<Int64>(GState.File.Size(), 0)) + " bytes  " +
                    GState.CurrentName);
}

// The two operands of a copy command; neither may be standard input or output.
void TwoOperands(const ParsedArgs& Parsed) {
  if (Parsed.Operands.size() != 2) throw UsageError{"takes a SOURCE and a DESTINATION"};
  for (const std::string& Arg : Parsed.Operands) RefuseStdin(Arg);
}

}  // namespace

int RunCopy(std::span<const std::string> Args) {
  const ParsedArgs Parsed = ParseArgs(Args, {});
  TwoOperands(Parsed);
  const std::string& Source = Parsed.Operands[0];
  TStatusLine Line;
  GState = TCopyState{};
  GState.Line = &Line;
  GState.File.Start(HostSize(Source, -1));
  TFailureReport Failures;
  Integer Rc;
  {
    TInterruptGuard Guard;
    try {
      Rc = FileCopyFeedBk(HostPathName(Source), HostPathName(Parsed.Operands[1]), true, ShowCopy,
                          Failures.Failure());
    } catch (const EInOutError& E) {
      ComplainAbout(Source, E);
      return kExitFailure;
    }
  }
  if (Rc == kCopyOk && GInterrupted == 0) {
    GState.File.Complete();
    DrawCopy(true);
  }
  Line.Keep();
  const bool Failed = Failures.Report();
  if (Rc != kCopyOk || Failed) {
    if (!Failed) Complain(Source + ": not copied");  // a failure without a name
    return kExitFailure;
  }
  if (GInterrupted != 0) {
    Complain("interrupted: nothing was written");
    return kExitFailure;
  }
  return kExitOk;
}

int RunTreeCopy(std::span<const std::string> Args) {
  const ParsedArgs Parsed = ParseArgs(Args, {});
  TwoOperands(Parsed);
  TStatusLine Line;
  GState = TCopyState{};
  GState.Line = &Line;
  GState.SourceDir = Parsed.Operands[0];
  GState.DestDir = Parsed.Operands[1];
  TFailureReport Failures;
  {
    TInterruptGuard Guard;
    CopyFileTree(HostPathName(Parsed.Operands[0]), HostPathName(Parsed.Operands[1]), true,
                 ShowTreeFile, Failures.Failure());
  }
  Line.Clear();
  const bool Failed = Failures.Report();
  if (GInterrupted != 0) {
    Complain("interrupted: the file being copied was not written");
    return kExitFailure;
  }
  return Failed ? kExitFailure : kExitOk;
}

}  // namespace vyn::cli
