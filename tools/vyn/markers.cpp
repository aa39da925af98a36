// vyn markers and vyn print-test: the marker symbols to look at, on screen and on paper.
//
//   vyn markers --png FILE [--scale N]
//   vyn print-test --pdf FILE
//
// markers writes the marker gallery (pictures.h): every marker code 0..51 and some character
// codes, each with its number, magnified N times (default 4, 1..16).
// print-test prints one A4 page at 300 pixels per inch: captions as text labels, the gallery at
// scale 2 copied onto the page with PrintBitmap (one bitmap pixel to one printer pixel), and the
// marker codes drawn directly on the printer's canvas, where the pluses, crosses and the
// checkerboard take their printer forms, once with a pen 1 pixel wide and once 3 pixels wide.
// Exit codes: 0 written; 1 the file cannot be written; 2 bad arguments.
#include "vyn/graphics/markers.h"

#include <span>
#include <string>

#include "vyn/graphics/textlabel.h"
#include "vyn/platform/paths.h"
#include "vyn/platform/printer.h"
#include "vyn/platform/strings.h"

#include "cli.h"
#include "pictures.h"

namespace vyn::cli {

namespace {

constexpr TColor kInk = 0x202020;
constexpr Integer kPrintGalleryScale = 2;
constexpr Integer kPageMargin = 150;  // half an inch at 300 pixels per inch

// The caption as a text label at (X, Y), its top-left corner, in points as they look on the
// screen: a box with a shadow for the title (Points >= 14), a plain box otherwise. Returns the
// bottom of the label.
Integer Caption(TCanvas& C, Integer X, Integer Y, Integer Points, const String& Text) {
  TCustomTextLabel Label;
  Label.SetTxtLblCaption(Text);
  Label.SetTxtLblPosX(X);
  Label.SetTxtLblPosY(Y);
  Label.SetTxtLblAlignment(taLeftJustify);
  Label.SetTxtLblVertAlignment(vaTop);
  Label.SetTxtLblColorBkg(0xF4ECE0);
  Label.SetTxtLblColorBrd(kInk);
  Label.SetTxtLblMode(Points >= 14 ? tlShadow : tlBox);
  Label.SetTxtLblShadowDx(12);
  Label.SetTxtLblShadowDy(12);
  TFont Font;
  Font.SetName(DefaultFontName);
  Font.SetSize(Points);
  Font.SetStyle({fsBold});
  Font.SetColor(kInk);
  Label.SetTxtLblFont(Font);
  C.Pen().SetWidth(1);
  return DrawTextLabel(C, Label).Bottom;
}

// Row of every marker code 0..51 on the printer's canvas with the pen Width pixels wide, 13 to
// a line, each with its code to the right; the bottom of the rows.
Integer PrintMarkerRows(TCanvas& C, Integer Left, Integer Top, Integer Width) {
  constexpr Integer kStep = 150, kPerLine = 13;
  C.Font().SetName(DefaultFontName);
  SetCanvasFontSizeScaled(&C, 7);
  C.Font().SetStyle({});
  Integer Bottom = Top;
  for (Integer Code = 0; Code <= 51; ++Code) {
    const Integer X = Left + (Code % kPerLine) * kStep + 20;
    const Integer Y = Top + (Code / kPerLine) * 60 + 20;
    C.Pen().SetWidth(Width);
    C.Pen().SetColor(clNavy);
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(clWhite);
    DrawMarkOnCanvas(&C, static_cast<Byte>(Code), X, Y);
    C.Font().SetColor(kInk);
    C.Brush().SetStyle(bsClear);
    C.TextOut(X + 25, Y - C.TextHeight(u"0") / 2, Utf8ToString(std::to_string(Code)));
    Bottom = Y + 30;
  }
  C.Pen().SetWidth(1);
  return Bottom;
}

void PrintPage(TPrinter& P) {
  TCanvas& C = *P.Canvas();
  Integer Y =
      Caption(C, kPageMargin, kPageMargin, 16, u"vyn print-test: marker symbols on the printer");
  Y += 60;
  Caption(C, kPageMargin, Y, 10, u"PrintBitmap: the gallery at scale 2, pixel for pixel");
  Y += 100;
  const std::unique_ptr<TBitmap> Gallery = DrawMarkerGallery(kPrintGalleryScale);
  PrintBitmap(Gallery.get(), kPageMargin, Y);
  Y += Gallery->Height() + 60;
  for (const Integer Width : {1, 3}) {
    Y = Caption(C, kPageMargin, Y, 10,
                Utf8ToString("Directly on the printer's canvas, pen " + std::to_string(Width) +
                             " pixel" + (Width > 1 ? "s" : "") + " wide"));
    Y = PrintMarkerRows(C, kPageMargin, Y + 30, Width) + 60;
  }
}

}  // namespace

int RunMarkers(std::span<const std::string> Args) {
  static constexpr OptionSpec kOptions[] = {{"png", 0, true}, {"scale", 0, true}};
  const ParsedArgs Parsed = ParseArgs(Args, kOptions);
  if (!Parsed.Operands.empty()) throw UsageError{"takes no operands"};
  const std::string* Png = Parsed.Value("png");
  if (Png == nullptr) throw UsageError{"needs --png FILE"};
  Integer Scale = kDefaultGalleryScale;
  if (const std::string* S = Parsed.Value("scale")) {
    const long long N = ParseInteger(*S, "--scale");
    if (N < kMinGalleryScale || N > kMaxGalleryScale) {
      throw UsageError{"--scale must be " + std::to_string(kMinGalleryScale) + ".." +
                       std::to_string(kMaxGalleryScale)};
    }
    Scale = static_cast<Integer>(N);
  }
  return SavePicture(*DrawMarkerGallery(Scale), *Png);
}

int RunPrintTest(std::span<const std::string> Args) {
  static constexpr OptionSpec kOptions[] = {{"pdf", 0, true}};
  const ParsedArgs Parsed = ParseArgs(Args, kOptions);
  if (!Parsed.Operands.empty()) throw UsageError{"takes no operands"};
  const std::string* Pdf = Parsed.Value("pdf");
  if (Pdf == nullptr) throw UsageError{"needs --pdf FILE"};
  TPrinter* P = Printer();
  try {
    P->SetFormat(pfPDF);
    P->SetFileName(HostPathName(*Pdf));
    P->SetTitle(u"vyn print-test");
    P->BeginDoc();
    PrintPage(*P);
    P->EndDoc();
  } catch (const std::exception& E) {
    P->Abort();
    ComplainAbout(*Pdf, E);
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace vyn::cli
