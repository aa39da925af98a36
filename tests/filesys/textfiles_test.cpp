// Text-file helpers on small scratch files: the encoding by the first bytes, line ends repaired
// byte for byte (in place too), appending, the last lines, line counts with progress, the ASC
// header statuses, and the searches, each against a result worked out by hand.
#include "vyn/filesys/textfiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "vyn/platform/exceptions.h"
#include "vyn/platform/paths.h"
#include "vyn/platform/strings.h"

#include "tests/support/scratch_dir.h"

namespace vyn {
namespace {

namespace fs = std::filesystem;
using testutil::ReadBytes;
using testutil::TScratch;
using testutil::WriteBytes;

TEST(CheckTextFileType, FirstFourBytes) {
  // A fresh scratch directory: Host gives a host path for writing bytes, Name the same path as a
  // String for the library.
  TScratch S;
  struct Row {
    const char* Name;
    std::string Bytes;
    TTextfileType Expected;
  };
  // The first four bytes decide; FF FE 00 00 also begins with the UTF-16 LE mark FF FE, so the
  // UTF-32 rows show which reading wins.
  const Row Rows[] = {
      {"UTF-8 mark", "\xEF\xBB\xBFtext", tftUTF8},
      {"UTF-32 LE", std::string("\xFF\xFE\0\0", 4), tftUnicode4_le},
      {"UTF-32 BE", std::string("\0\0\xFE\xFF", 4), tftUnicode4_be},
      {"UTF-16 LE", std::string("\xFF\xFEh\0", 4), tftUnicode_le},
      {"UTF-16 BE", std::string("\xFE\xFF\0h", 4), tftUnicode_be},
      {"FF FE alone: missing bytes count as 00", "\xFF\xFE", tftUnicode4_le},
      {"RTF", "{\\rtf1", tftRTF},
      {"UTF-8 without mark", "gr\xC3\xBC\xC3\x9F", tftUnknown},
      {"empty", "", tftUnknown},
      {"three bytes of the mark only", "\xEF\xBB", tftUnknown},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    // The same file is rewritten for each row.
    WriteBytes(S.Host("f"), R.Bytes);
    EXPECT_EQ(CheckTextFileType(S.Name("f")), R.Expected);
  }
  // A missing file raises EInOutError rather than giving tftUnknown.
  EXPECT_THROW(CheckTextFileType(S.Name("missing")), EInOutError);
  EXPECT_THROW(CheckTextFileType(S.Name("")), EInOutError);  // the directory itself
}

TEST(EnsureCRLFInFile, EveryCRGetsItsLF) {
  TScratch S;
  struct Row {
    const char* Name;
    std::string In, Expected;
  };
  // A lone CR gains an LF, while an existing CR LF and a lone LF are left as they are.
  const Row Rows[] = {
      {"lone CR", "a\rb", "a\r\nb"},
      {"CR LF stays", "a\r\nb", "a\r\nb"},
      {"final CR", "a\r", "a\r\n"},
      {"lone LF stays", "a\nb", "a\nb"},
      {"the byte after a CR is not looked at", "\r\rx", "\r\n\rx"},
      {"three CRs", "\r\r\r", "\r\n\r\r\n"},
      {"bytes kept: BOM, NUL, high bytes", std::string("\xEF\xBB\xBF\0\xFF\r", 6),
       std::string("\xEF\xBB\xBF\0\xFF\r\n", 7)},
      {"empty", "", ""},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    WriteBytes(S.Host("in"), R.In);
    EnsureCRLFInFile(S.Name("in"), S.Name("out"));
    EXPECT_EQ(ReadBytes(S.Host("out")), R.Expected);
    // The input file is left exactly as it was written.
    EXPECT_EQ(ReadBytes(S.Host("in")), R.In);
    // The same file as input and output is repaired in place.
    EnsureCRLFInFile(S.Name("in"), S.Name("in"));
    EXPECT_EQ(ReadBytes(S.Host("in")), R.Expected);
  }
  // A CR at every block boundary.
  std::string Big, BigExpected;
  // 40000 repeats of "abc\r" make 160000 bytes, with each CR followed by the next "abc" or by the
  // end of the file.
  for (int I = 0; I < 40000; ++I) {
    Big += "abc\r";
    BigExpected += "abc\r\n";
  }
  WriteBytes(S.Host("big"), Big);
  EnsureCRLFInFile(S.Name("big"), S.Name("big"));
  EXPECT_EQ(ReadBytes(S.Host("big")), BigExpected);
  // Only in, out and big may remain, which makes three entries.
  EXPECT_EQ(S.Entries().size(), 3u) << "a temporary file was left behind";
}

TEST(EnsureCRLFInFile, FailureLeavesTheOutputAlone) {
  TScratch S;
  // The output exists beforehand, so the test can see that a missing input does not truncate it.
  WriteBytes(S.Host("out"), "old");
  EXPECT_THROW(EnsureCRLFInFile(S.Name("missing"), S.Name("out")), EInOutError);
  EXPECT_EQ(ReadBytes(S.Host("out")), "old");
  // An output inside a directory that does not exist fails as well.
  EXPECT_THROW(EnsureCRLFInFile(S.Name("out"), S.Name("nodir") + u"\\x"), EInOutError);
}

TEST(AppendToTextFile, CreatesThenAppends) {
  TScratch S;
  // The first call creates the file, and a new file gets CR LF line ends.
  AppendToTextFile(S.Name("f"), u"one");
  // Text is written as UTF-8: the two non-ASCII letters become C3 BC and C3 9F.
  AppendToTextFile(S.Name("f"), u"gr\u00FC\u00DF");
  TStringList L;
  L.Add(u"a");
  // An empty line still gets its line end, which gives the final CR LF CR LF.
  L.Add(u"");
  AppendToTextFile(S.Name("f"), &L);
  // A null list appends nothing and does not raise.
  AppendToTextFile(S.Name("f"), static_cast<const TStringList*>(nullptr));
  EXPECT_EQ(ReadBytes(S.Host("f")), "one\r\ngr\xC3\xBC\xC3\x9F\r\na\r\n\r\n");
}

TEST(AppendToTextFile, FollowsTheFilesLineEnds) {
  TScratch S;
  // Puts a line break this far from the end, so that finding it takes reads across blocks.
  const std::string Far(200000, 'b');
  struct Row {
    const char* Name;
    std::string Before, After;  // the file before and after appending "x" (missing: no file)
    bool Exists = true;
  };
  // Each row appends "x" to Before: the file's last line break decides the line end, and CR LF is
  // used when there is no break or no file; in the last row, 2 + 65535 bytes put the CR at offset
  // 0 and the LF at offset 1.
  const Row Rows[] = {
      {.Name = "new file: CR LF", .Before = "", .After = "x\r\n", .Exists = false},
      {.Name = "empty file: CR LF", .Before = "", .After = "x\r\n"},
      {.Name = "LF file", .Before = "a\nb\n", .After = "a\nb\nx\n"},
      {.Name = "CR LF file", .Before = "a\r\n", .After = "a\r\nx\r\n"},
      {.Name = "the last break decides: LF", .Before = "a\r\nb\n", .After = "a\r\nb\nx\n"},
      {.Name = "the last break decides: CR LF", .Before = "a\nb\r\n", .After = "a\nb\r\nx\r\n"},
      {.Name = "lone CR file", .Before = "a\rb\r", .After = "a\rb\rx\r"},
      {.Name = "open last line gets its break first", .Before = "a\nb", .After = "a\nb\nx\n"},
      {.Name = "no break at all: CR LF", .Before = "ab", .After = "ab\r\nx\r\n"},
      {.Name = "LF far from the end", .Before = "a\n" + Far, .After = "a\n" + Far + "\nx\n"},
      {.Name = "CR LF far from the end",
       .Before = "a\r\n" + Far,
       .After = "a\r\n" + Far + "\r\nx\r\n"},
      {.Name = "CR and LF in different reads",
       .Before = "\r\n" + std::string(65535, 'c'),
       .After = "\r\n" + std::string(65535, 'c') + "\r\nx\r\n"},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    // Every row starts without a file, and rows with Exists false leave it that way.
    fs::remove(S.Host("f"));
    if (R.Exists) WriteBytes(S.Host("f"), R.Before);
    AppendToTextFile(S.Name("f"), u"x");
    EXPECT_EQ(ReadBytes(S.Host("f")), R.After);
  }
  // The list form alike, each line with the file's line end.
  WriteBytes(S.Host("f"), "a\n");
  // The list form uses the file's LF for each line and writes the text as UTF-8.
  TStringList L;
  L.Add(u"b");
  L.Add(u"\u00E9");
  AppendToTextFile(S.Name("f"), &L);
  EXPECT_EQ(ReadBytes(S.Host("f")), "a\nb\n\xC3\xA9\n");
}

TEST(AppendToTextFile, OtherFailuresNeverTruncate) {
  TScratch S;
  // A directory cannot be opened for appending, so the call raises and the directory stays.
  fs::create_directory(S.Host("dir"));
  EXPECT_THROW(AppendToTextFile(S.Name("dir"), u"x"), EInOutError);
  EXPECT_TRUE(fs::is_directory(S.Host("dir")));
}

// kMaxLastLinesPadding empty strings followed by Line.
std::vector<String> Padded(const String& Line) {
  // Sized for the row that asks kMaxLastLinesPadding + 1 lines of a one-line file.
  std::vector<String> V(static_cast<std::size_t>(kMaxLastLinesPadding));
  V.push_back(Line);
  return V;
}

TEST(ReadLastNLinesOfTextFile, RingOfTheLastLines) {
  TScratch S;
  struct Row {
    const char* Name;
    std::string Text;
    Integer Count;
    std::vector<String> Expected;
    Integer Total;
  };
  // Fewer lines than asked are padded at the front with empty strings, up to kMaxLastLinesPadding
  // of them: a count of kMaxLastLinesPadding + 1 on one line needs that many and is padded, one
  // more would need too many and gives just the line. A count of 0 or less gives nothing, and in
  // every row Total receives the full line count.
  const Row Rows[] = {
      {"five lines, three asked", "1\r\n2\r\n3\r\n4\r\n5\r\n", 3, {u"3", u"4", u"5"}, 5},
      {"two lines, three asked", "1\n2\n", 3, {u"", u"1", u"2"}, 2},
      {"last line without line end", "1\r2\r3", 2, {u"2", u"3"}, 3},
      {"count 0 still counts", "1\n2\n", 0, {}, 2},
      {"negative count", "1\n", -4, {}, 1},
      {"empty file", "", 2, {u"", u""}, 0},
      {"exactly as many", "a\nb\n", 2, {u"a", u"b"}, 2},
      {"a count far beyond the lines gives the lines",
       "1\n2\n3\n",
       2147483647,
       {u"1", u"2", u"3"},
       3},
      {"the most padding still pads", "1\n", kMaxLastLinesPadding + 1, Padded(u"1"), 1},
      {"one more gives the lines", "1\n", kMaxLastLinesPadding + 2, {u"1"}, 1},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    WriteBytes(S.Host("f"), R.Text);
    // -1 shows whether Total was written, since even the empty file must set it to 0.
    Integer Total = -1;
    EXPECT_EQ(ReadLastNLinesOfTextFile(S.Name("f"), R.Count, Total), R.Expected);
    EXPECT_EQ(Total, R.Total);
  }
  // The open-file form leaves the file rewound.
  WriteBytes(S.Host("f"), "x\ny\n");
  TextFile F;
  F.AssignFile(S.Name("f"));
  F.Reset();
  Integer Total = 0;
  // Reads from a file that is already open, which must be left at its start afterwards.
  ReadLastNLinesOfTextFile(F, 1, Total);
  String First;
  F.ReadLn(First);
  EXPECT_EQ(First, u"x");
  F.CloseFile();
  // The path form raises on a missing file.
  EXPECT_THROW(ReadLastNLinesOfTextFile(S.Name("missing"), 1, Total), EInOutError);
}

// Global, because Record is passed as a plain function that cannot capture.
std::vector<double> GCounts;
void Record(TObject* Sender, double StateCnt, double PercentDone) {
  // The counter passes no sender and 0 for the percentage, only the line count so far.
  EXPECT_EQ(Sender, nullptr);
  EXPECT_EQ(PercentDone, 0);
  GCounts.push_back(StateCnt);
}

TEST(CountLinesInTextFile, CallbackEveryThousandLines) {
  TScratch S;
  struct Row {
    const char* Name;
    std::string Text;
    Integer Lines;
    std::vector<double> Calls;
  };
  std::string Lines2500;
  for (int I = 0; I < 2500; ++I) Lines2500 += "line\r\n";
  std::string Lines2000;
  for (int I = 0; I < 2000; ++I) Lines2000 += "l\n";
  // The callback fires as the count reaches each multiple of 1000: 2500 lines give 1000 and 2000,
  // and exactly 2000 lines still report 2000. In "a\rb\nc\r\nd" the CR LF pair ends one line, so
  // there are 4.
  const Row Rows[] = {
      {"2500 lines", Lines2500, 2500, {1000, 2000}},
      {"2000 lines: the last one reports too", Lines2000, 2000, {1000, 2000}},
      {"last line without line end", "a\nb", 2, {}},
      {"CR, LF and CR LF each end one line", "a\rb\nc\r\nd", 4, {}},
      {"empty", "", 0, {}},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    WriteBytes(S.Host("f"), R.Text);
    GCounts.clear();
    EXPECT_EQ(CountLinesInTextFile(S.Name("f"), Record), R.Lines);
    EXPECT_EQ(GCounts, R.Calls);
    // A null callback gives the same count.
    EXPECT_EQ(CountLinesInTextFile(S.Name("f"), nullptr), R.Lines);
  }
}

// These starting values show which outputs a form leaves untouched.
struct AscResult {
  Integer Status = 99;
  String Title = u"unset";
  Integer First = -7, Second = -7;
  bool F1 = true, F2 = true, F3 = true, F4 = true;  // untouched unless assigned
};

TEST(ReadHeaderOfASC, StatusesAndFlagsOfBothForms) {
  TScratch S;
  struct Row {
    const char* Name;
    std::string Text;
    AscResult File;    // the file form
    AscResult Stream;  // the stream form
  };
  const Row Rows[] = {
      {"good header",
       "Run 1\r\n12 rest\r\n34\r\ntrue false TRUE xyz\r\n",
       {0, u"Run 1", 12, 34, true, false, true, false},
       {0, u"Run 1", 12, 34, true, false, true, false}},
      {"tabs and lower case",
       "T\n1\n2\nfalse\ttrue\tfalse\ttrue\n",
       {0, u"T", 1, 2, false, true, false, true},
       // the stream form keeps tabs, so "FALSE" is followed by a tab and "TRUE" never begins
       {-3, u"T", 1, 2, false, false, false, false}},
      {"bad flag word",
       "T\n1\n2\nTRUE maybe TRUE TRUE\n",
       {-3, u"T", 1, 2, true, false, false, false},
       {-3, u"T", 1, 2, true, false, false, false}},
      {"letter on line 2",
       "T\nx1\n2\nTRUE TRUE TRUE TRUE\n",
       {-1, u"T", 0, -7, true, true, true, true},
       {0, u"T", 0, 2, true, true, true, true}},
      {"letter on line 3",
       "T\n5\nabc\nTRUE TRUE TRUE TRUE\n",
       {-2, u"T", 5, 0, true, true, true, true},
       {0, u"T", 5, 0, true, true, true, true}},
      {"fourth flag anything",
       "T\n1\n2\n FALSE FALSE FALSE  no\n",
       {0, u"T", 1, 2, false, false, false, false},
       {0, u"T", 1, 2, false, false, false, false}},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    WriteBytes(S.Host("h.asc"), R.Text);
    AscResult G;
    // After a bad flag word the remaining flags come back false, not at their starting values,
    // while any word in the fourth place simply gives false with status 0.
    G.Status = ReadHeaderOfASC(S.Name("h.asc"), G.Title, G.First, G.Second, G.F1, G.F2, G.F3, G.F4);
    const auto Check = [](const AscResult& Got, const AscResult& Want) {
      EXPECT_EQ(Got.Status, Want.Status);
      EXPECT_EQ(Got.Title, Want.Title);
      EXPECT_EQ(Got.First, Want.First);
      EXPECT_EQ(Got.Second, Want.Second);
      EXPECT_EQ((std::vector<bool>{Got.F1, Got.F2, Got.F3, Got.F4}),
                (std::vector<bool>{Want.F1, Want.F2, Want.F3, Want.F4}));
    };
    {
      SCOPED_TRACE("file form");
      Check(G, R.File);
    }
    // Opened once per row and closed when the iteration ends.
    TFileStream Stream(S.Name("h.asc"), fmOpenRead);
    AscResult H;
    H.Status = ReadHeaderOfASC(Stream, H.Title, H.First, H.Second, H.F1, H.F2, H.F3, H.F4);
    {
      SCOPED_TRACE("stream form");
      Check(H, R.Stream);
    }
  }
  AscResult G;
  // The file form raises on a missing file.
  EXPECT_THROW(
      ReadHeaderOfASC(S.Name("missing"), G.Title, G.First, G.Second, G.F1, G.F2, G.F3, G.F4),
      EInOutError);
}

TEST(DetectStringInFile, OffsetOverLinesWithoutLineEnds) {
  TScratch S;
  WriteBytes(S.Host("f"), "ab\r\nxcd\r\nCD\r\n");
  struct Row {
    const char* Name;
    String Text;
    bool IgnoreCase;
    Integer Limit, Expected;
  };
  const Row Rows[] = {
      {"worked example", u"cd", false, 100, 4},
      {"beyond the limit", u"cd", false, 3, 0},
      {"at the limit", u"cd", false, 4, 4},
      {"only the first line holding it counts", u"CD", false, 100, 6},
      {"ignore case finds the earlier one", u"CD", true, 100, 4},
      {"absent", u"zz", false, 100, 0},
      {"empty text", u"", false, 100, 0},
      {"first character", u"ab", false, 1, 1},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(DetectStringInFile(S.Name("f"), R.Text, R.IgnoreCase, R.Limit), R.Expected);
  }
}

TEST(FindFirstMatchInTextFile, PositionAndLine) {
  TScratch S;
  // Three lines: the second holds the word in upper case, and the third holds it in lower case
  // after "last ".
  WriteBytes(S.Host("f"),
             "first\nGR\xC3\x9C\xC3\x9F"
             "E hier\nlast gr\xC3\xBC\xC3\x9F"
             "e\n");
  struct Row {
    const char* Name;
    String Text;
    bool IgnoreCase;
    Integer Expected;
    String Line;
  };
  const Row Rows[] = {
      {"exact case", u"gr\u00FC\u00DFe", false, 6, u"last gr\u00FC\u00DFe"},
      {"locale-aware case folding", u"gr\u00FC\u00DFe", true, 1, u"GR\u00DC\u00DFE hier"},
      {"absent", u"nothing", true, 0, u""},
      {"empty text", u"", false, 0, u""},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    // The line is overwritten in every row, even when nothing is found.
    String Line = u"unset";
    EXPECT_EQ(FindFirstMatchInTextFile(S.Name("f"), R.Text, R.IgnoreCase, Line), R.Expected);
    EXPECT_EQ(Line, R.Line);
  }
}

TEST(ReadNextWordInTextFile, WordsBetweenControlCharacters) {
  TScratch S;
  // The leading spaces, the CR LF and the tab all separate words.
  WriteBytes(S.Host("f"), "  abc\r\n\tde f");
  TextFile F;
  F.AssignFile(S.Name("f"));
  F.Reset();
  EXPECT_EQ(ReadNextWordInTextFile(F), u"abc");
  EXPECT_EQ(ReadNextWordInTextFile(F), u"de");
  EXPECT_EQ(ReadNextWordInTextFile(F), u"f");  // ends at the end of the file, kept whole
  // Once the end of the file is reached, an empty string comes back.
  EXPECT_EQ(ReadNextWordInTextFile(F), u"");
  F.CloseFile();
}

}  // namespace
}  // namespace vyn
