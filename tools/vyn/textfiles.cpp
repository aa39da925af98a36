// vyn tail, vyn crlf, vyn filetype: the text-file helpers of the file-system unit.
//
// tail prints the last lines as UTF-8, each ended by LF (a file of fewer lines prints all of
// them). crlf repairs line ends byte for byte: every CR gets an LF after it; with one FILE the file
// is repaired in place, and it is replaced only when the repaired copy is complete. filetype names
// what the first four bytes say.
#include <string>

#include "vyn/filesys/filesys.h"
#include "vyn/platform/paths.h"
#include "vyn/platform/strings.h"

#include "cli.h"

namespace vyn::cli {

namespace {

constexpr Integer kDefaultTail = 10;

}  // namespace

int RunTail(std::span<const std::string> Args) {
  static constexpr OptionSpec kOptions[] = {{"lines", 'n', true}};
  const ParsedArgs Parsed = ParseArgs(Args, kOptions);
  if (Parsed.Operands.size() != 1) throw UsageError{"takes one FILE"};
  Integer Count = kDefaultTail;
  if (const std::string* N = Parsed.Value("lines")) {
    const long long V = ParseInteger(*N, "-n");
    if (V < 0 || V > 1000000) throw UsageError{"-n must lie in 0..1000000, not " + *N};
    Count = static_cast<Integer>(V);
  }
  const std::string& File = Parsed.Operands[0];
  Integer Total = 0;
  TStrArray Lines;
  try {
    Lines = ReadLastNLinesOfTextFile(HostPathName(File), Count, Total);
  } catch (const EInOutError& E) {
    ComplainAbout(File, E);
    return kExitFailure;
  }
  // The ring has Count entries; a shorter file fills its front with empty strings.
  const std::size_t Skip = Total < Count ? static_cast<std::size_t>(Count - Total) : 0;
  std::string Text;
  for (std::size_t I = Skip; I < Lines.size(); ++I) Text += StringToUtf8(Lines[I]) + "\n";
  Out(Text);
  return kExitOk;
}

int RunCrlf(std::span<const std::string> Args) {
  const ParsedArgs Parsed = ParseArgs(Args, {});
  if (Parsed.Operands.empty() || Parsed.Operands.size() > 2) {
    throw UsageError{"takes IN and at most one OUT"};
  }
  const std::string& In = Parsed.Operands[0];
  const std::string& Output = Parsed.Operands.size() == 2 ? Parsed.Operands[1] : In;
  try {
    EnsureCRLFInFile(HostPathName(In), HostPathName(Output));
  } catch (const EInOutError& E) {
    Complain(E.what());  // names the file that failed, IN or OUT
    return kExitFailure;
  }
  return kExitOk;
}

int RunFileType(std::span<const std::string> Args) {
  const ParsedArgs Parsed = ParseArgs(Args, {});
  if (Parsed.Operands.size() != 1) throw UsageError{"takes one FILE"};
  static constexpr const char* kNames[] = {
      "tftUnicode_le  UTF-16, little-endian (FF FE)",
      "tftUnicode_be  UTF-16, big-endian (FE FF)",
      "tftUnicode4_le  UTF-32, little-endian (FF FE 00 00)",
      "tftUnicode4_be  UTF-32, big-endian (00 00 FE FF)",
      "tftRTF  rich text ({\\r)",
      "tftUTF8  UTF-8 with a byte-order mark (EF BB BF)",
      "tftUnknown  no mark: ANSI, UTF-8 without a mark, or empty"};
  const std::string& File = Parsed.Operands[0];
  try {
    Out(std::string(kNames[CheckTextFileType(HostPathName(File))]) + "\n");
  } catch (const EInOutError& E) {
    ComplainAbout(File, E);
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace vyn::cli
