// Windows-form names taken apart and put together, against hand-worked tables of the unit's rules
// (which separators each function takes, where the extension starts, what counts as 8.3).
#include "vyn/filesys/filenames.h"

#include <gtest/gtest.h>

#include <string>

#include "vyn/platform/strings.h"

namespace vyn {
namespace {

TEST(StripExtension, LastDotOfTheNamePart) {
  struct Row {
    const char* Name;
    String In, Expected;
  };
  // The extension starts at the last dot after the last backslash or colon, and at most 255
  // characters are removed. In "a." + 255 x + "yz", the dot and 254 x go and "xyz" stays.
  const Row Rows[] = {
      {"dot in the directory is no extension", u"C:\\a.b\\file", u"C:\\a.b\\file"},
      {"last dot only", u"C:\\x\\a.b.c", u"C:\\x\\a.b"},
      {"dot file leaves the directory", u"C:\\x\\.profile", u"C:\\x\\"},
      {"no dot", u"C:\\x\\name", u"C:\\x\\name"},
      {"drive colon ends the directory", u"C:a.txt", u"C:a"},
      {"slash is an ordinary character", u"dir.d/file", u"dir"},
      {"trailing dot", u"file.", u"file"},
      {"empty", u"", u""},
      {"extension of 255 characters goes whole", u"a." + String(254, u'x'), u"a"},
      {"longer extension keeps its tail", u"a." + String(255, u'x') + u"yz", u"axyz"},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(StripExtension(R.In), R.Expected);
  }
}

TEST(StripPath, NamePartAfterBackslashOrColon) {
  struct Row {
    const char* Name;
    String In, Expected;
  };
  // Only backslash and colon end the directory, so a trailing backslash leaves an empty name.
  const Row Rows[] = {
      {"full name", u"C:\\a\\b.txt", u"b.txt"},
      {"drive only", u"C:b.txt", u"b.txt"},
      {"slash is no separator", u"a/b.txt", u"a/b.txt"},
      {"directory", u"C:\\a\\", u""},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(StripPath(R.In), R.Expected);
  }
}

TEST(ParentDir, BothSeparators) {
  struct Row {
    const char* Name;
    String In, Expected;
  };
  // Slash and backslash both separate, and a trailing separator is skipped first. So "C:\" has no
  // separator left and gives "", while "\x" gives "\".
  const Row Rows[] = {
      {"trailing separator ignored", u"C:\\a\\b\\", u"C:\\a\\"},
      {"without trailing separator", u"C:\\a\\b", u"C:\\a\\"},
      {"root has none", u"C:\\", u""},
      {"slashes", u"a/b/c", u"a/b/"},
      {"mixed", u"a/b\\c", u"a/b\\"},
      {"no separator", u"name", u""},
      {"leading separator", u"\\x", u"\\"},
      {"empty", u"", u""},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(ParentDir(R.In), R.Expected);
  }
}

TEST(IsRootDir, DriveColonBackslashOnly) {
  struct Row {
    const char* Name;
    String In;
    bool Expected;
  };
  // Blanks around the name are trimmed, but a tab is not; only letter, colon and backslash form a
  // root.
  const Row Rows[] = {
      {"root", u"c:\\", true},        {"blanks around", u"  C:\\ ", true},
      {"no backslash", u"c:", false}, {"below the root", u"c:\\x", false},
      {"slash", u"c:/", false},       {"tab is no blank", u"\tc:\\", false},
      {"empty", u"", false},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(IsRootDir(R.In), R.Expected);
  }
}

TEST(ExtractDrive, NumbersAndMinusOne) {
  struct Row {
    const char* Name;
    String In;
    Integer Expected;
  };
  // A letter counts from a = 0 regardless of case, and a digit or non-ASCII character before the
  // colon gives 0. Names without a drive give -1.
  const Row Rows[] = {
      {"lower d", u"d:\\data", 3},
      {"A", u"A:", 0},
      {"z", u"z:x", 25},
      {"digit gives 0", u"1:\\x", 0},
      {"UNC", u"\\\\server\\share", -1},
      {"relative", u"data", -1},
      {"empty", u"", -1},
      {"non-ASCII letter gives 0", u"\u00C4:\\", 0},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(ExtractDrive(R.In), R.Expected);
  }
}

TEST(AbridgeFilePath, ComponentsBecomeDotsFromTheLeft) {
  struct Row {
    const char* Name;
    String In;
    Integer Limit;
    String Expected;
  };
  // Inner components turn into ".." from the left, while the first and last stay. The 21-character
  // example exceeds 20 and drops dir1 to reach 19 characters. Slashes separate only when there is
  // no backslash, and one-character components still become "..", so the result can grow.
  const Row Rows[] = {
      {"worked example", u"C:\\dir1\\dir2\\file.txt", 20, u"C:\\..\\dir2\\file.txt"},
      {"limit above the length", u"C:\\dir1\\dir2\\file.txt", 22, u"C:\\dir1\\dir2\\file.txt"},
      {"limit equal to the length shortens", u"C:\\ab\\c.txt", 10, u"C:\\..\\c.txt"},
      {"limit 1: one-character components grow", u"C:\\a\\b\\c.txt", 1, u"C:\\..\\..\\c.txt"},
      {"slashes when no backslash", u"/usr/share/doc/x", 10, u"/../../../x"},
      {"backslash wins over slash", u"a/b\\c/d\\e", 1, u"a/b\\..\\e"},
      {"no separator", u"file.txt", 1, u"file.txt"},
      {"file name stays", u"C:\\verylongname.txt", 1, u"C:\\verylongname.txt"},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(AbridgeFilePath(R.In, R.Limit), R.Expected);
  }
}

TEST(IsDOS83Path, CharactersAndPieces) {
  struct Row {
    const char* Name;
    String In;
    bool Expected;
  };
  // Blank, +, [, slash, control characters, DEL and non-ASCII are refused, pieces that are too
  // long are refused, and an empty name passes.
  const Row Rows[] = {
      {"short name", u"C:\\DOCUME~1\\FILE.TXT", true},
      {"blank", u"C:\\Program Files", false},
      {"ten-character piece", u"C:\\LONGNAME1\\X", false},
      {"eight and a backslash", u"C:\\ABCDEFGH\\X", true},
      {"nine before the dot", u"ABCDEFGHI.TXT", false},
      {"extension of four", u"A.TEXT", true},
      {"extension piece of ten", u"A.ABCDEFGHIJ", false},
      {"plus", u"A+B.TXT", false},
      {"square bracket", u"A[1].TXT", false},
      {"slash", u"C:/X", false},
      {"control character", u"A\tB", false},
      {"DEL", u"A\u007F", false},
      {"non-ASCII", u"\u00C4.TXT", false},
      {"ten characters up to the dot", u"A!#$%&'().-@^_`{}~", false},
      {"punctuation in short pieces", u"A!#$%&'(\\)-@^_`{}~", true},
      {"empty", u"", true},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(IsDOS83Path(R.In), R.Expected);
  }
}

TEST(InsertBeforeFileExt, BeforeTheFirstDot) {
  struct Row {
    const char* Name;
    String Insertion, In, Expected;
  };
  // The insertion goes before the first dot after the last backslash, so a dot file takes it at
  // the very front.
  const Row Rows[] = {
      {"first dot of the name part", u"_old", u"C:\\x\\data.tar.gz", u"C:\\x\\data_old.tar.gz"},
      {"no dot: appended", u"_2", u"C:\\x.d\\data", u"C:\\x.d\\data_2"},
      {"dot file", u"x", u".profile", u"x.profile"},
      {"empty insertion", u"", u"a.b", u"a.b"},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(InsertBeforeFileExt(R.Insertion, R.In), R.Expected);
  }
}

TEST(EnsureDefaultFileExt, OnlyWhenThereIsNone) {
  struct Row {
    const char* Name;
    String In, Ext, Expected;
  };
  // The default is added only when the name part has no dot. Its leading dot is optional, and an
  // empty default adds nothing.
  const Row Rows[] = {
      {"without dot", u"report", u"txt", u"report.txt"},
      {"with dot", u"report", u".txt", u"report.txt"},
      {"has one", u"report.dat", u"txt", u"report.dat"},
      {"empty default", u"report", u"", u"report"},
      {"dot in the directory only", u"C:\\a.b\\report", u"txt", u"C:\\a.b\\report.txt"},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(EnsureDefaultFileExt(R.In, R.Ext), R.Expected);
  }
}

}  // namespace
}  // namespace vyn
