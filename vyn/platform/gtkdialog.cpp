// The GTK chooser back end: the helper program vyn-gtkdialog, started for each dialog, spoken to in
// the line protocol of detail/dialogwire.h. Nothing of GTK is loaded into this process.
#include <dlfcn.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "vyn/platform/detail/dialogwire.h"
#include "vyn/platform/detail/hostdir.h"
#include "vyn/platform/dialogs.h"
#include "vyn/platform/paths.h"
#include "vyn/platform/strings.h"

extern char** environ;

namespace vyn {

namespace {

using Clock = std::chrono::steady_clock;
using detail::TWireReader;

// How long a helper whose input was closed may take to end before it is killed.
constexpr std::chrono::milliseconds kEndGrace{2000};

// The helper's file, in the library's own directory.
constexpr const char* kHelperFile = "vyn/vyn-gtkdialog";

std::mutex ErrorLock;
String LastGtkError;  // guarded by ErrorLock

void SetGtkError(const std::string& Why) {
  const std::lock_guard Lock(ErrorLock);
  LastGtkError = Utf8ToString(Why);
}

// How a waitpid status says the helper ended.
std::string EndOf(int Status) {
  if (WIFEXITED(Status)) return "exit status " + std::to_string(WEXITSTATUS(Status));
  if (WIFSIGNALED(Status)) {
    const int Sig = WTERMSIG(Status);
    return "killed by signal " + std::to_string(Sig) + " (" + ::strsignal(Sig) + ")";
  }
  return "status " + std::to_string(Status);
}

// A helper process and this side's end of its socket pair. Stop (also on destruction) closes
// that end, which tells the helper to end, waits kEndGrace for it, kills it after that, and reaps
// it: no helper outlives its dialog and none is left a zombie.
class THelper {
 public:
  THelper() = default;
  THelper(const THelper&) = delete;
  THelper& operator=(const THelper&) = delete;
  ~THelper() { Stop(); }

  // Starts the helper at host path Path and waits (at most kGtkStartLimit) until it says that GTK
  // has opened the display. False with the reason in Why.
  bool Start(const std::string& Path, std::string& Why);
  bool Send(std::string_view Line) { return detail::WriteWire(FFd, Line); }
  // The next line of the helper's, split into Fields. False with the reason in Why (which then
  // also says how the helper ended) when none comes by Deadline or the line is not the protocol's.
  bool Receive(std::vector<std::string>& Fields, Clock::time_point Deadline, std::string& Why);
  // Ends the helper as described above; how it ended, in words ("" when it was reaped elsewhere).
  std::string Stop();

 private:
  bool Spawn(const std::string& Path, std::string& Why);

  int FFd = -1;
  pid_t FPid = -1;
  TWireReader FReader{-1};
};

bool THelper::Spawn(const std::string& Path, std::string& Why) {
  struct stat St {};
  int Unusable = 0;
  if (Path.empty()) {
    Unusable = ENOENT;
  } else if (::stat(Path.c_str(), &St) != 0 || ::access(Path.c_str(), X_OK) != 0) {
    Unusable = errno;
  } else if (!S_ISREG(St.st_mode)) {
    Unusable = EACCES;
  }
  if (Unusable != 0) {
    Why = "the chooser's helper " + (Path.empty() ? std::string(kHelperFile) : Path) +
          " cannot be run: " + std::strerror(Unusable);
    return false;
  }
  int Pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, Pair) != 0) {
    Why = std::string("cannot make the chooser's socket pair: ") + std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_adddup2(&Actions, Pair[1], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&Actions, Pair[1], STDOUT_FILENO);
  // None of the application's other descriptors (files, sockets) stays open in the helper.
  posix_spawn_file_actions_addclosefrom_np(&Actions, STDERR_FILENO + 1);
  // The helper starts with every signal in its default disposition and none blocked, whatever
  // the application ignores or blocks.
  posix_spawnattr_t Attr;
  posix_spawnattr_init(&Attr);
  sigset_t Defaults, NoneBlocked;
  sigfillset(&Defaults);
  sigdelset(&Defaults, SIGKILL);
  sigdelset(&Defaults, SIGSTOP);
  sigemptyset(&NoneBlocked);
  posix_spawnattr_setsigdefault(&Attr, &Defaults);
  posix_spawnattr_setsigmask(&Attr, &NoneBlocked);
  posix_spawnattr_setflags(&Attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  char Arg0[] = "vyn-gtkdialog";
  char* Argv[] = {Arg0, nullptr};
  const int Error = ::posix_spawn(&FPid, Path.c_str(), &Actions, &Attr, Argv, environ);
  posix_spawnattr_destroy(&Attr);
  posix_spawn_file_actions_destroy(&Actions);
  ::close(Pair[1]);
  if (Error != 0) {
    ::close(Pair[0]);
    FPid = -1;
    Why = "cannot start the chooser's helper " + Path + ": " + std::strerror(Error);
    return false;
  }
  FFd = Pair[0];
  FReader = TWireReader(FFd);
  return true;
}

bool THelper::Start(const std::string& Path, std::string& Why) {
  if (!Spawn(Path, Why)) return false;
  std::vector<std::string> Fields;
  if (!Receive(Fields, Clock::now() + kGtkStartLimit, Why)) return false;
  if (Fields[0] == "ready" && Fields.size() == 2 && Fields[1] == detail::kWireVersion) return true;
  if (Fields[0] == "fail" && Fields.size() == 2) {
    Why = Fields[1];
  } else {
    Why = "the chooser's helper " + Path + " does not speak this library's protocol";
  }
  Stop();
  return false;
}

bool THelper::Receive(std::vector<std::string>& Fields, Clock::time_point Deadline,
                      std::string& Why) {
  std::string Line;
  switch (FReader.Read(Line, Deadline)) {
    case TWireReader::TResult::Line:
      if (detail::SplitWireLine(Line, Fields)) return true;
      Why = "the chooser's helper sent a line that is not its protocol";
      break;
    case TWireReader::TResult::End:
      Why = "the chooser's helper ended without an answer";
      break;
    case TWireReader::TResult::Timeout:
      Why = "the chooser was open longer than the caller waits";
      break;
    case TWireReader::TResult::TooLong:
      Why = "the chooser's helper sent a line longer than the protocol allows";
      break;
    case TWireReader::TResult::Error:
      Why = std::string("cannot read from the chooser's helper: ") + std::strerror(errno);
      break;
  }
  if (const std::string End = Stop(); !End.empty()) Why += " (" + End + ")";
  return false;
}

std::string THelper::Stop() {
  if (FFd >= 0) {
    ::close(FFd);
    FFd = -1;
  }
  if (FPid <= 0) return {};
  const pid_t Pid = FPid;
  FPid = -1;
  int Status = 0;
  const auto KillAt = Clock::now() + kEndGrace;
  long Pause = 1'000'000;  // ns; doubled up to 50 ms
  for (;;) {
    const pid_t R = detail::RetryOnEintr([&] { return ::waitpid(Pid, &Status, WNOHANG); });
    if (R == Pid) return EndOf(Status);
    if (R < 0) return {};  // reaped by the application's own handler
    if (Clock::now() >= KillAt) break;
    const timespec Nap{0, Pause};
    ::nanosleep(&Nap, nullptr);
    Pause = Pause * 2 > 50'000'000 ? 50'000'000 : Pause * 2;
  }
  ::kill(Pid, SIGKILL);
  const pid_t R = detail::RetryOnEintr([&] { return ::waitpid(Pid, &Status, 0); });
  return R == Pid ? EndOf(Status) + ", after it was told to end" : std::string();
}

// The deadline of a dialog that opens now.
Clock::time_point DeadlineOf(std::chrono::milliseconds Patience) {
  return Patience.count() > 0 ? Clock::now() + Patience : Clock::time_point::max();
}

// A type index from the helper: 0..Count, else -1.
int IndexField(const std::string& Field, std::size_t Count) {
  if (Field.empty() || Field.size() > 6) return -1;
  int N = 0;
  for (const char C : Field) {
    if (C < '0' || C > '9') return -1;
    N = N * 10 + (C - '0');
  }
  return static_cast<std::size_t>(N) <= Count ? N : -1;
}

// One pattern of a mask as a chooser pattern that matches without regard to case: each cased
// character becomes a bracket of its cases ("*.txt" gives "*.[tT][xX][tT]"), "[" a bracket of its
// own, so that a mask reads as on Windows, where brackets are ordinary characters.
std::string CaseFreePattern(std::u16string_view Pattern) {
  String Out;
  for (const char16_t C : Pattern) {
    const char32_t Lower = AnsiLowerChar(C), Upper = AnsiUpperChar(C);
    if (C == u'[') {
      Out += u"[[]";
    } else if ((Lower != C || Upper != C) && Lower <= 0xFFFF && Upper <= 0xFFFF) {
      Out += u'[';
      Out += static_cast<char16_t>(Lower);
      if (Upper != Lower) Out += static_cast<char16_t>(Upper);
      if (C != Lower && C != Upper) Out += C;  // a title-case letter
      Out += u']';
    } else {
      Out += C;
    }
  }
  return StringToUtf8(Out);
}

// The "type" line of one entry of the type list: each ";"-separated pattern of its mask, without
// blanks around it, "*.*" as "*" (every name, as on Windows); an empty mask as "*".
std::string TypeLine(const TFileTypeItem& Type) {
  std::string Line = "type\t" + detail::EscapeWireField(StringToUtf8(Type.DisplayName));
  const std::u16string_view Mask(Type.FileMask);
  bool Any = false;
  for (std::size_t Start = 0; Start <= Mask.size();) {
    std::size_t End = Mask.find(u';', Start);
    if (End == std::u16string_view::npos) End = Mask.size();
    std::u16string_view P = Mask.substr(Start, End - Start);
    while (!P.empty() && P.front() == u' ') P.remove_prefix(1);
    while (!P.empty() && P.back() == u' ') P.remove_suffix(1);
    if (!P.empty()) {
      Line += '\t' + detail::EscapeWireField(P == u"*.*" ? std::string("*") : CaseFreePattern(P));
      Any = true;
    }
    Start = End + 1;
  }
  if (!Any) Line += "\t*";
  return Line + '\n';
}

// The name field and type while a type-change handler runs, answered from the helper's report.
class TReportedView : public TFileSaveDialog::TLiveView {
 public:
  TReportedView(Integer Type, String Name) : FType(Type), FName(std::move(Name)) {}
  Integer FileTypeIndex() const override { return FType; }
  String FileName() const override { return FName; }
  void SetFileName(const String& Name) override {
    FName = Name;
    Changed = true;
  }
  bool Changed = false;

 private:
  Integer FType;
  String FName;
};

// The directory of this library, with a trailing "/"; "" when it cannot be told.
std::string LibraryDirectory() {
  Dl_info Info{};
  if (dladdr(reinterpret_cast<void*>(&GtkDialogHelperPath), &Info) == 0 || !Info.dli_fname)
    return {};
  const std::string Path = Info.dli_fname;
  const auto Slash = Path.rfind('/');
  return Slash == std::string::npos ? std::string() : Path.substr(0, Slash + 1);
}

}  // namespace

TGtkSaveDialog::TGtkSaveDialog(std::string HelperPath) : FHelperPath(std::move(HelperPath)) {}

bool TGtkSaveDialog::Run(TFileSaveDialog& Dialog, Cardinal& ErrorCode) {
  ErrorCode = 0;
  const auto Deadline = DeadlineOf(FPatience);
  THelper Helper;
  std::string Why;
  if (!Helper.Start(FHelperPath, Why)) {
    SetGtkError(Why);
    ErrorCode = CDERR_INITIALIZATION;
    return false;
  }
  // A proposed name with a directory opens in that directory; a bare name in DefaultFolder.
  const String Proposed = Dialog.FileName();
  const String ProposedDir = ExtractFilePath(Proposed);
  const auto& Types = Dialog.FileTypes();
  std::string Request =
      detail::WireLine({"title", StringToUtf8(Dialog.Title())}) +
      detail::WireLine(
          {"folder", HostPath(ProposedDir.empty() ? Dialog.DefaultFolder() : ProposedDir)}) +
      detail::WireLine({"name", StringToUtf8(ExtractFileName(Proposed))});
  for (const TFileTypeItem& T : Types) Request += TypeLine(T);
  Request += detail::WireLine({"index", std::to_string(Dialog.FileTypeIndex())});
  Request += detail::WireLine({"save"});

  bool Sent = Helper.Send(Request);
  std::vector<std::string> F;
  while (Sent && Helper.Receive(F, Deadline, Why)) {
    if (F[0] == "cancel" && F.size() == 1) return false;
    const int Index = F.size() == 3 ? IndexField(F[1], Types.size()) : -1;
    if (F[0] == "accept" && Index >= 0 && F[2].starts_with('/') &&
        F[2].find('\0') == std::string::npos) {
      Dialog.SetFileName(ExactWindowsPath(F[2]));
      if (!Types.empty()) Dialog.SetFileTypeIndex(Index);
      return true;
    }
    if (F[0] != "changed" || Index < 0) {
      Why = "the chooser's helper said \"" + F[0] + "\", which is not its protocol";
      break;
    }
    TReportedView View(Index, Utf8ToString(F[2]));
    {
      const TFileSaveDialog::TLiveScope Live(Dialog, View);
      Dialog.TypeChanged();  // an exception ends the helper on its way out
    }
    Sent = Helper.Send(View.Changed ? detail::WireLine({"name", StringToUtf8(View.FileName())})
                                    : detail::WireLine({"keep"}));
  }
  if (!Sent) Why = std::string("cannot write to the chooser's helper: ") + std::strerror(errno);
  SetGtkError(Why);
  ErrorCode = CDERR_DIALOGFAILURE;
  return false;
}

bool TGtkSaveDialog::AskOverwrite(const String& FileName, TModalResult& Reply) {
  const auto Deadline = DeadlineOf(FPatience);
  THelper Helper;
  std::string Why;
  std::vector<std::string> F;
  if (Helper.Start(FHelperPath, Why) &&
      Helper.Send(detail::WireLine({"overwrite", HostPath(FileName)})) &&
      Helper.Receive(F, Deadline, Why)) {
    static constexpr std::pair<std::string_view, TModalResult> kAnswers[] = {
        {"yes", mrYes}, {"no", mrNo}, {"cancel", mrCancel}};
    for (const auto& [Word, Result] : kAnswers) {
      if (F.size() == 2 && F[0] == "answer" && F[1] == Word) {
        Reply = Result;
        return true;
      }
    }
    Why = "the chooser's helper answered the overwrite question outside its protocol";
  }
  SetGtkError(Why.empty() ? std::string("cannot write to the chooser's helper") : Why);
  return false;
}

std::string GtkDialogHelperPath() {
  const std::string Dir = LibraryDirectory();
  return Dir.empty() ? std::string() : Dir + kHelperFile;
}

std::shared_ptr<TGtkSaveDialog> GtkSaveDialogBackend() {
  static std::mutex Lock;
  static std::shared_ptr<TGtkSaveDialog> Started;  // guarded by Lock
  const std::lock_guard Guard(Lock);
  if (Started) return Started;
  auto Backend = std::make_shared<TGtkSaveDialog>(GtkDialogHelperPath());
  THelper Probe;
  std::string Why;
  if (!Probe.Start(Backend->HelperPath(), Why)) {
    SetGtkError(Why);
    return nullptr;
  }
  Started = std::move(Backend);
  return Started;
}

String GtkDialogError() {
  const std::lock_guard Lock(ErrorLock);
  return LastGtkError;
}

}  // namespace vyn
