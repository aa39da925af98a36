#include "vyn/html/htmlpage.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "vyn/html/detail/entity.h"
#include "vyn/html/entities.h"
#include "vyn/platform/strings.h"
#include "vyn/text/toolbox.h"

namespace vyn {

namespace {

using std::u16string_view;
constexpr std::size_t npos = u16string_view::npos;

constexpr u16string_view kLineEnd = u"\r\n";
constexpr u16string_view kDefaultCharSet = u"utf-8";
constexpr u16string_view kCommentOpen = u"<!--";
constexpr u16string_view kCommentClose = u"-->";
constexpr char16_t kTagOpen = u'<';
constexpr char16_t kTagClose = u'>';
constexpr char16_t kSlash = u'/';
constexpr char16_t kAmpersand = u'&';
constexpr char16_t kCR = u'\r';
constexpr char16_t kLF = u'\n';
// Tag names longer than this are no name the conversion knows; only this much of them is kept.
constexpr std::size_t kLongestKnownName = 10;

// clang-format off
// The elements that stand on lines of their own, sorted for binary search.
constexpr std::array<u16string_view, 32> kBlockElements = {
    u"address", u"article", u"aside", u"blockquote", u"caption", u"dd", u"div", u"dl", u"dt",
    u"fieldset", u"figcaption", u"figure", u"footer", u"form", u"h1", u"h2", u"h3", u"h4", u"h5",
    u"h6", u"header", u"hr", u"li", u"main", u"nav", u"ol", u"p", u"pre", u"section", u"table",
    u"tr", u"ul"};
// clang-format on

constexpr bool IsSorted(const std::array<u16string_view, kBlockElements.size()>& A) {
  for (std::size_t I = 1; I < A.size(); ++I) {
    if (!(A[I - 1] < A[I])) return false;
  }
  return true;
}
static_assert(IsSorted(kBlockElements), "kBlockElements must be sorted for binary search");

bool IsWhite(char16_t C) {
  return C == u' ' || C == u'\t' || C == kCR || C == kLF || C == u'\f';
}

// The position just after the ">" that ends the tag whose name ends at From, or the text's end.
// A quoted attribute value (a quote after "=") may hold ">".
std::size_t TagEnd(u16string_view Text, std::size_t From) {
  bool AfterEquals = false;
  for (std::size_t I = From; I < Text.size(); ++I) {
    const char16_t C = Text[I];
    if (C == kTagClose) return I + 1;
    if (AfterEquals && (C == u'"' || C == u'\'')) {
      const std::size_t Quote = Text.find(C, I + 1);
      if (Quote == npos) return Text.size();
      I = Quote;
      AfterEquals = false;
    } else if (!IsWhite(C)) {
      AfterEquals = C == u'=';
    }
  }
  return Text.size();
}

// A tag name starting at From: its length (letters and digits) and, in Name, its first
// kLongestKnownName + 1 characters in lower case.
std::size_t ReadTagName(u16string_view Text, std::size_t From, String& Name) {
  Name.clear();
  std::size_t I = From;
  for (; I < Text.size() && IsDigitLetter(Text[I]); ++I) {
    if (Name.size() <= kLongestKnownName) Name += AsciiLower(Text[I]);
  }
  return I - From;
}

// The position of the first tag named Name (lower case) at or after From: "<name" for a start
// tag, "</name" for an end tag, followed by ">", white space or (start tags) "/". npos if none.
std::size_t FindTag(u16string_view Text, std::size_t From, u16string_view Name, bool EndTag) {
  const std::size_t Skip = EndTag ? 2 : 1;
  String Found;
  for (std::size_t I = Text.find(kTagOpen, From); I != npos; I = Text.find(kTagOpen, I + 1)) {
    if (EndTag && (I + 1 >= Text.size() || Text[I + 1] != kSlash)) continue;
    const std::size_t After = I + Skip + ReadTagName(Text, I + Skip, Found);
    if (Found != Name || After >= Text.size()) continue;
    const char16_t C = Text[After];
    if (C == kTagClose || IsWhite(C) || (!EndTag && C == kSlash)) return I;
  }
  return npos;
}

// Collects the visible text of ConvertHTMLBodyToText.
class TTextWriter {
 public:
  explicit TTextWriter(WideChar LineBreak) : FLineBreak(LineBreak) {}

  void Char(char32_t Code) {
    if (FPendingSpace && !FAtLineStart) FOut += u' ';
    FPendingSpace = false;
    FAtLineStart = false;
    detail::AppendCodePoint(FOut, Code);
  }
  void Space() { FPendingSpace = true; }
  void Break() {
    if (FLineBreak == 0) {
      FOut += kLineEnd;
    } else {
      FOut += FLineBreak;
    }
    FAtLineStart = true;
    FPendingSpace = false;
  }
  // A break unless the text is empty or ends with one.
  void BlockBreak() {
    if (!FAtLineStart) Break();
  }
  String Take() { return std::move(FOut); }

 private:
  WideChar FLineBreak;
  String FOut;
  bool FAtLineStart = true;
  bool FPendingSpace = false;
};

// What a tag does to the text.
void ApplyTag(const String& Name, bool EndTag, TTextWriter& Out, std::size_t& PreDepth) {
  if (Name == u"br") {
    Out.Break();
  } else if (Name == u"td" || Name == u"th") {
    Out.Space();
  } else if (std::binary_search(kBlockElements.begin(), kBlockElements.end(),
                                u16string_view(Name))) {
    Out.BlockBreak();
    if (Name == u"pre") {
      if (!EndTag) {
        ++PreDepth;
      } else if (PreDepth > 0) {
        --PreDepth;
      }
    }
  }
}

}  // namespace

String DefaultHTMLHead(const String& Title, const String& StyleSheet, const String& CharSet,
                       const String& Language, bool OpenBody) {
  String Head = u"<!DOCTYPE html>";
  Head += kLineEnd;
  if (Language.empty()) {
    Head += u"<html>";
  } else {
    Head += u"<html lang=\"" + MakeStringHTMLCompatible(Language) + u"\">";
  }
  Head += kLineEnd;
  Head += u"<head>";
  Head += kLineEnd;
  Head += u"<meta charset=\"" +
          (CharSet.empty() ? String(kDefaultCharSet) : MakeStringHTMLCompatible(CharSet)) + u"\">";
  Head += kLineEnd;
  Head += u"<title>" + MakeStringHTMLCompatible(Title) + u"</title>";
  Head += kLineEnd;
  if (!StyleSheet.empty()) {
    Head += u"<link rel=\"stylesheet\" href=\"" + MakeStringHTMLCompatible(StyleSheet) + u"\">";
    Head += kLineEnd;
  }
  Head += u"</head>";
  Head += kLineEnd;
  if (OpenBody) {
    Head += u"<body>";
    Head += kLineEnd;
  }
  return Head;
}

String DefaultHTMLFoot(bool CloseBody) {
  String Foot;
  if (CloseBody) {
    Foot += u"</body>";
    Foot += kLineEnd;
  }
  Foot += u"</html>";
  Foot += kLineEnd;
  return Foot;
}

String ExtractHTMLBody(const String& Page) {
  const u16string_view Text = Page;
  std::size_t Start = FindTag(Text, 0, u"body", false);
  Start = Start == npos ? 0 : TagEnd(Text, Start + 1);
  const std::size_t End = FindTag(Text, Start, u"body", true);
  return String(Text.substr(Start, End == npos ? npos : End - Start));
}

String ConvertHTMLBodyToText(const String& Body, WideChar LineBreak) {
  const u16string_view Text = Body;
  const std::size_t N = Text.size();
  TTextWriter Out(LineBreak);
  std::size_t PreDepth = 0;
  String Name;
  std::size_t I = 0;
  while (I < N) {
    const char16_t C = Text[I];
    if (C == kTagOpen && I + 1 < N) {
      const char16_t Next = Text[I + 1];
      if (Text.substr(I, kCommentOpen.size()) == kCommentOpen) {
        const std::size_t Close = Text.find(kCommentClose, I + kCommentOpen.size());
        I = Close == npos ? N : Close + kCommentClose.size();
        continue;
      }
      if (Next == u'!' || Next == u'?') {
        const std::size_t Close = Text.find(kTagClose, I + 2);
        I = Close == npos ? N : Close + 1;
        continue;
      }
      const bool EndTag = Next == kSlash;
      const std::size_t NameAt = I + (EndTag ? 2 : 1);
      if (NameAt < N && IsLetter(Text[NameAt])) {
        const std::size_t NameEnd = NameAt + ReadTagName(Text, NameAt, Name);
        I = TagEnd(Text, NameEnd);
        if (!EndTag && (Name == u"script" || Name == u"style")) {
          const std::size_t Close = FindTag(Text, I, Name, true);
          I = Close == npos ? N : TagEnd(Text, Close + 2);
          continue;
        }
        ApplyTag(Name, EndTag, Out, PreDepth);
        continue;
      }
    }
    if (C == kAmpersand) {
      char32_t Code = 0;
      const std::size_t Length = detail::MatchEntity(Text, I, Code);
      if (Length > 0) {
        Out.Char(Code);
        I += Length;
        continue;
      }
    }
    if (PreDepth > 0 && (C == kCR || C == kLF)) {
      Out.Break();
      I += C == kCR && I + 1 < N && Text[I + 1] == kLF ? 2 : 1;
      continue;
    }
    if (PreDepth == 0 && IsWhite(C)) {
      Out.Space();
    } else {
      Out.Char(C);
    }
    ++I;
  }
  return Out.Take();
}

}  // namespace vyn
