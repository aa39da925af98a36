// vyn demo: the page. The template below is written into the output directory as template.html and
// read back by THtmlProducer, whose OnHTMLTag handler fills its tags from the steps recorded:
//   <#title>               the page's title
//   <#dir>                 the output directory
//   <#count steps|calls|pictures>
//   <#contents>            the list of steps, each a link to its section
//   <#steps>               every step: its calls with their results beside what it made
// Every text that goes into the page is escaped with MakeStringHTMLCompatible; a tag the handler
// does not know ends the tour with TDemoFault, so a template fault cannot pass unseen.
#include <cstdio>
#include <string>
#include <string_view>

#include "vyn/html/htmlsupport.h"
#include "vyn/platform/stream.h"
#include "vyn/streams/streams.h"
#include "vyn/version.h"

#include "demo.h"

namespace vyn::cli {

namespace {

// The template: ASCII only, as the byte-per-character stream writes it.
constexpr std::string_view kTemplate = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title><#title></title>
<style>
body { font-family: "DejaVu Sans", sans-serif; margin: 0 auto; max-width: 1200px; padding: 0 16px;
       color: #202020; line-height: 1.4; }
header { border-bottom: 2px solid #3070c0; margin-bottom: 12px; }
h1 { color: #3070c0; margin-bottom: 4px; }
h2 { border-bottom: 1px solid #ccc; margin-top: 32px; }
h2 .unit { font-size: 60%; color: #805020; font-weight: normal; margin-left: 8px; }
nav ol { columns: 3; padding-left: 20px; }
code, pre { font-family: "DejaVu Sans Mono", monospace; font-size: 13px; }
.pair { display: grid; grid-template-columns: minmax(0, 11fr) minmax(0, 9fr); gap: 20px;
        align-items: start; }
table.calls { border-collapse: collapse; width: 100%; }
table.calls td { border-top: 1px solid #e4e4e4; padding: 3px 6px; vertical-align: top; }
table.calls td.code code { white-space: pre-wrap; }
table.calls td.result { white-space: pre; background: #f3f8ff; }
table.calls td.raised { color: #a01010; white-space: normal; background: #fff3f3; }
figure { margin: 0 0 16px 0; }
figcaption { font-size: 90%; color: #555; margin-bottom: 4px; }
figure img { max-width: 100%; border: 1px solid #ccc; image-rendering: pixelated; }
table.data { border-collapse: collapse; }
table.data th, table.data td { border: 1px solid #ccc; padding: 2px 8px; text-align: left; }
pre { background: #f6f6f6; border: 1px solid #ddd; padding: 6px; overflow-x: auto; margin: 0; }
.swatch { display: inline-block; width: 28px; height: 18px; border: 1px solid #888;
          vertical-align: middle; margin: 0 6px 0 12px; }
footer { border-top: 1px solid #ccc; margin: 32px 0; padding-top: 8px; color: #555; }
@media (max-width: 800px) { .pair { grid-template-columns: 1fr; } }
</style>
</head>
<body>
<header>
<h1><#title></h1>
<p>Each step called the library as it stands below: on the left every call with its result, on
the right what it made. <#count steps> steps, <#count calls> calls and <#count pictures> pictures,
written into <code><#dir></code>; <code>File("name")</code> in a call stands for the file of that
name there.</p>
<nav><#contents></nav>
</header>
<main>
<#steps>
</main>
<footer>Made by <code>vyn demo</code>: THtmlProducer read <a href="template.html">template.html</a>
and an OnHTMLTag handler filled its tags (&lt;#name parameters&gt;).</footer>
</body>
</html>
)";

// Text as HTML text or as the value of an attribute in double quotes.
std::string Html(std::string_view Utf8) {
  return StringToUtf8(MakeStringHTMLCompatible(Utf8ToString(Utf8)));
}

// Code laid out for reading: a statement per line at the semicolons and braces that stand outside
// parentheses and literals, indented by the braces around it.
std::string LaidOut(std::string_view Code) {
  std::string Text;
  int Parens = 0, Braces = 0;
  bool Literal = false;
  const auto NewLine = [&] {
    while (!Text.empty() && Text.back() == ' ') Text.pop_back();
    if (!Text.empty() && Text.back() == '\n') Text.pop_back();  // no empty line before a "}"
    Text += '\n';  // appended apart: GCC 12 at -O3 warns falsely (-Wrestrict) on "\n" + string
    Text.append(2 * static_cast<std::size_t>(Braces), ' ');
  };
  for (std::size_t I = 0; I < Code.size(); ++I) {
    const char C = Code[I];
    if (Literal) {
      Text += C;
      if (C == '\\' && I + 1 < Code.size()) {
        Text += Code[++I];
      } else if (C == '"') {
        Literal = false;
      }
      continue;
    }
    if (C == ' ' && !Text.empty() && Text.back() == ' ') continue;
    if (C == ' ' && (Text.empty() || Text.back() == '\n')) continue;
    switch (C) {
      case '"':
        Literal = true;
        break;
      case '(':
        ++Parens;
        break;
      case ')':
        --Parens;
        break;
      default:
        break;
    }
    if (Parens == 0 && C == '}' && Braces > 0) {
      --Braces;
      NewLine();
    }
    Text += C;
    if (Parens == 0 && C == '}') {  // a statement after the block starts a line of its own
      const std::size_t Next = Code.find_first_not_of(' ', I + 1);
      if (Next != std::string_view::npos && Code[Next] != ';' && Code[Next] != ')') NewLine();
      continue;
    }
    if (Parens == 0 && C == '{') {
      ++Braces;
      NewLine();
    } else if (Parens == 0 && C == ';' && I + 1 < Code.size()) {
      NewLine();
    }
  }
  while (!Text.empty() && (Text.front() == '\n' || Text.front() == ' ')) Text.erase(0, 1);
  return Text;
}

std::string CssColor(TColor Color) {
  char Text[8];
  std::snprintf(Text, sizeof Text, "#%02x%02x%02x", Color & 0xFFu, Color >> 8 & 0xFFu,
                Color >> 16 & 0xFFu);
  return Text;
}

std::string ExhibitHtml(const TDemoExhibit& X) {
  std::string H = "<figure>";
  switch (X.Kind) {
    case TDemoExhibit::Picture:
      H += "<figcaption>" + Html(X.Caption) + "</figcaption><img src=\"" + Html(X.File) +
           "\" alt=\"" + Html(X.Caption) + "\"" +
           (X.Width > 0 ? " width=\"" + std::to_string(X.Width) + "\"" : std::string()) + ">";
      break;
    case TDemoExhibit::Link:
      H += "<figcaption><a href=\"" + Html(X.File) + "\">" + Html(X.Caption) + "</a></figcaption>";
      break;
    case TDemoExhibit::Table:
      H += "<figcaption>" + Html(X.Caption) + "</figcaption><table class=\"data\">";
      for (std::size_t R = 0; R < X.Rows.size(); ++R) {
        const char* Cell = R == 0 ? "th" : "td";
        H += "<tr>";
        for (const std::string& C : X.Rows[R]) {
          H += std::string("<") + Cell + ">" + Html(C) + "</" + Cell + ">";
        }
        H += "</tr>";
      }
      H += "</table>";
      break;
    case TDemoExhibit::Text:
      H += "<figcaption><a href=\"" + Html(X.File) + "\">" + Html(X.Caption) +
           "</a></figcaption><pre>" + Html(X.Body) + "</pre>";
      break;
    case TDemoExhibit::Swatches:
      H += "<figcaption>" + Html(X.Caption) + "</figcaption><div>";
      for (const auto& [Label, Color] : X.Colors) {
        H += "<span class=\"swatch\" style=\"background:" + CssColor(Color) + "\"></span>" +
             Html(Label) + " ";
      }
      H += "</div>";
      break;
  }
  return H + "</figure>\n";
}

std::string StepHtml(const TDemoStep& S, std::size_t Number) {
  std::string H = "<section id=\"" + Html(S.Id) + "\">\n<h2>" + std::to_string(Number) + ". " +
                  Html(S.Title) + "<span class=\"unit\">" + Html(S.Unit) + "</span></h2>\n<p>" +
                  Html(S.Summary) + "</p>\n<div class=\"pair\">\n<table class=\"calls\">\n";
  for (const TDemoLine& L : S.Lines) {
    H += "<tr><td class=\"code\"><code>" + Html(LaidOut(L.Code)) + "</code></td>";
    if (L.Raised) {
      H += "<td class=\"raised\">raises " + Html(L.Result) + "</td>";
    } else if (L.HasResult) {
      H += "<td class=\"result\"><code>" + Html(L.Result) + "</code></td>";
    } else {
      H += "<td></td>";
    }
    H += "</tr>\n";
  }
  H += "</table>\n<div class=\"exhibits\">\n";
  for (const TDemoExhibit& X : S.Exhibits) H += ExhibitHtml(X);
  return H + "</div>\n</div>\n</section>\n";
}

// The text of the tag Name with Params on the page of Tour.
std::string TagText(const TDemoTour& Tour, std::u16string_view Name, std::u16string_view Params) {
  const auto& Steps = Tour.Steps();
  if (Name == u"title") return Html("vyn " VYN_VERSION_STRING ": a tour of the library");
  if (Name == u"dir") return Html(Tour.OutDir());
  if (Name == u"contents") {
    std::string H = "<ol>\n";
    for (const TDemoStep& S : Steps) {
      H += "<li><a href=\"#" + Html(S.Id) + "\">" + Html(S.Title) + "</a></li>\n";
    }
    return H + "</ol>";
  }
  if (Name == u"steps") {
    std::string H;
    for (std::size_t I = 0; I < Steps.size(); ++I) H += StepHtml(Steps[I], I + 1);
    return H;
  }
  if (Name == u"count") {
    if (Params == u"steps") return std::to_string(Steps.size());
    if (Params == u"calls") return std::to_string(Tour.Calls());
    if (Params == u"pictures") return std::to_string(Tour.Pictures());
    throw TDemoFault("the template counts unknown things: " + StringToUtf8(String(Params)));
  }
  throw TDemoFault("the template has an unknown tag: " + StringToUtf8(String(Name)));
}

}  // namespace

std::string StepPage(TDemoTour& Tour) {
  const auto File = [&Tour](const char* Name) { return Tour.File(Name); };
  TDemoStep& S = Tour.Begin(
      "page", "This page", "html",
      "THtmlProducer turns a template into a page: it reads template.html, hands every tag "
      "<#name parameters> to its OnHTMLTag handler, and puts what the handler gives in the tag's "
      "place. The handler here writes the steps, every text escaped with "
      "MakeStringHTMLCompatible.");
  {
    TFileStream Out(File("template.html"), fmCreate);
    WriteStringStream(Out, Utf8ToString(kTemplate));
  }
  VYN_DEMO_RUN(S, THtmlProducer Producer(nullptr));
  VYN_DEMO_RUN(S, Producer.ReadTemplateFromFile(File("template.html")));
  VYN_DEMO_RUN(
      S, Producer.SetOnHTMLTag([&Tour](TObject*, String Name, String Params, String& Replacement) {
        Replacement = Utf8ToString(TagText(Tour, Name, Params));
      }));
  VYN_DEMO_RUN(S, Producer.Convert(); Producer.WriteConvertedHTMLToFile(File("index.html")));
  return Tour.HostFile("index.html");
}

}  // namespace vyn::cli
