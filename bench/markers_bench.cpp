// DrawMarkOnCanvas beside cairo, in one run: 100,000 markers (the codes 0..51 in turn, 7 pixels
// across, at random positions) on a 2000x2000 bitmap, and cairo drawing the same outlines, fills
// and dots without antialiasing into a 2000x2000 image surface: lines as 1-pixel strokes through
// pixel centres, filled figures as a fill in the pen colour and a stroke, hollow figures as a
// stroke, dots as 1-pixel rectangles. Before timing, cairo draws a sample of the same markers and
// must paint nearly the same pixels (its rasteriser has its own rules at the ends of lines and
// the edges of figures, so some pixels per marker differ).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <vector>

#include "vyn/graphics/markers.h"
#include "vyn/platform/bitmap.h"

#include "bench_check.h"
#include "cairo_peer.h"

namespace {

using vyn::Byte;
using vyn::Integer;
using vyn::TBitmap;
using vyn::TColor;
using vyn::bench::CairoTarget;
using vyn::bench::NearlySamePixels;
using vyn::bench::SetCairoColor;

constexpr Integer kSide = 2000;
constexpr int kMarkers = 100000;
constexpr int kCodes = 52;
constexpr TColor kPenColor = 0x00602010;  // 0x00BBGGRR
constexpr TColor kBrushColor = 0x0030C0F0;

struct Marker {
  Integer X, Y;
  Byte Code;
};

const std::vector<Marker>& Markers() {
  static const std::vector<Marker> M = [] {
    std::mt19937 Gen(52);
    std::uniform_int_distribution<Integer> Pos(8, kSide - 9);
    std::vector<Marker> V(kMarkers);
    for (std::size_t I = 0; I < V.size(); ++I) {
      V[I] = {Pos(Gen), Pos(Gen), static_cast<Byte>(I % kCodes)};
    }
    return V;
  }();
  return M;
}

void LibraryMarkers(vyn::TCanvas& C, int Count) {
  for (int I = 0; I < Count; ++I) {
    const Marker& M = Markers()[static_cast<std::size_t>(I)];
    vyn::DrawMarkOnCanvas(&C, M.Code, M.X, M.Y);
  }
}

// ---- The peer: each marker as cairo paths, in marker coordinates (a, b) = (x + a, y + b).

// The dots of the marks 1..6 and 18, one row byte each from the top, bit 6 the leftmost column.
using DotRows = std::uint8_t[7];
constexpr DotRows kDots[7] = {
    {0x00, 0x00, 0x08, 0x1C, 0x08, 0x00, 0x00}, {0x00, 0x08, 0x08, 0x3E, 0x08, 0x08, 0x00},
    {0x08, 0x08, 0x08, 0x7F, 0x08, 0x08, 0x08}, {0x00, 0x00, 0x14, 0x08, 0x14, 0x00, 0x00},
    {0x00, 0x22, 0x14, 0x08, 0x14, 0x22, 0x00}, {0x41, 0x22, 0x14, 0x08, 0x14, 0x22, 0x41},
    {0x55, 0x2A, 0x55, 0x2A, 0x55, 0x2A, 0x55},  // mark 18
};

struct Pt {
  int A, B;
};

class CairoMarker {
 public:
  CairoMarker(cairo_t* Cr, Integer X, Integer Y) : FCr(Cr), FX(X + 0.5), FY(Y + 0.5) {}

  void Dots(const DotRows& P) {
    for (int Row = 0; Row < 7; ++Row) {
      for (int Col = 0; Col < 7; ++Col) {
        if ((P[Row] & (0x40 >> Col)) != 0) Dot(Col - 3, Row - 3);
      }
    }
    cairo_fill(FCr);
  }
  void Dot(int A, int B) { cairo_rectangle(FCr, FX + A - 0.5, FY + B - 0.5, 1, 1); }
  // A line without its end point: the stroke stops half a pixel short of it.
  void Line(int A1, int B1, int A2, int B2) {
    const double Dx = A2 - A1, Dy = B2 - B1, Len = std::hypot(Dx, Dy);
    cairo_move_to(FCr, FX + A1, FY + B1);
    cairo_line_to(FCr, FX + A2 - 0.5 * Dx / Len, FY + B2 - 0.5 * Dy / Len);
  }
  void Path(std::initializer_list<Pt> P) {
    cairo_move_to(FCr, FX + P.begin()->A, FY + P.begin()->B);
    for (const Pt* I = P.begin() + 1; I != P.end(); ++I) cairo_line_to(FCr, FX + I->A, FY + I->B);
  }
  void Polygon(std::initializer_list<Pt> P) {
    Path(P);
    cairo_close_path(FCr);
  }
  // The extent (A1, B1)-(A2, B2) covers A1..A2-1: the outline runs through those pixels' centres.
  void Rectangle(int A1, int B1, int A2, int B2) {
    cairo_rectangle(FCr, FX + A1, FY + B1, A2 - A1 - 1, B2 - B1 - 1);
  }
  void Ellipse(int A1, int B1, int A2, int B2) {
    const double Rx = (A2 - A1 - 1) / 2.0, Ry = (B2 - B1 - 1) / 2.0;  // the marks' are circles
    cairo_new_sub_path(FCr);
    cairo_arc(FCr, FX + A1 + Rx, FY + B1 + Ry, Rx, 0, 2 * M_PI);
  }
  void Stroke() { cairo_stroke(FCr); }
  // Fills the path in the pen colour and strokes it.
  void FillAndStroke() {
    cairo_fill_preserve(FCr);
    cairo_stroke(FCr);
  }

 private:
  cairo_t* FCr;
  double FX, FY;
};

void CairoMark(cairo_t* Cr, Byte Code, Integer X, Integer Y) {
  CairoMarker M(Cr, X, Y);
  // clang-format off
  switch (Code) {
    case 0: M.Dot(0, 0); cairo_fill(Cr); break;
    case 1: case 2: case 3: case 4: case 5: case 6: case 18:
      M.Dots(kDots[Code == 18 ? 6 : Code - 1]); break;
    case 7: M.Rectangle(-1, -1, 2, 2); M.FillAndStroke(); break;
    case 8: M.Rectangle(-2, -2, 3, 3); M.FillAndStroke(); break;
    case 9: M.Rectangle(-3, -3, 4, 4); M.FillAndStroke(); break;
    case 10: M.Rectangle(-1, -1, 2, 2); M.Stroke(); break;
    case 11: M.Rectangle(-2, -2, 3, 3); M.Stroke(); break;
    case 12: M.Rectangle(-3, -3, 4, 4); M.Stroke(); break;
    case 13: M.Polygon({{-3, 0}, {0, 3}, {3, 0}, {0, -3}}); M.Stroke(); M.Dot(0, 0); cairo_fill(Cr);
      break;
    case 14: M.Polygon({{-2, 0}, {0, 2}, {2, 0}, {0, -2}}); M.FillAndStroke(); break;
    case 15: M.Polygon({{-3, 0}, {0, 3}, {3, 0}, {0, -3}}); M.FillAndStroke(); break;
    case 16: M.Ellipse(-2, -2, 3, 3); M.Stroke(); break;
    case 17: M.Ellipse(-3, -3, 4, 4); M.Stroke(); break;
    case 19: M.Polygon({{-3, 0}, {0, 3}, {3, 0}, {0, -3}}); M.Stroke(); break;
    case 20: M.Line(0, 0, -3, 3); M.Line(0, 0, 3, 3); M.Stroke(); break;
    case 21: M.Line(0, 0, -4, 4); M.Line(0, 0, 4, 4); M.Stroke(); break;
    case 22: M.Line(0, 0, -3, -3); M.Line(0, 0, 3, -3); M.Stroke(); break;
    case 23: M.Line(0, 0, -4, -4); M.Line(0, 0, 4, -4); M.Stroke(); break;
    case 24: M.Ellipse(-3, -3, 4, 4); M.FillAndStroke(); break;
    case 25:
      M.Line(-3, -3, 4, 4); M.Line(-3, -2, 3, 4); M.Line(-2, -3, 4, 3);
      M.Line(-3, 3, 4, -4); M.Line(-3, 2, 3, -4); M.Line(-2, 3, 4, -3); M.Stroke();
      break;
    case 26: M.Ellipse(-2, -2, 3, 3); M.FillAndStroke(); break;
    case 27: M.Ellipse(-2, -2, 2, 2); M.Stroke(); break;
    case 28: M.Ellipse(-2, -2, 2, 2); M.FillAndStroke(); break;
    case 29: M.Polygon({{-2, 0}, {0, 2}, {2, 0}}); M.FillAndStroke(); break;
    case 30: M.Polygon({{-3, 0}, {0, 3}, {3, 0}}); M.FillAndStroke(); break;
    case 31: M.Polygon({{-2, 0}, {0, 2}, {2, 0}}); M.Stroke(); break;
    case 32: M.Polygon({{-3, 0}, {0, 3}, {3, 0}}); M.Stroke(); break;
    case 33: M.Polygon({{-4, -3}, {0, 4}, {4, -3}}); M.Stroke(); break;
    case 34: M.Polygon({{-4, -3}, {0, 4}, {4, -3}}); M.FillAndStroke(); break;
    case 35: M.Polygon({{-4, 3}, {0, -4}, {4, 3}}); M.Stroke(); break;
    case 36: M.Polygon({{-4, 3}, {0, -4}, {4, 3}}); M.FillAndStroke(); break;
    case 37: M.Line(-3, 0, 4, 0); M.Line(0, 0, 0, -8); M.Stroke(); break;
    case 38: M.Line(-3, -2, 4, -2); M.Line(-3, 2, 4, 2); M.Line(0, -2, 0, 2); M.Stroke(); break;
    case 39: M.Ellipse(-3, -3, 4, 4); M.Line(-3, 0, 4, 0); M.Line(0, -3, 0, 4); M.Stroke(); break;
    case 40: M.Polygon({{3, -2}, {-2, 0}, {3, 2}}); M.Stroke(); break;
    case 41: M.Polygon({{3, -2}, {-2, 0}, {3, 2}}); M.FillAndStroke(); break;
    case 42: M.Polygon({{4, -3}, {-3, 0}, {4, 3}}); M.Stroke(); break;
    case 43: M.Polygon({{4, -3}, {-3, 0}, {4, 3}}); M.FillAndStroke(); break;
    case 44: M.Polygon({{-3, -2}, {2, 0}, {-3, 2}}); M.Stroke(); break;
    case 45: M.Polygon({{-3, -2}, {2, 0}, {-3, 2}}); M.FillAndStroke(); break;
    case 46: M.Polygon({{-4, -3}, {3, 0}, {-4, 3}}); M.Stroke(); break;
    case 47: M.Polygon({{-4, -3}, {3, 0}, {-4, 3}}); M.FillAndStroke(); break;
    case 48: M.Rectangle(-3, -3, 4, 4); M.Line(-3, 0, 4, 0); M.Line(0, -3, 0, 4); M.Stroke();
      break;
    case 49: M.Rectangle(-2, -2, 3, 3); M.Line(-4, 0, 5, 0); M.Line(0, -4, 0, 5); M.Stroke();
      break;
    case 50:
      M.Line(-4, 0, 5, 0); M.Line(0, -4, 0, 5); M.Line(-3, -3, 4, 4); M.Line(-3, 3, 4, -4);
      M.Stroke();
      break;
    case 51:
      M.Line(-4, 0, 5, 0); M.Line(0, -4, 0, 5); M.Line(-1, -3, 2, -3); M.Line(-1, 3, 2, 3);
      M.Line(-3, -1, -3, 2); M.Line(3, -1, 3, 2); M.Stroke();
      break;
    default: break;
  }
  // clang-format on
}

void CairoMarkers(cairo_t* Cr, int Count) {
  for (int I = 0; I < Count; ++I) {
    const Marker& M = Markers()[static_cast<std::size_t>(I)];
    CairoMark(Cr, M.Code, M.X, M.Y);
  }
}

void SetUp(vyn::TCanvas& C) {
  C.Pen().SetColor(kPenColor);
  C.Brush().SetColor(kBrushColor);
}

// The library and cairo paint nearly the same pixels for the first markers.
bool SameMarkers() {
  constexpr int kSample = 5200;  // each code 100 times
  TBitmap B;
  B.SetSize(kSide, kSide);
  SetUp(*B.Canvas());
  LibraryMarkers(*B.Canvas(), kSample);
  CairoTarget T(kSide);
  SetCairoColor(T.Cr, kPenColor);  // every marker draws in the pen colour
  CairoMarkers(T.Cr, kSample);
  return NearlySamePixels(B, T);
}

void BM_DrawMarkOnCanvas(benchmark::State& State) {
  TBitmap B;
  B.SetSize(kSide, kSide);
  SetUp(*B.Canvas());
  for (auto _ : State) {
    LibraryMarkers(*B.Canvas(), kMarkers);
    benchmark::DoNotOptimize(B.ScanLine(0));
  }
  State.SetItemsProcessed(State.iterations() * kMarkers);
}

void BM_Cairo(benchmark::State& State) {
  if (!vyn::bench::SameResult(State, true, SameMarkers(),
                              "cairo paints other pixels than DrawMarkOnCanvas")) {
    return;
  }
  CairoTarget T(kSide);
  SetCairoColor(T.Cr, kPenColor);
  for (auto _ : State) {
    CairoMarkers(T.Cr, kMarkers);
    T.Flush();
  }
  State.SetItemsProcessed(State.iterations() * kMarkers);
}

BENCHMARK(BM_DrawMarkOnCanvas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cairo)->Unit(benchmark::kMillisecond);

}  // namespace
