// Colours (vyn/colors/): conversions, the named colours, and the palette TColorArray as
// vyn.ColorArray. Colours are ints 0x00BBGGRR, red in the low byte, as in the library; components
// are ints 0..255 and fractions floats.
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "vyn/colors/colorarray.h"
#include "vyn/colors/colornames.h"
#include "vyn/colors/conversions.h"
#include "vyn/colors/detail/colormath.h"

#include "python/vyn_python.h"

namespace vyn::python {
namespace {

// Copies any iterable table of colours into a std::vector, which pybind11 hands to Python as a
// fresh list. Changing that list never touches the library's table.
template <typename Table>
std::vector<TColor> ListOf(const Table& T) {
  return std::vector<TColor>(T.begin(), T.end());
}

// The preset key-colour lists of FillByInterpolation by their Python names.
std::vector<TColor> Preset(const std::string& Name) {
  // Names match exactly and case-sensitively, so 'Rainbow' falls through to the error below. Each
  // hit builds a new vector from the matching library table.
  if (Name == "geo1") return ListOf(ColorArray_Geo1);
  if (Name == "geo2") return ListOf(ColorArray_Geo2);
  if (Name == "geo3") return ListOf(ColorArray_Geo3);
  if (Name == "rainbow") return ListOf(ColorArray_Rainbow);
  if (Name == "circle") return ListOf(ColorArray_Circle);
  if (Name == "morgenstemning") return ListOf(ColorArray_MorgenStemning);
  if (Name == "contrast") return ListOf(ColorArray_Contrast);
  // Any other name, the empty string included, raises ValueError, and the message lists the seven
  // accepted names.
  throw py::value_error("unknown palette preset '" + Name +
                        "' (geo1, geo2, geo3, rainbow, circle, morgenstemning, contrast)");
}

// Functions with plain arguments and a return value are bound directly. Those that return through
// reference parameters are wrapped in lambdas that collect the outputs into a Python tuple,
// because Python cannot pass an int by reference.
void RegisterConversions(py::module_& M) {
  M.def("interpolate_color", &InterpolateColor, py::arg("color1"), py::arg("color2"),
        py::arg("fraction"), "color1 blended toward color2 by fraction (clamped to 0..1)");
  M.def("interpolate_3_colors", &Interpolate3Colors, py::arg("color1"), py::arg("color2"),
        py::arg("color3"), py::arg("fraction"), "a blend along three colours; 0.5 gives color2");
  M.def("mean_color", &MeanColor, py::arg("color1"), py::arg("color2"));
  M.def("reverse_rgb_color", &ReverseRGBColor, py::arg("color"), "red and blue swapped");
  M.def("invert_color", &InvertColor, py::arg("color"), "each component c replaced by 255 - c");
  M.def("rgb_to_gray", &RGBtoGray, py::arg("red"), py::arg("green"), py::arg("blue"),
        "0.3 red + 0.59 green + 0.11 blue, rounded");
  M.def("color_to_gray", &ColorToGray, py::arg("color"));
  M.def("color_to_gray_color", &ColorToGrayColor, py::arg("color"));
  M.def("rgb_color_distance", &RGBColorDistance, py::arg("color1"), py::arg("color2"),
        "0 for equal colours, 1 for black against white");
  M.def("color_to_hex", &ColorToHexStr, py::arg("color"), "8 upper-case hexadecimal digits");
  M.def("hex_to_color", &HexStrToColor, py::arg("text"),
        "the colour of a hexadecimal text ('$7fff', '00FF8000'); 0 when it starts with no digit");
  // With red in the low byte, rgb(255, 128, 0) packs to 0x000080FF.
  M.def("rgb", &vyn::detail::PackRGB, py::arg("red"), py::arg("green"), py::arg("blue"),
        "the colour of three components (the low 8 bits of each)");
  M.def(
      "components",
      [](TColor C) {
        // Unpacks in red, green, blue order, so components(rgb(r, g, b)) gives back (r, g, b) for
        // components in 0..255.
        return std::make_tuple(vyn::detail::RedOf(C), vyn::detail::GreenOf(C),
                               vyn::detail::BlueOf(C));
      },
      py::arg("color"), "(red, green, blue) of a colour");
  M.def(
      "hsi_to_rgb",
      [](Double H, Double S, Double I) {
        // The outputs start at 0 and HSItoRGB fills them through references. Their Integer type
        // decides the Python ints in the tuple.
        Integer R = 0, G = 0, B = 0;
        HSItoRGB(H, S, I, R, G, B);
        return std::make_tuple(R, G, B);
      },
      py::arg("hue"), py::arg("saturation"), py::arg("intensity"), "(red, green, blue)");
  M.def(
      "rgb_to_hsi",
      [](Integer R, Integer G, Integer B) {
        Double H = 0, S = 0, I = 0;
        RGBtoHSI(R, G, B, H, S, I);
        return std::make_tuple(H, S, I);
      },
      py::arg("red"), py::arg("green"), py::arg("blue"),
      "(hue, saturation, intensity); the hue of a gray is -1");
  M.def(
      "cmy_to_rgb",
      [](Double C, Double Mg, Double Y) {
        // These outputs are Byte, not Integer as in hsi_to_rgb, so each returned component stays
        // within a byte.
        Byte R = 0, G = 0, B = 0;
        CMYtoRGB(C, Mg, Y, R, G, B);
        return std::make_tuple(R, G, B);
      },
      py::arg("cyan"), py::arg("magenta"), py::arg("yellow"), "(red, green, blue)");
  M.def(
      "rgb_to_cmy",
      [](Byte R, Byte G, Byte B) {
        Double C = 0, Mg = 0, Y = 0;
        RGBtoCMY(R, G, B, C, Mg, Y);
        return std::make_tuple(C, Mg, Y);
      },
      py::arg("red"), py::arg("green"), py::arg("blue"), "(cyan, magenta, yellow)");
  M.def(
      "cmyk_to_cmy",
      [](Double C, Double Mg, Double Y, Double K) {
        // The three parameters are the lambda's own copies and serve both as input and as result.
        // CMYKtoCMY rewrites them, and black is read only.
        CMYKtoCMY(C, Mg, Y, K);
        return std::make_tuple(C, Mg, Y);
      },
      py::arg("cyan"), py::arg("magenta"), py::arg("yellow"), py::arg("black"));
  M.def(
      "cmy_to_cmyk",
      [](Double C, Double Mg, Double Y) {
        // CMYtoCMYK reads cyan, magenta and yellow and writes them back along with K, so all four
        // values come from the one call.
        Double K = 0;
        CMYtoCMYK(C, Mg, Y, K);
        return std::make_tuple(C, Mg, Y, K);
      },
      py::arg("cyan"), py::arg("magenta"), py::arg("yellow"), "(cyan, magenta, yellow, black)");
  // gamma defaults to 1.0 when Python omits it.
  M.def("wavelength_to_color", &WavelengthToColor, py::arg("nanometres"), py::arg("gamma") = 1.0,
        "the colour of light of that wavelength; black outside 380..779");
  M.def(
      "random_color", []() { return RandomColor(); },
      "a colour drawn from the library's process-wide generator");
}

// Registers the name lookups and the fixed colour tables. Each call builds a new Python object
// from the library's tables.
void RegisterNames(py::module_& M) {
  M.def("color_name", &ObtainColorName, py::arg("color"),
        "the name of a colour ('SkyBlue'), or its hexadecimal text when it has none");
  M.def(
      "named_colors",
      []() {
        py::dict D;  // in table order
        // The library's name and colour tables are read from index 1 to 466 in step. Their entry 0
        // is never read.
        for (Integer I = 1; I <= 466; ++I) {
          // Assigning to an existing dict key keeps its first position but replaces the value, so
          // a repeated name would keep the colour of its last entry.
          D[FromString(String(AllVYNColorNames[I]))] = AllVYNColors[I];
        }
        return D;
      },
      "the 466 named colours as a dict name -> colour, in the library's table order");
  M.def(
      "x11_colors", []() { return ListOf(X11Colors); },
      "the 145 colours of the X11 and web colour names");
  M.def(
      "predefined_colors", []() { return ListOf(PredefinedColors); },
      "the 47 colours a colour picker offers (system colours included)");
  M.def("palette_preset", &Preset, py::arg("name"),
        "a preset key-colour list: geo1, geo2, geo3, rainbow, circle, morgenstemning, contrast");
}

// Wraps TColorArray. Python indexes are turned into the library's 1-based entries by
// OneBasedIndex, so a palette of 1000 entries maps index 0 to entry 1 and index -1 to entry 1000.
void RegisterColorArray(py::module_& M) {
  py::class_<TColorArray>(M, "ColorArray",
                          "A palette (1000 entries through the rainbow by default). Indexes "
                          "count from 0, negative ones from the end.")
      .def(py::init([](Integer Size) {
             // The palette is created without an owner. The size is checked only after
             // construction, but the unique_ptr frees the palette when the ValueError is thrown.
             auto A = std::make_unique<TColorArray>(nullptr);
             // size 0 or a negative size is refused before SetSize ever sees it.
             if (Size < 1) throw py::value_error("a palette has at least one entry");
             A->SetSize(Size);
             return A;
           }),
           py::arg("size") = TColorArray::DefaultSize)
      .def("__len__", &TColorArray::Size)
      .def("__getitem__",
           [](const TColorArray& A, py::handle Ix) {
             // An index outside -size..size-1 raises IndexError in OneBasedIndex, before the
             // palette is read.
             return A.GetColorElem(OneBasedIndex(Ix, A.Size(), "palette"));
           })
      .def("__setitem__",
           [](TColorArray& A, py::handle Ix, TColor C) {
             // The same index conversion as __getitem__. The colour is converted to TColor by
             // pybind11 before the lambda runs.
             A.SetColorElem(OneBasedIndex(Ix, A.Size(), "palette"), C);
           })
      .def("__iter__",
           [](const TColorArray& A) {
             // All entries are copied into a list first, so writes to the palette during the loop
             // do not change what the iteration yields.
             py::list L;
             for (Integer I = 1; I <= A.Size(); ++I) L.append(A.GetColorElem(I));
             return py::iter(L);
           })
      .def("__eq__", [](const TColorArray& A, const TColorArray& B) { return A.IsEqual(&B); })
      .def_property(
          "size", &TColorArray::Size,
          [](TColorArray& A, Integer N) {
            // Resize reports a refused size by returning false, which becomes ValueError. Setting
            // size to 0, for example, leaves the palette as it was.
            if (!A.Resize(N)) throw py::value_error("a palette has at least one entry");
          },
          "the number of entries; growing adds black entries")
      .def("fill", &TColorArray::Fill, py::arg("color"))
      .def(
          "fill_by_interpolation",
          [](TColorArray& A, py::object Colors, Integer Levels) {
            // A str is checked first and taken as a preset name. Anything else must convert to a
            // list of colour ints, or pybind11 raises a cast error before FillByInterpolation
            // runs.
            const std::vector<TColor> Keys = py::isinstance<py::str>(Colors)
                                                 ? Preset(Colors.cast<std::string>())
                                                 : Colors.cast<std::vector<TColor>>();
            A.FillByInterpolation(Levels, Keys);
          },
          py::arg("colors"), py::arg("levels") = 0,
          "the palette as a blend through key colours (a list, or a preset name); levels > 0 "
          "quantises it into levels + 1 bands, the first and last about half as wide")
      .def(
          "color_to_index",
          [](const TColorArray& A, TColor C) {
            // ColorToIndex returns a 1-based entry and sets Distance through its reference
            // parameter.
            Double Distance = 0;
            const Integer Ix = A.ColorToIndex(C, Distance);
            // Subtracting 1 turns the library's entry number into a Python index, so entry 1 comes
            // back as 0.
            return std::make_tuple(Ix - 1, Distance);
          },
          py::arg("color"),
          "(index, distance) of the nearest entry; (0, 1.0) when no entry is nearer than 1")
      .def("mirror", &TColorArray::MirrorColors)
      .def("invert", &TColorArray::InvertColors)
      .def(
          "save",
          [](const TColorArray& A, py::handle Path) {
            // Entries 1 to Size are stored, which is always the whole palette. The library's bool
            // result is passed through to Python.
            return A.StoreOnFile(1, A.Size(), PathName(Path));
          },
          py::arg("path"), "writes the palette file; False when it cannot be written")
      .def(
          "load",
          [](TColorArray& A, py::handle Path, bool AdjustSize) {
            // adjust_size is passed to LoadFromFile unchanged.
            return A.LoadFromFile(PathName(Path), AdjustSize);
          },
          py::arg("path"), py::arg("adjust_size") = true,
          "reads a palette file; False (palette unchanged) when it cannot be read")
      .def_property(
          "on_change", [](const TColorArray& A) { return GetOnChange(A); },
          [](TColorArray& A, py::object F) { SetOnChange(A, std::move(F)); },
          "a callable(palette) called after every change, or None");
}

}  // namespace

// Adds the conversion functions, the name lookups and the ColorArray class to the same module M.
void RegisterColors(py::module_& M) {
  RegisterConversions(M);
  RegisterNames(M);
  RegisterColorArray(M);
}

}  // namespace vyn::python
