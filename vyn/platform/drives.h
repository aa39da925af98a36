// Drives: the letters the name mapping knows, the kind of storage that holds each, and its space.
//
//   Cardinal Present = GetLogicalDrives();        // bit 2 (C:) is always set
//   if (GetDriveType(u"C:\\") == DRIVE_FIXED) ...
//   Int64 Free, Total;
//   if (GetDiskFreeSpace(u"C:\\", Free, Total)) ...
//
// A drive is C: (the host root) or a letter mapped onto a host directory with MapDrive (paths.h).
// Its kind and space are those of the mount that holds its directory. The kind comes from the
// mount table (/proc/self/mountinfo): ParseMountInfo, FindMount and MountDriveType take the text
// and decide without asking the host, so they can be checked on any table; GetDriveType is the thin
// part that reads the host's table. None of these functions throws.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "vyn/platform/export.h"
#include "vyn/platform/types.h"

namespace vyn {

// The drive kinds, numbered as Windows numbers them.
inline constexpr Integer DRIVE_UNKNOWN = 0;      // a kernel pseudo file system (proc, sysfs, ...)
inline constexpr Integer DRIVE_NO_ROOT_DIR = 1;  // no such drive, or its directory is missing
inline constexpr Integer DRIVE_REMOVABLE = 2;    // a removable device, or mounted under /media
inline constexpr Integer DRIVE_FIXED = 3;        // any other local file system
inline constexpr Integer DRIVE_REMOTE = 4;       // a network file system
inline constexpr Integer DRIVE_CDROM = 5;        // an optical disc
inline constexpr Integer DRIVE_RAMDISK = 6;      // memory: tmpfs, ramfs

// One line of a mount table.
struct TMountEntry {
  unsigned Major = 0, Minor = 0;  // the device
  std::string MountPoint;         // where it is mounted, escapes ("\040" for a blank) decoded
  std::string FsType;             // "ext4", "nfs4", "fuse.sshfs", ...
  std::string Source;             // "/dev/sda1", "server:/export", "tmpfs", ...
};

// The entries of a mount table in the format of /proc/self/mountinfo, in the order listed. A line
// that does not have that format is skipped.
VYN_API std::vector<TMountEntry> ParseMountInfo(std::string_view Text);

// The entry of Table that holds the absolute host path HostPath (symbolic links already resolved):
// the one with the longest mount point that is HostPath or a directory above it, the last listed
// among equal ones (a later mount covers an earlier one). Null when none does.
VYN_API const TMountEntry* FindMount(const std::vector<TMountEntry>& Table,
                                     std::string_view HostPath);

// The drive kind of a mount: DRIVE_REMOTE for network file systems (nfs, cifs, smb3, sshfs, ...)
// and sources of the form "host:/path" or "//host/share"; DRIVE_RAMDISK for tmpfs and ramfs;
// DRIVE_CDROM for iso9660 and udf and the devices /dev/sr* and /dev/cdrom; DRIVE_REMOVABLE when
// RemovableDevice is set (the host marks the block device removable) or the mount point lies under
// /media or /run/media, where desktops mount removable media; DRIVE_UNKNOWN for the kernel's
// pseudo file systems (proc, sysfs, cgroup, ...); DRIVE_FIXED for every other.
VYN_API Integer MountDriveType(const TMountEntry& Mount, bool RemovableDevice);

// The drives present: bit 0 for A: up to bit 25 for Z:, set for C: and every mapped letter.
VYN_API Cardinal GetLogicalDrives();

// The kind of the drive whose root RootPath names ("D:\", "D:" or "D"; a longer name counts by its
// first letter): DRIVE_NO_ROOT_DIR when the letter is not a drive or its directory does not
// exist, else the kind of the mount holding the directory (DRIVE_UNKNOWN when the mount table
// cannot be read).
VYN_API Integer GetDriveType(const String& RootPath);

// The space of the file system that holds the drive RootPath names (as GetDriveType takes it):
// FreeBytes is what this process may still use (blocks reserved for the superuser not counted),
// TotalBytes the size. False (and both 0) when the drive does not exist or cannot be asked.
VYN_API bool GetDiskFreeSpace(const String& RootPath, Int64& FreeBytes, Int64& TotalBytes);

}  // namespace vyn
