// Fonts and text: TFont's size arithmetic and assignment against hand calculations, the text
// metrics of DejaVu Sans at several sizes against its own tables (2048 units per em, ascender
// 1901, descender -483, digits 1303 units wide), what TextOut paints, and a bitmap font added by
// the process against its own glyph rows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "vyn/platform/bitmap.h"
#include "vyn/platform/canvas.h"
#include "vyn/platform/screen.h"
#include "vyn/platform/strings.h"

#include "tests/support/bitmap_font.h"
#include "tests/support/scratch_dir.h"

namespace vyn {
namespace {

// DejaVu Sans's design units.
constexpr double kUnitsPerEm = 2048, kAscender = 1901, kDescender = 483, kDigit = 1303;

TEST(Font, Defaults) {
  TFont F;
  EXPECT_EQ(F.Name(), u"DejaVu Sans");
  EXPECT_EQ(F.Size(), 10);
  EXPECT_EQ(F.Height(), -13) << "10 pt at 96 pixels per inch: 13.33 pixels";
  EXPECT_EQ(F.PixelsPerInch(), 96);
  EXPECT_EQ(F.Color(), clBlack);
  EXPECT_TRUE(F.Style().Empty());
}

TEST(Font, SizeAndHeight) {
  struct Row {
    const char* Name;
    Integer PixelsPerInch;
    Integer Size;
    Integer Height;  // -round(Size * PixelsPerInch / 72), halves away from zero
  };
  const Row Rows[] = {
      {"8 pt on the screen: 10.67", 96, 8, -11},
      {"9 pt on the screen: exactly 12", 96, 9, -12},
      {"12 pt on the screen: exactly 16", 96, 12, -16},
      {"10 pt at 300 dpi: 41.67", 300, 10, -42},
      {"3 pt at 300 dpi: 12.5, half away from zero", 300, 3, -13},
      {"negative size gives a cell height", 96, -12, 16},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TFont F;
    F.SetPixelsPerInch(R.PixelsPerInch);
    F.SetSize(R.Size);
    EXPECT_EQ(F.Height(), R.Height);
    EXPECT_EQ(F.Size(), R.Size);
  }
}

TEST(Font, ResolutionKeepsTheHeight) {
  TFont F;
  F.SetSize(12);  // -16 pixels at 96
  F.SetPixelsPerInch(300);
  EXPECT_EQ(F.Height(), -16);
  EXPECT_EQ(F.Size(), 4) << "16 pixels at 300 dpi: 3.84 pt";
  F.SetSize(12);
  EXPECT_EQ(F.Height(), -50);
  F.SetPixelsPerInch(0);
  EXPECT_EQ(F.PixelsPerInch(), 1);
  F.SetHeight(0);
  EXPECT_EQ(F.Height(), -1) << "the default 10 pt at 1 pixel per inch rounds to 0: one pixel";
  F.SetPixelsPerInch(96);
  F.SetHeight(0);
  EXPECT_EQ(F.Height(), -13) << "0 is the default size";
  F.SetName(u"");
  EXPECT_EQ(F.Name(), u"DejaVu Sans");
}

TEST(Font, Assign) {
  TFont Screen;
  Screen.SetName(u"DejaVu Serif");
  Screen.SetSize(12);
  Screen.SetColor(clRed);
  Screen.SetStyle({fsBold, fsUnderline});

  TFont Same;
  Same.SetHeight(30);
  Same.Assign(&Screen);
  EXPECT_EQ(Same.Name(), u"DejaVu Serif");
  EXPECT_EQ(Same.Height(), -16);
  EXPECT_EQ(Same.Color(), clRed);
  EXPECT_EQ(Same.Style(), (TFontStyles{fsBold, fsUnderline}));

  TFont Printer;
  Printer.SetPixelsPerInch(300);
  Printer.Assign(&Screen);
  EXPECT_EQ(Printer.PixelsPerInch(), 300) << "the target keeps its resolution";
  EXPECT_EQ(Printer.Size(), 12) << "and takes the point size";
  EXPECT_EQ(Printer.Height(), -50);

  TPen Pen;
  EXPECT_THROW(Printer.Assign(&Pen), EConvertError);
  EXPECT_EQ(Printer.Name(), u"DejaVu Serif") << "a failed Assign changes nothing";
}

TEST(Text, MetricsOfDejaVuSans) {
  struct Row {
    const char* Name;
    Integer PixelsPerInch, Size, Em;  // Em = round(Size * PixelsPerInch / 72)
  };
  const Row Rows[] = {
      {"8 pt screen", 96, 8, 11},      {"10 pt screen", 96, 10, 13},
      {"12 pt screen", 96, 12, 16},    {"24 pt screen", 96, 24, 32},
      {"72 pt screen", 96, 72, 96},    {"10 pt printer", 300, 10, 42},
      {"24 pt printer", 300, 24, 100}, {"72 pt printer", 300, 72, 300},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TCanvas C;
    C.Font().SetPixelsPerInch(R.PixelsPerInch);
    C.Font().SetSize(R.Size);
    const TTextMetric M = C.TextMetrics();
    // Ascent and descent are the design values at the em size, rounded up; advances are rounded.
    const auto Ascent = static_cast<Integer>(std::ceil(kAscender * R.Em / kUnitsPerEm));
    const auto Descent = static_cast<Integer>(std::ceil(kDescender * R.Em / kUnitsPerEm));
    EXPECT_EQ(M.tmAscent, Ascent);
    EXPECT_EQ(M.tmDescent, Descent);
    EXPECT_EQ(M.tmHeight, Ascent + Descent);
    EXPECT_EQ(M.tmInternalLeading, Ascent + Descent - R.Em);
    EXPECT_EQ(C.TextHeight(u"Hg"), Ascent + Descent);
    EXPECT_EQ(C.TextHeight(u""), Ascent + Descent);
    const auto Digit = static_cast<Integer>(std::lround(kDigit * R.Em / kUnitsPerEm));
    EXPECT_EQ(C.TextWidth(u"0123456789"), 10 * Digit);
    EXPECT_EQ(C.TextWidth(u""), 0);
    EXPECT_EQ(M.tmPitchAndFamily & TMPF_TRUETYPE, TMPF_TRUETYPE);
    EXPECT_EQ(M.tmPitchAndFamily & TMPF_FIXED_PITCH, TMPF_FIXED_PITCH) << "proportional";
  }
}

TEST(Text, WidthsAddUp) {
  TCanvas C;
  C.Font().SetSize(11);
  for (const char16_t* Text : {u"Hello, world", u"\u00C4rger \u00FCber \u00DF", u"x\U0001D400y"}) {
    SCOPED_TRACE(std::u16string(Text).size());
    const String S(Text);
    Integer Sum = 0;
    for (std::size_t I = 0; I < S.size(); ++I) {
      const bool Pair = S[I] >= 0xD800 && S[I] < 0xDC00;
      Sum += C.TextWidth(S.substr(I, Pair ? 2 : 1));
      if (Pair) ++I;
    }
    EXPECT_EQ(C.TextWidth(S), Sum);
  }
  TCanvas Mono;
  Mono.Font().SetName(u"DejaVu Sans Mono");
  EXPECT_EQ(Mono.TextWidth(u"iiii"), Mono.TextWidth(u"WWWW"));
  EXPECT_EQ(Mono.TextMetrics().tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
  TCanvas Bold;
  Bold.Font().SetStyle({fsBold});
  EXPECT_GT(Bold.TextWidth(u"Hello"), TCanvas().TextWidth(u"Hello"));
}

// Pixels that differ from White within the bitmap.
int Inked(const TBitmap& B, TRect Within) {
  int N = 0;
  for (Integer Y = Within.Top; Y < Within.Bottom; ++Y) {
    for (Integer X = Within.Left; X < Within.Right; ++X) N += B.Canvas()->Pixels(X, Y) != clWhite;
  }
  return N;
}

TEST(Text, TextOutPaintsTheCell) {
  TBitmap B;
  B.SetSize(120, 40);
  TCanvas& C = *B.Canvas();
  C.Font().SetSize(12);
  C.Font().SetColor(clBlue);
  C.Brush().SetColor(clYellow);
  const Integer W = C.TextWidth(u"Hl"), H = C.TextHeight(u"Hl");
  C.TextOut(10, 5, u"Hl");
  EXPECT_EQ(C.PenPos().X, 10 + W);
  EXPECT_EQ(C.PenPos().Y, 5);
  // The cell is yellow where no glyph covers it, and nothing outside the cell changed.
  EXPECT_EQ(C.Pixels(10, 5), clYellow);
  EXPECT_EQ(C.Pixels(10 + W - 1, 5 + H - 1), clYellow);
  EXPECT_EQ(Inked(B, {0, 0, 120, 40}), Inked(B, {10, 5, 10 + W, 5 + H}));
  EXPECT_EQ(Inked(B, {10, 5, 10 + W, 5 + H}), W * H);
  // The stems of H are fully covered: pure font colour; edges are blends between the two.
  int Pure = 0;
  for (Integer Y = 5; Y < 5 + H; ++Y) {
    for (Integer X = 10; X < 10 + W; ++X) {
      const TColor P = C.Pixels(X, Y);
      Pure += P == clBlue;
      const unsigned R = P & 0xFF, G = P >> 8 & 0xFF, Bl = P >> 16 & 0xFF;
      EXPECT_EQ(R, G) << "a blend of yellow (255,255,0) and blue (0,0,255) at " << X << "," << Y;
      EXPECT_EQ(R + Bl, 255u) << X << "," << Y;
    }
  }
  EXPECT_GT(Pure, C.TextMetrics().tmAscent) << "two stems of full coverage";
}

TEST(Text, ClearBrushUnderlineAndClipping) {
  TBitmap B;
  B.SetSize(100, 30);
  TCanvas& C = *B.Canvas();
  C.Font().SetSize(12);
  C.Brush().SetStyle(bsClear);
  C.TextOut(2, 2, u"  ");
  EXPECT_EQ(Inked(B, {0, 0, 100, 30}), 0) << "blanks with a clear brush paint nothing";
  C.Font().SetStyle({fsUnderline});
  C.TextOut(2, 2, u"  ");
  const TTextMetric M = C.TextMetrics();
  const Integer W = C.TextWidth(u"  ");
  // The underline: a full-width black bar below the baseline, inside the cell.
  Integer Row = -1;
  for (Integer Y = 2 + M.tmAscent; Y < 2 + M.tmHeight; ++Y) {
    if (C.Pixels(2, Y) == clBlack && C.Pixels(2 + W - 1, Y) == clBlack) Row = Y;
  }
  EXPECT_GT(Row, 2 + M.tmAscent - 1);
  EXPECT_EQ(C.Pixels(2 + W, Row), clWhite);
  // Text across every edge paints only inside the bitmap (and does not fail).
  C.Font().SetStyle({});
  C.Font().SetSize(40);
  for (const TPoint P :
       {TPoint{-20, -20}, TPoint{80, 15}, TPoint{-2000000000, 0}, TPoint{2000000000, 2000000000}}) {
    C.TextOut(P.X, P.Y, u"W\u00C9g");
  }
  EXPECT_GT(Inked(B, {0, 0, 100, 30}), 0);
}

TEST(Screen, FontsAndResolution) {
  EXPECT_EQ(Screen()->PixelsPerInch(), 96);
  const TStringList& Fonts = Screen()->Fonts();
  EXPECT_GE(Fonts.IndexOf(u"DejaVu Sans"), 0);
  EXPECT_GE(Fonts.IndexOf(u"dejavu sans"), 0) << "names compare without ASCII case";
  EXPECT_LT(Fonts.IndexOf(u"No Such Font Family 42"), 0);
  for (Integer I = 1; I < Fonts.Count(); ++I) {
    EXPECT_FALSE(SameTextAscii(Fonts.Strings(I - 1), Fonts.Strings(I))) << "each family once";
  }
  EXPECT_EQ(&Screen()->Fonts(), &Fonts);
}

// A font file added by the process: listed from then on, and a bitmap family drawn from its own
// strike (not replaced by a scalable family) with exactly its pixels.
TEST(Screen, AddFontResource) {
  ASSERT_EQ(testutil::AddBitmapFont(), 1);
  EXPECT_GE(Screen()->Fonts().IndexOf(u"vyntinybitmap"), 0);
  TBitmap B;
  B.SetSize(10, 10);
  TCanvas& C = *B.Canvas();
  C.Font().SetName(testutil::kBitmapFontFamily);
  C.Font().SetSize(6);  // 8 pixels at 96 pixels per inch: the strike's own size
  const TTextMetric M = C.TextMetrics();
  EXPECT_EQ(M.tmAscent, 7);
  EXPECT_EQ(M.tmDescent, 1);
  EXPECT_EQ(M.tmPitchAndFamily & (TMPF_TRUETYPE | TMPF_VECTOR), 0) << "a BDF bitmap font";
  EXPECT_EQ(C.TextWidth(u"AA"), 8);
  C.Brush().SetStyle(bsClear);
  C.TextOut(1, 1, u"A");
  for (Integer Y = 0; Y < 8; ++Y) {
    for (Integer X = 0; X < 4; ++X) {
      SCOPED_TRACE(testing::Message() << "pixel " << X << ", " << Y << " of the A");
      EXPECT_EQ(C.Pixels(1 + X, 1 + Y), testutil::kBitmapFontA[Y][X] == '#' ? clBlack : clWhite);
    }
  }
  C.Font().SetSize(30);  // no such strike: the one there is
  EXPECT_EQ(C.TextHeight(u"A"), 8);
  // DejaVu Sans is still itself: scalable and TrueType.
  C.Font().SetName(u"DejaVu Sans");
  EXPECT_EQ(C.TextMetrics().tmPitchAndFamily & (TMPF_TRUETYPE | TMPF_VECTOR),
            TMPF_TRUETYPE | TMPF_VECTOR);
}

TEST(Screen, AddFontResourceOfNoFont) {
  testutil::TScratch Dir;
  testutil::WriteBytes(Dir.Host("not-a-font.bdf"), "STARTFONT 2.1\nthis is no font\n");
  EXPECT_EQ(AddFontResource(Dir.Name("not-a-font.bdf")), 0);
  EXPECT_EQ(AddFontResource(Dir.Name("missing.ttf")), 0);
  EXPECT_EQ(AddFontResource(u""), 0);
}

}  // namespace
}  // namespace vyn
