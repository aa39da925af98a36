// The GTK chooser back end: its side of the helper protocol against scripted helpers (what it
// sends, what it makes of each answer, of broken, dying, silent and hung helpers), then the real
// helper on a private Xvfb display that is stopped or whose helper is killed while the chooser is
// open, with the calling process's locale checked before and after.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "vyn/filesys/savedialog.h"
#include "vyn/platform/dialogs.h"
#include "vyn/platform/paths.h"
#include "vyn/platform/strings.h"

#include "tests/support/scratch_dir.h"

namespace vyn {
namespace {

using namespace std::chrono_literals;

// A helper program written as a shell script in a scratch folder. It says "ready", keeps the
// request lines in request.txt up to "save" or "overwrite", notes its process id in pid.txt, then
// runs Body (where $D is the scratch folder).
class TScriptedHelper {
 public:
  explicit TScriptedHelper(const std::string& Body, const std::string& Greeting = "ready\t2") {
    const std::string Path = S.Host("helper.sh");
    std::ofstream(Path) << "#!/bin/bash\nD='" << S.Path() << "'\necho $$ >\"$D/pid.txt\"\n"
                        << (Greeting.empty() ? "exit 0" : "printf '" + Greeting + "\\n'") << "\n"
                        << "while IFS= read -r L; do printf '%s\\n' \"$L\" >>\"$D/request.txt\";"
                           " case \"$L\" in save|overwrite*) break;; esac; done\n"
                        << Body << "\n";
    ::chmod(Path.c_str(), 0755);
    Backend = std::make_shared<TGtkSaveDialog>(Path);
  }
  std::string File(const std::string& Name) const { return testutil::ReadBytes(S.Host(Name)); }
  // True while the helper's process still exists (not yet reaped).
  bool HelperAlive() const {
    const std::string Pid = File("pid.txt");
    return !Pid.empty() && ::kill(std::stoi(Pid), 0) == 0;
  }

  testutil::TScratch S;
  std::shared_ptr<TGtkSaveDialog> Backend;
};

// A two-type dialog shown through Backend.
std::unique_ptr<TFileSaveDialog> Dialog(std::shared_ptr<TSaveDialogBackend> Backend) {
  auto D = std::make_unique<TFileSaveDialog>(nullptr);
  D->SetTitle(u"Save report");
  D->AddFileType(u"Text files", u"*.txt");
  D->AddFileType(u"Tables", u" *.Csv ; [x]*.*; ");
  D->SetFileTypeIndex(2);
  D->SetBackend(std::move(Backend));
  return D;
}

TEST(TGtkSaveDialog, SendsTheRequestAndTakesTheChosenName) {
  TScriptedHelper H(R"(printf "accept\t2\t%s/r\303\244port.csv\n" "$D")");
  auto D = Dialog(H.Backend);
  D->SetFileName(WindowsPath(H.S.Path()) + u"\\old.csv");
  ASSERT_TRUE(D->Execute()) << StringToUtf8(GtkDialogError());
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(D->FileName(), WindowsPath(H.S.Path()) + u"\\r\u00E4port.csv");
  EXPECT_EQ(D->FileTypeIndex(), 2);
  // Masks go as patterns that match without regard to case; "[" stays an ordinary character.
  EXPECT_EQ(H.File("request.txt"),
            "title\tSave report\nfolder\t" + H.S.Path() +
                "/\nname\told.csv\ntype\tText files\t*.[tT][xX][tT]\n"
                "type\tTables\t*.[cC][sS][vV]\t[[][xX]]*.*\nindex\t2\nsave\n");
  EXPECT_FALSE(H.HelperAlive());  // ended and reaped
}

TEST(TGtkSaveDialog, ANameThatWouldReachAnotherFileComesBackVerbatim) {
  const struct {
    const char* Name;
    const char* Format;  // the helper's printf format of the name in the scratch folder
    std::string Host;    // the host name it stands for
    bool Verbatim;
  } Rows[] = {
      {"a plain name", "new.txt", "new.txt", false},
      {"a name holding a backslash", R"(a\\\\b.txt)", "a\\b.txt", true},
      {"a new name whose case twin exists", "Plot.png", "Plot.png", true},
      {"a name that is not UTF-8", R"(caf\351.txt)", "caf\xE9.txt", true},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    TScriptedHelper H(std::string(R"(printf 'accept\t1\t%s/)") + R.Format + R"(\n' "$D")");
    std::ofstream(H.S.Host("plot.png")) << "x";
    auto D = Dialog(H.Backend);
    ASSERT_TRUE(D->Execute()) << StringToUtf8(GtkDialogError());
    EXPECT_EQ(D->FileName().starts_with(kHostPathPrefix), R.Verbatim)
        << StringToUtf8(D->FileName());
    EXPECT_EQ(HostPath(D->FileName()), H.S.Host(R.Host));  // the very file the helper named
  }
}

TEST(TGtkSaveDialog, TheOverwriteCheckLooksAtTheChosenFile) {
  const struct {
    const char* Existing;  // in the scratch folder
    bool Asked;
  } Rows[] = {
      {"a\\b.txt", true},  // the chosen file itself
      {"a/b.txt", false},  // only the file that the Windows form "...\a\b.txt" would reach
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Existing);
    TScriptedHelper H(R"(printf 'accept\t1\t%s/a\\\\b.txt\n' "$D")");
    std::filesystem::create_directories(H.S.Host("a"));
    std::ofstream(H.S.Host(R.Existing)) << "x";
    TUnivSaveDialog U(nullptr);
    U.SetBackend(H.Backend);
    U.SetParameters(u"filter=\"Text|*.txt\" ext=\"txt\"");
    std::vector<String> Asked;
    U.SetOnOverwrite([&](TObject*, const String& Name, TModalResult& Reply) {
      Asked.push_back(Name);
      Reply = mrYes;
    });
    ASSERT_TRUE(U.Execute()) << StringToUtf8(GtkDialogError());
    EXPECT_EQ(HostPath(U.FileName()), H.S.Host("a\\b.txt"));  // the forced extension kept it
    EXPECT_EQ(Asked.size(), R.Asked ? 1u : 0u);
  }
}

TEST(TGtkSaveDialog, TypeChangesReachTheHandlerAndItsNameGoesBack) {
  TScriptedHelper H(
      "printf 'changed\\t1\\treport.csv\\n'; IFS= read -r R; printf '%s\\n' \"$R\" >\"$D/reply1\"\n"
      "printf 'changed\\t2\\tx\\n'; IFS= read -r R; printf '%s\\n' \"$R\" >\"$D/reply2\"\n"
      "printf 'accept\\t1\\t/tmp/report.txt\\n'");
  auto D = Dialog(H.Backend);
  std::vector<std::pair<Integer, String>> Seen;
  D->SetOnTypeChange([&](TObject*) {
    Seen.emplace_back(D->CurrentFileTypeIndex(), D->CurrentFileName());
    if (D->CurrentFileTypeIndex() == 1) D->SetCurrentFileName(u"report\tnew.txt");
  });
  ASSERT_TRUE(D->Execute()) << StringToUtf8(GtkDialogError());
  ASSERT_EQ(Seen.size(), 2u);
  EXPECT_EQ(Seen[0], std::make_pair(Integer{1}, String(u"report.csv")));
  EXPECT_EQ(Seen[1], std::make_pair(Integer{2}, String(u"x")));
  EXPECT_EQ(H.File("reply1"), "name\treport\\tnew.txt\n");  // escaped on the line
  EXPECT_EQ(H.File("reply2"), "keep\n");
  EXPECT_EQ(D->FileName(), u"C:\\tmp\\report.txt");
  EXPECT_EQ(D->FileTypeIndex(), 1);
}

TEST(TGtkSaveDialog, AHandlersExceptionEndsTheHelperAndReachesTheCaller) {
  TScriptedHelper H("printf 'changed\\t1\\tx\\n'; exec sleep 30");
  auto D = Dialog(H.Backend);
  D->SetOnTypeChange([](TObject*) { throw std::runtime_error("handler failed"); });
  EXPECT_THROW(D->Execute(), std::runtime_error);
  EXPECT_FALSE(H.HelperAlive());
}

TEST(TGtkSaveDialog, CancelAndEveryWayAHelperCanFail) {
  const struct {
    const char* Name;
    std::string Greeting, Body;  // Greeting "": the helper ends at once
    Cardinal Error;
    const char* Said;  // part of GtkDialogError()
  } Rows[] = {
      {"a cancel", "ready\t2", "printf 'cancel\\n'", 0, ""},
      {"no display", "fail\tcannot open the display (DISPLAY=:99)", "exit 1", CDERR_INITIALIZATION,
       "cannot open the display (DISPLAY=:99)"},
      {"ended before it was ready", "", "", CDERR_INITIALIZATION, "ended without an answer"},
      {"another protocol version", "ready\t1", "", CDERR_INITIALIZATION,
       "does not speak this library's protocol"},
      {"ended without an answer", "ready\t2", "exit 3", CDERR_DIALOGFAILURE,
       "ended without an answer (exit status 3)"},
      {"killed", "ready\t2", "kill -9 $$", CDERR_DIALOGFAILURE, "killed by signal 9"},
      {"ended before reading the request", "ready\t2\\n'; exit 0; printf '", "",
       CDERR_DIALOGFAILURE, ""},
      {"an unknown answer", "ready\t2", "printf 'hello\\n'; sleep 5", CDERR_DIALOGFAILURE,
       "\"hello\""},
      {"a type outside the list", "ready\t2", "printf 'accept\\t3\\t/tmp/x\\n'",
       CDERR_DIALOGFAILURE, "not its protocol"},
      {"a relative name", "ready\t2", "printf 'accept\\t1\\tx.txt\\n'", CDERR_DIALOGFAILURE,
       "not its protocol"},
      {"a broken escape", "ready\t2", "printf 'accept\\t1\\t/x\\\\q\\n'", CDERR_DIALOGFAILURE,
       "not its protocol"},
      {"an endless line", "ready\t2", "head -c 3000000 /dev/zero | tr '\\0' a 2>/dev/null",
       CDERR_DIALOGFAILURE, "longer than the protocol allows"},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    TScriptedHelper H(R.Body, R.Greeting);
    auto D = Dialog(H.Backend);
    D->SetFileName(u"C:\\tmp\\kept.txt");
    EXPECT_FALSE(D->Execute());
    EXPECT_EQ(CommDlgExtendedError(), R.Error);
    EXPECT_EQ(D->FileName(), u"C:\\tmp\\kept.txt");
    if (*R.Said) {
      EXPECT_NE(StringToUtf8(GtkDialogError()).find(R.Said), std::string::npos)
          << StringToUtf8(GtkDialogError());
    }
    EXPECT_FALSE(H.HelperAlive());
  }
}

TEST(TGtkSaveDialog, AMissingHelperFailsToStart) {
  auto D = Dialog(std::make_shared<TGtkSaveDialog>("/nonexistent/vyn-gtkdialog"));
  EXPECT_FALSE(D->Execute());
  EXPECT_EQ(CommDlgExtendedError(), CDERR_INITIALIZATION);
  EXPECT_EQ(StringToUtf8(GtkDialogError()),
            "the chooser's helper /nonexistent/vyn-gtkdialog cannot be run: No such file or "
            "directory");
}

TEST(TGtkSaveDialog, AHelperPastThePatienceIsEndedEvenIfItIgnoresItsInput) {
  TScriptedHelper H("trap '' TERM; exec sleep 60");
  H.Backend->SetPatience(300ms);
  auto D = Dialog(H.Backend);
  const auto Start = std::chrono::steady_clock::now();
  EXPECT_FALSE(D->Execute());
  EXPECT_LT(std::chrono::steady_clock::now() - Start, 20s);  // not the helper's 60 s
  EXPECT_EQ(CommDlgExtendedError(), CDERR_DIALOGFAILURE);
  EXPECT_NE(StringToUtf8(GtkDialogError()).find("open longer than the caller waits"),
            std::string::npos);
  EXPECT_FALSE(H.HelperAlive());
}

TEST(TGtkSaveDialog, TheHelperGetsNoneOfTheCallersDescriptorsOrSignalSettings) {
  TScriptedHelper H(
      "ls /proc/$$/fd >\"$D/fds\"; grep -E '^Sig(Blk|Ign)' /proc/$$/status >\"$D/signals\";"
      " printf 'cancel\\n'");
  const int Open = ::open("/dev/null", O_RDONLY);  // not close-on-exec
  ASSERT_GE(Open, 3);
  struct sigaction Ignore {
  }, Old{};
  Ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGINT, &Ignore, &Old);
  sigset_t Block, OldMask;
  sigemptyset(&Block);
  sigaddset(&Block, SIGUSR1);
  ::pthread_sigmask(SIG_BLOCK, &Block, &OldMask);
  EXPECT_FALSE(Dialog(H.Backend)->Execute());
  ::pthread_sigmask(SIG_SETMASK, &OldMask, nullptr);
  ::sigaction(SIGINT, &Old, nullptr);
  ::close(Open);
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  // 0, 1 and 2, and whatever bash opens for itself (the ls and the redirection): not Open.
  const std::string Fds = H.File("fds");
  EXPECT_EQ(("\n" + Fds).find("\n" + std::to_string(Open) + "\n"), std::string::npos) << Fds;
  // SigBlk and SigIgn as hexadecimal masks, bit N-1 for signal N.
  const std::string Signals = H.File("signals");
  const auto Mask = [&](const char* Key) {
    const auto At = Signals.find(Key);
    return At == std::string::npos ? ~0ull : std::stoull(Signals.substr(At + 8), nullptr, 16);
  };
  EXPECT_EQ(Mask("SigBlk:\t") >> (SIGUSR1 - 1) & 1, 0u) << Signals;
  EXPECT_EQ(Mask("SigIgn:\t") >> (SIGINT - 1) & 1, 0u) << Signals;
}

TEST(TGtkSaveDialog, AsksWhetherToOverwrite) {
  const struct {
    std::string Body;
    bool Asked;
    TModalResult Reply;
  } Rows[] = {
      {"printf 'answer\\tyes\\n'", true, mrYes},
      {"printf 'answer\\tno\\n'", true, mrNo},
      {"printf 'answer\\tcancel\\n'", true, mrCancel},
      {"printf 'answer\\tmaybe\\n'", false, mrNone},
      {"exit 1", false, mrNone},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Body);
    TScriptedHelper H(R.Body);
    TModalResult Reply = mrNone;
    EXPECT_EQ(H.Backend->AskOverwrite(HostPathName(H.S.Host("a\\b.txt")), Reply), R.Asked);
    EXPECT_EQ(Reply, R.Reply);
    EXPECT_EQ(H.File("request.txt"), "overwrite\t" + H.S.Host("a\\\\b.txt") + "\n");
  }
}

// ---- The real helper on a display of the test's own ------------------------------------------

// A private Xvfb display (DISPLAY is set for the process while it runs); Stop ends it.
class TXvfb {
 public:
  TXvfb() {
    int Pipe[2];
    if (::pipe(Pipe) != 0) return;
    FPid = ::fork();
    if (FPid == 0) {
      ::close(Pipe[0]);
      const int Null = ::open("/dev/null", O_WRONLY);  // its log is not the test's output
      ::dup2(Null, STDOUT_FILENO);
      ::dup2(Null, STDERR_FILENO);
      const std::string Fd = std::to_string(Pipe[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", Fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
               "tcp", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(Pipe[1]);
    std::string Number;  // the display number, then a line end
    for (char C; FPid > 0 && ::read(Pipe[0], &C, 1) == 1 && C != '\n';) Number += C;
    ::close(Pipe[0]);
    if (!Number.empty()) {
      FDisplay = ":" + Number;
      ::setenv("DISPLAY", FDisplay.c_str(), 1);
      ::setenv("GSETTINGS_BACKEND", "memory", 1);
      ::setenv("NO_AT_BRIDGE", "1", 1);
      ::unsetenv("WAYLAND_DISPLAY");
    }
  }
  ~TXvfb() { Stop(); }
  const std::string& Display() const { return FDisplay; }
  void Stop() {
    if (FPid <= 0) return;
    ::kill(FPid, SIGTERM);
    ::waitpid(FPid, nullptr, 0);
    FPid = -1;
  }

 private:
  pid_t FPid = -1;
  std::string FDisplay;
};

bool OnPath(const char* Tool) {
  return std::system(("command -v " + std::string(Tool) + " >/dev/null 2>&1").c_str()) == 0;
}

// Skips the test unless the real helper, Xvfb and xdotool are at hand.
#define REQUIRE_DISPLAY_TOOLS()                                                      \
  do {                                                                               \
    if (::access(GtkDialogHelperPath().c_str(), X_OK) != 0)                          \
      GTEST_SKIP() << "the GTK helper is not built";                                 \
    if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "no Xvfb or xdotool"; \
  } while (false)

// Waits (at most 30 s) until a window named Title is shown on the display.
bool WindowShown(const std::string& Title) {
  return std::system(
             ("timeout 30 xdotool search --sync --name '" + Title + "' >/dev/null 2>&1").c_str()) ==
         0;
}

// The processes this process started and has not reaped, from every thread's children list.
std::vector<pid_t> Children() {
  std::vector<pid_t> Out;
  for (const auto& Task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream In(Task.path() / "children");
    for (pid_t P; In >> P;) Out.push_back(P);
  }
  return Out;
}

TEST(TGtkSaveDialogOnADisplay, ALostDisplayFailsTheDialogNotTheCaller) {
  REQUIRE_DISPLAY_TOOLS();
  TXvfb X;
  ASSERT_FALSE(X.Display().empty());
  auto Gtk = std::make_shared<TGtkSaveDialog>(GtkDialogHelperPath());
  Gtk->SetPatience(60s);
  auto D = Dialog(Gtk);
  D->SetTitle(u"Lost display");
  std::thread Stopper([&] {
    if (WindowShown("Lost display")) X.Stop();
  });
  EXPECT_FALSE(D->Execute());  // the X server goes away while the chooser is open
  Stopper.join();
  EXPECT_EQ(CommDlgExtendedError(), CDERR_DIALOGFAILURE) << StringToUtf8(GtkDialogError());
  // And between two dialogs: the next one cannot start.
  EXPECT_FALSE(D->Execute());
  EXPECT_EQ(CommDlgExtendedError(), CDERR_INITIALIZATION);
  EXPECT_EQ(StringToUtf8(GtkDialogError()),
            "cannot open the display (DISPLAY=" + X.Display() + ")");
  EXPECT_TRUE(Children().empty());
}

TEST(TGtkSaveDialogOnADisplay, AKilledHelperFailsTheDialog) {
  REQUIRE_DISPLAY_TOOLS();
  TXvfb X;
  ASSERT_FALSE(X.Display().empty());
  auto D = Dialog(std::make_shared<TGtkSaveDialog>(GtkDialogHelperPath()));
  D->SetTitle(u"Killed helper");
  const std::vector<pid_t> Before = Children();  // Xvfb
  std::thread Killer([&] {
    if (!WindowShown("Killed helper")) return;
    for (const pid_t P : Children())
      if (std::find(Before.begin(), Before.end(), P) == Before.end()) ::kill(P, SIGKILL);
  });
  EXPECT_FALSE(D->Execute());
  Killer.join();
  EXPECT_EQ(CommDlgExtendedError(), CDERR_DIALOGFAILURE);
  EXPECT_NE(StringToUtf8(GtkDialogError()).find("killed by signal 9"), std::string::npos)
      << StringToUtf8(GtkDialogError());
  EXPECT_EQ(Children(), Before);
}

TEST(TGtkSaveDialogOnADisplay, TheCallersLocaleIsLeftAlone) {
  REQUIRE_DISPLAY_TOOLS();
  // A German locale in the environment, where one can be made: GTK started in this process would
  // take it, and "2.5" would print as "2,5".
  testutil::TScratch Locales;
  // The library's own UTF-8 locale is made before LOCPATH is set: with LOCPATH glibc keeps the
  // path list of every locale it loads, which the leak checker would report.
  EXPECT_EQ(AnsiUpperCase(u"\u00E4"), u"\u00C4");
  const bool German = std::system(("localedef -i de_DE -f UTF-8 " + Locales.Host("de_DE.UTF-8") +
                                   " >/dev/null 2>&1")
                                      .c_str()) == 0;
  if (German) {
    ::setenv("LOCPATH", Locales.Path().c_str(), 1);
    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
  }
  TXvfb X;
  ASSERT_FALSE(X.Display().empty());
  const std::string Before = std::setlocale(LC_NUMERIC, nullptr);
  auto Gtk = std::make_shared<TGtkSaveDialog>(GtkDialogHelperPath());
  Gtk->SetPatience(60s);  // a failure, never a hang, if no key reaches the chooser
  auto D = Dialog(Gtk);
  D->SetTitle(u"Locale");
  std::atomic<bool> Done = false;
  std::thread Canceller([&] {
    // Escape until the chooser closes: a key sent before it takes the focus is lost.
    if (!WindowShown("Locale")) return;
    for (int I = 0; I < 100 && !Done; ++I) {
      std::system("xdotool key Escape >/dev/null 2>&1");
      std::this_thread::sleep_for(300ms);
    }
  });
  EXPECT_FALSE(D->Execute());
  Done = true;
  Canceller.join();
  EXPECT_EQ(CommDlgExtendedError(), 0u) << StringToUtf8(GtkDialogError());  // a cancel
  EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), Before);
  char Text[16];
  std::snprintf(Text, sizeof Text, "%.2f", 2.5);
  EXPECT_STREQ(Text, "2.50");
  if (German) {
    // The environment was one that changes the number format of a process that takes it (shown
    // in a child: glibc keeps what loading a locale allocates for the life of the process).
    FILE* Child = ::popen("/usr/bin/printf '%.2f' 2.5", "r");
    ASSERT_NE(Child, nullptr);
    const std::size_t N = std::fread(Text, 1, sizeof Text - 1, Child);
    Text[N] = '\0';
    ::pclose(Child);
    EXPECT_STREQ(Text, "2,50");
  }
}

}  // namespace
}  // namespace vyn
