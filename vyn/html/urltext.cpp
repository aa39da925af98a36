#include "vyn/html/urltext.h"

#include <cstddef>
#include <string_view>

#include "vyn/platform/strings.h"
#include "vyn/text/search.h"
#include "vyn/text/toolbox.h"

namespace vyn {

namespace {

constexpr char16_t kTagOpen = u'<';
constexpr char16_t kTagClose = u'>';
constexpr char16_t kPercent = u'%';
constexpr char16_t kSlash = u'/';
constexpr std::u16string_view kHttp = u"http://";
constexpr std::u16string_view kUpperHexDigits = u"0123456789ABCDEF";
// The characters URLEncode writes as "%hh".
constexpr std::u16string_view kURLReserved = u"!*'();:@&=+$,/?%#[] ";
// A run of this many characters or more is a word.
constexpr std::size_t kMinWordLength = 2;

// The value of a hexadecimal digit (IsHexChar is true for it).
unsigned HexValue(char16_t C) {
  if (C <= u'9') return C - u'0';
  return (AsciiLower(C) - u'a') + 10u;
}

// One decoding step of URLDecode.
String DecodeOnce(std::u16string_view Text) {
  String Out;
  Out.reserve(Text.size());
  const std::size_t N = Text.size();
  for (std::size_t I = 0; I < N; ++I) {
    const char16_t C = Text[I];
    if (C == kPercent && I + 2 < N && IsHexChar(Text[I + 1]) && IsHexChar(Text[I + 2])) {
      Out += static_cast<char16_t>(HexValue(Text[I + 1]) * 16 + HexValue(Text[I + 2]));
      I += 2;
    } else {
      Out += C;
    }
  }
  return Out;
}

// The position of the first occurrence of Pattern (lower case) in Text with ASCII case folded;
// npos when there is none.
std::size_t FindFolded(std::u16string_view Text, std::u16string_view Pattern) {
  if (Text.size() < Pattern.size()) return std::u16string_view::npos;
  for (std::size_t I = 0; I + Pattern.size() <= Text.size(); ++I) {
    if (SameTextAscii(Text.substr(I, Pattern.size()), Pattern)) return I;
  }
  return std::u16string_view::npos;
}

}  // namespace

Integer CountWordsHTML(const String& Text, bool IgnoreNumbers, bool& InsideTag) {
  Integer Words = 0;
  std::size_t Run = 0;
  bool RunIsNumber = false;
  const auto EndRun = [&] {
    if (Run >= kMinWordLength && !(IgnoreNumbers && RunIsNumber)) ++Words;
    Run = 0;
  };
  for (const char16_t C : Text) {
    if (InsideTag) {
      if (C != kTagClose) continue;
      InsideTag = false;
    } else if (C == kTagOpen) {
      InsideTag = true;
      continue;
    }
    if (C == kTagClose || WordSeps.Contains(C)) {
      EndRun();
    } else {
      if (Run == 0) RunIsNumber = IsDigit(C);
      ++Run;
    }
  }
  return Words;
}

String ExtractHTTPPath(const String& Address) {
  std::u16string_view Rest = Address;
  const std::size_t Scheme = FindFolded(Rest, kHttp);
  if (Scheme != std::u16string_view::npos) Rest.remove_prefix(Scheme + kHttp.size());
  const std::size_t Slash = Rest.rfind(kSlash);
  if (Slash != std::u16string_view::npos) return String(Rest.substr(0, Slash + 1));
  // No "/" left: the host of an "http://" address is its directory; a bare name has none.
  if (Scheme == std::u16string_view::npos || Rest.empty()) return {};
  return String(Rest) + kSlash;
}

String URLEncode(const String& Text) {
  String Out;
  Out.reserve(Text.size());
  for (const char16_t C : Text) {
    if (kURLReserved.find(C) == std::u16string_view::npos) {
      Out += C;
    } else {
      Out += kPercent;
      Out += kUpperHexDigits[C >> 4];
      Out += kUpperHexDigits[C & 0xF];
    }
  }
  return Out;
}

String URLDecode(const String& Text) {
  return DecodeOnce(DecodeOnce(Text));
}

}  // namespace vyn
