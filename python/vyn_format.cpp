// Number and value formatting (vyn/text/format.h). Every function returns the library's text
// character by character; none raises for values, widths or digit counts (the library's fallbacks
// apply). Python floats are doubles; strff and field_str widen them to 80 bits exactly.
#include <limits>

#include "vyn/text/format.h"

#include "python/vyn_python.h"

namespace vyn::python {
namespace {

// A tri-state as Python sees it: True, False or None.
py::object FromTriState(TTriState V) {
  // Only tsTrue gives True; any state other than tsUndefined and tsTrue gives False.
  if (V == tsUndefined) return py::none();
  return py::bool_(V == tsTrue);
}
// None is the undefined state; anything else goes through pybind11's cast to bool, which raises a
// cast error for a value it cannot convert rather than treating it as False.
TTriState ToTriState(py::handle V) {
  if (V.is_none()) return tsUndefined;
  return V.cast<bool>() ? tsTrue : tsFalse;
}

// A list of Python ints takes the integer form of CreateParList, any other list the double form.
String ParList(const py::sequence& Values, bool TrailingComma, Integer MaxCount,
               Integer SigDigits) {
  // PyLong_Check is also true for bool, so [True, 2] takes the integer form, and an empty sequence
  // keeps AllInts true and takes the integer form too.
  bool AllInts = true;
  for (const py::handle V : Values) {
    AllInts = AllInts && PyLong_Check(V.ptr());
  }
  // For example, [1, 2, 3] gives '[1,2,3]' and ignores sig_digits, while [1, 2.5] goes to the
  // double form, where the 1 is formatted with sig_digits as well.
  if (AllInts) {
    return CreateParList(Values.cast<TIntArray>(), TrailingComma, MaxCount);
  }
  return CreateParList(Values.cast<TDoubleArray>(), TrailingComma, MaxCount, SigDigits);
}

}  // namespace

void RegisterFormat(py::module_& M) {
  // The Python float arrives as a double and is turned into the library's Extended before strff is
  // called.
  M.def(
      "strff", [](double V, Integer W, Integer D) { return strff(Extended{V}, W, D); },
      py::arg("value"), py::arg("width"), py::arg("decimals"),
      "value in a field of |width| characters: fixed notation with decimals >= 0, the exponent "
      "form with two exponent digits for -2 and four for other negative decimals; a negative "
      "width pads with zeros. strff(3.14159, 8, 2) == '    3.14'");
  M.def(
      "strff_force_plus",
      [](double V, Integer W, Integer D) { return strffForcePlus(Extended{V}, W, D); },
      py::arg("value"), py::arg("width"), py::arg("decimals"),
      "strff with a '+' on values >= 0: strff_force_plus(3.14159, 8, 2) == '   +3.14'");
  M.def(
      "field_str", [](double V, Integer W, Integer D) { return FieldStr(Extended{V}, W, D); },
      py::arg("value"), py::arg("width"), py::arg("decimals"),
      "the field conversion under all number formatting (four exponent digits)");
  // FormatData is bound directly, so its own parameter types decide how pybind11 converts the
  // Python arguments.
  M.def("format_data", &FormatData, py::arg("value"), py::arg("width"), py::arg("decimals"),
        "fixed notation with 0..8 decimals when the magnitude suits them, else the exponent "
        "form: format_data(1e10, 12, 0) == ' 1.00000000000E+10'");
  M.def(
      "sig_dig_str",
      [](double V, Integer W, Integer Digits, bool Strip) {
        // SigDigStr receives the double unchanged, with no Extended widening.
        return SigDigStr(V, W, Digits, Strip);
      },
      py::arg("value"), py::arg("width"), py::arg("sig_digits"), py::arg("strip") = false,
      "value with sig_digits significant digits in a field of width; strip removes the blanks: "
      "sig_dig_str(123.456, 8, 4) == '   123.5'");
  M.def(
      "auto_format_data",
      [](double V, Integer Digits, bool Comma) { return AutoFormatData(V, Digits, Comma); },
      py::arg("value"), py::arg("sig_digits"), py::arg("decimal_comma") = false,
      "a compact form with 2..16 significant digits: auto_format_data(1234.567, 5) == '1234.6'");
  M.def(
      "time_string",
      [](double Seconds, Integer Format) {
        // Formats outside 0..255 are unknown formats as much as 6..255 are: the empty text.
        const Byte F = Format < 0 || Format > 255 ? Byte{255} : static_cast<Byte>(Format);
        // The clamp also stops wraparound: a plain cast of 257 to Byte would give 1 and return
        // format 1 text instead of ''.
        return TimeString(Seconds, F);
      },
      py::arg("seconds"), py::arg("format") = 0,
      "a duration as clock text; for 3723.5 seconds format 0 gives '01:02:03.50', 1 '01:02:03', "
      "2 ' 1h02', 3 ' 1h02'03\"', 4 '01:02', 5 ' 1:02a'; other formats give ''");
  M.def("bool_to_str", &BoolToStr, py::arg("value"), py::arg("style") = 0,
        "a truth value in one of eight styles: 0 'TRUE', 1 'T', 2 '.T.', 3 '1', 4 '-1', 5 'FF', "
        "6 'YES', 7 'GOOD' (and their false forms)");
  // The text argument goes through the u16string caster, so an argument that is not a str fails at
  // the call with a TypeError.
  M.def(
      "str_to_tri_state", [](const String& T) { return FromTriState(StrToTriState(T)); },
      py::arg("text"),
      "True for 'true', '1', '+1', 'yes'; False for 'false', '-1', 'no'; else None");
  // The value is taken as a plain object so that None is accepted; ToTriState then chooses the
  // state.
  M.def(
      "tri_state_to_str",
      [](py::object V, Integer Style) { return TriStateToStr(ToTriState(V), Style); },
      py::arg("value"), py::arg("style") = 0,
      "the text of True, False or None in style 0 ('true'/'false'/''), 1 ('1'/'-1'/'0') or 2 "
      "('yes'/'no'/'unknown')");
  // ParList takes any Python sequence, so a tuple works as well as a list.
  M.def("create_par_list", &ParList, py::arg("values"), py::arg("trailing_comma") = false,
        py::arg("max_count") = 0, py::arg("sig_digits") = 3,
        "a bracketed list: ints as they are ('[1,2,3]'), other numbers with sig_digits "
        "significant digits ('[0.50,1.23E+03]'); max_count > 0 shortens it with '...'");
}

}  // namespace vyn::python
