// Drawing at the limits: styled rectangle outlines far larger than the bitmap against two
// references of the test's own (a walk round the whole ring, and each pixel's place along its
// ring worked out on its own), and the font engine's bounds (glyph bytes, open faces, sized fonts,
// the largest height) with glyphs too large to keep drawn exactly as kept ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "vyn/platform/bitmap.h"
#include "vyn/platform/canvas.h"
#include "vyn/platform/detail/fontengine.h"

#include "tests/support/bitmap_font.h"

namespace vyn {
namespace {

// ---- Styled rectangle outlines

// The on and off lengths of each pen style for a pen 1 pixel wide (canvas.h).
std::vector<Int64> PatternOf(TPenStyle Style) {
  switch (Style) {
    case psDash:
      return {18, 6};
    case psDot:
      return {3, 3};
    case psDashDot:
      return {9, 6, 3, 6};
    case psDashDotDot:
      return {9, 3, 3, 3, 3, 3};
    default:
      return {};
  }
}

// Whether position Pos (any value >= 0) along a stroke of this style and width is painted.
bool PatternOn(TPenStyle Style, Int64 Width, Int64 Pos) {
  const std::vector<Int64> P = PatternOf(Style);
  Int64 Period = 0;
  for (Int64 L : P) Period += L * Width;
  Pos %= Period;
  for (std::size_t I = 0; I < P.size(); ++I) {
    if (Pos < P[I] * Width) return I % 2 == 0;
    Pos -= P[I] * Width;
  }
  return false;
}

struct TRing {
  Integer X1, Y1, X2, Y2;  // ordered, and wider and taller than twice the pen
};

// Reference 1: each of the pen's one-pixel rings walked pixel by pixel from its top-left corner,
// rightwards, down, leftwards, up; a pixel is set where the pattern is on and the pixel lies on
// the Width x Height raster. Only for moderate coordinates.
std::vector<bool> WalkedRings(const TRing& R, TPenStyle Style, Integer Pen, Integer Width,
                              Integer Height) {
  std::vector<bool> Set(static_cast<std::size_t>(Width) * Height);
  for (Int64 K = 0; K < Pen; ++K) {
    Int64 X = R.X1 + K, Y = R.Y1 + K, Pos = 0;
    const Int64 L = X, T = Y, Rt = R.X2 - 1 - K, B = R.Y2 - 1 - K;
    const std::array<std::array<Int64, 2>, 4> Steps = {{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}};
    const std::array<Int64, 4> Lengths = {Rt - L, B - T, Rt - L, B - T};
    for (int S = 0; S < 4; ++S) {
      for (Int64 I = 0; I < Lengths[S]; ++I, ++Pos) {
        if (PatternOn(Style, Pen, Pos) && X >= 0 && X < Width && Y >= 0 && Y < Height) {
          Set[static_cast<std::size_t>(Y * Width + X)] = true;
        }
        X += Steps[S][0];
        Y += Steps[S][1];
      }
    }
  }
  return Set;
}

// Reference 2: for each pixel of the raster, the rings it lies on and its place along each, as
// the walk would reach it (the corner that starts a side belongs to that side). Any coordinates.
std::vector<bool> PlacedRings(const TRing& R, TPenStyle Style, Integer Pen, Integer Width,
                              Integer Height) {
  std::vector<bool> Set(static_cast<std::size_t>(Width) * Height);
  for (Int64 Y = 0; Y < Height; ++Y) {
    for (Int64 X = 0; X < Width; ++X) {
      bool On = false;
      for (const Int64 K : {Y - R.Y1, Int64{R.Y2} - 1 - Y, X - R.X1, Int64{R.X2} - 1 - X}) {
        if (K < 0 || K >= Pen) continue;
        const Int64 L = R.X1 + K, T = R.Y1 + K, Rt = R.X2 - 1 - K, B = R.Y2 - 1 - K;
        const Int64 Across = Rt - L, Down = B - T;
        Int64 Pos = -1;
        if (Y == T && X >= L && X < Rt) {
          Pos = X - L;
        } else if (X == Rt && Y >= T && Y < B) {
          Pos = Across + (Y - T);
        } else if (Y == B && X > L && X <= Rt) {
          Pos = Across + Down + (Rt - X);
        } else if (X == L && Y > T && Y <= B) {
          Pos = 2 * Across + Down + (B - Y);
        }
        On = On || (Pos >= 0 && PatternOn(Style, Pen, Pos));
      }
      Set[static_cast<std::size_t>(Y * Width + X)] = On;
    }
  }
  return Set;
}

std::vector<bool> Drawn(const TRing& R, TPenStyle Style, Integer Pen, Integer Width,
                        Integer Height) {
  TBitmap B;
  B.SetSize(Width, Height);
  TCanvas& C = *B.Canvas();
  C.Pen().SetStyle(Style);
  C.Pen().SetWidth(Pen);
  C.Brush().SetStyle(bsClear);
  C.Rectangle(R.X1, R.Y1, R.X2, R.Y2);
  std::vector<bool> Set(static_cast<std::size_t>(Width) * Height);
  for (Integer Y = 0; Y < Height; ++Y) {
    for (Integer X = 0; X < Width; ++X) {
      const TColor P = C.Pixels(X, Y);
      EXPECT_TRUE(P == clBlack || P == clWhite) << X << "," << Y;
      Set[static_cast<std::size_t>(Y) * Width + X] = P == clBlack;
    }
  }
  return Set;
}

// The first pixel where two pictures differ, for the failure message.
std::string FirstDifference(const std::vector<bool>& A, const std::vector<bool>& B, Integer Width) {
  for (std::size_t I = 0; I < A.size(); ++I) {
    if (A[I] != B[I]) {
      return "pixel " + std::to_string(I % Width) + "," + std::to_string(I / Width) +
             (A[I] ? " drawn, reference blank" : " blank, reference drawn");
    }
  }
  return "";
}

constexpr TPenStyle kStyles[] = {psDash, psDot, psDashDot, psDashDotDot};
constexpr Integer kPens[] = {1, 2, 5, 7};

// Figures reaching thousands of pixels past a 40 x 30 bitmap, across each edge and corner: the
// clipped rings paint exactly what the walk round the whole ring paints, and the second reference
// agrees with the walk.
TEST(StyledRectangle, ClippedAsTheWholeWalk) {
  constexpr Integer W = 40, H = 30;
  struct Row {
    const char* Name;
    TRing Ring;
  };
  const Row Rows[] = {
      {"round the bitmap, +-5000", {-5000, -5000, 5000, 5000}},
      {"across it, left and right sides off", {-4999, 3, 5003, 27}},
      {"across it, top and bottom sides off", {5, -7001, 33, 4998}},
      {"top-left corner on the bitmap", {12, 9, 5017, 6011}},
      {"bottom-right corner on the bitmap", {-5013, -4007, 31, 22}},
      {"left side only, odd offsets", {17, -4321, 9876, 5432}},
      {"wholly inside", {3, 2, 37, 28}},
      {"wholly off to the right", {45, -100, 5000, 200}},
  };
  for (const Row& R : Rows) {
    for (const TPenStyle Style : kStyles) {
      for (const Integer Pen : kPens) {
        SCOPED_TRACE(testing::Message() << R.Name << ", style " << int{Style} << ", pen " << Pen);
        const std::vector<bool> Walk = WalkedRings(R.Ring, Style, Pen, W, H);
        const std::vector<bool> Got = Drawn(R.Ring, Style, Pen, W, H);
        EXPECT_EQ(Got, Walk) << FirstDifference(Got, Walk, W);
        const std::vector<bool> Placed = PlacedRings(R.Ring, Style, Pen, W, H);
        EXPECT_EQ(Placed, Walk) << "the references disagree: " << FirstDifference(Placed, Walk, W);
      }
    }
  }
}

// At +-1e9 and at the Integer limits no walk is possible; the pixels are those the place of each
// pixel along its ring predicts.
TEST(StyledRectangle, FarBeyondTheBitmap) {
  constexpr Integer W = 50, H = 40;
  constexpr Integer Max = 2147483647, Min = -2147483647 - 1;
  struct Row {
    const char* Name;
    TRing Ring;
  };
  const Row Rows[] = {
      {"+-1e9 round the bitmap", {-1000000000, -1000000000, 1000000000, 1000000000}},
      {"top side across the bitmap", {-1000000000, 7, 1000000000, 1000000000}},
      {"right side across the bitmap", {-999999999, -1000000001, 43, 999999997}},
      {"bottom side across the bitmap", {-1000000003, -999999989, 1000000007, 33}},
      {"left side across the bitmap", {11, -999999999, 999999999, 1000000000}},
      {"two corners on the bitmap", {-1000000000, 5, 44, 1000000000}},
      {"the Integer limits", {Min, Min, Max, Max}},
      {"the Integer limits, sides across", {Min, 3, 47, Max}},
  };
  for (const Row& R : Rows) {
    for (const TPenStyle Style : kStyles) {
      for (const Integer Pen : kPens) {
        SCOPED_TRACE(testing::Message() << R.Name << ", style " << int{Style} << ", pen " << Pen);
        const std::vector<bool> Placed = PlacedRings(R.Ring, Style, Pen, W, H);
        const std::vector<bool> Got = Drawn(R.Ring, Style, Pen, W, H);
        EXPECT_EQ(Got, Placed) << FirstDifference(Got, Placed, W);
      }
    }
  }
}

// ---- The font engine's bounds

// The nine-character text the glyph cache was seen to grow without end on.
constexpr char16_t kNine[] = u"WM@QHKgjy";

// Measuring and drawing one text at every height from 1 to 1500 pixels keeps the glyph cache
// within its bound, and the cache does fill to it (so glyphs were dropped on the way).
TEST(FontEngine, GlyphCacheStaysWithinItsBound) {
  ASSERT_EQ(detail::GlyphCacheBound(), detail::kGlyphCacheBytes);
  TBitmap B;
  B.SetSize(64, 64);
  TCanvas& C = *B.Canvas();
  std::size_t Most = 0;
  for (Integer Height = 1; Height <= 1500; ++Height) {
    C.Font().SetHeight(-Height);
    ASSERT_GE(C.TextWidth(kNine), 0);
    if (Height % 8 == 0) C.TextOut(-Height / 3, -Height / 2, kNine);
    const detail::TFontEngineStats S = detail::FontEngineStats();
    ASSERT_LE(S.GlyphBytes, detail::kGlyphCacheBytes) << "at " << Height << " pixels";
    ASSERT_LE(S.OpenFaces, detail::kMaxOpenFaces) << "at " << Height << " pixels";
    ASSERT_LE(S.SizedFonts, detail::kMaxSizedFonts) << "at " << Height << " pixels";
    Most = std::max(Most, S.GlyphBytes);
  }
  EXPECT_GT(Most, detail::kGlyphCacheBytes - detail::kMaxKeptGlyphBytes)
      << "the cache never filled: the bound was not reached";
}

// A glyph too large to keep is rendered only where it falls on the bitmap, and that part is
// pixel for pixel what the whole glyph gives: with a bound that keeps no glyph, text of several
// sizes and faces at places across every edge draws exactly as with the glyphs kept.
TEST(FontEngine, GlyphsTooLargeToKeepDrawExactly) {
  ASSERT_EQ(testutil::AddBitmapFont(), 1);
  struct Row {
    const char* Name;
    const char16_t* Family;
    Integer Height;
    TFontStyles Style;
  };
  const Row Rows[] = {
      {"DejaVu Sans 13 px", u"DejaVu Sans", -13, {}},
      {"DejaVu Sans 40 px", u"DejaVu Sans", -40, {}},
      {"DejaVu Serif bold italic 31 px", u"DejaVu Serif", -31, {fsBold, fsItalic}},
      {"DejaVu Sans Mono, a cell of 57 px", u"DejaVu Sans Mono", 57, {fsUnderline}},
      {"the bitmap font", testutil::kBitmapFontFamily, -8, {}},
  };
  const TPoint Places[] = {{2, 3}, {-7, -9}, {60, 41}, {-30, 20}, {45, -20}};
  const auto Draw = [&](const Row& R, TBitmap& B) {
    B.SetSize(90, 60);
    TCanvas& C = *B.Canvas();
    C.Font().SetName(R.Family);
    C.Font().SetHeight(R.Height);
    C.Font().SetStyle(R.Style);
    C.Font().SetColor(clNavy);
    C.Brush().SetStyle(bsClear);
    for (const TPoint P : Places) C.TextOut(P.X, P.Y, u"AWg@\u00C9\u0416 Aj");
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TBitmap Kept, Parts;
    Draw(R, Kept);
    const std::size_t Bound = detail::SetGlyphCacheBound(0);
    const std::uint64_t Before = detail::GlyphRenderCount();
    Draw(R, Parts);
    const std::uint64_t Rendered = detail::GlyphRenderCount() - Before;
    const detail::TFontEngineStats S = detail::FontEngineStats();
    detail::SetGlyphCacheBound(Bound);
    EXPECT_GT(Rendered, 0u) << "the glyphs were rendered in parts";
    EXPECT_LE(S.Glyphs, 1u) << "no more than the glyph last handed out is kept";
    int Inked = 0;
    for (Integer Y = 0; Y < Kept.Height(); ++Y) {
      for (Integer X = 0; X < Kept.Width(); ++X) {
        ASSERT_EQ(Parts.Canvas()->Pixels(X, Y), Kept.Canvas()->Pixels(X, Y)) << X << "," << Y;
        Inked += Kept.Canvas()->Pixels(X, Y) != clWhite;
      }
    }
    EXPECT_GT(Inked, 50);
  }
}

// Text far larger than any bitmap: measured from the outlines (nothing rendered), drawn by the
// part on the bitmap, and nothing of it kept beyond its glyphs' records.
TEST(FontEngine, HugeTextIsMeasuredAndDrawnWithoutKeepingIt) {
  TBitmap B;
  B.SetSize(200, 150);
  TCanvas& C = *B.Canvas();
  C.Brush().SetStyle(bsClear);
  C.Font().SetHeight(-24000);
  const std::uint64_t Before = detail::GlyphRenderCount();
  // DejaVu Sans's digits are 1303 of 2048 units wide; at 24000 pixels to the em, 15269.5.
  EXPECT_EQ(C.TextWidth(u"0123456789"), 10 * 15270);
  EXPECT_EQ(detail::GlyphRenderCount(), Before) << "measuring renders nothing";
  const std::size_t BytesBefore = detail::FontEngineStats().GlyphBytes;
  // The caption's first glyph covers the whole bitmap somewhere inside its stems or its bowl.
  C.TextOut(-3000, -9000, u"WM@QHK");
  const detail::TFontEngineStats S = detail::FontEngineStats();
  EXPECT_LE(S.GlyphBytes, BytesBefore + 6 * detail::kGlyphEntryBytes)
      << "the huge glyphs were kept";
  EXPECT_GT(detail::GlyphRenderCount(), Before) << "the visible part was rendered";
  int Inked = 0;
  for (Integer Y = 0; Y < B.Height(); ++Y) {
    for (Integer X = 0; X < B.Width(); ++X) Inked += C.Pixels(X, Y) != clWhite;
  }
  EXPECT_GT(Inked, 0) << "the part of the W on the bitmap is drawn";
}

// Heights beyond MaxFontPixels measure and draw as MaxFontPixels, of either sign.
TEST(FontEngine, HeightsBeyondTheLargestAreTheLargest) {
  struct Row {
    const char* Name;
    Integer Height, SameAs;
  };
  const Row Rows[] = {
      {"em 100000", -100000, -MaxFontPixels},
      {"em 2147483647", -2147483647, -MaxFontPixels},
      {"cell 100000", 100000, MaxFontPixels},
      {"cell 2147483647", 2147483647, MaxFontPixels},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TCanvas Huge, Largest;
    Huge.Font().SetHeight(R.Height);
    Largest.Font().SetHeight(R.SameAs);
    EXPECT_EQ(Huge.Font().Height(), R.Height) << "the font keeps what it was given";
    const TTextMetric M = Huge.TextMetrics(), L = Largest.TextMetrics();
    EXPECT_EQ(M.tmHeight, L.tmHeight);
    EXPECT_EQ(M.tmAscent, L.tmAscent);
    EXPECT_EQ(M.tmAveCharWidth, L.tmAveCharWidth);
    EXPECT_EQ(Huge.TextWidth(kNine), Largest.TextWidth(kNine));
    EXPECT_GT(M.tmAveCharWidth, 30000) << "a real face at a real size, not the no-font stand-in";
  }
  // The largest em: the face's ascender and descender at 65535 pixels, rounded up.
  TCanvas C;
  C.Font().SetHeight(-MaxFontPixels);
  EXPECT_EQ(C.TextMetrics().tmAscent, 60832) << "1901 * 65535 / 2048 = 60831.3";
  EXPECT_EQ(C.TextMetrics().tmDescent, 15456) << "483 * 65535 / 2048 = 15455.9";
}

// Faces and sized fonts go when many sizes pass through, and come back when a font that still
// holds its size is used again: it measures and draws as before.
TEST(FontEngine, FacesAreClosedAndOpenedAgain) {
  TBitmap B;
  B.SetSize(120, 30);
  TCanvas& Held = *B.Canvas();
  Held.Font().SetName(u"DejaVu Serif");
  Held.Font().SetSize(13);
  const Integer Width = Held.TextWidth(kNine);
  Held.TextOut(3, 2, u"Held \u00C9g");
  std::vector<TColor> Before;
  for (Integer Y = 0; Y < B.Height(); ++Y) {
    for (Integer X = 0; X < B.Width(); ++X) Before.push_back(Held.Pixels(X, Y));
  }
  TCanvas Churn;
  for (Integer Height = 200; Height < 200 + 3 * static_cast<Integer>(detail::kMaxSizedFonts);
       ++Height) {
    Churn.Font().SetHeight(-Height);
    ASSERT_GT(Churn.TextWidth(u"Q"), 0);
    const detail::TFontEngineStats S = detail::FontEngineStats();
    ASSERT_LE(S.OpenFaces, detail::kMaxOpenFaces);
    ASSERT_LE(S.SizedFonts, detail::kMaxSizedFonts);
  }
  EXPECT_EQ(Held.TextWidth(kNine), Width);
  Held.FillRect({0, 0, B.Width(), B.Height()});
  Held.TextOut(3, 2, u"Held \u00C9g");
  std::size_t I = 0;
  for (Integer Y = 0; Y < B.Height(); ++Y) {
    for (Integer X = 0; X < B.Width(); ++X) {
      ASSERT_EQ(Held.Pixels(X, Y), Before[I++]) << X << "," << Y;
    }
  }
}

}  // namespace
}  // namespace vyn
