// Marker symbols, frames and bitmap printing: the small drawing routines the charts share.
//
//   TBitmap B;
//   B.SetSize(40, 20);
//   B.Canvas()->Pen().SetColor(clNavy);
//   DrawMarkOnCanvas(B.Canvas(), 9, 10, 10);          // a filled 7x7 square centred on (10, 10)
//   DrawMarkOnCanvas(B.Canvas(), 65, 30, 10);         // the letter A centred on (30, 10)
//   std::unique_ptr<TBitmap> M = CreateMarkAsBitmap(24, clRed, clWhite, 2);  // 11x11, a red disc
//   DrawFrame(B.Canvas(), fsLowered, 0, 0, 39, 19, clGray, clBlack, clWhite, clSilver, clBlack);
//
// Every routine draws through the canvas's pen, brush and font and keeps no state. A null canvas
// or bitmap draws nothing. Points are pixel positions; figures outside the raster are clipped.
#pragma once

#include <memory>

#include "vyn/core/sharedtypes.h"
#include "vyn/platform/bitmap.h"
#include "vyn/platform/canvas.h"
#include "vyn/platform/export.h"
#include "vyn/platform/types.h"

namespace vyn {

// Draws mark Mark centred on (X, Y) with the canvas's current pen (colour, width, style):
//   0        one pixel in the pen colour
//   1..3     a plus of 3, 5, 7 pixels        4..6   a diagonal cross of 3, 5, 7 pixels
//   7..9     filled squares of 3, 5, 7       10..12 hollow squares of 3, 5, 7
//   13       a diamond with a centre dot     14, 15 filled diamonds of 5, 7
//   16, 17   hollow circles of 5, 7          18     a 7x7 checkerboard of dots
//   19       a hollow diamond                20..23 V shapes opening down or up (7, 9 wide)
//   24, 26   filled circles of 7, 5          25     a thick X
//   27, 28   hollow and filled 4x4 circles   29..36 triangles pointing down or up
//   37       an inverted T of 8 rows         38     an I beam
//   39       a circle with a plus            40..47 triangles pointing left or right
//   48, 49   squares with a plus             50, 51 a star of lines and a plus in a ring
//   52..255  the character of that code (200..209: the digits 0..9), centred on (X, Y)
// Filled figures take the pen colour as brush colour; hollow figures clear the brush for the
// figure and leave it solid. After marks 0..51 the brush colour is what it was on entry (its
// style is not restored). A character mark sets the font colour to the pen colour and the brush
// style to clear and leaves them so.
// On the printer's canvas (Printer()->Canvas()) the pluses and crosses 1..6 and the checkerboard
// 18 are drawn with the pen instead of as single pixels, so that a wide pen makes them visible at
// the printer's resolution: the pluses and crosses as two lines that begin one pixel before
// the pattern's first pixel (mark 3: from x - 4 to x + 3, from y - 4 to y + 3), each dot of the
// checkerboard as a square of the pen's width; and the lines of the X 25 end one pixel sooner.
// Any centre may be given: a mark's points are computed in 64 bits, and it paints exactly the
// pixels of the raster that it paints with unbounded coordinates (clipped at the raster's edges).
// Marks 0..51 reach at most 8 pixels from the centre, widened by the pen; one whose reach misses
// the raster calls no drawing of the canvas but sets the brush as above. A character mark whose
// cell would start beyond the Integer range is not drawn (such a cell lies wholly left of or above
// the raster) but sets the font colour and the brush as above.
VYN_API void DrawMarkOnCanvas(TCanvas* Canvas, Byte Mark, Integer X, Integer Y);

// A new bitmap of side 2 * Margin + 7 (Margin kept to 0..255) filled with BackColor, with mark
// Mark drawn in MarkColor at its centre (Margin + 3, Margin + 3). The caller owns the bitmap.
VYN_API std::unique_ptr<TBitmap> CreateMarkAsBitmap(Byte Mark, TColor MarkColor, TColor BackColor,
                                                    Integer Margin);

// Outlines the rectangle with corners (Left, Top) and (Right, Bottom) with the current pen, both
// corners included, as the path (Left, Top)-(Left, Bottom)-(Right, Bottom)-(Right, Top)-(Left,
// Top). Nothing is filled.
VYN_API void DrawRectangle(TCanvas* Canvas, Integer Left, Integer Top, Integer Right,
                           Integer Bottom);

// Draws a frame of style Style around the rectangle (Left, Top)-(Right, Bottom):
//   fsNone      nothing
//   fsSimple    DrawRectangle in Color5
//   fsLowered, fsRaised, fsEmbossed, fsEngraved: two nested rings, the outer one on the
//               rectangle's edge, each with a top-left and a bottom-right colour:
//                 style        outer top-left  outer bottom-right  inner top-left  inner b-r
//                 fsLowered    Color1          Color4              Color2          Color3
//                 fsRaised     Color3          Color1              Color4          Color2
//                 fsEmbossed   Color1          Color3              Color3          Color1
//                 fsEngraved   Color3          Color1              Color1          Color3
//               drawn in that order (outer top-left first). In each ring the top-right corner
//               pixel takes the top-left colour and the bottom-left one the bottom-right colour.
// The pen colour is left at the last colour used. Any other style value draws nothing.
// The rings reach one pixel beyond the rectangle's corners, which may lie beyond the Integer
// range: they are computed in 64 bits and paint exactly the raster's pixels that they paint with
// unbounded coordinates, dash patterns included.
VYN_API void DrawFrame(TCanvas* Canvas, TFrameStyle Style, Integer Left, Integer Top, Integer Right,
                       Integer Bottom, TColor Color1, TColor Color2, TColor Color3, TColor Color4,
                       TColor Color5);

// Copies Bitmap onto the printer's canvas with its top-left corner at (X, Y), one bitmap pixel to
// one printer pixel, clipped at the page's edges. Neither starts nor ends a print job: outside a
// job the printer's canvas has no page and nothing is printed.
VYN_API void PrintBitmap(const TBitmap* Bitmap, Integer X, Integer Y);

// Sets the canvas font's size to Size points as if the canvas had the screen's resolution: the
// font gets the pixel height that Size points have on the screen, and keeps its own
// PixelsPerInch (so its Size then reads as another number of points on a printer or bitmap of
// another resolution).
VYN_API void SetCanvasFontSizeScaled(TCanvas* Canvas, Integer Size);

// Whether the installed font family Name is a TrueType or OpenType (sfnt) font. Names compare
// without regard to ASCII case. Raises EVYNError "Font "Name" is not installed" for a family that
// is not in Screen()->Fonts().
VYN_API bool FontIsTrueType(const String& Name);

}  // namespace vyn
