// Reading an outside text-label file: any bytes give true or false, never a crash or an escaping
// error, and reading allocates no more than the input's size calls for. A refused element leaves
// the label exactly as it was and fires nothing; an element read fires exactly once. A label read
// is written and read back: the settings survive (colours to their low 24 bits, the position to
// the four digits written), and a second write and read changes nothing more. Every label read is
// drawn as a chart draws it, on a small bitmap: its font size is within the label's bound, and the
// process's peak memory stays below kMaxPeakBytes however large a font or far a position the file
// asks for. The input is read with an empty identifier, with "t1", and twice in a row from one
// open file.
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "vyn/graphics/markers.h"
#include "vyn/graphics/textlabel.h"
#include "vyn/platform/bitmap.h"
#include "vyn/platform/strings.h"
#include "vyn/platform/textfile.h"

#include "fuzz_support.h"

namespace {

using vyn::fuzz::Check;

vyn::String InputName() {
  return vyn::Utf8ToString(vyn::fuzz::ScratchHostName("textlabel"));
}

vyn::String BackName() {
  static const std::string Name = vyn::fuzz::ScratchHostName("textlabel") + ".back";
  static const bool Registered = std::atexit([] { std::remove(Name.c_str()); }) == 0;
  (void)Registered;
  return vyn::Utf8ToString(Name);
}

// A label unlike the default in every setting, so that a change by a refused read shows.
void MakeSentinel(vyn::TCustomTextLabel& L) {
  using namespace vyn;
  L.SetTxtLblPosX(-17.25);
  L.SetTxtLblPosY(3.0E-7);
  L.SetTxtLblLayer(13);
  L.SetTxtLblShadowDx(-5);
  L.SetTxtLblShadowDy(6);
  L.SetTxtLblColorShadow(0xFF00000F);
  L.SetTxtLblColorBkg(0x00010203);
  L.SetTxtLblColorBrd(0x00A0B0C0);
  L.SetTxtLblAlignment(taLeftJustify);
  L.SetTxtLblVertAlignment(vaCenter);
  L.SetTxtLblScreenPos(tlamBoth);
  L.SetTxtLblTranspar(true);
  L.SetTxtLblVisible(false);
  L.SetTxtLblMode(tlUnderline);
  L.SetTxtLblCaption(u"sentinel <&>");
  TFont Font;
  Font.SetName(u"Sentinel Sans");
  Font.SetSize(23);
  Font.SetColor(0x00445566);
  Font.SetStyle({fsItalic});
  L.SetTxtLblFont(Font);
}

// Whether A and B hold the same settings; colours compared by their low 24 bits when Low24 is set,
// positions exactly unless Positions is false.
bool SameSettings(const vyn::TCustomTextLabel& A, const vyn::TCustomTextLabel& B, bool Low24,
                  bool Positions) {
  const vyn::TColor Mask = Low24 ? 0x00FFFFFFu : 0xFFFFFFFFu;
  const auto SameDouble = [](double X, double Y) { return X == Y || (X != X && Y != Y); };
  return (!Positions || (SameDouble(A.PosX(), B.PosX()) && SameDouble(A.PosY(), B.PosY()))) &&
         A.Layer() == B.Layer() && A.ShadowDx() == B.ShadowDx() && A.ShadowDy() == B.ShadowDy() &&
         (A.ColorShadow() & Mask) == (B.ColorShadow() & Mask) &&
         (A.ColorBkg() & Mask) == (B.ColorBkg() & Mask) &&
         (A.ColorBrd() & Mask) == (B.ColorBrd() & Mask) && A.Alignment() == B.Alignment() &&
         A.VertAlignment() == B.VertAlignment() && A.AttachMode() == B.AttachMode() &&
         A.Transparent() == B.Transparent() && A.Visible() == B.Visible() && A.Mode() == B.Mode() &&
         A.Caption() == B.Caption() && A.Font().Name() == B.Font().Name() &&
         A.Font().Height() == B.Font().Height() &&
         (A.Font().Color() & Mask) == (B.Font().Color() & Mask) &&
         A.Font().Style() == B.Font().Style();
}

// Writes L to the round-trip file and reads it back into Back.
void WriteAndRead(const vyn::TCustomTextLabel& L, vyn::TCustomTextLabel& Back) {
  vyn::TextFile F;
  F.AssignFile(BackName());
  F.Rewrite();
  L.WriteToOpenXMLFile(F, true, u"fz", 3);
  F.CloseFile();
  F.Reset();
  Check(Back.ReadFromOpenXMLFile(F, u"FZ"), "a written label could not be read back");
}

// The most memory the process may have held at once, after drawing a label. A caption at the
// largest font size a label takes needs a few hundred megabytes at most (sanitizer builds
// included); the 24000-point caption that this bound was made for took 3.7 GB.
constexpr long kMaxPeakBytes = 1024L * 1024 * 1024;

long PeakBytes() {
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  return Usage.ru_maxrss * 1024L;  // kilobytes on Linux
}

// A chart coordinate as the pixel a chart draws it at: kept to the Integer range.
vyn::Integer Pixel(double V) {
  if (std::isnan(V)) return 0;
  return static_cast<vyn::Integer>(std::clamp(V, -2147483648.0, 2147483647.0));
}
vyn::Integer Pixel(std::int64_t V) {
  return static_cast<vyn::Integer>(std::clamp<std::int64_t>(
      V, std::numeric_limits<vyn::Integer>::min(), std::numeric_limits<vyn::Integer>::max()));
}

// Draws L on a small bitmap as a chart does: the shadow and the caption in the label's font at its
// position, a frame of each style around the text, and the mark whose code is the layer's low byte
// at the position, with a pen as wide and styled as the frame mode says.
void DrawLabel(const vyn::TCustomTextLabel& L) {
  using namespace vyn;
  Check(std::abs(Int64{L.Font().Size()}) <= TCustomTextLabel::MaxFontSize,
        "a label took a font size beyond its bound");
  TBitmap B;
  B.SetSize(48, 24);
  TCanvas& C = *B.Canvas();
  C.Font().Assign(&L.Font());
  const Integer X = Pixel(L.PosX()), Y = Pixel(L.PosY());
  const Int64 W = C.TextWidth(L.Caption()), H = C.TextHeight(L.Caption());
  C.Brush().SetColor(L.ColorBkg());
  C.Brush().SetStyle(L.Transparent() ? bsClear : bsSolid);
  C.Font().SetColor(L.ColorShadow());
  C.TextOut(Pixel(Int64{X} + L.ShadowDx()), Pixel(Int64{Y} + L.ShadowDy()), L.Caption());
  C.Font().SetColor(L.Font().Color());
  C.TextOut(X, Y, L.Caption());
  C.Pen().SetWidth(1 + L.Mode());
  C.Pen().SetStyle(static_cast<TPenStyle>(L.Mode() % 5));
  for (Integer Style = fsNone; Style <= fsEngraved; ++Style) {
    DrawFrame(&C, static_cast<TFrameStyle>(Style), Pixel(Int64{X} - 1), Pixel(Int64{Y} - 1),
              Pixel(X + W), Pixel(Y + H), L.ColorBrd(), L.ColorBkg(), L.ColorShadow(),
              L.Font().Color(), L.ColorBrd());
  }
  C.Pen().SetColor(L.Font().Color());
  DrawMarkOnCanvas(&C, static_cast<Byte>(L.Layer()), X, Y);
  Check(PeakBytes() < kMaxPeakBytes, "drawing a label took more memory than its bound allows");
}

// Reads the next element from F into a sentinel label and checks what the read left; true when
// an element was read.
bool ReadOnce(vyn::TextFile& F, const vyn::String& Identifier) {
  using namespace vyn;
  TCustomTextLabel L, Sentinel;
  MakeSentinel(L);
  MakeSentinel(Sentinel);
  int Events = 0;
  L.SetOnChange([&Events](TObject*) { ++Events; });
  if (!L.ReadFromOpenXMLFile(F, Identifier)) {
    Check(SameSettings(L, Sentinel, false, true), "a refused element changed the label");
    Check(Events == 0, "a refused element fired an event");
    return false;
  }
  Check(Events == 1, "a read element did not fire exactly once");
  DrawLabel(L);

  L.SetOnChange(nullptr);
  TCustomTextLabel Back, Again;
  WriteAndRead(L, Back);
  Check(SameSettings(Back, L, true, false), "a label read back different from what was written");
  WriteAndRead(Back, Again);
  Check(SameSettings(Again, Back, false, true), "a second write and read changed the label");
  return true;
}

void ReadFile(const vyn::String& Identifier, int Reads) {
  vyn::TextFile F;
  F.AssignFile(InputName());
  F.Reset();
  for (int I = 0; I < Reads; ++I) {
    if (!ReadOnce(F, Identifier)) break;
  }
  F.CloseFile();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  std::FILE* F = std::fopen(vyn::fuzz::ScratchHostName("textlabel").c_str(), "wb");
  if (F == nullptr) return 0;
  if (Size > 0) std::fwrite(Data, 1, Size, F);  // an empty input may come as a null pointer
  std::fclose(F);
  ReadFile(u"", 2);
  ReadFile(u"t1", 1);
  return 0;
}
