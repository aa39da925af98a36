// The library's exceptions as Python exceptions. Every class derives from vyn.Error and carries
// the library's message unchanged (str(e) is the message); the C++ hierarchy is kept:
//
//   vyn.Error                      Exception (the platform's base class)
//     ConvertError                 EConvertError; also a ValueError
//     InOutError                   EInOutError; also an OSError, errno set
//     StreamError                  EStreamError; also an OSError
//       ReadError, WriteError, FOpenError, FCreateError
//     StringListError              EStringListError
//     InvalidGraphicError          EInvalidGraphic; also a ValueError
//     VYNError                     EVYNError, the library's own family
//       VYNColArrayError, VYNStringlError, VYNDStructError, VYNCpuIdError, VYNFileSysError,
//       VYNHtmlSupportError
#include <Python.h>

#include <cstring>
#include <exception>
#include <string>
#include <type_traits>

#include "vyn/core/errors.h"
#include "vyn/platform/bitmap.h"
#include "vyn/platform/exceptions.h"
#include "vyn/platform/stringlist.h"

#include "python/vyn_python.h"

namespace vyn::python {
namespace {

template <typename E>
bool IsA(const Exception& X) {
  if constexpr (std::is_same_v<E, Exception>) {
    return true;
  } else {
    return dynamic_cast<const E*>(&X) != nullptr;
  }
}

struct ErrorClass {
  const char* Name;
  const char* Base;      // the vyn class it derives from; null for vyn.Error
  PyObject* PythonBase;  // a further standard base, or null
  bool (*Matches)(const Exception&);
  const char* Doc;
  PyObject* Type = nullptr;
};

// Bases come before the classes derived from them, so that the translator, which takes the last
// match, finds the most derived class.
// clang-format off
ErrorClass Errors[] = {
  {"Error", nullptr, nullptr, IsA<Exception>, "Every error the library raises."},
  {"ConvertError", "Error", PyExc_ValueError, IsA<EConvertError>,
   "A value or text that cannot be converted."},
  {"InOutError", "Error", PyExc_OSError, IsA<EInOutError>,
   "A file operation failed; errno holds the system's error number."},
  {"StreamError", "Error", PyExc_OSError, IsA<EStreamError>, "A stream could not be used."},
  {"ReadError", "StreamError", nullptr, IsA<EReadError>, "A read failed or came short."},
  {"WriteError", "StreamError", nullptr, IsA<EWriteError>, "A write failed or came short."},
  {"FOpenError", "StreamError", nullptr, IsA<EFOpenError>, "A file could not be opened."},
  {"FCreateError", "StreamError", nullptr, IsA<EFCreateError>, "A file could not be created."},
  {"StringListError", "Error", nullptr, IsA<EStringListError>, "A string list operation failed."},
  {"InvalidGraphicError", "Error", PyExc_ValueError, IsA<EInvalidGraphic>,
   "A picture that cannot be read, or a bitmap size that cannot be had."},
  {"VYNError", "Error", nullptr, IsA<EVYNError>, "The library's own error family."},
  {"VYNColArrayError", "VYNError", nullptr, IsA<EVYNColArrayError>, "Colour array storage."},
  {"VYNStringlError", "VYNError", nullptr, IsA<EVYNStringlError>,
   "A regular expression that does not compile."},
  {"VYNDStructError", "VYNError", nullptr, IsA<EVYNDStructError>, "The data-structure components."},
  {"VYNCpuIdError", "VYNError", nullptr, IsA<EVYNCpuIdError>, "Processor queries."},
  {"VYNFileSysError", "VYNError", nullptr, IsA<EVYNFileSysError>, "The save dialog."},
  {"VYNHtmlSupportError", "VYNError", nullptr, IsA<EVYNHtmlSupportError>,
   "The HTML producer: memory for a template or page ran short."},
};
// clang-format on

// Sets the Python error for X: the class of its most derived entry, the message as the only
// argument and, for EInOutError, errno.
void Raise(const Exception& X) {
  const ErrorClass* Class = &Errors[0];
  for (const ErrorClass& C : Errors) {
    if (C.Matches(X)) Class = &C;
  }
  const py::handle Type(Class->Type);
  py::object Instance = Type(FromString(X.Message()));
  if (const auto* IO = dynamic_cast<const EInOutError*>(&X)) {
    Instance.attr("errno") = IO->ErrorCode();
  }
  PyErr_SetObject(Class->Type, Instance.ptr());
}

}  // namespace

void RegisterErrors(py::module_& M) {
  for (ErrorClass& C : Errors) {
    const ErrorClass* Base = nullptr;
    for (const ErrorClass& B : Errors) {
      if (C.Base && std::strcmp(B.Name, C.Base) == 0) Base = &B;
    }
    const py::object Bases =
        !Base ? py::object(py::reinterpret_borrow<py::object>(PyExc_Exception))
        : C.PythonBase
            ? py::object(py::make_tuple(py::handle(Base->Type), py::handle(C.PythonBase)))
            : py::object(py::reinterpret_borrow<py::object>(Base->Type));
    const std::string Qualified = std::string("vyn.") + C.Name;
    C.Type = PyErr_NewExceptionWithDoc(Qualified.c_str(), C.Doc, Bases.ptr(), nullptr);
    if (!C.Type) throw py::error_already_set();
    M.add_object(C.Name, py::handle(C.Type));  // the module keeps the reference
  }
  py::register_exception_translator([](std::exception_ptr P) {
    try {
      if (P) std::rethrow_exception(P);
    } catch (const Exception& X) {
      Raise(X);
    }
  });
}

}  // namespace vyn::python
