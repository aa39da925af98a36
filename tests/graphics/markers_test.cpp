// Marker symbols, frames and bitmap printing: the line and pattern marks on a bitmap and on the
// printer's page against grids drawn by hand, the ellipse and character marks against their
// geometry, the brush rules, the marker bitmap's size, the frame's colour order per style, and
// the TrueType question against DejaVu Sans and a bitmap font.
#include "vyn/graphics/markers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vyn/core/errors.h"
#include "vyn/platform/bitmap.h"
#include "vyn/platform/printer.h"
#include "vyn/platform/screen.h"
#include "vyn/platform/strings.h"

#include "tests/support/bitmap_font.h"
#include "tests/support/printer_doc.h"

namespace vyn {
namespace {

// The pen draws black ('#'); the brush starts yellow ('o'); the bitmap starts white ('.').
constexpr TColor kPen = clBlack;
// Letter maps this brush colour to 'o', so an 'o' in a grid means the mark painted its inside with
// the brush instead of the pen.
constexpr TColor kBrush = clYellow;

// White is tested first, then the pen, then the brush. Any other colour, such as the red pen in
// BrushAfterMarks, reads as '?'.
char Letter(TColor C) {
  return C == clWhite ? '.' : C == kPen ? '#' : C == kBrush ? 'o' : '?';
}

// The W by H pixels of a canvas from (Left, Top), one letter a pixel.
std::vector<std::string> Grid(const TCanvas& C, Integer Left, Integer Top, Integer W, Integer H) {
  // The rows are built top to bottom and each row left to right, so Rows[Y][X] is pixel (Left + X,
  // Top + Y). The tests index the grids as G[Y][X] for this reason.
  std::vector<std::string> Rows;
  for (Integer Y = 0; Y < H; ++Y) {
    std::string Row;
    for (Integer X = 0; X < W; ++X) Row += Letter(C.Pixels(Left + X, Top + Y));
    Rows.push_back(Row);
  }
  return Rows;
}

// Only colours and brush style are set here. The canvas is not cleared, and pen width and font are
// left as they are, so a reused canvas must be wiped by the caller, as CheckMarks does.
void SetUpCanvas(TCanvas& C) {
  C.Pen().SetColor(kPen);
  C.Brush().SetColor(kBrush);
  C.Brush().SetStyle(bsSolid);
}

// A mark drawn by hand: the grid is 11 by 11 pixels around the mark's centre unless it says
// otherwise (CX, CY: the centre's column and row in the grid).
struct MarkCase {
  const char* Name;
  Byte Mark;
  std::vector<std::string> Expected;
  // The default centre (5, 5) is the middle of an 11 by 11 grid. Mark 37 moves it to row 9 so that
  // its stem, eight rows high, fits above the bar.
  Integer CX = 5, CY = 5;
};

// clang-format off
const std::vector<MarkCase> kScreenMarks = {
    {.Name = "0: one pixel", .Mark = 0, .Expected = {
        "...........", "...........", "...........", "...........", "...........",
        ".....#.....",
        "...........", "...........", "...........", "...........", "..........."}},
    {.Name = "1: plus of 3", .Mark = 1, .Expected = {
        "...........", "...........", "...........", "...........", ".....#.....",
        "....###....",
        ".....#.....", "...........", "...........", "...........", "..........."}},
    {.Name = "2: plus of 5", .Mark = 2, .Expected = {
        "...........", "...........", "...........", ".....#.....", ".....#.....",
        "...#####...",
        ".....#.....", ".....#.....", "...........", "...........", "..........."}},
    {.Name = "3: plus of 7, 13 pixels", .Mark = 3, .Expected = {
        "...........", "...........", ".....#.....", ".....#.....", ".....#.....",
        "..#######..",
        ".....#.....", ".....#.....", ".....#.....", "...........", "..........."}},
    {.Name = "4: cross of 3", .Mark = 4, .Expected = {
        "...........", "...........", "...........", "...........", "....#.#....",
        ".....#.....",
        "....#.#....", "...........", "...........", "...........", "..........."}},
    {.Name = "5: cross of 5", .Mark = 5, .Expected = {
        "...........", "...........", "...........", "...#...#...", "....#.#....",
        ".....#.....",
        "....#.#....", "...#...#...", "...........", "...........", "..........."}},
    {.Name = "6: cross of 7", .Mark = 6, .Expected = {
        "...........", "...........", "..#.....#..", "...#...#...", "....#.#....",
        ".....#.....",
        "....#.#....", "...#...#...", "..#.....#..", "...........", "..........."}},
    {.Name = "7: filled square of 3", .Mark = 7, .Expected = {
        "...........", "...........", "...........", "...........", "....###....",
        "....###....",
        "....###....", "...........", "...........", "...........", "..........."}},
    {.Name = "8: filled square of 5", .Mark = 8, .Expected = {
        "...........", "...........", "...........", "...#####...", "...#####...",
        "...#####...",
        "...#####...", "...#####...", "...........", "...........", "..........."}},
    {.Name = "9: filled square of 7, exactly", .Mark = 9, .Expected = {
        "...........", "...........", "..#######..", "..#######..", "..#######..",
        "..#######..",
        "..#######..", "..#######..", "..#######..", "...........", "..........."}},
    {.Name = "10: square ring of 3", .Mark = 10, .Expected = {
        "...........", "...........", "...........", "...........", "....###....",
        "....#.#....",
        "....###....", "...........", "...........", "...........", "..........."}},
    {.Name = "11: square ring of 5", .Mark = 11, .Expected = {
        "...........", "...........", "...........", "...#####...", "...#...#...",
        "...#...#...",
        "...#...#...", "...#####...", "...........", "...........", "..........."}},
    {.Name = "12: square ring of 7", .Mark = 12, .Expected = {
        "...........", "...........", "..#######..", "..#.....#..", "..#.....#..",
        "..#.....#..",
        "..#.....#..", "..#.....#..", "..#######..", "...........", "..........."}},
    {.Name = "13: diamond with its centre", .Mark = 13, .Expected = {
        "...........", "...........", ".....#.....", "....#.#....", "...#...#...",
        "..#..#..#..",
        "...#...#...", "....#.#....", ".....#.....", "...........", "..........."}},
    {.Name = "14: filled diamond of 5", .Mark = 14, .Expected = {
        "...........", "...........", "...........", ".....#.....", "....###....",
        "...#####...",
        "....###....", ".....#.....", "...........", "...........", "..........."}},
    {.Name = "15: filled diamond of 7", .Mark = 15, .Expected = {
        "...........", "...........", ".....#.....", "....###....", "...#####...",
        "..#######..",
        "...#####...", "....###....", ".....#.....", "...........", "..........."}},
    {.Name = "18: checkerboard with its corners", .Mark = 18, .Expected = {
        "...........", "...........", "..#.#.#.#..", "...#.#.#...", "..#.#.#.#..",
        "...#.#.#...",
        "..#.#.#.#..", "...#.#.#...", "..#.#.#.#..", "...........", "..........."}},
    {.Name = "19: diamond", .Mark = 19, .Expected = {
        "...........", "...........", ".....#.....", "....#.#....", "...#...#...",
        "..#.....#..",
        "...#...#...", "....#.#....", ".....#.....", "...........", "..........."}},
    {.Name = "20: V of 5 opening down", .Mark = 20, .Expected = {
        "...........", "...........", "...........", "...........", "...........",
        ".....#.....",
        "....#.#....", "...#...#...", "...........", "...........", "..........."}},
    {.Name = "21: V of 7 opening down", .Mark = 21, .Expected = {
        "...........", "...........", "...........", "...........", "...........",
        ".....#.....",
        "....#.#....", "...#...#...", "..#.....#..", "...........", "..........."}},
    {.Name = "22: V of 5 opening up", .Mark = 22, .Expected = {
        "...........", "...........", "...........", "...#...#...", "....#.#....",
        ".....#.....",
        "...........", "...........", "...........", "...........", "..........."}},
    {.Name = "23: V of 7 opening up", .Mark = 23, .Expected = {
        "...........", "...........", "..#.....#..", "...#...#...", "....#.#....",
        ".....#.....",
        "...........", "...........", "...........", "...........", "..........."}},
    {.Name = "37: inverted T, 8 rows high", .Mark = 37, .Expected = {
        "...........", "...........",
        ".....#.....", ".....#.....", ".....#.....", ".....#.....", ".....#.....", ".....#.....",
        ".....#.....",
        "..#######..",
        "..........."}, .CX = 5, .CY = 9},
    {.Name = "38: I beam", .Mark = 38, .Expected = {
        "...........", "...........", "...........", "..#######..", ".....#.....",
        ".....#.....",
        ".....#.....", "..#######..", "...........", "...........", "..........."}},
    {.Name = "48: square with a plus, not filled", .Mark = 48, .Expected = {
        "...........", "...........", "..#######..", "..#..#..#..", "..#..#..#..",
        "..#######..",
        "..#..#..#..", "..#..#..#..", "..#######..", "...........", "..........."}},
    {.Name = "49: plus through a small square", .Mark = 49, .Expected = {
        "...........", ".....#.....", ".....#.....", "...#####...", "...#.#.#...",
        ".#########.",
        "...#.#.#...", "...#####...", ".....#.....", ".....#.....", "..........."}},
    {.Name = "50: star of lines", .Mark = 50, .Expected = {
        "...........", ".....#.....", "..#..#..#..", "...#.#.#...", "....###....",
        ".#########.",
        "....###....", "...#.#.#...", "..#..#..#..", ".....#.....", "..........."}},
    {.Name = "51: plus in a ring of lines", .Mark = 51, .Expected = {
        "...........", ".....#.....", "....###....", ".....#.....", "..#..#..#..",
        ".#########.",
        "..#..#..#..", ".....#.....", "....###....", ".....#.....", "..........."}},
};

// On the printer the pluses and crosses are lines without their end points, and the
// checkerboard's dots are pixels painted by the pen.
const std::vector<MarkCase> kPrinterMarks = {
    {.Name = "1 on the printer: -2..1", .Mark = 1, .Expected = {
        "...........", "...........", "...........", ".....#.....", ".....#.....",
        "...####....",
        ".....#.....", "...........", "...........", "...........", "..........."}},
    {.Name = "2 on the printer: -3..2", .Mark = 2, .Expected = {
        "...........", "...........", ".....#.....", ".....#.....", ".....#.....",
        "..######...",
        ".....#.....", ".....#.....", "...........", "...........", "..........."}},
    {.Name = "3 on the printer: -4..3", .Mark = 3, .Expected = {
        "...........", ".....#.....", ".....#.....", ".....#.....", ".....#.....",
        ".########..",
        ".....#.....", ".....#.....", ".....#.....", "...........", "..........."}},
    {.Name = "4 on the printer", .Mark = 4, .Expected = {
        "...........", "...........", "...........", "...#.......", "....#.#....",
        ".....#.....",
        "....#.#....", "...#.......", "...........", "...........", "..........."}},
    {.Name = "5 on the printer", .Mark = 5, .Expected = {
        "...........", "...........", "..#........", "...#...#...", "....#.#....",
        ".....#.....",
        "....#.#....", "...#...#...", "..#........", "...........", "..........."}},
    {.Name = "6 on the printer", .Mark = 6, .Expected = {
        "...........", ".#.........", "..#.....#..", "...#...#...", "....#.#....",
        ".....#.....",
        "....#.#....", "...#...#...", "..#.....#..", ".#.........", "..........."}},
    {.Name = "18 on the printer: 25 dots", .Mark = 18, .Expected = {
        "...........", "...........", "..#.#.#.#..", "...#.#.#...", "..#.#.#.#..",
        "...#.#.#...",
        "..#.#.#.#..", "...#.#.#...", "..#.#.#.#..", "...........", "..........."}},
};
// clang-format on

void CheckMarks(const std::vector<MarkCase>& Cases, TCanvas& C, Integer Left, Integer Top) {
  // The cases share one canvas, so each case rebuilds its own state before drawing.
  for (const MarkCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // The area's width comes from the first expected row and its height from the number of rows,
    // so each case sets its own area. Every row is taken to be as long as the first.
    const Integer W = static_cast<Integer>(Case.Expected[0].size());
    const Integer H = static_cast<Integer>(Case.Expected.size());
    // The colours are reset for every case because a mark may leave the brush changed (see
    // BrushAfterMarks).
    SetUpCanvas(C);
    // The area is wiped with a white brush before each mark, or an earlier mark on the shared
    // printer canvas would show through. The brush then goes back to yellow, so a mark filled with
    // the brush would show as 'o'.
    C.Brush().SetColor(clWhite);
    C.FillRect({Left, Top, Left + W, Top + H});
    C.Brush().SetColor(kBrush);
    // The mark's centre is the case's CX, CY offset by the area's corner. For example, the printer
    // batch at (600, 900) centres at (605, 905).
    DrawMarkOnCanvas(&C, Case.Mark, Left + Case.CX, Top + Case.CY);
    EXPECT_EQ(Grid(C, Left, Top, W, H), Case.Expected);
  }
}

TEST(Markers, LineAndPatternMarks) {
  TBitmap B;
  B.SetSize(11, 11);
  // The bitmap is exactly the grid's size, and its origin is the grid's origin.
  CheckMarks(kScreenMarks, *B.Canvas(), 0, 0);
}

// Every mark that is not drawn differently on the printer draws the same there; the others
// draw their printer form.
class PrinterMarks : public testutil::TPrinterDocTest {};

TEST_F(PrinterMarks, PrinterForms) {
  // The printer forms are checked first, at (600, 900). The marks expected to match the screen are
  // then checked at (300, 300).
  CheckMarks(kPrinterMarks, *Printer()->Canvas(), 600, 900);
  std::vector<MarkCase> Same;
  for (const MarkCase& Case : kScreenMarks) {
    // Marks 1 to 6 and 18 have printer forms. Every other screen case, mark 0 and the marks above
    // 6 except 18, must draw the same on the page.
    if (Case.Mark == 0 || (Case.Mark > 6 && Case.Mark != 18)) Same.push_back(Case);
  }
  // kScreenMarks has 28 cases, so 21 must remain. The check fails if the filter and the two tables
  // stop agreeing, for instance when another printer form is added.
  ASSERT_EQ(Same.size(), kScreenMarks.size() - 7);
  CheckMarks(Same, *Printer()->Canvas(), 300, 300);
}

// A wide pen makes the printer's checkerboard dots squares; on a bitmap the pattern stays single
// pixels whatever the pen.
TEST_F(PrinterMarks, WidePenOnThePrinter) {
  TCanvas& P = *Printer()->Canvas();
  SetUpCanvas(P);
  // A pen two pixels wide matters for mark 18 because its dots are painted by the pen on the
  // printer.
  P.Pen().SetWidth(2);
  DrawMarkOnCanvas(&P, 18, 100, 100);
  // Each dot (a, b) covers (a, b) to (a + 1, b + 1) with a pen of width 2: together they cover
  // the square from (-3, -3) to (4, 4).
  std::vector<std::string> Block(10, ".########.");
  // The first and last rows, and the first and last columns of each row, are offsets -4 and +5
  // from the centre. These lie just outside the square the dots cover, from -3 to 4.
  Block.front() = Block.back() = "..........";
  // The grid starts at 96, which is the centre 100 minus 4.
  EXPECT_EQ(Grid(P, 96, 96, 10, 10), Block);
  TBitmap B;
  B.SetSize(11, 11);
  SetUpCanvas(*B.Canvas());
  B.Canvas()->Pen().SetWidth(2);
  DrawMarkOnCanvas(B.Canvas(), 18, 5, 5);
  // The 3 by 3 corner at (2, 2) covers offsets -3 to -1. It still shows the single-pixel
  // checkerboard "#.#", ".#.", "#.#", as in kScreenMarks. Dots two pixels wide would have filled
  // the gaps.
  EXPECT_EQ(Grid(*B.Canvas(), 2, 2, 3, 3), (std::vector<std::string>{"#.#", ".#.", "#.#"}));
}

// The X of mark 25: six lines, one pixel shorter at their far ends on the printer.
TEST_F(PrinterMarks, ThickX) {
  TBitmap B;
  B.SetSize(11, 11);
  SetUpCanvas(*B.Canvas());
  DrawMarkOnCanvas(B.Canvas(), 25, 5, 5);
  // clang-format off
  const std::vector<std::string> OnBitmap = {
      "...........", "...........", "..##...##..", "..###.###..", "...#####...",
      "....###....",
      "...#####...", "..###.###..", "..##...##..", "...........", "..........."};
  // Compared with OnBitmap, six pixels are missing: (7, 2), (8, 2) and (8, 3) at the top right,
  // and the mirrored pixels in rows 7 and 8.
  const std::vector<std::string> OnPrinter = {
      "...........", "...........", "..##.......", "..###.##...", "...#####...",
      "....###....",
      "...#####...", "..###.##...", "..##.......", "...........", "..........."};
  // clang-format on
  EXPECT_EQ(Grid(*B.Canvas(), 0, 0, 11, 11), OnBitmap);
  TCanvas& P = *Printer()->Canvas();
  SetUpCanvas(P);
  // Drawing at (105, 105) and reading from (100, 100) puts the centre at grid column 5, as on the
  // bitmap, so the two grids compare cell for cell.
  DrawMarkOnCanvas(&P, 25, 105, 105);
  EXPECT_EQ(Grid(P, 100, 100, 11, 11), OnPrinter);
}

// The painted pixels of a mark on an 11 by 11 bitmap, as a set of letters.
std::vector<std::string> Drawn(Byte Mark) {
  // A new bitmap on each call keeps marks from overlapping when a test draws two of them.
  TBitmap B;
  B.SetSize(11, 11);
  SetUpCanvas(*B.Canvas());
  // SetUpCanvas leaves the brush solid yellow, so a filled mark that used the brush colour would
  // show 'o'.
  DrawMarkOnCanvas(B.Canvas(), Mark, 5, 5);
  return Grid(*B.Canvas(), 0, 0, 11, 11);
}

// The ellipse marks stay inside their box, touch each of its edges, and are symmetric about its
// centre lines and its diagonal; the filled ones cover their hollow twin and the centre.
TEST(Markers, EllipseMarks) {
  struct Row {
    const char* Name;
    Byte Mark;
    // The box size can be even. Mark 27's box runs from -2 to 1, four pixels, so its centre falls
    // between two pixels.
    Integer Lo, Hi;  // the box, as offsets from the centre (both included)
    bool Filled;
  };
  const Row Rows[] = {
      {"16: hollow circle of 5", 16, -2, 2, false}, {"17: hollow circle of 7", 17, -3, 3, false},
      {"24: filled circle of 7", 24, -3, 3, true},  {"26: filled circle of 5", 26, -2, 2, true},
      {"27: hollow circle of 4", 27, -2, 1, false}, {"28: filled circle of 4", 28, -2, 1, true},
      {"39: circle with a plus", 39, -3, 3, false},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    const std::vector<std::string> G = Drawn(R.Mark);
    // Offsets become grid positions by adding the centre 5. Mark 27's box, for example, becomes
    // columns and rows 3 to 6.
    const Integer Lo = 5 + R.Lo, Hi = 5 + R.Hi;
    bool Top = false, Bottom = false, Left = false, Right = false;
    for (Integer Y = 0; Y < 11; ++Y) {
      for (Integer X = 0; X < 11; ++X) {
        const char C = G[Y][X];
        EXPECT_NE(C, '?');
        // The filled circles must be painted in the pen colour, since SetUpCanvas left a yellow
        // solid brush that would read 'o'.
        EXPECT_NE(C, 'o') << "no brush colour";
        if (C == '.') continue;
        EXPECT_TRUE(X >= Lo && X <= Hi && Y >= Lo && Y <= Hi) << X << ", " << Y << " outside";
        // Each flag records that at least one painted pixel lies on that edge of the box.
        Top |= Y == Lo, Bottom |= Y == Hi, Left |= X == Lo, Right |= X == Hi;
        // Lo + Hi - X mirrors a column about the box's centre line. In box 3..6, column 3 pairs
        // with 6 and column 4 with 5, which also handles the even-sized boxes.
        EXPECT_EQ(G[Y][Lo + Hi - X], C) << "left-right mirror of " << X << ", " << Y;
        EXPECT_EQ(G[Lo + Hi - Y][X], C) << "top-bottom mirror of " << X << ", " << Y;
        // Swapping the indices mirrors about the diagonal. This works because rows and columns
        // share the same range Lo..Hi.
        EXPECT_EQ(G[X][Y], C) << "diagonal mirror of " << X << ", " << Y;
      }
    }
    EXPECT_TRUE(Top && Bottom && Left && Right) << "touches every edge of its box";
    // Only 16 and 17 must leave the centre pixel unpainted. Mark 27 is not checked there, and the
    // plus of mark 39 crosses it.
    if (R.Mark == 16 || R.Mark == 17) {
      EXPECT_EQ(G[5][5], '.') << "hollow";
    }
    if (R.Filled) {
      EXPECT_EQ(G[5][5], '#') << "filled";
    }
  }
  // Each pair shares a box: 16 and 26 span -2..2, 17 and 24 span -3..3, and 27 and 28 span -2..1.
  for (const auto& [Hollow, Filled] : {std::pair{16, 26}, std::pair{17, 24}, std::pair{27, 28}}) {
    SCOPED_TRACE(testing::Message() << "hollow " << Hollow << " inside filled " << Filled);
    // The pairs hold int, so they are cast to the mark type Byte.
    const std::vector<std::string> H = Drawn(static_cast<Byte>(Hollow));
    const std::vector<std::string> F = Drawn(static_cast<Byte>(Filled));
    for (Integer Y = 0; Y < 11; ++Y) {
      for (Integer X = 0; X < 11; ++X) {
        if (H[Y][X] == '#') {
          EXPECT_EQ(F[Y][X], '#') << X << ", " << Y;
        }
      }
    }
  }
}

// The triangle marks: inside their box, and the filled ones cover their hollow twins.
TEST(Markers, TriangleMarks) {
  struct Row {
    const char* Name;
    Byte Hollow, Filled;
    // The boxes are not centred. A triangle pointing down 5 wide spans rows 0 to 2, below the
    // centre, and a triangle pointing left spans columns -2 to 3.
    Integer Left, Top, Right, Bottom;  // the box, as offsets from the centre (included)
  };
  const Row Rows[] = {
      {"31, 29: down, 5 wide", 31, 29, -2, 0, 2, 2},
      {"32, 30: down, 7 wide", 32, 30, -3, 0, 3, 3},
      {"33, 34: down, 9 wide", 33, 34, -4, -3, 4, 4},
      {"35, 36: up, 9 wide", 35, 36, -4, -4, 4, 3},
      {"40, 41: left, 5 high", 40, 41, -2, -2, 3, 2},
      {"42, 43: left, 7 high", 42, 43, -3, -3, 4, 3},
      {"44, 45: right, 5 high", 44, 45, -3, -2, 2, 2},
      {"46, 47: right, 7 high", 46, 47, -4, -3, 3, 3},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    const std::vector<std::string> H = Drawn(R.Hollow), F = Drawn(R.Filled);
    Integer HollowCount = 0, FilledCount = 0;
    for (Integer Y = 0; Y < 11; ++Y) {
      for (Integer X = 0; X < 11; ++X) {
        const bool Inside =
            X >= 5 + R.Left && X <= 5 + R.Right && Y >= 5 + R.Top && Y <= 5 + R.Bottom;
        if (H[Y][X] != '.') {
          // Any painted pixel must be in the pen colour and inside the box. A brush-coloured
          // inside ('o') or a stray colour also fails.
          EXPECT_TRUE(Inside && H[Y][X] == '#') << X << ", " << Y;
        }
        if (F[Y][X] != '.') {
          EXPECT_TRUE(Inside && F[Y][X] == '#') << X << ", " << Y;
        }
        // Every outline pixel of the hollow form must also be painted by the filled form.
        if (H[Y][X] == '#') {
          EXPECT_EQ(F[Y][X], '#') << X << ", " << Y;
        }
        HollowCount += H[Y][X] == '#';
        FilledCount += F[Y][X] == '#';
      }
    }
    // Strictly more pixels are required, so a filled mark that drew only its outline would fail.
    EXPECT_GT(FilledCount, HollowCount) << "the filled one has an inside";
  }
}

// The brush colour is back after every mark 0..51; the style is what each mark leaves.
TEST(Markers, BrushAfterMarks) {
  enum Leaves { kKept, kSolid };
  // The whole range from 0 to 51 is swept, not only the marks in the pixel tables.
  for (Integer Mark = 0; Mark <= 51; ++Mark) {
    SCOPED_TRACE(testing::Message() << "mark " << Mark);
    // The hollow figures and the marks that set the brush solid.
    constexpr Integer kSolidAfter[] = {16, 17, 27, 31, 32, 33, 35, 39,
                                       40, 42, 44, 46, 48, 49, 50, 51};
    // A mark in kSolidAfter must leave the brush solid whatever style it started with. Any other
    // mark must leave the style it found.
    const Leaves Style =
        std::find(std::begin(kSolidAfter), std::end(kSolidAfter), Mark) != std::end(kSolidAfter)
            ? kSolid
            : kKept;
    // Starting from bsSolid cannot tell kSolid from kKept. Starting from bsClear is what checks
    // that kSolidAfter marks force solid and the others keep clear.
    for (const TBrushStyle Before : {bsSolid, bsClear}) {
      TBitmap B;
      B.SetSize(11, 11);
      SetUpCanvas(*B.Canvas());
      // A red pen, unlike the brush, shows whether a mark leaves the pen colour changed.
      B.Canvas()->Pen().SetColor(clRed);
      B.Canvas()->Brush().SetStyle(Before);
      DrawMarkOnCanvas(B.Canvas(), static_cast<Byte>(Mark), 5, 5);
      // The brush colour must be yellow again even after marks that change it while drawing.
      EXPECT_EQ(B.Canvas()->Brush().Color(), kBrush);
      EXPECT_EQ(B.Canvas()->Brush().Style(), Style == kSolid ? bsSolid : Before);
      EXPECT_EQ(B.Canvas()->Pen().Color(), clRed);
    }
  }
}

// A filled mark keeps a clear brush clear, and is then drawn as its outline only.
TEST(Markers, FilledMarkOnAClearBrush) {
  TBitmap B;
  B.SetSize(11, 11);
  SetUpCanvas(*B.Canvas());
  B.Canvas()->Brush().SetStyle(bsClear);
  // Mark 9 is the filled 7 by 7 square.
  DrawMarkOnCanvas(B.Canvas(), 9, 5, 5);
  // Drawn(12) is the 7 by 7 ring on a fresh bitmap. With a clear brush, the filled square must
  // leave its inside white and match that ring pixel for pixel.
  EXPECT_EQ(Grid(*B.Canvas(), 0, 0, 11, 11), Drawn(12));
}

// A character mark is the one-character text centred on the point: drawn where TextOut at
// (x - w / 2, y - h / 2) draws it, in the pen colour on a clear brush (both left so).
TEST(Markers, CharacterMarks) {
  struct Row {
    const char* Name;
    Byte Mark;
    // For most rows, Char is the code unit equal to the mark. Marks 200 to 209 instead give the
    // digits '0' to '9', and rows 199 and 210, just outside that range, show that it ends there.
    char16_t Char;
  };
  const Row Rows[] = {
      {"65: A", 65, u'A'},
      {"200: the digit 0", 200, u'0'},
      {"209: the digit 9", 209, u'9'},
      {"176: the degree sign", 176, u'\u00B0'},
      {"52: the digit 4", 52, u'4'},
      {"199: a letter, not a digit", 199, u'\u00C7'},
      {"210: a letter, not a digit", 210, u'\u00D2'},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TBitmap Mark, Text;
    Mark.SetSize(40, 40);
    Text.SetSize(40, 40);
    TCanvas& M = *Mark.Canvas();
    SetUpCanvas(M);
    M.Pen().SetColor(clNavy);
    // Both canvases use font size 14, so TextWidth and TextHeight on the reference canvas match
    // the mark's text.
    M.Font().SetSize(14);
    DrawMarkOnCanvas(&M, R.Mark, 20, 20);
    EXPECT_EQ(M.Brush().Style(), bsClear);
    EXPECT_EQ(M.Brush().Color(), kBrush);
    // The text colour follows the pen set just above, not the brush or the font's own colour.
    EXPECT_EQ(M.Font().Color(), clNavy);

    TCanvas& T = *Text.Canvas();
    T.Font().SetSize(14);
    T.Font().SetColor(clNavy);
    T.Brush().SetStyle(bsClear);
    const String S(1, R.Char);
    const Integer W = T.TextWidth(S), H = T.TextHeight(S);
    // The reference uses the same integer centring the mark is expected to use. W / 2 and H / 2
    // drop any odd half pixel.
    T.TextOut(20 - W / 2, 20 - H / 2, S);
    Integer Inked = 0;
    Integer MinX = 40, MaxX = -1;
    for (Integer Y = 0; Y < 40; ++Y) {
      for (Integer X = 0; X < 40; ++X) {
        // ASSERT stops at the first differing pixel, rather than reporting up to 1600 failures.
        ASSERT_EQ(M.Pixels(X, Y), T.Pixels(X, Y)) << X << ", " << Y;
        if (M.Pixels(X, Y) != clWhite) {
          ++Inked;
          MinX = std::min(MinX, X);
          MaxX = std::max(MaxX, X);
        }
      }
    }
    EXPECT_GT(Inked, 0);
    if (R.Mark == 65 || R.Mark == 200) {
      // MinX + MaxX equals 40 when the ink is centred on column 20. Ink from 16 to 23, for
      // example, gives 39 and passes, within a tolerance of 2.
      EXPECT_LE(std::abs(MinX + MaxX - 40), 2) << "ink centred on x: " << MinX << ".." << MaxX;
    }
  }
}

// A mark's character at a point below the half cell: x - w / 2 truncates toward zero.
TEST(Markers, CharacterMarkNearTheOrigin) {
  TBitmap Mark, Text;
  Mark.SetSize(20, 20);
  Text.SetSize(20, 20);
  // Neither canvas is set up. The mark and the reference both use the canvases' default pen, brush
  // and font.
  DrawMarkOnCanvas(Mark.Canvas(), 87, -1, 2);  // W
  TCanvas& T = *Text.Canvas();
  T.Brush().SetStyle(bsClear);
  const Integer W = T.TextWidth(u"W"), H = T.TextHeight(u"W");
  // With W above 2, the text starts left of column 0 and is partly clipped. For a width of 9, the
  // reference x is -1 - 9 / 2 = -5, whereas rounding -5.5 down would give -6.
  ASSERT_GT(W, 2);
  T.TextOut(-1 - W / 2, 2 - H / 2, u"W");
  // The whole 20 by 20 bitmap is compared, so both the clipped left edge and the vertical
  // placement from 2 - H / 2 must match.
  EXPECT_EQ(Grid(*Mark.Canvas(), 0, 0, 20, 20), Grid(T, 0, 0, 20, 20));
}

TEST(Markers, NullCanvasDrawsNothing) {
  // The test passes by reaching SUCCEED. Each call with a null canvas or bitmap must return
  // without drawing or crashing.
  DrawMarkOnCanvas(nullptr, 9, 0, 0);
  DrawMarkOnCanvas(nullptr, 65, 0, 0);
  DrawRectangle(nullptr, 0, 0, 1, 1);
  DrawFrame(nullptr, fsLowered, 0, 0, 5, 5, 0, 0, 0, 0, 0);
  PrintBitmap(nullptr, 0, 0);
  SetCanvasFontSizeScaled(nullptr, 12);
  SUCCEED();
}

TEST(MarkBitmap, SizesAndCentre) {
  struct Row {
    const char* Name;
    Integer Margin;
    Integer Side;
  };
  // The side is 2 × margin + 7, with the margin clamped to 0..255. For example, -5 becomes 0 and
  // gives 7, 2 gives 11, and both 255 and 300 give 517.
  const Row Rows[] = {
      {"negative margin taken as 0", -5, 7},
      {"margin 0", 0, 7},
      {"margin 2", 2, 11},
      {"margin 255", 255, 517},
      {"margin 300 taken as 255", 300, 517},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    // Mark 9 is the filled 7 by 7 square, drawn in red on an aqua background.
    const std::unique_ptr<TBitmap> B = CreateMarkAsBitmap(9, clRed, clAqua, R.Margin);
    ASSERT_EQ(B->Width(), R.Side);
    ASSERT_EQ(B->Height(), R.Side);
    // The integer half of the side is margin + 3. For a margin of 2, the side is 11 and the centre
    // is 5.
    const Integer C = R.Side / 2;
    Integer Red = 0;
    for (Integer Y = 0; Y < R.Side; ++Y) {
      for (Integer X = 0; X < R.Side; ++X) {
        const bool InMark = std::abs(X - C) <= 3 && std::abs(Y - C) <= 3;
        const TColor P = B->Canvas()->Pixels(X, Y);
        if (InMark) {
          // Pixels inside the 7 by 7 area are only counted here. Since exactly 49 must be red, the
          // whole square must be red.
          Red += P == clRed;
        } else if (P != clAqua) {
          ADD_FAILURE() << X << ", " << Y << " is not the background";
          // return leaves the whole loop at the first stray pixel, so a wrong 517 by 517 bitmap
          // does not report thousands of failures.
          return;
        }
      }
    }
    EXPECT_EQ(Red, 49) << "the 7x7 square in the mark colour";
  }
  // The single-pixel mark sits exactly at (margin + 3, margin + 3).
  const std::unique_ptr<TBitmap> Dot = CreateMarkAsBitmap(0, clBlack, clWhite, 300);
  EXPECT_EQ(Dot->Canvas()->Pixels(258, 258), clBlack);
  EXPECT_EQ(Dot->Canvas()->Pixels(257, 258), clWhite);
  EXPECT_EQ(Dot->Canvas()->Pixels(258, 259), clWhite);
}

TEST(Frames, DrawRectangleIncludesBothCorners) {
  TBitmap B;
  B.SetSize(7, 5);
  SetUpCanvas(*B.Canvas());
  // Both corners are included, so (1, 1) to (5, 3) is a ring 5 pixels wide and 3 high. The inside
  // stays white even though SetUpCanvas left a solid yellow brush.
  DrawRectangle(B.Canvas(), 1, 1, 5, 3);
  EXPECT_EQ(Grid(*B.Canvas(), 0, 0, 7, 5),
            (std::vector<std::string>{".......", ".#####.", ".#...#.", ".#####.", "......."}));
  // Corners in the other order give the same ring.
  TBitmap R;
  R.SetSize(7, 5);
  SetUpCanvas(*R.Canvas());
  // The corners are given bottom-right first. The result must equal the grid of the first bitmap.
  DrawRectangle(R.Canvas(), 5, 3, 1, 1);
  EXPECT_EQ(Grid(*R.Canvas(), 0, 0, 7, 5), Grid(*B.Canvas(), 0, 0, 7, 5));
}

// Each frame style with five distinct colours, a to e; O and P stand for the outer ring's
// top-left and bottom-right colours, I and J for the inner ring's.
TEST(Frames, ColourOrderOfEveryStyle) {
  constexpr TColor kColors[5] = {0x000001, 0x000002, 0x000003, 0x000004, 0x000005};
  // clang-format off
  const std::vector<std::string> kRings = {
      "..........",
      ".OOOOOOOO.",
      ".OIIIIIIP.",
      ".OI....JP.",
      ".OI....JP.",
      ".OJJJJJJP.",
      ".PPPPPPPP.",
      ".........."};
  // The simple style draws one ring in the fifth colour only.
  const std::vector<std::string> kSimple = {
      "..........",
      ".eeeeeeee.",
      ".e......e.",
      ".e......e.",
      ".e......e.",
      ".e......e.",
      ".eeeeeeee.",
      ".........."};
  // clang-format on
  struct Row {
    const char* Name;
    TFrameStyle Style;
    const char* OPIJ;  // the colours of O, P, I, J; empty: kSimple; "-": nothing drawn
    char LastPen;
  };
  const Row Rows[] = {
      {"fsNone", fsNone, "-", 'x'},
      {"fsSimple", fsSimple, "", 'e'},
      {"fsLowered", fsLowered, "adbc", 'c'},
      {"fsRaised", fsRaised, "cadb", 'b'},
      {"fsEmbossed", fsEmbossed, "acca", 'a'},
      {"fsEngraved", fsEngraved, "caac", 'c'},
      {"a style value beyond the enumeration", static_cast<TFrameStyle>(6), "-", 'x'},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    std::vector<std::string> Expected;
    if (std::string(R.OPIJ) == "-") {
      Expected.assign(8, "..........");
    } else if (std::string(R.OPIJ).empty()) {
      Expected = kSimple;
    } else {
      // In kRings, the top-left colour also owns the top-right corner of each ring, and the
      // bottom-right colour owns the bottom-left corner.
      Expected = kRings;
      for (std::string& Line : Expected) {
        for (char& Ch : Line) {
          const std::string Keys = "OPIJ";
          if (const auto K = Keys.find(Ch); K != std::string::npos) Ch = R.OPIJ[K];
        }
      }
    }
    TBitmap B;
    // A 10 by 8 bitmap with the frame at (1, 1)..(8, 6) leaves a white border one pixel wide that
    // must stay untouched.
    B.SetSize(10, 8);
    TCanvas& C = *B.Canvas();
    // 0x78 is neither white nor one of the five frame colours, so an unchanged pen reads as 'x'.
    C.Pen().SetColor(0x000078);  // 'x'
    DrawFrame(&C, R.Style, 1, 1, 8, 6, kColors[0], kColors[1], kColors[2], kColors[3], kColors[4]);
    std::vector<std::string> Got;
    for (Integer Y = 0; Y < 8; ++Y) {
      std::string Line;
      for (Integer X = 0; X < 10; ++X) {
        const TColor P = C.Pixels(X, Y);
        Line += P == clWhite ? '.' : P >= 1 && P <= 5 ? static_cast<char>('a' + P - 1) : '?';
      }
      Got.push_back(Line);
    }
    EXPECT_EQ(Got, Expected);
    const TColor Pen = C.Pen().Color();
    EXPECT_EQ(Pen == 0x78 ? 'x' : static_cast<char>('a' + Pen - 1), R.LastPen);
  }
}

TEST_F(PrinterMarks, PrintBitmapCopiesPixelForPixel) {
  TBitmap B;
  B.SetSize(3, 2);
  B.Canvas()->SetPixels(0, 0, clRed);
  B.Canvas()->SetPixels(2, 1, clBlue);
  // The bitmap lands with its top-left pixel at (1000, 2000).
  PrintBitmap(&B, 1000, 2000);
  TCanvas& P = *Printer()->Canvas();
  EXPECT_EQ(P.Pixels(1000, 2000), clRed);
  EXPECT_EQ(P.Pixels(1001, 2000), clWhite);
  EXPECT_EQ(P.Pixels(1002, 2001), clBlue);
  // Column 1003 lies beyond the bitmap's width of 3, so any scaling of the copy would paint it.
  EXPECT_EQ(P.Pixels(1003, 2001), clWhite) << "one bitmap pixel is one printer pixel";
  EXPECT_EQ(P.Pixels(1002, 2002), clWhite);
  EXPECT_TRUE(Printer()->Printing()) << "the job goes on";
  // Printing a bitmap neither ends the document nor starts a new page.
  EXPECT_EQ(Printer()->PageNumber(), 1);
  // At the page's edge the bitmap is clipped.
  PrintBitmap(&B, Printer()->PageWidth() - 1, 0);
  EXPECT_EQ(P.Pixels(Printer()->PageWidth() - 1, 0), clRed);
}

TEST(PrintBitmapOutsideAJob, PrintsNothing) {
  // The test requires that no job has been started.
  ASSERT_FALSE(Printer()->Printing());
  TBitmap B;
  B.SetSize(3, 2);
  PrintBitmap(&B, 0, 0);
  EXPECT_FALSE(Printer()->Printing());
  // PrintBitmap must not begin a job or a page when none is open.
  EXPECT_EQ(Printer()->PageNumber(), 0);
}

TEST(FontSize, ScaledToTheScreen) {
  struct Row {
    const char* Name;
    Integer PixelsPerInch;
    Integer Size;
    // For example, 12 pt gives -round(16) = -16, 10 pt gives -round(13.33) = -13, and 9 pt gives
    // -12. The canvas's resolution does not enter the result.
    Integer Height;  // the screen's: -round(Size * 96 / 72)
  };
  const Row Rows[] = {
      {"screen canvas, 12 pt", 96, 12, -16},
      {"printer canvas at 300 dpi, 12 pt", 300, 12, -16},
      {"bitmap at 600 dpi, 10 pt", 600, 10, -13},
      {"72 dpi, 9 pt", 72, 9, -12},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TCanvas C;
    // Each row changes only the resolution, so the height must come out the same whatever it is.
    C.Font().SetPixelsPerInch(R.PixelsPerInch);
    SetCanvasFontSizeScaled(&C, R.Size);
    EXPECT_EQ(C.Font().Height(), R.Height);
    EXPECT_EQ(C.Font().PixelsPerInch(), R.PixelsPerInch) << "the font keeps its resolution";
  }
}

TEST(TrueType, InstalledFonts) {
  EXPECT_TRUE(FontIsTrueType(u"DejaVu Sans"));
  // The lower-case family name must resolve to the same installed family.
  EXPECT_TRUE(FontIsTrueType(u"dejavu SANS MONO")) << "names compare without case";
  // The test bitmap font must be added, with a return of 1, before its family can be queried.
  ASSERT_EQ(testutil::AddBitmapFont(), 1);
  EXPECT_FALSE(FontIsTrueType(testutil::kBitmapFontFamily));
  // The lower-case name must also be found, and must also not count as TrueType.
  EXPECT_FALSE(FontIsTrueType(u"vyntinybitmap"));
}

TEST(TrueType, UnknownFamilyRaises) {
  // The names tested are an unknown family, the empty name, and "DejaVu", the start of the
  // installed family names. A family must match the whole name, not a prefix.
  for (const String& Name : {String(u"No Such Font Family 42"), String(u""), String(u"DejaVu")}) {
    SCOPED_TRACE(testing::Message() << "\"" << StringToUtf8(Name) << "\"");
    try {
      FontIsTrueType(Name);
      // This is reached only when FontIsTrueType returns instead of raising.
      ADD_FAILURE() << "no error";
    } catch (const EVYNError& E) {
      // The message quotes the name exactly as it was passed, even when it is empty.
      EXPECT_EQ(E.Message(), u"Font \"" + Name + u"\" is not installed");
    }
  }
}

}  // namespace
}  // namespace vyn
