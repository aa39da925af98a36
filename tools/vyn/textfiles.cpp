// vyn tail, vyn crlf, vyn filetype: the text-file helpers of the file-system unit.
//
// tail prints the last lines as UTF-8, each ended by LF (a file of fewer lines prints all of
// them). crlf repairs line ends byte for byte: every CR gets an LF after it; with one FILE the file
// is repaired in place, and it is replaced only when the repaired copy is complete. filetype names
// what the first four bytes say. The library's helpers read named files, so standard input ("-")
// is first copied into a private temporary file (filetype takes only the four bytes it needs), and
// crlf writes standard output from one.
#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "vyn/filesys/filesys.h"
#include "vyn/platform/paths.h"
#include "vyn/platform/strings.h"

#include "cli.h"

namespace vyn::cli {

namespace {

constexpr Integer kDefaultTail = 10;
constexpr Integer kMaxTail = 1000000;
constexpr Int64 kTypeBytes = 4;  // all that CheckTextFileType reads

// The one FILE operand of a command, "-" when none is given.
std::string OneFile(const ParsedArgs& Parsed) {
  if (Parsed.Operands.size() > 1) throw UsageError{"takes one FILE"};
  return Parsed.Operands.empty() ? "-" : Parsed.Operands[0];
}

// A file operand as a library name: the host path, or for "-" standard input copied into Scratch
// (at most Limit bytes).
String InputName(const std::string& File, TScratchDir& Scratch, Int64 Limit = -1) {
  if (!IsStdin(File)) return HostPathName(File);
  const std::string Host = Scratch.Host("stdin");
  SpoolStdin(Host, Limit);
  return HostPathName(Host);
}

}  // namespace

int RunTail(std::span<const std::string> Args) {
  static constexpr OptionSpec kOptions[] = {{"lines", 'n', true}};
  const ParsedArgs Parsed = ParseArgs(Args, kOptions);
  const std::string File = OneFile(Parsed);
  Integer Count = kDefaultTail;
  if (const std::string* N = Parsed.Value("lines")) {
    const long long V = ParseInteger(*N, "-n");
    if (V < 0 || V > kMaxTail) {
      throw UsageError{"-n must lie in 0.." + std::to_string(kMaxTail) + ", not " + *N};
    }
    Count = static_cast<Integer>(V);
  }
  Integer Total = 0;
  TStrArray Lines;
  try {
    TScratchDir Scratch;
    Lines = ReadLastNLinesOfTextFile(InputName(File, Scratch), Count, Total);
  } catch (const Exception& E) {
    ComplainAbout(File, E);
    return kExitFailure;
  }
  // A shorter file comes after empty entries (when there are not too many of them); its lines
  // are the last min(Count, Total) entries.
  const std::size_t Have = static_cast<std::size_t>(std::min(Count, Total));
  std::string Text;
  for (std::size_t I = Lines.size() - std::min(Have, Lines.size()); I < Lines.size(); ++I) {
    Text += StringToUtf8(Lines[I]) + "\n";
  }
  Out(Text);
  return kExitOk;
}

int RunCrlf(std::span<const std::string> Args) {
  const ParsedArgs Parsed = ParseArgs(Args, {});
  if (Parsed.Operands.size() > 2) throw UsageError{"takes IN and at most one OUT"};
  // Without operands, or with IN "-" alone, standard input is repaired onto standard output.
  const std::string In = Parsed.Operands.empty() ? "-" : Parsed.Operands[0];
  const std::string Output = Parsed.Operands.size() == 2 ? Parsed.Operands[1] : In;
  std::string OutHost = Output;
  try {
    TScratchDir Scratch;
    if (IsStdin(Output)) OutHost = Scratch.Host("stdout");
    EnsureCRLFInFile(InputName(In, Scratch), HostPathName(OutHost));
    if (IsStdin(Output)) CopyFileToOut(OutHost);
  } catch (const Exception& E) {
    // The message names the file that failed, IN or OUT.
    const std::string Text = E.what();
    const bool OutFailed = Output != In && Text.find("\"" + OutHost + "\"") != std::string::npos;
    ComplainAbout(OutFailed ? Output : In, E);
    return kExitFailure;
  }
  return kExitOk;
}

int RunFileType(std::span<const std::string> Args) {
  const ParsedArgs Parsed = ParseArgs(Args, {});
  const std::string File = OneFile(Parsed);
  static constexpr const char* kNames[] = {
      "tftUnicode_le  UTF-16, little-endian (FF FE)",
      "tftUnicode_be  UTF-16, big-endian (FE FF)",
      "tftUnicode4_le  UTF-32, little-endian (FF FE 00 00)",
      "tftUnicode4_be  UTF-32, big-endian (00 00 FE FF)",
      "tftRTF  rich text ({\\r)",
      "tftUTF8  UTF-8 with a byte-order mark (EF BB BF)",
      "tftUnknown  no mark: ANSI, UTF-8 without a mark, or empty"};
  try {
    TScratchDir Scratch;
    Out(std::string(kNames[CheckTextFileType(InputName(File, Scratch, kTypeBytes))]) + "\n");
  } catch (const Exception& E) {
    ComplainAbout(File, E);
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace vyn::cli
