// The regular-expression matcher TGrep (vyn/text/grep.h) as vyn.Grep. Text positions count from
// 1, as in the library.
#include <memory>

#include "vyn/text/grep.h"

#include "python/vyn_python.h"

namespace vyn::python {

void RegisterGrep(py::module_& M) {
  py::class_<TGrep>(M, "Grep",
                    "A compiled pattern of the library's small regular-expression language "
                    "(literals, '.', sets '[a-z]', groups '(ab)', '*', '+', '?', '^', '$').")
      .def(py::init([](const String& Pattern, bool IgnoreCase) {
             // The owner is null; the Python object owns the matcher through the returned
             // unique_ptr.
             auto G = std::make_unique<TGrep>(nullptr);
             // The case setting is in place before SetRegExp runs.
             G->SetIgnoreCase(IgnoreCase);
             G->SetRegExp(Pattern);  // raises VYNStringlError for a pattern that does not compile
             return G;
           }),
           py::arg("pattern"), py::arg("ignore_case") = false,
           "compiles pattern; raises vyn.VYNStringlError with the library's message when it "
           "does not compile")
      .def(
          "search",
          [](TGrep& G, const String& Text, Integer Start) -> py::object {
            // The start is set again on every call, so the start of an earlier search never
            // carries over to this one.
            G.SetSearchStartPos(Start);
            if (!G.MatchString(Text)) return py::none();
            // Example: pattern 'b+' on 'abbc' with start 1 gives (2, 3).
            return py::make_tuple(G.MatchStartPos(), G.MatchEndPos());
          },
          py::arg("text"), py::arg("start") = 1,
          "the first match at or after position start (from 1) as (first, last) positions, "
          "both counted from 1 and inclusive (an empty match ends one before it starts), or "
          "None. Positions count UTF-16 code units: a character beyond U+FFFF is two.")
      .def_property_readonly("pattern", &TGrep::RegExp)
      .def_property_readonly("ignore_case", &TGrep::IgnoreCase)
      .def_property_readonly("token_count", &TGrep::NrOfRegExpTokens,
                             "the number of compiled tokens, 0..64")
      .def_static("error_message", &TGrep::ErrorMessage, py::arg("code"),
                  "the message of a compile error code ('no errors' for 0)");
}

}  // namespace vyn::python
