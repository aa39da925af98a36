// What every source of the Python module shares: the exact conversion between Python str and the
// library's UTF-16 String, host paths, callables as event handlers, 0-based Python indexes, and
// the registration function of each area. Every source of the module includes this header first,
// so that the String conversion below is the one every binding sees.
//
// Areas. Each area of the library is bound in its own source file (vyn_format.cpp,
// vyn_containers.cpp, ...) that defines one Register...(py::module_&) function; vyn_module.cpp
// calls them in order. A new area is a new file, its declaration here and one line there.
#pragma once

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>
#include <utility>

#include "vyn/platform/classes.h"
#include "vyn/platform/types.h"

namespace py = pybind11;

namespace vyn::python {

// The UTF-16 code units of a Python str, exactly: characters beyond U+FFFF become surrogate
// pairs and lone surrogates stay lone (the "surrogatepass" error handler), so every str comes back
// from FromString as it was given, except that two adjacent lone surrogates that form a pair come
// back as the one character they encode.
String ToString(py::handle Text);
// The Python str of S; lone surrogates stay lone surrogates.
py::str FromString(const String& S);

// The library's name for a path given by Python (str, bytes or os.PathLike): the host path exactly
// as given, through HostPathName, so "/tmp/a\\b" is that host file and no drive mapping applies.
String PathName(py::handle Path);

// The bytes of a str in a one-byte Encoding ("latin-1", "ascii"); a character the encoding
// lacks raises UnicodeEncodeError (a ValueError).
py::bytes EncodedBytes(py::handle Text, const char* Encoding);

// A Python index into a sequence of Count items (0-based, negative from the end) as the
// library's 1-based index; raises IndexError naming What when it lies outside, TypeError when it
// is not an int.
Integer OneBasedIndex(py::handle Index, Integer Count, const char* What);

// A Python callable as a TNotifyEvent: it is called with the Python object of the sender (the
// wrapper of the object whose event fires). An exception the callable raises propagates out of the
// library call that fired the event as that Python exception.
template <typename T>
struct NotifyHandler {
  py::object Callable;
  void operator()(TObject* Sender) const {
    Callable(py::cast(dynamic_cast<T*>(Sender), py::return_value_policy::reference));
  }
};

// The Python callable set as OnChange of Object, or None.
template <typename T>
py::object GetOnChange(const T& Object) {
  const auto* H = Object.OnChange().template target<NotifyHandler<T>>();
  return H ? H->Callable : py::none();
}
// Sets OnChange of Object to Callable (None clears it).
template <typename T>
void SetOnChange(T& Object, py::object Callable) {
  if (Callable.is_none()) {
    Object.SetOnChange(nullptr);
    return;
  }
  if (!PyCallable_Check(Callable.ptr())) throw py::type_error("on_change must be callable or None");
  Object.SetOnChange(NotifyHandler<T>{std::move(Callable)});
}

// The areas.
void RegisterErrors(py::module_& M);
void RegisterFormat(py::module_& M);
void RegisterGrep(py::module_& M);
void RegisterChecksums(py::module_& M);
void RegisterColors(py::module_& M);
void RegisterContainers(py::module_& M);
void RegisterHtml(py::module_& M);
void RegisterGraphics(py::module_& M);

}  // namespace vyn::python

namespace pybind11::detail {

// vyn::String (std::u16string) to and from str through vyn::python::ToString and FromString.
template <>
struct type_caster<std::u16string> {
  PYBIND11_TYPE_CASTER(std::u16string, const_name("str"));
  bool load(handle Source, bool) {
    if (!Source || !PyUnicode_Check(Source.ptr())) return false;
    value = vyn::python::ToString(Source);
    return true;
  }
  static handle cast(const std::u16string& S, return_value_policy, handle) {
    return vyn::python::FromString(S).release();
  }
};

}  // namespace pybind11::detail
