// Reading an outside PNG file: any bytes either load or raise EInvalidGraphic, never a crash or
// another error. A refused file leaves the bitmap as it was; a loaded one has a size within
// TBitmap::MaxPixels, pixels with a top byte of 0, and saves and loads back the same.
#include <cstdint>
#include <vector>

#include "vyn/platform/bitmap.h"

#include "fuzz_support.h"

namespace {

using vyn::fuzz::Check;

std::vector<vyn::TColor> PixelsOf(const vyn::TBitmap& B) {
  std::vector<vyn::TColor> P;
  for (vyn::Integer Y = 0; Y < B.Height(); ++Y) {
    const std::uint32_t* Row = B.ScanLine(Y);
    P.insert(P.end(), Row, Row + B.Width());
  }
  return P;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  vyn::TMemoryStream In;
  if (Size > 0) In.WriteBuffer(Data, static_cast<vyn::Int64>(Size));
  In.SetPosition(0);
  vyn::TBitmap B;
  B.SetSize(2, 1);
  B.Canvas()->SetPixels(0, 0, 0x00123456);
  try {
    B.LoadFromStream(In);
  } catch (const vyn::EInvalidGraphic&) {
    Check(B.Width() == 2 && B.Height() == 1 && B.Canvas()->Pixels(0, 0) == 0x00123456,
          "a refused file changed the bitmap");
    return 0;
  }
  Check(static_cast<vyn::Int64>(B.Width()) * B.Height() <= vyn::TBitmap::MaxPixels,
        "loaded a bitmap beyond MaxPixels");
  const std::vector<vyn::TColor> Pixels = PixelsOf(B);
  for (const vyn::TColor P : Pixels) Check(P <= 0xFFFFFF, "a loaded pixel has a top byte");
  if (B.Width() > 0 && B.Height() > 0) {
    vyn::TMemoryStream Out;
    B.SaveToStream(Out);
    Out.SetPosition(0);
    vyn::TBitmap Back;
    Back.LoadFromStream(Out);
    Check(Back.Width() == B.Width() && Back.Height() == B.Height() && PixelsOf(Back) == Pixels,
          "a loaded bitmap does not save and load back the same");
  }
  return 0;
}
