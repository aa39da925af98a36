// The marker gallery and the palette strip (pictures.h).
#include "pictures.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "vyn/graphics/markers.h"
#include "vyn/platform/paths.h"
#include "vyn/platform/strings.h"

#include "cli.h"

namespace vyn::cli {

namespace {

constexpr TColor kInk = 0x202020;
constexpr TColor kMarkColor = clNavy;
constexpr TColor kFrameDark = clGray, kFrameDarker = 0x404040, kFrameLight = clWhite,
                 kFrameLighter = 0xE0E0E0;
constexpr Integer kMarkMargin = 5;  // CreateMarkAsBitmap: 17 by 17 pixels
constexpr Integer kMarkBitmapSide = 2 * kMarkMargin + 7;
constexpr Integer kPerRow = 10;
constexpr Integer kGap = 12;  // between cells and around the gallery
constexpr Integer kTitleHeight = 30;
constexpr Integer kLabelHeight = 18;  // the code below each mark
constexpr Integer kMinCellWidth = 40;

// The character codes shown after the symbols 0..51.
constexpr Byte kCharacterCodes[] = {65, 120, 176, 200, 205, 209};

// Copies Source onto C magnified Scale times, its top-left corner at (X, Y).
void DrawMagnified(TCanvas& C, const TBitmap& Source, Integer X, Integer Y, Integer Scale) {
  // The caller's brush colour is saved here and put back after the loop. Each source pixel becomes
  // a Scale by Scale square. With Scale 4, pixel (2, 3) fills X+8..X+12 across and Y+12..Y+16
  // down.
  const TColor Brush = C.Brush().Color();
  for (Integer Row = 0; Row < Source.Height(); ++Row) {
    for (Integer Col = 0; Col < Source.Width(); ++Col) {
      C.Brush().SetColor(Source.Canvas()->Pixels(Col, Row));
      C.FillRect({X + Col * Scale, Y + Row * Scale, X + (Col + 1) * Scale, Y + (Row + 1) * Scale});
    }
  }
  C.Brush().SetColor(Brush);
}

// Text is drawn with a clear brush so it leaves the pixels behind it as they are. C keeps this
// brush style and font after the call.
void Text(TCanvas& C, Integer X, Integer Y, Integer Size, const std::string& Utf8, bool Bold) {
  C.Brush().SetStyle(bsClear);
  C.Font().SetName(DefaultFontName);
  C.Font().SetSize(Size);
  C.Font().SetStyle(Bold ? TFontStyles{fsBold} : TFontStyles{});
  C.Font().SetColor(kInk);
  C.TextOut(X, Y, Utf8ToString(Utf8));
}

}  // namespace

std::unique_ptr<TBitmap> DrawMarkerGallery(Integer Scale) {
  Scale = std::clamp(Scale, kMinGalleryScale, kMaxGalleryScale);
  std::vector<Byte> Codes;
  // Codes 0..51 plus the six character codes give 58 cells.
  for (Integer Code = 0; Code <= 51; ++Code) Codes.push_back(static_cast<Byte>(Code));
  Codes.insert(Codes.end(), std::begin(kCharacterCodes), std::end(kCharacterCodes));

  const Integer Magnified = kMarkBitmapSide * Scale;
  // The minimum keeps room for the code label when the mark is small. Scale 1 gives max(21, 40) +
  // 12 = 52; Scale 4 gives max(72, 40) + 12 = 84.
  const Integer CellWidth = std::max(Magnified + 4, kMinCellWidth) + kGap;
  const Integer CellHeight = Magnified + 4 + kLabelHeight + kGap;
  // This rounds up to whole rows: (58 + 9) / 10 = 6.
  const Integer Rows = (static_cast<Integer>(Codes.size()) + kPerRow - 1) / kPerRow;
  auto Gallery = std::make_unique<TBitmap>();
  // At Scale 4 the gallery is 12 + 10 * 84 = 852 wide and 30 + 12 + 6 * 102 = 654 high.
  Gallery->SetSize(kGap + kPerRow * CellWidth, kTitleHeight + kGap + Rows * CellHeight);
  TCanvas& C = *Gallery->Canvas();
  Text(C, kGap, 6, 12, "vyn markers: every marker code, magnified " + std::to_string(Scale) + "x",
       true);
  for (std::size_t I = 0; I < Codes.size(); ++I) {
    const Integer Left = kGap + static_cast<Integer>(I % kPerRow) * CellWidth;
    const Integer Top = kTitleHeight + kGap + static_cast<Integer>(I / kPerRow) * CellHeight;
    const std::unique_ptr<TBitmap> Mark =
        CreateMarkAsBitmap(Codes[I], kMarkColor, clWhite, kMarkMargin);
    // The mark sits two pixels inside the cell, inside the frame drawn next around
    // Left..Left+Magnified+3.
    DrawMagnified(C, *Mark, Left + 2, Top + 2, Scale);
    DrawFrame(&C, fsLowered, Left, Top, Left + Magnified + 3, Top + Magnified + 3, kFrameDark,
              kFrameDarker, kFrameLight, kFrameLighter, kInk);
    // The label starts just below the frame's bottom edge.
    Text(C, Left, Top + Magnified + 5, 9, std::to_string(Codes[I]), false);
  }
  return Gallery;
}

std::unique_ptr<TBitmap> DrawPaletteStrip(const TColorArray& Palette, Integer Height) {
  Height = std::clamp(Height, 1, 1024);
  // Size is at least 1, so the width arithmetic below never divides by zero.
  const Int64 Size = std::max<Int64>(Palette.Size(), 1);
  // A short palette gets the same whole number of columns per entry. With 100 entries that is
  // ceil(512 / 100) = 6, so the strip is 600 wide. A long palette is capped at 4096 columns.
  const Int64 Width = Size < kMinStripWidth ? Size * ((kMinStripWidth + Size - 1) / Size)
                                            : std::min<Int64>(Size, kMaxStripWidth);
  auto Strip = std::make_unique<TBitmap>();
  Strip->SetSize(static_cast<Integer>(Width), Height);
  TCanvas& C = *Strip->Canvas();
  for (Int64 X = 0; X < Width; ++X) {
    // Entries are 1-based, and X * Size / Width stays below Size, so the index lies in 1..Size.
    // With 100 entries over 600 columns, X 0..5 show entry 1 and X 6 shows entry 2.
    C.Brush().SetColor(Palette.GetColorElem(static_cast<Integer>(1 + X * Size / Width)));
    C.FillRect({static_cast<Integer>(X), 0, static_cast<Integer>(X + 1), Height});
  }
  return Strip;
}

TRect DrawTextLabel(TCanvas& C, const TCustomTextLabel& Label) {
  // A label that draws nothing reports an empty box.
  if (!Label.Visible() || Label.Mode() == tlOff) return {};
  std::vector<String> Lines;
  // The caption is split at each line feed. An empty caption gives one empty line, and a trailing
  // line feed adds an empty last line. For the last piece, End is npos and substr takes the rest.
  for (std::size_t Start = 0;;) {
    const std::size_t End = Label.Caption().find(u'\n', Start);
    Lines.push_back(Label.Caption().substr(Start, End - Start));
    if (End == String::npos) break;
    Start = End + 1;
  }
  C.Font().Assign(&Label.Font());
  // "Ag" measures a line including ascender and descender, so every line gets the same height.
  const Integer LineHeight = C.TextHeight(u"Ag");
  const Integer Pad = LineHeight / 4;
  Integer Width = 0;
  for (const String& L : Lines) Width = std::max(Width, C.TextWidth(L));
  const Integer BoxW = Width + 2 * Pad;
  const Integer BoxH = static_cast<Integer>(Lines.size()) * LineHeight + 2 * Pad;
  const auto X = static_cast<Integer>(std::lround(Label.PosX()));
  const auto Y = static_cast<Integer>(std::lround(Label.PosY()));
  // Any alignment other than left or right is centred on X.
  const Integer Left = Label.Alignment() == taLeftJustify    ? X
                       : Label.Alignment() == taRightJustify ? X - BoxW
                                                             : X - BoxW / 2;
  // Any vertical alignment other than top or centre puts the box's bottom at Y.
  const Integer Top = Label.VertAlignment() == vaTop      ? Y
                      : Label.VertAlignment() == vaCenter ? Y - BoxH / 2
                                                          : Y - BoxH;
  const TRect Box{Left, Top, Left + BoxW, Top + BoxH};
  // The shadow is filled first, so the background and border drawn next cover its overlap with the
  // box.
  if (Label.Mode() == tlShadow) {
    C.Brush().SetColor(Label.ColorShadow());
    C.FillRect({Box.Left + Label.ShadowDx(), Box.Top + Label.ShadowDy(),
                Box.Right + Label.ShadowDx(), Box.Bottom + Label.ShadowDy()});
  }
  if (!Label.Transparent()) {
    C.Brush().SetColor(Label.ColorBkg());
    C.FillRect(Box);
  }
  C.Pen().SetColor(Label.ColorBrd());
  if (Label.Mode() == tlBox || Label.Mode() == tlShadow) {
    // The border runs along the box's last pixel column and row, inside Box.
    DrawRectangle(&C, Box.Left, Box.Top, Box.Right - 1, Box.Bottom - 1);
  } else if (Label.Mode() == tlUnderline) {
    C.MoveTo(Box.Left, Box.Bottom - 1);
    C.LineTo(Box.Right, Box.Bottom - 1);
  }
  // With a clear brush the lines do not repaint the background. The solid style is restored before
  // returning.
  C.Brush().SetStyle(bsClear);
  for (std::size_t I = 0; I < Lines.size(); ++I) {
    const Integer W = C.TextWidth(Lines[I]);
    const Integer LineX = Label.Alignment() == taLeftJustify    ? Box.Left + Pad
                          : Label.Alignment() == taRightJustify ? Box.Right - Pad - W
                                                                : Box.Left + (BoxW - W) / 2;
    C.TextOut(LineX, Box.Top + Pad + static_cast<Integer>(I) * LineHeight, Lines[I]);
  }
  C.Brush().SetStyle(bsSolid);
  return Box;
}

int SavePicture(const TBitmap& Picture, const std::string& Png) {
  try {
    // A failed save becomes an exit code after ComplainAbout reports it, instead of an exception
    // reaching the caller.
    Picture.SaveToFile(HostPathName(Png));
  } catch (const std::exception& E) {
    ComplainAbout(Png, E);
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace vyn::cli
