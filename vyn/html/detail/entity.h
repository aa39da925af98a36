// The character-reference readers of the HTML unit: the one its entity functions share, and the
// one its HTML-to-text conversion reads text with as a browser does.
#pragma once

#include <cstddef>
#include <string_view>

#include "vyn/platform/types.h"

namespace vyn::detail {

// The largest Unicode code point.
inline constexpr char32_t kMaxCodePoint = 0x10FFFF;

// The digits of a numeric reference whose "&#" ends right before Text[I]: "x" or "X" and
// hexadecimal digits, or decimal digits. End is the index after the digits, Digits their count
// (0: no reference), Value their value, which stays above kMaxCodePoint once it passes it.
struct TNumericRef {
  std::size_t End = 0;
  std::size_t Digits = 0;
  char32_t Value = 0;
};
TNumericRef ScanNumericRef(std::u16string_view Text, std::size_t I);

// When an entity of the forms entities.h reads starts at Text[At] (an "&"), its length up to and
// including the ";" and, in Code, the character it stands for; 0 (Code untouched) otherwise. Reads
// at most the entity's own characters, so scanning a text entity by entity stays linear.
std::size_t MatchEntity(std::u16string_view Text, std::size_t At, char32_t& Code);

// A character reference in text as the HTML standard reads it, starting at Text[At] (an "&"): its
// length and, in First and Second, the one or two code points it stands for (Second 0 for one);
// 0 (First and Second untouched) when no reference starts there, so the "&" is text.
// - Named: the longest name of the HTML5 list that stands there: a name with its ";", or one of
//   the legacy names also read without it ("&copy2019" is U+00A9 "2019", "&notit;" is U+00AC
//   "it;"). Names are compared with their case.
// - Numeric: "&#" decimal digits or "&#x"/"&#X" hexadecimal digits, the ";" optional. 0x80..0x9F
//   give their Windows-1252 characters ("&#150;" is U+2013; the five codes the code page leaves
//   undefined stay as they are); 0, the surrogates and values above 0x10FFFF give U+FFFD; every
//   other value is its own code point. "&#;" and "&#x;" are no reference.
// Reads at most the reference's own characters and the longest name's worth after the "&".
std::size_t MatchTextCharRef(std::u16string_view Text, std::size_t At, char32_t& First,
                             char32_t& Second);

// Appends the Unicode scalar value Code: one code unit, or the surrogate pair of a value above
// U+FFFF.
void AppendCodePoint(String& Out, char32_t Code);

}  // namespace vyn::detail
