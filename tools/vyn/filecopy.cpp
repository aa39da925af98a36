// vyn copy, vyn tree-copy: FileCopyFeedBk and CopyFileTree of the file-system unit, with their
// progress on standard output.
//
// On a terminal copy draws one progress line that it rewrites ("\r") as blocks arrive; elsewhere it
// prints a plain line at every tenth of the file. tree-copy prints one line per file started
// ("N NAME"). An interrupt (Ctrl-C) asks the copy to stop through AbortAnyFileCopying: the file
// being copied is then not written at all (the library writes under a temporary name), and the
// command exits 1. The copy gets the source's modification time and permission bits (with write
// permission for the owner).
#include <signal.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <string>

#include "vyn/filesys/filesys.h"
#include "vyn/platform/paths.h"
#include "vyn/platform/strings.h"

#include "cli.h"

namespace vyn::cli {

namespace {

constexpr int kBarWidth = 30;
constexpr int kPlainSteps = 10;  // lines printed for a copy when not on a terminal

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

// The host path of a name the library built (verbatim names give back their host path).
std::string Shown(const String& Name) {
  const std::string Host = HostPath(Name);
  return Host.empty() ? StringToUtf8(Name) : Host;
}

// The progress of one file copy.
struct TProgress {
  bool Terminal = false;
  int LastShown = -1;  // percent on a terminal, tenths elsewhere
};
TProgress GProgress;

std::string Bytes(Integer N) {
  char Text[32];
  if (N < 1024 * 1024) {
    std::snprintf(Text, sizeof Text, "%" PRId32 " bytes", N);
  } else {
    std::snprintf(Text, sizeof Text, "%.1f MiB", N / (1024.0 * 1024.0));
  }
  return Text;
}

void ShowCopy(Integer Copied, Integer Size) {
  const int Percent = Size > 0 ? static_cast<int>(100.0 * Copied / Size) : 100;
  if (GProgress.Terminal) {
    if (Percent == GProgress.LastShown) return;
    GProgress.LastShown = Percent;
    const int Filled = Percent * kBarWidth / 100;
    Out("\r[" + std::string(Filled, '#') + std::string(kBarWidth - Filled, ' ') + "] " +
        std::to_string(Percent) + "%  " + Bytes(Copied) + " of " + Bytes(Size) + "  ");
    FlushOut();
    return;
  }
  const int Step = Percent * kPlainSteps / 100;
  if (Step == GProgress.LastShown) return;
  GProgress.LastShown = Step;
  Out(std::to_string(Percent) + "% " + std::to_string(Copied) + " of " + std::to_string(Size) +
      " bytes\n");
}

std::string FailureText(const TFileOpFailure& Why) {
  return Shown(Why.FileName) + ": " + StringToUtf8(Why.Reason);
}

void ShowTreeFile(Integer, Integer, const String& Name, Integer Count) {
  if (Count == GProgress.LastShown) return;
  GProgress.LastShown = Count;
  Out(std::to_string(Count) + " " + Shown(Name) + "\n");
}

// The two operands of a copy command.
void TwoOperands(const ParsedArgs& Parsed) {
  if (Parsed.Operands.size() != 2) throw UsageError{"takes a SOURCE and a DESTINATION"};
}

}  // namespace

int RunCopy(std::span<const std::string> Args) {
  const ParsedArgs Parsed = ParseArgs(Args, {});
  TwoOperands(Parsed);
  const std::string& Source = Parsed.Operands[0];
  GProgress = TProgress{};
  GProgress.Terminal = ::isatty(STDOUT_FILENO) == 1;
  TFileOpFailure Why;
  Integer Rc;
  {
    TInterruptGuard Guard;
    try {
      Rc = FileCopyFeedBk(HostPathName(Source), HostPathName(Parsed.Operands[1]), true, ShowCopy,
                          &Why);
    } catch (const EInOutError& E) {
      ComplainAbout(Source, E);
      return kExitFailure;
    }
  }
  if (GProgress.Terminal) Out("\n");
  if (Rc != kCopyOk) {
    Complain(FailureText(Why));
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
  GProgress = TProgress{};
  TFileOpFailure Why;
  {
    TInterruptGuard Guard;
    CopyFileTree(HostPathName(Parsed.Operands[0]), HostPathName(Parsed.Operands[1]), true,
                 ShowTreeFile, &Why);
  }
  if (GInterrupted != 0) {
    Complain("interrupted: the file being copied was not written");
    return kExitFailure;
  }
  if (Why.ErrorCode != 0) {
    Complain(FailureText(Why));
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace vyn::cli
