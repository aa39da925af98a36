// The integer rasteriser behind TCanvas: spans, lines, rectangles, ellipses and polygons on a
// 32-bit raster, each clipped once at the raster's edges. The pixel rules are documented in
// vyn/platform/canvas.h; colours arrive here already as stored pixels (TColor & 0xFFFFFF).
#pragma once

#include <cstdint>

#include "vyn/platform/canvas.h"

namespace vyn::detail {

struct TRaster {
  std::uint32_t* Bits = nullptr;
  Integer Width = 0;
  Integer Height = 0;
};

// The pixel a TColor is stored as: the top byte cleared.
constexpr std::uint32_t PixelOf(TColor Color) {
  return Color & 0xFFFFFF;
}

// How a pen paints: colour, width, style and its position in the dash pattern (advanced by the
// number of pixels each stroke passes, painted or not).
struct TStroke {
  std::uint32_t Pixel = 0;
  Integer Width = 1;
  TPenStyle Style = psSolid;
  Int64* Dash = nullptr;
};

// Fills the pixels X1..X2-1, Y1..Y2-1 (X1 <= X2, Y1 <= Y2), clipped.
void FillBox(const TRaster& R, Int64 X1, Int64 Y1, Int64 X2, Int64 Y2, std::uint32_t Pixel);
// Paints the line From-To without To, by the LineTo rule.
void StrokeLine(const TRaster& R, TPoint From, TPoint To, const TStroke& Pen);
// The Rectangle and Ellipse figures of the extent X1..X2-1, Y1..Y2-1 (normalised, non-empty).
// Pen is null for a clear pen, Brush null for a clear brush.
void RectangleFigure(const TRaster& R, Int64 X1, Int64 Y1, Int64 X2, Int64 Y2, const TStroke* Pen,
                     const std::uint32_t* Brush);
void EllipseFigure(const TRaster& R, Int64 X1, Int64 Y1, Int64 X2, Int64 Y2, const TStroke* Pen,
                   const std::uint32_t* Brush);
// Fills the inside of the closed figure through Points (even-odd rule, top-left convention).
void FillPolygon(const TRaster& R, const TPoint* Points, std::size_t Count, std::uint32_t Pixel);

// The row spans of the ellipse inscribed in a W-by-H extent (W, H >= 1): for row Row (0..H-1),
// the first and last column offset (0..W-1) it covers.
struct TSpan {
  Int64 First;
  Int64 Last;
};
TSpan EllipseRowSpan(Int64 W, Int64 H, Int64 Row);

}  // namespace vyn::detail
