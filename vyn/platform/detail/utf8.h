// UTF-8 decoding with the Windows-1252 fallback, shared by the string conversions and text files.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vyn::detail {

// Characters of the Windows-1252 bytes 0x80..0x9F; the five undefined codes map to themselves.
inline constexpr char16_t kWin1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

inline constexpr char16_t Win1252Char(std::uint8_t B) {
  return B >= 0x80 && B < 0xA0 ? kWin1252High[B - 0x80] : char16_t{B};
}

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

}  // namespace vyn::detail
