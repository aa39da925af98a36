// TPen, TBrush, TFont and TCanvas: the drawing state and the figures, handed to the rasteriser
// (raster.cpp) and the font engine (fonts.cpp).
#include "vyn/platform/canvas.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "vyn/platform/bitmap.h"
#include "vyn/platform/detail/fontengine.h"
#include "vyn/platform/detail/raster.h"

namespace vyn {

namespace {

// Round(A * B / C) with halves away from zero, as the platform's MulDiv, for 32-bit A and B and
// C > 0; a result beyond the Integer range is kept to -kMaxInt..kMaxInt, so it can be negated.
constexpr Integer kMaxInt = std::numeric_limits<Integer>::max();
// Widens the product to Int64 so 32-bit A * B cannot overflow, then rounds by adding C before
// halving: for A = 10, B = 96, C = 72, P = 960 and Q = (1920 + 72) / 144 = 13. The magnitude is
// rounded and the sign put back afterwards, so halves go away from zero on both sides.
Integer MulDiv(Integer A, Integer B, Int64 C) {
  const Int64 P = Int64{A} * B;
  const Int64 Q = std::min<Int64>((2 * (P < 0 ? -P : P) + C) / (2 * C), kMaxInt);
  return static_cast<Integer>(P < 0 ? -Q : Q);
}

// Only the low three bytes are blended, so the result's top byte is always 0. Adding V >> 8 before
// shifting stands in for division by 255. For S = 255, D = 0, A = 128: V = 32768, then (32768 +
// 128) >> 8 = 128.
std::uint32_t Blend(std::uint32_t Dst, std::uint32_t Src, unsigned A) {
  // Per channel: (Src * A + Dst * (255 - A)) / 255, rounded.
  std::uint32_t Out = 0;
  for (unsigned Shift = 0; Shift < 24; Shift += 8) {
    const unsigned S = Src >> Shift & 0xFF, D = Dst >> Shift & 0xFF;
    unsigned V = S * A + D * (255 - A) + 128;
    V = (V + (V >> 8)) >> 8;
    Out |= V << Shift;
  }
  return Out;
}

// The code points of Text: surrogate pairs joined, a lone surrogate taken as itself.
template <typename F>
void ForEachCodePoint(const String& Text, F&& Visit) {
  for (std::size_t I = 0; I < Text.size(); ++I) {
    char32_t C = Text[I];
    if (C >= 0xD800 && C < 0xDC00 && I + 1 < Text.size() && Text[I + 1] >= 0xDC00 &&
        Text[I + 1] < 0xE000) {
      C = 0x10000 + ((C - 0xD800) << 10) + (Text[I + 1] - 0xDC00);
      ++I;
    }
    Visit(C);
  }
}

}  // namespace

// ---- TPen, TBrush

void TPen::Assign(const TPersistent* Source) {
  if (const auto* P = dynamic_cast<const TPen*>(Source)) {
    FColor = P->FColor;
    FWidth = P->FWidth;
    FStyle = P->FStyle;
    return;
  }
  TPersistent::Assign(Source);
}

void TBrush::Assign(const TPersistent* Source) {
  if (const auto* B = dynamic_cast<const TBrush*>(Source)) {
    FColor = B->FColor;
    FStyle = B->FStyle;
    return;
  }
  TPersistent::Assign(Source);
}

// ---- TFont

TFont::TFont()
    : FName(DefaultFontName), FHeight(-MulDiv(DefaultFontSize, ScreenPixelsPerInch, 72)) {}

// FSized is copied as well, so the copy shares the looked-up face until either font changes.
TFont::TFont(const TFont& Other)
    : TPersistent(),
      FName(Other.FName),
      FHeight(Other.FHeight),
      FColor(Other.FColor),
      FStyle(Other.FStyle),
      FPixelsPerInch(Other.FPixelsPerInch),
      FSized(Other.FSized) {}

// The cached face is shared here too, which stays valid because it depends only on name, style and
// height, and those are all copied.
TFont& TFont::operator=(const TFont& Other) {
  FName = Other.FName;
  FHeight = Other.FHeight;
  FColor = Other.FColor;
  FStyle = Other.FStyle;
  FPixelsPerInch = Other.FPixelsPerInch;
  FSized = Other.FSized;
  return *this;
}

TFont::~TFont() = default;

void TFont::SetName(const String& Value) {
  FName = Value.empty() ? String(DefaultFontName) : Value;
  Changed();
}

Integer TFont::Size() const {
  // Height never holds INT_MIN, because SetHeight clamps it, so negating the MulDiv result cannot
  // overflow. For example, -13 at 96 gives -round(-9.75) = 10.
  return -MulDiv(FHeight, 72, FPixelsPerInch);
}

void TFont::SetSize(Integer Value) {
  SetHeight(-MulDiv(Value, FPixelsPerInch, 72));
}

void TFont::SetHeight(Integer Value) {
  // A zero height falls back to the default size at the current resolution. Clamping at -kMaxInt
  // keeps Size() free of overflow.
  FHeight = Value == 0 ? -MulDiv(DefaultFontSize, FPixelsPerInch, 72) : std::max(Value, -kMaxInt);
  // The default height itself can round to 0, for example -round(10 * 1 / 72) at 1 pixel per inch,
  // and a zero height has no sign rule, so -1 is used.
  if (FHeight == 0) FHeight = -1;
  Changed();
}

void TFont::SetStyle(TFontStyles Value) {
  FStyle = Value;
  Changed();
}

void TFont::SetPixelsPerInch(Integer Value) {
  // This does not call Changed(), because the height is kept and the cached face depends only on
  // height, not on resolution.
  FPixelsPerInch = Value < 1 ? 1 : Value;
}

void TFont::Assign(const TPersistent* Source) {
  if (const auto* F = dynamic_cast<const TFont*>(Source)) {
    if (F == this) return;
    FName = F->FName;
    FStyle = F->FStyle;
    FColor = F->FColor;
    // Copying the size through points converts between resolutions. For example, -13 pixels at 96
    // gives 10 points, which becomes -round(10 * 600 / 72) = -83 pixels at 600.
    if (F->FPixelsPerInch == FPixelsPerInch) {
      FHeight = F->FHeight;
      Changed();
    } else {
      SetSize(F->Size());
    }
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

const detail::TSizedFont& TFont::Sized() const {
  // The face is found lazily on first use after Changed() has cleared it. FSized is mutable so
  // const measuring can fill it.
  if (FSized == nullptr) FSized = detail::FindSizedFont(FName, FStyle, FHeight);
  return *FSized;
}

// ---- TCanvas

void TCanvas::SetRaster(std::uint32_t* Bits, Integer Width, Integer Height) {
  FBits = Bits;
  // Without bits, the size becomes 0 by 0, so every clipping test below rejects all pixels.
  FWidth = Bits != nullptr ? Width : 0;
  FHeight = Bits != nullptr ? Height : 0;
}

void TCanvas::MoveTo(Integer X, Integer Y) {
  FPenPos = {X, Y};
  // Resetting the dash position makes the pen pattern start anew at each MoveTo.
  FDash = 0;
}

void TCanvas::PaintLine(TPoint From, TPoint To) {
  if (FPen.Style() == psClear) return;
  const detail::TRaster R{FBits, FWidth, FHeight};
  // StrokeLine advances FDash through the pointer, so consecutive LineTo calls continue one
  // pattern along the path.
  detail::StrokeLine(R, From, To,
                     {detail::PixelOf(FPen.Color()), FPen.Width(), FPen.Style(), &FDash});
}

void TCanvas::LineTo(Integer X, Integer Y) {
  PaintLine(FPenPos, {X, Y});
  FPenPos = {X, Y};
}

namespace {

// The extent of Rectangle and Ellipse with its corners put in order; false when it is empty.
bool Extent(Integer X1, Integer Y1, Integer X2, Integer Y2, Int64 (&E)[4]) {
  // The corners are sorted so either order works. For example, (30, 20, 2, 2) gives 2, 2, 30, 20;
  // a zero width or height returns false.
  E[0] = std::min(X1, X2);
  E[1] = std::min(Y1, Y2);
  E[2] = std::max(X1, X2);
  E[3] = std::max(Y1, Y2);
  return E[0] < E[2] && E[1] < E[3];
}

}  // namespace

void TCanvas::Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2) {
  Int64 E[4];
  if (!Extent(X1, Y1, X2, Y2, E)) return;
  // Each figure uses its own dash counter, so its pattern starts anew and FDash along the current
  // LineTo path is left untouched.
  Int64 Dash = 0;
  const detail::TStroke Pen{detail::PixelOf(FPen.Color()), FPen.Width(), FPen.Style(), &Dash};
  const std::uint32_t Brush = detail::PixelOf(FBrush.Color());
  detail::RectangleFigure({FBits, FWidth, FHeight}, E[0], E[1], E[2], E[3],
                          FPen.Style() == psClear ? nullptr : &Pen,
                          FBrush.Style() == bsClear ? nullptr : &Brush);
}

void TCanvas::Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2) {
  Int64 E[4];
  if (!Extent(X1, Y1, X2, Y2, E)) return;
  Int64 Dash = 0;
  // The style is forced to solid here, which is why ellipse outlines ignore dash styles.
  const detail::TStroke Pen{detail::PixelOf(FPen.Color()), FPen.Width(), psSolid, &Dash};
  const std::uint32_t Brush = detail::PixelOf(FBrush.Color());
  detail::EllipseFigure({FBits, FWidth, FHeight}, E[0], E[1], E[2], E[3],
                        FPen.Style() == psClear ? nullptr : &Pen,
                        FBrush.Style() == bsClear ? nullptr : &Brush);
}

void TCanvas::Polygon(const std::vector<TPoint>& Points) {
  if (Points.size() < 2) return;
  const detail::TRaster R{FBits, FWidth, FHeight};
  // The fill comes first so the outline is painted over its edge pixels.
  if (FBrush.Style() != bsClear) {
    detail::FillPolygon(R, Points.data(), Points.size(), detail::PixelOf(FBrush.Color()));
  }
  if (FPen.Style() == psClear) return;
  Int64 Dash = 0;
  const detail::TStroke Pen{detail::PixelOf(FPen.Color()), FPen.Width(), FPen.Style(), &Dash};
  for (std::size_t I = 0; I < Points.size(); ++I) {
    // The last point wraps to index 0, closing the figure.
    detail::StrokeLine(R, Points[I], Points[I + 1 == Points.size() ? 0 : I + 1], Pen);
  }
}

void TCanvas::FillRect(const TRect& Rect) {
  Int64 E[4];
  if (!Extent(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom, E)) return;
  // The brush colour is used whatever the brush style, unlike the figures.
  detail::FillBox({FBits, FWidth, FHeight}, E[0], E[1], E[2], E[3],
                  detail::PixelOf(FBrush.Color()));
}

TColor TCanvas::Pixels(Integer X, Integer Y) const {
  // This bounds test also covers a canvas without a raster, since its width and height are 0.
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return clInvalidPixel;
  // The index is computed in size_t so Y * Width cannot overflow Integer on large rasters.
  return FBits[static_cast<std::size_t>(Y) * static_cast<std::size_t>(FWidth) +
               static_cast<std::size_t>(X)];
}

void TCanvas::SetPixels(Integer X, Integer Y, TColor Color) {
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return;
  FBits[static_cast<std::size_t>(Y) * static_cast<std::size_t>(FWidth) +
        static_cast<std::size_t>(X)] = detail::PixelOf(Color);
}

// ---- Text

Integer TCanvas::TextWidth(const String& Text) const {
  const detail::TSizedFont& F = FFont.Sized();
  // The sum is taken in Int64 and capped, so long text reports INT32_MAX rather than wrapping.
  Int64 W = 0;
  ForEachCodePoint(Text, [&](char32_t C) { W += F.Advance(C); });
  return static_cast<Integer>(std::min<Int64>(W, INT32_MAX));
}

Integer TCanvas::TextHeight(const String&) const {
  const detail::TSizedFont& F = FFont.Sized();
  return F.Ascent + F.Descent;
}

TTextMetric TCanvas::TextMetrics() const {
  const detail::TSizedFont& F = FFont.Sized();
  TTextMetric M;
  M.tmAscent = F.Ascent;
  M.tmDescent = F.Descent;
  M.tmHeight = F.Ascent + F.Descent;
  // Internal leading is the cell height minus the em size.
  M.tmInternalLeading = M.tmHeight - F.EmPixels;
  M.tmExternalLeading = F.ExternalLeading;
  M.tmAveCharWidth = F.Advance(U'x');
  M.tmMaxCharWidth = F.MaxAdvance;
  // Without a loaded face the flags stay 0.
  if (F.Loaded()) {
    if (F.Scalable) M.tmPitchAndFamily |= TMPF_VECTOR;
    if (!F.FixedPitch) M.tmPitchAndFamily |= TMPF_FIXED_PITCH;
    if (F.Sfnt) M.tmPitchAndFamily |= TMPF_TRUETYPE;
  }
  return M;
}

void TCanvas::TextOut(Integer X, Integer Y, const String& Text) {
  const detail::TSizedFont& F = FFont.Sized();
  const Integer Width = TextWidth(Text);
  const Integer Height = F.Ascent + F.Descent;
  const detail::TRaster R{FBits, FWidth, FHeight};
  if (FBrush.Style() != bsClear) {
    // Int64 ends keep X + Width from overflowing; the rectangle is then clipped to the raster.
    detail::FillBox(R, X, Y, Int64{X} + Width, Int64{Y} + Height, detail::PixelOf(FBrush.Color()));
  }
  const std::uint32_t Ink = detail::PixelOf(FFont.Color());
  // Blends Rows rows of Columns coverage bytes (Stride apart) in at pixel (Left, Top), all of
  // which lie on the raster.
  const auto Blit = [&](const std::uint8_t* Cov, Int64 Stride, Int64 Left, Int64 Top, Int64 Columns,
                        Int64 Rows) {
    for (Int64 Row = 0; Row < Rows; ++Row, Cov += Stride) {
      // Blit's caller guarantees that every pixel is on the raster, so no clipping happens here.
      std::uint32_t* Dst = FBits + (Top + Row) * FWidth + Left;
      for (Int64 Col = 0; Col < Columns; ++Col) {
        const unsigned A = Cov[Col];
        // Full coverage writes the ink directly and zero coverage is skipped, so only the edge
        // pixels are blended.
        if (A == 255) {
          Dst[Col] = Ink;
        } else if (A != 0) {
          Dst[Col] = Blend(Dst[Col], Ink, A);
        }
      }
    }
  };
  // G.Top is measured upwards from the baseline, so the glyph's top row lies Baseline - G.Top.
  const Int64 Baseline = Int64{Y} + F.Ascent;
  Int64 PenX = X;
  std::vector<std::uint8_t> Part;  // a band of a glyph too large to keep
  ForEachCodePoint(Text, [&](char32_t C) {
    const detail::TGlyph& G = F.Glyph(C);
    const Int64 Left = PenX + G.Left, Top = Baseline - G.Top;
    PenX += G.Advance;
    // The glyph's rows and columns that fall on the raster.
    const Int64 C0 = std::max<Int64>(0, -Left), C1 = std::min<Int64>(G.Width, FWidth - Left);
    const Int64 R0 = std::max<Int64>(0, -Top), R1 = std::min<Int64>(G.Rows, FHeight - Top);
    if (C0 >= C1 || R0 >= R1) return;
    if (!G.Oversized) {
      // The coverage pointer starts at the first visible row and column, and G.Width is the row
      // stride.
      Blit(G.Coverage.data() + R0 * G.Width + C0, G.Width, Left + C0, Top + R0, C1 - C0, R1 - R0);
      return;
    }
    // Only the part on the raster is rendered, in bands of at most the largest kept glyph's size.
    const Int64 Band =
        std::max<Int64>(1, static_cast<Int64>(detail::kMaxKeptGlyphBytes) / (C1 - C0));
    for (Int64 Row = R0; Row < R1; Row += Band) {
      const Int64 Rows = std::min(Band, R1 - Row);
      F.RenderPart(C, static_cast<Integer>(C0), static_cast<Integer>(Row),
                   static_cast<Integer>(C1 - C0), static_cast<Integer>(Rows), Part);
      // Part is reused across bands and glyphs, and holds only the visible columns, so its stride
      // is C1 - C0.
      Blit(Part.data(), C1 - C0, Left + C0, Top + Row, C1 - C0, Rows);
    }
  });
  if (FFont.Style().Contains(fsUnderline)) {
    const Int64 Top = Baseline + F.UnderlineTop;
    // The bars span the whole advance width and are drawn after the glyphs, in the ink colour.
    detail::FillBox(R, X, Top, Int64{X} + Width, Top + F.UnderlineThickness, Ink);
  }
  if (FFont.Style().Contains(fsStrikeOut)) {
    const Int64 Top = Baseline - F.StrikeTop;
    detail::FillBox(R, X, Top, Int64{X} + Width, Top + F.StrikeThickness, Ink);
  }
  // The pen moves to the end of the text, capped so that it still fits in Integer.
  FPenPos = {static_cast<Integer>(std::min<Int64>(Int64{X} + Width, INT32_MAX)), Y};
}

void TCanvas::Draw(Integer X, Integer Y, const TBitmap& Source) {
  const TCanvas& S = *Source.Canvas();
  // Clipping is applied on both sides: columns C0..C1 and rows R0..R1 of Source that land on this
  // raster. Pixels are copied raw, with no blending.
  const Int64 C0 = std::max<Int64>(0, -Int64{X}), C1 = std::min<Int64>(S.FWidth, Int64{FWidth} - X);
  const Int64 R0 = std::max<Int64>(0, -Int64{Y}),
              R1 = std::min<Int64>(S.FHeight, Int64{FHeight} - Y);
  // When no row is visible the row loop simply does not run, so only columns need this early
  // return.
  if (C0 >= C1) return;
  for (Int64 Row = R0; Row < R1; ++Row) {
    std::copy_n(S.FBits + Row * S.FWidth + C0, C1 - C0, FBits + (Y + Row) * FWidth + X + C0);
  }
}

void TCanvas::Assign(const TPersistent* Source) {
  if (const auto* C = dynamic_cast<const TCanvas*>(Source)) {
    // Each part uses its own Assign, so the font converts its size to this canvas's resolution.
    // The pen position and the pixels stay.
    FPen.Assign(&C->FPen);
    FBrush.Assign(&C->FBrush);
    FFont.Assign(&C->FFont);
    return;
  }
  TPersistent::Assign(Source);
}

}  // namespace vyn
