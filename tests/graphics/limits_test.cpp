// Marks and frames at the Integer limits: nothing is painted but what exact arithmetic paints,
// checked against the same figure moved into range (a mark on a larger bitmap, a frame with its
// far edges moved by whole dash patterns), and as nothing at all where the exact extent misses the
// bitmap.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "vyn/graphics/markers.h"
#include "vyn/platform/bitmap.h"
#include "vyn/platform/printer.h"

#include "tests/support/printer_doc.h"
#include "tests/support/scratch_dir.h"

namespace vyn {
namespace {

constexpr Integer kMin = std::numeric_limits<Integer>::min();
constexpr Integer kMax = std::numeric_limits<Integer>::max();

constexpr TColor kPen = clBlack;
constexpr TColor kBrush = clYellow;

// The bitmap every test draws on: 40 by 20 pixels, as in the fault report.
constexpr Integer kW = 40, kH = 20;

void Clear(TCanvas& C) {
  C.Brush().SetColor(clWhite);
  C.Brush().SetStyle(bsSolid);
  C.FillRect({0, 0, C.Width(), C.Height()});
}

// Clears the canvas (unless told not to) and sets a pen of PenWidth, a yellow brush and a 10 point
// font.
void Prepare(TCanvas& C, Integer PenWidth, bool Clearing = true) {
  if (Clearing) Clear(C);
  C.Pen().SetColor(kPen);
  C.Pen().SetWidth(PenWidth);
  C.Pen().SetStyle(psSolid);
  C.Brush().SetColor(kBrush);
  C.Font().SetSize(10);
}

// The first pixel of the W by H pixels from (Left, Top) that is not white, as "x, y", or "".
std::string FirstInk(const TCanvas& C, Integer Left, Integer Top, Integer W, Integer H) {
  for (Integer Y = Top; Y < Top + H; ++Y) {
    for (Integer X = Left; X < Left + W; ++X) {
      if (C.Pixels(X, Y) != clWhite) return std::to_string(X) + ", " + std::to_string(Y);
    }
  }
  return "";
}

// Centres far from the bitmap on one axis: at and near both limits, and halfway.
constexpr Integer kFar[] = {kMin,    kMin + 1, kMin + 4, kMin + 8, -(1 << 30),
                            1 << 30, kMax - 8, kMax - 4, kMax - 1, kMax};

TEST(MarksAtTheLimits, TheReportedSquareDrawsNothing) {
  TBitmap B;
  B.SetSize(kW, kH);
  Prepare(*B.Canvas(), 1);
  DrawMarkOnCanvas(B.Canvas(), 9, 2147483647, 10);
  EXPECT_EQ(FirstInk(*B.Canvas(), 0, 0, kW, kH), "") << "the 7x7 square lies past column 2^31";
}

// Every mark, symbol or character, with its centre far off the bitmap on one axis or both (the
// other near or on the bitmap), with a thin, a wide and a huge pen: the exact extent misses the
// bitmap, so nothing may be painted.
TEST(MarksAtTheLimits, EveryMarkFarOffTheBitmapDrawsNothing) {
  constexpr Integer kNearX[] = {-3, 0, 20, 39, 42};
  constexpr Integer kNearY[] = {-3, 0, 10, 19, 22};
  std::vector<TPoint> Centres;
  for (const Integer F : kFar) {
    for (const Integer N : kNearY) Centres.push_back({F, N});
    for (const Integer N : kNearX) Centres.push_back({N, F});
    for (const Integer G : kFar) Centres.push_back({F, G});
  }
  TBitmap B;
  B.SetSize(kW, kH);
  TCanvas& C = *B.Canvas();
  for (const Integer Width : {1, 7, 1 << 30}) {
    for (Integer Mark = 0; Mark <= 255; ++Mark) {
      Prepare(C, Width);
      for (const TPoint& P : Centres) {
        DrawMarkOnCanvas(&C, static_cast<Byte>(Mark), P.X, P.Y);
        const std::string Ink = FirstInk(C, 0, 0, kW, kH);
        if (!Ink.empty()) {
          ADD_FAILURE() << "mark " << Mark << " at " << P.X << ", " << P.Y << " with a pen of "
                        << Width << " painted " << Ink;
          Prepare(C, Width);
        }
      }
    }
  }
}

// A mark near or across the bitmap's edges paints exactly what the same mark paints in the middle
// of a larger bitmap, moved by 40 pixels each way: clipping takes nothing away and adds nothing.
TEST(MarksAtTheLimits, MarksAcrossTheEdgesAreClippedExactly) {
  constexpr Integer kShift = 40;
  constexpr Integer kXs[] = {-14, -10, -7, -5, -3, -1, 0, 2, 37, 39, 40, 42, 45, 48, 53};
  constexpr Integer kYs[] = {-14, -9, -4, -1, 0, 10, 19, 20, 23, 27, 33};
  std::vector<Byte> Marks;
  for (Integer M = 0; M <= 51; ++M) Marks.push_back(static_cast<Byte>(M));
  Marks.insert(Marks.end(), {65, 87, 200});
  TBitmap Small, Large;
  Small.SetSize(kW, kH);
  Large.SetSize(kW + 2 * kShift, kH + 2 * kShift);
  TCanvas &S = *Small.Canvas(), &L = *Large.Canvas();
  Integer Inked = 0, Cases = 0;
  for (const Integer Width : {1, 2, 5}) {
    for (const Byte Mark : Marks) {
      for (const Integer X : kXs) {
        for (const Integer Y : kYs) {
          Prepare(S, Width);
          Prepare(L, Width);
          DrawMarkOnCanvas(&S, Mark, X, Y);
          DrawMarkOnCanvas(&L, Mark, X + kShift, Y + kShift);
          ++Cases;
          bool Any = false, Same = true;
          for (Integer Py = 0; Py < kH && Same; ++Py) {
            for (Integer Px = 0; Px < kW && Same; ++Px) {
              Same = S.Pixels(Px, Py) == L.Pixels(Px + kShift, Py + kShift);
              Any |= S.Pixels(Px, Py) != clWhite;
            }
          }
          EXPECT_TRUE(Same) << "mark " << Integer{Mark} << " at " << X << ", " << Y
                            << " with a pen of " << Width;
          Inked += Any;
        }
      }
    }
  }
  // Many of the cases reach into the bitmap, so the comparison is not one of blank bitmaps.
  EXPECT_GT(Inked, Cases / 5);
}

// Off the bitmap a mark still sets the brush and the font as its rule says.
TEST(MarksAtTheLimits, StateRulesHoldOffTheBitmap) {
  struct Row {
    const char* Name;
    Byte Mark;
    TBrushStyle Before, After;
  };
  const Row Rows[] = {
      {"filled square: brush colour restored, style kept", 9, bsClear, bsClear},
      {"hollow circle: brush left solid", 16, bsClear, bsSolid},
      {"star: brush set solid", 50, bsClear, bsSolid},
      {"character: brush left clear", 65, bsSolid, bsClear},
  };
  for (const Row& R : Rows) {
    for (const TPoint P : {TPoint{kMax, 10}, TPoint{kMin, kMin}, TPoint{10, kMin + 1}}) {
      SCOPED_TRACE(testing::Message() << R.Name << " at " << P.X << ", " << P.Y);
      TBitmap B;
      B.SetSize(kW, kH);
      TCanvas& C = *B.Canvas();
      Prepare(C, 1);
      C.Pen().SetColor(clRed);
      C.Brush().SetStyle(R.Before);
      DrawMarkOnCanvas(&C, R.Mark, P.X, P.Y);
      EXPECT_EQ(C.Brush().Color(), kBrush);
      EXPECT_EQ(C.Brush().Style(), R.After);
      if (R.Mark >= 52) {
        EXPECT_EQ(C.Font().Color(), clRed);
      }
      EXPECT_EQ(FirstInk(C, 0, 0, kW, kH), "");
    }
  }
}

// On the printer's page the marks drawn as lines there keep to the same rule: nothing crosses the
// page from a centre at a limit.
class MarksOnThePrinter : public testutil::TPrinterDocTest {};

TEST_F(MarksOnThePrinter, PrinterFormsFarOffThePage) {
  TCanvas& P = *Printer()->Canvas();
  const Integer PW = P.Width(), PH = P.Height();
  ASSERT_GT(PW, 100);
  ASSERT_GT(PH, 100);
  Clear(P);
  for (Integer Mark = 0; Mark <= 51; ++Mark) {
    for (const TPoint C : {TPoint{kMax, 50}, TPoint{kMin, 50}, TPoint{kMax - 3, 50},
                           TPoint{50, kMax}, TPoint{50, kMin}, TPoint{50, kMin + 3}}) {
      SCOPED_TRACE(testing::Message() << "mark " << Mark << " at " << C.X << ", " << C.Y);
      Prepare(P, 1, false);  // the page stays white, or the test stops
      DrawMarkOnCanvas(&P, static_cast<Byte>(Mark), C.X, C.Y);
      // A wrapped coordinate would draw across the page through row or column 50.
      if (C.Y == 50) {
        ASSERT_EQ(FirstInk(P, 0, 40, PW, 21), "");
      } else {
        ASSERT_EQ(FirstInk(P, 40, 0, 21, PH), "");
      }
    }
  }
}

// Frames whose edges lie at or next to the limits, against the same frame with each far edge
// moved into range by a whole number of dash patterns (24 pixels times the pen's width is one for
// every style), far enough that the pen cannot reach the bitmap from it: the pixels on the bitmap,
// dashes included, must be the same.
Integer MovedIntoRange(Integer V, Integer PenWidth) {
  const std::int64_t Period = 24 * std::int64_t{PenWidth};
  constexpr std::int64_t kBeyond = 100;  // further from the bitmap than any pen here reaches
  const std::int64_t X = V;
  if (X > kBeyond) return static_cast<Integer>(X - (X - kBeyond) / Period * Period);
  if (X < -kBeyond) return static_cast<Integer>(X + (-kBeyond - X) / Period * Period);
  return V;
}

TEST(FramesAtTheLimits, PaintExactlyWhatTheFrameMovedIntoRangePaints) {
  constexpr Integer kXs[] = {kMin, kMin + 1, 3, 30, kMax - 1, kMax};
  constexpr Integer kYs[] = {kMin, kMin + 1, 2, 15, kMax - 1, kMax};
  constexpr TFrameStyle kStyles[] = {fsSimple, fsLowered, fsRaised, fsEmbossed, fsEngraved};
  constexpr TPenStyle kPens[] = {psSolid, psDash, psDot, psDashDot, psDashDotDot};
  constexpr TColor kColors[5] = {0x000001, 0x000002, 0x000003, 0x000004, 0x000005};
  TBitmap Got, Want;
  Got.SetSize(kW, kH);
  Want.SetSize(kW, kH);
  TCanvas &G = *Got.Canvas(), &W = *Want.Canvas();
  Integer Inked = 0, Failures = 0;
  for (const Integer Width : {1, 3}) {
    for (const TPenStyle Pen : kPens) {
      for (const TFrameStyle Style : kStyles) {
        for (const Integer L : kXs) {
          for (const Integer R : kXs) {
            for (const Integer T : kYs) {
              for (const Integer B : kYs) {
                for (TCanvas* C : {&G, &W}) {
                  Prepare(*C, Width);
                  C->Pen().SetStyle(Pen);
                }
                DrawFrame(&G, Style, L, T, R, B, kColors[0], kColors[1], kColors[2], kColors[3],
                          kColors[4]);
                DrawFrame(&W, Style, MovedIntoRange(L, Width), MovedIntoRange(T, Width),
                          MovedIntoRange(R, Width), MovedIntoRange(B, Width), kColors[0],
                          kColors[1], kColors[2], kColors[3], kColors[4]);
                bool Same = true, Any = false;
                for (Integer Y = 0; Y < kH; ++Y) {
                  for (Integer X = 0; X < kW; ++X) {
                    Same &= G.Pixels(X, Y) == W.Pixels(X, Y);
                    Any |= G.Pixels(X, Y) != clWhite;
                  }
                }
                Inked += Any;
                if (!Same && ++Failures <= 20) {
                  ADD_FAILURE() << "style " << Integer{Style} << ", pen style " << Integer{Pen}
                                << ", width " << Width << ": frame " << L << ", " << T << ", " << R
                                << ", " << B;
                }
              }
            }
          }
        }
      }
    }
  }
  EXPECT_EQ(Failures, 0);
  // Many of the frames cross the bitmap: an edge at 3, 30, 2 or 15 reaches into it.
  EXPECT_GT(Inked, 10000);
}

// The frame that reaches past both limits on one axis paints its top and left rings across the
// whole bitmap, in their colours.
TEST(FramesAtTheLimits, RingsAcrossTheWholeBitmap) {
  TBitmap B;
  B.SetSize(kW, kH);
  TCanvas& C = *B.Canvas();
  Prepare(C, 1);
  DrawFrame(&C, fsLowered, kMin, 4, kMax, 9, 0x000001, 0x000002, 0x000003, 0x000004, 0x000005);
  for (Integer X = 0; X < kW; ++X) {
    SCOPED_TRACE(X);
    EXPECT_EQ(C.Pixels(X, 4), 0x000001u) << "outer top-left ring";
    EXPECT_EQ(C.Pixels(X, 5), 0x000002u) << "inner top-left ring";
    EXPECT_EQ(C.Pixels(X, 8), 0x000003u) << "inner bottom-right ring";
    EXPECT_EQ(C.Pixels(X, 9), 0x000004u) << "outer bottom-right ring";
    EXPECT_EQ(C.Pixels(X, 6), clWhite);
    EXPECT_EQ(C.Pixels(X, 3), clWhite);
    EXPECT_EQ(C.Pixels(X, 10), clWhite);
  }
}

}  // namespace
}  // namespace vyn
