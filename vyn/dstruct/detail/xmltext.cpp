/*
 * Converts UTF-16 text to and from the plain-ASCII form the XML files hold. EscapeXML walks the
 * text once: printable ASCII stays, the four markup characters become named references, and every
 * other character becomes a decimal reference through AppendReference. UnescapeXML copies
 * characters and hands each "&" to DecodeReference, which decodes a named or numeric reference or
 * declines, and then the "&" is copied as it stands. A surrogate pair is escaped as one code point
 * and decoded back into a pair, and a lone surrogate keeps its own code unit, so unescaping an
 * escaped text gives that text back.
 */
#include "vyn/dstruct/detail/xmltext.h"

#include <charconv>
#include <cstdint>

#include "vyn/platform/strings.h"

namespace vyn::detail {
namespace {

void AppendReference(String& Out, std::uint32_t Code) {
  // The largest code passed is 0x10FFFF, seven decimal digits, so to_chars always fits in the
  // buffer.
  char Buf[16];
  const auto End = std::to_chars(Buf, Buf + sizeof(Buf), Code).ptr;
  Out += u"&#";
  Out.append(Buf, End);
  Out += u';';
}

}  // namespace

String EscapeXML(std::u16string_view Text) {
  String Out;
  Out.reserve(Text.size());
  for (std::size_t I = 0; I < Text.size(); ++I) {
    const WideChar C = Text[I];
    switch (C) {
      case u'&':
        Out += u"&amp;";
        // continue skips the range test below, so these four never reach the printable-ASCII
        // branch.
        continue;
      case u'<':
        Out += u"&lt;";
        continue;
      case u'>':
        Out += u"&gt;";
        continue;
      case u'"':
        Out += u"&quot;";
        continue;
      default:
        break;
    }
    if (C >= 0x20 && C <= 0x7E) {
      Out.push_back(C);
    } else if (C >= 0xD800 && C <= 0xDBFF && I + 1 < Text.size() && Text[I + 1] >= 0xDC00 &&
               Text[I + 1] <= 0xDFFF) {
      // Only a high surrogate followed by a low one is joined. For example, D83D DE00 gives
      // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written "&#128512;".
      AppendReference(Out, 0x10000u + ((static_cast<std::uint32_t>(C) - 0xD800u) << 10) +
                               (static_cast<std::uint32_t>(Text[I + 1]) - 0xDC00u));
      // Steps over the low surrogate, which the reference already covers.
      ++I;
    } else {
      AppendReference(Out, C);
    }
  }
  return Out;
}

namespace {

// The reference at Text[I] ("&amp;", "&#65;", "&#x41;") into Out, I moved past it; false, with
// nothing done, when no known reference stands there.
bool DecodeReference(std::u16string_view Text, std::size_t& I, String& Out) {
  static constexpr struct {
    std::u16string_view Name;
    WideChar Char;
  } kNamed[] = {
      {u"&amp;", u'&'}, {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&quot;", u'"'}, {u"&apos;", u'\''}};
  const std::u16string_view Rest = Text.substr(I);
  for (const auto& N : kNamed) {
    if (Rest.starts_with(N.Name)) {
      Out.push_back(N.Char);
      I += N.Name.size();
      return true;
    }
  }
  if (!Rest.starts_with(u"&#")) return false;
  std::size_t J = 2;
  const bool Hex = J < Rest.size() && (Rest[J] == u'x' || Rest[J] == u'X');
  if (Hex) ++J;
  const std::size_t DigitsStart = J;
  std::uint32_t Code = 0;
  for (; J < Rest.size(); ++J) {
    const int D = HexDigitValue(Rest[J]);
    if (D < 0 || (!Hex && D > 9)) break;
    Code = Code * (Hex ? 16 : 10) + static_cast<std::uint32_t>(D);
    // Tested after every digit, which keeps Code far below 32-bit overflow. "&#1114112;" fails,
    // and its "&" is then copied as it stands.
    if (Code > 0x10FFFF) return false;
  }
  // Needs at least one digit and a closing ';'. "&#;", "&#x;" and "&#65" fail.
  if (J == DigitsStart || J >= Rest.size() || Rest[J] != u';') return false;
  if (Code >= 0x10000) {
    // This reverses the joining in EscapeXML: 0x1F600 gives 0xD83D and 0xDE00.
    Out.push_back(static_cast<WideChar>(0xD800 + ((Code - 0x10000) >> 10)));
    Out.push_back(static_cast<WideChar>(0xDC00 + ((Code - 0x10000) & 0x3FF)));
  } else {
    Out.push_back(static_cast<WideChar>(Code));
  }
  I += J + 1;
  return true;
}

}  // namespace

String UnescapeXML(std::u16string_view Text) {
  String Out;
  Out.reserve(Text.size());
  for (std::size_t I = 0; I < Text.size();) {
    if (Text[I] == u'&' && DecodeReference(Text, I, Out)) continue;
    Out.push_back(Text[I++]);
  }
  return Out;
}

}  // namespace vyn::detail
