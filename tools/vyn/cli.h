// The command table of the vyn tool and what its commands share: argument parsing, the files they
// read, standard output and the form of their messages. Each capability of the library adds its
// commands to the table in main.cpp and implements them in a file of its own beside it.
//
// Conventions every command keeps:
// - File arguments are host paths used exactly as given (HostPathName): no drive letters, no case
//   lookup, "\" an ordinary character, ".." left to the host. "-" is standard input, and a command
//   that reads files reads standard input when none is given; one that acts on files by name
//   refuses "-" (RefuseStdin) and says so in its help.
// - Messages go to standard error as "vyn CMD: FILE: REASON" (or "vyn CMD: REASON").
// - Standard output is written through Out(); a failure to write it, found at any write or at the
//   final flush and close, ends the command with "vyn CMD: write error: REASON" and exit code 1.
// - Exit codes: 0 success, 1 failure, 2 bad arguments (grep and find: 0 found, 1 none, 2 an
//   error).
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vyn/filesys/treeops.h"
#include "vyn/platform/stream.h"

namespace vyn::cli {

// Exit codes of every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // the command ran and failed (file missing, ...)
inline constexpr int kExitUsage = 2;    // bad arguments

// Thrown for bad arguments; main prints the message and how to get the command's help.
struct UsageError {
  std::string Message;
};

// Thrown when the command's help was asked for (--help among its options).
struct HelpRequested {};

// Thrown when standard output cannot be written; Error is the errno.
struct WriteFailure {
  int Error;
};

struct Command {
  std::string_view Name;
  std::string_view Synopsis;  // the arguments, e.g. "[-d] [FILE]"
  std::string_view Summary;   // one line of the overview
  std::string_view Help;      // what the command does and its options, lines within 80 columns
  std::string_view Input;     // the closing lines on its input files, if it reads any
  int (*Run)(std::span<const std::string> Args);  // Args excludes the command name
};

// Every command of the tool, in the order of the overview.
std::span<const Command> Commands();

// The commands, one file each.
int RunDemo(std::span<const std::string> Args);
int RunInfo(std::span<const std::string> Args);
int RunFormat(std::span<const std::string> Args);
int RunSigDig(std::span<const std::string> Args);
int RunTimeString(std::span<const std::string> Args);
int RunCrc32(std::span<const std::string> Args);
int RunCrc16(std::span<const std::string> Args);
int RunSha1(std::span<const std::string> Args);
int RunAscii85(std::span<const std::string> Args);
int RunRle(std::span<const std::string> Args);
int RunGrep(std::span<const std::string> Args);
int RunSort(std::span<const std::string> Args);
int RunColor(std::span<const std::string> Args);
int RunPalette(std::span<const std::string> Args);
int RunCpuInfo(std::span<const std::string> Args);
int RunHtml(std::span<const std::string> Args);
int RunCopy(std::span<const std::string> Args);
int RunTreeCopy(std::span<const std::string> Args);
int RunCount(std::span<const std::string> Args);
int RunFind(std::span<const std::string> Args);
int RunTrash(std::span<const std::string> Args);
int RunDelete(std::span<const std::string> Args);
int RunTail(std::span<const std::string> Args);
int RunCrlf(std::span<const std::string> Args);
int RunFileType(std::span<const std::string> Args);
int RunDrives(std::span<const std::string> Args);
int RunAssoc(std::span<const std::string> Args);
int RunPassword(std::span<const std::string> Args);
int RunSaveDialog(std::span<const std::string> Args);
int RunDrawTest(std::span<const std::string> Args);
int RunMarkers(std::span<const std::string> Args);
int RunPrintTest(std::span<const std::string> Args);

// ---- Arguments -------------------------------------------------------------------------------

// One option of a command: "--Name", and "-Short" when Short is not 0.
struct OptionSpec {
  std::string_view Name;
  char Short = 0;
  bool TakesValue = false;
};

struct ParsedArgs {
  // The options in the order given, each by its Name, with its value (empty for a flag).
  std::vector<std::pair<std::string_view, std::string>> Options;
  std::vector<std::string> Operands;

  bool Has(std::string_view Name) const;
  // The value of the last occurrence of Name; null when it was not given.
  const std::string* Value(std::string_view Name) const;
};

// Splits Args into options and operands, GNU style: options may stand anywhere before "--",
// "--name=value" and "--name value" both give a value, short flags combine ("-ia"), "-" alone is an
// operand. --help throws HelpRequested. An unknown option, a missing value or a value given to a
// flag throws UsageError. With DashOperands, arguments that begin with a single "-" are operands
// (for commands that take negative numbers and have no short options).
ParsedArgs ParseArgs(std::span<const std::string> Args, std::span<const OptionSpec> Specs,
                     bool DashOperands = false);

// Parsing helpers for command arguments; they throw UsageError naming the argument.
long long ParseInteger(std::string_view Arg, std::string_view What);
double ParseNumber(std::string_view Arg, std::string_view What);

// ---- Messages --------------------------------------------------------------------------------

// The name of the command running, for messages ("sha1").
std::string_view CommandName();
void SetCommandName(std::string_view Name);

// Writes "vyn CMD: Message" and a line break to standard error (clearing a progress line drawn
// there first, see TStatusLine).
void Complain(std::string_view Message);
// Writes "vyn CMD: File: REASON" to standard error, the reason taken from the error (see Reason).
void ComplainAbout(std::string_view File, const std::exception& Error);
// The reason in a library error about a file: the system's text after the quoted name in
// "Cannot open file "NAME". reason" and the like, the system's text of an EInOutError's errno,
// and the whole message of any other error.
std::string Reason(const std::exception& Error);
// How a name the library hands back (a walk's failure, a found file) is shown: its host path,
// byte for byte as the host stores it, never the verbatim "\\?\" form.
std::string ShownName(const String& Name);
// Writes "vyn CMD: NAME: REASON" for one entry a tree operation could not handle; an empty
// Reason is the system's text of ErrorCode.
void ComplainAboutEntry(const String& Name, int ErrorCode, const String& Reason);

// Collects the failures of a tree operation (TFileOpFailure): Failure() is handed to the library,
// each failure is written as ComplainAboutEntry does as it happens, and Report() tells whether
// any failure happened.
class TFailureReport {
 public:
  TFailureReport();
  TFailureReport(const TFailureReport&) = delete;
  TFailureReport& operator=(const TFailureReport&) = delete;

  TFileOpFailure* Failure() { return &FFailure; }
  bool Report() const;

 private:
  TFileOpFailure FFailure;
};

// ---- Input -----------------------------------------------------------------------------------

// True for the file argument that stands for standard input.
inline bool IsStdin(std::string_view Arg) {
  return Arg == "-";
}

// For the file arguments of commands that cannot take standard input: throws UsageError for "-"
// (a file of that name is reached as ./-).
void RefuseStdin(std::string_view Arg);

// A private directory for the temporary files of one command, made under $TMPDIR (else /tmp)
// when the first name in it is asked for, and removed with them when it goes.
class TScratchDir {
 public:
  TScratchDir() = default;
  ~TScratchDir();
  TScratchDir(const TScratchDir&) = delete;
  TScratchDir& operator=(const TScratchDir&) = delete;

  // The host path of the file Name in it. Throws std::runtime_error naming the reason when the
  // directory cannot be made.
  std::string Host(std::string_view Name);

 private:
  std::string FDir;
};

// Copies at most Limit bytes of standard input (all of it by default) into the new host file
// Host, for the library functions that read a named file. Read errors raise EReadError naming
// "-"; a failure to write Host raises std::runtime_error.
void SpoolStdin(const std::string& Host, Int64 Limit = -1);
// Writes the host file Host to standard output through Out(); raises EReadError when it cannot
// be read.
void CopyFileToOut(const std::string& Host);

// Opens a file argument for reading: standard input for "-", else the host path exactly as given.
// Library errors (EFOpenError, ...) pass to the caller.
std::unique_ptr<TStream> OpenInput(const std::string& Arg);

// The operands, or "-" when there are none.
std::vector<std::string> FilesOrStdin(const std::vector<std::string>& Operands);

// Reads a stream line by line. A line ends at LF, CR LF or CR; Line() gives its bytes without the
// line end, NUL bytes included. Blocks of kBlock bytes are read; OnBlock, when set, sees every
// block as it arrives (before the lines in it are handed out).
class TLineReader {
 public:
  static constexpr std::size_t kBlock = 64 * 1024;

  explicit TLineReader(TStream& In) : FIn(In) {}
  // Moves to the next line; false at the end of the stream. The stream's errors pass on.
  bool Next();
  std::string_view Line() const { return FLine; }

  template <typename F>
  void SetOnBlock(F OnBlock) {
    FOnBlock = std::move(OnBlock);
  }

 private:
  bool Fill();

  TStream& FIn;
  std::string FBuffer;  // bytes read and not yet handed out, from FStart
  std::size_t FStart = 0;
  std::string_view FLine;
  bool FEnded = false;
  bool FPendingLf = false;  // the last line ended at a CR at the end of the buffer
  std::function<void(std::string_view)> FOnBlock;
};

// ---- Output ----------------------------------------------------------------------------------

// Appends Text to standard output (buffered; line by line when it is a terminal). Throws
// WriteFailure when the system refuses the bytes.
void Out(std::string_view Text);
// Hands the buffered output to the system; throws WriteFailure.
void FlushOut();
// Flushes and closes standard output; throws WriteFailure. Called once, at the end.
void CloseOut();

// Standard output as a stream that can only be written forward, through Out().
class TStdoutStream : public TStream {
 public:
  Int64 Read(void*, Int64) override { return 0; }
  Int64 Write(const void* Buffer, Int64 Count) override;
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;

 private:
  Int64 FPosition = 0;
};

// ---- Progress --------------------------------------------------------------------------------

// One line of progress on standard error, drawn only when standard error is a terminal (else
// nothing at all is written, so a log of the command holds no progress). Draw rewrites the line
// in place; Complain clears it before its message, and the next Draw brings it back.
class TStatusLine {
 public:
  TStatusLine();
  ~TStatusLine();
  TStatusLine(const TStatusLine&) = delete;
  TStatusLine& operator=(const TStatusLine&) = delete;

  bool Shown() const { return FTerminal; }
  // Draws Text (cut to the terminal's width) in place of the line before.
  void Draw(std::string_view Text);
  // Ends the line drawn last with a line break, so that it stays on the screen.
  void Keep();
  // Removes the line drawn last.
  void Clear();

 private:
  bool FTerminal = false;
  bool FDrawn = false;
};

}  // namespace vyn::cli
