// The mount-table parser on outside bytes: never crashes, keeps only entries with an absolute mount
// point and a file system type, finds for every such mount point an entry mounted there, and gives
// every entry one of the drive kinds.
#include <cstdint>
#include <string_view>

#include "vyn/platform/drives.h"

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string_view Text(reinterpret_cast<const char*>(Data), Size);
  const auto Table = vyn::ParseMountInfo(Text);
  for (const auto& E : Table) {
    vyn::fuzz::Check(!E.MountPoint.empty() && E.MountPoint[0] == '/',
                     "an entry's mount point is not absolute");
    vyn::fuzz::Check(!E.FsType.empty(), "an entry has no file system type");
    const vyn::TMountEntry* Holder = vyn::FindMount(Table, E.MountPoint);
    vyn::fuzz::Check(Holder != nullptr && Holder->MountPoint == E.MountPoint,
                     "the entry holding a mount point is not one mounted there");
    const vyn::Integer Kind = vyn::MountDriveType(E, Size % 2 == 0);
    vyn::fuzz::Check(Kind >= vyn::DRIVE_UNKNOWN && Kind <= vyn::DRIVE_RAMDISK && Kind != 1,
                     "a mount got a kind outside the drive kinds");
  }
  return 0;
}
