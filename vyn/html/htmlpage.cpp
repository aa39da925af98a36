#include "vyn/html/htmlpage.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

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
constexpr u16string_view kCommentDashes = u"--";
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

// The position just after the comment that starts at At ("<!--"), or the text's end. As in
// browsers, "<!-->" and "<!--->" are whole (empty) comments, and "--!>" ends one as "-->" does.
std::size_t CommentEnd(u16string_view Text, std::size_t At) {
  const std::size_t Inner = At + kCommentOpen.size();
  if (Text.substr(Inner, 1) == u">") return Inner + 1;
  if (Text.substr(Inner, 2) == u"->") return Inner + 2;
  for (std::size_t I = Text.find(kCommentDashes, Inner); I != npos;
       I = Text.find(kCommentDashes, I + 1)) {
    const u16string_view After = Text.substr(I + kCommentDashes.size(), 2);
    if (After.substr(0, 1) == u">") return I + 3;
    if (After == u"!>") return I + 4;
  }
  return Text.size();
}

// The elements whose content is not HTML and is not shown: everything up to their end tag.
bool IsHiddenRawText(const String& Name) {
  return Name == u"script" || Name == u"style";
}

// The position just after the end tag of the raw-text element Name whose start tag ends at From,
// or the text's end when it has none.
std::size_t RawTextEnd(u16string_view Text, std::size_t From, const String& Name) {
  const std::size_t Close = FindTag(Text, From, Name, true);
  return Close == npos ? Text.size() : TagEnd(Text, Close + 2);
}

// The position of the first body start tag (EndTag false) or end tag at or after From that is
// not inside a comment, a script or a style element, as FindTag tells tags apart. npos if none.
std::size_t FindBodyTag(u16string_view Text, std::size_t From, bool EndTag) {
  const std::size_t N = Text.size();
  String Name;
  std::size_t I = Text.find(kTagOpen, From);
  while (I != npos && I + 1 < N) {
    if (Text.substr(I, kCommentOpen.size()) == kCommentOpen) {
      I = Text.find(kTagOpen, CommentEnd(Text, I));
      continue;
    }
    const bool IsEnd = Text[I + 1] == kSlash;
    const std::size_t NameAt = I + (IsEnd ? 2 : 1);
    const std::size_t After = NameAt + ReadTagName(Text, NameAt, Name);
    const bool Delimited = After < N && (Text[After] == kTagClose || IsWhite(Text[After]) ||
                                         (!IsEnd && Text[After] == kSlash));
    if (Delimited && IsEnd == EndTag && Name == u"body") return I;
    if (Delimited && !IsEnd && IsHiddenRawText(Name)) {
      I = Text.find(kTagOpen, RawTextEnd(Text, TagEnd(Text, After), Name));
      continue;
    }
    I = Text.find(kTagOpen, I + 1);
  }
  return npos;
}

// The position after the line break (CR LF, LF or CR) at At, or At when none stands there.
std::size_t SkipLineBreak(u16string_view Text, std::size_t At) {
  if (At < Text.size() && Text[At] == kLF) return At + 1;
  if (At < Text.size() && Text[At] == kCR) {
    return At + 1 < Text.size() && Text[At + 1] == kLF ? At + 2 : At + 1;
  }
  return At;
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
  std::size_t Start = FindBodyTag(Text, 0, false);
  Start = Start == npos ? 0 : TagEnd(Text, Start + 1);
  const std::size_t End = FindBodyTag(Text, Start, true);
  return String(Text.substr(Start, End == npos ? npos : End - Start));
}

String ConvertHTMLBodyToText(const String& Body, WideChar LineBreak) {
  const u16string_view Text = Body;
  const std::size_t N = Text.size();
  TTextWriter Out(LineBreak);
  std::size_t PreDepth = 0;
  // A character of the text, written or referenced, that is not a line end of the source: white
  // space collapses outside pre; inside it a referenced LF breaks the line and a referenced CR is
  // a blank, as browsers show them.
  const auto Put = [&Out, &PreDepth](char32_t Code) {
    if (PreDepth > 0 && Code == kLF) {
      Out.Break();
    } else if (PreDepth > 0 && Code == kCR) {
      Out.Char(u' ');
    } else if (PreDepth == 0 && Code <= 0xFFFF && IsWhite(static_cast<char16_t>(Code))) {
      Out.Space();
    } else {
      Out.Char(Code);
    }
  };
  String Name;
  bool AfterPreStart = false;
  std::size_t I = 0;
  while (I < N) {
    const char16_t C = Text[I];
    // As in browsers, a line end right after the pre start tag (written or referenced) is not
    // part of the text.
    const bool DropLineEnd = std::exchange(AfterPreStart, false);
    if (C == kTagOpen && I + 1 < N) {
      const char16_t Next = Text[I + 1];
      if (Text.substr(I, kCommentOpen.size()) == kCommentOpen) {
        I = CommentEnd(Text, I);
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
        if (!EndTag && IsHiddenRawText(Name)) {
          I = RawTextEnd(Text, I, Name);
          continue;
        }
        ApplyTag(Name, EndTag, Out, PreDepth);
        AfterPreStart = !EndTag && Name == u"pre";
        continue;
      }
    }
    if (C == kAmpersand) {
      char32_t First = 0;
      char32_t Second = 0;
      const std::size_t Length = detail::MatchTextCharRef(Text, I, First, Second);
      if (Length > 0) {
        if (!DropLineEnd || First != kLF || Second != 0) {
          Put(First);
          if (Second != 0) Put(Second);
        }
        I += Length;
        continue;
      }
    }
    // A line end of the source: CR LF, CR or LF.
    if (C == kCR || C == kLF) {
      if (PreDepth > 0 && !DropLineEnd) {
        Out.Break();
      } else if (PreDepth == 0) {
        Out.Space();
      }
      I = SkipLineBreak(Text, I);
      continue;
    }
    Put(C);
    ++I;
  }
  return Out.Take();
}

}  // namespace vyn
