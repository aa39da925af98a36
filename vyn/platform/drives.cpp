/*
 * Answers drive questions for letters that the name mapping maps onto host directories, using the
 * Linux mount table. GetDriveType turns a letter into its host directory and resolves it with
 * realpath. It then parses /proc/self/mountinfo with ParseMountInfo, picks the covering mount with
 * FindMount, and classifies it with MountDriveType, passing in the sysfs removable flag of the
 * mount's device. GetLogicalDrives asks only the letter mapping; GetDiskFreeSpace adds statvfs.
 * The parsing and classifying functions work only on the text and entries they are given, with no
 * host state.
 */
#include "vyn/platform/drives.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

#include "vyn/platform/paths.h"
#include "vyn/platform/strings.h"

namespace vyn {

namespace {

constexpr std::string_view kMountInfo = "/proc/self/mountinfo";

// clang-format off
constexpr std::array<std::string_view, 19> kRemoteTypes = {
    "nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "ceph", "glusterfs", "9p", "davfs",
    "lustre", "gfs2", "ocfs2", "fuse.sshfs", "fuse.rclone", "fuse.s3fs", "fuse.gvfsd-fuse",
    "fuse.glusterfs"};
// Kernel-internal file systems; MountDriveType reports them as DRIVE_UNKNOWN, but only once the
// remote, memory and optical tests have not matched.
constexpr std::array<std::string_view, 20> kPseudoTypes = {
    "proc", "sysfs", "devpts", "cgroup", "cgroup2", "debugfs", "securityfs", "pstore", "bpf",
    "tracefs", "configfs", "fusectl", "mqueue", "hugetlbfs", "autofs", "binfmt_misc", "devtmpfs",
    "efivarfs", "nsfs", "rpc_pipefs"};
// clang-format on

template <std::size_t N>
bool OneOf(std::string_view S, const std::array<std::string_view, N>& Set) {
  for (const auto& E : Set)
    if (S == E) return true;
  return false;
}

// The fields of a line, split at blanks.
std::vector<std::string_view> Fields(std::string_view Line) {
  std::vector<std::string_view> Out;
  std::size_t I = 0;
  // Runs of blanks count as one separator and leading or trailing blanks give no empty field, so
  // "a  b " gives two fields; the views point into Line, which must outlive them.
  while (I < Line.size()) {
    while (I < Line.size() && Line[I] == ' ') ++I;
    std::size_t J = I;
    while (J < Line.size() && Line[J] != ' ') ++J;
    if (J > I) Out.push_back(Line.substr(I, J - I));
    I = J;
  }
  return Out;
}

// The kernel writes blank, tab, line feed and backslash in paths as three octal digits.
std::string Unescape(std::string_view S) {
  std::string Out;
  for (std::size_t I = 0; I < S.size(); ++I) {
    // The size test makes sure three characters follow the backslash before they are read; a
    // backslash without three octal digits after it is copied as is.
    if (S[I] == '\\' && S.size() - I > 3) {
      const auto Oct = [&](std::size_t K) { return S[K] >= '0' && S[K] <= '7'; };
      if (Oct(I + 1) && Oct(I + 2) && Oct(I + 3)) {
        // Each digit weighs 64, 8 or 1: "\040" gives 0*64 + 4*8 + 0 = 32, a blank.
        Out.push_back(
            static_cast<char>((S[I + 1] - '0') * 64 + (S[I + 2] - '0') * 8 + (S[I + 3] - '0')));
        I += 3;
        continue;
      }
    }
    Out.push_back(S[I]);
  }
  return Out;
}

bool ParseUnsigned(std::string_view S, unsigned& V) {
  // At most nine digits, so the value stays below 10^9 and fits in unsigned; an empty or longer
  // field is rejected.
  if (S.empty() || S.size() > 9) return false;
  V = 0;
  for (const char C : S) {
    if (C < '0' || C > '9') return false;
    V = V * 10 + static_cast<unsigned>(C - '0');
  }
  return true;
}

bool Under(std::string_view Path, std::string_view Dir) {
  // Dir must be followed by a slash in Path, so "/media" covers "/media/usb" but not "/mediax";
  // Path[Dir.size()] is only read when Path starts with Dir and is longer, so it exists.
  return Path == Dir || (Path.starts_with(Dir) && Path[Dir.size()] == '/');
}

// The host directory of the drive RootPath names by its first letter; "" when there is none.
std::string DriveDirectory(const String& RootPath) {
  if (RootPath.empty()) return {};
  // Only the first character counts, upper-cased, so "d", "d:" and "D:\x" all name D:; the result
  // is what the name mapping gives for "D:\", empty when the letter is not mapped.
  const WideChar L = AsciiUpper(RootPath[0]);
  if (L < u'A' || L > u'Z') return {};
  return HostPath(String{L, u':', u'\\'});
}

bool Removable(unsigned Major, unsigned Minor) {
  // A partition tells it through its disk, one level up.
  const std::string Dev = "/sys/dev/block/" + std::to_string(Major) + ":" + std::to_string(Minor);
  // The first file that yields a character decides, and '1' means removable; when neither can be
  // read the device counts as not removable.
  for (const char* Rel : {"/removable", "/../removable"}) {
    std::ifstream In(Dev + Rel);
    char C = 0;
    if (In.get(C)) return C == '1';
  }
  return false;
}

}  // namespace

std::vector<TMountEntry> ParseMountInfo(std::string_view Text) {
  std::vector<TMountEntry> Table;
  while (!Text.empty()) {
    const auto End = Text.find('\n');
    const auto Line = Text.substr(0, End);
    // A last line without a line feed is still parsed, and Text then empties so the loop ends.
    Text = End == std::string_view::npos ? std::string_view() : Text.substr(End + 1);
    // ID PARENT MAJOR:MINOR ROOT MOUNTPOINT OPTIONS [OPTIONAL...] - FSTYPE SOURCE SUPEROPTIONS
    const auto F = Fields(Line);
    // Optional fields begin at index 6, so the search for "-" starts there; for "22 1 8:1 / / rw -
    // ext4 /dev/sda1 rw" Dash is 6, FsType field 7 and Source field 8.
    std::size_t Dash = 6;
    while (Dash < F.size() && F[Dash] != "-") ++Dash;
    if (Dash + 1 >= F.size()) continue;  // no "-" or no file system type after it
    // Passing the test above means at least eight fields, so F[2] and F[4] exist; a device field
    // without a colon or with non-digits, or a mount point not starting with "/", drops the line.
    const auto Colon = F[2].find(':');
    TMountEntry E;
    if (Colon == std::string_view::npos || !ParseUnsigned(F[2].substr(0, Colon), E.Major) ||
        !ParseUnsigned(F[2].substr(Colon + 1), E.Minor) || F[4].empty() || F[4][0] != '/') {
      continue;
    }
    E.MountPoint = Unescape(F[4]);
    E.FsType = Unescape(F[Dash + 1]);
    // The source is optional; without it Source stays empty.
    if (Dash + 2 < F.size()) E.Source = Unescape(F[Dash + 2]);
    Table.push_back(std::move(E));
  }
  return Table;
}

const TMountEntry* FindMount(const std::vector<TMountEntry>& Table, std::string_view HostPath) {
  const TMountEntry* Best = nullptr;
  for (const auto& E : Table) {
    // The root mount becomes an empty Dir covering every absolute path, since Under would
    // otherwise demand a second slash after "/".
    const std::string_view Dir =
        E.MountPoint == "/" ? std::string_view() : std::string_view(E.MountPoint);
    if (!(Dir.empty() ? HostPath.starts_with('/') : Under(HostPath, Dir))) continue;
    // With >=, a later entry of equal length replaces an earlier one, so of two mounts on the same
    // point the last listed wins.
    if (Best == nullptr || E.MountPoint.size() >= Best->MountPoint.size()) Best = &E;
  }
  return Best;
}

Integer MountDriveType(const TMountEntry& Mount, bool RemovableDevice) {
  const std::string_view Type = Mount.FsType;
  const std::string_view Source = Mount.Source;
  // A source like "server:/export" or "//host/share" marks a network mount whatever its type; a
  // source starting with "/" stays local even if it contains ":/".
  const bool NetworkSource =
      Source.starts_with("//") ||
      (Source.find(":/") != std::string_view::npos && !Source.starts_with("/"));
  // The order of the tests settles overlaps: a network source wins over any type, and pseudo types
  // are sorted out before the removable test, so neither the flag nor a /media mount point makes
  // them removable.
  if (OneOf(Type, kRemoteTypes) || NetworkSource) return DRIVE_REMOTE;
  if (Type == "tmpfs" || Type == "ramfs") return DRIVE_RAMDISK;
  if (Type == "iso9660" || Type == "udf" || Source.starts_with("/dev/sr") ||
      Source == "/dev/cdrom") {
    return DRIVE_CDROM;
  }
  if (OneOf(Type, kPseudoTypes)) return DRIVE_UNKNOWN;
  if (RemovableDevice || Under(Mount.MountPoint, "/media") || Under(Mount.MountPoint, "/run/media"))
    return DRIVE_REMOVABLE;
  return DRIVE_FIXED;
}

Cardinal GetLogicalDrives() {
  Cardinal Mask = 0;
  for (WideChar L = u'A'; L <= u'Z'; ++L) {
    // One bit per mapped letter at L - 'A': a mapped D: sets 1 << 3 = 8.
    if (!HostPath(String{L, u':', u'\\'}).empty()) Mask |= Cardinal{1} << (L - u'A');
  }
  return Mask;
}

Integer GetDriveType(const String& RootPath) {
  const std::string Dir = DriveDirectory(RootPath);
  struct stat St;
  // stat follows links, so a letter mapped onto a link to a directory counts; a missing path or a
  // non-directory gives DRIVE_NO_ROOT_DIR.
  if (Dir.empty() || ::stat(Dir.c_str(), &St) != 0 || !S_ISDIR(St.st_mode)) {
    return DRIVE_NO_ROOT_DIR;
  }
  // realpath resolves links and "..", as FindMount expects; the buffer it allocates is released
  // with free by the unique_ptr.
  std::unique_ptr<char, void (*)(void*)> Real(::realpath(Dir.c_str(), nullptr), std::free);
  std::ifstream In{std::string(kMountInfo)};
  const std::string Text{std::istreambuf_iterator<char>(In), {}};
  // The directory exists by now, so an unresolvable path or an unreadable or empty table gives
  // DRIVE_UNKNOWN, not DRIVE_NO_ROOT_DIR.
  if (!Real || Text.empty()) return DRIVE_UNKNOWN;
  const auto Table = ParseMountInfo(Text);
  const TMountEntry* Mount = FindMount(Table, Real.get());
  if (Mount == nullptr) return DRIVE_UNKNOWN;
  return MountDriveType(*Mount, Removable(Mount->Major, Mount->Minor));
}

bool GetDiskFreeSpace(const String& RootPath, Int64& FreeBytes, Int64& TotalBytes) {
  // Zeroed first so both are 0 on every false return.
  FreeBytes = TotalBytes = 0;
  const std::string Dir = DriveDirectory(RootPath);
  struct statvfs Vfs;
  if (Dir.empty() || ::statvfs(Dir.c_str(), &Vfs) != 0) return false;
  // f_bavail leaves out the blocks kept for the superuser; both counts are in units of f_frsize
  // and are widened to Int64 before multiplying.
  FreeBytes = static_cast<Int64>(Vfs.f_bavail) * static_cast<Int64>(Vfs.f_frsize);
  TotalBytes = static_cast<Int64>(Vfs.f_blocks) * static_cast<Int64>(Vfs.f_frsize);
  return true;
}

}  // namespace vyn
