// Drawing on a raster: the pen, the brush, the font and the canvas that draws with them.
//
//   TBitmap Bitmap;                          // bitmap.h: a raster with its own canvas
//   Bitmap.SetSize(64, 48);
//   TCanvas& C = *Bitmap.Canvas();
//   C.Pen().SetColor(clNavy);
//   C.Brush().SetColor(clYellow);
//   C.Rectangle(2, 2, 30, 20);               // pixels 2..29 x 2..19: navy ring, yellow inside
//   C.MoveTo(0, 40);
//   C.LineTo(10, 40);                        // pixels 0..9 of row 40; (10, 40) is left out
//   C.Font().SetSize(12);
//   C.TextOut(34, 2, u"Hi");                 // DejaVu Sans, 12 pt at 96 pixels per inch
//
// The pixel rules are the library's own and exact; every figure is clipped at the edges of the
// raster and draws nothing outside it. A point (x, y) names the pixel in column x and row y,
// counted from 0 at the top-left pixel, rightwards and downwards; any Integer may be given.
//
// - LineTo(x, y) paints the pixels of the line from the pen position to (x, y) without (x, y)
//   itself, and moves the pen there. The pixels are those of Bresenham's line: one per step along
//   the longer axis, the other coordinate rounded to the nearest, halves away from the start.
//   A pen of width w paints a w-by-w square at each of those pixels, from x - (w - 1) / 2 to
//   x + w / 2 (so a wide path has full corners).
// - Rectangle(x1, y1, x2, y2) and Ellipse(x1, y1, x2, y2) cover the pixels x1..x2-1, y1..y2-1
//   (corners in either order; an empty extent draws nothing), whatever the pen width: the outline
//   is a ring w pixels wide inside that extent, in the pen colour, and what lies inside the ring
//   is filled with the brush unless the brush is clear. With a clear pen the brush fills the
//   whole extent; the pen position stays. The ellipse takes the pixels whose centres lie inside
//   the ellipse inscribed in the extent (pixel (x, y) being the unit square from (x, y) to
//   (x + 1, y + 1)), each row at least its middle pixel(s) and the middle row(s) the full width,
//   so that even a thin ellipse reaches every edge of its extent. The ring of the ellipse is what
//   lies outside the interior of the ellipse inset by w - 1 (the pixels of that ellipse whose four
//   neighbours all belong to it).
// - Polygon(Points) fills with the brush (unless clear) the pixels (x, y) whose point lies inside
//   the closed figure through the points (even-odd rule; a point on a left or top edge is inside,
//   on a right or bottom edge outside), then outlines it with the pen as the closed path through
//   the points and back to the first, painted by the LineTo rule (so every vertex is painted).
//   The pen position stays.
// - Pen styles other than solid paint their dashes along lines, polygons and rectangle outlines
//   (gaps are left untouched): dash 18 on 6 off, dot 3 on 3 off, dash-dot 9/6/3/6,
//   dash-dot-dot 9/3/3/3/3/3 pixels, each length times the pen width. The pattern starts anew at
//   MoveTo and at each figure, and runs on along a path of LineTo calls. A styled rectangle
//   outline w pixels wide is w nested one-pixel rings (the extent inset by 0..w-1), each run
//   round from its top-left corner (along the top rightwards, down the right side, back along
//   the bottom, up the left side) with the pattern starting anew at that corner, so the dashes
//   line up across the ring. Only what lies on the raster costs time: a figure far larger than
//   the raster is drawn as fast as its visible part, with the pattern exactly where the whole
//   walk puts it. Ellipse outlines are always solid. A clear pen paints nothing; psInsideFrame
//   paints as psSolid.
// - Colours are TColor values 0x00BBGGRR; the top byte is ignored when drawing (system colours
//   are not resolved), and pixels are stored and read back with a top byte of 0.
//
// Text is drawn through FreeType with fonts found by fontconfig; see TFont and TCanvas::TextOut.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "vyn/core/sharedtypes.h"
#include "vyn/platform/classes.h"
#include "vyn/platform/export.h"
#include "vyn/platform/types.h"

namespace vyn {

class TBitmap;
class TPrinter;
namespace detail {
class TSizedFont;
}

// The sixteen basic colours of the platform, in TColor form 0x00BBGGRR.
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;

// What Pixels answers for a pixel outside the raster (as the platform's CLR_INVALID).
inline constexpr TColor clInvalidPixel = 0xFFFFFFFF;

// The font of a new TFont: DejaVu Sans (package fonts-dejavu-core), 10 points.
inline constexpr char16_t DefaultFontName[] = u"DejaVu Sans";
inline constexpr Integer DefaultFontSize = 10;
// The resolution of the screen, and of every font and bitmap canvas unless set otherwise.
inline constexpr Integer ScreenPixelsPerInch = 96;
// The largest font height text is measured and drawn at, in pixels (the largest em size FreeType
// knows): a TFont may hold any height, and one beyond +-MaxFontPixels is drawn as that one.
inline constexpr Integer MaxFontPixels = 65535;

// A rectangle of pixels Left..Right-1, Top..Bottom-1.
struct TRect {
  Integer Left = 0;
  Integer Top = 0;
  Integer Right = 0;
  Integer Bottom = 0;
  constexpr bool operator==(const TRect&) const = default;
};

enum TPenStyle : std::uint8_t {
  psSolid,
  psDash,
  psDot,
  psDashDot,
  psDashDotDot,
  psClear,
  psInsideFrame
};
enum TBrushStyle : std::uint8_t { bsSolid, bsClear };

// The pen: colour, width in pixels and style. A new pen is black, 1 pixel, solid.
class VYN_API TPen : public TPersistent {
 public:
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  Integer Width() const { return FWidth; }
  // Widths below 1 are taken as 1.
  void SetWidth(Integer Value) { FWidth = Value < 1 ? 1 : Value; }
  TPenStyle Style() const { return FStyle; }
  // A value outside the enumeration is taken as psSolid.
  void SetStyle(TPenStyle Value) { FStyle = Value <= psInsideFrame ? Value : psSolid; }
  // Copies colour, width and style from another TPen; other sources as TPersistent.
  void Assign(const TPersistent* Source) override;

 private:
  TColor FColor = clBlack;
  Integer FWidth = 1;
  TPenStyle FStyle = psSolid;
};

// The brush that fills figures and the text cell. A new brush is white and solid.
class VYN_API TBrush : public TPersistent {
 public:
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  TBrushStyle Style() const { return FStyle; }
  // A value outside the enumeration is taken as bsSolid.
  void SetStyle(TBrushStyle Value) { FStyle = Value <= bsClear ? Value : bsSolid; }
  // Copies colour and style from another TBrush; other sources as TPersistent.
  void Assign(const TPersistent* Source) override;

 private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
};

// A font: family name, size, colour and style. The size is kept as Height, in pixels, with the
// platform's sign rule: a negative height is the em size (the character height without internal
// leading), a positive height the cell height (ascent plus descent). Size in points and Height
// convert through PixelsPerInch with halves rounded away from zero:
//   Height = -round(Size * PixelsPerInch / 72),   Size = -round(Height * 72 / PixelsPerInch).
// Changing PixelsPerInch keeps Height (and so changes Size); setting Size afterwards computes the
// height for the new resolution. A new font is DefaultFontName, DefaultFontSize points, black,
// no style, ScreenPixelsPerInch.
//
// The face is the one fontconfig matches for the name and style (another installed family when
// the name is not installed); a scalable face of the family is preferred, and a family of bitmap
// faces only (BDF, PCF) is drawn at its size nearest to Height. Bold and italic take the family's
// bold and italic faces; a family without them is emboldened or slanted. Underline and strike-out
// are drawn as bars at the positions the face gives. Metrics are whole pixels: the face's ascender
// and descender at the em size, each rounded up (so a positive height may give a cell a pixel
// taller), and each glyph's advance rounded to the nearest pixel. Glyphs are hinted and
// anti-aliased. When no font can be opened at all, text is measured 0 wide and paints nothing, and
// the cell keeps the em size.
//
// Text costs memory only in bounded amounts, whatever its size: rendered glyphs are kept for
// reuse up to 32 MiB for all fonts together (the least recently used dropped first), measuring
// renders nothing, a glyph larger than about 1450 by 1450 pixels is never kept and only the part
// of it that falls on the raster is rendered, and heights beyond MaxFontPixels are measured and
// drawn at MaxFontPixels (a negative height at that em size, a positive one at the em size whose
// cell is that high, at most MaxFontPixels).
class VYN_API TFont : public TPersistent {
 public:
  TFont();
  TFont(const TFont& Other);
  TFont& operator=(const TFont& Other);
  ~TFont() override;

  const String& Name() const { return FName; }
  // An empty name is taken as DefaultFontName.
  void SetName(const String& Value);
  Integer Size() const;
  void SetSize(Integer Value);
  Integer Height() const { return FHeight; }
  // A height of 0 is taken as the height of DefaultFontSize at the font's resolution. Sizes and
  // heights are kept to -2147483647..2147483647 pixels (a size whose height lies beyond is taken as
  // the nearest end), so that every size reads back without overflow.
  void SetHeight(Integer Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles Value);
  Integer PixelsPerInch() const { return FPixelsPerInch; }
  // Values below 1 are taken as 1.
  void SetPixelsPerInch(Integer Value);

  // Copies name, style and colour from another TFont, and its size: its Height when both fonts
  // have the same PixelsPerInch, else its Size in points (so a screen font assigned to a printer
  // font keeps its point size). This font's PixelsPerInch stays. Other sources as TPersistent.
  void Assign(const TPersistent* Source) override;

 private:
  friend class TCanvas;
  // The FreeType face at this font's pixel size, looked up once after each change and held
  // until the next.
  const detail::TSizedFont& Sized() const;
  void Changed() { FSized = nullptr; }

  String FName;
  Integer FHeight;
  TColor FColor = clBlack;
  TFontStyles FStyle;
  Integer FPixelsPerInch = ScreenPixelsPerInch;
  mutable std::shared_ptr<const detail::TSizedFont> FSized;
};

// The text metrics of a canvas font in pixels, as the platform reports them. tmPitchAndFamily
// carries TMPF_TRUETYPE when the face is a TrueType or OpenType (sfnt) font and TMPF_VECTOR when
// it is scalable (not a bitmap font); without any font it is 0.
struct TTextMetric {
  Integer tmHeight = 0;  // tmAscent + tmDescent
  Integer tmAscent = 0;
  Integer tmDescent = 0;
  Integer tmInternalLeading = 0;  // tmHeight minus the em size
  Integer tmExternalLeading = 0;  // extra line spacing the face asks for
  Integer tmAveCharWidth = 0;     // advance of "x"
  Integer tmMaxCharWidth = 0;
  Byte tmPitchAndFamily = 0;
};
inline constexpr Byte TMPF_FIXED_PITCH = 0x01;  // set for a proportional font (sic)
inline constexpr Byte TMPF_VECTOR = 0x02;
inline constexpr Byte TMPF_TRUETYPE = 0x04;

class TCanvas;
// The device handle of a canvas. On this platform a canvas is its own device: the handle is the
// canvas, and two canvases are the same device exactly when they are the same object.
using HDC = TCanvas*;

// Draws on a raster of 32-bit pixels that belongs to a TBitmap or to the printer's page. A canvas
// created on its own has no raster (0 by 0 pixels): it draws nothing, Pixels answers
// clInvalidPixel, and text is still measured.
class VYN_API TCanvas : public TPersistent {
 public:
  TCanvas() = default;
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TPen& Pen() { return FPen; }
  const TPen& Pen() const { return FPen; }
  TBrush& Brush() { return FBrush; }
  const TBrush& Brush() const { return FBrush; }
  TFont& Font() { return FFont; }
  const TFont& Font() const { return FFont; }
  HDC Handle() { return this; }

  // The raster's size in pixels (0 by 0 without a raster).
  Integer Width() const { return FWidth; }
  Integer Height() const { return FHeight; }

  TPoint PenPos() const { return FPenPos; }
  void MoveTo(Integer X, Integer Y);
  void LineTo(Integer X, Integer Y);
  void Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2);
  void Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2);
  // Fewer than two points draw nothing; the pen position stays.
  void Polygon(const std::vector<TPoint>& Points);
  // Fills Rect (corners in either order) with the brush colour, whatever the brush style.
  void FillRect(const TRect& Rect);

  // The pixel at (X, Y), or clInvalidPixel outside the raster.
  TColor Pixels(Integer X, Integer Y) const;
  // Sets one pixel; outside the raster nothing happens.
  void SetPixels(Integer X, Integer Y, TColor Color);

  // Draws Text with its cell's top-left corner at (X, Y): when the brush is solid the cell
  // (TextWidth by TextHeight pixels) is first filled with the brush colour; then the glyphs are
  // blended in the font colour by their anti-aliased coverage. The baseline lies tmAscent pixels
  // below Y. Characters the face lacks show its missing-glyph shape; control characters are drawn
  // as the face draws them. The pen moves to (X + TextWidth(Text), Y).
  void TextOut(Integer X, Integer Y, const String& Text);
  // The advance width of Text in pixels: the sum of the glyphs' hinted advances (no kerning).
  Integer TextWidth(const String& Text) const;
  // The height of the text cell, tmHeight, whatever Text is.
  Integer TextHeight(const String& Text) const;
  TTextMetric TextMetrics() const;

  // Copies Source's pixels 1:1 with its top-left corner at (X, Y), clipped at the raster's edges.
  void Draw(Integer X, Integer Y, const TBitmap& Source);

  // Copies the pen, brush and font from another TCanvas (not its pixels); other sources as
  // TPersistent.
  void Assign(const TPersistent* Source) override;

 private:
  friend class TBitmap;
  friend class TPrinter;
  void SetRaster(std::uint32_t* Bits, Integer Width, Integer Height);
  void PaintLine(TPoint From, TPoint To);

  TPen FPen;
  TBrush FBrush;
  TFont FFont;
  TPoint FPenPos{0, 0};
  std::uint32_t* FBits = nullptr;
  Integer FWidth = 0;
  Integer FHeight = 0;
  Int64 FDash = 0;  // position in the pen's dash pattern along the current path
};

}  // namespace vyn
