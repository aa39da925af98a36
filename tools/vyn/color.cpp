// vyn color and vyn palette: the colour unit on the command line.
//
//   vyn color NAME|HEX
//   vyn palette [PRESET|FILE] [--size N] [--levels N] [--png FILE]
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
// --levels bands (default 0: every entry on its own). Any other argument is a palette FILE
// ("-" or none: standard input), read as LoadFromFile reads it (with AdjustSize); the palette is
// then the file's colours alone, numbered from 1 (a file declaring "3 5" gives a palette of its
// three colours). A file whose header declares no entry, or that holds fewer colour lines than its
// header declares, is refused (the library's reader would take the missing ones as black). With
// --size or --levels its entries serve as the key colours of a new palette of --size entries
// (default: as many as the file has). A file named like a preset is reached with a path
// ("./rainbow"). With --png FILE the palette is written as a PNG strip instead (DrawPaletteStrip:
// entry 1 at the left) and nothing is printed.
//
// Exit codes: 0 printed; 1 the file cannot be read, or standard output or the PNG file cannot be
// written; 2 bad arguments.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vyn/colors/vyncolors.h"
#include "vyn/platform/convert.h"
#include "vyn/platform/paths.h"
#include "vyn/platform/strings.h"
#include "vyn/platform/textfile.h"

#include "cli.h"
#include "pictures.h"

namespace vyn::cli {

namespace {

// The largest --size: what a palette file's header may ask for by itself.
constexpr Integer kMaxSize = TColorArray::HeaderGrowthLimit;

// Text without blanks, ASCII letters folded to lower case.
String Folded(std::u16string_view Text) {
  String F;
  for (const char16_t C : Text) {
    if (C != u' ') F += AsciiLower(C);
  }
  return F;
}

// ---- vyn color

// The colour Arg names or spells; UsageError for anything else.
TColor ParseColor(const std::string& Arg) {
  const String Key = Folded(Utf8ToString(Arg));
  for (auto I = AllVYNColorNames.Low; I <= AllVYNColorNames.High; ++I) {
    if (Folded(AllVYNColorNames[I]) == Key) return AllVYNColors[I];
  }
  const std::size_t Start = !Arg.empty() && Arg[0] == '$' ? 1 : 0;
  const std::size_t Digits = Arg.size() - Start;
  const bool Hex = Digits >= 1 && Digits <= 8 &&
                   Arg.find_first_not_of("0123456789abcdefABCDEF", Start) == std::string::npos;
  if (!Hex) {
    throw UsageError{"'" + Arg + "' is neither a colour name nor 1 to 8 hexadecimal digits"};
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

  std::string Text = "hex:  " + StringToUtf8(Hex) + "\n";
  Text += "name: " + (Name == Hex ? std::string("(none)") : StringToUtf8(Name)) + "\n";
  if (Color >> 24 != 0) {
    Text += "note: the top byte is not zero; the values below use the three low bytes\n";
  }
  char Line[160];
  std::snprintf(Line, sizeof Line, "RGB:  %d %d %d\n", Red, Green, Blue);
  Text += Line;
  std::snprintf(Line, sizeof Line, "HSI:  %.2f %.4f %.4f\n", Hue, Saturation, Intensity);
  Text += Line;
  std::snprintf(Line, sizeof Line, "CMYK: %.4f %.4f %.4f %.4f\n", Cyan, Magenta, Yellow, Black);
  Text += Line;
  std::snprintf(Line, sizeof Line, "gray: %d\n", ColorToGray(Color));
  Text += Line;
  return Text;
}

// ---- vyn palette

// The option's value as a decimal integer in Low..High; UsageError otherwise.
Integer Bounded(const ParsedArgs& Parsed, std::string_view Option, long long Low, long long High) {
  const std::string& Arg = *Parsed.Value(Option);
  const long long V = ParseInteger(Arg, "--" + std::string(Option));
  if (V < Low || V > High) {
    throw UsageError{"--" + std::string(Option) + " must lie in " + std::to_string(Low) + ".." +
                     std::to_string(High) + ", not '" + Arg + "'"};
  }
  return static_cast<Integer>(V);
}

// The key-colour list Name stands for, or an empty span.
std::span<const TColor> Preset(const std::string& Name) {
  struct TPreset {
    const char16_t* Name;
    std::span<const TColor> Colors;
  };
  const TPreset Presets[] = {
      {u"geo1", ColorArray_Geo1},         {u"geo2", ColorArray_Geo2},
      {u"geo3", ColorArray_Geo3},         {u"rainbow", ColorArray_Rainbow},
      {u"circle", ColorArray_Circle},     {u"morgenstemning", ColorArray_MorgenStemning},
      {u"contrast", ColorArray_Contrast},
  };
  String Key = Folded(Utf8ToString(Name));
  if (Key.starts_with(u"colorarray_")) Key.erase(0, 11);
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
    if (Fd < 0) throw EFCreateError(HostPathName(FName), errno);
    ::close(Fd);
  }
  ~TScratchFile() { ::unlink(FName.c_str()); }
  TScratchFile(const TScratchFile&) = delete;
  TScratchFile& operator=(const TScratchFile&) = delete;
  const std::string& Name() const { return FName; }

 private:
  std::string FName;
};

// The palette as StoreOnFile writes it (the library's own writer), copied to standard output.
int PrintPalette(const TColorArray& Palette) {
  TScratchFile Scratch;
  if (!Palette.StoreOnFile(1, Palette.Size(), HostPathName(Scratch.Name()))) {
    Complain("cannot write the palette to the scratch file " + Scratch.Name());
    return kExitFailure;
  }
  const std::unique_ptr<TStream> In = OpenInput(Scratch.Name());
  TStdoutStream Stdout;
  Stdout.CopyFrom(*In, 0);
  return kExitOk;
}

// Whether the palette file Path holds a colour line for every index its header declares
// (First..Last, Last at least 1): the header as the library reads it (the first two blank-separated
// integers of the first lines), then one line per index. False for a file that is no palette.
bool FillsItsRange(const std::string& Path, Integer& First, Integer& Last) {
  TextFile F;
  try {
    F.AssignFile(HostPathName(Path));
    F.Reset();
    Integer Bounds[2] = {0, 0};
    String Line;
    for (int Found = 0; Found < 2;) {
      if (F.Eof()) return false;
      F.ReadLn(Line);
      for (std::size_t I = 0; Found < 2;) {
        while (I < Line.size() && Line[I] <= u' ') ++I;
        if (I == Line.size()) break;
        const std::size_t Start = I;
        while (I < Line.size() && Line[I] > u' ') ++I;
        if (!TryStrToInt(Line.substr(Start, I - Start), Bounds[Found++])) return false;
      }
    }
    First = Bounds[0];
    Last = Bounds[1];
    const Int64 Declared = Int64{Last} - First + 1;
    if (Last < 1 || Declared < 1) return false;
    Int64 Lines = 0;
    for (; Lines < Declared && !F.Eof(); ++Lines) F.ReadLn(Line);
    return Lines == Declared;
  } catch (const Exception&) {
    return false;
  }
}

// Reads the palette file Source (standard input for "-", through a scratch copy) with AdjustSize;
// Palette becomes the file's colours, numbered from 1. Reports and returns false when the file
// cannot be read, is not a palette file or does not fill the range it declares.
bool LoadPalette(const std::string& Source, TColorArray& Palette) {
  TScratchFile Copy;
  std::string Path = Source;
  try {
    const std::unique_ptr<TStream> In = OpenInput(Source);  // the reason a file cannot be read
    if (IsStdin(Source)) {
      TFileStream Out(HostPathName(Copy.Name()), fmCreate);
      Out.CopyFrom(*In, 0);
      Out.FlushBuffers();
      Path = Copy.Name();
    }
  } catch (const EStreamError& E) {
    ComplainAbout(Source, E);
    return false;
  }
  TColorArray Loaded(nullptr);
  Integer First = 0, Last = 0;
  if (!Loaded.LoadFromFile(HostPathName(Path), true)) {
    Complain(Source + ": not a palette file");
    return false;
  }
  if (!FillsItsRange(Path, First, Last)) {
    Complain(Source + ": holds fewer colours than its header declares");
    return false;
  }
  // Entries below First are not in the file (lines for indexes below 1 are read and dropped).
  First = std::max(First, 1);
  Palette.SetSize(Last - First + 1);
  Palette.CopyFrom(&Loaded, First, Last, 1);
  return true;
}

}  // namespace

int RunColor(std::span<const std::string> Args) {
  const ParsedArgs Parsed = ParseArgs(Args, {});
  if (Parsed.Operands.size() != 1) throw UsageError{"takes one NAME or HEX"};
  Out(Describe(ParseColor(Parsed.Operands[0])));
  return kExitOk;
}

int RunPalette(std::span<const std::string> Args) {
  static constexpr OptionSpec kSpecs[] = {{"size", 0, true}, {"levels", 0, true}, {"png", 0, true}};
  const ParsedArgs Parsed = ParseArgs(Args, kSpecs);
  if (Parsed.Operands.size() > 1) throw UsageError{"takes one PRESET or FILE"};
  const std::string Source = Parsed.Operands.empty() ? "-" : Parsed.Operands[0];
  const Integer Size = Parsed.Has("size") ? Bounded(Parsed, "size", 1, kMaxSize) : 0;
  const Integer Levels = Parsed.Has("levels") ? Bounded(Parsed, "levels", 0, 0x7FFFFFFF) : 0;
  TColorArray Palette(nullptr);
  if (const std::span<const TColor> Keys = Preset(Source); !Keys.empty()) {
    Palette.SetSize(Size > 0 ? Size : TColorArray::DefaultSize);
    Palette.FillByInterpolation(Levels, Keys);
  } else {
    if (!LoadPalette(Source, Palette)) return kExitFailure;
    if (Parsed.Has("size") || Parsed.Has("levels")) {
      std::vector<TColor> FileKeys;
      for (Integer I = 1; I <= Palette.Size(); ++I) FileKeys.push_back(Palette.GetColorElem(I));
      Palette.SetSize(Size > 0 ? Size : Palette.Size());
      Palette.FillByInterpolation(Levels, FileKeys);
    }
  }
  if (const std::string* Png = Parsed.Value("png")) {
    return SavePicture(*DrawPaletteStrip(Palette), *Png);
  }
  return PrintPalette(Palette);
}

}  // namespace vyn::cli
