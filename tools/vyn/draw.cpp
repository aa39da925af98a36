// vyn draw-test: a sheet of the canvas's primitives and text, to look at.
//
//   vyn draw-test --png FILE [--pdf FILE]
//
// The sheet (960 by 680 pixels, white) shows lines of every slope, pen widths and styles,
// rectangles, ellipses and polygons with and without brush and pen, a magnified corner where
// single pixels can be counted, and text in DejaVu Sans, Serif and Sans Mono at several sizes and
// in every style. --png writes it as a PNG file; --pdf prints it through the printer onto an A4
// page (at 300 pixels per inch, so the sheet covers about 8 by 6 cm). Exit codes: 0 written;
// 1 a file cannot be written; 2 bad arguments.
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "vyn/platform/bitmap.h"
#include "vyn/platform/paths.h"
#include "vyn/platform/printer.h"
#include "vyn/platform/strings.h"

#include "cli.h"

namespace vyn::cli {

namespace {

// The sheet size sets both the bitmap in MakeSheet and the border rectangle drawn last.
constexpr Integer kSheetWidth = 960;
constexpr Integer kSheetHeight = 680;
constexpr TColor kInk = 0x202020;
constexpr TColor kCaption = 0x805020;

// The clear brush keeps the caption from painting a cell behind itself, and the brush is left
// solid again. The font stays as set here, so every later text draw sets its own.
void Caption(TCanvas& C, Integer X, Integer Y, const char16_t* Text) {
  C.Brush().SetStyle(bsClear);
  C.Font().SetName(DefaultFontName);
  C.Font().SetSize(9);
  C.Font().SetStyle({});
  C.Font().SetColor(kCaption);
  C.TextOut(X, Y, Text);
  C.Brush().SetStyle(bsSolid);
}

// Reset restores the pen and brush but not the font. Each group calls it first so that settings
// from the previous group do not carry over.
void Reset(TCanvas& C) {
  C.Pen().SetColor(kInk);
  C.Pen().SetWidth(1);
  C.Pen().SetStyle(psSolid);
  C.Brush().SetColor(clWhite);
  C.Brush().SetStyle(bsSolid);
}

void DrawLines(TCanvas& C) {
  Caption(C, 20, 44, u"LineTo: every slope");
  Reset(C);
  for (int I = 0; I < 24; ++I) {  // a fan of 24 directions around (110, 130)
    // Each step is π/12, or 15 degrees, so 24 steps close the circle. Endpoints are rounded to the
    // nearest pixel on a radius of 60.
    const double A = I * 3.14159265358979 / 12;
    C.MoveTo(110, 130);
    C.LineTo(110 + static_cast<Integer>(std::lround(60 * std::cos(A))),
             130 + static_cast<Integer>(std::lround(60 * std::sin(A))));
  }
  Caption(C, 200, 44, u"Pen widths 1 to 5");
  for (Integer W = 1; W <= 5; ++W) {
    C.Pen().SetWidth(W);
    // Odd widths are drawn in kInk and even ones in navy, so neighbouring lines stand apart.
    C.Pen().SetColor(W % 2 != 0 ? kInk : clNavy);
    C.MoveTo(200, 60 + 14 * W);
    C.LineTo(300, 60 + 14 * W);
    C.LineTo(330, 40 + 14 * W + 60);
  }
  Caption(C, 350, 44, u"Styles: dash, dot, dash-dot, dash-dot-dot");
  const TPenStyle Styles[] = {psDash, psDot, psDashDot, psDashDotDot};
  for (int I = 0; I < 4; ++I) {
    // Width and colour are reset on each pass because the vertical line at the end of the previous
    // pass left them at 2 and maroon.
    C.Pen().SetWidth(1);
    C.Pen().SetColor(kInk);
    C.Pen().SetStyle(Styles[I]);
    C.MoveTo(350, 72 + 18 * I);
    C.LineTo(560, 72 + 18 * I);
    C.Pen().SetWidth(2);
    C.Pen().SetColor(clMaroon);
    C.MoveTo(580 + 20 * I, 60);
    C.LineTo(580 + 20 * I, 180);
  }
}

void DrawFigures(TCanvas& C) {
  Caption(C, 20, 200, u"Rectangle: brush, clear brush, wide pen, clear pen");
  Reset(C);
  C.Brush().SetColor(clYellow);
  C.Rectangle(20, 220, 80, 270);
  C.Brush().SetStyle(bsClear);
  C.Rectangle(90, 220, 150, 270);
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(clAqua);
  C.Pen().SetWidth(5);
  C.Rectangle(160, 220, 220, 270);
  // With a clear pen only the brush fill is drawn, so this rectangle shows no outline.
  C.Pen().SetStyle(psClear);
  C.Brush().SetColor(clFuchsia);
  C.Rectangle(230, 220, 290, 270);
  // Reset clears the width of 5 and the clear pen before the dashed rectangle.
  Reset(C);
  C.Pen().SetStyle(psDash);
  C.Brush().SetColor(0xE0F0FF);
  C.Rectangle(300, 220, 360, 270);

  Caption(C, 380, 200, u"Ellipse: circles, a ring, thin and flat ones");
  Reset(C);
  C.Brush().SetColor(clLime);
  C.Ellipse(380, 220, 430, 270);
  C.Brush().SetColor(clRed);
  C.Ellipse(440, 230, 470, 260);
  C.Pen().SetWidth(6);
  C.Brush().SetColor(clWhite);
  // A 6-pixel pen around a white fill draws a ring.
  C.Ellipse(480, 220, 530, 270);
  Reset(C);
  C.Brush().SetColor(clBlue);
  // This and the next ellipse are 4 pixels across in one direction, to show how very thin ellipses
  // come out.
  C.Ellipse(540, 220, 544, 270);
  C.Ellipse(550, 243, 620, 247);
  C.Brush().SetStyle(bsClear);
  C.Ellipse(630, 220, 700, 270);

  Caption(C, 20, 290, u"Polygon: filled and outlined, even-odd star, clear brush");
  Reset(C);
  C.Brush().SetColor(clOlive);
  C.Polygon({{20, 380}, {60, 310}, {100, 380}});
  C.Brush().SetColor(clYellow);
  std::vector<TPoint> Star;
  for (int I = 0; I < 5; ++I) {
    // The star starts at -π/2, the top point, and steps 4π/5 (144 degrees), so each vertex skips
    // one. The outline crosses itself, which makes the fill rule visible.
    const double A = -3.14159265358979 / 2 + I * 4 * 3.14159265358979 / 5;
    Star.push_back({160 + static_cast<Integer>(std::lround(40 * std::cos(A))),
                    345 + static_cast<Integer>(std::lround(40 * std::sin(A)))});
  }
  C.Polygon(Star);
  C.Pen().SetWidth(3);
  C.Pen().SetColor(clPurple);
  C.Brush().SetStyle(bsClear);
  C.Polygon({{220, 310}, {300, 320}, {280, 380}, {230, 360}});
}

// The small figures whose pixels the tests count, drawn 1:1 and then magnified 8 times.
void DrawMagnified(TCanvas& C) {
  Caption(C, 380, 290, u"Magnified 8x: 7x7 ellipse, 5x5 ellipse, diamond, line (0,0)-(4,2)");
  TBitmap Small;
  // 40 by 9 pixels magnified 8 times covers 320 by 72 pixels of the sheet, from (380, 310) to
  // (699, 381).
  Small.SetSize(40, 9);
  TCanvas& S = *Small.Canvas();
  S.Pen().SetColor(kInk);
  S.Brush().SetColor(clYellow);
  S.Ellipse(1, 1, 8, 8);
  S.Ellipse(10, 2, 15, 7);
  S.Polygon({{19, 2}, {21, 4}, {19, 6}, {17, 4}});
  S.MoveTo(24, 3);
  S.LineTo(28, 5);
  S.Pen().SetWidth(2);
  S.Rectangle(31, 1, 38, 8);
  constexpr Integer kScale = 8, kLeft = 380, kTop = 310;
  for (Integer Y = 0; Y < Small.Height(); ++Y) {
    for (Integer X = 0; X < Small.Width(); ++X) {
      // FillRect paints with the brush, so each block takes the colour of its source pixel.
      C.Brush().SetColor(S.Pixels(X, Y));
      C.FillRect({kLeft + X * kScale, kTop + Y * kScale, kLeft + (X + 1) * kScale - 1,
                  kTop + (Y + 1) * kScale - 1});
    }
  }
  // The 1:1 copy at (710, 390) sits just right of and below the magnified block, which ends at
  // (699, 381).
  C.Draw(kLeft + 330, kTop + 80, Small);  // and 1:1
}

void DrawText(TCanvas& C) {
  Caption(C, 20, 400, u"TextOut: DejaVu Sans, Serif and Sans Mono; sizes, styles, colours");
  struct Line {
    const char16_t* Font;
    Integer Size;
    TFontStyles Style;
    TColor Color;
    const char16_t* Text;
  };
  const Line Lines[] = {
      {u"DejaVu Sans",
       8,
       {},
       kInk,
       u"DejaVu Sans 8 pt: The quick brown fox jumps over the lazy dog"},
      {u"DejaVu Sans",
       10,
       {},
       kInk,
       u"DejaVu Sans 10 pt: \u00C4rger \u00FCber \u00DF \u20AC 5 \u00B0C \u03B1\u03B2\u03B3"},
      {u"DejaVu Sans", 14, {fsBold}, clNavy, u"Bold 14 pt"},
      {u"DejaVu Sans", 14, {fsItalic}, clMaroon, u"Italic 14 pt"},
      {u"DejaVu Sans", 14, {fsUnderline}, clGreen, u"Underline 14 pt"},
      {u"DejaVu Sans", 14, {fsStrikeOut}, clPurple, u"Strike-out 14 pt"},
      {u"DejaVu Serif", 18, {fsBold, fsItalic}, kInk, u"DejaVu Serif 18 pt bold italic"},
      {u"DejaVu Sans Mono", 12, {}, kInk, u"DejaVu Sans Mono 12: iiii|WWWW|0123"},
  };
  Integer Y = 420;
  for (const Line& L : Lines) {
    C.Font().SetName(L.Font);
    C.Font().SetSize(L.Size);
    C.Font().SetStyle(L.Style);
    C.Font().SetColor(L.Color);
    C.Brush().SetStyle(bsClear);
    C.TextOut(20, Y, L.Text);
    // Y advances by the measured height plus 2, so the lines never overlap whatever their font
    // size.
    Y += C.TextHeight(L.Text) + 2;
  }
  // A solid brush fills the text cell first.
  C.Font().SetName(DefaultFontName);
  C.Font().SetSize(12);
  C.Font().SetStyle({});
  C.Font().SetColor(clWhite);
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(clTeal);
  C.TextOut(560, 440, u" white on a teal cell ");
  C.Font().SetColor(kInk);
  C.Brush().SetColor(clYellow);
  // The cell is measured before drawing, and the red frame then runs from (559, 479) to (561 + W,
  // 481 + H).
  const Integer W = C.TextWidth(u"Cell"), H = C.TextHeight(u"Cell");
  C.TextOut(560, 480, u"Cell");
  Reset(C);
  C.Pen().SetColor(clRed);
  C.Brush().SetStyle(bsClear);
  C.Rectangle(559, 479, 561 + W, 481 + H);  // one pixel around the measured cell
  Caption(C, 600 + W, 484, u"\u2190 TextWidth x TextHeight, framed");
  C.Font().SetSize(48);
  C.Font().SetColor(0x3070C0);
  C.Brush().SetStyle(bsSolid);
  // The large glyphs combine an accent and a descender, so the full height of the text cell is
  // visible.
  C.TextOut(560, 530, u"Ag\u00C9 48");
}

void MakeSheet(TBitmap& Sheet) {
  Sheet.SetSize(kSheetWidth, kSheetHeight);
  TCanvas& C = *Sheet.Canvas();
  C.Font().SetSize(16);
  C.Font().SetStyle({fsBold});
  C.Font().SetColor(kInk);
  C.Brush().SetStyle(bsClear);
  C.TextOut(20, 10, u"vyn draw-test: the canvas's primitives and text");
  DrawLines(C);
  DrawFigures(C);
  DrawMagnified(C);
  DrawText(C);
  // DrawText leaves a solid brush and a 48-point font, so the state is reset before the border is
  // drawn.
  Reset(C);
  C.Brush().SetStyle(bsClear);
  // The border is drawn last with a clear brush, so nothing covers it and it paints no fill over
  // the sheet.
  C.Rectangle(0, 0, kSheetWidth, kSheetHeight);  // the sheet's edge
}

}  // namespace

int RunDrawTest(std::span<const std::string> Args) {
  static constexpr OptionSpec kOptions[] = {{"png", 0, true}, {"pdf", 0, true}};
  const ParsedArgs Parsed = ParseArgs(Args, kOptions);
  // UsageError is how the command reports bad arguments, which end with exit code 2.
  if (!Parsed.Operands.empty()) throw UsageError{"takes no operands"};
  const std::string* Png = Parsed.Value("png");
  const std::string* Pdf = Parsed.Value("pdf");
  if (Png == nullptr && Pdf == nullptr) throw UsageError{"needs --png FILE or --pdf FILE"};
  // The sheet is drawn once and serves both the PNG and the PDF.
  TBitmap Sheet;
  MakeSheet(Sheet);
  int Code = kExitOk;
  if (Png != nullptr) {
    // A failed PNG only records exit code 1, and the PDF is still attempted.
    try {
      Sheet.SaveToFile(HostPathName(*Png));
    } catch (const std::exception& E) {
      ComplainAbout(*Png, E);
      Code = kExitFailure;
    }
  }
  if (Pdf != nullptr) {
    // On failure the printer job is aborted before the complaint and the failure code.
    TPrinter* P = Printer();
    try {
      P->SetFormat(pfPDF);
      P->SetFileName(HostPathName(*Pdf));
      P->SetTitle(u"vyn draw-test");
      P->BeginDoc();
      // At 300 pixels per inch an offset of 300 is one inch.
      P->Canvas()->Draw(300, 300, Sheet);  // one inch from the top-left corner
      P->EndDoc();
    } catch (const std::exception& E) {
      P->Abort();
      ComplainAbout(*Pdf, E);
      Code = kExitFailure;
    }
  }
  return Code;
}

}  // namespace vyn::cli
