// Drives: the mount-table parser and drive kinds against canned tables written by hand in the
// kernel's mountinfo format, then the drive letters, kinds and space of this host.
#include "vyn/platform/drives.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vyn/platform/paths.h"

#include "tests/support/scratch_dir.h"

namespace vyn {
namespace {

// One mount of each kind, in the kernel's format (optional fields, escapes, "-" separator).
constexpr const char* kTable =
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "30 22 0:40 / /mnt/net rw shared:5 - nfs4 server:/export rw,vers=4.2\n"
    "31 22 0:41 / /mnt/share rw - cifs //nas/share rw\n"
    "32 22 0:42 / /run/user/1000 rw,nosuid master:7 - tmpfs tmpfs rw,size=1024k\n"
    "33 22 11:0 / /media/ann/DVD\\040Disc ro - iso9660 /dev/sr0 ro\n"
    "34 22 8:17 / /media/ann/STICK rw - vfat /dev/sdb1 rw\n"
    "35 22 8:33 / /mnt/data rw - ext4 /dev/sdc1 rw\n"
    "36 22 0:5 / /proc rw - proc proc rw\n"
    "37 22 0:43 / /home/ann/remote rw - fuse.sshfs ann@host:/srv rw\n"
    "this line is not a mount\n"
    "38 22 8:49 / /mnt/data rw - xfs /dev/sdd1 rw\n";

// `kTable` has eleven lines, one of them not a mount, so ten entries come back. `Major` and
// `Minor` come from the "8:1" field. `Table[4]` has its `\040` escape read back as a space, and
// `Table[1]` keeps the colon inside its source.
TEST(ParseMountInfo, FieldsAndEscapes) {
  const auto Table = ParseMountInfo(kTable);
  ASSERT_EQ(Table.size(), 10u);
  EXPECT_EQ(Table[0].MountPoint, "/");
  EXPECT_EQ(Table[0].FsType, "ext4");
  EXPECT_EQ(Table[0].Source, "/dev/sda1");
  EXPECT_EQ(Table[0].Major, 8u);
  EXPECT_EQ(Table[0].Minor, 1u);
  EXPECT_EQ(Table[4].MountPoint, "/media/ann/DVD Disc");
  EXPECT_EQ(Table[1].Source, "server:/export");
}

// Each text alone must yield no entries. The cases are an empty string, a line that stops at or
// just after the "-", a device number without a colon, a mount point not starting with "/", and a
// line ending before the separator.
TEST(ParseMountInfo, MalformedLinesAreSkipped) {
  struct Row {
    const char* Name;
    const char* Text;
  };
  const Row Rows[] = {
      {"empty", ""},
      {"no separator", "22 1 8:1 / / rw - \n"},
      {"no file system type", "22 1 8:1 / / rw -\n"},
      {"device without colon", "22 1 81 / / rw - ext4 /dev/sda1 rw\n"},
      {"relative mount point", "22 1 8:1 / mnt rw - ext4 /dev/sda1 rw\n"},
      {"too few fields", "22 1 8:1 /\n"},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_TRUE(ParseMountInfo(R.Text).empty());
  }
}

// `FindMount` takes the deepest mount point that is the path or a directory above it, so
// "/mnt/data2" falls to the root mount. Where two lines share a point, the later one wins, which
// is why the xfs check follows. Passing `true` as the removable flag turns a fixed mount into
// `DRIVE_REMOVABLE`; a mount under /media is removable even without it.
TEST(MountDriveType, KindsOfTheCannedTable) {
  const auto Table = ParseMountInfo(kTable);
  struct Row {
    const char* Name;
    const char* Path;
    bool Removable;
    Integer Expected;
  };
  const Row Rows[] = {
      {"fixed root", "/home/ann/file", false, DRIVE_FIXED},
      {"nfs", "/mnt/net/x", false, DRIVE_REMOTE},
      {"cifs", "/mnt/share", false, DRIVE_REMOTE},
      {"sshfs", "/home/ann/remote/a", false, DRIVE_REMOTE},
      {"tmpfs", "/run/user/1000/x", false, DRIVE_RAMDISK},
      {"optical disc", "/media/ann/DVD Disc/VIDEO_TS", false, DRIVE_CDROM},
      {"stick under /media", "/media/ann/STICK", false, DRIVE_REMOVABLE},
      {"removable device elsewhere", "/mnt/data/x", true, DRIVE_REMOVABLE},
      {"the later of two mounts on one point", "/mnt/data/x", false, DRIVE_FIXED},
      {"a longer name is not below the mount", "/mnt/data2", false, DRIVE_FIXED},
      {"kernel pseudo file system", "/proc/self", false, DRIVE_UNKNOWN},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    const TMountEntry* M = FindMount(Table, R.Path);
    ASSERT_NE(M, nullptr);
    EXPECT_EQ(MountDriveType(*M, R.Removable), R.Expected);
  }
  EXPECT_EQ(FindMount(Table, "/mnt/data/x")->FsType, "xfs");
  EXPECT_EQ(FindMount(ParseMountInfo(""), "/x"), nullptr);
}

// Drive letters mapped for one test and removed afterwards.
class DrivesTest : public ::testing::Test {
 protected:
  // Mapping Q to an empty path removes it. Doing this in `TearDown` leaves Q unmapped even when an
  // assertion ends the test early.
  void TearDown() override { MapDrive(u'Q', ""); }
};

TEST_F(DrivesTest, LettersKindsAndSpaceOfThisHost) {
  testutil::TScratch S;
  // Bit N of the mask stands for letter 'A' + N. Bit 16 (Q) must be clear before mapping, and
  // afterwards both it and bit 2 (C) must be set.
  EXPECT_EQ(GetLogicalDrives() & (1u << 16), 0u);
  ASSERT_TRUE(MapDrive(u'Q', S.Path()));
  EXPECT_EQ(GetLogicalDrives() & ((1u << 2) | (1u << 16)), (1u << 2) | (1u << 16));
  EXPECT_EQ(GetDriveType(u"R:\\"), DRIVE_NO_ROOT_DIR);  // not mapped
  EXPECT_EQ(GetDriveType(u"1"), DRIVE_NO_ROOT_DIR);
  EXPECT_EQ(GetDriveType(u""), DRIVE_NO_ROOT_DIR);
  // A lower-case letter with no backslash is accepted as the root. The kind is only bounded, since
  // it depends on the file system holding the scratch directory.
  const Integer Kind = GetDriveType(u"q:");
  EXPECT_GE(Kind, DRIVE_REMOVABLE);
  EXPECT_LE(Kind, DRIVE_RAMDISK);
  // Both outputs start at -1 so a success must overwrite them. The failing call for the unmapped R
  // must then set `Total` to 0 rather than leave the earlier value.
  Int64 Free = -1, Total = -1;
  ASSERT_TRUE(GetDiskFreeSpace(u"Q:\\", Free, Total));
  EXPECT_GT(Total, 0);
  EXPECT_LE(Free, Total);
  EXPECT_FALSE(GetDiskFreeSpace(u"R:\\", Free, Total));
  EXPECT_EQ(Total, 0);
  // The return value is not checked. The point is that a letter mapped to a directory that does
  // not exist reports no root.
  MapDrive(u'Q', S.Path() + "/missing");
  EXPECT_EQ(GetDriveType(u"Q:\\"), DRIVE_NO_ROOT_DIR);
}

TEST_F(DrivesTest, SharedMemoryIsARamDisk) {
  if (!MapDrive(u'Q', "/dev/shm") || GetDriveType(u"Q:\\") == DRIVE_NO_ROOT_DIR) {
    GTEST_SKIP() << "no /dev/shm on this host";
  }
  EXPECT_EQ(GetDriveType(u"Q:\\"), DRIVE_RAMDISK);
}

}  // namespace
}  // namespace vyn
