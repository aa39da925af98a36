// What a file of one of the unit's own formats may ask to be allocated: readers refuse counts
// beyond a fixed base plus a share of the file's size, so a small hostile file cannot make them
// take memory without bound, while every file the unit writes itself stays well inside.
#pragma once

#include <cstdint>

#include "vyn/platform/textfile.h"
#include "vyn/platform/types.h"

namespace vyn::detail {

// Cells (values) a file may always ask for, and how many more each byte of the file justifies.
inline constexpr std::uint64_t kBaseCells = 1048576;
inline constexpr std::uint64_t kCellsPerFileByte = 16;

// The size of the file F reads, 0 when it cannot be determined.
inline std::uint64_t FileBytes(const TextFile& F) {
  const Int64 Size = F.FileSize();
  return Size > 0 ? static_cast<std::uint64_t>(Size) : 0;
}

// True when Cells cells fit the budget of a file of Bytes bytes.
inline bool CellsFitFile(std::uint64_t Cells, std::uint64_t Bytes) {
  return Cells <= kBaseCells + kCellsPerFileByte * Bytes;
}

}  // namespace vyn::detail
