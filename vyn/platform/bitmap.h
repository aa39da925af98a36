// TBitmap: a raster of 32-bit pixels with its own canvas, saved to and loaded from PNG files so a
// person can look at what was drawn.
//
//   TBitmap Bitmap;
//   Bitmap.SetSize(200, 100);                 // white
//   Bitmap.Canvas()->Ellipse(10, 10, 190, 90);
//   Bitmap.SaveToFile(u"/tmp/ellipse.png");
//
// Pixels are stored as TColor values (0x00BBGGRR, top byte 0), row after row from the top.
#pragma once

#include <cstdint>
#include <vector>

#include "vyn/platform/canvas.h"
#include "vyn/platform/exceptions.h"
#include "vyn/platform/export.h"
#include "vyn/platform/stream.h"
#include "vyn/platform/types.h"

namespace vyn {

// A picture that cannot be read (not a PNG, damaged, too large) or a bitmap size that cannot be
// had.
class VYN_API EInvalidGraphic : public Exception {
 public:
  using Exception::Exception;
};

class VYN_API TBitmap : public TPersistent {
 public:
  // The largest raster a bitmap holds, in pixels (1 GiB of pixels); larger sizes and PNG files
  // are refused with EInvalidGraphic.
  static constexpr Int64 MaxPixels = Int64{1} << 28;

  // An empty bitmap (0 by 0 pixels); its canvas has ScreenPixelsPerInch.
  TBitmap();
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;
  ~TBitmap() override;

  Integer Width() const { return FWidth; }
  Integer Height() const { return FHeight; }
  // Changes the size, keeping the pixels of the part that old and new size share (top left);
  // new pixels are white. Negative sizes are taken as 0. Raises EInvalidGraphic beyond MaxPixels
  // (the bitmap is then unchanged).
  void SetSize(Integer NewWidth, Integer NewHeight);
  void SetWidth(Integer Value) { SetSize(Value, FHeight); }
  void SetHeight(Integer Value) { SetSize(FWidth, Value); }

  // The canvas that draws on the bitmap's pixels; it stays the same object for the bitmap's life.
  TCanvas* Canvas() { return &FCanvas; }
  const TCanvas* Canvas() const { return &FCanvas; }
  // The pixels of row Row (0 = top), Width() of them; null outside 0..Height()-1.
  std::uint32_t* ScanLine(Integer Row);
  const std::uint32_t* ScanLine(Integer Row) const;

  // Writes the bitmap as an 8-bit RGB PNG (no alpha). An empty bitmap cannot be saved:
  // EInvalidGraphic. SaveToFile replaces FileName only once the whole file is written
  // (WriteFileReplacing) and raises EInOutError naming it when it cannot.
  void SaveToStream(TStream& Stream) const;
  void SaveToFile(const String& FileName) const;
  // Reads a PNG file of any colour type and bit depth; transparency is composed onto white.
  // Raises EInvalidGraphic for data that is not a readable PNG or larger than MaxPixels, and the
  // stream's errors (EFOpenError for a file that cannot be opened); the bitmap is then unchanged.
  // LoadFromStream reads from the stream's position to its end.
  void LoadFromStream(TStream& Stream);
  void LoadFromFile(const String& FileName);

  // Copies another bitmap's size and pixels (not its canvas settings); other sources as
  // TPersistent.
  void Assign(const TPersistent* Source) override;

 private:
  TCanvas FCanvas;
  std::vector<std::uint32_t> FPixels;
  Integer FWidth = 0;
  Integer FHeight = 0;
};

// The PNG file of Width by Height pixels (TColor form, row after row), as TBitmap writes it.
// Raises EInvalidGraphic when libpng refuses.
VYN_API TBytes EncodePng(const std::uint32_t* Pixels, Integer Width, Integer Height);

}  // namespace vyn
