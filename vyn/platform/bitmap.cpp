// TBitmap and its PNG files, through libpng's simplified API (which reports errors in the image
// record, so no longjmp crosses our frames).
#include "vyn/platform/bitmap.h"

#include <png.h>

#include <algorithm>
#include <string>

#include "vyn/platform/convert.h"
#include "vyn/platform/strings.h"
#include "vyn/platform/textfile.h"

namespace vyn {

namespace {

// Copies the libpng message before png_image_free releases the image record, then raises; every
// libpng failure below goes through here, so the record is freed before the exception leaves.
[[noreturn]] void PngError(const char* What, png_image& Image) {
  const std::string Reason = Image.message;
  png_image_free(&Image);
  throw EInvalidGraphic(Utf8ToString(std::string(What) + ": " + Reason));
}

// The product is formed in 64 bits, so a request of 20000 by 20000 gives 400000000, above
// MaxPixels (268435456), and is refused instead of wrapping around.
void CheckSize(Int64 Width, Int64 Height) {
  if (Width * Height > TBitmap::MaxPixels) {
    throw EInvalidGraphic(u"Bitmap of " + IntToStr(Width) + u" by " + IntToStr(Height) +
                          u" pixels is too large");
  }
}

}  // namespace

TBitmap::TBitmap() = default;
TBitmap::~TBitmap() = default;

// Negative sizes are clamped first, so SetSize(-5, 3) acts as SetSize(0, 3) and may return early
// as no change.
void TBitmap::SetSize(Integer NewWidth, Integer NewHeight) {
  NewWidth = std::max(NewWidth, 0);
  NewHeight = std::max(NewHeight, 0);
  if (NewWidth == FWidth && NewHeight == FHeight) return;
  // Checked before anything is allocated or assigned, so a refused size leaves pixels, size and
  // canvas as they were.
  CheckSize(NewWidth, NewHeight);
  std::vector<std::uint32_t> Pixels(static_cast<std::size_t>(NewWidth) * NewHeight, clWhite);
  // W and H are the overlap of old and new size; rows are read with the old stride FWidth and
  // written with NewWidth, so going from 4 by 3 to 2 by 5 copies two pixels of each of the three
  // old rows.
  const Integer W = std::min(FWidth, NewWidth), H = std::min(FHeight, NewHeight);
  for (Integer Row = 0; Row < H; ++Row) {
    std::copy_n(FPixels.data() + static_cast<std::size_t>(Row) * FWidth, W,
                Pixels.data() + static_cast<std::size_t>(Row) * NewWidth);
  }
  FPixels = std::move(Pixels);
  FWidth = NewWidth;
  FHeight = NewHeight;
  // The canvas must be pointed at the new vector's storage, since the old one was replaced; an
  // empty raster gives it null.
  FCanvas.SetRaster(FPixels.empty() ? nullptr : FPixels.data(), FWidth, FHeight);
}

std::uint32_t* TBitmap::ScanLine(Integer Row) {
  if (Row < 0 || Row >= FHeight) return nullptr;
  return FPixels.data() + static_cast<std::size_t>(Row) * FWidth;
}

const std::uint32_t* TBitmap::ScanLine(Integer Row) const {
  if (Row < 0 || Row >= FHeight) return nullptr;
  return FPixels.data() + static_cast<std::size_t>(Row) * FWidth;
}

TBytes EncodePng(const std::uint32_t* Pixels, Integer Width, Integer Height) {
  if (Width <= 0 || Height <= 0) throw EInvalidGraphic(u"An empty bitmap cannot be saved");
  const std::size_t Count = static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height);
  std::vector<png_byte> Rgb(Count * 3);
  for (std::size_t I = 0; I < Count; ++I) {
    const std::uint32_t P = Pixels[I];
    // TColor keeps red in the low byte, then green, then blue, which is the order PNG_FORMAT_RGB
    // expects.
    Rgb[3 * I] = static_cast<png_byte>(P);
    Rgb[3 * I + 1] = static_cast<png_byte>(P >> 8);
    Rgb[3 * I + 2] = static_cast<png_byte>(P >> 16);
  }
  png_image Image{};
  Image.version = PNG_IMAGE_VERSION;
  Image.width = static_cast<png_uint_32>(Width);
  Image.height = static_cast<png_uint_32>(Height);
  Image.format = PNG_FORMAT_RGB;
  png_alloc_size_t Size = 0;
  // Called first with no buffer, so libpng only reports the needed size in Size; the second call
  // writes, and resize trims Out to the size actually written.
  if (!png_image_write_to_memory(&Image, nullptr, &Size, 0, Rgb.data(), 0, nullptr)) {
    PngError("Cannot write PNG", Image);
  }
  TBytes Out(Size);
  if (!png_image_write_to_memory(&Image, Out.data(), &Size, 0, Rgb.data(), 0, nullptr)) {
    PngError("Cannot write PNG", Image);
  }
  Out.resize(Size);
  return Out;
}

void TBitmap::SaveToStream(TStream& Stream) const {
  const TBytes Png = EncodePng(FPixels.data(), FWidth, FHeight);
  Stream.WriteBuffer(Png.data(), static_cast<Int64>(Png.size()));
}

void TBitmap::SaveToFile(const String& FileName) const {
  WriteFileReplacing(FileName, EncodePng(FPixels.data(), FWidth, FHeight));
}

void TBitmap::LoadFromStream(TStream& Stream) {
  // Only the bytes from the current position to the end are read; a position at or past the end
  // gives no data, which begin_read refuses.
  const Int64 Length = std::max<Int64>(0, Stream.Size() - Stream.Position());
  TBytes Data(static_cast<std::size_t>(Length));
  if (Length > 0) Stream.ReadBuffer(Data.data(), Length);
  png_image Image{};
  Image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&Image, Data.data(), Data.size())) {
    PngError("Not a readable PNG", Image);
  }
  try {
    CheckSize(Image.width, Image.height);
  } catch (...) {
    png_image_free(&Image);
    throw;
  }
  Image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> Rgb(PNG_IMAGE_SIZE(Image));
  // The background on which transparent pixels are composed when the format drops alpha.
  const png_color White{255, 255, 255};
  if (!png_image_finish_read(&Image, &White, Rgb.data(), 0, nullptr)) {
    PngError("Not a readable PNG", Image);
  }
  const auto Width = static_cast<Integer>(Image.width), Height = static_cast<Integer>(Image.height);
  std::vector<std::uint32_t> Pixels(static_cast<std::size_t>(Width) * Height);
  for (std::size_t I = 0; I < Pixels.size(); ++I) {
    Pixels[I] = std::uint32_t{Rgb[3 * I]} | std::uint32_t{Rgb[3 * I + 1]} << 8 |
                std::uint32_t{Rgb[3 * I + 2]} << 16;
  }
  FPixels = std::move(Pixels);
  FWidth = Width;
  FHeight = Height;
  FCanvas.SetRaster(FPixels.empty() ? nullptr : FPixels.data(), FWidth, FHeight);
}

void TBitmap::LoadFromFile(const String& FileName) {
  TFileStream Stream(FileName, fmOpenRead);
  LoadFromStream(Stream);
}

void TBitmap::Assign(const TPersistent* Source) {
  if (const auto* B = dynamic_cast<const TBitmap*>(Source)) {
    if (B == this) return;
    FPixels = B->FPixels;
    FWidth = B->FWidth;
    FHeight = B->FHeight;
    // The canvas is pointed at this bitmap's own copy of the pixels, not at the source's.
    FCanvas.SetRaster(FPixels.empty() ? nullptr : FPixels.data(), FWidth, FHeight);
    return;
  }
  TPersistent::Assign(Source);
}

}  // namespace vyn
