// TBitmap: sizes, assignment, and PNG files: round trips of drawn pixels, two small PNG files
// written byte by byte with Python's zlib (tests/data/draw), and the refusals its header lists.
#include "vyn/platform/bitmap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vyn/platform/stream.h"

#include "tests/support/scratch_dir.h"

namespace vyn {
namespace {

// Builds the path of a test PNG in the draw directory under VYN_TEST_DATA_DIR.
std::string DataFile(const char* Name) {
  return std::string(VYN_TEST_DATA_DIR) + "/draw/" + Name;
}

// Pixels are read row by row from top to bottom, so two bitmaps compare equal only with the same
// size and the same pixels in the same places.
std::vector<TColor> PixelsOf(const TBitmap& B) {
  std::vector<TColor> P;
  for (Integer Y = 0; Y < B.Height(); ++Y) {
    for (Integer X = 0; X < B.Width(); ++X) P.push_back(B.Canvas()->Pixels(X, Y));
  }
  return P;
}

TEST(Bitmap, Size) {
  TBitmap B;
  EXPECT_EQ(B.Width(), 0);
  EXPECT_EQ(B.Canvas()->Width(), 0);
  B.SetSize(3, 2);
  B.Canvas()->SetPixels(0, 0, clRed);
  B.Canvas()->SetPixels(2, 1, clBlue);
  B.SetSize(4, 1);  // keeps the top-left 3 by 1, the new column is white
  EXPECT_EQ(PixelsOf(B), (std::vector<TColor>{clRed, clWhite, clWhite, clWhite}));
  EXPECT_EQ(B.Canvas()->Width(), 4);
  EXPECT_EQ(B.Canvas()->Height(), 1);
  B.SetWidth(-3);
  EXPECT_EQ(B.Width(), 0) << "negative sizes are 0";
  EXPECT_EQ(B.Canvas()->Pixels(0, 0), clInvalidPixel);
  B.SetSize(2, 2);
  // 32768 by 16384 is 2^29 pixels. This size must be refused with EInvalidGraphic and must leave
  // the 2 by 2 bitmap as it was.
  EXPECT_THROW(B.SetSize(1 << 15, 1 << 14), EInvalidGraphic);
  EXPECT_EQ(B.Width(), 2) << "a refused size leaves the bitmap";
  // ScanLine gives the pixel memory of rows 0..Height-1 and nullptr outside them. Writes through
  // it show up in Canvas()->Pixels.
  EXPECT_NE(B.ScanLine(1), nullptr);
  EXPECT_EQ(B.ScanLine(2), nullptr);
  EXPECT_EQ(B.ScanLine(-1), nullptr);
  B.ScanLine(1)[1] = clLime;
  EXPECT_EQ(B.Canvas()->Pixels(1, 1), clLime);
}

TEST(Bitmap, AssignCopiesPixels) {
  TBitmap A, B;
  A.SetSize(2, 2);
  A.Canvas()->SetPixels(1, 0, 0x00ABCDEF);
  // A is changed after the copy, to show that B has pixels of its own.
  B.Assign(&A);
  A.Canvas()->SetPixels(1, 0, clBlack);
  EXPECT_EQ(B.Width(), 2);
  EXPECT_EQ(B.Canvas()->Pixels(1, 0), 0x00ABCDEFu) << "a copy, not a view";
  TPen P;
  // A pen is not a bitmap, so Assign refuses it.
  EXPECT_THROW(B.Assign(&P), EConvertError);
}

TEST(Bitmap, PngRoundTrip) {
  testutil::TScratch Dir;
  TBitmap B;
  B.SetSize(37, 23);
  TCanvas& C = *B.Canvas();
  for (Integer Y = 0; Y < 23; ++Y) {
    for (Integer X = 0; X < 37; ++X) {
      // Each pixel gets its own channel values: red X*7, green Y*11, blue the low byte of X*Y. For
      // example, X=3, Y=2 gives 21 | 22<<8 | 6<<16.
      C.SetPixels(X, Y, static_cast<TColor>(X * 7 | (Y * 11) << 8 | ((X * Y) & 0xFF) << 16));
    }
  }
  // The ellipse and the text are drawn over the gradient, so the file also holds pen, brush and
  // font pixels.
  C.Ellipse(3, 3, 30, 20);
  C.Font().SetSize(8);
  C.TextOut(1, 1, u"PNG");
  B.SaveToFile(Dir.Name("round.png"));
  TBitmap Back;
  Back.LoadFromFile(Dir.Name("round.png"));
  EXPECT_EQ(Back.Width(), 37);
  EXPECT_EQ(Back.Height(), 23);
  EXPECT_EQ(PixelsOf(Back), PixelsOf(B));

  TMemoryStream M;
  B.SaveToStream(M);
  // The stream must be rewound before reading, or loading would start at its end.
  M.SetPosition(0);
  TBitmap FromStream;
  FromStream.LoadFromStream(M);
  EXPECT_EQ(PixelsOf(FromStream), PixelsOf(B));
}

TEST(Bitmap, ReadsOtherPngKinds) {
  TBitmap B;
  B.LoadFromFile(WindowsPath(DataFile("rgba_3x2.png")));
  ASSERT_EQ(B.Width(), 3);
  ASSERT_EQ(B.Height(), 2);
  EXPECT_EQ(B.Canvas()->Pixels(0, 0), clRed);
  EXPECT_EQ(B.Canvas()->Pixels(1, 0), clWhite) << "transparency shows white";
  // Blue sits in bits 16..23. Over white it stays 0xFF, while red lies strictly between 0 and
  // 0xFF.
  const TColor Half = B.Canvas()->Pixels(2, 0);  // blue at half opacity over white
  EXPECT_EQ(Half >> 16 & 0xFF, 0xFFu);
  EXPECT_GT(Half & 0xFF, 0u);
  EXPECT_LT(Half & 0xFF, 0xFFu);
  EXPECT_EQ(B.Canvas()->Pixels(0, 1), 0x00030201u);
  EXPECT_EQ(B.Canvas()->Pixels(1, 1), clWhite);
  EXPECT_EQ(B.Canvas()->Pixels(2, 1), clBlack);

  B.LoadFromFile(WindowsPath(DataFile("gray16_2x1.png")));
  EXPECT_EQ(B.Width(), 2);
  EXPECT_EQ(PixelsOf(B), (std::vector<TColor>{clBlack, clWhite}));
}

TEST(Bitmap, RefusedFiles) {
  testutil::TScratch Dir;
  TBitmap Empty;
  // An empty bitmap is refused before any file is created.
  EXPECT_THROW(Empty.SaveToFile(Dir.Name("empty.png")), EInvalidGraphic);
  EXPECT_TRUE(Dir.Entries().empty()) << "nothing is written";

  TBitmap B;
  B.SetSize(2, 1);
  B.Canvas()->SetPixels(0, 0, clRed);
  struct Row {
    const char* Name;
    std::string Bytes;
  };
  // A valid 4 by 4 PNG saved to memory is the source for the truncated rows.
  const std::string Good = [] {
    TBitmap G;
    G.SetSize(4, 4);
    TMemoryStream M;
    G.SaveToStream(M);
    return std::string(reinterpret_cast<const char*>(M.Memory()),
                       static_cast<std::size_t>(M.Size()));
  }();
  const Row Rows[] = {
      {"empty", ""},
      {"text", "hello, world"},
      {"signature only", "\x89PNG\r\n\x1a\n"},
      {"cut after the header", Good.substr(0, 33)},
      {"cut in the image data", Good.substr(0, Good.size() - 20)},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TMemoryStream M;
    if (!R.Bytes.empty()) M.WriteBuffer(R.Bytes.data(), static_cast<Int64>(R.Bytes.size()));
    M.SetPosition(0);
    EXPECT_THROW(B.LoadFromStream(M), EInvalidGraphic);
    // Every refused load must keep the earlier 2 by 1 bitmap with its red pixel.
    EXPECT_EQ(B.Width(), 2) << "a refused file leaves the bitmap";
    EXPECT_EQ(B.Canvas()->Pixels(0, 0), clRed);
  }
  // A missing file and a path into directories that do not exist give different exception types.
  EXPECT_THROW(B.LoadFromFile(Dir.Name("missing.png")), EFOpenError);
  EXPECT_THROW(B.SaveToFile(Dir.Name("no/such/dir/x.png")), EInOutError);
}

}  // namespace
}  // namespace vyn
