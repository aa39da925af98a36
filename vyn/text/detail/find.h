// The text search under every occurrence search of the string unit (NumberedPos, PosLast,
// ReplaceStringInString, CountStringInString, ...): exact comparison of UTF-16 code units, linear
// in the text length in the worst case.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace vyn::detail {

// The first code unit of B..E-1 equal to C, or E. Eight units at a time with SSE2 on x86-64.
const char16_t* FindUnit(const char16_t* B, const char16_t* E, char16_t C) noexcept;

// The first code unit of B..E-1 within Lo..Hi (Lo <= Hi), or E. Eight units at a time with SSE2.
const char16_t* FindUnitInRange(const char16_t* B, const char16_t* E, char16_t Lo,
                                char16_t Hi) noexcept;

// Finds one pattern in texts. Construct once per pattern and call Find as often as needed.
//
// Find scans for the pattern's first character and compares the rest directly, which is fastest
// for ordinary texts; when those direct comparisons have cost more than a few passes over the
// scanned text (a periodic pattern in a periodic text), it goes on with Knuth-Morris-Pratt, so no
// call costs more than a small multiple of the text it scans plus the pattern length.
class TTextFinder {
 public:
  static constexpr std::size_t npos = std::u16string_view::npos;

  explicit TTextFinder(std::u16string_view Pattern) : FPattern(Pattern) {}

  // The 0-based index of the first occurrence of the pattern in Text that starts at or after From,
  // or npos. An empty pattern is never found.
  std::size_t Find(std::u16string_view Text, std::size_t From) const;

 private:
  std::size_t FindKmp(std::u16string_view Text, std::size_t From) const;

  std::u16string_view FPattern;
  mutable std::vector<std::size_t> FFailure;  // built on first need
};

}  // namespace vyn::detail
