// What the commands of the vyn tool share: argument parsing, messages, input files and standard
// output (see cli.h).
#include <errno.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "vyn/platform/exceptions.h"
#include "vyn/platform/paths.h"
#include "vyn/platform/strings.h"

#include "cli.h"

namespace vyn::cli {

namespace {

std::string_view GCommand = "vyn";

TStatusLine* GStatus = nullptr;  // the progress line on standard error, while one lives

// Standard input read straight from descriptor 0, so that it starts where the caller left it and
// works whatever it is (file, pipe, terminal, socket). Read fills the whole request unless the
// input ends, as the library's streams do; ReadSome returns after one system read.
class TStdinStream : public TStream {
 public:
  Int64 Read(void* Buffer, Int64 Count) override {
    Int64 Done = 0;
    while (Done < Count) {
      const Int64 Got = ReadSome(static_cast<char*>(Buffer) + Done, Count - Done);
      if (Got == 0) break;
      Done += Got;
    }
    return Done;
  }
  Int64 ReadSome(void* Buffer, Int64 Count) {
    for (;;) {
      const ssize_t Got = ::read(STDIN_FILENO, Buffer, static_cast<size_t>(Count));
      if (Got >= 0) {
        FPosition += Got;
        return Got;
      }
      if (errno != EINTR) throw EReadError(u"Cannot read file \"-\". " + ErrnoText(errno));
    }
  }
  Int64 Write(const void*, Int64) override { return 0; }
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override {
    if ((Offset == 0 && Origin == soCurrent) || (Origin == soBeginning && Offset == FPosition)) {
      return FPosition;
    }
    throw EStreamError(u"Cannot seek in file \"-\". " + ErrnoText(ESPIPE));
  }

 private:
  Int64 FPosition = 0;
};

// ---- Standard output

constexpr std::size_t kOutBlock = 64 * 1024;

struct TOutput {
  std::string Buffer;
  bool LineBuffered = ::isatty(STDOUT_FILENO) == 1;
  bool Written = false;  // bytes have been handed to the system
};

TOutput& Output() {
  static TOutput O;
  return O;
}

}  // namespace

// ---- Arguments -------------------------------------------------------------------------------

bool ParsedArgs::Has(std::string_view Name) const {
  return Value(Name) != nullptr;
}

const std::string* ParsedArgs::Value(std::string_view Name) const {
  const std::string* Found = nullptr;
  for (const auto& [N, V] : Options) {
    if (N == Name) Found = &V;
  }
  return Found;
}

ParsedArgs ParseArgs(std::span<const std::string> Args, std::span<const OptionSpec> Specs,
                     bool DashOperands) {
  ParsedArgs Result;
  bool OptionsEnded = false;
  for (std::size_t I = 0; I < Args.size(); ++I) {
    const std::string& A = Args[I];
    const auto TakeValue = [&](const OptionSpec& S, std::string Shown) {
      if (++I == Args.size()) throw UsageError{"option '" + Shown + "' needs a value"};
      Result.Options.emplace_back(S.Name, Args[I]);
    };
    if (OptionsEnded || A.size() < 2 || A[0] != '-') {
      Result.Operands.push_back(A);
    } else if (A == "--") {
      OptionsEnded = true;
    } else if (A.starts_with("--")) {
      const std::size_t Eq = A.find('=');
      const std::string Name = A.substr(2, Eq == std::string::npos ? std::string::npos : Eq - 2);
      if (Name == "help") throw HelpRequested{};
      const OptionSpec* Spec = nullptr;
      for (const OptionSpec& S : Specs) {
        if (S.Name == Name) Spec = &S;
      }
      if (Spec == nullptr) throw UsageError{"unknown option '--" + Name + "'"};
      if (Eq != std::string::npos) {
        if (!Spec->TakesValue) throw UsageError{"option '--" + Name + "' takes no value"};
        Result.Options.emplace_back(Spec->Name, A.substr(Eq + 1));
      } else if (Spec->TakesValue) {
        TakeValue(*Spec, "--" + Name);
      } else {
        Result.Options.emplace_back(Spec->Name, std::string());
      }
    } else if (DashOperands) {
      Result.Operands.push_back(A);
    } else {
      // A cluster of short options; one that takes a value takes the rest of the cluster or the
      // next argument.
      for (std::size_t K = 1; K < A.size(); ++K) {
        const OptionSpec* Spec = nullptr;
        for (const OptionSpec& S : Specs) {
          if (S.Short != 0 && S.Short == A[K]) Spec = &S;
        }
        const std::string Flag{'-', A[K]};
        if (Spec == nullptr) throw UsageError{"unknown option '" + Flag + "'"};
        if (!Spec->TakesValue) {
          Result.Options.emplace_back(Spec->Name, std::string());
          continue;
        }
        if (K + 1 < A.size()) {
          Result.Options.emplace_back(Spec->Name, A.substr(K + 1));
        } else {
          TakeValue(*Spec, Flag);
        }
        break;
      }
    }
  }
  return Result;
}

long long ParseInteger(std::string_view Arg, std::string_view What) {
  long long V = 0;
  const auto [End, Ec] = std::from_chars(Arg.data(), Arg.data() + Arg.size(), V);
  if (Arg.empty() || Ec != std::errc{} || End != Arg.data() + Arg.size()) {
    throw UsageError{std::string(What) + " must be an integer, not '" + std::string(Arg) + "'"};
  }
  return V;
}

double ParseNumber(std::string_view Arg, std::string_view What) {
  double V = 0;
  const auto [End, Ec] = std::from_chars(Arg.data(), Arg.data() + Arg.size(), V);
  if (Arg.empty() || Ec != std::errc{} || End != Arg.data() + Arg.size()) {
    throw UsageError{std::string(What) + " must be a number, not '" + std::string(Arg) + "'"};
  }
  return V;
}

// ---- Messages --------------------------------------------------------------------------------

std::string_view CommandName() {
  return GCommand;
}

void SetCommandName(std::string_view Name) {
  GCommand = Name;
}

void Complain(std::string_view Message) {
  if (GStatus != nullptr) GStatus->Clear();
  std::fprintf(stderr, "vyn %.*s: %.*s\n", static_cast<int>(GCommand.size()), GCommand.data(),
               static_cast<int>(Message.size()), Message.data());
}

void ComplainAbout(std::string_view File, const std::exception& Error) {
  Complain(std::string(File) + ": " + Reason(Error));
}

std::string Reason(const std::exception& Error) {
  // The library names the file in double quotes and puts the system's text behind it:
  //   Cannot open file "NAME". reason        (streams)
  //   Cannot open file "NAME": reason        (text files)
  // The system's text holds no quote, so the last quote followed by ". " or ": " ends the name.
  const std::string Text = Error.what();
  const std::size_t At = Text.rfind('"');
  if (At != std::string::npos &&
      (Text.compare(At, 3, "\". ") == 0 || Text.compare(At, 3, "\": ") == 0)) {
    return Text.substr(At + 3);
  }
  return Text;
}

std::string ShownName(const String& Name) {
  const std::string Host = HostPath(Name);
  if (!Host.empty()) return Host;
  // A verbatim name with no host path (an empty one): what follows the prefix, as typed.
  if (Name.starts_with(kHostPathPrefix)) {
    const std::string Rest = StringToUtf8(Name.substr(kHostPathPrefix.size()));
    return Rest.empty() ? "." : Rest;
  }
  return StringToUtf8(Name);
}

void ComplainAboutEntry(const String& Name, int ErrorCode, const String& Reason) {
  Complain(ShownName(Name) + ": " +
           (Reason.empty() ? std::string(std::strerror(ErrorCode)) : StringToUtf8(Reason)));
}

TFailureReport::TFailureReport() {
  FFailure.OnFailure = [](const String& Name, Integer ErrorCode, const String& Why) {
    ComplainAboutEntry(Name, ErrorCode, Why);
  };
}

bool TFailureReport::Report() const {
  return FFailure.Count > 0;
}

// ---- Input -----------------------------------------------------------------------------------

void RefuseStdin(std::string_view Arg) {
  if (IsStdin(Arg)) {
    throw UsageError{"cannot take standard input (-); a file named - is ./-"};
  }
}

std::string TScratchDir::Host(std::string_view Name) {
  if (FDir.empty()) {
    const char* Tmp = std::getenv("TMPDIR");
    std::string Templ = std::string(Tmp != nullptr && *Tmp != 0 ? Tmp : "/tmp") + "/vyn-XXXXXX";
    if (::mkdtemp(Templ.data()) == nullptr) {
      throw std::runtime_error("cannot make a temporary directory in " +
                               Templ.substr(0, Templ.rfind('/')) + ": " + std::strerror(errno));
    }
    FDir = Templ;
  }
  return FDir + "/" + std::string(Name);
}

TScratchDir::~TScratchDir() {
  if (FDir.empty()) return;
  std::error_code Ignored;
  std::filesystem::remove_all(FDir, Ignored);
}

void SpoolStdin(const std::string& Host, Int64 Limit) {
  const int Fd = ::open(Host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (Fd < 0) throw std::runtime_error(Host + ": " + std::strerror(errno));
  TStdinStream In;
  std::vector<char> Block(kOutBlock);
  Int64 Left = Limit < 0 ? INT64_MAX : Limit;
  int Error = 0;
  while (Left > 0 && Error == 0) {
    const Int64 Got =
        In.ReadSome(Block.data(), std::min<Int64>(Left, static_cast<Int64>(Block.size())));
    if (Got == 0) break;
    Left -= Got;
    for (Int64 Done = 0; Done < Got;) {
      const ssize_t Put = ::write(Fd, Block.data() + Done, static_cast<std::size_t>(Got - Done));
      if (Put < 0 && errno == EINTR) continue;
      if (Put <= 0) {
        Error = Put < 0 ? errno : ENOSPC;
        break;
      }
      Done += Put;
    }
  }
  if (::close(Fd) != 0 && Error == 0) Error = errno;
  if (Error != 0) throw std::runtime_error(Host + ": " + std::strerror(Error));
}

void CopyFileToOut(const std::string& Host) {
  TFileStream In(HostPathName(Host), fmOpenRead);
  std::vector<char> Block(kOutBlock);
  for (;;) {
    const Int64 Got = In.Read(Block.data(), static_cast<Int64>(Block.size()));
    if (Got <= 0) break;
    Out(std::string_view(Block.data(), static_cast<std::size_t>(Got)));
  }
}

std::unique_ptr<TStream> OpenInput(const std::string& Arg) {
  if (IsStdin(Arg)) return std::make_unique<TStdinStream>();
  return std::make_unique<TFileStream>(HostPathName(Arg), fmOpenRead);
}

std::vector<std::string> FilesOrStdin(const std::vector<std::string>& Operands) {
  if (Operands.empty()) return {"-"};
  return Operands;
}

bool TLineReader::Fill() {
  if (FEnded) return false;
  FBuffer.erase(0, FStart);
  FStart = 0;
  const std::size_t Old = FBuffer.size();
  FBuffer.resize(Old + kBlock);
  // Standard input hands over what one read gives, so lines typed at a terminal or written into a
  // pipe are seen as they arrive.
  auto* Stdin = dynamic_cast<TStdinStream*>(&FIn);
  const Int64 Got = Stdin != nullptr ? Stdin->ReadSome(FBuffer.data() + Old, kBlock)
                                     : FIn.Read(FBuffer.data() + Old, kBlock);
  FBuffer.resize(Old + static_cast<std::size_t>(Got));
  if (Got == 0) {
    FEnded = true;
    return false;
  }
  if (FOnBlock) FOnBlock(std::string_view(FBuffer).substr(Old));
  return true;
}

bool TLineReader::Next() {
  for (;;) {
    if (FPendingLf && FStart < FBuffer.size()) {
      // The line before ended at a CR; an LF right behind it belongs to that line end.
      if (FBuffer[FStart] == '\n') ++FStart;
      FPendingLf = false;
    }
    const std::string_view Rest = std::string_view(FBuffer).substr(FStart);
    const std::size_t End = Rest.find_first_of("\r\n");
    if (End != std::string_view::npos) {
      FLine = Rest.substr(0, End);
      FStart += End + 1;
      if (Rest[End] == '\r') {
        if (End + 1 < Rest.size()) {
          if (Rest[End + 1] == '\n') ++FStart;
        } else {
          FPendingLf = true;  // decided when more bytes arrive
        }
      }
      return true;
    }
    const bool Grew = Fill();
    if (!Grew) {
      FPendingLf = false;
      if (FStart == FBuffer.size()) return false;
      FLine = std::string_view(FBuffer).substr(FStart);
      FStart = FBuffer.size();
      return true;
    }
  }
}

// ---- Output ----------------------------------------------------------------------------------

void FlushOut() {
  TOutput& O = Output();
  std::size_t Done = 0;
  while (Done < O.Buffer.size()) {
    const ssize_t Put = ::write(STDOUT_FILENO, O.Buffer.data() + Done, O.Buffer.size() - Done);
    if (Put < 0 && errno == EINTR) continue;
    if (Put <= 0) {
      const int Error = Put < 0 ? errno : ENOSPC;
      O.Buffer.clear();  // reported once; nothing more is tried
      throw WriteFailure{Error};
    }
    Done += static_cast<std::size_t>(Put);
    O.Written = true;
  }
  O.Buffer.clear();
}

void Out(std::string_view Text) {
  TOutput& O = Output();
  O.Buffer.append(Text);
  if (O.Buffer.size() >= kOutBlock ||
      (O.LineBuffered && Text.find('\n') != std::string_view::npos)) {
    FlushOut();
  }
}

void CloseOut() {
  FlushOut();
  if (::close(STDOUT_FILENO) != 0) {
    // A descriptor that was never open is no failure when nothing was written to it.
    if (errno == EBADF && !Output().Written) return;
    if (errno == EINTR) return;  // the descriptor is closed; Linux reports no data lost this way
    throw WriteFailure{errno};
  }
}

Int64 TStdoutStream::Write(const void* Buffer, Int64 Count) {
  if (Count <= 0) return 0;
  Out(std::string_view(static_cast<const char*>(Buffer), static_cast<std::size_t>(Count)));
  FPosition += Count;
  return Count;
}

Int64 TStdoutStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  if (Offset == 0 && Origin == soCurrent) return FPosition;
  throw EStreamError(u"Standard output cannot seek");
}

// ---- Progress --------------------------------------------------------------------------------

TStatusLine::TStatusLine() : FTerminal(::isatty(STDERR_FILENO) == 1) {
  GStatus = this;
}

TStatusLine::~TStatusLine() {
  Keep();
  if (GStatus == this) GStatus = nullptr;
}

void TStatusLine::Draw(std::string_view Text) {
  if (!FTerminal) return;
  struct winsize Size {};
  std::size_t Width = 80;
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &Size) == 0 && Size.ws_col > 1) Width = Size.ws_col;
  // One column is left free, so that the cursor never wraps onto the next line; the text is cut
  // at the start of a UTF-8 character.
  std::size_t Cut = 0, Columns = 0;
  while (Cut < Text.size() && Columns < Width - 1) {
    ++Cut;
    while (Cut < Text.size() && (static_cast<unsigned char>(Text[Cut]) & 0xC0) == 0x80) ++Cut;
    ++Columns;
  }
  std::fprintf(stderr, "\r%.*s\033[K", static_cast<int>(Cut), Text.data());
  std::fflush(stderr);
  FDrawn = true;
}

void TStatusLine::Keep() {
  if (!FDrawn) return;
  std::fputs("\n", stderr);
  std::fflush(stderr);
  FDrawn = false;
}

void TStatusLine::Clear() {
  if (!FDrawn) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  FDrawn = false;
}

}  // namespace vyn::cli
