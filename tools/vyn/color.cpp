// vyn color and vyn palette: the colour unit on the command line.
//
//   vyn color NAME|HEX
//   vyn palette PRESET|FILE [--size N] [--levels N]
//
// vyn color prints a colour in every form the library knows: its 8-digit hexadecimal value
// ($00BBGGRR, red in the low byte), its table name, its red, green and blue components, its HSI
// form (hue in degrees, -1 for a gray; saturation and intensity 0..1), its CMYK form and its gray
// value. NAME is a name of the colour table (AllVYNColorNames, "SkyBlue", "dark slate gray"),
// compared without regard to ASCII case and blanks; HEX is 1 to 8 hexadecimal digits with an
// optional "$" in front, read as HexStrToColor reads them ("$F0CAA6" is SkyBlue). A text that is
// both is taken as a name (no name of the table is one).
//
// vyn palette prints a palette file (header "1 N", then N lines of 8 hexadecimal digits, each line
// ended by CR LF) exactly as TColorArray::StoreOnFile writes it. PRESET is one of the key-colour
// lists Geo1, Geo2, Geo3, Rainbow, Circle, MorgenStemning, Contrast (any case, with or without
// "ColorArray_"); the palette then has --size entries (default 1000) filled through the list in
// --levels bands (default 0: every entry on its own). Any other argument is a palette FILE,
// read as LoadFromFile reads it (with AdjustSize); with --size or --levels its entries serve as
// the key colours of a new palette of --size entries (default: as many as the file has). A file
// named like a preset is reached with a path ("./rainbow").
//
// Exit codes: 0 printed; 1 the file cannot be read or standard output cannot be written; 2 bad
// arguments. Messages go to standard error as "vyn color: REASON" or "vyn palette: REASON".
#include <stdlib.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <exception>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "vyn/colors/vyncolors.h"
#include "vyn/platform/paths.h"
#include "vyn/platform/strings.h"

namespace vyn::cli {

int RunColor(std::span<const std::string> Args);
int RunPalette(std::span<const std::string> Args);

// The help texts of the two commands, printed for --help.
extern const std::string_view ColorHelp;
extern const std::string_view PaletteHelp;

const std::string_view ColorHelp =
    "Usage: vyn color NAME|HEX\n"
    "Print a colour as hexadecimal $00BBGGRR value, table name, RGB, HSI, CMYK and gray.\n"
    "  NAME  a colour name such as SkyBlue or \"dark slate gray\" (case and blanks ignored)\n"
    "  HEX   1 to 8 hexadecimal digits, optionally after \"$\"; red is the low byte\n"
    "Exit codes: 0 printed, 1 output failed, 2 bad arguments.\n";

const std::string_view PaletteHelp =
    "Usage: vyn palette PRESET|FILE [--size N] [--levels N]\n"
    "Print a palette file (\"1 N\", then N colours as 8 hexadecimal digits, CR LF line ends).\n"
    "  PRESET      Geo1, Geo2, Geo3, Rainbow, Circle, MorgenStemning or Contrast: the palette\n"
    "              interpolated through that key-colour list\n"
    "  FILE        a palette file; with --size or --levels its colours are the key colours\n"
    "  --size N    entries, 1..1048576 (default 1000 for a preset, the file's own for a file)\n"
    "  --levels N  bands of equal colour, 0 for none (the default)\n"
    "Exit codes: 0 printed, 1 the file cannot be read or output failed, 2 bad arguments.\n";

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// The largest --size: what a palette file's header may ask for by itself.
constexpr Integer kMaxSize = TColorArray::HeaderGrowthLimit;

// The outcome of a command that stops early: its exit code and message.
struct TStop {
  int Code;
  std::string Message;
};

TStop Usage(std::string Message) {
  return {kExitUsage, std::move(Message)};
}

int Report(std::string_view Command, const TStop& Stop) {
  std::fprintf(stderr, "vyn %.*s: %s\n", static_cast<int>(Command.size()), Command.data(),
               Stop.Message.c_str());
  if (Stop.Code == kExitUsage) {
    std::fprintf(stderr, "Try 'vyn %.*s --help'.\n", static_cast<int>(Command.size()),
                 Command.data());
  }
  return Stop.Code;
}

// Writes Text to standard output; throws TStop when it cannot be written whole.
void Print(std::string_view Text) {
  const bool Written = std::fwrite(Text.data(), 1, Text.size(), stdout) == Text.size();
  if (!Written || std::fflush(stdout) != 0 || std::ferror(stdout)) {
    throw TStop{kExitFailure, "cannot write to standard output"};
  }
}

bool IsHelp(std::span<const std::string> Args) {
  for (const std::string& A : Args) {
    if (A == "--help" || A == "-h") return true;
  }
  return false;
}

// Text without blanks, ASCII letters folded to lower case.
std::string Folded(std::string_view Text) {
  std::string F;
  for (const char C : Text) {
    if (C == ' ') continue;
    F += C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
  }
  return F;
}

// ---- vyn color

// The colour Arg names or spells; throws a usage TStop for anything else.
TColor ParseColor(const std::string& Arg) {
  const std::string Key = Folded(Arg);
  for (auto I = AllVYNColorNames.Low; I <= AllVYNColorNames.High; ++I) {
    if (Folded(StringToUtf8(AllVYNColorNames[I])) == Key) return AllVYNColors[I];
  }
  const std::size_t Start = !Arg.empty() && Arg[0] == '$' ? 1 : 0;
  const std::size_t Digits = Arg.size() - Start;
  const bool Hex = Digits >= 1 && Digits <= 8 &&
                   Arg.find_first_not_of("0123456789abcdefABCDEF", Start) == std::string::npos;
  if (!Hex) {
    throw Usage("'" + Arg + "' is neither a colour name nor 1 to 8 hexadecimal digits");
  }
  return HexStrToColor(Utf8ToString(Arg));
}

std::string Describe(TColor Color) {
  const String Hex = ColorToHexStr(Color);
  const String Name = ObtainColorName(Color);
  const Integer Red = static_cast<Integer>(Color & 0xFF);
  const Integer Green = static_cast<Integer>(Color >> 8 & 0xFF);
  const Integer Blue = static_cast<Integer>(Color >> 16 & 0xFF);
  Double Hue, Saturation, Intensity;
  RGBtoHSI(Red, Green, Blue, Hue, Saturation, Intensity);
  Double Cyan, Magenta, Yellow, Black;
  RGBtoCMY(static_cast<Byte>(Red), static_cast<Byte>(Green), static_cast<Byte>(Blue), Cyan, Magenta,
           Yellow);
  CMYtoCMYK(Cyan, Magenta, Yellow, Black);

  std::string Out = "hex:  " + StringToUtf8(Hex) + "\n";
  Out += "name: " + (Name == Hex ? std::string("(none)") : StringToUtf8(Name)) + "\n";
  if (Color >> 24 != 0) {
    Out += "note: the top byte is not zero; the values below use the three low bytes\n";
  }
  char Line[160];
  std::snprintf(Line, sizeof Line, "RGB:  %d %d %d\n", Red, Green, Blue);
  Out += Line;
  std::snprintf(Line, sizeof Line, "HSI:  %.2f %.4f %.4f\n", Hue, Saturation, Intensity);
  Out += Line;
  std::snprintf(Line, sizeof Line, "CMYK: %.4f %.4f %.4f %.4f\n", Cyan, Magenta, Yellow, Black);
  Out += Line;
  std::snprintf(Line, sizeof Line, "gray: %d\n", ColorToGray(Color));
  Out += Line;
  return Out;
}

// ---- vyn palette

struct TPaletteOptions {
  std::string Source;
  Integer Size = 0;     // 0: not given
  Integer Levels = -1;  // -1: not given
};

// Arg as a decimal integer in Low..High, else a usage TStop naming Option.
Integer ParseBounded(const std::string& Option, const std::string& Arg, long long Low,
                     long long High) {
  long long V = 0;
  const auto [End, Ec] = std::from_chars(Arg.data(), Arg.data() + Arg.size(), V);
  if (Arg.empty() || Ec != std::errc{} || End != Arg.data() + Arg.size() || V < Low || V > High) {
    throw Usage(Option + " must be an integer in " + std::to_string(Low) + ".." +
                std::to_string(High) + ", not '" + Arg + "'");
  }
  return static_cast<Integer>(V);
}

TPaletteOptions ParsePaletteArgs(std::span<const std::string> Args) {
  TPaletteOptions O;
  bool HaveSource = false;
  for (std::size_t I = 0; I < Args.size(); ++I) {
    const std::string& A = Args[I];
    if (A == "--size" || A == "--levels") {
      if (++I == Args.size()) throw Usage(A + " needs a value");
      if (A == "--size") {
        O.Size = ParseBounded(A, Args[I], 1, kMaxSize);
      } else {
        O.Levels = ParseBounded(A, Args[I], 0, 0x7FFFFFFF);
      }
    } else if (A.size() > 1 && A[0] == '-') {
      throw Usage("unknown option '" + A + "'");
    } else if (HaveSource) {
      throw Usage("takes one PRESET or FILE, not also '" + A + "'");
    } else {
      O.Source = A;
      HaveSource = true;
    }
  }
  if (!HaveSource) throw Usage("takes a PRESET or a FILE");
  return O;
}

// The key-colour list Name stands for, or an empty span.
std::span<const TColor> Preset(const std::string& Name) {
  struct TPreset {
    const char* Name;
    std::span<const TColor> Colors;
  };
  const TPreset Presets[] = {
      {"geo1", ColorArray_Geo1},         {"geo2", ColorArray_Geo2},
      {"geo3", ColorArray_Geo3},         {"rainbow", ColorArray_Rainbow},
      {"circle", ColorArray_Circle},     {"morgenstemning", ColorArray_MorgenStemning},
      {"contrast", ColorArray_Contrast},
  };
  std::string Key = Folded(Name);
  if (Key.starts_with("colorarray_")) Key.erase(0, 11);
  for (const TPreset& P : Presets) {
    if (Key == P.Name) return P.Colors;
  }
  return {};
}

// A scratch file in the temporary directory, removed with the object.
class TScratchFile {
 public:
  TScratchFile() {
    const char* Dir = std::getenv("TMPDIR");
    FName = std::string(Dir != nullptr && *Dir != 0 ? Dir : "/tmp") + "/vyn_palette_XXXXXX";
    const int Fd = ::mkstemp(FName.data());
    if (Fd < 0) throw TStop{kExitFailure, "cannot create a scratch file in " + FName};
    ::close(Fd);
  }
  ~TScratchFile() { ::unlink(FName.c_str()); }
  TScratchFile(const TScratchFile&) = delete;
  TScratchFile& operator=(const TScratchFile&) = delete;
  const std::string& Name() const { return FName; }

 private:
  std::string FName;
};

// The palette as StoreOnFile writes it, copied to standard output.
void PrintPalette(const TColorArray& Palette) {
  TScratchFile Scratch;
  if (!Palette.StoreOnFile(1, Palette.Size(), HostPathName(Scratch.Name()))) {
    throw TStop{kExitFailure, "cannot write the palette to " + Scratch.Name()};
  }
  std::FILE* In = std::fopen(Scratch.Name().c_str(), "rb");
  if (In == nullptr) throw TStop{kExitFailure, "cannot read back " + Scratch.Name()};
  std::string Text;
  char Buffer[65536];
  std::size_t N;
  while ((N = std::fread(Buffer, 1, sizeof Buffer, In)) > 0) Text.append(Buffer, N);
  const bool ReadOk = !std::ferror(In);
  std::fclose(In);
  if (!ReadOk) throw TStop{kExitFailure, "cannot read back " + Scratch.Name()};
  Print(Text);
}

}  // namespace

int RunColor(std::span<const std::string> Args) {
  try {
    if (IsHelp(Args)) {
      Print(ColorHelp);
      return kExitOk;
    }
    if (Args.size() != 1) throw Usage("takes one NAME or HEX");
    if (Args[0].size() > 1 && Args[0][0] == '-') throw Usage("unknown option '" + Args[0] + "'");
    Print(Describe(ParseColor(Args[0])));
    return kExitOk;
  } catch (const TStop& Stop) {
    return Report("color", Stop);
  }
}

int RunPalette(std::span<const std::string> Args) {
  try {
    if (IsHelp(Args)) {
      Print(PaletteHelp);
      return kExitOk;
    }
    const TPaletteOptions O = ParsePaletteArgs(Args);
    TColorArray Palette(nullptr);
    const Integer Levels = O.Levels < 0 ? 0 : O.Levels;
    if (const std::span<const TColor> Keys = Preset(O.Source); !Keys.empty()) {
      Palette.SetSize(O.Size > 0 ? O.Size : TColorArray::DefaultSize);
      Palette.FillByInterpolation(Levels, Keys);
    } else {
      if (!Palette.LoadFromFile(HostPathName(O.Source), true)) {
        throw TStop{kExitFailure, "cannot read the palette file '" + O.Source + "'"};
      }
      if (O.Size > 0 || O.Levels >= 0) {
        std::vector<TColor> FileKeys;
        for (Integer I = 1; I <= Palette.Size(); ++I) FileKeys.push_back(Palette.GetColorElem(I));
        Palette.SetSize(O.Size > 0 ? O.Size : Palette.Size());
        Palette.FillByInterpolation(Levels, FileKeys);
      }
    }
    PrintPalette(Palette);
    return kExitOk;
  } catch (const TStop& Stop) {
    return Report("palette", Stop);
  } catch (const std::exception& E) {
    return Report("palette", TStop{kExitFailure, E.what()});
  }
}

}  // namespace vyn::cli
