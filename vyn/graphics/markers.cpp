#include "vyn/graphics/markers.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "vyn/core/errors.h"
#include "vyn/platform/printer.h"
#include "vyn/platform/screen.h"

namespace vyn {

namespace {

// The dot patterns of the marks 1 to 6 and 18: seven row bytes from the top row (y - 3) to the
// bottom row (y + 3); bit 6 is the leftmost column (x - 3), bit 0 the rightmost (x + 3).
struct TDotPattern {
  Byte Rows[7];
};
// clang-format off
constexpr TDotPattern kDotPatterns[6] = {  // marks 1 to 6
    {{0x00, 0x00, 0x08, 0x1C, 0x08, 0x00, 0x00}},  // plus of 3 by 3 pixels
    {{0x00, 0x08, 0x08, 0x3E, 0x08, 0x08, 0x00}},  // plus of 5 by 5
    {{0x08, 0x08, 0x08, 0x7F, 0x08, 0x08, 0x08}},  // plus of 7 by 7
    {{0x00, 0x00, 0x14, 0x08, 0x14, 0x00, 0x00}},  // diagonal cross of 3 by 3
    {{0x00, 0x22, 0x14, 0x08, 0x14, 0x22, 0x00}},  // diagonal cross of 5 by 5
    {{0x41, 0x22, 0x14, 0x08, 0x14, 0x22, 0x41}},  // diagonal cross of 7 by 7
};
// mark 18: checkerboard of 7 by 7, corners set
constexpr TDotPattern kChecker = {{0x55, 0x2A, 0x55, 0x2A, 0x55, 0x2A, 0x55}};
// clang-format on

// The first mark that is a character, and the marks that stand for the digits 0..9.
constexpr Byte kFirstCharMark = 52;
constexpr Byte kDigitMarks = 200;
constexpr Byte kLastDigitMark = 209;
constexpr Integer kMaxMargin = 255;
constexpr Integer kMarkSide = 7;

// The marks drawn on one canvas, centred on one point; (A, B) below is (X + A, Y + B).
class TMarkPen {
 public:
  TMarkPen(TCanvas& Canvas, Integer X, Integer Y) : C(Canvas), FX(X), FY(Y) {}

  void Line(Integer A1, Integer B1, Integer A2, Integer B2) {
    C.MoveTo(FX + A1, FY + B1);
    C.LineTo(FX + A2, FY + B2);
  }
  // MoveTo the first point, LineTo each further one.
  void Path(std::initializer_list<TPoint> Points) {
    const TPoint* P = Points.begin();
    C.MoveTo(FX + P->X, FY + P->Y);
    for (++P; P != Points.end(); ++P) C.LineTo(FX + P->X, FY + P->Y);
  }
  // The square outline of half-side H: path (-H, -H)-(-H, H)-(H, H)-(H, -H)-(-H, -H).
  void Square(Integer H) { Path({{-H, -H}, {-H, H}, {H, H}, {H, -H}, {-H, -H}}); }
  // The diamond outline of half-diagonal 3: path (-3, 0)-(0, 3)-(3, 0)-(0, -3)-(-3, 0).
  void Diamond() { Path({{-3, 0}, {0, 3}, {3, 0}, {0, -3}, {-3, 0}}); }
  void Pixel(Integer A, Integer B) { C.SetPixels(FX + A, FY + B, C.Pen().Color()); }
  void Pattern(const TDotPattern& P) {
    for (Integer Row = 0; Row < 7; ++Row) {
      const Byte Bits = P.Rows[Row];
      if (Bits == 0) continue;
      for (Integer Col = 0; Col < 7; ++Col) {
        if ((Bits & (0x40 >> Col)) != 0) Pixel(Col - 3, Row - 3);
      }
    }
  }

  // The figures, drawn with the brush as it is ...
  void Rectangle(Integer A1, Integer B1, Integer A2, Integer B2) {
    C.Rectangle(FX + A1, FY + B1, FX + A2, FY + B2);
  }
  void Ellipse(Integer A1, Integer B1, Integer A2, Integer B2) {
    C.Ellipse(FX + A1, FY + B1, FX + A2, FY + B2);
  }
  void Polygon(std::initializer_list<TPoint> Points) {
    std::vector<TPoint> V;
    V.reserve(Points.size());
    for (const TPoint& P : Points) V.push_back({FX + P.X, FY + P.Y});
    C.Polygon(V);
  }
  // ... filled: the brush takes the pen colour (its style stays) ...
  void Filled() { C.Brush().SetColor(C.Pen().Color()); }
  // ... or hollow: call Draw with the brush clear, and leave it solid.
  template <typename F>
  void Hollow(F&& Draw) {
    C.Brush().SetStyle(bsClear);
    Draw();
    C.Brush().SetStyle(bsSolid);
  }

 private:
  TCanvas& C;
  Integer FX, FY;
};

// Marks 0..51. On the printer the pixel patterns become lines.
void DrawSymbol(TCanvas& C, Byte Mark, Integer X, Integer Y, bool OnPrinter) {
  TMarkPen M(C, X, Y);
  // clang-format off
  switch (Mark) {
    case 0: M.Pixel(0, 0); break;
    case 1: case 2: case 3:
      if (OnPrinter) {
        const Integer H = Mark + 1;
        M.Line(-H, 0, H, 0);
        M.Line(0, -H, 0, H);
      } else {
        M.Pattern(kDotPatterns[Mark - 1]);
      }
      break;
    case 4: case 5: case 6:
      if (OnPrinter) {
        const Integer H = Mark - 2;
        M.Line(-H, -H, H, H);
        M.Line(-H, H, H, -H);
      } else {
        M.Pattern(kDotPatterns[Mark - 1]);
      }
      break;
    case 7: M.Filled(); M.Rectangle(-1, -1, 2, 2); break;
    case 8: M.Filled(); M.Rectangle(-2, -2, 3, 3); break;
    case 9: M.Filled(); M.Rectangle(-3, -3, 4, 4); break;
    case 10: M.Square(1); break;
    case 11: M.Square(2); break;
    case 12: M.Square(3); break;
    case 13: M.Diamond(); M.Pixel(0, 0); break;
    case 14: M.Filled(); M.Polygon({{-2, 0}, {0, 2}, {2, 0}, {0, -2}}); break;
    case 15: M.Filled(); M.Polygon({{-3, 0}, {0, 3}, {3, 0}, {0, -3}}); break;
    case 16: M.Hollow([&] { M.Ellipse(-2, -2, 3, 3); }); break;
    case 17: M.Hollow([&] { M.Ellipse(-3, -3, 4, 4); }); break;
    case 18:
      if (OnPrinter) {
        // Each dot as a line of one pixel, so the pen's width gives it its size. (A line to its
        // own start would paint nothing.)
        for (Integer Col = 1; Col <= 7; ++Col) {
          for (Integer Row = 1; Row <= 7; ++Row) {
            if ((Col + Row) % 2 == 0) M.Line(Col - 4, Row - 4, Col - 3, Row - 4);
          }
        }
      } else {
        M.Pattern(kChecker);
      }
      break;
    case 19: M.Diamond(); break;
    case 20: M.Line(0, 0, -3, 3); M.Line(0, 0, 3, 3); break;
    case 21: M.Line(0, 0, -4, 4); M.Line(0, 0, 4, 4); break;
    case 22: M.Line(0, 0, -3, -3); M.Line(0, 0, 3, -3); break;
    case 23: M.Line(0, 0, -4, -4); M.Line(0, 0, 4, -4); break;
    case 24: M.Filled(); M.Ellipse(-3, -3, 4, 4); break;
    case 25:
      if (OnPrinter) {
        M.Line(-3, -3, 3, 3); M.Line(-3, -2, 2, 3); M.Line(-2, -3, 3, 2);
        M.Line(-3, 3, 3, -3); M.Line(-3, 2, 2, -3); M.Line(-2, 3, 3, -2);
      } else {
        M.Line(-3, -3, 4, 4); M.Line(-3, -2, 3, 4); M.Line(-2, -3, 4, 3);
        M.Line(-3, 3, 4, -4); M.Line(-3, 2, 3, -4); M.Line(-2, 3, 4, -3);
      }
      break;
    case 26: M.Filled(); M.Ellipse(-2, -2, 3, 3); break;
    case 27: M.Hollow([&] { M.Ellipse(-2, -2, 2, 2); }); break;
    case 28: M.Filled(); M.Ellipse(-2, -2, 2, 2); break;
    case 29: M.Filled(); M.Polygon({{-2, 0}, {0, 2}, {2, 0}}); break;
    case 30: M.Filled(); M.Polygon({{-3, 0}, {0, 3}, {3, 0}}); break;
    case 31: M.Hollow([&] { M.Polygon({{-2, 0}, {0, 2}, {2, 0}}); }); break;
    case 32: M.Hollow([&] { M.Polygon({{-3, 0}, {0, 3}, {3, 0}}); }); break;
    case 33: M.Hollow([&] { M.Polygon({{-4, -3}, {0, 4}, {4, -3}}); }); break;
    case 34: M.Filled(); M.Polygon({{-4, -3}, {0, 4}, {4, -3}}); break;
    case 35: M.Hollow([&] { M.Polygon({{-4, 3}, {0, -4}, {4, 3}}); }); break;
    case 36: M.Filled(); M.Polygon({{-4, 3}, {0, -4}, {4, 3}}); break;
    case 37: M.Line(-3, 0, 4, 0); M.Line(0, 0, 0, -8); break;
    case 38: M.Line(-3, -2, 4, -2); M.Line(-3, 2, 4, 2); M.Line(0, -2, 0, 2); break;
    case 39:
      M.Hollow([&] { M.Ellipse(-3, -3, 4, 4); });
      M.Line(-3, 0, 4, 0);
      M.Line(0, -3, 0, 4);
      break;
    case 40: M.Hollow([&] { M.Polygon({{3, -2}, {-2, 0}, {3, 2}}); }); break;
    case 41: M.Filled(); M.Polygon({{3, -2}, {-2, 0}, {3, 2}}); break;
    case 42: M.Hollow([&] { M.Polygon({{4, -3}, {-3, 0}, {4, 3}}); }); break;
    case 43: M.Filled(); M.Polygon({{4, -3}, {-3, 0}, {4, 3}}); break;
    case 44: M.Hollow([&] { M.Polygon({{-3, -2}, {2, 0}, {-3, 2}}); }); break;
    case 45: M.Filled(); M.Polygon({{-3, -2}, {2, 0}, {-3, 2}}); break;
    case 46: M.Hollow([&] { M.Polygon({{-4, -3}, {3, 0}, {-4, 3}}); }); break;
    case 47: M.Filled(); M.Polygon({{-4, -3}, {3, 0}, {-4, 3}}); break;
    case 48:
      M.Hollow([&] { M.Rectangle(-3, -3, 4, 4); });
      M.Line(-3, 0, 4, 0);
      M.Line(0, -3, 0, 4);
      break;
    case 49:
      M.Hollow([&] { M.Rectangle(-2, -2, 3, 3); });
      M.Line(-4, 0, 5, 0);
      M.Line(0, -4, 0, 5);
      break;
    case 50:
      C.Brush().SetStyle(bsSolid);
      M.Line(-4, 0, 5, 0); M.Line(0, -4, 0, 5); M.Line(-3, -3, 4, 4); M.Line(-3, 3, 4, -4);
      break;
    case 51:
      C.Brush().SetStyle(bsSolid);
      M.Line(-4, 0, 5, 0); M.Line(0, -4, 0, 5);
      M.Line(-1, -3, 2, -3); M.Line(-1, 3, 2, 3); M.Line(-3, -1, -3, 2); M.Line(3, -1, 3, 2);
      break;
    default: break;
  }
  // clang-format on
}

// Marks 52..255: one character centred on (X, Y) in the pen colour, on a clear brush.
void DrawCharacter(TCanvas& C, Byte Mark, Integer X, Integer Y) {
  const char16_t Ch = Mark >= kDigitMarks && Mark <= kLastDigitMark
                          ? static_cast<char16_t>(u'0' + (Mark - kDigitMarks))
                          : static_cast<char16_t>(Mark);
  const String Text(1, Ch);
  const Integer W = C.TextWidth(Text), H = C.TextHeight(Text);
  C.Font().SetColor(C.Pen().Color());
  C.Brush().SetStyle(bsClear);
  C.TextOut(X - W / 2, Y - H / 2, Text);
}

}  // namespace

void DrawMarkOnCanvas(TCanvas* Canvas, Byte Mark, Integer X, Integer Y) {
  if (Canvas == nullptr) return;
  if (Mark >= kFirstCharMark) {
    DrawCharacter(*Canvas, Mark, X, Y);
    return;
  }
  const TColor Brush = Canvas->Brush().Color();
  DrawSymbol(*Canvas, Mark, X, Y, Canvas == Printer()->Canvas());
  Canvas->Brush().SetColor(Brush);
}

std::unique_ptr<TBitmap> CreateMarkAsBitmap(Byte Mark, TColor MarkColor, TColor BackColor,
                                            Integer Margin) {
  Margin = std::clamp(Margin, 0, kMaxMargin);
  const Integer Side = 2 * Margin + kMarkSide;
  auto Bitmap = std::make_unique<TBitmap>();
  Bitmap->SetSize(Side, Side);
  TCanvas& C = *Bitmap->Canvas();
  C.Pen().SetColor(BackColor);
  C.Brush().SetColor(BackColor);
  C.Brush().SetStyle(bsSolid);
  C.Rectangle(0, 0, Side, Side);
  C.Pen().SetColor(MarkColor);
  DrawMarkOnCanvas(&C, Mark, Margin + 3, Margin + 3);
  return Bitmap;
}

void DrawRectangle(TCanvas* Canvas, Integer Left, Integer Top, Integer Right, Integer Bottom) {
  if (Canvas == nullptr) return;
  Canvas->MoveTo(Left, Top);
  Canvas->LineTo(Left, Bottom);
  Canvas->LineTo(Right, Bottom);
  Canvas->LineTo(Right, Top);
  Canvas->LineTo(Left, Top);
}

void DrawFrame(TCanvas* Canvas, TFrameStyle Style, Integer Left, Integer Top, Integer Right,
               Integer Bottom, TColor Color1, TColor Color2, TColor Color3, TColor Color4,
               TColor Color5) {
  if (Canvas == nullptr) return;
  // The four colours of the two rings: outer top-left, outer bottom-right, inner top-left, inner
  // bottom-right.
  TColor Ring[4];
  switch (Style) {
    case fsSimple:
      Canvas->Pen().SetColor(Color5);
      DrawRectangle(Canvas, Left, Top, Right, Bottom);
      return;
    case fsLowered:
      Ring[0] = Color1, Ring[1] = Color4, Ring[2] = Color2, Ring[3] = Color3;
      break;
    case fsRaised:
      Ring[0] = Color3, Ring[1] = Color1, Ring[2] = Color4, Ring[3] = Color2;
      break;
    case fsEmbossed:
      Ring[0] = Color1, Ring[1] = Color3, Ring[2] = Color3, Ring[3] = Color1;
      break;
    case fsEngraved:
      Ring[0] = Color3, Ring[1] = Color1, Ring[2] = Color1, Ring[3] = Color3;
      break;
    default:
      return;  // fsNone and values outside the enumeration
  }
  TCanvas& C = *Canvas;
  C.Pen().SetColor(Ring[0]);
  C.MoveTo(Left, Bottom);
  C.LineTo(Left, Top);
  C.LineTo(Right + 1, Top);
  C.MoveTo(Right, Top + 1);
  C.Pen().SetColor(Ring[1]);
  C.LineTo(Right, Bottom);
  C.LineTo(Left - 1, Bottom);
  C.Pen().SetColor(Ring[2]);
  C.MoveTo(Left + 1, Bottom - 1);
  C.LineTo(Left + 1, Top + 1);
  C.LineTo(Right, Top + 1);
  C.MoveTo(Right - 1, Top + 2);
  C.Pen().SetColor(Ring[3]);
  C.LineTo(Right - 1, Bottom - 1);
  C.LineTo(Left, Bottom - 1);
}

void PrintBitmap(const TBitmap* Bitmap, Integer X, Integer Y) {
  if (Bitmap == nullptr) return;
  Printer()->Canvas()->Draw(X, Y, *Bitmap);
}

void SetCanvasFontSizeScaled(TCanvas* Canvas, Integer Size) {
  if (Canvas == nullptr) return;
  TFont& F = Canvas->Font();
  const Integer ScreenPpi = Screen()->PixelsPerInch();
  if (F.PixelsPerInch() == ScreenPpi) {
    F.SetSize(Size);
    return;
  }
  const Integer Own = F.PixelsPerInch();
  F.SetPixelsPerInch(ScreenPpi);
  F.SetSize(Size);
  F.SetPixelsPerInch(Own);
}

bool FontIsTrueType(const String& Name) {
  if (Screen()->Fonts().IndexOf(Name) < 0) {
    throw EVYNError(u"Font \"" + Name + u"\" is not installed");
  }
  TCanvas Probe;  // a canvas without a raster: it measures, and that is all we ask of it
  Probe.Font().SetName(Name);
  return (Probe.TextMetrics().tmPitchAndFamily & TMPF_TRUETYPE) != 0;
}

}  // namespace vyn
