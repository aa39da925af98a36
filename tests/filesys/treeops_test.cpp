// Copying, deleting, trashing, listing, counting and renaming in scratch trees: the callback
// sequences worked out by hand from the block rule, aborts, the first failure named, and trees
// holding symbolic links (a loop among them) that no walk may follow.
#include "vyn/filesys/treeops.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "vyn/filesys/directories.h"
#include "vyn/platform/exceptions.h"
#include "vyn/platform/findfile.h"
#include "vyn/platform/paths.h"
#include "vyn/platform/strings.h"

#include "tests/support/desktop_env.h"
#include "tests/support/scratch_dir.h"

namespace vyn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testutil::ReadBytes;
using testutil::TScratch;
using testutil::WriteBytes;

// A scratch directory mapped to Q: for the test.
class TreeOpsTest : public ::testing::Test {
 protected:
  // ASSERT_TRUE stops the test here if Q: cannot be mapped, so no test body runs against an
  // unmapped drive; TearDown unmaps it again by passing an empty path.
  void SetUp() override { ASSERT_TRUE(MapDrive(u'Q', S.Path())); }
  void TearDown() override { MapDrive(u'Q', ""); }

  std::string Bytes(std::size_t N) {
    std::string B(N, '\0');
    for (std::size_t I = 0; I < N; ++I) B[I] = static_cast<char>(I * 7 + I / 251);
    return B;
  }
  // The entries below the host directory Rel, as sorted relative paths ("/" after directories,
  // "@target" after links).
  std::vector<std::string> Tree(const std::string& Rel) {
    // The directory iterator is not told to follow directory links, so a link loop is listed once
    // and never entered. Sorting makes two trees comparable whatever order the iterator used.
    std::vector<std::string> Out;
    const fs::path Root = S.Host(Rel);
    for (auto It = fs::recursive_directory_iterator(Root); It != fs::recursive_directory_iterator();
         ++It) {
      std::string Name = It->path().lexically_relative(Root).string();
      // is_symlink is tested first because is_directory follows the link and would report a
      // directory link as a directory.
      if (It->is_symlink()) {
        Name += "@" + fs::read_symlink(It->path()).string();
      } else if (It->is_directory()) {
        Name += "/";
      }
      Out.push_back(Name);
    }
    std::sort(Out.begin(), Out.end());
    return Out;
  }

  TScratch S;
};

// ---- FileCopyFeedBk -------------------------------------------------------------------------

std::vector<std::pair<Integer, Integer>> GCalls;
// With -1 the check in RecordCopy never matches, because the call count cannot be negative.
Integer GAbortAtCall = -1;  // calls AbortAnyFileCopying at this call (0-based)

void RecordCopy(Integer Copied, Integer Size) {
  // The abort is requested before the call is recorded, so the aborting call still appears in
  // GCalls.
  if (static_cast<Integer>(GCalls.size()) == GAbortAtCall) AbortAnyFileCopying();
  GCalls.emplace_back(Copied, Size);
}

TEST_F(TreeOpsTest, CopyCallsBackPerBlock) {
  WriteBytes(S.Host("src"), Bytes(20000));
  GCalls.clear();
  GAbortAtCall = -1;
  EXPECT_EQ(FileCopyFeedBk(S.Name("src"), S.Name("dst"), false, RecordCopy), kCopyOk);
  const std::vector<std::pair<Integer, Integer>> Expected = {
      {0, 20000}, {0, 20000}, {8192, 20000}, {16384, 20000}, {20000, 20000}};
  EXPECT_EQ(GCalls, Expected);
  EXPECT_EQ(ReadBytes(S.Host("dst")), Bytes(20000));
  // The copy also carries the source's modification time.
  EXPECT_EQ(fs::last_write_time(S.Host("dst")), fs::last_write_time(S.Host("src")));
}

TEST_F(TreeOpsTest, CopyCallCountsFollowTheBlocks) {
  struct Row {
    const char* Name;
    std::size_t Size;
  };
  const Row Rows[] = {
      {"empty", 0},
      {"one byte", 1},
      {"one whole block", 8192},
      {"a block and a byte", 8193},
      {"a whole read of 128 blocks", 128 * 8192},
      {"beyond one read", 128 * 8192 + 100},
      {"three reads", 3 * 128 * 8192 + 8192},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    WriteBytes(S.Host("src"), Bytes(R.Size));
    GCalls.clear();
    EXPECT_EQ(FileCopyFeedBk(S.Name("src"), S.Name("dst"), false, RecordCopy), kCopyOk);
    // (0, s), then the count before each block, the last block being the one shorter than 8192
    // (perhaps empty), then (s, s).
    const auto Size = static_cast<Integer>(R.Size);
    std::vector<std::pair<Integer, Integer>> Expected = {{0, Size}};
    // Done runs from 0 up to and including Size. A size of exactly 8192 gives 0 and 8192 (an empty
    // last block), and size 0 gives just 0.
    for (Integer Done = 0; Done <= Size; Done += kCopyBlockSize) Expected.emplace_back(Done, Size);
    Expected.emplace_back(Size, Size);
    EXPECT_EQ(GCalls, Expected);
    // The literal 8192 here cross-checks kCopyBlockSize. For example, 8193 bytes gives 8193/8192 +
    // 3 = 4 calls.
    EXPECT_EQ(GCalls.size(), R.Size / 8192 + 3);
    EXPECT_EQ(ReadBytes(S.Host("dst")), Bytes(R.Size));
  }
  // A null callback is accepted, and dst, left over from the loop, is overwritten.
  EXPECT_EQ(FileCopyFeedBk(S.Name("src"), S.Name("dst"), false, nullptr), kCopyOk);
}

TEST_F(TreeOpsTest, CopyOfFilesThatOnlyReadingShows) {
  // /proc files say they are empty and give their bytes only when read: every block is counted.
  GCalls.clear();
  ASSERT_EQ(FileCopyFeedBk(HostPathName("/proc/self/smaps"), S.Name("smaps"), false, RecordCopy),
            kCopyOk);
  // The final call reports the bytes actually read, since the file's stated size cannot be relied
  // on here.
  const auto Copied = static_cast<std::size_t>(GCalls.back().first);
  EXPECT_GT(Copied, 8192u) << "too small to cross a block";
  EXPECT_EQ(fs::file_size(S.Host("smaps")), Copied);
  EXPECT_EQ(GCalls.size(), Copied / 8192 + 3);
  EXPECT_NE(ReadBytes(S.Host("smaps")).find("\nRss:"), std::string::npos);
  // From a file system of another kind, whichever way the host copies between them.
  if (fs::is_directory("/dev/shm")) {
    // The scratch directory's own name keeps this file apart from other runs in the shared
    // /dev/shm. The file is removed before the check so nothing is left there if the check fails.
    const std::string Other = "/dev/shm/" + fs::path(S.Path()).filename().string();
    WriteBytes(Other, Bytes(300000));
    EXPECT_EQ(FileCopyFeedBk(HostPathName(Other), S.Name("shm"), false, nullptr), kCopyOk);
    fs::remove(Other);
    EXPECT_EQ(ReadBytes(S.Host("shm")), Bytes(300000));
  }
}

TEST_F(TreeOpsTest, CopyIntoAnExistingDirectory) {
  WriteBytes(S.Host("src.txt"), "abc");
  fs::create_directory(S.Host("dir"));
  // "DIR" finds the directory "dir", and the copy inside it keeps the source's file name.
  EXPECT_EQ(FileCopyFeedBk(S.Name("src.txt"), S.Name("DIR"), false, nullptr), kCopyOk);
  EXPECT_EQ(ReadBytes(S.Host("dir/src.txt")), "abc");
  // Host names too: joined with "/".
  fs::create_directory(S.Host("d2"));
  EXPECT_EQ(
      FileCopyFeedBk(HostPathName(S.Host("src.txt")), HostPathName(S.Host("d2")), false, nullptr),
      kCopyOk);
  EXPECT_EQ(ReadBytes(S.Host("d2/src.txt")), "abc");
}

TEST_F(TreeOpsTest, AbortedCopyLeavesNoPartialFile) {
  WriteBytes(S.Host("src"), Bytes(200000));
  WriteBytes(S.Host("old"), "previous content");
  for (const char* Dest : {"new", "old"}) {
    SCOPED_TRACE(Dest);
    GCalls.clear();
    // Call 3 is the one announcing 16384 copied. That block is still written, and the final call
    // reports 3 * 8192 = 24576. The copy returns kCopyOk even when aborted.
    GAbortAtCall = 3;  // in the callback before the third block
    EXPECT_EQ(FileCopyFeedBk(S.Name("src"), S.Name(Dest), false, RecordCopy), kCopyOk);
    // Reset at once, so a failed expectation cannot leave the next copy aborting.
    GAbortAtCall = -1;
    ASSERT_EQ(GCalls.size(), 5u);
    EXPECT_EQ(GCalls.back(), std::make_pair(3 * 8192, 200000));  // the bytes actually copied
  }
  EXPECT_FALSE(fs::exists(S.Host("new")));
  EXPECT_EQ(ReadBytes(S.Host("old")), "previous content");
  // Only src and old remain: neither the aborted "new" nor any temporary name was left, and "old"
  // was not replaced.
  EXPECT_EQ(S.Entries().size(), 2u) << "a temporary file was left behind";
  // The flag is cleared by the next copy.
  EXPECT_EQ(FileCopyFeedBk(S.Name("src"), S.Name("new"), false, nullptr), kCopyOk);
  EXPECT_EQ(fs::file_size(S.Host("new")), 200000u);
}

// The two threads hand off through this value. Each side waits at most about 5000 ms, so a broken
// handshake fails the test instead of hanging it.
std::atomic<int> GPhase{0};  // 1: the copy waits in its callback; 2: another thread aborted it

void WaitForAbort(Integer Copied, Integer Size) {
  GCalls.emplace_back(Copied, Size);
  // The second call is the one before the first block, so the abort arrives while that block is
  // pending.
  if (GCalls.size() != 2) return;  // the callback before the first block
  GPhase = 1;
  for (int I = 0; I < 5000 && GPhase != 2; ++I) std::this_thread::sleep_for(1ms);
}

TEST_F(TreeOpsTest, AbortFromAnotherThread) {
  WriteBytes(S.Host("src"), Bytes(300000));
  GCalls.clear();
  GPhase = 0;
  std::thread Other([] {
    for (int I = 0; I < 5000 && GPhase != 1; ++I) std::this_thread::sleep_for(1ms);
    AbortAnyFileCopying();
    GPhase = 2;
  });
  EXPECT_EQ(FileCopyFeedBk(S.Name("src"), S.Name("dst"), false, WaitForAbort), kCopyOk);
  Other.join();
  ASSERT_EQ(GCalls.size(), 3u);  // before, the first block, the end
  // The first block is still copied after the abort, and the copy then stops with nothing kept at
  // dst.
  EXPECT_EQ(GCalls.back().first, 8192);
  EXPECT_FALSE(fs::exists(S.Host("dst")));
}

TEST_F(TreeOpsTest, CopyFailures) {
  WriteBytes(S.Host("src"), "abc");
  GCalls.clear();
  EXPECT_THROW(FileCopyFeedBk(S.Name("missing"), S.Name("dst"), false, RecordCopy), EInOutError);
  // Neither failure reaches the callback; GCalls stays empty for both.
  EXPECT_THROW(FileCopyFeedBk(S.Name(""), S.Name("dst"), false, RecordCopy), EInOutError);
  EXPECT_TRUE(GCalls.empty()) << "a callback came before the size query";

  // Why names the file that failed and the errno value.
  TFileOpFailure Why;
  EXPECT_EQ(FileCopyFeedBk(S.Name("src"), S.Name("nodir") + u"\\dst", false, RecordCopy, &Why),
            kCopyCreateError);
  EXPECT_EQ(Why.ErrorCode, ENOENT);
  EXPECT_EQ(Why.FileName, S.Name("nodir") + u"\\dst");
  // The create failure comes after the opening call and is followed by the closing call, both with
  // count 0.
  EXPECT_EQ(GCalls.size(), 2u);  // (0, 3) before and after

  ASSERT_EQ(::mkfifo(S.Host("fifo").c_str(), 0666), 0);
  // Why is reset so the fields checked below come only from the FIFO copy.
  Why = {};
  EXPECT_EQ(FileCopyFeedBk(S.Name("fifo"), S.Name("dst"), false, nullptr, &Why), kCopySourceError);
  EXPECT_EQ(Why.FileName, S.Name("fifo"));
  EXPECT_FALSE(fs::exists(S.Host("dst")));
}

TEST_F(TreeOpsTest, CopyAttributesClearReadOnly) {
  WriteBytes(S.Host("ro"), "x");
  ::chmod(S.Host("ro").c_str(), 0440);
  ASSERT_EQ(FileCopyFeedBk(S.Name("ro"), S.Name("with"), true, nullptr), kCopyOk);
  // With attributes copied, 0440 becomes 0640: owner write is added and the other bits are kept.
  EXPECT_EQ(fs::status(S.Host("with")).permissions() & fs::perms::all, fs::perms(0640));
  ASSERT_EQ(FileCopyFeedBk(S.Name("ro"), S.Name("without"), false, nullptr), kCopyOk);
  // Only owner write is checked, since the rest of the new file's mode is not fixed by this test.
  EXPECT_NE(fs::status(S.Host("without")).permissions() & fs::perms::owner_write, fs::perms::none);
}

// ---- CopyFileTree ---------------------------------------------------------------------------

struct TreeCall {
  Integer Bytes, Size;
  std::string Name;
  Integer Count;
  // The defaulted equality compares all four fields, so a wrong name or count fails as surely as a
  // wrong byte count.
  bool operator==(const TreeCall&) const = default;
};
std::vector<TreeCall> GTreeCalls;
void RecordTree(Integer Bytes, Integer Size, const String& Name, Integer Count) {
  // The name is stored as UTF-8 so that gtest can print mismatching calls.
  GTreeCalls.push_back({Bytes, Size, StringToUtf8(Name), Count});
}

TEST_F(TreeOpsTest, CopyFileTreeCopiesFilesLinksAndDirectories) {
  fs::create_directories(S.Host("src/sub/deep"));
  WriteBytes(S.Host("src/a.txt"), Bytes(10000));
  WriteBytes(S.Host("src/sub/b.txt"), "b");
  WriteBytes(S.Host("src/sub/deep/.hidden"), "h");
  fs::create_symlink("a.txt", S.Host("src/link"));
  // The ".." link makes a loop. Tree compares link targets too, so each link must be recreated
  // with the same target text.
  fs::create_directory_symlink("..", S.Host("src/sub/loop"));
  GTreeCalls.clear();
  CopyFileTree(S.Name("src"), S.Name("dst\\new"), false, RecordTree);
  EXPECT_EQ(Tree("dst/new"), Tree("src"));
  EXPECT_EQ(ReadBytes(S.Host("dst/new/a.txt")), Bytes(10000));
  const String D = S.Name("dst\\new") + u"\\";
  const std::string A = StringToUtf8(D + u"a.txt");
  // These are the four calls the single-file rule gives for 10000 bytes, plus one more with the
  // file complete. Name is the destination path and Count is 1 for the first file.
  const std::vector<TreeCall> First = {{0, 10000, A, 1},
                                       {0, 10000, A, 1},
                                       {8192, 10000, A, 1},
                                       {10000, 10000, A, 1},
                                       {10000, 10000, A, 1}};
  ASSERT_GE(GTreeCalls.size(), First.size());
  EXPECT_EQ(std::vector<TreeCall>(GTreeCalls.begin(), GTreeCalls.begin() + 5), First);
  // a.txt, link, sub\b.txt, sub\loop (a link, made again as one), sub\deep\.hidden
  EXPECT_EQ(GTreeCalls.back().Count, 5);
}

TEST_F(TreeOpsTest, CopyFileTreeRefusesItselfAndGoesOnAfterAFailure) {
  fs::create_directories(S.Host("src/sub"));
  WriteBytes(S.Host("src/a"), "a");
  WriteBytes(S.Host("src/b"), "b");
  WriteBytes(S.Host("src/sub/c"), "c");
  const auto Before = Tree("src");
  TFileOpFailure Why;
  CopyFileTree(S.Name("src"), S.Name("SRC"), false, RecordTree, &Why);
  // Names equal but for case count as the same tree, and no error is recorded.
  EXPECT_EQ(Why.ErrorCode, 0) << "names equal but for case do nothing";
  CopyFileTree(S.Name("src"), S.Name("src\\sub\\copy"), false, RecordTree, &Why);
  // Why is not reset after the previous call, but that call left ErrorCode 0, so this EINVAL comes
  // from the copy into its own subdirectory.
  EXPECT_EQ(Why.ErrorCode, EINVAL);
  fs::create_directory_symlink("src", S.Host("alias"));
  Why = {};
  CopyFileTree(S.Name("alias"), S.Name("src\\x"), false, RecordTree, &Why);
  // The source is resolved through the link before the check, so copying into src\x is still a
  // copy into itself.
  EXPECT_EQ(Why.ErrorCode, EINVAL) << "the destination inside the source through a link";
  // None of the refused copies wrote anything into src.
  EXPECT_EQ(Tree("src"), Before);

  // A file in the way of directory "sub": that directory fails, the files are copied.
  fs::create_directories(S.Host("dst"));
  WriteBytes(S.Host("dst/sub"), "in the way");
  Why = {};
  CopyFileTree(S.Name("src"), S.Name("dst"), false, nullptr, &Why);
  EXPECT_EQ(Why.FileName, S.Name("dst") + u"\\sub");
  // The file in the way makes creating directory sub fail with ENOTDIR. The walk goes on and
  // copies a and b, and the file itself is left alone.
  EXPECT_EQ(Why.ErrorCode, ENOTDIR);
  EXPECT_EQ(ReadBytes(S.Host("dst/a")), "a");
  EXPECT_EQ(ReadBytes(S.Host("dst/b")), "b");
  EXPECT_EQ(ReadBytes(S.Host("dst/sub")), "in the way");
  EXPECT_EQ(Tree("src"), Before) << "a failed copy changed its source";
}

// ---- Deleting -------------------------------------------------------------------------------

TEST_F(TreeOpsTest, DelDirTreeStopsAtAReadOnlyFile) {
  fs::create_directories(S.Host("t/a/b"));
  WriteBytes(S.Host("t/a/b/ro.txt"), "r");
  ::chmod(S.Host("t/a/b/ro.txt").c_str(), 0444);
  WriteBytes(S.Host("t/a/b/x.txt"), "x");
  WriteBytes(S.Host("t/z.txt"), "z");
  TFileOpFailure Why;
  // DelDirTree returns the first path it could not delete, and returns empty on success.
  EXPECT_EQ(DelDirTree(S.Name("t"), &Why), S.Name("t") + u"\\a\\b\\ro.txt");
  EXPECT_EQ(Why.FileName, S.Name("t") + u"\\a\\b\\ro.txt");
  EXPECT_EQ(Why.ErrorCode, EACCES);
  EXPECT_TRUE(fs::exists(S.Host("t/a/b/ro.txt")));
  // z.txt surviving shows the walk stopped at the first failure rather than deleting the rest.
  EXPECT_TRUE(fs::exists(S.Host("t/z.txt"))) << "the deletion went on after the failure";
  ::chmod(S.Host("t/a/b/ro.txt").c_str(), 0644);
  EXPECT_EQ(DelDirTree(S.Name("t")), u"");
  EXPECT_FALSE(fs::exists(S.Host("t")));
  // An empty name returns empty. A missing directory returns its name with a trailing backslash.
  EXPECT_EQ(DelDirTree(u""), u"");
  EXPECT_EQ(DelDirTree(S.Name("missing")), S.Name("missing") + u"\\");
}

TEST_F(TreeOpsTest, DelDirTreeRemovesLinksNeverTheirTargets) {
  fs::create_directories(S.Host("outside"));
  WriteBytes(S.Host("outside/keep.txt"), "k");
  fs::create_directories(S.Host("t/sub"));
  fs::create_directory_symlink("../../outside", S.Host("t/sub/out"));
  fs::create_directory_symlink("..", S.Host("t/sub/loop"));
  fs::create_symlink("../outside/keep.txt", S.Host("t/file"));
  fs::create_directory_symlink("outside", S.Host("alias"));
  // Every link in the tree, including the ".." loop, is removed as an entry and never entered.
  EXPECT_EQ(DelDirTree(S.Name("t")), u"");
  EXPECT_FALSE(fs::exists(S.Host("t")));
  // Given a directory link itself, DelDirTree removes the link; keep.txt in its target survives.
  EXPECT_EQ(DelDirTree(S.Name("alias")), u"");  // the link itself goes
  EXPECT_FALSE(fs::is_symlink(S.Host("alias")));
  EXPECT_EQ(ReadBytes(S.Host("outside/keep.txt")), "k");
}

TEST_F(TreeOpsTest, DeleteFilesSkipsHiddenAndDirectories) {
  for (const char* N : {"a.txt", "b.dat", ".config", "ro.txt"}) WriteBytes(S.Host(N), "x");
  ::chmod(S.Host("ro.txt").c_str(), 0444);
  fs::create_directory(S.Host("dir.d"));
  fs::create_symlink("a.txt", S.Host("link"));
  TFileOpFailure Why;
  // "*.*" also matches names without a dot, such as link. The hidden .config and the directory are
  // skipped. The read-only file fails, is named in Why, and is not counted.
  EXPECT_EQ(DeleteFiles(S.Name("*.*"), &Why), 3);  // a.txt, b.dat, link
  EXPECT_EQ(Tree(""), (std::vector<std::string>{".config", "dir.d/", "ro.txt"}));
  EXPECT_EQ(Why.FileName, S.Name("ro.txt"));
  // With no match the count is 0, and the failure argument may be omitted.
  EXPECT_EQ(DeleteFiles(S.Name("none*")), 0);
}

TEST_F(TreeOpsTest, MoveToRecycleBinMovesTheChosenFiles) {
  const auto& Env = testutil::TDesktopEnv::Get();
  // The tag makes the trashed names unique in the shared trash directory.
  const std::string Tag = fs::path(S.Path()).filename().string();
  for (const std::string& N :
       std::vector<std::string>{Tag + "-1.txt", Tag + "-2.txt", "." + Tag + ".txt", "other.dat"}) {
    WriteBytes(S.Host(N), "x");
  }
  // "*.TXT" matches case-insensitively. The hidden file and other.dat stay where they are.
  EXPECT_EQ(MoveToRecycleBin(S.Name("*.TXT")), 2);
  EXPECT_EQ(Tree(""), (std::vector<std::string>{"." + Tag + ".txt", "other.dat"}));
  EXPECT_TRUE(fs::exists(Env.Trash() + "/files/" + Tag + "-1.txt"));
}

// ---- Listing, counting and renaming ---------------------------------------------------------

std::vector<std::pair<std::string, Integer>> GScanCalls;
void RecordScan(const String& Dir, Integer Count) {
  GScanCalls.emplace_back(StringToUtf8(Dir), Count);
}

TEST_F(TreeOpsTest, ScanListsEachDirectoryBeforeItsSubdirectories) {
  fs::create_directories(S.Host("data/b"));
  fs::create_directories(S.Host("data/A/x"));
  fs::create_directories(S.Host("data/.git"));
  for (const char* N : {"data/z.txt", "data/m.TXT", "data/b/1.txt", "data/A/2.txt",
                        "data/A/x/3.txt", "data/A/x/no.dat", "data/.git/4.txt"}) {
    WriteBytes(S.Host(N), "");
  }
  // A directory link named to match *.txt is listed as a file, and the walk does not enter it.
  fs::create_directory_symlink("..", S.Host("data/A/x/loop.txt"));  // a link: listed, not entered
  TStringList List;
  List.Add(u"kept");
  GScanCalls.clear();
  // The lower-case drive and directory are written back upper-case in the results, while file
  // names keep their case. Found names are appended after the existing "kept".
  ScanFilesToStrList(u"q:\\data\\*.txt", true, &List, RecordScan);
  // Each directory's files come before its subdirectories, in name order ignoring case, and the
  // hidden .git is not entered.
  const std::vector<String> Expected = {u"kept",
                                        u"Q:\\DATA\\m.TXT",
                                        u"Q:\\DATA\\z.txt",
                                        u"Q:\\DATA\\A\\2.txt",
                                        u"Q:\\DATA\\A\\X\\3.txt",
                                        u"Q:\\DATA\\A\\X\\loop.txt",
                                        u"Q:\\DATA\\B\\1.txt"};
  EXPECT_EQ(std::vector<String>(List.begin(), List.end()), Expected);
  // The count passed is the number of names found before that directory: 0, then 2 (m, z), 3
  // (after 2.txt), and 5 (after 3.txt and loop.txt). The earlier "kept" entry is not counted.
  const std::vector<std::pair<std::string, Integer>> Calls = {
      {"Q:\\DATA\\", 0}, {"Q:\\DATA\\A\\", 2}, {"Q:\\DATA\\A\\X\\", 3}, {"Q:\\DATA\\B\\", 5}};
  EXPECT_EQ(GScanCalls, Calls);
  EXPECT_EQ(CountFiles(u"q:\\data\\*.txt", true, nullptr), 6);
  EXPECT_EQ(CountFiles(u"q:\\data\\*.txt", false, nullptr), 2);
  // *.* adds no.dat to the six .txt names; 4.txt stays hidden inside .git.
  EXPECT_EQ(CountFiles(u"q:\\data\\*.*", true, nullptr), 7);
  EXPECT_EQ(CountFiles(u"q:\\nodir\\*.*", true, nullptr), 0);
  // A null list with a callback is accepted.
  ScanFilesToStrList(u"q:\\data\\*.txt", true, nullptr, RecordScan);
}

TEST_F(TreeOpsTest, SetAllFilenameCaseRenamesAndDescends) {
  fs::create_directories(S.Host("t/Sub.d/Deep.d"));
  for (const char* N : {"t/One.txt", "t/Sub.d/Two.TXT", "t/Sub.d/Deep.d/three.txt"}) {
    WriteBytes(S.Host(N), "");
  }
  // With *.* every directory matches, so every directory is renamed and descended.
  SetAllFilenameCase(S.Name("t") + u"\\*.*", true);
  EXPECT_EQ(Tree("t"), (std::vector<std::string>{"ONE.TXT", "SUB.D/", "SUB.D/DEEP.D/",
                                                 "SUB.D/DEEP.D/THREE.TXT", "SUB.D/TWO.TXT"}));
  // Sorting puts "one.txt" after the upper-case names because lower-case letters sort later
  // byte-wise.
  SetAllFilenameCase(S.Name("t") + u"\\*.txt", false);  // only matching directories descended
  EXPECT_EQ(Tree("t"),
            (std::vector<std::string>{"SUB.D/", "SUB.D/DEEP.D/", "SUB.D/DEEP.D/THREE.TXT",
                                      "SUB.D/TWO.TXT", "one.txt"}));
  // A twin that differs only in case stops the renaming with both names.
  WriteBytes(S.Host("t/ONE.TXT"), "");
  try {
    // Upper-casing one.txt would clash with the existing ONE.TXT, so an EInOutError with EEXIST is
    // thrown, and its message names the file.
    SetAllFilenameCase(S.Name("t") + u"\\one.txt", true);
    ADD_FAILURE() << "no error";
  } catch (const EInOutError& E) {
    EXPECT_EQ(E.ErrorCode(), EEXIST);
    EXPECT_NE(E.Message().find(u"one.txt"), String::npos);
  }
}

TEST_F(TreeOpsTest, EveryWalkSurvivesALinkLoop) {
  fs::create_directories(S.Host("t/a/b"));
  WriteBytes(S.Host("t/a/b/f.txt"), "f");
  fs::create_directory_symlink("../..", S.Host("t/a/b/up"));
  // An absolute link back to t, so walks must stop at links whatever form their target takes.
  fs::create_directory_symlink(S.Host("t"), S.Host("t/a/abs"));
  EXPECT_EQ(CountFiles(u"Q:\\t\\*.*", true, nullptr), 3);  // f.txt and the two links
  EXPECT_EQ(FileDetect(u"Q:\\t\\nothere.txt"), u"");
  CopyFileTree(u"Q:\\t", u"Q:\\copy", false, nullptr);
  // The absolute link is copied with the same target text, still pointing at t, so the two trees
  // compare equal.
  EXPECT_EQ(Tree("copy"), Tree("t"));
  SetAllFilenameCase(u"Q:\\t\\*.*", true);
  // Renaming did not follow either link: the same three entries remain.
  EXPECT_EQ(CountFiles(u"Q:\\t\\*.*", true, nullptr), 3);
  EXPECT_EQ(DelDirTree(u"Q:\\t"), u"");
  EXPECT_EQ(DelDirTree(u"Q:\\copy"), u"");
  // Both trees are gone and neither link removed anything outside them.
  EXPECT_TRUE(S.Entries().empty());
}

}  // namespace
}  // namespace vyn
