// vyn grep: the lines of files (or of standard input) that the regular-expression matcher TGrep
// finds its pattern in.
//
//   vyn grep [-i] [-a] [-e PATTERN | PATTERN] [FILE...]
//
// Each matching line is printed as LINE:START-END:TEXT (FILE:LINE:START-END:TEXT when more than
// one file is given), START and END being the columns of the first and last character of the first
// match, counted in characters (code points) from 1. Lines end at CR LF, LF or CR; they are read
// as UTF-8, a byte that is not valid UTF-8 counting as one character, and printed as the bytes they
// were. Input holding a NUL byte is binary: from the block of input that shows the NUL on, the
// first match prints "Binary file FILE matches" and ends that file, as GNU grep does; -a prints
// such lines whole instead. Exit codes as GNU grep: 0 a line matched, 1 none did, 2 an error (bad
// arguments or pattern, a file that cannot be read, standard output that cannot be written).
#include "vyn/text/grep.h"

#include <algorithm>
#include <string>

#include "vyn/platform/strings.h"

#include "cli.h"

namespace vyn::cli {

namespace {

constexpr int kExitNoMatch = 1;
constexpr int kExitError = 2;

constexpr OptionSpec kOptions[] = {{"ignore-case", 'i'}, {"text", 'a'}, {"regexp", 'e', true}};

// The column (from 1) of the character that holds UTF-16 position Position (from 1) of Text: the
// number of characters that begin at positions 1..Position. A low surrogate that follows a high
// one continues a character.
long CharColumn(const String& Text, Integer Position) {
  const std::size_t End = Position <= 0 ? 0 : std::min<std::size_t>(Position, Text.size());
  long Column = 0;
  for (std::size_t I = 0; I < End; ++I) {
    const bool Continues = I > 0 && Text[I] >= 0xDC00 && Text[I] <= 0xDFFF &&
                           Text[I - 1] >= 0xD800 && Text[I - 1] <= 0xDBFF;
    if (!Continues) ++Column;
  }
  return Column;
}

struct TGrepJob {
  TGrep* Grep = nullptr;  // null: an empty pattern, which matches every line
  bool AsText = false;
  bool Prefixed = false;  // more than one file: lines begin with the file's name
};

// Prints the matching lines of In (Shown: its name in the output); returns how many matched.
long GrepStream(const TGrepJob& Job, TStream& In, const std::string& Shown) {
  TLineReader Reader(In);
  bool Binary = false;
  if (!Job.AsText) {
    Reader.SetOnBlock([&Binary](std::string_view Block) {
      Binary = Binary || Block.find('\0') != std::string_view::npos;
    });
  }
  const std::string Prefix = Job.Prefixed ? Shown + ":" : "";
  long Matches = 0;
  long LineNo = 0;
  while (Reader.Next()) {
    ++LineNo;
    const std::string_view Bytes = Reader.Line();
    const String Text = Utf8ToString(Bytes);
    Integer Start = 1;
    Integer End = 0;
    if (Job.Grep != nullptr) {
      if (!Job.Grep->MatchString(Text, Start)) continue;
      End = Job.Grep->MatchEndPos();
    }
    ++Matches;
    if (Binary) {
      Out("Binary file " + Shown + " matches\n");
      break;
    }
    std::string Line = Prefix + std::to_string(LineNo) + ":" +
                       std::to_string(CharColumn(Text, Start)) + "-" +
                       std::to_string(CharColumn(Text, End)) + ":";
    Line.append(Bytes);
    Line += '\n';
    Out(Line);
  }
  return Matches;
}

}  // namespace

int RunGrep(std::span<const std::string> Args) {
  ParsedArgs Parsed = ParseArgs(Args, kOptions);
  std::vector<std::string>& Operands = Parsed.Operands;
  std::string Pattern;
  if (const std::string* Given = Parsed.Value("regexp")) {
    for (const auto& [Name, Value] : Parsed.Options) {
      if (Name == "regexp" && &Value != Given) throw UsageError{"takes one PATTERN"};
    }
    Pattern = *Given;
  } else {
    if (Operands.empty()) throw UsageError{"takes a PATTERN"};
    Pattern = Operands.front();
    Operands.erase(Operands.begin());
  }

  TGrep Grep(nullptr);
  Grep.SetStopOnError(false);
  Grep.SetIgnoreCase(Parsed.Has("ignore-case"));
  Grep.SetRegExp(Utf8ToString(Pattern));
  if (Grep.LastError() != 0) {
    Complain("PATTERN: " + StringToUtf8(TGrep::ErrorMessage(Grep.LastError())));
    return kExitError;
  }

  const TGrepJob Job{Pattern.empty() ? nullptr : &Grep, Parsed.Has("text"), Operands.size() > 1};
  long Matches = 0;
  bool Failed = false;
  for (const std::string& Name : FilesOrStdin(Operands)) {
    const std::string Shown = IsStdin(Name) ? "(standard input)" : Name;
    try {
      const std::unique_ptr<TStream> In = OpenInput(Name);
      Matches += GrepStream(Job, *In, Shown);
    } catch (const EStreamError& E) {
      ComplainAbout(Shown, E);
      Failed = true;
    }
  }
  if (Failed) return kExitError;
  return Matches > 0 ? kExitOk : kExitNoMatch;
}

}  // namespace vyn::cli
