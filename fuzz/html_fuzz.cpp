// Outside text through the HTML unit: Convert agrees with a plain character-by-character reading
// of the tag rules, a handler that keeps every tag gives the template back, URLDecode agrees with
// a plain reading of its step and undoes URLEncode, ResolveHTMLEntities never lengthens a text and
// undoes MakeStringHTMLCompatible, and the page functions keep to their input: the body is found
// past any comment and script, and the text of well-formed UTF-16 is well-formed UTF-16.
#include <cstdint>
#include <string>
#include <string_view>

#include "vyn/html/htmlsupport.h"
#include "vyn/platform/strings.h"
#include "vyn/text/toolbox.h"

#include "fuzz_support.h"

namespace {

using vyn::String;
using vyn::fuzz::Check;

// The tag rules read one character at a time: "<#" up to the next ">" (or the end) is a tag, its
// name runs to the first blank or the ">", lower-cased, the rest without end blanks are its
// parameters; each tag becomes "[name|params]".
String ReferenceConvert(const String& T) {
  String Out;
  std::size_t I = 0;
  while (I < T.size()) {
    if (T[I] != u'<' || I + 1 >= T.size() || T[I + 1] != u'#') {
      Out += T[I++];
      continue;
    }
    std::size_t Close = I + 2;
    while (Close < T.size() && T[Close] != u'>') ++Close;
    String Name, Params;
    std::size_t J = I + 2;
    for (; J < Close && T[J] != u' '; ++J) Name += vyn::AsciiLower(T[J]);
    if (J < Close) Params = vyn::StripLTBlanks(T.substr(J + 1, Close - J - 1));
    Out += u"[" + Name + u"|" + Params + u"]";
    I = Close < T.size() ? Close + 1 : Close;
  }
  return Out;
}

// One decoding step read plainly.
String ReferenceDecodeStep(const String& T) {
  String Out;
  for (std::size_t I = 0; I < T.size(); ++I) {
    if (T[I] == u'%' && I + 2 < T.size() && vyn::IsHexChar(T[I + 1]) && vyn::IsHexChar(T[I + 2])) {
      Out += static_cast<char16_t>(std::stoi(vyn::StringToUtf8(T.substr(I + 1, 2)), nullptr, 16));
      I += 2;
    } else {
      Out += T[I];
    }
  }
  return Out;
}

// T without the characters C.
String Without(String T, std::u16string_view C) {
  std::erase_if(T, [C](char16_t X) { return C.find(X) != std::u16string_view::npos; });
  return T;
}

// No surrogate without its partner.
bool WellFormed(const String& T) {
  for (std::size_t I = 0; I < T.size(); ++I) {
    if (T[I] >= 0xDC00 && T[I] <= 0xDFFF) return false;
    if (T[I] >= 0xD800 && T[I] <= 0xDBFF) {
      if (I + 1 >= T.size() || T[I + 1] < 0xDC00 || T[I + 1] > 0xDFFF) return false;
      ++I;
    }
  }
  return true;
}

bool HasPercentCode(const String& T) {
  for (std::size_t I = 0; I + 2 < T.size(); ++I) {
    if (T[I] == u'%' && vyn::IsHexChar(T[I + 1]) && vyn::IsHexChar(T[I + 2])) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  using namespace vyn;
  const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
  // UTF-8 where the input is UTF-8, so tags and entities meet characters above 255 too.
  const String Text = Utf8ToString(Bytes);

  THtmlProducer P(nullptr);
  P.SetTemplate(Text);
  Check(P.Convert() == Text, "Convert without a handler changed the template");
  P.SetOnHTMLTag([](TObject*, String, String, String&) {});
  Check(P.Convert() == Text, "Convert with a handler that keeps every tag changed the template");
  P.SetOnHTMLTag([](TObject*, String TagName, String Params, String& Replacement) {
    Replacement = u"[" + TagName + u"|" + Params + u"]";
  });
  Check(P.Convert() == ReferenceConvert(Text), "Convert disagrees with the plain tag reading");
  Check(P.ConvertedHTML() == ReferenceConvert(Text), "ConvertedHTML is not the page returned");

  const String Decoded = URLDecode(Text);
  Check(Decoded == ReferenceDecodeStep(ReferenceDecodeStep(Text)),
        "URLDecode disagrees with two plain decoding steps");
  Check(Decoded.size() <= Text.size(), "URLDecode lengthened the text");
  if (!HasPercentCode(Text))
    Check(URLDecode(URLEncode(Text)) == Text, "URLEncode did not round-trip");

  const String Resolved = ResolveHTMLEntities(Text);
  Check(Resolved.size() <= Text.size(), "ResolveHTMLEntities lengthened the text");
  Check(ResolveHTMLEntities(MakeStringHTMLCompatible(Text)) == Text,
        "MakeStringHTMLCompatible did not round-trip through ResolveHTMLEntities");
  Check(HTMLEntityToAnsi(Text).size() <= Text.size(), "HTMLEntityToAnsi lengthened the text");

  const String Body = ExtractHTMLBody(Text);
  Check(Text.find(Body) != String::npos, "ExtractHTMLBody gave text that is not in the page");
  // Nothing in a comment or a script, however it reads, is taken for the body's tags; a body
  // without markup comes back whole.
  const String NoCommentEnd = Without(Text, u"->");
  Check(ExtractHTMLBody(u"<!--" + NoCommentEnd + u"--><body>x</body>") == u"x",
        "ExtractHTMLBody looked inside a comment");
  const String NoMarkup = Without(Text, u"<");
  Check(ExtractHTMLBody(u"<script>" + NoMarkup + u"</script><body>x</body>") == u"x",
        "ExtractHTMLBody looked inside a script");
  Check(ExtractHTMLBody(u"<body>" + NoMarkup + u"</body>") == NoMarkup,
        "ExtractHTMLBody did not give a body without markup whole");
  const String Plain = ConvertHTMLBodyToText(Text, u'\n');
  Check(WellFormed(Plain), "ConvertHTMLBodyToText made an unpaired surrogate");
  Check(Plain.find(u'<') == String::npos || Text.find(u'<') != String::npos ||
            Text.find(u'&') != String::npos,
        "ConvertHTMLBodyToText made a < from nothing");
  bool InsideTag = false;
  const Integer Words = CountWordsHTML(Text, false, InsideTag);
  Check(Words >= 0 && static_cast<std::size_t>(Words) * 3 <= Text.size() + 1,
        "CountWordsHTML counted more words than the text can hold");
  ExtractHTTPPath(Text);
  return 0;
}
