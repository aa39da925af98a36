// File search, attributes, dates and ForceDirectories, against hand-made trees in a scratch
// directory: which entries each mask finds, in which order, with which attributes, and that links
// are never reported as directories.
#include "vyn/platform/findfile.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "vyn/platform/paths.h"
#include "vyn/platform/strings.h"

#include "tests/support/scratch_dir.h"

namespace vyn {
namespace {

namespace fs = std::filesystem;
using testutil::TScratch;
using testutil::WriteBytes;

// The names FindFirst/FindNext deliver for Mask with Attr, in order.
std::vector<std::string> Found(const String& Mask, Integer Attr) {
  std::vector<std::string> Names;
  TSearchRec F;
  // FindFirst and FindNext return 0 for each entry found, so the loop ends at the first nonzero
  // code. FindClose runs even when FindFirst found nothing; NothingFoundClosesTheSearch expects
  // such a failed FindFirst to leave FindHandle null.
  for (Integer Rc = FindFirst(Mask, Attr, F); Rc == 0; Rc = FindNext(F)) {
    Names.push_back(StringToUtf8(F.Name));
  }
  FindClose(F);
  return Names;
}

// Rows carry their own label through SCOPED_TRACE, so a failing expectation names the row. The
// rows show that "*.*" accepts names with no dot, and that a mask must cover the whole name, as
// with "*.txt" against "a.txt.bak".
TEST(MatchesMask, Wildcards) {
  struct Row {
    const char* Name;
    String Entry, Mask;
    bool Expected;
  };
  const Row Rows[] = {
      {"star dot star takes a name without dot", u"README", u"*.*", true},
      {"star alone", u"a.b", u"*", true},
      {"question mark is one character", u"a1.txt", u"a?.txt", true},
      {"question mark is never none", u"a.txt", u"a?.txt", false},
      {"case of A..Z", u"RUN1.TXT", u"run1.*", true},
      {"case beyond ASCII", u"\u00C4pfel", u"\u00E4PFEL", true},
      {"star backtracks", u"abcbd", u"a*bd", true},
      {"star in the middle", u"abcxyz", u"a*z", true},
      {"other extension", u"a.txt", u"*.dat", false},
      {"extension must end the name", u"a.txt.bak", u"*.txt", false},
      {"empty mask", u"a", u"", false},
      {"literal", u"plain", u"PLAIN", true},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(MatchesMask(R.Entry, R.Mask), R.Expected);
  }
}

// A directory holding one entry of each kind.
class FindFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes(S.Host("plain.txt"), "12345");
    WriteBytes(S.Host(".hidden"), "x");
    WriteBytes(S.Host("readonly.txt"), "ro");
    // Clearing every write bit is what makes the entry read-only, as AttributesSizesAndLinks
    // expects: faArchive | faReadOnly.
    ASSERT_EQ(::chmod(S.Host("readonly.txt").c_str(), 0444), 0);
    fs::create_directory(S.Host("dir"));
    fs::create_directory(S.Host(".hiddendir"));
    // Link targets are relative, so they resolve inside the scratch directory. "missing" is never
    // created, which leaves dangling pointing nowhere.
    fs::create_directory_symlink("dir", S.Host("linkdir"));
    fs::create_symlink("plain.txt", S.Host("linkfile"));
    fs::create_symlink("missing", S.Host("dangling"));
    ASSERT_EQ(::mkfifo(S.Host("fifo").c_str(), 0666), 0);
  }

  // Host gives the path for std::filesystem and POSIX calls, and Name gives the form the library's
  // search functions take.
  TScratch S;
};

// Links count as ordinary files under every mask, even linkdir, which points at a directory.
// faArchive and 0 select the same entries, and each other bit adds exactly its own kind to that
// base list.
TEST_F(FindFileTest, MasksChooseEntriesByAttribute) {
  struct Row {
    const char* Name;
    Integer Attr;
    std::vector<std::string> Expected;
  };
  const Row Rows[] = {
      {"every entry",
       faAnyFile,
       {".hidden", ".hiddendir", "dangling", "dir", "fifo", "linkdir", "linkfile", "plain.txt",
        "readonly.txt"}},
      {"ordinary files: no hidden, no special, no directory",
       faArchive,
       {"dangling", "linkdir", "linkfile", "plain.txt", "readonly.txt"}},
      {"no bit at all is the same",
       0,
       {"dangling", "linkdir", "linkfile", "plain.txt", "readonly.txt"}},
      {"directories added",
       faDirectory,
       {"dangling", "dir", "linkdir", "linkfile", "plain.txt", "readonly.txt"}},
      {"hidden added",
       faHidden,
       {".hidden", "dangling", "linkdir", "linkfile", "plain.txt", "readonly.txt"}},
      {"special added",
       faSysFile,
       {"dangling", "fifo", "linkdir", "linkfile", "plain.txt", "readonly.txt"}},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    // The expected lists are in name order, so this also checks the order in which entries are
    // reported.
    EXPECT_EQ(Found(S.Name("*.*"), R.Attr), R.Expected);
  }
}

TEST_F(FindFileTest, AttributesSizesAndLinks) {
  struct Row {
    const char* Name;
    Integer Attr;
    Int64 Size;
  };
  const Row Rows[] = {
      {"plain.txt", faArchive, 5},
      {".hidden", faArchive | faHidden, 1},
      {"readonly.txt", faArchive | faReadOnly, 2},
      {"dir", faDirectory, 0},
      {".hiddendir", faDirectory | faHidden, 0},
      {"linkdir", faArchive | faSymLink, -1},  // the size of the directory it points at
      {"linkfile", faArchive | faSymLink, 5},  // the size of plain.txt
      {"dangling", faArchive | faSymLink, 7},  // the link itself: "missing"
      {"fifo", faArchive | faSysFile, 0},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    TSearchRec F;
    ASSERT_EQ(FindFirst(S.Name(R.Name), faAnyFile, F), 0);
    EXPECT_EQ(StringToUtf8(F.Name), R.Name);
    EXPECT_EQ(F.Attr, R.Attr);
    // A negative Size means the size is not compared; linkdir's size is that of the directory it
    // points at, which the file system decides.
    if (R.Size >= 0) {
      EXPECT_EQ(F.Size, R.Size);
    }
    EXPECT_EQ(F.HostDir, S.Path());
    EXPECT_EQ(F.HostName, R.Name);
    // FileGetAttr must agree with the attributes the search reported for the same name.
    EXPECT_EQ(FileGetAttr(S.Name(R.Name)), R.Attr);
  }
}

TEST(FindFile, OrderFoldsCaseAndIsStable) {
  TScratch S;
  // Each file is written empty; only the names and their order matter here.
  for (const char* N : {"b.txt", "A.txt", "c.txt", "a.txt", "_x.txt"}) WriteBytes(S.Host(N), "");
  // By the names folded to lower case ("_" lies below "a"), twins by their bytes.
  EXPECT_EQ(Found(S.Name("*.TXT"), faAnyFile),
            (std::vector<std::string>{"_x.txt", "A.txt", "a.txt", "b.txt", "c.txt"}));
}

TEST(FindFile, NameWithoutWildcardUsesTheCaseLookup) {
  TScratch S;
  WriteBytes(S.Host("Run1.Txt"), "abc");
  TSearchRec F;
  // Without a wildcard, the name is looked up without regard to case, and F.Name reports the
  // spelling on disk.
  ASSERT_EQ(FindFirst(S.Name("RUN1.TXT"), faAnyFile, F), 0);
  EXPECT_EQ(F.Name, u"Run1.Txt");
  EXPECT_EQ(F.Size, 3);
  // A name without a wildcard yields at most one entry, so FindNext has nothing left.
  EXPECT_NE(FindNext(F), 0);
  // A verbatim name takes its directory exactly, and its last component without regard to case.
  ASSERT_EQ(FindFirst(HostPathName(S.Path() + "/RUN1.TXT"), faAnyFile, F), 0);
  EXPECT_EQ(F.Name, u"Run1.Txt");
  WriteBytes(S.Host("RUN1.TXT"), "");
  ASSERT_EQ(FindFirst(HostPathName(S.Path() + "/RUN1.TXT"), faAnyFile, F), 0);
  // Once both spellings exist, the exact spelling is found rather than the first case match.
  EXPECT_EQ(F.Name, u"RUN1.TXT");
  EXPECT_NE(FindNext(F), 0);
  // The directory part is the scratch directory's own name plus "X", reached through "..". Since
  // the directory is taken exactly, that directory does not exist and the search fails.
  EXPECT_NE(FindFirst(HostPathName(S.Path() + "/../" + fs::path(S.Path()).filename().string() +
                                   "X/RUN1.TXT"),
                      faAnyFile, F),
            0);
}

TEST(FindFile, NothingFoundClosesTheSearch) {
  TScratch S;
  struct Row {
    const char* Name;
    String Mask;
  };
  const Row Rows[] = {
      {"no match", S.Name("*.none")},
      {"missing directory", S.Name("nodir") + u"\\*.*"},
      {"missing name", S.Name("nothing")},
      {"trailing separator", S.Name("x") + u"\\"},
      {"empty", u""},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    TSearchRec F;
    EXPECT_EQ(FindFirst(R.Mask, faAnyFile, F), ENOENT);
    // A failed FindFirst leaves no handle behind, so the caller has nothing to close.
    EXPECT_EQ(F.FindHandle, nullptr);
  }
}

TEST(FindFile, VerbatimSearchReachesNamesHoldingBackslash) {
  TScratch S;
  WriteBytes(S.Host("a\\b"), "x");
  TSearchRec F;
  // In the Windows-form names a backslash separates components, so only the verbatim host path can
  // reach a name that contains one.
  ASSERT_EQ(FindFirst(HostPathName(S.Path() + "/*"), faAnyFile, F), 0);
  EXPECT_EQ(F.Name, u"a\\b");
  EXPECT_EQ(F.HostName, "a\\b");
  EXPECT_EQ(F.HostDir, S.Path());
}

TEST(FindFile, EntryRemovedAfterFindFirstIsPassedOver) {
  TScratch S;
  for (const char* N : {"a", "b", "c"}) WriteBytes(S.Host(N), "");
  TSearchRec F;
  ASSERT_EQ(FindFirst(S.Name("*"), faAnyFile, F), 0);
  EXPECT_EQ(F.Name, u"a");
  fs::remove(S.Host("b"));
  // b vanished between the two calls; FindNext passes over it to c rather than reporting it or
  // failing.
  ASSERT_EQ(FindNext(F), 0);
  EXPECT_EQ(F.Name, u"c");
  EXPECT_NE(FindNext(F), 0);
}

TEST(FileAttributes, ReadOnlyFollowsTheWritePermission) {
  TScratch S;
  WriteBytes(S.Host("f"), "");
  ::chmod(S.Host("f").c_str(), 0664);
  ASSERT_TRUE(FileSetAttr(S.Name("f"), faReadOnly));
  // Masking with perms::all drops the set-id and sticky bits, leaving only the nine permission
  // bits to compare: faReadOnly cleared every write bit, 0664 to 0444.
  EXPECT_EQ(fs::status(S.Host("f")).permissions() & fs::perms::all, fs::perms(0444));
  EXPECT_EQ(FileGetAttr(S.Name("f")), faArchive | faReadOnly);
  // Clearing faReadOnly restores only the owner's write bit: 0444 becomes 0644, not the 0664 the
  // file started with.
  ASSERT_TRUE(FileSetAttr(S.Name("f"), 0));
  EXPECT_EQ(fs::status(S.Host("f")).permissions() & fs::perms::all, fs::perms(0644));
  EXPECT_EQ(FileGetAttr(S.Name("missing")), -1);
  EXPECT_FALSE(FileSetAttr(S.Name("missing"), 0));
}

TEST(FileDates, SetAndReadBackToTheMillisecond) {
  TScratch S;
  WriteBytes(S.Host("f"), "");
  const TDateTime Ages[] = {45000.5, 36526.0 + 1.0 / 3.0, 25569.0 + 0.25};
  for (const TDateTime Age : Ages) {
    SCOPED_TRACE(Age);
    ASSERT_TRUE(FileSetDate(S.Name("f"), Age));
    // The tolerance is one millisecond in days (0.001 s of 86400 s). The ages' fractions are noon,
    // eight o'clock and six o'clock.
    EXPECT_NEAR(FileAge(S.Name("f")), Age, 0.001 / 86400);
  }
  // A missing file gives -1 from FileAge and false from FileSetDate.
  EXPECT_EQ(FileAge(S.Name("missing")), -1);
  EXPECT_FALSE(FileSetDate(S.Name("missing"), 45000));
}

TEST(FileDates, LocalTimeOnBothSidesOfDaylightSaving) {
  // In a zone with daylight saving, a winter and a summer date read back in turn (the search
  // keeps the zone's offset for a quarter hour; it must not carry it into another season).
  if (!fs::exists("/usr/share/zoneinfo/Europe/Berlin")) GTEST_SKIP() << "no time zone data";
  const char* Saved = std::getenv("TZ");
  // The value is copied because a later setenv may overwrite the string getenv returned.
  const std::string Old = Saved != nullptr ? Saved : "";
  ::setenv("TZ", "Europe/Berlin", 1);
  ::tzset();
  TScratch S;
  WriteBytes(S.Host("winter"), "");
  WriteBytes(S.Host("summer"), "");
  const TDateTime Winter = 45292.5;  // 2024-01-01 12:00 local
  const TDateTime Summer = 45474.5;  // 2024-07-01 12:00 local
  ASSERT_TRUE(FileSetDate(S.Name("winter"), Winter));
  ASSERT_TRUE(FileSetDate(S.Name("summer"), Summer));
  // 12:00 local is 11:00 UTC in winter and 10:00 UTC in summer.
  EXPECT_EQ(fs::last_write_time(S.Host("winter")) - fs::last_write_time(S.Host("summer")),
            std::chrono::hours(-182 * 24 + 1));
  // The two rounds alternate summer and winter, so every lookup after the first comes right after
  // one from the other season.
  for (int Round = 0; Round < 2; ++Round) {
    for (const auto& [Name, Age] : {std::pair{"summer", Summer}, std::pair{"winter", Winter}}) {
      SCOPED_TRACE(Name);
      TSearchRec F;
      ASSERT_EQ(FindFirst(S.Name(Name), faAnyFile, F), 0);
      EXPECT_NEAR(F.TimeStamp, Age, 0.001 / 86400);
      EXPECT_NEAR(FileAge(S.Name(Name)), Age, 0.001 / 86400);
    }
  }
  // TZ goes back to its saved value, or is removed if it was unset, and tzset makes the C library
  // read it again.
  if (Saved != nullptr) {
    ::setenv("TZ", Old.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}

TEST(ForceDirectories, MakesEveryMissingLevel) {
  TScratch S;
  // The trailing backslash adds no empty component; a, b and c are all created in one call.
  EXPECT_TRUE(ForceDirectories(S.Name("a") + u"\\b\\c\\"));
  EXPECT_TRUE(fs::is_directory(S.Host("a/b/c")));
  EXPECT_TRUE(ForceDirectories(S.Name("a") + u"\\B"));  // exists, found with the case lookup
  EXPECT_FALSE(fs::exists(S.Host("a/B")));
  WriteBytes(S.Host("file"), "");
  // errno is cleared first so the check below sees only what ForceDirectories set: ENOTDIR,
  // because "file" is not a directory.
  errno = 0;
  EXPECT_FALSE(ForceDirectories(S.Name("file") + u"\\sub"));
  EXPECT_EQ(errno, ENOTDIR);
  // An empty path creates nothing and fails.
  EXPECT_FALSE(ForceDirectories(u""));
}

}  // namespace
}  // namespace vyn
