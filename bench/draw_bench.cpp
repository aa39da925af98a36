// The canvas beside its peers, in one run:
// - 100,000 each of 7-pixel lines, 7x7 rectangles, 7x7 ellipses and 7x7 diamonds (polygons) at
//   random positions on a 2000x2000 bitmap, pen and brush set, beside cairo drawing the same
//   shapes without antialiasing into a 2000x2000 image surface (one path per shape, filled with
//   the brush and stroked with the pen, as the canvas does);
// - TextOut of 10,000 short captions (DejaVu Sans 10 pt, clear brush) beside the same text drawn
//   with FreeType directly: every glyph loaded and rendered each time it is drawn, blended the
//   same way.
// Before timing, each peer draws a sample of the same shapes and must paint nearly the same
// pixels as the canvas (cairo's rasteriser has its own rules at the edges of a figure, so a few
// pixels per shape may differ); the FreeType peer must paint exactly the same pixels. The text
// benchmark also checks that the timed loop renders no glyph (the glyph cache).
// - Drawing at the limits, on the canvas alone: a dotted rectangle reaching 1e9 pixels past a
//   100x100 bitmap (time grows with what is visible, not with the perimeter; the pixels are
//   checked against the pattern first), and one nine-character text measured, or measured and
//   drawn, at every height from 1 to 1500 pixels (the glyph cache's bytes are reported and must
//   stay within its bound).
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "vyn/platform/bitmap.h"
#include "vyn/platform/detail/fontengine.h"
#include "vyn/platform/strings.h"

#include "bench_check.h"
#include "cairo_peer.h"

namespace {

using vyn::Integer;
using vyn::TBitmap;
using vyn::TCanvas;
using vyn::TColor;
using vyn::bench::CairoTarget;
using vyn::bench::NearlySamePixels;
using vyn::bench::SetCairoColor;

constexpr Integer kSide = 2000;
constexpr int kShapes = 100000;
constexpr int kCaptions = 10000;
constexpr TColor kPenColor = 0x00602010;  // 0x00BBGGRR
constexpr TColor kBrushColor = 0x0030C0F0;

enum Kind { kLines, kRectangles, kEllipses, kPolygons };

struct Shape {
  Integer X, Y, Dy;  // top-left corner; the line's rise over its 7 pixels
};

const std::vector<Shape>& Shapes() {
  static const std::vector<Shape> S = [] {
    std::mt19937 Gen(7);
    std::uniform_int_distribution<Integer> Pos(0, kSide - 8), Rise(-3, 3);
    std::vector<Shape> V(kShapes);
    for (Shape& Sh : V) Sh = {Pos(Gen), Pos(Gen) + 3, Rise(Gen)};
    return V;
  }();
  return S;
}

void CanvasShapes(TCanvas& C, Kind K, int Count) {
  const std::vector<Shape>& S = Shapes();
  for (int I = 0; I < Count; ++I) {
    const Shape& Sh = S[static_cast<std::size_t>(I)];
    switch (K) {
      case kLines:
        C.MoveTo(Sh.X, Sh.Y);
        C.LineTo(Sh.X + 7, Sh.Y + Sh.Dy);
        break;
      case kRectangles:
        C.Rectangle(Sh.X, Sh.Y, Sh.X + 7, Sh.Y + 7);
        break;
      case kEllipses:
        C.Ellipse(Sh.X, Sh.Y, Sh.X + 7, Sh.Y + 7);
        break;
      case kPolygons:
        C.Polygon({{Sh.X + 3, Sh.Y}, {Sh.X + 6, Sh.Y + 3}, {Sh.X + 3, Sh.Y + 6}, {Sh.X, Sh.Y + 3}});
        break;
    }
  }
}

// The same shapes through cairo; pixel (x, y) is the square from (x, y) to (x + 1, y + 1), so
// the paths run through pixel centres.
void CairoShapes(cairo_t* Cr, Kind K, int Count) {
  const std::vector<Shape>& S = Shapes();
  for (int I = 0; I < Count; ++I) {
    const Shape& Sh = S[static_cast<std::size_t>(I)];
    const double X = Sh.X + 0.5, Y = Sh.Y + 0.5;
    switch (K) {
      case kLines:
        cairo_move_to(Cr, X, Y);
        cairo_line_to(Cr, X + 7, Y + Sh.Dy);
        SetCairoColor(Cr, kPenColor);
        cairo_stroke(Cr);
        continue;
      case kRectangles:
        cairo_rectangle(Cr, X, Y, 6, 6);
        break;
      case kEllipses:
        cairo_new_path(Cr);
        cairo_arc(Cr, X + 3, Y + 3, 3, 0, 2 * M_PI);
        break;
      case kPolygons:
        cairo_move_to(Cr, X + 3, Y);
        cairo_line_to(Cr, X + 6, Y + 3);
        cairo_line_to(Cr, X + 3, Y + 6);
        cairo_line_to(Cr, X, Y + 3);
        cairo_close_path(Cr);
        break;
    }
    SetCairoColor(Cr, kBrushColor);
    cairo_fill_preserve(Cr);
    SetCairoColor(Cr, kPenColor);
    cairo_stroke(Cr);
  }
}

void SetUp(TCanvas& C) {
  C.Pen().SetColor(kPenColor);
  C.Brush().SetColor(kBrushColor);
}

// The canvas and cairo paint nearly the same pixels for the first Sample shapes of a kind.
bool SameShapes(Kind K) {
  constexpr int kSample = 2000;
  TBitmap B;
  B.SetSize(kSide, kSide);
  SetUp(*B.Canvas());
  CanvasShapes(*B.Canvas(), K, kSample);
  CairoTarget T(kSide);
  CairoShapes(T.Cr, K, kSample);
  return NearlySamePixels(B, T);
}

void BM_Canvas(benchmark::State& State, Kind K) {
  TBitmap B;
  B.SetSize(kSide, kSide);
  SetUp(*B.Canvas());
  for (auto _ : State) {
    CanvasShapes(*B.Canvas(), K, kShapes);
    benchmark::DoNotOptimize(B.ScanLine(0));
  }
  State.SetItemsProcessed(State.iterations() * kShapes);
}

void BM_Cairo(benchmark::State& State, Kind K) {
  if (!vyn::bench::SameResult(State, true, SameShapes(K),
                              "cairo paints other pixels than the canvas")) {
    return;
  }
  CairoTarget T(kSide);
  for (auto _ : State) {
    CairoShapes(T.Cr, K, kShapes);
    T.Flush();
  }
  State.SetItemsProcessed(State.iterations() * kShapes);
}

BENCHMARK_CAPTURE(BM_Canvas, Lines, kLines);
BENCHMARK_CAPTURE(BM_Cairo, Lines, kLines);
BENCHMARK_CAPTURE(BM_Canvas, Rectangles, kRectangles);
BENCHMARK_CAPTURE(BM_Cairo, Rectangles, kRectangles);
BENCHMARK_CAPTURE(BM_Canvas, Ellipses, kEllipses);
BENCHMARK_CAPTURE(BM_Cairo, Ellipses, kEllipses);
BENCHMARK_CAPTURE(BM_Canvas, Polygons, kPolygons);
BENCHMARK_CAPTURE(BM_Cairo, Polygons, kPolygons);

// ---- Text

struct Caption {
  Integer X, Y;
  vyn::String Text;
};

const std::vector<Caption>& Captions() {
  static const std::vector<Caption> C = [] {
    std::mt19937 Gen(10);
    std::uniform_int_distribution<Integer> Pos(0, kSide - 120);
    std::uniform_int_distribution<int> Num(0, 99999);
    const char* Words[] = {"Channel ", "x = ", "Peak ", "t/s ", "Mean: ", "Run #"};
    std::vector<Caption> V(kCaptions);
    for (std::size_t I = 0; I < V.size(); ++I) {
      V[I] = {Pos(Gen), Pos(Gen),
              vyn::Utf8ToString(Words[I % 6] + std::to_string(Num(Gen) / 100.0).substr(0, 6))};
    }
    return V;
  }();
  return C;
}

void CanvasCaptions(TCanvas& C, int Count) {
  for (int I = 0; I < Count; ++I) {
    const Caption& Cap = Captions()[static_cast<std::size_t>(I)];
    C.TextOut(Cap.X, Cap.Y, Cap.Text);
  }
}

void SetUpText(TCanvas& C) {
  C.Brush().SetStyle(vyn::bsClear);
  C.Font().SetSize(10);
  C.Font().SetColor(kPenColor);
}

// FreeType without a cache: the face opened once, each glyph loaded and rendered where it is
// drawn, the pen advanced by the rounded advance, the baseline at the top plus the ascent.
class FreeTypePeer {
 public:
  FreeTypePeer() {
    FT_Init_FreeType(&FLibrary);
    FcPattern* P = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans"));
    FcConfigSubstitute(nullptr, P, FcMatchPattern);
    FcDefaultSubstitute(P);
    FcResult R;
    FcPattern* Found = FcFontMatch(nullptr, P, &R);
    FcChar8* File = nullptr;
    int Index = 0;
    FcPatternGetString(Found, FC_FILE, 0, &File);
    FcPatternGetInteger(Found, FC_INDEX, 0, &Index);
    FT_New_Face(FLibrary, reinterpret_cast<const char*>(File), Index, &FFace);
    FcPatternDestroy(Found);
    FcPatternDestroy(P);
    FT_Set_Pixel_Sizes(FFace, 0, 13);  // 10 pt at 96 pixels per inch
    FAscent = static_cast<Integer>((FFace->size->metrics.ascender + 63) >> 6);
  }
  ~FreeTypePeer() {
    FT_Done_Face(FFace);
    FT_Done_FreeType(FLibrary);
  }

  void Draw(TBitmap& B, Integer X, Integer Y, const vyn::String& Text) {
    const std::uint32_t Ink = kPenColor;
    Integer PenX = X;
    const Integer Baseline = Y + FAscent;
    for (char16_t C : Text) {
      if (FT_Load_Char(FFace, C, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP | FT_LOAD_RENDER) != 0)
        continue;
      const FT_GlyphSlot G = FFace->glyph;
      const FT_Bitmap& Bm = G->bitmap;
      for (unsigned R = 0; R < Bm.rows; ++R) {
        const Integer Py = Baseline - G->bitmap_top + static_cast<Integer>(R);
        std::uint32_t* Row = B.ScanLine(Py);
        if (Row == nullptr) continue;
        for (unsigned Col = 0; Col < Bm.width; ++Col) {
          const Integer Px = PenX + G->bitmap_left + static_cast<Integer>(Col);
          const unsigned A = Bm.buffer[static_cast<std::ptrdiff_t>(R) * Bm.pitch + Col];
          if (Px < 0 || Px >= B.Width() || A == 0) continue;
          Row[Px] = A == 255 ? Ink : Blend(Row[Px], Ink, A);
        }
      }
      PenX += static_cast<Integer>((G->advance.x + 32) >> 6);
    }
  }

 private:
  static std::uint32_t Blend(std::uint32_t Dst, std::uint32_t Src, unsigned A) {
    std::uint32_t Out = 0;
    for (unsigned Shift = 0; Shift < 24; Shift += 8) {
      const unsigned S = Src >> Shift & 0xFF, D = Dst >> Shift & 0xFF;
      unsigned V = S * A + D * (255 - A) + 128;
      V = (V + (V >> 8)) >> 8;
      Out |= V << Shift;
    }
    return Out;
  }

  FT_Library FLibrary = nullptr;
  FT_Face FFace = nullptr;
  Integer FAscent = 0;
};

void BM_TextOut(benchmark::State& State) {
  TBitmap B;
  B.SetSize(kSide, kSide);
  SetUpText(*B.Canvas());
  CanvasCaptions(*B.Canvas(), kCaptions);  // every glyph rendered once, before timing
  const std::uint64_t Rendered = vyn::detail::GlyphRenderCount();
  for (auto _ : State) CanvasCaptions(*B.Canvas(), kCaptions);
  if (vyn::detail::GlyphRenderCount() != Rendered) {
    State.SkipWithError("the timed loop rendered glyphs again: the glyph cache does not hold");
  }
  State.SetItemsProcessed(State.iterations() * kCaptions);
}

void BM_FreeTypeDirect(benchmark::State& State) {
  FreeTypePeer Peer;
  {
    TBitmap Ours, Theirs;
    Ours.SetSize(kSide, kSide);
    Theirs.SetSize(kSide, kSide);
    SetUpText(*Ours.Canvas());
    CanvasCaptions(*Ours.Canvas(), 500);
    for (int I = 0; I < 500; ++I) {
      const Caption& Cap = Captions()[static_cast<std::size_t>(I)];
      Peer.Draw(Theirs, Cap.X, Cap.Y, Cap.Text);
    }
    bool Same = true;
    for (Integer Y = 0; Y < kSide && Same; ++Y) {
      Same = std::equal(Ours.ScanLine(Y), Ours.ScanLine(Y) + kSide, Theirs.ScanLine(Y));
    }
    if (!vyn::bench::SameResult(State, true, Same)) return;
  }
  TBitmap B;
  B.SetSize(kSide, kSide);
  for (auto _ : State) {
    for (const Caption& Cap : Captions()) Peer.Draw(B, Cap.X, Cap.Y, Cap.Text);
  }
  State.SetItemsProcessed(State.iterations() * kCaptions);
}

BENCHMARK(BM_TextOut);
BENCHMARK(BM_FreeTypeDirect);

// ---- At the limits

// A dotted rectangle from -1e9 to 1e9 whose top side crosses a 100x100 bitmap at row 10 (Top =
// 10) or that rings the bitmap far outside it (Top = -1e9), with a pen State.range(1) wide.
void BM_DottedRectangleFarOff(benchmark::State& State) {
  constexpr Integer kFar = 1000000000;
  const auto Top = static_cast<Integer>(State.range(0));
  const auto Pen = static_cast<Integer>(State.range(1));
  TBitmap B;
  B.SetSize(100, 100);
  TCanvas& C = *B.Canvas();
  C.Pen().SetStyle(vyn::psDot);
  C.Pen().SetWidth(Pen);
  C.Brush().SetStyle(vyn::bsClear);
  C.Rectangle(-kFar, Top, kFar, kFar);
  // Row Top + K of ring K: pixel x lies (x + kFar - K) along its ring, the dots 3 * Pen on and
  // 3 * Pen off; below the rings, and everywhere when they are off the bitmap, nothing.
  bool Same = true;
  for (Integer Y = 0; Y < 100; ++Y) {
    for (Integer X = 0; X < 100; ++X) {
      const vyn::Int64 K = vyn::Int64{Y} - Top;
      const bool On = K >= 0 && K < Pen && (vyn::Int64{X} + kFar - K) % (6 * Pen) < 3 * Pen;
      Same = Same && (C.Pixels(X, Y) == vyn::clBlack) == On;
    }
  }
  if (!vyn::bench::SameResult(State, true, Same, "the dots are not where the pattern puts them")) {
    return;
  }
  for (auto _ : State) {
    C.Rectangle(-kFar, Top, kFar, kFar);
    benchmark::DoNotOptimize(B.ScanLine(0));
  }
}
BENCHMARK(BM_DottedRectangleFarOff)
    ->Args({10, 1})
    ->Args({10, 5})
    ->Args({-1000000000, 1})
    ->Args({-1000000000, 5})
    ->Unit(benchmark::kMicrosecond);

// One text measured (State.range(0) = 0) or measured and drawn (1) on a 64x64 bitmap at every
// height from 1 to 1500 pixels; the glyph cache's largest byte count is reported and must stay
// within its bound.
void BM_TextAtManyHeights(benchmark::State& State) {
  const bool Draw = State.range(0) != 0;
  TBitmap B;
  B.SetSize(64, 64);
  TCanvas& C = *B.Canvas();
  C.Brush().SetStyle(vyn::bsClear);
  std::size_t Most = 0;
  for (auto _ : State) {
    for (Integer Height = 1; Height <= 1500; ++Height) {
      C.Font().SetHeight(-Height);
      benchmark::DoNotOptimize(C.TextWidth(u"WM@QHKgjy"));
      if (Draw) C.TextOut(-Height / 3, -Height / 2, u"WM@QHKgjy");
      Most = std::max(Most, vyn::detail::FontEngineStats().GlyphBytes);
    }
  }
  State.counters["cache_MiB"] = static_cast<double>(Most) / (1 << 20);
  if (Most > vyn::detail::GlyphCacheBound()) {
    State.SkipWithError("the glyph cache grew beyond its bound");
  }
}
BENCHMARK(BM_TextAtManyHeights)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
