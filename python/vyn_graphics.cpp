// Drawing: vyn.Bitmap, a raster with the library's canvas, readable as a NumPy array and saved as
// PNG. Colours are ints 0x00BBGGRR, as everywhere in the module.
#include <pybind11/numpy.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "vyn/platform/bitmap.h"

#include "python/vyn_python.h"

namespace vyn::python {
namespace {

// The pixels as a new (height, width, 3) array of uint8 red, green, blue.
py::array_t<std::uint8_t> ToArray(const TBitmap& B) {
  // A zero width or height gives an empty array, and the loops do not run.
  const auto H = static_cast<py::ssize_t>(B.Height());
  const auto W = static_cast<py::ssize_t>(B.Width());
  // The array is newly allocated, so later drawing on the bitmap does not change an array already
  // returned.
  py::array_t<std::uint8_t> A({H, W, py::ssize_t{3}});
  // Unchecked access skips bounds checks; the loop bounds equal the array shape, so every index
  // stays inside it.
  auto Out = A.mutable_unchecked<3>();
  for (py::ssize_t Y = 0; Y < H; ++Y) {
    const std::uint32_t* Row = B.ScanLine(static_cast<Integer>(Y));
    for (py::ssize_t X = 0; X < W; ++X) {
      const std::uint32_t C = Row[X];
      // Example: pixel 0x00336699 gives red 0x99, green 0x66 and blue 0x33, following the
      // 0x00BBGGRR layout; the top byte is dropped.
      Out(Y, X, 0) = static_cast<std::uint8_t>(C & 0xFF);
      Out(Y, X, 1) = static_cast<std::uint8_t>((C >> 8) & 0xFF);
      Out(Y, X, 2) = static_cast<std::uint8_t>((C >> 16) & 0xFF);
    }
  }
  return A;
}

// The pixel at (X, Y); IndexError outside the bitmap.
TColor PixelAt(const TBitmap& B, Integer X, Integer Y) {
  // x == width or y == height already lies outside; every bound is checked before the scan line is
  // indexed.
  if (X < 0 || Y < 0 || X >= B.Width() || Y >= B.Height())
    throw py::index_error("pixel outside the bitmap");
  // The whole 32-bit value of the scan line is returned, top byte included.
  return B.ScanLine(Y)[X];
}

void RegisterBitmap(py::module_& M) {
  py::class_<TBitmap>(M, "Bitmap",
                      "A raster of pixels with the library's exact integer drawing rules; "
                      "to_array() gives it to NumPy, save_png() to a file.")
      .def(py::init([](Integer Width, Integer Height, TColor Color) {
             if (Width < 0 || Height < 0) throw py::value_error("a size cannot be negative");
             auto B = std::make_unique<TBitmap>();
             B->SetSize(Width, Height);  // vyn.Error (EInvalidGraphic) beyond MaxPixels
             // White is the default and is not drawn: in that case the bitmap stays exactly as
             // SetSize leaves it.
             if (Color != 0xFFFFFF) {
               TCanvas& C = *B->Canvas();
               C.Brush().SetColor(Color);
               C.Brush().SetStyle(bsSolid);
               // The rectangle from (0, 0) to (Width, Height) covers every pixel.
               C.FillRect(TRect{0, 0, Width, Height});
             }
             return B;
           }),
           py::arg("width") = 0, py::arg("height") = 0, py::arg("color") = TColor{0xFFFFFF},
           "a bitmap of width by height pixels of one colour (white)")
      .def_property_readonly("width", &TBitmap::Width)
      .def_property_readonly("height", &TBitmap::Height)
      .def("pixel", &PixelAt, py::arg("x"), py::arg("y"), "the colour at (x, y), 0 at the top left")
      .def(
          "set_pixel",
          [](TBitmap& B, Integer X, Integer Y, TColor Color) {
            // PixelAt is called only for its bounds check, so set_pixel raises the same IndexError
            // as pixel; the returned colour is discarded.
            PixelAt(B, X, Y);
            B.Canvas()->SetPixels(X, Y, Color);
          },
          py::arg("x"), py::arg("y"), py::arg("color"))
      .def("to_array", &ToArray, "a new NumPy array (height, width, 3) of uint8 red, green, blue")
      .def(
          "save_png", [](const TBitmap& B, py::handle Path) { B.SaveToFile(PathName(Path)); },
          py::arg("path"),
          "writes an 8-bit RGB PNG, replacing an existing file only once the whole file is "
          "written")
      .def_static(
          "load_png",
          [](py::handle Path) {
            auto B = std::make_unique<TBitmap>();
            // If LoadFromFile throws, the unique_ptr frees the half-made bitmap before the error
            // reaches Python.
            B->LoadFromFile(PathName(Path));
            return B;
          },
          py::arg("path"), "a bitmap read from a PNG file; transparency is composed onto white");
}

}  // namespace

void RegisterGraphics(py::module_& M) {
  RegisterBitmap(M);
}

}  // namespace vyn::python
