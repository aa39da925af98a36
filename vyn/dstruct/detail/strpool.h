// The string pool of TStringArray as the class's source files share it: the 32-bit cell address,
// the slot a text occupies in a page, and the class's error messages.
//
// A cell address holds the page number (from 1) in bits 31..16 and the offset of the text's slot
// (from 1) in bits 15..0; 0 marks an empty cell. A slot is the text's length byte followed by its
// characters (Windows-1252 bytes):
//
//   AddressOf(2, 5) == 0x00020005;   // page 2, offset 5
//   TextAt(Pool, 0x00020005);        // the text whose length byte is Pool[1]->data()[4]
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "vyn/dstruct/strarray.h"
#include "vyn/platform/strings.h"
#include "vyn/platform/types.h"

namespace vyn::detail {

// A page number fills the 16 bits above the offset, so the pool holds at most 65,535 pages.
inline constexpr Integer kMaxPoolPages = 65535;
inline constexpr const char16_t* kStrArrayNoMemory = u"Class TStringArray: out of memory";

using TPoolPages = std::vector<std::unique_ptr<TStringPool>>;

constexpr Integer PageOf(Cardinal Address) {
  return static_cast<Integer>(Address >> 16);
}
constexpr Integer OffsetOf(Cardinal Address) {
  return static_cast<Integer>(Address & 0xFFFF);
}
constexpr Cardinal AddressOf(Integer Page, Integer Offset) {
  return static_cast<Cardinal>(Page) << 16 | static_cast<Cardinal>(Offset);
}

// A non-negative count or 0-based position as a container index.
template <typename T>
constexpr std::size_t Ix(T I) {
  return static_cast<std::size_t>(I);
}

// The slot of the text at Address, which must not be 0: its length byte, then its characters.
inline Byte* SlotAt(const TPoolPages& Pool, Cardinal Address) {
  return Pool[Ix(PageOf(Address) - 1)]->data() + (OffsetOf(Address) - 1);
}

// The text at Address; empty for 0.
inline std::string_view TextAt(const TPoolPages& Pool, Cardinal Address) {
  if (Address == 0) return {};
  const Byte* Slot = SlotAt(Pool, Address);
  return {reinterpret_cast<const char*>(Slot + 1), *Slot};
}

// Folds A..Z of S in place, the rule of every case-insensitive comparison of the class.
inline void FoldInPlace(String& S) {
  for (WideChar& C : S) C = AsciiLower(C);
}

}  // namespace vyn::detail
