#include "vyn/graphics/markers.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <limits>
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

// How far the points of marks 0..51 lie from the centre, at most, on either axis (mark 37 reaches
// 8 rows up); a pen of width w paints up to (w - 1) / 2 further on the low side, w / 2 on the high.
constexpr Int64 kMarkReach = 8;
// Every raster has at most TBitmap::MaxPixels pixels (the printer's page too), so a mark whose
// reach meets a raster has all its points within the Integer range, even with the widest pen
// (half-width below 2^30): the range check below never drops a pixel that could be seen.
static_assert(TBitmap::MaxPixels + 2 * kMarkReach < (Int64{1} << 30));

bool InIntegerRange(Int64 V) {
  return V >= std::numeric_limits<Integer>::min() && V <= std::numeric_limits<Integer>::max();
}

// The marks drawn on one canvas, centred on one point; (A, B) below is (X + A, Y + B), computed in
// 64 bits. A mark whose reach misses the raster paints nothing (nor calls the canvas to paint),
// but still sets the brush as its rule says.
class TMarkPen {
 public:
  TMarkPen(TCanvas& Canvas, Integer X, Integer Y) : C(Canvas), FX(X), FY(Y) {
    const Int64 Lo = (Int64{C.Pen().Width()} - 1) / 2, Hi = C.Pen().Width() / 2;
    const auto Meets = [&](Int64 Centre, Integer Size) {
      return Centre + kMarkReach + Hi >= 0 && Centre - kMarkReach - Lo < Size;
    };
    FOn = Meets(FX, C.Width()) && Meets(FY, C.Height()) && InIntegerRange(FX - kMarkReach) &&
          InIntegerRange(FX + kMarkReach) && InIntegerRange(FY - kMarkReach) &&
          InIntegerRange(FY + kMarkReach);
  }

  void Line(Integer A1, Integer B1, Integer A2, Integer B2) {
    if (!FOn) return;
    C.MoveTo(Px(A1), Py(B1));
    C.LineTo(Px(A2), Py(B2));
  }
  // MoveTo the first point, LineTo each further one.
  void Path(std::initializer_list<TPoint> Points) {
    if (!FOn) return;
    const TPoint* P = Points.begin();
    C.MoveTo(Px(P->X), Py(P->Y));
    for (++P; P != Points.end(); ++P) C.LineTo(Px(P->X), Py(P->Y));
  }
  // The square outline of half-side H: path (-H, -H)-(-H, H)-(H, H)-(H, -H)-(-H, -H).
  void Square(Integer H) { Path({{-H, -H}, {-H, H}, {H, H}, {H, -H}, {-H, -H}}); }
  // The diamond outline of half-diagonal 3: path (-3, 0)-(0, 3)-(3, 0)-(0, -3)-(-3, 0).
  void Diamond() { Path({{-3, 0}, {0, 3}, {3, 0}, {0, -3}, {-3, 0}}); }
  void Pixel(Integer A, Integer B) {
    if (FOn) C.SetPixels(Px(A), Py(B), C.Pen().Color());
  }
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
    if (FOn) C.Rectangle(Px(A1), Py(B1), Px(A2), Py(B2));
  }
  void Ellipse(Integer A1, Integer B1, Integer A2, Integer B2) {
    if (FOn) C.Ellipse(Px(A1), Py(B1), Px(A2), Py(B2));
  }
  void Polygon(std::initializer_list<TPoint> Points) {
    if (!FOn) return;
    std::vector<TPoint> V;
    V.reserve(Points.size());
    for (const TPoint& P : Points) V.push_back({Px(P.X), Py(P.Y)});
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
  // The point's coordinates; only called when FOn, so within the Integer range.
  Integer Px(Integer A) const { return static_cast<Integer>(FX + A); }
  Integer Py(Integer B) const { return static_cast<Integer>(FY + B); }

  TCanvas& C;
  Int64 FX, FY;
  bool FOn = false;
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
  const Int64 W = C.TextWidth(Text), H = C.TextHeight(Text);
  C.Font().SetColor(C.Pen().Color());
  C.Brush().SetStyle(bsClear);
  // A cell that would start beyond the Integer range ends before column (row) -1, since the cell
  // is less than 2^31 pixels wide (high): it lies wholly off every raster.
  const Int64 Left = X - W / 2, Top = Y - H / 2;
  if (!InIntegerRange(Left) || !InIntegerRange(Top)) return;
  C.TextOut(static_cast<Integer>(Left), static_cast<Integer>(Top), Text);
}

// A path of horizontal and vertical lines whose points may lie a little beyond the Integer range
// (as the rings of a frame around a rectangle at the limits do), drawn exactly as the canvas would
// draw it with unbounded coordinates, within any raster:
// - a line along a row or column beyond the range, and the pixels of a line at or beyond the
//   range's ends, lie off every raster even with the widest pen (half-width below 2^30, rasters
//   below 2^30 pixels a side, see kMarkReach): they are left out;
// - the dash pattern runs on as along the whole path: a line whose first pixels are left out
//   starts on the canvas at the end of the range with the pattern advanced by the pixels left
//   out. That advance is made by a detour along the line across it at the end of the range,
//   which lies off every raster too.
class TAxisPath {
 public:
  explicit TAxisPath(TCanvas& Canvas) : C(Canvas) {
    const TPenStyle S = C.Pen().Style();
    // 24 pixels times the width is a whole number of each dash pattern (canvas.h: 24, 6, 24, 24).
    if (S >= psDash && S <= psDashDotDot) FPeriod = 24 * Int64{C.Pen().Width()};
  }

  void MoveTo(Int64 X, Int64 Y) {
    FX = X, FY = Y;
    FSteps = 0;
    FOnCanvas = false;
  }

  // A line to (X, Y) from the current point; one of the coordinates must stay.
  void LineTo(Int64 X, Int64 Y) {
    const Int64 N = std::max(std::abs(X - FX), std::abs(Y - FY));
    if (N == 0) return;
    const bool Vertical = X == FX;
    const Int64 Fixed = Vertical ? FX : FY, From = Vertical ? FY : FX, To = Vertical ? Y : X;
    const Int64 Step = To > From ? 1 : -1;
    // The pixels From, From + Step, ..., To - Step; those before the first one in range are left
    // out, and so are those from the end of the range on.
    const Int64 Skip = std::max<Int64>(0, Step > 0 ? kMin - From : From - kMax);
    const Int64 End = std::clamp(To, kMin, kMax);
    const bool Drawn = InIntegerRange(Fixed) && Skip < N;
    if (Drawn) {
      const Int64 Start = From + Step * Skip;
      if (!FOnCanvas || Skip > 0) Reach(Vertical, Fixed, Start, FSteps + Skip);
      Vertical ? C.LineTo(Int(Fixed), Int(End)) : C.LineTo(Int(End), Int(Fixed));
    }
    FSteps = (FSteps + N) % FPeriod;
    FX = X, FY = Y;
    FOnCanvas = Drawn && End == To;
  }

 private:
  static constexpr Int64 kMin = std::numeric_limits<Integer>::min();
  static constexpr Int64 kMax = std::numeric_limits<Integer>::max();
  static Integer Int(Int64 V) { return static_cast<Integer>(V); }

  // Puts the canvas's pen on the point Start of the line at Fixed with the pattern Steps pixels
  // on. Steps that are not a whole number of patterns are walked across the line, back and forth
  // as often as the range needs; that happens only where Start is at an end of the range.
  void Reach(bool Vertical, Int64 Fixed, Int64 Start, Int64 Steps) {
    const auto Across = [&](Int64 A) {
      Vertical ? C.LineTo(Int(A), Int(Start)) : C.LineTo(Int(Start), Int(A));
    };
    Int64 K = Steps % FPeriod;
    const Int64 Dir = Fixed >= 0 ? -1 : 1;
    const Int64 Room = Dir < 0 ? Fixed - kMin : kMax - Fixed;
    // The first leg leaves an even number of steps for the round trips.
    const Int64 First = K <= Room ? K : (K - Room) % 2 == 0 ? Room : Room - 1;
    const Int64 A0 = Fixed + Dir * First;
    Vertical ? C.MoveTo(Int(A0), Int(Start)) : C.MoveTo(Int(Start), Int(A0));
    Across(Fixed);
    for (K -= First; K > 0;) {
      const Int64 M = std::min(K / 2, Room);
      Across(Fixed + Dir * M);
      Across(Fixed);
      K -= 2 * M;
    }
  }

  TCanvas& C;
  Int64 FPeriod = 1;  // 1 for an unstyled pen: the pattern never matters
  Int64 FX = 0, FY = 0;
  Int64 FSteps = 0;        // pixels of the path since MoveTo, modulo FPeriod
  bool FOnCanvas = false;  // whether the canvas's pen stands at (FX, FY), the pattern FSteps on
};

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
  // The rings reach a pixel beyond the rectangle's corners: computed in 64 bits.
  TCanvas& C = *Canvas;
  TAxisPath P(C);
  const Int64 L = Left, T = Top, R = Right, B = Bottom;
  C.Pen().SetColor(Ring[0]);
  P.MoveTo(L, B);
  P.LineTo(L, T);
  P.LineTo(R + 1, T);
  P.MoveTo(R, T + 1);
  C.Pen().SetColor(Ring[1]);
  P.LineTo(R, B);
  P.LineTo(L - 1, B);
  C.Pen().SetColor(Ring[2]);
  P.MoveTo(L + 1, B - 1);
  P.LineTo(L + 1, T + 1);
  P.LineTo(R, T + 1);
  P.MoveTo(R - 1, T + 2);
  C.Pen().SetColor(Ring[3]);
  P.LineTo(R - 1, B - 1);
  P.LineTo(L, B - 1);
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
