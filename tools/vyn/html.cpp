// vyn html: a page from a template whose "<#name>" tags are given on the command line.
//
//   vyn html TEMPLATE [NAME=VALUE...] [--out FILE]
//
// The template (standard input for "-") is read as UTF-8, a byte that is not UTF-8 taken as its
// Windows-1252 character, and converted by THtmlProducer: each tag "<#name parameters>" whose name
// (A..Z and a..z alike) was given as NAME=VALUE is replaced by VALUE as it stands, markup and
// all; every other tag stays as written, and the parameters are not used. The page goes to
// standard output as UTF-8, or with --out to FILE, which is replaced whole through the library's
// replacing write (an existing FILE stays as it was when writing fails). Line ends stay as they
// are in the template. A NAME given twice takes its last VALUE.
//
// Exit codes: 0 written; 1 the template cannot be read or FILE cannot be written; 2 bad arguments.
#include <map>
#include <memory>
#include <span>
#include <string>

#include "vyn/html/htmlproducer.h"
#include "vyn/platform/exceptions.h"
#include "vyn/platform/paths.h"
#include "vyn/platform/strings.h"

#include "cli.h"

namespace vyn::cli {

namespace {

constexpr OptionSpec kOptions[] = {{"out", 'o', true}};

// The NAME=VALUE operands by lower-case name; UsageError for an operand without "=" or a name.
std::map<String, String> TagValues(std::span<const std::string> Operands) {
  std::map<String, String> Values;
  for (const std::string& Arg : Operands) {
    const std::size_t Equals = Arg.find('=');
    if (Equals == std::string::npos || Equals == 0) {
      throw UsageError{"'" + Arg + "' is not NAME=VALUE"};
    }
    String Name = Utf8ToString(std::string_view(Arg).substr(0, Equals));
    for (char16_t& C : Name) C = AsciiLower(C);
    Values[Name] = Utf8ToString(std::string_view(Arg).substr(Equals + 1));
  }
  return Values;
}

// The template's text, or false after reporting why it cannot be read.
bool ReadTemplate(const std::string& Source, String& Text) {
  try {
    const std::unique_ptr<TStream> In = OpenInput(Source);
    TMemoryStream Bytes;
    Bytes.LoadFromStream(*In);
    Text = Utf8ToString(std::string_view(reinterpret_cast<const char*>(Bytes.Memory()),
                                         static_cast<std::size_t>(Bytes.Size())));
    return true;
  } catch (const EStreamError& E) {
    ComplainAbout(Source, E);
    return false;
  }
}

}  // namespace

int RunHtml(std::span<const std::string> Args) {
  const ParsedArgs Parsed = ParseArgs(Args, kOptions);
  if (Parsed.Operands.empty()) throw UsageError{"takes a TEMPLATE"};
  const std::map<String, String> Values =
      TagValues(std::span<const std::string>(Parsed.Operands).subspan(1));
  String Text;
  if (!ReadTemplate(Parsed.Operands[0], Text)) return kExitFailure;

  THtmlProducer Producer(nullptr);
  Producer.SetTemplate(Text);
  Producer.SetOnHTMLTag([&Values](TObject*, String TagName, String, String& Replacement) {
    if (const auto Found = Values.find(TagName); Found != Values.end()) {
      Replacement = Found->second;
    }
  });
  Producer.Convert();

  const std::string* Target = Parsed.Value("out");
  if (Target == nullptr || *Target == "-") {
    Out(StringToUtf8(Producer.ConvertedHTML()));
    return kExitOk;
  }
  try {
    Producer.WriteConvertedHTMLToFile(HostPathName(*Target));
  } catch (const EInOutError& E) {
    ComplainAbout(*Target, E);
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace vyn::cli
