// Directories, drives, the environment, associations, FileDetect and passwords, on scratch trees
// and a scratch desktop: each result against what the tree or the environment was made to hold.
#include "vyn/filesys/directories.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "vyn/filesys/filenames.h"
#include "vyn/platform/drives.h"
#include "vyn/platform/paths.h"
#include "vyn/platform/random.h"
#include "vyn/platform/strings.h"

#include "tests/support/desktop_env.h"
#include "tests/support/scratch_dir.h"

namespace vyn {
namespace {

namespace fs = std::filesystem;
using testutil::TScratch;
using testutil::WriteBytes;

// A scratch directory mapped to Q: for the test.
class DirectoriesTest : public ::testing::Test {
 protected:
  // Q: is mapped onto the scratch directory before each test, so names under Q: lead into the
  // scratch tree.
  void SetUp() override { ASSERT_TRUE(MapDrive(u'Q', S.Path())); }
  void TearDown() override { MapDrive(u'Q', ""); }
  TScratch S;
};

TEST_F(DirectoriesTest, ExistsAndEmpty) {
  fs::create_directory(S.Host("empty"));
  fs::create_directory(S.Host("full"));
  WriteBytes(S.Host("full/.only-hidden"), "");
  WriteBytes(S.Host("file"), "");
  // The link's target is relative, "full", so it resolves to the sibling directory inside the
  // scratch tree.
  fs::create_directory_symlink("full", S.Host("link"));
  struct Row {
    const char* Name;
    String Dir;
    bool Exists, Empty;
  };
  // A hidden file makes a directory non-empty, and case does not matter in names. A file or a
  // missing name is no directory and counts as empty.
  const Row Rows[] = {
      {"empty directory", S.Name("empty"), true, true},
      {"with trailing backslash", S.Name("empty") + u"\\", true, true},
      {"a hidden file counts", S.Name("full"), true, false},
      {"other case", S.Name("FULL"), true, false},
      {"link to a directory", S.Name("link"), true, false},
      {"file", S.Name("file"), false, true},
      {"missing", S.Name("missing"), false, true},
      {"mapped drive root", u"Q:\\", true, false},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(DirExists(R.Dir), R.Exists);
    EXPECT_EQ(DirEmpty(R.Dir), R.Empty);
  }
  // An empty name is no existing directory.
  EXPECT_FALSE(DirExists(u""));
}

TEST_F(DirectoriesTest, ReadOnlyProbeNeverReplacesAFile) {
  // A writable directory is not read-only, and the probe leaves no entry behind.
  EXPECT_FALSE(DirIsReadOnly(S.Name("")));
  EXPECT_TRUE(S.Entries().empty()) << "the probe was left behind";
  // A file under the probe's name survives, and a fresh name is used instead.
  WriteBytes(S.Host("$%$LO%$.$$$"), "keep me");
  EXPECT_FALSE(DirIsReadOnly(S.Name("")));
  EXPECT_EQ(testutil::ReadBytes(S.Host("$%$LO%$.$$$")), "keep me");
  EXPECT_EQ(S.Entries().size(), 1u);
  // A missing directory counts as read-only.
  EXPECT_TRUE(DirIsReadOnly(S.Name("missing")));
  // Drive numbers count from A: = 0, so 16 is Q: and 17 is R:. 200 is past every letter and counts
  // as read-only too.
  EXPECT_FALSE(DiskIsReadOnly(16));  // Q:
  EXPECT_TRUE(DiskIsReadOnly(17));   // R: is no drive
  EXPECT_TRUE(DiskIsReadOnly(200));
}

TEST_F(DirectoriesTest, DriveQueries) {
  // 26 lies past Z: (25) and gives type 0, while the unmapped R: gives DRIVE_NO_ROOT_DIR; free
  // space is -1 for both.
  EXPECT_EQ(GetDiskDriveType(16), GetDriveType(u"Q:\\"));
  EXPECT_EQ(GetDiskDriveType(17), DRIVE_NO_ROOT_DIR);
  EXPECT_EQ(GetDiskDriveType(26), 0);
  EXPECT_GT(DiskFreeExtended(16), 0);
  EXPECT_EQ(DiskFreeExtended(17), -1);
  EXPECT_EQ(DiskFreeExtended(26), -1);

  TStringList List;
  // The old entry must be gone after BuildDriveList, since the list has to start with C: and Q:.
  List.Add(u"old entry");
  BuildDriveList(&List);
  ASSERT_GE(List.Count(), 2);
  EXPECT_EQ(List.Strings(0), u"C:");
  EXPECT_EQ(List.Strings(1), u"Q:");
  for (const String& S : List) EXPECT_EQ(S.size(), 2u) << StringToUtf8(S);
  // A null list is accepted.
  BuildDriveList(nullptr);
}

TEST_F(DirectoriesTest, FileSizeOfTheFirstMatch) {
  WriteBytes(S.Host("a.txt"), "12345");
  WriteBytes(S.Host("b.txt"), "1");
  // 4 GiB and 5 bytes, sparse: the low 32 bits.
  { std::ofstream(S.Host("big.bin")); }
  // 2^32 + 5 = 4,294,967,301 bytes, which keeps 5 in its low 32 bits.
  fs::resize_file(S.Host("big.bin"), (Int64{1} << 32) + 5);
  struct Row {
    const char* Name;
    String File;
    Integer Expected;
  };
  // The wildcard must give a.txt's 5 bytes, not b.txt's 1; a missing file gives -1.
  const Row Rows[] = {
      {"file", S.Name("a.txt"), 5},
      {"other case", S.Name("A.TXT"), 5},
      {"first wildcard match", S.Name("*.txt"), 5},
      {"low 32 bits", S.Name("big.bin"), 5},
      {"missing", S.Name("none.txt"), -1},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(GetFileSize(R.File), R.Expected);
  }
}

TEST(GetEnviroVar, NameWithoutRegardToCaseLastEntryWins) {
  ::setenv("VynTestPath", "a;b", 1);
  ::setenv("vyn_test_dup", "first", 1);
  ::setenv("VYN_TEST_DUP", "second", 1);  // a later entry of the same name folded
  struct Row {
    const char* Name;
    String Var, Expected;
  };
  // Names match without regard to case but only in full. Of vyn_test_dup and VYN_TEST_DUP, set in
  // that order, the later value is the one returned.
  const Row Rows[] = {
      {"other case", u"VYNTESTPATH", u"a;b"},         {"exact", u"VynTestPath", u"a;b"},
      {"a prefix finds nothing", u"VynTestPat", u""}, {"last of two", u"Vyn_Test_Dup", u"second"},
      {"missing", u"VYN_NO_SUCH_VARIABLE", u""},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(GetEnviroVar(R.Var), R.Expected);
  }
  ::unsetenv("VynTestPath");
  ::unsetenv("vyn_test_dup");
  ::unsetenv("VYN_TEST_DUP");
}

TEST(StandardDirectories, TempFromTmpdir) {
  const char* Saved = std::getenv("TMPDIR");
  // The value is copied at once because a later setenv may invalidate the pointer getenv returned.
  const std::string Old = Saved != nullptr ? Saved : "";
  ::setenv("TMPDIR", "/var/tmp", 1);
  EXPECT_EQ(GetTempDir(), u"C:\\var\\tmp\\");
  ::setenv("TMPDIR", "relative", 1);
  EXPECT_EQ(GetTempDir(), u"C:\\tmp\\");
  ::unsetenv("TMPDIR");
  EXPECT_EQ(GetTempDir(), u"C:\\tmp\\");
  if (Saved != nullptr) ::setenv("TMPDIR", Old.c_str(), 1);
  EXPECT_EQ(GetSystemDir(), u"C:\\usr\\lib");
  EXPECT_EQ(GetWindowsDir(), u"C:\\usr");
}

TEST(GetProgAssoc, CommandLineOfTheDefaultApplication) {
  // The scratch desktop is set up first so that the vyntest type has a default application.
  testutil::TDesktopEnv::Get();
  EXPECT_EQ(GetProgAssoc(u"vyntest"), Utf8ToString(testutil::kVynTestCommand));
  EXPECT_EQ(GetProgAssoc(u"zzqqnotatype"), u"");
}

TEST_F(DirectoriesTest, FileDetectSearchesDepthFirst) {
  for (const char* D : {"data", "data/a", "data/a/x", "data/b", "data/.hidden", "data/ro"}) {
    fs::create_directory(S.Host(D));
  }
  WriteBytes(S.Host("data/b/target.txt"), "");
  WriteBytes(S.Host("data/a/x/Target.TXT"), "");
  WriteBytes(S.Host("data/.hidden/deep.txt"), "");
  WriteBytes(S.Host("data/ro/inro.txt"), "");
  ::chmod(S.Host("data/ro").c_str(), 0555);
  WriteBytes(S.Host("data/top.txt"), "");
  fs::create_directory_symlink("..", S.Host("data/a/loop"));  // a loop the search must not take
  struct Row {
    const char* Name;
    String In, Expected;
  };
  // The given directory is searched first, then subdirectories depth first, a with its x before b,
  // so a\x\Target.TXT wins. Directory parts come back in upper case and the file name as stored.
  // Dot-named and 0555 directories are not entered.
  const Row Rows[] = {
      {"in the directory itself", u"Q:\\data\\top.txt", u"Q:\\DATA\\top.txt"},
      {"the first subtree wins, as deep as it goes", u"Q:\\data\\target.txt",
       u"Q:\\DATA\\A\\X\\Target.TXT"},
      {"hidden directories are not entered", u"Q:\\data\\deep.txt", u""},
      {"read-only directories are not entered", u"Q:\\data\\inro.txt", u""},
      {"missing", u"Q:\\data\\none.txt", u""},
      {"missing directory", u"Q:\\nodir\\top.txt", u""},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(FileDetect(R.In), R.Expected);
  }
  ::chmod(S.Host("data/ro").c_str(), 0755);
}

TEST_F(DirectoriesTest, DOSToWinPathGivesTheStoredNames) {
  fs::create_directories(S.Host("Mixed/Case"));
  WriteBytes(S.Host("Mixed/Case/File.Txt"), "");
  struct Row {
    const char* Name;
    String In, Expected;
  };
  // Each component found on disk comes back in its stored case, and the drive letter in upper
  // case. From the first missing or wildcard component on, the rest stays as given.
  const Row Rows[] = {
      {"every component found", u"q:\\mixed\\CASE\\file.txt", u"Q:\\Mixed\\Case\\File.Txt"},
      {"missing component: the rest as given", u"q:\\MIXED\\nothere\\x", u"Q:\\Mixed\\nothere\\x"},
      {"wildcard is no name", u"q:\\mix*\\case", u"Q:\\mix*\\case"},
      {"trailing separator kept", u"q:\\mixed\\", u"Q:\\Mixed\\"},
      {"root", u"q:\\", u"Q:\\"},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(DOSToWinPath(R.In), R.Expected);
  }
}

// The classes of the characters of a password: v vowel, c consonant, d digit.
std::string Shape(const String& P) {
  // y counts as a vowel; upper-case letters and every other character give '?'.
  std::string Out;
  for (const char16_t C : P) {
    if (String(u"aeiouy").find(C) != String::npos) {
      Out += 'v';
    } else if (String(u"bcdfghjklmnpqrstvwxz").find(C) != String::npos) {
      Out += 'c';
    } else if (C >= u'0' && C <= u'9') {
      Out += 'd';
    } else {
      Out += '?';
    }
  }
  return Out;
}

TEST(InventPassword, LayoutByLength) {
  struct Row {
    const char* Name;
    Integer Length;
    const char* Shape;
  };
  // Length 0 is taken as 4 and 99 as 14. Odd lengths start with a vowel, and the two digits follow
  // at most six letters, as 9 gives vcvcvc dd v.
  const Row Rows[] = {
      {"0 behaves as 4", 0, "cvdd"},
      {"4: digits at the end", 4, "cvdd"},
      {"5: odd starts with a vowel", 5, "vcvdd"},
      {"8: digits after six letters", 8, "cvcvcvdd"},
      {"9", 9, "vcvcvcddv"},
      {"14", 14, "cvcvcvddcvcvcv"},
      {"99 behaves as 14", 99, "cvcvcvddcvcvcv"},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    // Twenty draws per length, because the letters vary while the shape must not.
    for (int Draw = 0; Draw < 20; ++Draw) EXPECT_EQ(Shape(InventPassword(R.Length)), R.Shape);
  }
}

TEST(InventPassword, IndependentOfTheSeededGenerator) {
  // The same seed before each call must not give the same password: the draws come from the
  // system's generator. 20 passwords of 14 characters are all different unless it is broken.
  std::set<String> Seen;
  for (int I = 0; I < 20; ++I) {
    // If the password came from the seeded generator, reseeding before each call would repeat it.
    RandSeed = 12345;
    Seen.insert(InventPassword(14));
  }
  EXPECT_EQ(Seen.size(), 20u);
  RandSeed = 12345;
  // Next is the first draw after seeding. If InventPassword used the same generator, the draw made
  // after it would differ from Next.
  const Integer Next = Random(1000000);
  RandSeed = 12345;
  InventPassword(14);
  EXPECT_EQ(Random(1000000), Next) << "the password drew from the seeded generator";
}

TEST(InventPassword, MixedCaseAndSpecialCharacters) {
  bool SawUpper = false, SawSpecial = false;
  for (int I = 0; I < 200; ++I) {
    const String P = InventPassword(14, true, false);
    ASSERT_EQ(P.size(), 14u);
    // Once lower-cased, the mixed-case password keeps the length-14 shape.
    EXPECT_EQ(Shape(LowerCase(P)), "cvcvcvddcvcvcv");
    SawUpper |= P != LowerCase(P);
    const String Q = InventPassword(14, false, true);
    for (const char16_t C : Q) {
      // With special characters on, every character is a lower-case letter, a digit or one of
      // _!$%#=.
      EXPECT_NE(String(u"aeiouybcdfghjklmnpqrstvwxz0123456789_!$%#=").find(C), String::npos);
      SawSpecial |= String(u"_!$%#=").find(C) != String::npos;
    }
  }
  // Over 200 draws, at least one upper-case letter and one special character must show up.
  EXPECT_TRUE(SawUpper);
  EXPECT_TRUE(SawSpecial);
  // Only the first Length positions change: none for 0.
  for (int I = 0; I < 50; ++I) EXPECT_EQ(Shape(InventPassword(0, true, true)), "cvdd");
}

}  // namespace
}  // namespace vyn
