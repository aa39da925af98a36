// The pictures the tool draws, for any command that shows them: the marker gallery and a palette
// strip. Each returns a new bitmap; the caller saves it, prints it or draws it further.
//
//   std::unique_ptr<TBitmap> Gallery = DrawMarkerGallery(4);
//   return SavePicture(*Gallery, "markers.png");   // exit code; the failure reported
#pragma once

#include <memory>
#include <string>

#include "vyn/colors/colorarray.h"
#include "vyn/graphics/textlabel.h"
#include "vyn/platform/bitmap.h"
#include "vyn/platform/types.h"

namespace vyn::cli {

// The scales DrawMarkerGallery accepts.
inline constexpr Integer kMinGalleryScale = 1;
inline constexpr Integer kMaxGalleryScale = 16;
inline constexpr Integer kDefaultGalleryScale = 4;

// Every marker code 0..51 and some character codes (A, x, the degree sign, the digits 0, 5 and
// 9 as 200, 205 and 209), each made by CreateMarkAsBitmap (navy on white, margin 5), magnified
// Scale times (nearest neighbour) in a lowered frame, with its code written below it, ten to a
// row under a title. Scale is kept to kMinGalleryScale..kMaxGalleryScale.
std::unique_ptr<TBitmap> DrawMarkerGallery(Integer Scale);

// The palette's entries side by side from entry 1 at the left, Height pixels high (kept to
// 1..1024), in a strip at least kMinStripWidth pixels wide: each entry is one column or more,
// all entries equally wide, and entries beyond kMaxStripWidth columns share columns (each column
// shows the entry at its share of the palette).
inline constexpr Integer kMinStripWidth = 512;
inline constexpr Integer kMaxStripWidth = 4096;
inline constexpr Integer kDefaultStripHeight = 48;
std::unique_ptr<TBitmap> DrawPaletteStrip(const TColorArray& Palette,
                                          Integer Height = kDefaultStripHeight);

// Draws Label on C as a chart draws a text label, its position taken as pixels: each line of the
// caption (line feeds break it) in the label's font, placed by the alignments (taLeftJustify: the
// left edge at PosX, taCenter: the middle, taRightJustify: the right edge; vaTop: the top at
// PosY, vaCenter: the middle, vaBottom: the bottom) on the background colour unless the label is
// transparent, and framed by its mode: tlsimple without a frame, tlBox with a border,
// tlUnderline with a line below, tlShadow with a border and a shadow shifted by the shadow
// offsets. An invisible label and the mode tlOff draw nothing. Returns the box the label covers.
TRect DrawTextLabel(TCanvas& C, const TCustomTextLabel& Label);

// Writes Picture as a PNG file to the host path Png (replacing it only once written whole):
// kExitOk, or kExitFailure after "vyn CMD: Png: REASON" when it cannot.
int SavePicture(const TBitmap& Picture, const std::string& Png);

}  // namespace vyn::cli
