// The canvas's integer pixel rules (lines, rectangles, ellipses, polygons, pen widths and styles,
// clipping at the edges), pixel access and copying, against small grids drawn by hand.
#include "vyn/platform/canvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "vyn/platform/bitmap.h"

namespace vyn {
namespace {

// The pen draws black ('#'), the brush yellow ('o'); the bitmap starts white ('.').
constexpr TColor kPen = clBlack;
constexpr TColor kBrush = clYellow;

std::vector<std::string> Grid(const TBitmap& B) {
  std::vector<std::string> Rows;
  for (Integer Y = 0; Y < B.Height(); ++Y) {
    std::string Row;
    for (Integer X = 0; X < B.Width(); ++X) {
      const TColor C = B.Canvas()->Pixels(X, Y);
      Row += C == clWhite ? '.' : C == kPen ? '#' : C == kBrush ? 'o' : '?';
    }
    Rows.push_back(Row);
  }
  return Rows;
}

struct Case {
  const char* Name;
  Integer Width, Height;
  std::function<void(TCanvas&)> Draw;
  std::vector<std::string> Expected;
};

void Check(const std::vector<Case>& Cases) {
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TBitmap B;
    B.SetSize(C.Width, C.Height);
    TCanvas& Cv = *B.Canvas();
    Cv.Pen().SetColor(kPen);
    Cv.Brush().SetColor(kBrush);
    C.Draw(Cv);
    EXPECT_EQ(Grid(B), C.Expected);
  }
}

TEST(Canvas, LineTo) {
  Check({
      {"horizontal leaves out its end point",
       8,
       3,
       [](TCanvas& C) {
         C.MoveTo(1, 1);
         C.LineTo(5, 1);
       },
       {"........", ".####...", "........"}},
      {"upwards leaves out its end point",
       4,
       6,
       [](TCanvas& C) {
         C.MoveTo(2, 4);
         C.LineTo(2, 1);
       },
       {"....", "....", "..#.", "..#.", "..#.", "...."}},
      {"diagonal",
       5,
       5,
       [](TCanvas& C) {
         C.MoveTo(0, 0);
         C.LineTo(4, 4);
       },
       {"#....", ".#...", "..#..", "...#.", "....."}},
      {"a half step rounds away from the start",
       5,
       3,
       [](TCanvas& C) {
         C.MoveTo(0, 0);
         C.LineTo(4, 2);
       },
       {"#....", ".##..", "...#."}},
      {"the same line drawn backwards",
       5,
       3,
       [](TCanvas& C) {
         C.MoveTo(4, 2);
         C.LineTo(0, 0);
       },
       {".#...", "..##.", "....#"}},
      {"steep line",
       3,
       5,
       [](TCanvas& C) {
         C.MoveTo(0, 0);
         C.LineTo(2, 4);
       },
       {"#..", ".#.", ".#.", "..#", "..."}},
      {"zero length paints nothing",
       3,
       3,
       [](TCanvas& C) {
         C.MoveTo(1, 1);
         C.LineTo(1, 1);
       },
       {"...", "...", "..."}},
      {"a closed path paints every corner once",
       7,
       5,
       [](TCanvas& C) {
         C.MoveTo(1, 1);
         C.LineTo(5, 1);
         C.LineTo(5, 3);
         C.LineTo(1, 3);
         C.LineTo(1, 1);
       },
       {".......", ".#####.", ".#...#.", ".#####.", "......."}},
      {"clipped at the left and top edges",
       5,
       5,
       [](TCanvas& C) {
         C.MoveTo(-3, -3);
         C.LineTo(4, 4);
       },
       {"#....", ".#...", "..#..", "...#.", "....."}},
      {"clipped at the right edge",
       8,
       1,
       [](TCanvas& C) {
         C.MoveTo(5, 0);
         C.LineTo(100, 0);
       },
       {".....###"}},
      {"far outside paints nothing",
       4,
       2,
       [](TCanvas& C) {
         C.MoveTo(-2000000000, 5);
         C.LineTo(2000000000, 5);
       },
       {"....", "...."}},
      {"clipped line keeps its pixels",
       6,
       3,
       [](TCanvas& C) {
         C.MoveTo(-6, 0);
         C.LineTo(6, 3);  // y = round(i/4) halves up: x -6..-5 y0, -4..-1 y1, 0..3 y2, 4..5 y3
       },
       {"......", "......", "####.."}},
      {"pen width 2 paints x..x+1",
       7,
       4,
       [](TCanvas& C) {
         C.Pen().SetWidth(2);
         C.MoveTo(1, 1);
         C.LineTo(5, 1);
       },
       {".......", ".#####.", ".#####.", "......."}},
      {"pen width 3 paints x-1..x+1",
       7,
       5,
       [](TCanvas& C) {
         C.Pen().SetWidth(3);
         C.MoveTo(2, 2);
         C.LineTo(5, 2);
       },
       {".......", ".#####.", ".#####.", ".#####.", "......."}},
      {"a wide path has full corners",
       6,
       6,
       [](TCanvas& C) {
         C.Pen().SetWidth(2);
         C.MoveTo(1, 1);
         C.LineTo(4, 1);
         C.LineTo(4, 4);
       },
       {"......", ".#####", ".#####", "....##", "....##", "......"}},
      {"dotted pen: 3 on, 3 off",
       14,
       1,
       [](TCanvas& C) {
         C.Pen().SetStyle(psDot);
         C.MoveTo(0, 0);
         C.LineTo(13, 0);
       },
       {"###...###...#."}},
      {"the dots run on along a path and restart at MoveTo",
       8,
       3,
       [](TCanvas& C) {
         C.Pen().SetStyle(psDot);
         C.MoveTo(0, 0);
         C.LineTo(2, 0);
         C.LineTo(7, 0);
         C.MoveTo(0, 2);
         C.LineTo(8, 2);
       },
       {"###...#.", "........", "###...##"}},
      {"clear pen paints nothing and moves",
       4,
       2,
       [](TCanvas& C) {
         C.Pen().SetStyle(psClear);
         C.MoveTo(0, 0);
         C.LineTo(3, 0);
         C.Pen().SetStyle(psSolid);
         C.LineTo(3, 2);
       },
       {"...#", "...#"}},
  });
}

TEST(Canvas, PenPosition) {
  TCanvas C;  // no raster: draws nothing, but the pen moves
  C.MoveTo(3, 4);
  EXPECT_EQ(C.PenPos().X, 3);
  C.LineTo(-7, 9);
  EXPECT_EQ(C.PenPos().X, -7);
  EXPECT_EQ(C.PenPos().Y, 9);
  C.Rectangle(0, 0, 5, 5);
  C.Ellipse(0, 0, 5, 5);
  C.Polygon({{1, 1}, {2, 2}, {1, 3}});
  EXPECT_EQ(C.PenPos().X, -7) << "figures leave the pen where it was";
  EXPECT_EQ(C.Pixels(0, 0), clInvalidPixel);
}

TEST(Canvas, Rectangle) {
  Check({
      {"outline with the pen, inside with the brush",
       7,
       5,
       [](TCanvas& C) { C.Rectangle(1, 1, 6, 4); },
       {".......", ".#####.", ".#ooo#.", ".#####.", "......."}},
      {"corners in either order",
       7,
       5,
       [](TCanvas& C) { C.Rectangle(6, 4, 1, 1); },
       {".......", ".#####.", ".#ooo#.", ".#####.", "......."}},
      {"clear brush leaves the inside",
       5,
       4,
       [](TCanvas& C) {
         C.Brush().SetStyle(bsClear);
         C.Rectangle(0, 0, 5, 4);
       },
       {"#####", "#...#", "#...#", "#####"}},
      {"clear pen: the brush fills the whole extent",
       5,
       4,
       [](TCanvas& C) {
         C.Pen().SetStyle(psClear);
         C.Rectangle(1, 1, 4, 3);
       },
       {".....", ".ooo.", ".ooo.", "....."}},
      {"pen width 2: the ring stays inside the extent",
       8,
       7,
       [](TCanvas& C) {
         C.Pen().SetWidth(2);
         C.Rectangle(1, 1, 7, 6);
       },
       {"........", ".######.", ".######.", ".##oo##.", ".######.", ".######.", "........"}},
      {"a ring that leaves no inside fills the extent",
       6,
       6,
       [](TCanvas& C) {
         C.Pen().SetWidth(3);
         C.Rectangle(0, 0, 5, 6);
       },
       {"#####.", "#####.", "#####.", "#####.", "#####.", "#####."}},
      {"one pixel", 3, 3, [](TCanvas& C) { C.Rectangle(1, 1, 2, 2); }, {"...", ".#.", "..."}},
      {"an empty extent draws nothing",
       3,
       3,
       [](TCanvas& C) {
         C.Rectangle(1, 0, 1, 3);
         C.Rectangle(0, 2, 3, 2);
       },
       {"...", "...", "..."}},
      {"clipped at the left and top edges",
       4,
       4,
       [](TCanvas& C) { C.Rectangle(-2, -2, 3, 3); },
       {"oo#.", "oo#.", "###.", "...."}},
      {"clipped at the right and bottom edges",
       4,
       4,
       [](TCanvas& C) { C.Rectangle(1, 1, 9, 9); },
       {"....", ".###", ".#oo", ".#oo"}},
      {"dotted outline",
       8,
       4,
       [](TCanvas& C) {
         C.Pen().SetStyle(psDot);
         C.Brush().SetStyle(bsClear);
         // Round the ring from the top-left corner: 7 top, 3 right, 7 bottom, 3 left.
         C.Rectangle(0, 0, 8, 4);
       },
       {"###...##", "#......#", "#.......", "...###.."}},
  });
}

TEST(Canvas, Ellipse) {
  Check({
      {"5 by 5",
       5,
       5,
       [](TCanvas& C) { C.Ellipse(0, 0, 5, 5); },
       {".###.", "#ooo#", "#ooo#", "#ooo#", ".###."}},
      {"7 by 7",
       7,
       7,
       [](TCanvas& C) { C.Ellipse(0, 0, 7, 7); },
       {"..###..", ".#ooo#.", "#ooooo#", "#ooooo#", "#ooooo#", ".#ooo#.", "..###.."}},
      {"4 by 3", 4, 3, [](TCanvas& C) { C.Ellipse(0, 0, 4, 3); }, {".##.", "#oo#", ".##."}},
      {"corners in either order",
       5,
       5,
       [](TCanvas& C) { C.Ellipse(5, 0, 0, 5); },
       {".###.", "#ooo#", "#ooo#", "#ooo#", ".###."}},
      {"a thin ellipse reaches every edge of its extent",
       4,
       8,
       [](TCanvas& C) { C.Ellipse(1, 0, 3, 8); },
       {".##.", ".##.", ".##.", ".##.", ".##.", ".##.", ".##.", ".##."}},
      {"a flat ellipse reaches every edge of its extent",
       12,
       3,
       [](TCanvas& C) { C.Ellipse(0, 1, 12, 3); },
       {"............", "############", "############"}},
      {"pen width 2: the ring stays inside the extent",
       7,
       7,
       [](TCanvas& C) {
         C.Pen().SetWidth(2);
         C.Ellipse(0, 0, 7, 7);
       },
       {"..###..", ".#####.", "##ooo##", "##ooo##", "##ooo##", ".#####.", "..###.."}},
      {"clear pen: the brush fills the whole ellipse",
       5,
       5,
       [](TCanvas& C) {
         C.Pen().SetStyle(psClear);
         C.Ellipse(0, 0, 5, 5);
       },
       {".ooo.", "ooooo", "ooooo", "ooooo", ".ooo."}},
      {"clear brush: the ring only",
       7,
       7,
       [](TCanvas& C) {
         C.Brush().SetStyle(bsClear);
         C.Ellipse(0, 0, 7, 7);
       },
       {"..###..", ".#...#.", "#.....#", "#.....#", "#.....#", ".#...#.", "..###.."}},
      {"clipped at the left and top edges",
       4,
       4,
       [](TCanvas& C) { C.Ellipse(-3, -3, 4, 4); },
       {"ooo#", "ooo#", "oo#.", "##.."}},
      {"an empty extent draws nothing",
       3,
       3,
       [](TCanvas& C) { C.Ellipse(0, 1, 3, 1); },
       {"...", "...", "..."}},
  });
}

TEST(Canvas, Polygon) {
  Check({
      {"diamond: filled, outlined, every vertex painted",
       5,
       5,
       [](TCanvas& C) {
         C.Polygon({{2, 0}, {4, 2}, {2, 4}, {0, 2}});
       },
       {"..#..", ".#o#.", "#ooo#", ".#o#.", "..#.."}},
      {"triangle with a clear brush",
       5,
       3,
       [](TCanvas& C) {
         C.Brush().SetStyle(bsClear);
         C.Polygon({{0, 0}, {4, 0}, {2, 2}});
       },
       {"#####", ".#.#.", "..#.."}},
      {"fill only: left and top edges inside, right and bottom outside",
       6,
       6,
       [](TCanvas& C) {
         C.Pen().SetStyle(psClear);
         C.Polygon({{1, 1}, {4, 1}, {4, 4}, {1, 4}});
       },
       {"......", ".ooo..", ".ooo..", ".ooo..", "......", "......"}},
      {"even-odd: a hole inside",
       7,
       7,
       [](TCanvas& C) {
         C.Pen().SetStyle(psClear);
         C.Polygon(
             {{0, 0}, {6, 0}, {6, 6}, {0, 6}, {0, 0}, {2, 2}, {2, 4}, {4, 4}, {4, 2}, {2, 2}});
       },
       {"oooooo.", "oooooo.", "oo..oo.", "oo..oo.", "oooooo.", "oooooo.", "......."}},
      {"clipped at the right and bottom edges",
       4,
       4,
       [](TCanvas& C) {
         C.Polygon({{1, 1}, {8, 1}, {8, 8}, {1, 8}});
       },
       {"....", ".###", ".#oo", ".#oo"}},
      {"two points: a line there and back",
       5,
       2,
       [](TCanvas& C) {
         C.Polygon({{0, 0}, {4, 0}});
       },
       {"#####", "....."}},
      {"one point draws nothing",
       3,
       3,
       [](TCanvas& C) {
         C.Polygon({{1, 1}});
       },
       {"...", "...", "..."}},
  });
}

TEST(Canvas, Pixels) {
  TBitmap B;
  B.SetSize(3, 2);
  TCanvas& C = *B.Canvas();
  EXPECT_EQ(C.Pixels(2, 1), clWhite) << "a new bitmap is white";
  C.SetPixels(1, 1, 0x00123456);
  EXPECT_EQ(C.Pixels(1, 1), 0x00123456u);
  C.SetPixels(0, 0, 0xFF0000FF);
  EXPECT_EQ(C.Pixels(0, 0), clRed) << "the top byte is not stored";
  struct Row {
    const char* Name;
    Integer X, Y;
  };
  for (const Row& R : {Row{"left", -1, 0}, Row{"right", 3, 0}, Row{"above", 0, -1},
                       Row{"below", 0, 2}, Row{"far", INT32_MIN, INT32_MAX}}) {
    SCOPED_TRACE(R.Name);
    C.SetPixels(R.X, R.Y, clBlack);  // ignored
    EXPECT_EQ(C.Pixels(R.X, R.Y), clInvalidPixel);
  }
  EXPECT_EQ(C.Pixels(2, 0), clWhite);
}

TEST(Canvas, FillRectAndDraw) {
  TBitmap Src;
  Src.SetSize(3, 2);
  Src.Canvas()->Brush().SetColor(kPen);
  Src.Canvas()->Brush().SetStyle(bsClear);  // FillRect fills whatever the style
  Src.Canvas()->FillRect({0, 0, 3, 2});
  Src.Canvas()->SetPixels(0, 0, kBrush);
  Check({
      {"a copy at its place",
       5,
       4,
       [&](TCanvas& C) { C.Draw(1, 1, Src); },
       {".....", ".o##.", ".###.", "....."}},
      {"clipped at the left and top",
       3,
       3,
       [&](TCanvas& C) { C.Draw(-1, -1, Src); },
       {"##.", "...", "..."}},
      {"clipped at the right and bottom",
       3,
       3,
       [&](TCanvas& C) { C.Draw(2, 2, Src); },
       {"...", "...", "..o"}},
      {"fill rect corners in either order",
       4,
       3,
       [](TCanvas& C) {
         C.FillRect({3, 2, 1, 0});
       },
       {".oo.", ".oo.", "...."}},
  });
}

TEST(Canvas, PenAndBrushSettings) {
  TPen P;
  EXPECT_EQ(P.Color(), clBlack);
  EXPECT_EQ(P.Width(), 1);
  EXPECT_EQ(P.Style(), psSolid);
  P.SetWidth(0);
  EXPECT_EQ(P.Width(), 1) << "widths below 1 are 1";
  P.SetWidth(-5);
  EXPECT_EQ(P.Width(), 1);
  P.SetStyle(static_cast<TPenStyle>(42));
  EXPECT_EQ(P.Style(), psSolid);
  P.SetColor(clRed);
  P.SetWidth(3);
  P.SetStyle(psDash);
  TPen Q;
  Q.Assign(&P);
  EXPECT_EQ(Q.Color(), clRed);
  EXPECT_EQ(Q.Width(), 3);
  EXPECT_EQ(Q.Style(), psDash);
  TBrush B;
  EXPECT_EQ(B.Color(), clWhite);
  EXPECT_EQ(B.Style(), bsSolid);
  EXPECT_THROW(B.Assign(&P), EConvertError);
}

}  // namespace
}  // namespace vyn
