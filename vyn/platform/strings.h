// Text encodings of the platform layer and the short-string type.
//
//   String S = Utf8ToString("Gr\xC3\xBC\xC3\x9F" "e");   // u"Grüße"
//   std::string Bytes = StringToUtf8(S);
//   TShortStr<20> Name = S;                               // Windows-1252, cut to 20 characters
//   String Back = Name;
//
// Three byte encodings meet the library's UTF-16 strings:
// - UTF-8, the encoding of text files and of the callers' own text. Decoding never drops a byte: a
//   byte that does not start a valid UTF-8 sequence (bad lead byte, missing or bad continuation,
//   overlong form, surrogate or value above U+10FFFF) is taken alone as its Windows-1252 character,
//   so text written by Windows programs in their ANSI code page reads correctly. Encoding writes an
//   unpaired surrogate as U+FFFD.
// - Windows-1252, the code page of short strings. The five codes that the code page leaves
//   undefined (81, 8D, 8F, 90, 9D) map to the control characters of the same value, so every byte
//   has a character and back. Characters outside the code page become "?".
// - Latin-1, the byte text of streams: byte b is U+00bb, and writing keeps the low 8 bits.
#pragma once

#include <algorithm>
#include <compare>
#include <string>
#include <string_view>

#include "vyn/platform/export.h"
#include "vyn/platform/types.h"

namespace vyn {

VYN_API String Utf8ToString(std::string_view Utf8);
VYN_API std::string StringToUtf8(std::u16string_view S);

// The character of a Windows-1252 byte; never fails.
VYN_API WideChar Win1252ToChar(Byte B);
// The Windows-1252 byte of a character, or -1 when the code page has none.
VYN_API int CharToWin1252(WideChar C);
VYN_API String Win1252ToString(std::string_view Bytes);
// Unmappable characters (and each half of a surrogate pair) become "?".
VYN_API std::string StringToWin1252(std::u16string_view S);

VYN_API String Latin1ToString(std::string_view Bytes);
// Each code unit is written as its low 8 bits.
VYN_API std::string StringToLatin1(std::u16string_view S);

// ASCII case folding of one code unit, the rule behind UpperCase and LowerCase: AsciiLower maps
// A..Z to a..z, AsciiUpper maps a..z to A..Z, every other code unit is returned as given (so
// AsciiLower(u'\u00C4') == u'\u00C4'). SameTextAscii compares two texts with A..Z folded: equal
// lengths and equal code units after AsciiLower ("Id" and "ID" are the same text, "\u00C4" and
// "\u00E4" are not).
constexpr char16_t AsciiLower(char16_t C) noexcept {
  return C >= u'A' && C <= u'Z' ? static_cast<char16_t>(C + (u'a' - u'A')) : C;
}
constexpr char16_t AsciiUpper(char16_t C) noexcept {
  return C >= u'a' && C <= u'z' ? static_cast<char16_t>(C - (u'a' - u'A')) : C;
}
constexpr bool SameTextAscii(std::u16string_view A, std::u16string_view B) noexcept {
  return A.size() == B.size() &&
         std::equal(A.begin(), A.end(), B.begin(),
                    [](char16_t X, char16_t Y) { return AsciiLower(X) == AsciiLower(Y); });
}

// The value of one hexadecimal digit: 0..9 for "0".."9", 10..15 for "a".."f" and "A".."F", -1 for
// every other code unit (so HexDigitValue(u'g') == -1 and HexDigitValue(u'\uFF10') == -1).
constexpr int HexDigitValue(char16_t C) noexcept {
  if (C >= u'0' && C <= u'9') return C - u'0';
  const char16_t L = AsciiLower(C);
  return L >= u'a' && L <= u'f' ? L - u'a' + 10 : -1;
}

// Case mapping. UpperCase and LowerCase fold the ASCII letters only; every other code unit is kept.
// AnsiUpperCase and AnsiLowerCase are locale-aware: they apply the C library's full Unicode simple
// case mapping (the "C.UTF-8" locale) to every character, supplementary characters included;
// surrogate pairs stay intact and an unpaired surrogate is kept as it is. On a host without any
// UTF-8 locale they fold A..Z only.
VYN_API String UpperCase(std::u16string_view S);
VYN_API String LowerCase(std::u16string_view S);
VYN_API String AnsiUpperCase(std::u16string_view S);
VYN_API String AnsiLowerCase(std::u16string_view S);
// The locale-aware mapping of one code point (U+0000..U+10FFFF); other values are returned as
// given.
VYN_API char32_t AnsiUpperChar(char32_t C);
VYN_API char32_t AnsiLowerChar(char32_t C);

// A Pascal short string: at most N (1..255) 8-bit characters in Windows-1252. Built implicitly from
// a String (cut to N characters, unmappable characters become "?") and converted back implicitly.
template <std::size_t N>
class TShortStr {
  static_assert(N >= 1 && N <= 255, "a short string holds 1 to 255 characters");

 public:
  static constexpr std::size_t Capacity = N;

  TShortStr() = default;
  TShortStr(std::u16string_view S) { Assign(StringToWin1252(S.substr(0, N))); }
  TShortStr(const String& S) : TShortStr(std::u16string_view(S)) {}
  TShortStr(const char16_t* S) : TShortStr(std::u16string_view(S)) {}
  // A short string of another capacity: cut to N.
  template <std::size_t M>
  TShortStr(const TShortStr<M>& O) {
    Assign(O.Bytes());
  }
  // From raw Windows-1252 bytes, cut to N.
  static TShortStr FromBytes(std::string_view Bytes) {
    TShortStr R;
    R.Assign(Bytes);
    return R;
  }

  operator String() const { return Win1252ToString(Bytes()); }
  String ToString() const { return Win1252ToString(Bytes()); }

  std::string_view Bytes() const { return {Chars, Len}; }
  std::size_t Length() const { return Len; }
  bool Empty() const { return Len == 0; }
  // The byte at 1-based position I (1..Length()).
  Byte operator[](std::size_t I) const { return static_cast<Byte>(Chars[I - 1]); }

  friend bool operator==(const TShortStr& A, const TShortStr& B) { return A.Bytes() == B.Bytes(); }

 private:
  void Assign(std::string_view B) {
    Len = static_cast<Byte>(std::min(B.size(), N));
    std::copy_n(B.data(), Len, Chars);
  }

  Byte Len = 0;
  char Chars[N]{};
};

using ShortString = TShortStr<255>;

}  // namespace vyn
