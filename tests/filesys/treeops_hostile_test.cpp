// Tree operations on hostile trees, checked against what the host's own calls (lstat, readlink)
// say afterwards: a directory swapped for a link while a deletion runs, 10,000 levels, links,
// FIFOs and read-only files in a copy's destination, holes, private directories, set-ID bits,
// owners, every failure reported, and masks without a directory part.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "vyn/filesys/directories.h"
#include "vyn/filesys/treeops.h"
#include "vyn/platform/paths.h"
#include "vyn/platform/stringlist.h"
#include "vyn/platform/strings.h"

#include "tests/support/scratch_dir.h"

namespace vyn {
namespace {

namespace fs = std::filesystem;
using testutil::ReadBytes;
using testutil::TScratch;
using testutil::WriteBytes;

// The user and group ID that unprivileged bodies run as and that files are given to.
constexpr uid_t kNobody = 65534;

String Verbatim(const std::string& Host) {
  // Turns a host path into the library's String form through HostPathName.
  return HostPathName(Host);
}

bool IsLink(const std::string& Host) {
  struct stat St;
  // Uses lstat, so a link is reported as itself rather than as its target.
  return ::lstat(Host.c_str(), &St) == 0 && S_ISLNK(St.st_mode);
}

struct stat Status(const std::string& Host) {
  struct stat St {};
  // Fails the test if the entry is missing, then returns the zero-filled struct.
  EXPECT_EQ(::lstat(Host.c_str(), &St), 0) << Host;
  return St;
}

// Runs Body in a child process as the unprivileged user nobody (when this process is root; else
// as this user) and gives its exit status. The scratch directory is opened to everybody first.
int AsUnprivileged(const TScratch& S, const std::function<int()>& Body) {
  ::chmod(S.Path().c_str(), 0777);
  // The body runs in a child, so dropping privileges cannot affect this process. Expectations
  // checked in the child are not seen here, so bodies report through their exit value.
  const pid_t Child = ::fork();
  if (Child == 0) {
    // The group is dropped before the user, because after setuid the process may no longer change
    // its group; exit value 90 marks a failed drop.
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(90);
    ::_exit(Body());
  }
  int Status = 0;
  ::waitpid(Child, &Status, 0);
  // A child ended by a signal gives 99.
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : 99;
}

// ---- Deletion ---------------------------------------------------------------------------------

TEST(TreeOpsHostile, DelDirTreeNeverFollowsADirectorySwappedForALink) {
  TScratch S;
  // Each of the five rounds builds 60 directories of 40 files.
  constexpr int kDirs = 60, kFiles = 40;
  fs::create_directories(S.Host("outside"));
  // 200 files outside the tree that no deletion may reach.
  for (int F = 0; F < 200; ++F) WriteBytes(S.Host("outside/keep" + std::to_string(F)), "x");
  fs::create_directories(S.Host("held"));
  for (int Round = 0; Round < 5; ++Round) {
    for (int D = 0; D < kDirs; ++D) {
      const std::string Dir = S.Host("tree/d" + std::to_string(D));
      fs::create_directories(Dir);
      for (int F = 0; F < kFiles; ++F) WriteBytes(Dir + "/f" + std::to_string(F), "y");
    }
    // Swaps each directory for a link to "outside" while the deletion runs.
    std::atomic<bool> Done{false};
    // Cycles over d0 to d59. Each directory is moved into held under a name carrying the round
    // number, so it never clashes with an earlier round, and a link to outside is put in its
    // place.
    std::thread Swapper([&] {
      for (int I = 0; !Done.load(); I = (I + 1) % kDirs) {
        const std::string Name = "d" + std::to_string(I);
        const std::string Held = S.Host("held/" + Name + "_" + std::to_string(Round));
        if (::rename(S.Host("tree/" + Name).c_str(), Held.c_str()) == 0) {
          ::symlink(S.Host("outside").c_str(), S.Host("tree/" + Name).c_str());
        }
      }
    });
    // The tree may still stand while links keep appearing, so up to 20 deletion passes run during
    // the swapping.
    for (int Attempt = 0; Attempt < 20 && fs::exists(S.Host("tree")); ++Attempt) {
      DelDirTree(Verbatim(S.Host("tree")));
    }
    Done = true;
    Swapper.join();
    // One last pass, made once nothing changes the tree any more.
    DelDirTree(Verbatim(S.Host("tree")));
    // symlink_status, so a link still named tree fails the check too.
    ASSERT_FALSE(fs::exists(fs::symlink_status(S.Host("tree"))));
    // Every outside file must survive each round, which shows that no pass deleted through a link.
    for (int F = 0; F < 200; ++F) {
      ASSERT_TRUE(fs::exists(S.Host("outside/keep" + std::to_string(F)))) << "round " << Round;
    }
  }
}

// ---- Depth ------------------------------------------------------------------------------------

TEST(TreeOpsHostile, TenThousandLevelsCopyCountAndDelete) {
  TScratch S;
  constexpr int kDepth = 10000;
  // Built level by level through descriptors: the full path is far beyond PATH_MAX.
  int Fd = ::open(S.Path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(Fd, 0);
  // Each level is opened relative to the one before, and the old descriptor is closed, so only two
  // are open at once.
  for (int Level = 0; Level < kDepth; ++Level) {
    // Level 0 is named deep; levels 1 to 9999 are all named d.
    const char* Name = Level == 0 ? "deep" : "d";
    ASSERT_EQ(::mkdirat(Fd, Name, 0755), 0);
    const int Sub = ::openat(Fd, Name, O_RDONLY | O_DIRECTORY);
    ::close(Fd);
    Fd = Sub;
  }
  const int File = ::openat(Fd, "bottom.txt", O_WRONLY | O_CREAT, 0644);
  ASSERT_EQ(::write(File, "end", 3), 3);
  ::close(File);
  ::close(Fd);

  TFileOpFailure Why;
  // A recursive copy that collects its failures in Why; none may occur.
  CopyFileTree(Verbatim(S.Host("deep")), Verbatim(S.Host("copy")), true, nullptr, &Why);
  EXPECT_EQ(Why.Count, 0) << StringToUtf8(Why.Reason);
  // The only file in the copy is bottom.txt at the bottom.
  EXPECT_EQ(CountFiles(Verbatim(S.Host("copy/*")), true, nullptr, &Why), 1);
  // The found path has 9999 "/d" components, which are 19998 characters, plus the scratch path,
  // copy and /bottom.txt, so it is longer than 20000.
  EXPECT_EQ(FileDetect(Verbatim(S.Host("copy/bottom.txt"))).size() > 20000, true);
  // An empty result string means the tree is gone.
  EXPECT_EQ(DelDirTree(Verbatim(S.Host("copy")), &Why), u"");
  EXPECT_EQ(DelDirTree(Verbatim(S.Host("deep")), &Why), u"");
  EXPECT_EQ(Why.Count, 0) << StringToUtf8(Why.Reason);
  // With both trees deleted, the scratch directory is empty.
  EXPECT_TRUE(S.Entries().empty());
}

// ---- What a copy finds in its destination -----------------------------------------------------

TEST(TreeOpsHostile, TreeCopyReplacesLinksAndRefusesWhatItMustNotOpen) {
  TScratch S;
  fs::create_directories(S.Host("src/sub"));
  fs::create_directories(S.Host("out/dir"));
  fs::create_directories(S.Host("dst"));
  // sub/inner makes src/sub a directory, so the copy must make a directory at dst/sub.
  for (const char* Name : {"file", "dangling", "fifo", "sub/inner"}) {
    WriteBytes(S.Host("src/") + Name, std::string("new ") + Name);
  }
  ::symlink("target-of-ln", S.Host("src/ln").c_str());
  WriteBytes(S.Host("out/target"), "old");
  ::symlink(S.Host("out/target").c_str(), S.Host("dst/file").c_str());
  ::symlink(S.Host("out/made").c_str(), S.Host("dst/dangling").c_str());
  ::symlink(S.Host("out/dir").c_str(), S.Host("dst/sub").c_str());
  // dst now holds a link to an existing file, a dangling link, a link where a directory must go, a
  // FIFO, and a plain file named after ln.
  ASSERT_EQ(::mkfifo(S.Host("dst/fifo").c_str(), 0644), 0);
  WriteBytes(S.Host("dst/ln.vyn-link"), "a user's file");  // the old temporary name

  std::vector<std::string> Failed;
  TFileOpFailure Why;
  // Called for each failure, in the order they occur.
  Why.OnFailure = [&](const String& Name, Integer, const String&) {
    Failed.push_back(StringToUtf8(Name));
  };
  CopyFileTree(Verbatim(S.Host("src")), Verbatim(S.Host("dst")), false, nullptr, &Why);

  EXPECT_EQ(ReadBytes(S.Host("out/target")), "old");  // never written through
  // The dangling link was not followed to create its target.
  EXPECT_FALSE(fs::exists(S.Host("out/made")));
  // Nothing was written through the link standing in the place of sub.
  EXPECT_TRUE(fs::is_empty(S.Host("out/dir")));
  // The link is replaced by a regular file holding the new text.
  EXPECT_FALSE(IsLink(S.Host("dst/file")));
  EXPECT_EQ(ReadBytes(S.Host("dst/file")), "new file");
  EXPECT_EQ(ReadBytes(S.Host("dst/dangling")), "new dangling");
  EXPECT_TRUE(S_ISFIFO(Status(S.Host("dst/fifo")).st_mode));  // refused, not opened
  EXPECT_TRUE(IsLink(S.Host("dst/sub")));                     // a link where a directory goes
  // The link is copied as a link with the same relative target.
  EXPECT_EQ(fs::read_symlink(S.Host("dst/ln")), "target-of-ln");
  EXPECT_EQ(ReadBytes(S.Host("dst/ln.vyn-link")), "a user's file");
  // Each failure is told, the first also in the fields.
  EXPECT_EQ(Why.Count, 2);
  ASSERT_EQ(Failed.size(), 2u);
  // The name of the first failure is also stored in Why.FileName.
  EXPECT_EQ(Utf8ToString(Failed[0]), Why.FileName);
  EXPECT_NE(Failed[0].find("fifo"), std::string::npos);
  EXPECT_NE(Failed[1].find("sub"), std::string::npos);
  // No temporary names starting with .vyn- are left in the scratch directory or in dst.
  for (const auto& E : S.Entries()) EXPECT_FALSE(E.starts_with(".vyn-")) << E;
  for (const auto& E : fs::directory_iterator(S.Host("dst"))) {
    EXPECT_FALSE(E.path().filename().string().starts_with(".vyn-")) << E.path();
  }
}

TEST(TreeOpsHostile, CopyRefusesAReadOnlyDestinationItsUserMayNotWrite) {
  TScratch S;
  // Runs as nobody when this process is root, so the 0444 mode actually stops writes.
  const int Rc = AsUnprivileged(S, [&] {
    WriteBytes(S.Host("a"), "new");
    WriteBytes(S.Host("ro"), "old");
    ::chmod(S.Host("ro").c_str(), 0444);
    TFileOpFailure Why;
    const Integer Code =
        FileCopyFeedBk(Verbatim(S.Host("a")), Verbatim(S.Host("ro")), false, nullptr, &Why);
    // The values 1, 2 and 3 tell the parent which check failed.
    if (Code != kCopyCreateError) return 1;
    if (ReadBytes(S.Host("ro")) != "old") return 2;
    // The host error stored in Why must be EACCES.
    return Why.ErrorCode == EACCES ? 0 : 3;
  });
  EXPECT_EQ(Rc, 0);
}

TEST(TreeOpsHostile, CopyWritesInPlaceWhereOnlyTheFileIsWritable) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a directory its user cannot write";
  TScratch S;
  // locked belongs to root with mode 0755, so nobody may write f but may not create or rename
  // anything beside it.
  fs::create_directories(S.Host("locked"));
  WriteBytes(S.Host("locked/f"), "old content");
  ASSERT_EQ(::chown(S.Host("locked/f").c_str(), kNobody, kNobody), 0);
  ::chmod(S.Host("locked").c_str(), 0755);
  const int Rc = AsUnprivileged(S, [&] {
    WriteBytes(S.Host("src"), "new");
    const Integer Code =
        FileCopyFeedBk(Verbatim(S.Host("src")), Verbatim(S.Host("locked/f")), false, nullptr);
    // The copy can only succeed by writing the new content into f itself.
    return Code == kCopyOk && ReadBytes(S.Host("locked/f")) == "new" ? 0 : 1;
  });
  EXPECT_EQ(Rc, 0);
  // Writing in place keeps f's owner.
  EXPECT_EQ(Status(S.Host("locked/f")).st_uid, kNobody);
}

TEST(TreeOpsHostile, ReplacingKeepsTheOwnerAndSetIdBitsGoWithTheirOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to own files of another user";
  TScratch S;
  WriteBytes(S.Host("suid"), "program");
  ASSERT_EQ(::chown(S.Host("suid").c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(::chmod(S.Host("suid").c_str(), 04755), 0);
  WriteBytes(S.Host("mine"), "program");
  ASSERT_EQ(::chmod(S.Host("mine").c_str(), 04755), 0);
  WriteBytes(S.Host("theirs"), "their old text");
  ASSERT_EQ(::chown(S.Host("theirs").c_str(), kNobody, kNobody), 0);

  // Root copies nobody's set-ID file: the copy belongs to root and loses the set-ID bit.
  ASSERT_EQ(FileCopyFeedBk(Verbatim(S.Host("suid")), Verbatim(S.Host("c1")), true, nullptr),
            kCopyOk);
  ASSERT_EQ(FileCopyFeedBk(Verbatim(S.Host("mine")), Verbatim(S.Host("c2")), true, nullptr),
            kCopyOk);
  // Root replaces a file of nobody's: the owner stays nobody and the content becomes the source's.
  ASSERT_EQ(FileCopyFeedBk(Verbatim(S.Host("mine")), Verbatim(S.Host("theirs")), false, nullptr),
            kCopyOk);
  EXPECT_EQ(Status(S.Host("c1")).st_mode & 07777, 0755u);   // root's copy of nobody's set-ID file
  EXPECT_EQ(Status(S.Host("c2")).st_mode & 07777, 04755u);  // its owner's own copy keeps it
  EXPECT_EQ(Status(S.Host("theirs")).st_uid, kNobody);
  EXPECT_EQ(ReadBytes(S.Host("theirs")), "program");
}

TEST(TreeOpsHostile, CopiesKeepHolesAndPrivateDirectories) {
  TScratch S;
  fs::create_directories(S.Host("src/private"));
  ASSERT_EQ(::chmod(S.Host("src/private").c_str(), 0700), 0);
  // 16 << 20 is 16777216 bytes, 16 MiB.
  constexpr off_t kSize = off_t{16} << 20;
  {
    const int Fd = ::open(S.Host("src/private/sparse").c_str(), O_WRONLY | O_CREAT, 0644);
    // 6 bytes at 8 MiB; everything else in the file is hole.
    ASSERT_EQ(::pwrite(Fd, "middle", 6, kSize / 2), 6);
    // Extends the file to 16 MiB, leaving a hole after the data as well.
    ASSERT_EQ(::ftruncate(Fd, kSize), 0);
    ::close(Fd);
  }
  const mode_t Old = ::umask(0);  // the most open umask: privacy must come from the source
  CopyFileTree(Verbatim(S.Host("src")), Verbatim(S.Host("dst")), false, nullptr);
  ::umask(Old);
  // The mode 0700 comes from the source directory.
  EXPECT_EQ(Status(S.Host("dst/private")).st_mode & 0777, 0700u);
  const struct stat Copy = Status(S.Host("dst/private/sparse"));
  EXPECT_EQ(Copy.st_size, kSize);
  // st_blocks counts 512-byte units, so less than 1 MiB allocated means the holes stayed holes.
  EXPECT_LT(Copy.st_blocks * 512, off_t{1} << 20) << "the holes were written out";
  EXPECT_EQ(ReadBytes(S.Host("dst/private/sparse")), ReadBytes(S.Host("src/private/sparse")));
}

TEST(TreeOpsHostile, MissingSourceMakesNoDestination) {
  TScratch S;
  TFileOpFailure Why;
  CopyFileTree(Verbatim(S.Host("none")), Verbatim(S.Host("dst")), false, nullptr, &Why);
  // ENOENT from the missing source is stored in Why.
  EXPECT_EQ(Why.ErrorCode, ENOENT);
  // No destination is created when the source is missing.
  EXPECT_FALSE(fs::exists(S.Host("dst")));
}

// ---- Names ------------------------------------------------------------------------------------

// Restores the working directory on leaving.
struct TWorkingDir {
  // Initialised before the constructor body runs, so it holds the working directory from before
  // the change.
  fs::path Old = fs::current_path();
  explicit TWorkingDir(const std::string& Dir) { fs::current_path(Dir); }
  ~TWorkingDir() { fs::current_path(Old); }
};

TEST(TreeOpsHostile, VerbatimMasksWithoutADirectoryAreInTheWorkingDirectory) {
  TScratch S;
  WriteBytes(S.Host("a.tmp"), "12345");
  WriteBytes(S.Host("b.TMP"), "1");
  fs::create_directories(S.Host("sub"));
  WriteBytes(S.Host("sub/c.tmp"), "1");
  // Masks without a directory part now resolve in the scratch directory.
  TWorkingDir Here(S.Path());
  TFileOpFailure Why;
  // The recursive count matches a.tmp, b.TMP and sub/c.tmp, giving 3, so the mask ignores case.
  EXPECT_EQ(CountFiles(Verbatim("*.tmp"), true, nullptr, &Why), 3);
  EXPECT_EQ(Why.Count, 0) << StringToUtf8(Why.Reason);
  TStringList List;
  // Not recursive, so only a.tmp and b.TMP are listed.
  ScanFilesToStrList(Verbatim("*.tmp"), false, &List, nullptr);
  ASSERT_EQ(List.Count(), 2);
  // Names keep the mask's form, with no directory put in front.
  EXPECT_EQ(List.Strings(0), Verbatim("a.tmp"));
  // FileDetect searches below the working directory and gives its answer relative to it.
  EXPECT_EQ(FileDetect(Verbatim("c.tmp")), Verbatim("sub/c.tmp"));
  EXPECT_EQ(GetFileSize(Verbatim("a.tmp")), 5);
  // Gives 2, as many files as the non-recursive scan listed.
  EXPECT_EQ(DeleteFiles(Verbatim("*.tmp")), 2);
}

TEST(TreeOpsHostile, CaseChangeKeepsBytesThatAreNotUtf8) {
  TScratch S;
  // One name holds a byte that is not valid UTF-8 on its own, the other a two-byte UTF-8 sequence.
  WriteBytes(S.Host("ab\xe9.txt"), "x");
  WriteBytes(S.Host("caf\xc3\xa9.txt"), "y");
  // Only ASCII letters change case; every other byte in both names is kept as it is.
  SetAllFilenameCase(Verbatim(S.Host("*.txt")), true);
  EXPECT_EQ(ReadBytes(S.Host("AB\xe9.TXT")), "x");
  EXPECT_EQ(ReadBytes(S.Host("CAF\xc3\xa9.TXT")), "y");
}

}  // namespace
}  // namespace vyn
