// Cairo as the drawing peer of the canvas benchmarks: a white image surface drawn without
// antialiasing, and the check that it and a bitmap painted nearly the same pixels.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>

#include "vyn/platform/bitmap.h"

namespace vyn::bench {

// Side by Side white pixels, antialiasing off, lines 1 pixel wide.
class CairoTarget {
 public:
  explicit CairoTarget(Integer Side)
      : Surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, Side, Side)),
        Cr(cairo_create(Surface)) {
    cairo_set_antialias(Cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(Cr, 1.0);
    cairo_set_source_rgb(Cr, 1, 1, 1);
    cairo_paint(Cr);
  }
  ~CairoTarget() {
    cairo_destroy(Cr);
    cairo_surface_destroy(Surface);
  }
  CairoTarget(const CairoTarget&) = delete;
  CairoTarget& operator=(const CairoTarget&) = delete;

  // Whether pixel (X, Y) is painted (not white); call Flush after drawing first.
  bool Painted(Integer X, Integer Y) const {
    const auto* Row = reinterpret_cast<const std::uint32_t*>(
        cairo_image_surface_get_data(Surface) +
        static_cast<std::ptrdiff_t>(Y) * cairo_image_surface_get_stride(Surface));
    return (Row[X] & 0xFFFFFF) != 0xFFFFFF;
  }
  void Flush() { cairo_surface_flush(Surface); }

  cairo_surface_t* const Surface;
  cairo_t* const Cr;
};

// The source colour of a TColor (0x00BBGGRR).
inline void SetCairoColor(cairo_t* Cr, TColor C) {
  cairo_set_source_rgb(Cr, (C & 0xFF) / 255.0, (C >> 8 & 0xFF) / 255.0, (C >> 16 & 0xFF) / 255.0);
}

// Whether Bitmap (on white) and Peer painted nearly the same pixels: those painted by one of them
// only are at most a quarter of those painted by either, and some are painted. The rasterisers
// differ at the ends of lines and the edges of figures, so a few pixels per figure may differ.
inline bool NearlySamePixels(const TBitmap& Bitmap, CairoTarget& Peer) {
  Peer.Flush();
  long Either = 0, OneOnly = 0;
  for (Integer Y = 0; Y < Bitmap.Height(); ++Y) {
    const std::uint32_t* Row = Bitmap.ScanLine(Y);
    for (Integer X = 0; X < Bitmap.Width(); ++X) {
      const bool Ours = Row[X] != clWhite, Theirs = Peer.Painted(X, Y);
      Either += Ours || Theirs;
      OneOnly += Ours != Theirs;
    }
  }
  return Either > 0 && OneOnly * 4 <= Either;
}

}  // namespace vyn::bench
