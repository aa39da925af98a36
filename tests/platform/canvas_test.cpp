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
// Grid maps only these two colours and white to characters. Any other colour shows as '?', so a
// stray colour fails the comparison.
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

// A hand-drawn grid: the bitmap is as large as the expected picture.
struct Case {
  const char* Name;
  std::function<void(TCanvas&)> Draw;
  // The first row gives the bitmap's width and the number of rows its height, so every case needs
  // at least one row, each of the same length.
  std::vector<std::string> Expected;
};

// Each case draws on a fresh white bitmap with a black pen and a yellow brush. The pen and brush
// are otherwise left at their defaults, so a case sets only what it changes before its picture is
// compared.
void Check(const std::vector<Case>& Cases) {
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TBitmap B;
    B.SetSize(static_cast<Integer>(C.Expected[0].size()), static_cast<Integer>(C.Expected.size()));
    TCanvas& Cv = *B.Canvas();
    Cv.Pen().SetColor(kPen);
    Cv.Brush().SetColor(kBrush);
    C.Draw(Cv);
    EXPECT_EQ(Grid(B), C.Expected);
  }
}

// LineTo paints its start point but not its end point. The pixel for each step is the exact
// position rounded, with half steps rounded away from the start. From (0,0) to (4,2), x=1 gives
// y=0.5, which rounds to 1, and x=3 gives 1.5, which rounds to 2. Drawn backwards from (4,2), x=3
// rounds 1.5 down to 1 and x=1 rounds 0.5 to 0. A zero-length line paints nothing, and clipping
// keeps only the pixels that fall inside the bitmap.
TEST(Canvas, LineTo) {
  // clang-format off
  Check({
      {"horizontal leaves out its end point",
       [](TCanvas& C) { C.MoveTo(1, 1); C.LineTo(5, 1); },
       {"........",
        ".####...",
        "........"}},
      {"upwards leaves out its end point",
       [](TCanvas& C) { C.MoveTo(2, 4); C.LineTo(2, 1); },
       {"....",
        "....",
        "..#.",
        "..#.",
        "..#.",
        "...."}},
      {"diagonal",
       [](TCanvas& C) { C.MoveTo(0, 0); C.LineTo(4, 4); },
       {"#....",
        ".#...",
        "..#..",
        "...#.",
        "....."}},
      {"a half step rounds away from the start",
       [](TCanvas& C) { C.MoveTo(0, 0); C.LineTo(4, 2); },
       {"#....",
        ".##..",
        "...#."}},
      {"the same line drawn backwards",
       [](TCanvas& C) { C.MoveTo(4, 2); C.LineTo(0, 0); },
       {".#...",
        "..##.",
        "....#"}},
      {"steep line",
       [](TCanvas& C) { C.MoveTo(0, 0); C.LineTo(2, 4); },
       {"#..",
        ".#.",
        ".#.",
        "..#",
        "..."}},
      {"zero length paints nothing",
       [](TCanvas& C) { C.MoveTo(1, 1); C.LineTo(1, 1); },
       {"...",
        "...",
        "..."}},
      {"a closed path paints every corner once",
       [](TCanvas& C) {
         // Each LineTo skips its end point, but the next one starts there and paints it. The last
         // segment ends on (1,1), which the first one already painted, so every corner is painted
         // once.
         C.MoveTo(1, 1);
         C.LineTo(5, 1);
         C.LineTo(5, 3);
         C.LineTo(1, 3);
         C.LineTo(1, 1);
       },
       {".......",
        ".#####.",
        ".#...#.",
        ".#####.",
        "......."}},
      {"clipped at the left and top edges",
       [](TCanvas& C) { C.MoveTo(-3, -3); C.LineTo(4, 4); },
       {"#....",
        ".#...",
        "..#..",
        "...#.",
        "....."}},
      {"clipped at the right edge",
       [](TCanvas& C) { C.MoveTo(5, 0); C.LineTo(100, 0); },
       {".....###"}},
      {"far outside paints nothing",
       [](TCanvas& C) { C.MoveTo(-2000000000, 5); C.LineTo(2000000000, 5); },
       {"....",
        "...."}},
      {"clipped line keeps its pixels",
       [](TCanvas& C) {
         // The slope is 1/4. Clipping must keep the pixels of the unclipped line, so only x 0..3
         // on row 2 fall inside the 6 by 3 bitmap, and x 4..5 would sit on row 3, below it.
         C.MoveTo(-6, 0);
         C.LineTo(6, 3);  // y = round(i/4) halves up: x -6..-5 y0, -4..-1 y1, 0..3 y2, 4..5 y3
       },
       {"......",
        "......",
        "####.."}},
      {"pen width 2 paints x..x+1",
       [](TCanvas& C) {
         // With width 2 each point of the line covers x..x+1 and y..y+1. Points x=1..4 therefore
         // paint columns 1..5 on rows 1 and 2.
         C.Pen().SetWidth(2);
         C.MoveTo(1, 1);
         C.LineTo(5, 1);
       },
       {".......",
        ".#####.",
        ".#####.",
        "......."}},
      {"pen width 3 paints x-1..x+1",
       [](TCanvas& C) {
         // With an odd width the square is centred. Points x=2..4 cover columns 1..5 and rows
         // 1..3.
         C.Pen().SetWidth(3);
         C.MoveTo(2, 2);
         C.LineTo(5, 2);
       },
       {".......",
        ".#####.",
        ".#####.",
        ".#####.",
        "......."}},
      {"a wide path has full corners",
       [](TCanvas& C) {
         // The vertical segment starts at the corner (4,1) and covers columns 4..5. Together with
         // the horizontal segment's 1..4, the corner fills in.
         C.Pen().SetWidth(2);
         C.MoveTo(1, 1);
         C.LineTo(4, 1);
         C.LineTo(4, 4);
       },
       {"......",
        ".#####",
        ".#####",
        "....##",
        "....##",
        "......"}},
      {"dotted pen: 3 on, 3 off",
       [](TCanvas& C) {
         // The 13 points 0..12 go on, on, on, off, off, off, on, on, on, off, off, off, on. Point
         // 13 is the end point and is not painted.
         C.Pen().SetStyle(psDot);
         C.MoveTo(0, 0);
         C.LineTo(13, 0);
       },
       {"###...###...#."}},
      {"the dots run on along a path and restart at MoveTo",
       [](TCanvas& C) {
         // The count runs on into the second segment: points 0..1 are on and 2 is the third on,
         // 3..5 are off and 6 is on. MoveTo starts the count again at the first on, so row 2 reads
         // 0..2 on, 3..5 off, 6..7 on.
         C.Pen().SetStyle(psDot);
         C.MoveTo(0, 0);
         C.LineTo(2, 0);
         C.LineTo(7, 0);
         C.MoveTo(0, 2);
         C.LineTo(8, 2);
       },
       {"###...#.",
        "........",
        "###...##"}},
      {"clear pen paints nothing and moves",
       [](TCanvas& C) {
         // The clear pen still moves to (3,0). The solid segment then paints (3,0) and (3,1) but
         // not its end (3,2).
         C.Pen().SetStyle(psClear);
         C.MoveTo(0, 0);
         C.LineTo(3, 0);
         C.Pen().SetStyle(psSolid);
         C.LineTo(3, 2);
       },
       {"...#",
        "...#"}},
  });
  // clang-format on
}

TEST(Canvas, PenPosition) {
  // A canvas without a bitmap behind it accepts every call without painting.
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
  // With no bitmap, every pixel reads as clInvalidPixel.
  EXPECT_EQ(C.Pixels(0, 0), clInvalidPixel);
}

// Rectangle covers left and top inclusive, right and bottom exclusive, with the corners given in
// either order. The pen ring of the pen's width lies inside that extent, and the brush fills what
// remains. With a clear pen the brush fills the whole extent. A ring too wide to leave an inside
// paints the extent with the pen, and an extent of width or height 0 draws nothing.
TEST(Canvas, Rectangle) {
  // clang-format off
  Check({
      {"outline with the pen, inside with the brush",
       [](TCanvas& C) { C.Rectangle(1, 1, 6, 4); },
       {".......",
        ".#####.",
        ".#ooo#.",
        ".#####.",
        "......."}},
      {"corners in either order",
       [](TCanvas& C) { C.Rectangle(6, 4, 1, 1); },
       {".......",
        ".#####.",
        ".#ooo#.",
        ".#####.",
        "......."}},
      {"clear brush leaves the inside",
       [](TCanvas& C) { C.Brush().SetStyle(bsClear); C.Rectangle(0, 0, 5, 4); },
       {"#####",
        "#...#",
        "#...#",
        "#####"}},
      {"clear pen: the brush fills the whole extent",
       [](TCanvas& C) { C.Pen().SetStyle(psClear); C.Rectangle(1, 1, 4, 3); },
       {".....",
        ".ooo.",
        ".ooo.",
        "....."}},
      {"pen width 2: the ring stays inside the extent",
       [](TCanvas& C) { C.Pen().SetWidth(2); C.Rectangle(1, 1, 7, 6); },
       {"........",
        ".######.",
        ".######.",
        ".##oo##.",
        ".######.",
        ".######.",
        "........"}},
      {"a ring that leaves no inside fills the extent",
       [](TCanvas& C) { C.Pen().SetWidth(3); C.Rectangle(0, 0, 5, 6); },
       {"#####.",
        "#####.",
        "#####.",
        "#####.",
        "#####.",
        "#####."}},
      {"one pixel",
       [](TCanvas& C) { C.Rectangle(1, 1, 2, 2); },
       {"...",
        ".#.",
        "..."}},
      {"an empty extent draws nothing",
       [](TCanvas& C) { C.Rectangle(1, 0, 1, 3); C.Rectangle(0, 2, 3, 2); },
       {"...",
        "...",
        "..."}},
      {"clipped at the left and top edges",
       [](TCanvas& C) { C.Rectangle(-2, -2, 3, 3); },
       {"oo#.",
        "oo#.",
        "###.",
        "...."}},
      {"clipped at the right and bottom edges",
       [](TCanvas& C) { C.Rectangle(1, 1, 9, 9); },
       {"....",
        ".###",
        ".#oo",
        ".#oo"}},
      {"dotted outline",
       [](TCanvas& C) {
         // The count runs on around the corners. Positions 10 and 11 are (7,3) and (6,3), both
         // off, and positions 12..14 are x=5..3 on the bottom row, all on.
         C.Pen().SetStyle(psDot);
         C.Brush().SetStyle(bsClear);
         // Round the ring from the top-left corner: 7 top, 3 right, 7 bottom, 3 left.
         C.Rectangle(0, 0, 8, 4);
       },
       {"###...##",
        "#......#",
        "#.......",
        "...###.."}},
  });
  // clang-format on
}

// An ellipse fills its extent, exclusive at right and bottom, and touches each of its four edges,
// however thin. The pen ring of the pen's width lies inside the ellipse and the brush fills the
// rest. With coordinates near 2000000000 the expected grids show the plain inside of the extent,
// or its top edge.
TEST(Canvas, Ellipse) {
  // clang-format off
  Check({
      {"5 by 5",
       [](TCanvas& C) { C.Ellipse(0, 0, 5, 5); },
       {".###.",
        "#ooo#",
        "#ooo#",
        "#ooo#",
        ".###."}},
      {"7 by 7",
       [](TCanvas& C) { C.Ellipse(0, 0, 7, 7); },
       {"..###..",
        ".#ooo#.",
        "#ooooo#",
        "#ooooo#",
        "#ooooo#",
        ".#ooo#.",
        "..###.."}},
      {"4 by 3",
       [](TCanvas& C) { C.Ellipse(0, 0, 4, 3); },
       {".##.",
        "#oo#",
        ".##."}},
      {"corners in either order",
       [](TCanvas& C) { C.Ellipse(5, 0, 0, 5); },
       {".###.",
        "#ooo#",
        "#ooo#",
        "#ooo#",
        ".###."}},
      {"a thin ellipse reaches every edge of its extent",
       [](TCanvas& C) { C.Ellipse(1, 0, 3, 8); },
       {".##.",
        ".##.",
        ".##.",
        ".##.",
        ".##.",
        ".##.",
        ".##.",
        ".##."}},
      {"a flat ellipse reaches every edge of its extent",
       [](TCanvas& C) { C.Ellipse(0, 1, 12, 3); },
       {"............",
        "############",
        "############"}},
      {"pen width 2: the ring stays inside the extent",
       [](TCanvas& C) { C.Pen().SetWidth(2); C.Ellipse(0, 0, 7, 7); },
       {"..###..",
        ".#####.",
        "##ooo##",
        "##ooo##",
        "##ooo##",
        ".#####.",
        "..###.."}},
      {"clear pen: the brush fills the whole ellipse",
       [](TCanvas& C) { C.Pen().SetStyle(psClear); C.Ellipse(0, 0, 5, 5); },
       {".ooo.",
        "ooooo",
        "ooooo",
        "ooooo",
        ".ooo."}},
      {"clear brush: the ring only",
       [](TCanvas& C) { C.Brush().SetStyle(bsClear); C.Ellipse(0, 0, 7, 7); },
       {"..###..",
        ".#...#.",
        "#.....#",
        "#.....#",
        "#.....#",
        ".#...#.",
        "..###.."}},
      {"clipped at the left and top edges",
       [](TCanvas& C) { C.Ellipse(-3, -3, 4, 4); },
       {"ooo#",
        "ooo#",
        "oo#.",
        "##.."}},
      {"an empty extent draws nothing",
       [](TCanvas& C) { C.Ellipse(0, 1, 3, 1); },
       {"...",
        "...",
        "..."}},
      {"the middle of a huge ellipse",
       [](TCanvas& C) { C.Ellipse(-2000000000, -2000000000, 2000000000, 2000000000); },
       {"ooo",
        "ooo",
        "ooo"}},
      {"the top edge of a huge ellipse",
       [](TCanvas& C) { C.Ellipse(-2000000000, 0, 2000000000, 2000000000); },
       {"###",
        "ooo",
        "ooo"}},
  });
  // clang-format on
}

// The brush fills by the even-odd rule. Pixels on left and top edges are inside, and pixels on
// right and bottom edges are outside. The pen then draws the closed path, including the edge back
// to the first point. Two points give a line out and back, painting both ends, while one point
// draws nothing.
TEST(Canvas, Polygon) {
  // clang-format off
  Check({
      {"diamond: filled, outlined, every vertex painted",
       [](TCanvas& C) { C.Polygon({{2, 0}, {4, 2}, {2, 4}, {0, 2}}); },
       {"..#..",
        ".#o#.",
        "#ooo#",
        ".#o#.",
        "..#.."}},
      {"triangle with a clear brush",
       [](TCanvas& C) { C.Brush().SetStyle(bsClear); C.Polygon({{0, 0}, {4, 0}, {2, 2}}); },
       {"#####",
        ".#.#.",
        "..#.."}},
      {"fill only: left and top edges inside, right and bottom outside",
       [](TCanvas& C) { C.Pen().SetStyle(psClear); C.Polygon({{1, 1}, {4, 1}, {4, 4}, {1, 4}}); },
       {"......",
        ".ooo..",
        ".ooo..",
        ".ooo..",
        "......",
        "......"}},
      {"even-odd: a hole inside",
       [](TCanvas& C) {
         // The ten points trace the outer square and then the inner square. Under even-odd the
         // inner area, x 2..3 and y 2..3, is covered twice and stays white.
         C.Pen().SetStyle(psClear);
         C.Polygon(
         {{0, 0}, {6, 0}, {6, 6}, {0, 6}, {0, 0}, {2, 2}, {2, 4}, {4, 4}, {4, 2}, {2, 2}});
       },
       {"oooooo.",
        "oooooo.",
        "oo..oo.",
        "oo..oo.",
        "oooooo.",
        "oooooo.",
        "......."}},
      {"clipped at the right and bottom edges",
       [](TCanvas& C) { C.Polygon({{1, 1}, {8, 1}, {8, 8}, {1, 8}}); },
       {"....",
        ".###",
        ".#oo",
        ".#oo"}},
      {"two points: a line there and back",
       [](TCanvas& C) { C.Polygon({{0, 0}, {4, 0}}); },
       {"#####",
        "....."}},
      {"one point draws nothing",
       [](TCanvas& C) { C.Polygon({{1, 1}}); },
       {"...",
        "...",
        "..."}},
      {"huge coordinates",
       [](TCanvas& C) {
         // The long edge runs along y = x, through (0,0), (1,1) and (2,2). The area below and to
         // its left is filled.
         C.Polygon({{-2000000000, -2000000000}, {2000000000, 2000000000},
                    {-2000000000, 2000000000}});
       },
       {"#...",
        "o#..",
        "oo#."}},
  });
  // clang-format on
}

// A new bitmap is white, and only the low three bytes of a colour are kept, so 0xFF0000FF reads
// back as clRed. Reads outside the bitmap give clInvalidPixel and writes there are ignored, down
// to the INT32 extremes.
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
  // None of the ignored writes may land inside the bitmap, so (2,0) is still white.
  EXPECT_EQ(C.Pixels(2, 0), clWhite);
}

TEST(Canvas, FillRectAndDraw) {
  TBitmap Src;
  Src.SetSize(3, 2);
  Src.Canvas()->Brush().SetColor(kPen);
  Src.Canvas()->Brush().SetStyle(bsClear);  // FillRect fills whatever the style
  Src.Canvas()->FillRect({0, 0, 3, 2});
  // The yellow pixel marks Src's top-left corner, so each clipped copy shows which part of Src
  // arrived.
  Src.Canvas()->SetPixels(0, 0, kBrush);
  // clang-format off
  Check({
      {"a copy at its place",
       [&](TCanvas& C) { C.Draw(1, 1, Src); },
       {".....",
        ".o##.",
        ".###.",
        "....."}},
      {"clipped at the left and top",
       [&](TCanvas& C) { C.Draw(-1, -1, Src); },
       {"##.",
        "...",
        "..."}},
      {"clipped at the right and bottom",
       [&](TCanvas& C) { C.Draw(2, 2, Src); },
       {"...",
        "...",
        "..o"}},
      {"fill rect corners in either order",
       [](TCanvas& C) { C.FillRect({3, 2, 1, 0}); },
       {".oo.",
        ".oo.",
        "...."}},
  });
  // clang-format on
}

// A width below 1 becomes 1, and a style value that is not a pen style becomes psSolid. Assign
// copies colour, width and style, and a brush refuses a pen.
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
