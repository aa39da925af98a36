// The Python module vyn: the library from a Python script. Each area is bound in its own file.
#include <cstddef>
#include <string>

#include "vyn/platform/paths.h"
#include "vyn/version.h"

#include "python/vyn_python.h"

namespace vyn::python {

String ToString(py::handle Text) {
  // The encoder returns a new reference, which is stolen so that it is released on every path; it
  // returns null, raising here, when Text is not a str.
  const py::object Bytes = py::reinterpret_steal<py::object>(
      PyUnicode_AsEncodedString(Text.ptr(), "utf-16-le", "surrogatepass"));
  if (!Bytes) throw py::error_already_set();
  char* Data = nullptr;
  Py_ssize_t Size = 0;
  if (PyBytes_AsStringAndSize(Bytes.ptr(), &Data, &Size) != 0) throw py::error_already_set();
  // Each code unit takes two bytes; "utf-16-le" writes no byte order mark, so Size / 2 is exactly
  // the unit count. For example, 'é' gives the bytes E9 00 and the unit 0x00E9.
  String S(static_cast<std::size_t>(Size) / 2, u'\0');
  for (std::size_t I = 0; I < S.size(); ++I) {
    const auto Lo = static_cast<unsigned char>(Data[2 * I]);
    const auto Hi = static_cast<unsigned char>(Data[2 * I + 1]);
    // Little-endian: the low byte comes first.
    S[I] = static_cast<char16_t>(Lo | (Hi << 8));
  }
  return S;
}

py::str FromString(const String& S) {
  std::string Bytes(S.size() * 2, '\0');
  for (std::size_t I = 0; I < S.size(); ++I) {
    Bytes[2 * I] = static_cast<char>(S[I] & 0xFF);
    Bytes[2 * I + 1] = static_cast<char>(S[I] >> 8);
  }
  // With a fixed byte order a leading U+FEFF in S is kept as a character rather than taken as a
  // byte order mark.
  int ByteOrder = -1;  // little-endian
  PyObject* Text = PyUnicode_DecodeUTF16(Bytes.data(), static_cast<Py_ssize_t>(Bytes.size()),
                                         "surrogatepass", &ByteOrder);
  if (!Text) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(Text);
}

String PathName(py::handle Path) {
  // os.fsencode turns str, bytes or os.PathLike into bytes in the file system encoding and raises
  // TypeError for anything else.
  const py::bytes Host = py::module_::import("os").attr("fsencode")(Path);
  return HostPathName(std::string(Host));
}

py::bytes EncodedBytes(py::handle Text, const char* Encoding) {
  PyObject* Bytes = PyUnicode_AsEncodedString(Text.ptr(), Encoding, "strict");
  if (!Bytes) throw py::error_already_set();
  return py::reinterpret_steal<py::bytes>(Bytes);
}

Integer OneBasedIndex(py::handle Index, Integer Count, const char* What) {
  if (!PyLong_Check(Index.ptr()))
    throw py::type_error(std::string(What) + " indices must be integers");
  int Overflow = 0;
  // Overflow is set for an int beyond long long and is tested together with the range below.
  const long long I = PyLong_AsLongLongAndOverflow(Index.ptr(), &Overflow);
  const long long Ix = I < 0 ? I + Count : I;
  if (Overflow != 0 || Ix < 0 || Ix >= Count)
    throw py::index_error(std::string(What) + " index out of range");
  // Example: with Count 5, index -1 becomes 4 and returns 5, index 0 returns 1, and index 5 or -6
  // raises IndexError.
  return static_cast<Integer>(Ix + 1);
}

}  // namespace vyn::python

PYBIND11_MODULE(vyn, M) {
  M.doc() =
      "vyn: exact number formatting, a small regular-expression matcher, checksums and codecs, "
      "colours and palettes, the library's containers with their files, drawing into bitmaps, and "
      "HTML pages from templates.";
  M.attr("__version__") = VYN_VERSION_STRING;
  // The exception classes and the translator are registered before any other area is set up.
  vyn::python::RegisterErrors(M);
  vyn::python::RegisterFormat(M);
  vyn::python::RegisterGrep(M);
  vyn::python::RegisterChecksums(M);
  vyn::python::RegisterColors(M);
  vyn::python::RegisterContainers(M);
  vyn::python::RegisterHtml(M);
  vyn::python::RegisterGraphics(M);
}
