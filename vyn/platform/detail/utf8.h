// UTF-8 coding with the Windows-1252 fallback and UTF-16 surrogate handling, shared by the string
// conversions, the case mapping, file names, text files and the stream line reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vyn::detail {

// Characters of the Windows-1252 bytes 0x80..0x9F; the five undefined codes map to themselves.
inline constexpr char16_t kWin1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

inline constexpr char16_t Win1252Char(std::uint8_t B) {
  return B >= 0x80 && B < 0xA0 ? kWin1252High[B - 0x80] : char16_t{B};
}

// Writes the N bytes at In to Out as the characters of their codes (Latin-1), sixteen at a time
// where the processor allows. Out has room for N code units.
void WidenLatin1(const unsigned char* In, std::size_t N, char16_t* Out);

// Longest UTF-8 sequence; a decoder that holds fewer bytes than this may not have a whole one.
inline constexpr std::size_t kMaxUtf8Sequence = 4;

// Decodes the character that starts at P (N >= 1 bytes available) into Cp and returns the number of
// bytes it took. A byte that does not start a valid, complete sequence within the N bytes is taken
// alone as its Windows-1252 character (result 1).
inline std::size_t DecodeUtf8(const unsigned char* P, std::size_t N, char32_t& Cp) {
  const unsigned char B0 = P[0];
  if (B0 < 0x80) {
    Cp = B0;
    return 1;
  }
  std::size_t Len;
  unsigned char Lo = 0x80, Hi = 0xBF;  // valid range of the second byte
  if (B0 >= 0xC2 && B0 <= 0xDF) {
    Len = 2;
  } else if (B0 >= 0xE0 && B0 <= 0xEF) {
    Len = 3;
    if (B0 == 0xE0) Lo = 0xA0;  // no overlong forms
    if (B0 == 0xED) Hi = 0x9F;  // no surrogates
  } else if (B0 >= 0xF0 && B0 <= 0xF4) {
    Len = 4;
    if (B0 == 0xF0) Lo = 0x90;
    if (B0 == 0xF4) Hi = 0x8F;  // nothing above U+10FFFF
  } else {
    Len = 0;
  }
  bool Ok = Len != 0 && N >= Len && P[1] >= Lo && P[1] <= Hi;
  for (std::size_t I = 2; Ok && I < Len; ++I) Ok = (P[I] & 0xC0) == 0x80;
  if (!Ok) {
    Cp = Win1252Char(B0);
    return 1;
  }
  char32_t C = B0 & (0x7F >> Len);
  for (std::size_t I = 1; I < Len; ++I) C = (C << 6) | (P[I] & 0x3F);
  Cp = C;
  return Len;
}

// Writes the UTF-8 form of code point Cp (at most U+10FFFF) to Out, which has room for
// kMaxUtf8Sequence bytes, and returns the number of bytes written.
inline std::size_t EncodeUtf8(char32_t Cp, unsigned char* Out) {
  if (Cp < 0x80) {
    Out[0] = static_cast<unsigned char>(Cp);
    return 1;
  }
  if (Cp < 0x800) {
    Out[0] = static_cast<unsigned char>(0xC0 | (Cp >> 6));
    Out[1] = static_cast<unsigned char>(0x80 | (Cp & 0x3F));
    return 2;
  }
  if (Cp < 0x10000) {
    Out[0] = static_cast<unsigned char>(0xE0 | (Cp >> 12));
    Out[1] = static_cast<unsigned char>(0x80 | ((Cp >> 6) & 0x3F));
    Out[2] = static_cast<unsigned char>(0x80 | (Cp & 0x3F));
    return 3;
  }
  Out[0] = static_cast<unsigned char>(0xF0 | (Cp >> 18));
  Out[1] = static_cast<unsigned char>(0x80 | ((Cp >> 12) & 0x3F));
  Out[2] = static_cast<unsigned char>(0x80 | ((Cp >> 6) & 0x3F));
  Out[3] = static_cast<unsigned char>(0x80 | (Cp & 0x3F));
  return 4;
}

inline constexpr char32_t kReplacementChar = 0xFFFD;

constexpr bool IsHighSurrogate(char32_t C) {
  return C >= 0xD800 && C <= 0xDBFF;
}
constexpr bool IsLowSurrogate(char32_t C) {
  return C >= 0xDC00 && C <= 0xDFFF;
}
constexpr bool IsSurrogate(char32_t C) {
  return C >= 0xD800 && C <= 0xDFFF;
}

constexpr char32_t CombineSurrogates(char32_t High, char32_t Low) {
  return 0x10000 + ((High - 0xD800) << 10) + (Low - 0xDC00);
}

// The code point at S[I], a surrogate pair read as one; I moves past it. An unpaired surrogate is
// returned as it is.
inline char32_t NextCodePoint(std::u16string_view S, std::size_t& I) {
  const char32_t C = S[I++];
  if (IsHighSurrogate(C) && I < S.size() && IsLowSurrogate(S[I])) {
    return CombineSurrogates(C, S[I++]);
  }
  return C;
}

// The two halves of the surrogate pair of a code point above U+FFFF.
constexpr char16_t HighSurrogateOf(char32_t Cp) {
  return char16_t(0xD800 + ((Cp - 0x10000) >> 10));
}
constexpr char16_t LowSurrogateOf(char32_t Cp) {
  return char16_t(0xDC00 + ((Cp - 0x10000) & 0x3FF));
}

// Appends code point Cp to S, as a surrogate pair above U+FFFF.
inline void AppendCodePoint(std::u16string& S, char32_t Cp) {
  if (Cp < 0x10000) {
    S.push_back(static_cast<char16_t>(Cp));
  } else {
    S.push_back(HighSurrogateOf(Cp));
    S.push_back(LowSurrogateOf(Cp));
  }
}

}  // namespace vyn::detail
