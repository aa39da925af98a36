// Drawing: vyn.Bitmap, a raster with the library's canvas, readable as a NumPy array and saved as
// PNG, and the marker symbols and frames of the graphics unit drawn into it. Colours are ints
// 0x00BBGGRR, as everywhere in the module.
#include <pybind11/numpy.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "vyn/graphics/markers.h"
#include "vyn/platform/bitmap.h"

#include "python/vyn_python.h"

namespace vyn::python {
namespace {

// The pixels as a new (height, width, 3) array of uint8 red, green, blue.
py::array_t<std::uint8_t> ToArray(const TBitmap& B) {
  const auto H = static_cast<py::ssize_t>(B.Height());
  const auto W = static_cast<py::ssize_t>(B.Width());
  py::array_t<std::uint8_t> A({H, W, py::ssize_t{3}});
  auto Out = A.mutable_unchecked<3>();
  for (py::ssize_t Y = 0; Y < H; ++Y) {
    const std::uint32_t* Row = B.ScanLine(static_cast<Integer>(Y));
    for (py::ssize_t X = 0; X < W; ++X) {
      const std::uint32_t C = Row[X];
      Out(Y, X, 0) = static_cast<std::uint8_t>(C & 0xFF);
      Out(Y, X, 1) = static_cast<std::uint8_t>((C >> 8) & 0xFF);
      Out(Y, X, 2) = static_cast<std::uint8_t>((C >> 16) & 0xFF);
    }
  }
  return A;
}

// The pixel at (X, Y); IndexError outside the bitmap.
TColor PixelAt(const TBitmap& B, Integer X, Integer Y) {
  if (X < 0 || Y < 0 || X >= B.Width() || Y >= B.Height())
    throw py::index_error("pixel outside the bitmap");
  return B.ScanLine(Y)[X];
}

// A marker code, 0..255; ValueError otherwise.
Byte MarkCode(Integer Code) {
  if (Code < 0 || Code > 255) throw py::value_error("a marker code is 0..255");
  return static_cast<Byte>(Code);
}

// The frame style of its Python name.
TFrameStyle FrameStyle(const std::string& Name) {
  static constexpr const char* Names[] = {"none",   "simple",   "lowered",
                                          "raised", "embossed", "engraved"};
  for (std::size_t I = 0; I < std::size(Names); ++I)
    if (Name == Names[I]) return static_cast<TFrameStyle>(I);
  throw py::value_error("unknown frame style '" + Name +
                        "' (none, simple, lowered, raised, embossed, engraved)");
}

void RegisterBitmap(py::module_& M) {
  py::class_<TBitmap>(M, "Bitmap",
                      "A raster of pixels with the library's exact integer drawing rules; "
                      "to_array() gives it to NumPy, save_png() to a file.")
      .def(py::init([](Integer Width, Integer Height, TColor Color) {
             if (Width < 0 || Height < 0) throw py::value_error("a size cannot be negative");
             auto B = std::make_unique<TBitmap>();
             B->SetSize(Width, Height);  // vyn.Error (EInvalidGraphic) beyond MaxPixels
             if (Color != 0xFFFFFF) {
               TCanvas& C = *B->Canvas();
               C.Brush().SetColor(Color);
               C.Brush().SetStyle(bsSolid);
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
            PixelAt(B, X, Y);
            B.Canvas()->SetPixels(X, Y, Color);
          },
          py::arg("x"), py::arg("y"), py::arg("color"))
      .def(
          "draw_mark",
          [](TBitmap& B, Integer Code, Integer X, Integer Y, TColor Color, Integer PenWidth) {
            TCanvas& C = *B.Canvas();
            C.Pen().SetColor(Color);
            C.Pen().SetWidth(PenWidth);
            DrawMarkOnCanvas(&C, MarkCode(Code), X, Y);
          },
          py::arg("code"), py::arg("x"), py::arg("y"), py::arg("color") = TColor{0},
          py::arg("pen_width") = 1,
          "draws marker code centred on (x, y): 0..51 the symbols, 52..255 a character "
          "(200..209 the digits 0..9)")
      .def(
          "draw_rectangle",
          [](TBitmap& B, Integer Left, Integer Top, Integer Right, Integer Bottom, TColor Color) {
            B.Canvas()->Pen().SetColor(Color);
            DrawRectangle(B.Canvas(), Left, Top, Right, Bottom);
          },
          py::arg("left"), py::arg("top"), py::arg("right"), py::arg("bottom"),
          py::arg("color") = TColor{0}, "outlines the rectangle, both corners included")
      .def(
          "draw_frame",
          [](TBitmap& B, const std::string& Style, Integer Left, Integer Top, Integer Right,
             Integer Bottom, const std::vector<TColor>& Colors) {
            if (Colors.size() != 5) throw py::value_error("a frame takes five colours");
            DrawFrame(B.Canvas(), FrameStyle(Style), Left, Top, Right, Bottom, Colors[0], Colors[1],
                      Colors[2], Colors[3], Colors[4]);
          },
          py::arg("style"), py::arg("left"), py::arg("top"), py::arg("right"), py::arg("bottom"),
          py::arg("colors"),
          "a frame of style none, simple (colours[4]), lowered, raised, embossed or engraved "
          "(two rings in colours[0..3])")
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
            B->LoadFromFile(PathName(Path));
            return B;
          },
          py::arg("path"), "a bitmap read from a PNG file; transparency is composed onto white");
}

}  // namespace

void RegisterGraphics(py::module_& M) {
  RegisterBitmap(M);
  M.def(
      "mark_bitmap",
      [](Integer Code, TColor Color, TColor Background, Integer Margin) {
        return CreateMarkAsBitmap(MarkCode(Code), Color, Background, Margin);
      },
      py::arg("code"), py::arg("color") = TColor{0}, py::arg("background") = TColor{0xFFFFFF},
      py::arg("margin") = 0,
      "a new bitmap of side 2 * margin + 7 (margin kept to 0..255) with the marker at its "
      "centre");
  M.def("font_is_truetype", &FontIsTrueType, py::arg("name"),
        "whether the installed font family is a TrueType (scalable) font; vyn.VYNError when it "
        "is not installed");
}

}  // namespace vyn::python
