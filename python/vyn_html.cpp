// The HTML unit (vyn/html/htmlsupport.h): HtmlProducer, whose "<#name>" tags a Python callable
// fills, and the URL, entity and page helpers as functions.
#include <memory>
#include <utility>

#include "vyn/html/htmlsupport.h"

#include "python/vyn_python.h"

namespace vyn::python {
namespace {

// A callable(name, params) -> str or None as the producer's tag handler. None keeps the tag as
// it stands in the template; any other result must be a str.
struct TagHandler {
  // The handler holds its own reference to the callable, so the callable stays alive for as long
  // as the producer stores the handler.
  py::object Callable;
  void operator()(TObject*, const String& TagName, const String& Params,
                  String& Replacement) const {
    // The sender is ignored; an exception raised by the callable leaves this call as a pybind11
    // error, and the producer call that fired the handler does not complete.
    const py::object Result = Callable(FromString(TagName), FromString(Params));
    // Replacement is left untouched here, and the producer then keeps the tag as it was.
    if (Result.is_none()) return;
    // A str is required explicitly, so a wrong type gives this message rather than a failure
    // inside ToString.
    if (!py::isinstance<py::str>(Result))
      throw py::type_error("a tag handler must return a str or None");
    Replacement = ToString(Result);
  }
};

py::object GetOnTag(const THtmlProducer& P) {
  // target<TagHandler> recovers the callable only when the stored handler is a TagHandler; any
  // other handler, or none, reads as None.
  const auto* H = P.OnHTMLTag().target<TagHandler>();
  return H ? H->Callable : py::none();
}

void SetOnTag(THtmlProducer& P, py::object Callable) {
  if (Callable.is_none()) {
    P.SetOnHTMLTag(nullptr);
    return;
  }
  // The check runs at assignment, so a non-callable fails here rather than later, during convert.
  if (!PyCallable_Check(Callable.ptr())) throw py::type_error("on_tag must be callable or None");
  P.SetOnHTMLTag(TagHandler{std::move(Callable)});
}

void RegisterProducer(py::module_& M) {
  py::class_<THtmlProducer>(
      M, "HtmlProducer",
      "Turns an HTML template into a page: each special tag '<#name parameters>' is replaced by "
      "what on_tag(name, parameters) returns (name in lower case; None keeps the tag).")
      .def(py::init([](const String& Template, py::object OnTag) {
             // The owner is null; the Python object owns the producer.
             auto P = std::make_unique<THtmlProducer>(nullptr);
             // The template is set first, and SetOnTag may then raise TypeError, in which case the
             // unique_ptr frees the producer.
             P->SetTemplate(Template);
             SetOnTag(*P, std::move(OnTag));
             return P;
           }),
           py::arg("template") = String(), py::arg("on_tag") = py::none())
      .def_property(
          "template", [](const THtmlProducer& P) { return P.Template(); },
          &THtmlProducer::SetTemplate)
      .def_property("on_tag", &GetOnTag, &SetOnTag,
                    "callable(name, params) -> str or None, or None for no handler")
      .def(
          "read_template",
          [](THtmlProducer& P, py::handle Path) { P.ReadTemplateFromFile(PathName(Path)); },
          py::arg("path"),
          "the template becomes the lines of a UTF-8 text file, each ended by CR LF")
      .def("convert", &THtmlProducer::Convert,
           "the page made from the template; an exception in on_tag propagates and leaves "
           "converted as it was")
      .def_property_readonly("converted", &THtmlProducer::ConvertedHTML,
                             "the page of the last convert ('' before the first)")
      .def(
          "write",
          [](const THtmlProducer& P, py::handle Path) {
            P.WriteConvertedHTMLToFile(PathName(Path));
          },
          py::arg("path"),
          "creates or replaces the file with the converted page as UTF-8; a failure leaves an "
          "existing file as it was");
}

void RegisterHelpers(py::module_& M) {
  M.def(
      "count_words_html",
      [](const String& Text, bool IgnoreNumbers, bool InsideTag) {
        const Integer Count = CountWordsHTML(Text, IgnoreNumbers, InsideTag);
        // The tuple holds the count and InsideTag as it stands after CountWordsHTML returns.
        return py::make_tuple(Count, InsideTag);
      },
      py::arg("text"), py::arg("ignore_numbers") = false, py::arg("inside_tag") = false,
      "(words outside markup, inside_tag at the end of text); pass inside_tag on to the next "
      "line so that a tag spanning lines is followed");
  M.def("extract_http_path", &ExtractHTTPPath, py::arg("address"),
        "the directory part of an address: 'http://host/dir/page.htm' gives 'host/dir/'");
  M.def("url_encode", &URLEncode, py::arg("text"));
  M.def("url_decode", &URLDecode, py::arg("text"),
        "percent-decoding applied twice, as the library decodes");
  M.def(
      "html_entity",
      [](const String& C) {
        // size() counts UTF-16 units, so the empty string and a character beyond U+FFFF (two
        // units) are both refused.
        if (C.size() != 1) throw py::value_error("one UTF-16 character is needed");
        return AnsiToHTMLEntity(C[0]);
      },
      py::arg("char"), "the HTML form of one UTF-16 character ('\\xe9' gives '&eacute;')");
  M.def("html_entity_to_text", &HTMLEntityToAnsi, py::arg("entity"));
  M.def("resolve_html_entities", &ResolveHTMLEntities, py::arg("text"));
  M.def("html_escape", &MakeStringHTMLCompatible, py::arg("text"),
        "text safe as HTML text or as a double-quoted attribute value");
  M.def("html_head", &DefaultHTMLHead, py::arg("title"), py::arg("stylesheet") = String(),
        py::arg("charset") = String(), py::arg("language") = String(), py::arg("open_body") = true);
  M.def("html_foot", &DefaultHTMLFoot, py::arg("close_body") = true);
  M.def("extract_html_body", &ExtractHTMLBody, py::arg("page"));
  M.def(
      "html_body_to_text",
      [](const String& Body, const String& LineBreak) {
        // The empty string is accepted and passed on as u'\0'; a text of two or more units is
        // refused.
        if (LineBreak.size() > 1) throw py::value_error("line_break must be one character or ''");
        return ConvertHTMLBodyToText(Body, LineBreak.empty() ? u'\0' : LineBreak[0]);
      },
      py::arg("body"), py::arg("line_break") = String(u"\n"),
      "the text a reader sees in an HTML body; line_break '' means CR LF");
}

}  // namespace

void RegisterHtml(py::module_& M) {
  // The producer class is registered first, then the free functions.
  RegisterProducer(M);
  RegisterHelpers(M);
}

}  // namespace vyn::python
