// File-name parts, Windows and host path forms, drive mappings and case-insensitive lookup,
// against hand-worked tables and real files in a scratch directory.
#include "vyn/platform/paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "vyn/platform/exceptions.h"
#include "vyn/platform/strings.h"

namespace vyn {
namespace {

namespace fs = std::filesystem;

// Runs an operation that should fail and gives the errno it left; -1 when it succeeded.
template <typename F>
int Attempt(F Operation) {
  // errno is cleared first so a stale value from an earlier call is never reported; a failure that
  // sets no errno gives 0.
  errno = 0;
  // A true result means success, so -1 comes back whatever errno holds. The callers all expect
  // failure and compare the result with a specific errno.
  if (Operation()) return -1;
  return errno;
}

// A scratch directory /tmp/vyn-paths-XXXXXX, removed afterwards; the working directory and the
// drive mappings are restored.
class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the six X's in place, so the template must be a writable array and not a
    // string literal.
    char Templ[] = "/tmp/vyn-paths-XXXXXX";
    ASSERT_NE(::mkdtemp(Templ), nullptr);
    Dir = Templ;
    // substr(5) drops "/tmp/". For example, "/tmp/vyn-paths-abc123" gives "vyn-paths-abc123".
    Unique = Utf8ToString(Dir.substr(5));
    // With no drive mapped, host paths under /tmp appear on drive C, so this is the form
    // GetCurrentDir and ExpandFileName give for the scratch directory.
    Win = u"C:\\tmp\\" + Unique;
    SavedCwd = fs::current_path();
  }
  void TearDown() override {
    // Tests chdir into the scratch directory, so the working directory is restored before that
    // directory is removed.
    fs::current_path(SavedCwd);
    // An empty directory unmaps a drive, as MappedDrives shows. Q and R are the only letters the
    // tests map.
    for (char16_t L : {u'Q', u'R'}) MapDrive(L, "");
    fs::remove_all(Dir);
  }

  void Touch(const std::string& Rel) {
    // The temporary stream closes at the end of the statement, so the one-byte file is complete
    // before it is checked.
    std::ofstream(Dir + "/" + Rel) << "x";
    // An ASSERT in a helper returns only from the helper. The calling test keeps running, but the
    // failure is recorded with the relative name.
    ASSERT_TRUE(fs::exists(Dir + "/" + Rel)) << Rel;
  }
  void MkDir(const std::string& Rel) { ASSERT_TRUE(fs::create_directory(Dir + "/" + Rel)) << Rel; }
  // The names are sorted because directory_iterator gives no order. With the default empty Rel,
  // the scratch directory itself is listed.
  std::vector<std::string> Entries(const std::string& Rel = "") {
    std::vector<std::string> Names;
    for (const auto& E : fs::directory_iterator(Dir + "/" + Rel)) {
      Names.push_back(E.path().filename().string());
    }
    std::sort(Names.begin(), Names.end());
    return Names;
  }

  std::string Dir;  // host path of the scratch directory
  String Unique;    // its name
  String Win;       // its Windows-form name
  fs::path SavedCwd;
};

TEST_F(PathsTest, ExpandFileNameResolvesAgainstTheWorkingDirectory) {
  // The working directory is changed with the host call. GetCurrentDir must still report it in
  // Windows form.
  ASSERT_EQ(::chdir(Dir.c_str()), 0);
  ASSERT_EQ(GetCurrentDir(), Win);
  struct Row {
    const char* Name;
    String In;
    String Expected;
  };
  // Worked cases: in C:\a\..\..\b the first .. removes a, the second stays at the root, giving
  // C:\b. C:f.txt uses drive C's working directory, while D:x has none and falls back to D's root.
  // Text with an embedded NUL expands to empty.
  const Row Rows[] = {
      {"dot-dot inside", u"C:\\a\\b\\..\\c", u"C:\\a\\c"},
      {"slashes, dot, lower drive", u"c:/a/./b/", u"C:\\a\\b\\"},
      {"final dot", u"C:\\a\\b\\.", u"C:\\a\\b"},
      {"dot-dot above root", u"C:\\a\\..\\..\\b", u"C:\\b"},
      {"root parent", u"C:\\..", u"C:\\"},
      {"repeated separators", u"C:\\\\a//\\b", u"C:\\a\\b"},
      {"case kept", u"C:\\Mixed\\CASE.Txt", u"C:\\Mixed\\CASE.Txt"},
      {"leading separator is current drive", u"\\tmp\\x", u"C:\\tmp\\x"},
      {"host-style name", u"/tmp//x", u"C:\\tmp\\x"},
      {"other drive needs no mapping", u"d:\\x\\y", u"D:\\x\\y"},
      {"other drive, no separator: its root", u"D:x", u"D:\\x"},
      {"current drive, no separator: working dir", u"C:f.txt", Win + u"\\f.txt"},
      {"bare drive", u"C:", Win},
      {"relative", u"sub\\f.txt", Win + u"\\sub\\f.txt"},
      {"relative with trailing separator", u"sub/", Win + u"\\sub\\"},
      {"dot", u".", Win},
      {"dot-dot", u"..", u"C:\\tmp"},
      {"dot-dot-dot is a name", u"...", Win + u"\\..."},
      {"UNC", u"\\\\server\\share\\a\\..\\..\\b", u"\\\\server\\share\\b"},
      {"empty", u"", u""},
      {"NUL inside", String(u"a\0b", 3), u""},
  };
  for (const auto& R : Rows) {
    // Each failure is labelled with its row's name.
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(ExpandFileName(R.In), R.Expected);
  }
}

TEST(ExtractFile, Parts) {
  struct Row {
    String Name, Path, Dir, FileName, Ext, Drive;
  };
  const Row Rows[] = {
      {u"C:\\a\\b.txt", u"C:\\a\\", u"C:\\a", u"b.txt", u".txt", u"C:"},
      {u"C:\\a.b\\file", u"C:\\a.b\\", u"C:\\a.b", u"file", u"", u"C:"},
      {u"C:\\x\\a.b.c", u"C:\\x\\", u"C:\\x", u"a.b.c", u".c", u"C:"},
      {u"C:\\b.txt", u"C:\\", u"C:\\", u"b.txt", u".txt", u"C:"},
      {u"C:b.txt", u"C:", u"C:", u"b.txt", u".txt", u"C:"},
      {u"d:x", u"d:", u"d:", u"x", u"", u"d:"},
      {u"\\b", u"\\", u"\\", u"b", u"", u""},
      {u"b", u"", u"", u"b", u"", u""},
      {u"", u"", u"", u"", u"", u""},
      {u"dir/sub/f.tar.gz", u"dir/sub/", u"dir/sub", u"f.tar.gz", u".gz", u""},
      {u"dir\\sub/f", u"dir\\sub/", u"dir\\sub", u"f", u"", u""},
      {u"C:\\a\\", u"C:\\a\\", u"C:\\a", u"", u"", u"C:"},
      {u"C:\\a\\\\b", u"C:\\a\\\\", u"C:\\a\\\\", u"b", u"", u"C:"},
      {u".profile", u"", u"", u".profile", u".profile", u""},
      {u"C:\\x\\file.", u"C:\\x\\", u"C:\\x", u"file.", u".", u"C:"},
      {u"\\\\srv\\share\\f.txt", u"\\\\srv\\share\\", u"\\\\srv\\share", u"f.txt", u".txt", u""},
      {u"1:\\x", u"1:\\", u"1:\\", u"x", u"", u""},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(StringToUtf8(R.Name));
    EXPECT_EQ(ExtractFilePath(R.Name), R.Path);
    EXPECT_EQ(ExtractFileDir(R.Name), R.Dir);
    EXPECT_EQ(ExtractFileName(R.Name), R.FileName);
    EXPECT_EQ(ExtractFileExt(R.Name), R.Ext);
    EXPECT_EQ(ExtractFileDrive(R.Name), R.Drive);
  }
}

TEST(ChangeFileExt, ReplacesOnlyTheNamePartsExtension) {
  struct Row {
    String Name, Ext, Expected;
  };
  // Consistent with ExtractFileExt, .profile is replaced whole. An empty Ext strips only the last
  // extension, so x.tar.gz gives x.tar.
  const Row Rows[] = {
      {u"C:\\a\\b.txt", u".bak", u"C:\\a\\b.bak"},
      {u"C:\\a.b\\file", u".txt", u"C:\\a.b\\file.txt"},
      {u"x.tar.gz", u"", u"x.tar"},
      {u"noext", u".e", u"noext.e"},
      {u".profile", u".x", u".x"},
      {u"dir/a.b/c", u".d", u"dir/a.b/c.d"},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(StringToUtf8(R.Name));
    EXPECT_EQ(ChangeFileExt(R.Name, R.Ext), R.Expected);
  }
}

TEST(WindowsPath, GivesDriveCForeignHostPaths) {
  struct Row {
    std::string Host;
    String Expected;
  };
  // Host bytes are read as UTF-8, so C3 A9 becomes U+00E9. Repeated slashes, . and .. are
  // collapsed. An empty host path stays empty.
  const Row Rows[] = {
      {"/tmp/x", u"C:\\tmp\\x"},          {"/", u"C:\\"},
      {"//tmp/./x/../y", u"C:\\tmp\\y"},  {"/tmp/dir/", u"C:\\tmp\\dir\\"},
      {"/caf\xC3\xA9", u"C:\\caf\u00E9"}, {"", u""},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Host);
    EXPECT_EQ(WindowsPath(R.Host), R.Expected);
  }
}

TEST_F(PathsTest, HostPathOfNamesThatReachNoHostFile) {
  struct Row {
    const char* Name;
    String In;
  };
  // The explicit length 10 keeps the NUL inside the string. Built from the literal alone, the
  // String would end at the NUL.
  const Row Rows[] = {
      {"empty", u""},
      {"NUL inside", String(u"C:\\tmp\\a\0b", 10)},
      {"UNC", u"\\\\server\\share\\x"},
      {"unmapped drive", u"Q:\\x"},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(HostPath(R.In), "");
    EXPECT_FALSE(FileExists(R.In));
    // Each row must fail with ENOENT rather than report success or touch any file.
    EXPECT_EQ(Attempt([&] { return DeleteFile(R.In); }), ENOENT);
  }
}

TEST_F(PathsTest, WindowsAndHostFormsNameTheSameFile) {
  Touch("f.txt");
  const std::string Expected = Dir + "/f.txt";
  // The five spellings are: Windows form, host form, rooted without a drive, lower-case drive with
  // slashes, and a path through a nonexistent sub\.. that is collapsed textually.
  for (const String& Name :
       {Win + u"\\f.txt", u"/tmp/" + Unique + u"/f.txt", u"\\tmp\\" + Unique + u"\\f.txt",
        u"c:/tmp/" + Unique + u"/f.txt", Win + u"\\sub\\..\\.\\f.txt"}) {
    SCOPED_TRACE(StringToUtf8(Name));
    EXPECT_EQ(HostPath(Name), Expected);
    EXPECT_TRUE(FileExists(Name));
  }
  // A trailing separator survives into the host path, and drive C's root is the host root.
  EXPECT_EQ(HostPath(Win + u"\\"), Dir + "/");
  EXPECT_EQ(HostPath(u"C:\\"), "/");
  EXPECT_EQ(WindowsPath(Expected), Win + u"\\f.txt");
}

TEST_F(PathsTest, DifferentlyCasedNamesAreFound) {
  MkDir("Data");
  Touch("Data/Run1.TXT");
  Touch("\xC3\x84rger.txt");  // Ärger.txt
  Touch("k.txt");
  // Upper changes the case of both tmp and the scratch directory's name, so both components depend
  // on case-insensitive lookup.
  const String Upper = u"C:\\TMP\\" + Unique;  // /tmp itself is found without regard to case
  struct Row {
    const char* Name;
    String In;
    std::string Expected;
  };
  // Once a component is not found, it and every later one are kept as written. Nothing below a
  // regular file is looked up, so x follows the on-disk Run1.TXT unchanged.
  const Row Rows[] = {
      {"ASCII components", Upper + u"\\data\\run1.txt", Dir + "/Data/Run1.TXT"},
      {"exact name needs no lookup", Win + u"\\Data\\Run1.TXT", Dir + "/Data/Run1.TXT"},
      {"non-ASCII letter", Upper + u"\\\u00E4RGER.TXT", Dir + "/\xC3\x84rger.txt"},
      {"Kelvin sign folds to k", Win + u"\\\u212A.TXT", Dir + "/k.txt"},
      {"missing file kept as written", Upper + u"\\DATA\\New.txt", Dir + "/Data/New.txt"},
      {"missing directory: the rest kept", Upper + u"\\data\\Sub\\RUN1.TXT",
       Dir + "/Data/Sub/RUN1.TXT"},
      {"below a file nothing is looked up", Upper + u"\\data\\run1.txt\\x",
       Dir + "/Data/Run1.TXT/x"},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(HostPath(R.In), R.Expected);
  }
  // FileExists and DirectoryExists resolve case the same way HostPath does.
  EXPECT_TRUE(FileExists(Upper + u"\\data\\run1.txt"));
  EXPECT_TRUE(DirectoryExists(Upper + u"\\DATA"));
}

// Host paths as a command line gives them: opened exactly, every byte kept.
TEST_F(PathsTest, HostPathNamesOpenExactlyTheHostPath) {
  MkDir("real");
  MkDir("real/inner");
  Touch("real/f.txt");
  Touch("check.txt");
  Touch("a\\b.txt");  // a backslash is an ordinary character of a host name
  // link/.. is the parent of real/inner, which is real, so link/../f.txt names real/f.txt. Textual
  // collapsing would give Dir/f.txt, which does not exist.
  fs::create_directory_symlink(Dir + "/real/inner", Dir + "/link");
  struct Row {
    const char* Name;
    std::string Path;
    bool Exists;
  };
  const Row Rows[] = {
      {"exact name", Dir + "/check.txt", true},
      {"no case lookup", Dir + "/CHECK.TXT", false},
      {"backslash is part of the name", Dir + "/a\\b.txt", true},
      {"no drive mapping of a backslash path", Dir + "\\check.txt", false},
      {"dot-dot after a link is the host's", Dir + "/link/../f.txt", true},
      {"dot-dot inside the directory", Dir + "/real/../check.txt", true},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    // A name from HostPathName maps back to exactly its host path, with no collapsing, case lookup
    // or backslash conversion.
    EXPECT_EQ(HostPath(HostPathName(R.Path)), R.Path);
    EXPECT_EQ(FileExists(HostPathName(R.Path)), R.Exists);
  }
  // Bytes that are not UTF-8 survive the round trip, and name the same file.
  const std::string Latin1 = Dir + "/caf\xE9\xFF.txt";
  std::ofstream(Latin1) << "x";
  EXPECT_EQ(HostPath(HostPathName(Latin1)), Latin1);
  EXPECT_TRUE(FileExists(HostPathName(Latin1)));
  EXPECT_EQ(HostPathName("/t\xC3\xA4"), u"\\\\?\\/t\u00E4");
  // A byte that is not valid UTF-8 becomes a lone low surrogate, U+DC00 plus the byte (E4 to
  // U+DCE4), so the round trip keeps it.
  EXPECT_EQ(HostPathName("/t\xE4"), u"\\\\?\\/t\xDCE4");
  // A relative path is relative to the working directory.
  fs::current_path(Dir);
  // No leading slash follows the prefix here, so the host resolves the name against the working
  // directory.
  EXPECT_TRUE(FileExists(HostPathName("check.txt")));
  // Surrogates that no host byte makes, and U+0000, name nothing.
  EXPECT_EQ(HostPath(u"\\\\?\\/tmp/\xD800"), "");
  // Length 12 covers the four-character prefix, /tmp/, and a, NUL and b.
  EXPECT_EQ(HostPath(String(u"\\\\?\\/tmp/a\0b", 12)), "");
  // Messages show the host path, not the prefix.
  EXPECT_EQ(EFOpenError(HostPathName(Dir + "/none"), ENOENT).Message(),
            u"Cannot open file \"" + Utf8ToString(Dir) + u"/none\". No such file or directory");
  // Renaming a verbatim name onto itself succeeds without effect.
  EXPECT_TRUE(RenameFile(HostPathName(Dir + "/check.txt"), HostPathName(Dir + "/check.txt")));
  EXPECT_TRUE(fs::exists(Dir + "/check.txt"));
}

TEST_F(PathsTest, AmongSeveralMatchesTheExactCharactersWinThenTheFirstBytes) {
  // "caf\xE9" is café in Windows-1252 bytes; "CAF\xC3\x89" is CAFÉ in UTF-8. Asked for café, both
  // match without regard to case, but only the first has exactly its characters.
  Touch("caf\xE9");
  Touch("CAF\xC3\x89");
  // Both entries match café without regard to case, but only the first decodes to exactly U+00E9.
  EXPECT_EQ(HostPath(Win + u"\\caf\u00E9"), Dir + "/caf\xE9");
  // Neither "aBc" nor "Abc" is "abc": the one whose bytes sort first is taken.
  Touch("aBc");
  Touch("Abc");
  // Abc is taken because 'A' (0x41) sorts before 'a' (0x61).
  EXPECT_EQ(HostPath(Win + u"\\abc"), Dir + "/Abc");
}

TEST_F(PathsTest, MappedDrives) {
  MkDir("sub");
  Touch("sub/f");
  // Drive C cannot be mapped in either case, a digit is no drive letter, and a mapping needs an
  // absolute directory.
  EXPECT_FALSE(MapDrive(u'C', Dir));
  EXPECT_FALSE(MapDrive(u'c', Dir));
  EXPECT_FALSE(MapDrive(u'1', Dir));
  EXPECT_FALSE(MapDrive(u'Q', "relative/dir"));
  ASSERT_TRUE(MapDrive(u'q', Dir + "/"));

  EXPECT_EQ(HostPath(u"Q:\\SUB\\F"), Dir + "/sub/f");
  EXPECT_EQ(HostPath(u"q:\\"), Dir);
  EXPECT_EQ(WindowsPath(Dir + "/sub/f"), u"Q:\\sub\\f");
  // A host path equal to a mapped directory becomes that drive's root.
  EXPECT_EQ(WindowsPath(Dir), u"Q:\\");
  EXPECT_TRUE(FileExists(u"Q:\\sub\\f"));

  // The drive with the longer directory wins.
  ASSERT_TRUE(MapDrive(u'R', Dir + "/sub"));
  // Dir/sub/f lies under both Q and R. R's directory is longer, so R:\f is chosen.
  EXPECT_EQ(WindowsPath(Dir + "/sub/f"), u"R:\\f");
  EXPECT_EQ(HostPath(u"R:\\f"), Dir + "/sub/f");

  // The working directory inside a mapped drive makes it the current drive.
  ASSERT_TRUE(SetCurrentDir(u"Q:\\sub"));
  // Q:\sub resolves to a host directory that is R's root, so the current drive is reported as R.
  EXPECT_EQ(GetCurrentDir(), u"R:\\");
  ASSERT_TRUE(MapDrive(u'R', ""));
  EXPECT_EQ(GetCurrentDir(), u"Q:\\sub");
  EXPECT_EQ(ExpandFileName(u"\\x"), u"Q:\\x");
  // Q is now the current drive, so Q:x uses the working directory and C:x falls back to C's root.
  EXPECT_EQ(ExpandFileName(u"Q:x"), u"Q:\\sub\\x");
  EXPECT_EQ(ExpandFileName(u"C:x"), u"C:\\x");
  // A relative name resolves against the working directory inside the mapped drive.
  EXPECT_TRUE(FileExists(u"f"));

  ASSERT_TRUE(MapDrive(u'Q', ""));
  EXPECT_EQ(HostPath(u"Q:\\sub\\f"), "");
  // Once Q is unmapped, the same host path returns to its drive-C form.
  EXPECT_EQ(WindowsPath(Dir + "/sub/f"), Win + u"\\sub\\f");
}

TEST_F(PathsTest, DirectoriesAndTheWorkingDirectory) {
  const String D = Win + u"\\NewDir";
  EXPECT_FALSE(DirectoryExists(D));
  EXPECT_TRUE(CreateDir(D));
  EXPECT_TRUE(DirectoryExists(D));
  EXPECT_FALSE(FileExists(D));
  // CreateDir fails when the directory already exists under a differently cased name. It also
  // creates no missing parent.
  EXPECT_FALSE(CreateDir(Win + u"\\newdir"));  // exists in another case
  EXPECT_FALSE(CreateDir(Win + u"\\missing\\child"));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"NewDir"}));

  ASSERT_TRUE(SetCurrentDir(Win + u"\\NEWDIR"));
  // The working directory is reported in the case found on disk, not the case given.
  EXPECT_EQ(GetCurrentDir(), Win + u"\\NewDir");
  EXPECT_EQ(ExpandFileName(u"x.txt"), Win + u"\\NewDir\\x.txt");
  EXPECT_FALSE(SetCurrentDir(Win + u"\\nothing"));
  // Failed changes, including an empty name, leave the working directory where it was.
  EXPECT_FALSE(SetCurrentDir(u""));
  EXPECT_EQ(GetCurrentDir(), Win + u"\\NewDir");

  Touch("NewDir/f");
  // RemoveDir refuses a directory that is not empty, and DeleteFile refuses a directory, each with
  // its errno.
  EXPECT_EQ(Attempt([&] { return RemoveDir(D); }), ENOTEMPTY);
  EXPECT_EQ(Attempt([&] { return DeleteFile(D); }), EISDIR);  // a directory is not a file
  // F is resolved relative to NewDir and matches f without regard to case. A second delete finds
  // nothing.
  EXPECT_TRUE(DeleteFile(u"F"));
  EXPECT_EQ(Attempt([&] { return DeleteFile(u"F"); }), ENOENT);
  ASSERT_TRUE(SetCurrentDir(u".."));
  // After moving back up, newdir is found as NewDir.
  EXPECT_TRUE(RemoveDir(u"newdir"));
  EXPECT_FALSE(DirectoryExists(D));
  EXPECT_FALSE(RemoveDir(D));
}

TEST_F(PathsTest, RenameFileNeverReplacesButMayChangeCase) {
  Touch("a.txt");
  Touch("b.txt");
  // The target is never replaced, even when it exists only under another case.
  EXPECT_EQ(Attempt([&] { return RenameFile(Win + u"\\a.txt", Win + u"\\b.txt"); }), EEXIST);
  // b.txt in another case
  EXPECT_EQ(Attempt([&] { return RenameFile(Win + u"\\a.txt", Win + u"\\B.TXT"); }), EEXIST);
  EXPECT_EQ(Attempt([&] { return RenameFile(Win + u"\\none.txt", Win + u"\\c.txt"); }), ENOENT);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"a.txt", "b.txt"}));

  EXPECT_TRUE(RenameFile(Win + u"\\a.txt", Win + u"\\a.txt"));
  // The target resolves to the source itself, so only the case changes.
  EXPECT_TRUE(RenameFile(Win + u"\\a.txt", Win + u"\\A.TXT"));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"A.TXT", "b.txt"}));
  EXPECT_TRUE(RenameFile(Win + u"\\a.txt", Win + u"\\c.txt"));  // found as A.TXT
  MkDir("d");
  // C.TXT finds c.txt and D finds d, so the file moves into the existing directory with the name
  // moved.txt as written.
  EXPECT_TRUE(RenameFile(Win + u"\\C.TXT", Win + u"\\D\\moved.txt"));
  // Directories are renamed like files.
  EXPECT_TRUE(RenameFile(Win + u"\\d", Win + u"\\e"));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"b.txt", "e"}));
  EXPECT_EQ(Entries("e"), (std::vector<std::string>{"moved.txt"}));
}

}  // namespace
}  // namespace vyn
