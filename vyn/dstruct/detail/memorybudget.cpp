/*
 * Estimates how many bytes the process may still allocate. AvailableMemory reads /proc/meminfo and
 * gets the physical memory size from sysconf. It takes the lower soft limit of the address space
 * and the data segment, then hands all three to AvailableMemoryFrom. AvailableMemoryFrom adds
 * SwapFree to MemAvailable and caps the sum by that limit. Keeping the parsing separate lets the
 * arithmetic run on canned text.
 */
#include "vyn/dstruct/detail/memorybudget.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace vyn::detail {
namespace {

constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();

// The value in kB of the line "Key: <n> kB" of MemInfo, in bytes; false when there is none.
bool MemInfoBytes(std::string_view MemInfo, std::string_view Key, std::uint64_t& Bytes) {
  for (std::size_t Start = 0; Start < MemInfo.size();) {
    std::size_t End = MemInfo.find('\n', Start);
    if (End == std::string_view::npos) End = MemInfo.size();
    std::string_view Line = MemInfo.substr(Start, End - Start);
    Start = End + 1;
    // The key must be followed directly by ':', so a line whose name only begins with Key, such as
    // "MemAvailableX:", is skipped.
    if (!Line.starts_with(Key) || Line.size() == Key.size() || Line[Key.size()] != ':') continue;
    Line.remove_prefix(Key.size() + 1);
    while (!Line.empty() && Line.front() == ' ') Line.remove_prefix(1);
    std::uint64_t KB = 0;
    std::size_t Digits = 0;
    for (; Digits < Line.size() && Line[Digits] >= '0' && Line[Digits] <= '9'; ++Digits) {
      // A value that would overflow 64 bits, before or after the kB-to-bytes scaling, makes the
      // key count as absent rather than falling through to a later line.
      if (KB > (kNoLimit - 9) / 10) return false;
      KB = KB * 10 + static_cast<std::uint64_t>(Line[Digits] - '0');
    }
    if (Digits == 0 || KB > kNoLimit / 1024) return false;
    Bytes = KB * 1024;
    return true;
  }
  return false;
}

std::uint64_t SoftLimit(int Resource) {
  rlimit L{};
  // An unreadable or unlimited limit counts as no limit, so the std::min at the call keeps the
  // other bound.
  if (::getrlimit(Resource, &L) != 0 || L.rlim_cur == RLIM_INFINITY) return kNoLimit;
  return static_cast<std::uint64_t>(L.rlim_cur);
}

}  // namespace

std::uint64_t AvailableMemoryFrom(std::string_view MemInfo, std::uint64_t Physical,
                                  std::uint64_t Limit) noexcept {
  std::uint64_t Available = 0, Swap = 0;
  if (MemInfoBytes(MemInfo, "MemAvailable", Available)) {
    if (MemInfoBytes(MemInfo, "SwapFree", Swap)) Available += std::min(Swap, kNoLimit - Available);
  } else {
    Available = Physical;
  }
  return std::min(Available, Limit);
}

std::uint64_t AvailableMemory() noexcept {
  // /proc/meminfo is some 1.5 kB; the lines needed come early.
  char Buf[16384];
  std::size_t Size = 0;
  if (std::FILE* F = std::fopen("/proc/meminfo", "re")) {
    for (std::size_t N;
         Size < sizeof(Buf) && (N = std::fread(Buf + Size, 1, sizeof(Buf) - Size, F)) > 0;)
      Size += N;
    std::fclose(F);
  }
  // sysconf gives -1 on failure; Physical is then 0.
  const long Pages = ::sysconf(_SC_PHYS_PAGES), PageSize = ::sysconf(_SC_PAGESIZE);
  const std::uint64_t Physical =
      Pages > 0 && PageSize > 0
          ? static_cast<std::uint64_t>(Pages) * static_cast<std::uint64_t>(PageSize)
          : 0;
  return AvailableMemoryFrom(std::string_view(Buf, Size), Physical,
                             std::min(SoftLimit(RLIMIT_AS), SoftLimit(RLIMIT_DATA)));
}

}  // namespace vyn::detail
