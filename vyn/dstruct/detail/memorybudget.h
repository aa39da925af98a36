// What the unit's containers may allocate for a size that a caller or a file asks for: the memory
// the process can get, not a share of the file's size. A sparse file that the unit saved itself (a
// large table with few values set) therefore loads wherever its table fits, while a small hostile
// file that declares counts no machine could hold is refused before anything is allocated for them.
//
//   detail::TMemoryBudget Budget;                    // asks the host once
//   if (!Budget.Take(Rows, sizeof(Cardinal))) ...    // refuse; the object stays as it was
//
// Readers build into a fresh object, check the size the file declares against the budget before
// they allocate anything, grow the object as the content arrives, and catch what still runs out
// (std::bad_alloc, std::length_error) all the same.
#pragma once

#include <cstdint>
#include <string_view>

#include "vyn/platform/export.h"

namespace vyn::detail {

// Bytes the process can get now: the host's available memory and free swap ("MemAvailable" plus
// "SwapFree" of /proc/meminfo, or the physical memory when that cannot be read), no more than the
// soft limits of the address space and the data segment (RLIMIT_AS, RLIMIT_DATA).
VYN_API std::uint64_t AvailableMemory() noexcept;

// The same from canned data: MemInfo is the text of /proc/meminfo, Physical the physical memory
// in bytes (taken when MemInfo has no "MemAvailable:" line), Limit the lower of the two limits.
// Values of MemInfo are in kB; a malformed value counts as absent.
VYN_API std::uint64_t AvailableMemoryFrom(std::string_view MemInfo, std::uint64_t Physical,
                                          std::uint64_t Limit) noexcept;

// A number of bytes that a load or a resize may still allocate.
class TMemoryBudget {
 public:
  TMemoryBudget() noexcept : FLeft(AvailableMemory()) {}
  explicit TMemoryBudget(std::uint64_t Bytes) noexcept : FLeft(Bytes) {}

  // Takes Count items of Size bytes each and returns true; false, taking nothing, when they are
  // more than what is left (the product never overflows).
  bool Take(std::uint64_t Count, std::uint64_t Size) noexcept {
    if (Size != 0 && Count > FLeft / Size) return false;
    FLeft -= Count * Size;
    return true;
  }
  std::uint64_t Left() const noexcept { return FLeft; }

 private:
  std::uint64_t FLeft;
};

}  // namespace vyn::detail
