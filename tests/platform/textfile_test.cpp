// Text files' line ends, UTF-8, integers, errors and replacing writes, against the raw bytes of
// files in a scratch directory, round trips and the error codes its header documents.
#include "vyn/platform/textfile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "vyn/platform/exceptions.h"
#include "vyn/platform/strings.h"

namespace vyn {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<String>;
// The block size TextFile works in. The edge rows build their bytes from it, so that chosen bytes
// fall at the end of the first block.
constexpr std::size_t kBuf = TextFile::BufferSize;

// A scratch directory /tmp/vyn-text-XXXXXX with helpers for the raw bytes of its files.
class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X's in place, so the template must be a writable array rather than
    // a string literal.
    char Templ[] = "/tmp/vyn-text-XXXXXX";
    ASSERT_NE(::mkdtemp(Templ), nullptr);
    Dir = Templ;
    // Dropping the five characters "/tmp/" leaves the directory's own name, which Win places after
    // C:\tmp\. Those names reach these files only because TextFile maps that form onto /tmp, as
    // the name tests check.
    Unique = Utf8ToString(Dir.substr(5));
  }
  // remove_all deletes the directory and everything a test left in it, links and the pipe
  // included.
  void TearDown() override { fs::remove_all(Dir); }

  // The Windows-form name of a file in the scratch directory.
  String Win(const String& Name) const { return u"C:\\tmp\\" + Unique + u"\\" + Name; }
  std::string Host(const std::string& Name) const { return Dir + "/" + Name; }

  // The temporary ofstream is destroyed at the end of the statement, which closes and flushes it
  // before any TextFile opens the file.
  void Put(const std::string& Name, const std::string& Bytes) {
    std::ofstream(Host(Name), std::ios::binary) << Bytes;
  }
  std::string Get(const std::string& Name) {
    std::ifstream In(Host(Name), std::ios::binary);
    // Reads the whole file as raw bytes, with no line-end or encoding conversion, so tests compare
    // exactly what was written.
    return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
  }

  // Every line of the file read with ReadLn(String&) until Eof.
  Lines ReadAll(const std::string& Name) {
    // Each loop reads one line, so the result shows both the line contents and how many line ends
    // the reader found. An empty file gives an empty vector, because Eof is true at once.
    TextFile F;
    F.AssignFile(Win(Utf8ToString(Name)));
    F.Reset();
    Lines Result;
    String S;
    while (!F.Eof()) {
      F.ReadLn(S);
      Result.push_back(S);
    }
    F.CloseFile();
    return Result;
  }

  // The file's text read with Read(WideChar&) until Eof.
  String ReadChars(const std::string& Name) {
    TextFile F;
    F.AssignFile(Win(Utf8ToString(Name)));
    F.Reset();
    String Result;
    // Each Read(WideChar) yields one UTF-16 unit, so line ends arrive as characters and a
    // character above U+FFFF takes two loops.
    while (!F.Eof()) {
      WideChar C;
      F.Read(C);
      Result.push_back(C);
    }
    return Result;
  }

  std::string Dir;
  String Unique;
};

// The EInOutError code that Action raises; 0 when it raises none.
int IoCode(const std::function<void()>& Action) {
  try {
    Action();
  } catch (const EInOutError& E) {
    // Only EInOutError is mapped to its code; any other exception escapes and fails the test.
    return E.ErrorCode();
  }
  return 0;
}

TEST_F(TextFileTest, LinesEndAtCrLfLfOrCr) {
  struct Row {
    const char* Name;
    std::string Bytes;
    Lines Expected;
  };
  // CR, LF and CR LF each end one line, while CR CR and LF CR are two ends. A final line end adds
  // no empty line. The byte-order mark is skipped only as the file's first three bytes; later it
  // reads as U+FEFF. Ctrl-Z and NUL are ordinary characters.
  const Row Rows[] = {
      {"CR, CR LF, LF, LF LF", "a\rb\r\nc\n\nd", {u"a", u"b", u"c", u"", u"d"}},
      {"last line ended", "x\r\n", {u"x"}},
      {"last line not ended", "x\ny", {u"x", u"y"}},
      {"last line ended by CR", "x\r", {u"x"}},
      {"empty file", "", {}},
      {"one line end only", "\r\n", {u""}},
      {"CR CR is two ends", "a\r\rb", {u"a", u"", u"b"}},
      {"LF CR is two ends", "a\n\rb", {u"a", u"", u"b"}},
      {"byte-order mark skipped",
       "\xEF\xBB\xBF"
       "ab\r\n",
       {u"ab"}},
      {"byte-order mark only at the start", "a\xEF\xBB\xBF", {u"a\uFEFF"}},
      {"Ctrl-Z is a character",
       "a\x1A"
       "b\r\nc",
       {u"a\x1A"
        u"b",
        u"c"}},
      {"NUL is a character", std::string("a\0b\n", 4), {String(u"a\0b", 3)}},
      {"blanks kept", "  a \t\r\n", {u"  a \t"}},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    // Every row reuses one name; Put truncates the file, so no bytes of an earlier row remain.
    Put("f.txt", R.Bytes);
    EXPECT_EQ(ReadAll("f.txt"), R.Expected);
  }
}

// A one-character file behaves like an empty one once ReadLn has skipped its only line.
TEST_F(TextFileTest, EmptyFileAndReadingPastTheEnd) {
  Put("empty.txt", "");
  Put("one.txt", "a");
  for (const char* Name : {"empty.txt", "one.txt"}) {
    SCOPED_TRACE(Name);
    TextFile F;
    F.AssignFile(Win(Utf8ToString(Name)));
    F.Reset();
    String S = u"old";
    F.ReadLn();  // skips "a" if there
    EXPECT_TRUE(F.Eof());
    // At end of file Eoln is true as well as Eof.
    EXPECT_TRUE(F.Eoln());
    F.ReadLn(S);
    EXPECT_EQ(S, u"");
    S = u"old";
    F.Read(S);
    EXPECT_EQ(S, u"");
    // Past the end nothing raises. Read(WideChar) gives Ctrl-Z each time, Read(String) and ReadLn
    // give empty strings, and Read(Integer) gives 0.
    WideChar C = u'x';
    F.Read(C);
    EXPECT_EQ(C, u'\x1A');
    F.Read(C);
    EXPECT_EQ(C, u'\x1A');
    Integer I = 5;
    F.Read(I);
    EXPECT_EQ(I, 0);
    EXPECT_TRUE(F.Eof());
  }
}

// Read(String) stops before the line end and leaves it unread, so a second Read returns an empty
// string. Only ReadLn moves past the line end, and right after Read it returns the line's empty
// rest.
TEST_F(TextFileTest, ReadStopsBeforeTheLineEnd) {
  Put("f.txt", "ab\ncd\rx");
  TextFile F;
  F.AssignFile(Win(u"f.txt"));
  F.Reset();
  String S;
  EXPECT_FALSE(F.Eoln());
  F.Read(S);
  EXPECT_EQ(S, u"ab");
  EXPECT_TRUE(F.Eoln());
  EXPECT_FALSE(F.Eof());
  F.Read(S);
  EXPECT_EQ(S, u"");
  F.ReadLn(S);  // consumes the line end only
  EXPECT_EQ(S, u"");
  F.Read(S);
  EXPECT_EQ(S, u"cd");
  EXPECT_TRUE(F.Eoln());
  // ReadLn without a string consumes the CR after "cd", leaving "x" as the next line.
  F.ReadLn();
  F.ReadLn(S);
  EXPECT_EQ(S, u"x");
  EXPECT_TRUE(F.Eof());
}

TEST_F(TextFileTest, CharactersIncludeLineEndsAndSurrogatePairs) {
  Put("f.txt", "a\r\n\xF0\x9F\x98\x80\xC3\xA9");
  TextFile F;
  F.AssignFile(Win(u"f.txt"));
  F.Reset();
  const String Expected = u"a\r\n\U0001F600\u00E9";
  for (std::size_t I = 0; I < Expected.size(); ++I) {
    SCOPED_TRACE(I);
    ASSERT_FALSE(F.Eof());
    // Eoln is true exactly when the next unit to be read is CR or LF.
    EXPECT_EQ(F.Eoln(), Expected[I] == u'\r' || Expected[I] == u'\n');
    WideChar C;
    F.Read(C);
    EXPECT_EQ(C, Expected[I]);
  }
  EXPECT_TRUE(F.Eof());

  // The second half of a pair already begun is the start of the rest of the line.
  F.Reset();
  // Reset on a file already open for input rewinds it to the start, and this ReadLn skips the "a"
  // line.
  F.ReadLn();
  WideChar C;
  F.Read(C);
  // This is the emoji's high half. The low half stays unread, and ReadLn then returns it as the
  // start of the rest of the line.
  EXPECT_EQ(C, u'\xD83D');
  String S;
  F.ReadLn(S);
  EXPECT_EQ(S, u"\xDE00\u00E9");
}

// A line end, or a UTF-8 sequence, that begins in one block read from the host and ends in the
// next must read as if it were whole.
TEST_F(TextFileTest, LineEndsAndCharactersStraddlingTheBufferEdge) {
  // kBuf - 1 fill bytes leave one byte in the first block, so the next byte placed is that block's
  // last byte.
  const std::string Fill(kBuf - 1, 'x');
  const String WFill(kBuf - 1, u'x');
  struct Row {
    const char* Name;
    std::string Bytes;
    Lines Expected;
  };
  // Fill plus CR LF puts CR at the end of the first block and LF at the start of the next;
  // Fill.substr(1) keeps both in the first block. The three-byte character starts at the first
  // block's last byte and has two bytes in the next block. After Fill.substr(2), the four-byte
  // character has three bytes in the first block and one in the second. The last row needs several
  // blocks for a single line.
  const Row Rows[] = {
      {"CR LF across the edge", Fill + "\r\nnext", {WFill, u"next"}},
      {"CR LF across the edge, nothing after", Fill + "\r\n", {WFill}},
      {"CR at the edge alone", Fill + "\rnext", {WFill, u"next"}},
      {"CR as the last byte of the buffer and file", Fill + "\r", {WFill}},
      {"CR LF exactly at the edge", Fill.substr(1) + "\r\nnext", {WFill.substr(1), u"next"}},
      {"LF CR across the edge", Fill + "\n\rz", {WFill, u"", u"z"}},
      {"three-byte character across the edge",
       Fill + "\xE2\x82\xAC"
              "a\n",
       {WFill + u"\u20ACa"}},
      {"four-byte character across the edge",
       Fill.substr(2) + "\xF0\x9F\x98\x80\n",
       {WFill.substr(2) + u"\U0001F600"}},
      {"invalid byte at the edge",
       Fill + "\xE2"
              "ab",
       {WFill + u"\u00E2"
                u"ab"}},
      {"long line over several blocks",
       std::string(3 * kBuf + 7, 'y') + "\r\nz",
       {String(3 * kBuf + 7, u'y'), u"z"}},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    Put("edge.txt", R.Bytes);
    EXPECT_EQ(ReadAll("edge.txt"), R.Expected);
    // Skipping lines finds the same line ends.
    TextFile F;
    F.AssignFile(Win(u"edge.txt"));
    F.Reset();
    std::size_t Count = 0;
    // ReadLn without a string must find the same line ends as ReadLn(String&), so the count
    // matches the number of expected lines.
    for (; !F.Eof(); ++Count) F.ReadLn();
    EXPECT_EQ(Count, R.Expected.size());
    // Reading character by character decodes as the whole-string conversion does.
    EXPECT_EQ(ReadChars("edge.txt"), Utf8ToString(R.Bytes));
    // Appending every line to one String gives the lines one after another.
    F.Reset();
    // Reset rewinds F, which is still open for input after the count. ReadLnAppend adds each line
    // with no separator, so All is the expected lines joined together.
    String All, Joined;
    while (!F.Eof()) F.ReadLnAppend(All);
    for (const String& Line : R.Expected) Joined += Line;
    EXPECT_EQ(All, Joined);
  }
}

// The file holds "q", then an emoji followed by "y", then "z" with no final line end.
TEST_F(TextFileTest, ReadLnAppendKeepsWhatTheStringHeld) {
  Put("a.txt", "q\r\n\xF0\x9F\x98\x80y\nz");
  TextFile F;
  F.AssignFile(Win(u"a.txt"));
  F.Reset();
  String S = u"ab";
  F.ReadLnAppend(S);
  EXPECT_EQ(S, u"abq");
  WideChar High;
  F.Read(High);  // the first half of U+1F600; the line goes on with the second
  EXPECT_EQ(High, 0xD83D);
  // High took the pair's high half, so the appended rest of the line starts with the lone low
  // half.
  F.ReadLnAppend(S);
  EXPECT_EQ(S, u"abq\xDE00y");
  F.ReadLnAppend(S);
  EXPECT_EQ(S, u"abq\xDE00yz");
  EXPECT_TRUE(F.Eof());
  // At end of file ReadLnAppend leaves S as it is.
  F.ReadLnAppend(S);
  EXPECT_EQ(S, u"abq\xDE00yz");
}

TEST_F(TextFileTest, InvalidUtf8ReadsAsWindows1252AndNothingIsDropped) {
  // café in Windows-1252, the euro sign byte, an undefined code, a bad continuation, an overlong
  // form, an encoded surrogate and a sequence cut short by the line end.
  Put("ansi.txt",
      "caf\xE9 \x80 \x81 \xC3( \xC0\xAF \xED\xA0\x80 \xE2\x82\r\n"
      "ok \xC3\xA9\n");
  // Each line equals Utf8ToString of its bytes: invalid sequences read byte by byte as
  // Windows-1252. The two bytes cut short by CR give two characters, and that CR still ends the
  // line.
  const Lines Expected = {
      u"caf\u00E9 \u20AC \u0081 \u00C3( \u00C0\u00AF \u00ED\u00A0\u20AC \u00E2\u201A",
      u"ok \u00E9"};
  EXPECT_EQ(ReadAll("ansi.txt"), Expected);
  // ReadChars returns the line ends as well, so the whole byte stream decodes with nothing
  // dropped.
  EXPECT_EQ(ReadChars("ansi.txt"), Expected[0] + u"\r\n" + Expected[1] + u"\n");
}

TEST_F(TextFileTest, WrittenBytesAreUtf8WithCrLf) {
  struct Row {
    const char* Name;
    std::function<void(TextFile&)> Write;
    std::string Bytes;
  };
  // Output is UTF-8, and WriteLn ends each line with CR LF, while a CR written by Write(WideChar)
  // is written as is. A pair is joined even when its halves come in separate characters or
  // strings. A high half not followed by a low half (at a line end, at close, or before another
  // high half) and a lone low half each become the same three-byte sequence. A valid pair that
  // follows still encodes normally.
  const Row Rows[] = {
      {"lines",
       [](TextFile& F) {
         F.WriteLn(u"Gr\u00FC\u00DFe \u20AC");
         F.WriteLn();
       },
       "Gr\xC3\xBC\xC3\x9F"
       "e \xE2\x82\xAC\r\n\r\n"},
      {"pieces and characters",
       [](TextFile& F) {
         F.Write(u"a");
         F.Write(u'\u00E9');
         F.Write(u'\r');
         F.WriteLn(u"b");
       },
       "a\xC3\xA9\rb\r\n"},
      {"pair in one string", [](TextFile& F) { F.Write(u"\U0001F600"); }, "\xF0\x9F\x98\x80"},
      {"pair over two characters",
       [](TextFile& F) {
         F.Write(u'\xD83D');
         F.Write(u'\xDE00');
       },
       "\xF0\x9F\x98\x80"},
      {"pair over two strings",
       [](TextFile& F) {
         F.Write(u"x\xD83D");
         F.WriteLn(u"\xDE00y");
       },
       "x\xF0\x9F\x98\x80y\r\n"},
      {"lone second half", [](TextFile& F) { F.Write(u"\xDE00z"); }, "\xEF\xBF\xBDz"},
      {"first half before a line end", [](TextFile& F) { F.WriteLn(u"\xD83D"); },
       "\xEF\xBF\xBD\r\n"},
      {"first half at close", [](TextFile& F) { F.Write(u"a\xD83D"); }, "a\xEF\xBF\xBD"},
      {"two first halves", [](TextFile& F) { F.Write(u"\xD83D\xD83D\xDE00"); },
       "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
      {"NUL and Ctrl-Z", [](TextFile& F) { F.Write(String(u"\0\x1A", 2)); },
       std::string("\0\x1A", 2)},
      {"nothing", [](TextFile&) {}, ""},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    TextFile F;
    F.AssignFile(Win(u"out.txt"));
    // Rewrite creates or truncates out.txt, so each row sees only its own bytes.
    F.Rewrite();
    R.Write(F);
    // CloseFile writes what the writer held back, so Get must come after it.
    F.CloseFile();
    EXPECT_EQ(Get("out.txt"), R.Bytes);
  }
}

TEST_F(TextFileTest, WriteThenReadRoundTrip) {
  // More than a buffer's worth of lines, mixing ASCII, two-, three- and four-byte characters, so
  // that both the writer's and the reader's buffers turn over in the middle of characters.
  Lines Written;
  for (int I = 0; I < 20000; ++I) {
    String L = u"line " + Utf8ToString(std::to_string(I));
    if (I % 3 == 0) L += u" \u00E4\u00F6\u00FC";
    if (I % 5 == 0) L += u" \u20AC\u2122";
    if (I % 7 == 0) L += u" \U0001F600";
    if (I % 11 == 0) L.clear();
    Written.push_back(L);
  }
  {
    TextFile F;
    F.AssignFile(Win(u"round.txt"));
    F.Rewrite();
    for (const auto& L : Written) F.WriteLn(L);
    F.CloseFile();
  }
  const std::string Bytes = Get("round.txt");
  // The file is more than two blocks long, so both the writer and the reader cross block
  // boundaries at least twice.
  ASSERT_GT(Bytes.size(), 2 * kBuf);
  std::string Expected;
  for (const auto& L : Written) Expected += StringToUtf8(L) + "\r\n";
  EXPECT_EQ(Bytes, Expected);
  EXPECT_EQ(ReadAll("round.txt"), Written);

  // Copying character by character reproduces the file exactly.
  TextFile In, Out;
  In.AssignFile(Win(u"round.txt"));
  In.Reset();
  Out.AssignFile(Win(u"copy.txt"));
  Out.Rewrite();
  // A four-byte character comes through as two WideChars, and Write joins them again, so the copy
  // is byte for byte the same.
  while (!In.Eof()) {
    WideChar C;
    In.Read(C);
    Out.Write(C);
  }
  Out.CloseFile();
  EXPECT_EQ(Get("copy.txt"), Bytes);
}

TEST_F(TextFileTest, IntegersSkipBlanksAndLineEnds) {
  struct Row {
    const char* Name;
    std::string Bytes;
    std::optional<Integer> Expected;  // nullopt: code 106
    String RestOfLine;
  };
  // Read(Integer) skips blanks, tabs, line ends, Ctrl-Z and NUL, then accepts one optional sign
  // and decimal digits within the 32-bit range. It stops at the next blank or line end, which the
  // following ReadLn returns. Anything else in the token, or a value out of range, raises 106
  // after consuming the token up to a blank or line end: "12ab cd" leaves " cd". Only blanks up to
  // end of file give 0.
  const Row Rows[] = {
      {"feature line", "1 fplFeatKind fkDouble\r\n", 1, u" fplFeatKind fkDouble"},
      {"negative before line end", " -7\n", -7, u""},
      {"across line breaks and tabs", "  \t\r\n\r\n\n 42\tx\n", 42, u"\tx"},
      {"plus sign", "+5 x", 5, u" x"},
      {"leading zeros", "007 ", 7, u" "},
      {"comma after digits", "7,5", std::nullopt, u""},
      {"largest", "2147483647", 2147483647, u""},
      {"smallest", "-2147483648 ", INT32_MIN, u" "},
      {"one above the largest", "2147483648 a", std::nullopt, u" a"},
      {"one below the smallest", "-2147483649", std::nullopt, u""},
      {"far too long", std::string(40, '9') + " b", std::nullopt, u" b"},
      {"letters after digits", "12ab cd", std::nullopt, u" cd"},
      {"decimal point", "1.5\r\nx", std::nullopt, u""},
      {"sign alone", "- 3", std::nullopt, u" 3"},
      {"two signs", "+-3", std::nullopt, u""},
      {"hexadecimal", "0x10", std::nullopt, u""},
      {"fullwidth digit", "\xEF\xBC\x91 z", std::nullopt, u" z"},
      {"Ctrl-Z and NUL count as blanks",
       std::string("\x1A\0"
                   "8",
                   3),
       8, u""},
      {"only blanks", "  \r\n \t ", 0, u""},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    Put("n.txt", R.Bytes);
    TextFile F;
    F.AssignFile(Win(u"n.txt"));
    F.Reset();
    Integer I = 12345;
    if (R.Expected) {
      F.Read(I);
      EXPECT_EQ(I, *R.Expected);
    } else {
      try {
        F.Read(I);
        ADD_FAILURE() << "no error raised";
      } catch (const EInOutError& E) {
        EXPECT_EQ(E.ErrorCode(), 106);
        EXPECT_EQ(E.Message(), u"Invalid numeric format");
      }
      EXPECT_EQ(I, 12345);
    }
    // ReadLn returns what Read left of the line, which shows where Read stopped.
    String S = u"old";
    F.ReadLn(S);
    EXPECT_EQ(S, R.RestOfLine);
  }
}

TEST_F(TextFileTest, SeveralIntegersThenZeroAtTheEnd) {
  // The palette header and the feature definitions read numbers this way.
  Put("n.txt", "1 1000\r\n00FF8000\r\n\r\n  3\n\n-4 5");
  TextFile F;
  F.AssignFile(Win(u"n.txt"));
  F.Reset();
  Integer A, B;
  // Read(Integer) leaves the line end after "1000" unread, so Eoln is true and ReadLn() is needed
  // to reach the next line.
  F.Read(A);
  F.Read(B);
  EXPECT_EQ(A, 1);
  EXPECT_EQ(B, 1000);
  EXPECT_TRUE(F.Eoln());
  F.ReadLn();
  String S;
  // "00FF8000" is read as a string; as an integer its letters would raise 106.
  F.ReadLn(S);
  EXPECT_EQ(S, u"00FF8000");
  std::vector<Integer> Got;
  // The reads skip the empty lines. The fourth read runs out of file and yields 0, after which Eof
  // is true.
  for (int K = 0; K < 4; ++K) {
    Integer I = -1;
    F.Read(I);
    Got.push_back(I);
  }
  EXPECT_EQ(Got, (std::vector<Integer>{3, -4, 5, 0}));
  EXPECT_TRUE(F.Eof());
}

TEST_F(TextFileTest, ResetRewindsAndAppendAddsAtTheEnd) {
  TextFile F;
  F.AssignFile(Win(u"f.txt"));
  F.Rewrite();
  F.WriteLn(u"one");
  F.Reset();  // closes the output, which writes it
  String S;
  F.ReadLn(S);
  EXPECT_EQ(S, u"one");
  EXPECT_TRUE(F.Eof());
  F.Reset();
  F.ReadLn(S);
  EXPECT_EQ(S, u"one");
  // Append opens the existing file for writing at its end. Write adds no line end, hence "two"
  // with no CR LF.
  F.Append();
  F.Write(u"two");
  F.CloseFile();
  EXPECT_EQ(Get("f.txt"), "one\r\ntwo");
  // Rewrite of an existing file truncates it even when nothing is written.
  F.Rewrite();
  F.CloseFile();
  EXPECT_EQ(Get("f.txt"), "");
}

TEST_F(TextFileTest, WindowsAndHostNamesOpenTheSameFile) {
  // Four spellings of one file: drive with backslashes, host slashes, backslashes without a drive,
  // and a small drive letter with slashes. The last one passes through "." and "sub/..", and sub
  // is never created, so the name must be reduced as text before the host resolves it.
  const String Names[] = {Win(u"same.txt"), u"/tmp/" + Unique + u"/same.txt",
                          u"\\tmp\\" + Unique + u"\\same.txt",
                          u"c:/tmp/" + Unique + u"/./sub/../same.txt"};
  for (std::size_t W = 0; W < std::size(Names); ++W) {
    TextFile Out;
    Out.AssignFile(Names[W]);
    Out.Rewrite();
    Out.WriteLn(u"written as " + Names[W]);
    Out.CloseFile();
    for (const auto& R : Names) {
      SCOPED_TRACE(StringToUtf8(Names[W] + u" read as " + R));
      TextFile In;
      In.AssignFile(R);
      In.Reset();
      String S;
      In.ReadLn(S);
      EXPECT_EQ(S, u"written as " + Names[W]);
      // FileName returns the name exactly as given to AssignFile.
      EXPECT_EQ(In.FileName(), R);
    }
  }
  // Only same.txt exists afterwards, so no spelling created a second file.
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);
}

TEST_F(TextFileTest, DifferentlyCasedNameIsFound) {
  // On disk the names are Data/Run1.TXT, while the paths used are all small or all capital, TMP
  // included. Each path part must therefore match regardless of case.
  fs::create_directory(Host("Data"));
  Put("Data/Run1.TXT", "found\r\n");
  TextFile F;
  F.AssignFile(u"C:\\TMP\\" + Unique + u"\\data\\run1.txt");
  F.Reset();
  String S;
  F.ReadLn(S);
  EXPECT_EQ(S, u"found");
  // Creating under another case reaches the same file, as on Windows.
  F.AssignFile(u"C:\\tmp\\" + Unique + u"\\DATA\\RUN1.txt");
  F.Rewrite();
  F.WriteLn(u"replaced");
  F.CloseFile();
  // The rewrite replaced the existing Run1.TXT rather than creating RUN1.txt, and the directory
  // still holds one entry.
  EXPECT_EQ(Get("Data/Run1.TXT"), "replaced\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(Host("Data")), fs::directory_iterator()), 1);
}

TEST_F(TextFileTest, ErrorsCarryTheirCodes) {
  Put("exists.txt", "x\n");
  fs::create_directory(Host("dir"));
  const String Exists = Win(u"exists.txt");
  const String Missing = Win(u"missing.txt");
  enum TState { kUnassigned, kClosed, kInput, kOutput };  // how the file is left before Action
  struct Row {
    const char* Name;
    TState State;
    String File;
    std::function<void(TextFile&)> Action;
    int Code;
  };
  // Targets for the reading rows, captured by reference; they outlive Rows.
  String S;
  Integer I;
  // Host failures carry their errno: a missing file, the empty name and the unmapped drive Q: give
  // ENOENT, directories give EISDIR, and Erase or Rename of a file open for input gives EBUSY.
  // Misuse has its own codes: Reset, Rewrite or Erase before AssignFile give 102, while Eof before
  // AssignFile gives 103. Calls on a closed file give 103, reading from output 104, and writing to
  // input 105.
  const Row Rows[] = {
      {"Reset of a missing file", kClosed, Missing, [](TextFile& F) { F.Reset(); }, ENOENT},
      {"Reset of a directory", kClosed, Win(u"dir"), [](TextFile& F) { F.Reset(); }, EISDIR},
      {"Reset of the empty name", kClosed, u"", [](TextFile& F) { F.Reset(); }, ENOENT},
      {"Reset on an unmapped drive", kClosed, u"Q:\\x", [](TextFile& F) { F.Reset(); }, ENOENT},
      {"Rewrite in a missing directory", kClosed, Win(u"none\\x.txt"),
       [](TextFile& F) { F.Rewrite(); }, ENOENT},
      {"Rewrite of a directory", kClosed, Win(u"dir"), [](TextFile& F) { F.Rewrite(); }, EISDIR},
      {"Append to a missing file", kClosed, Missing, [](TextFile& F) { F.Append(); }, ENOENT},
      {"Erase of a missing file", kClosed, Missing, [](TextFile& F) { F.Erase(); }, ENOENT},
      {"Erase of an open file", kInput, Exists, [](TextFile& F) { F.Erase(); }, EBUSY},
      {"Rename of an open file", kInput, Exists, [&](TextFile& F) { F.Rename(Win(u"y")); }, EBUSY},
      {"Rename onto an existing file", kClosed, Win(u"dir"), [&](TextFile& F) { F.Rename(Exists); },
       EEXIST},
      {"Reset before AssignFile", kUnassigned, u"", [](TextFile& F) { F.Reset(); }, 102},
      {"Rewrite before AssignFile", kUnassigned, u"", [](TextFile& F) { F.Rewrite(); }, 102},
      {"Erase before AssignFile", kUnassigned, u"", [](TextFile& F) { F.Erase(); }, 102},
      {"Eof before AssignFile", kUnassigned, u"", [](TextFile& F) { F.Eof(); }, 103},
      {"ReadLn on a closed file", kClosed, Exists, [&](TextFile& F) { F.ReadLn(S); }, 103},
      {"WriteLn on a closed file", kClosed, Exists, [](TextFile& F) { F.WriteLn(); }, 103},
      {"CloseFile on a closed file", kClosed, Exists, [](TextFile& F) { F.CloseFile(); }, 103},
      {"ReadLn on output", kOutput, Win(u"o"), [&](TextFile& F) { F.ReadLn(S); }, 104},
      {"Read(Integer&) on output", kOutput, Win(u"o"), [&](TextFile& F) { F.Read(I); }, 104},
      {"Eoln on output", kOutput, Win(u"o"), [](TextFile& F) { F.Eoln(); }, 104},
      {"Write after Reset", kInput, Exists, [](TextFile& F) { F.Write(u"x"); }, 105},
      {"WriteLn after Reset", kInput, Exists, [](TextFile& F) { F.WriteLn(); }, 105},
      {"Write(WideChar) after Reset", kInput, Exists, [](TextFile& F) { F.Write(u'x'); }, 105},
      {"Flush after Reset", kInput, Exists, [](TextFile& F) { F.Flush(); }, 105},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    TextFile F;
    // Rows not marked kUnassigned are assigned; kClosed leaves them assigned but closed, and the
    // other states then open for input or output.
    if (R.State != kUnassigned) F.AssignFile(R.File);
    if (R.State == kInput) F.Reset();
    if (R.State == kOutput) F.Rewrite();
    EXPECT_EQ(IoCode([&] { R.Action(F); }), R.Code);
  }
  // exists.txt is unchanged after the Erase, Rename and Write rows aimed at it.
  EXPECT_EQ(Get("exists.txt"), "x\n");
}

TEST_F(TextFileTest, OsErrorMessagesNameTheOperationAndTheFile) {
  TextFile F;
  F.AssignFile(Win(u"missing.txt"));
  try {
    F.Reset();
    FAIL() << "no error raised";
  } catch (const EInOutError& E) {
    // The message joins the operation, the name as given to AssignFile in quotes, and the host's
    // text for the errno.
    EXPECT_EQ(E.Message(),
              u"Cannot open file \"" + Win(u"missing.txt") + u"\": " + ErrnoText(ENOENT));
  }
  // A failed Reset leaves the file closed.
  EXPECT_FALSE(F.IsOpen());
}

TEST_F(TextFileTest, FailedWritesAreReported) {
  // /dev/full accepts the open but fails every write with ENOSPC.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  TextFile F;
  F.AssignFile(u"/dev/full");
  F.Rewrite();
  F.WriteLn(u"held back");  // buffered: nothing fails yet
  EXPECT_EQ(IoCode([&] { F.CloseFile(); }), ENOSPC);
  EXPECT_FALSE(F.IsOpen());  // closed all the same

  F.Rewrite();
  // A string longer than the buffer forces a write inside Write, so the error surfaces there
  // instead of at close.
  EXPECT_EQ(IoCode([&] { F.Write(String(kBuf + 1, u'x')); }), ENOSPC);
  EXPECT_EQ(IoCode([&] { F.CloseFile(); }), 0);  // the failed text is not retried
}

TEST_F(TextFileTest, ClosingWritesWhatIsHeldBack) {
  {
    TextFile F;
    F.AssignFile(Win(u"a.txt"));
    F.Rewrite();
    // Leaving the scope destroys F, which writes the held-back line.
    F.WriteLn(u"by the destructor");
  }
  EXPECT_EQ(Get("a.txt"), "by the destructor\r\n");
  TextFile F;
  F.AssignFile(Win(u"b.txt"));
  F.Rewrite();
  F.Write(u"by AssignFile");
  // Assigning a new name closes the output still open under the old name and writes its text.
  F.AssignFile(Win(u"c.txt"));
  EXPECT_FALSE(F.IsOpen());
  EXPECT_EQ(Get("b.txt"), "by AssignFile");
  F.Rewrite();
  F.Write(u"by Flush");
  // Flush writes the held-back text while the file stays open for output.
  F.Flush();
  EXPECT_EQ(Get("c.txt"), "by Flush");
}

TEST_F(TextFileTest, EraseAndRename) {
  Put("old.txt", "x");
  TextFile F;
  // The name is cased differently from the file on disk, yet Rename still finds old.txt.
  F.AssignFile(Win(u"OLD.TXT"));
  F.Rename(Win(u"New.txt"));
  EXPECT_EQ(F.FileName(), Win(u"New.txt"));
  EXPECT_FALSE(fs::exists(Host("old.txt")));
  EXPECT_EQ(Get("New.txt"), "x");
  // Opening and closing again leaves the file assigned but closed, the state Erase accepts; an
  // open file would give EBUSY.
  F.Reset();
  F.CloseFile();
  F.Erase();
  EXPECT_FALSE(fs::exists(Host("New.txt")));
  // The file is gone, so a second Erase raises ENOENT.
  EXPECT_EQ(IoCode([&] { F.Erase(); }), ENOENT);
}

TEST_F(TextFileTest, ReplacingWriteIsAllOrNothing) {
  Put("t.txt", "old");
  // The permission bits are set so the test can check that the replacing write keeps them.
  ASSERT_EQ(::chmod(Host("t.txt").c_str(), 0604), 0);
  WriteTextFileReplacing(Win(u"t.txt"), [](TextFile& F) {
    F.WriteLn(u"new");
    EXPECT_EQ(F.FileSize(), 0);  // held back until closed
  });
  EXPECT_EQ(Get("t.txt"), "new\r\n");
  // The replaced file keeps the old file's permission bits.
  EXPECT_EQ(fs::status(Host("t.txt")).permissions(), fs::perms(0604));
  // A writer that fails half-way leaves the old file and no temporary one.
  EXPECT_THROW(WriteTextFileReplacing(Win(u"t.txt"),
                                      [](TextFile& F) {
                                        // More text than one block, so bytes have already been
                                        // written before the throw; the old content must survive
                                        // all the same.
                                        F.WriteLn(std::u16string(3 * kBuf, u'x'));
                                        throw EInOutError(28, u"disk full");
                                      }),
               EInOutError);
  EXPECT_EQ(Get("t.txt"), "new\r\n");
  // Only t.txt remains, so the failed write left no extra file in the directory.
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);
  // A new file is created; a directory cannot be created into.
  WriteTextFileReplacing(Win(u"fresh.txt"), [](TextFile& F) { F.Write(u"x"); });
  EXPECT_EQ(Get("fresh.txt"), "x");
  TextFile F;
  F.AssignFile(Win(u"fresh.txt"));
  // FileSize works on a file that is assigned but not open.
  EXPECT_EQ(F.FileSize(), 1);
  // The directory "nodir" does not exist, so the replacing write raises EInOutError.
  EXPECT_THROW(WriteTextFileReplacing(Win(u"nodir\\x.txt"), [](TextFile&) {}), EInOutError);
}

// A save through a symbolic link writes the file it names; a file with several hard links stays
// one file. (A rename over the name would replace the link, or split the hard links apart.)
TEST_F(TextFileTest, ReplacingWriteKeepsLinks) {
  // Writes Text through WriteTextFileReplacing under the scratch directory's Windows-form name.
  const auto Save = [&](const String& Name, const String& Text) {
    WriteTextFileReplacing(Win(Name), [&](TextFile& F) { F.Write(Text); });
  };
  fs::create_directory(Host("sub"));
  Put("sub/real.txt", "old");
  ASSERT_EQ(::chmod(Host("sub/real.txt").c_str(), 0640), 0);
  fs::create_symlink("sub/real.txt", Host("rel.lnk"));   // relative to the link's directory
  fs::create_symlink(Host("rel.lnk"), Host("abs.lnk"));  // a link to a link
  // Saving through two levels of links writes sub/real.txt; both links stay links, and the target
  // keeps 0640.
  Save(u"abs.lnk", u"via links");
  EXPECT_TRUE(fs::is_symlink(Host("abs.lnk")));
  EXPECT_TRUE(fs::is_symlink(Host("rel.lnk")));
  EXPECT_EQ(Get("sub/real.txt"), "via links");
  EXPECT_EQ(fs::status(Host("sub/real.txt")).permissions(), fs::perms(0640));

  fs::create_symlink("sub/new.txt", Host("dangling.lnk"));
  // Through a link whose target is missing, the file is created at the target and the link stays a
  // link.
  Save(u"dangling.lnk", u"created");
  EXPECT_TRUE(fs::is_symlink(Host("dangling.lnk")));
  EXPECT_EQ(Get("sub/new.txt"), "created");

  Put("one.txt", "a longer old content");
  fs::create_hard_link(Host("one.txt"), Host("two.txt"));
  // The new text is shorter than the old, and two.txt must read "short" with no leftover bytes,
  // while both names still share one file.
  Save(u"one.txt", u"short");
  EXPECT_EQ(Get("two.txt"), "short");
  EXPECT_TRUE(fs::equivalent(Host("one.txt"), Host("two.txt")));
  EXPECT_EQ(fs::hard_link_count(Host("one.txt")), 2u);

  // Two links that point at each other never resolve, so the save must fail with ELOOP.
  fs::create_symlink("loop.b", Host("loop.a"));
  fs::create_symlink("loop.a", Host("loop.b"));
  try {
    Save(u"loop.a", u"x");
    ADD_FAILURE() << "no exception";
  } catch (const EInOutError& E) {
    EXPECT_EQ(E.ErrorCode(), ELOOP);
  }
  // No temporary file was left anywhere.
  for (const auto& E : fs::recursive_directory_iterator(Dir)) {
    // rfind with position 0 checks whether a name starts with ".vyn-"; no entry anywhere under the
    // directory may.
    EXPECT_EQ(E.path().filename().string().rfind(".vyn-", 0), std::string::npos) << E.path();
  }
}

// A named pipe (as a device) cannot be replaced: both replacing writes write into it, and it
// stays a pipe.
TEST_F(TextFileTest, ReplacingWriteWritesIntoAPipe) {
  ASSERT_EQ(::mkfifo(Host("pipe").c_str(), 0600), 0);
  // Opening the read end with O_NONBLOCK returns at once, though no writer exists yet, and the
  // open reader lets the writes below open the pipe.
  const int Reader = ::open(Host("pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(Reader, 0);
  const auto Drain = [&] {
    std::string Got(64, '\0');
    const ssize_t N = ::read(Reader, Got.data(), Got.size());
    // A failed read (-1) or an empty read gives an empty string.
    Got.resize(N > 0 ? static_cast<std::size_t>(N) : 0);
    return Got;
  };
  WriteTextFileReplacing(Win(u"pipe"), [](TextFile& F) { F.WriteLn(u"text"); });
  EXPECT_EQ(Drain(), "text\r\n");
  const Byte Bytes[] = {'b', 'y', 't', 'e', 's'};
  // The byte form, WriteFileReplacing, also writes straight into the pipe.
  WriteFileReplacing(Win(u"pipe"), Bytes);
  EXPECT_EQ(Drain(), "bytes");
  ::close(Reader);
  EXPECT_TRUE(fs::is_fifo(Host("pipe")));
  // Only the pipe remains, so neither write left another file beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace vyn
