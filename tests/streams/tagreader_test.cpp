// The tag reader: the tag syntax read through both readers (byte stream and text file) with the
// same expectations, including where each leaves its input; the attribute scanner's state table
// on well-formed and malformed texts; the element search and the text up to a listed tag.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "vyn/platform/exceptions.h"
#include "vyn/platform/strings.h"
#include "vyn/streams/streams.h"

#include "tests/support/bytes_stream.h"

namespace vyn {
namespace {

namespace fs = std::filesystem;
using Tags = std::vector<String>;

using testutil::TBytesStream;
using testutil::TRecordingStream;

// Every byte from the stream's position to its end.
String RestOf(TStream& S) {
  String Rest;
  // Each byte read is appended as one String character, which is how the readers are shown to map
  // bytes (Latin-1) below.
  Byte B = 0;
  while (S.Read(&B, 1) == 1) Rest.push_back(B);
  return Rest;
}

// The rows show that unlisted tags, text without tags and the end of the input all return the last
// index (2 here). Entry "other" therefore also serves as the answer for anything not found. An
// empty list gives -1.
const Tags kList = {u"cell", u"/strarray", u"other"};

// ---------------------------------------------------------------------------------------------
// ReadNextTagInStream and ReadNextTagInTextFile

// What one reader call gave.
struct Step {
  // Index is the reader's return value. The defaulted == compares all three fields, so one
  // EXPECT_EQ checks the whole result of a call.
  Integer Index;
  String Attributes;
  String Contents;
  bool operator==(const Step&) const = default;
};

// gtest uses this operator to print Steps in failure messages. The Strings are converted to UTF-8
// so the ostream can show them.
std::ostream& operator<<(std::ostream& Out, const Step& S) {
  return Out << "{" << S.Index << ", \"" << StringToUtf8(S.Attributes) << "\", \""
             << StringToUtf8(S.Contents) << "\"}";
}

// What a run of reader calls gave, and what was left of the input after the last one.
struct TagRun {
  std::vector<Step> Steps;
  String Rest;
};

struct TagRow {
  const char* Name;
  std::string Input;
  std::vector<Step> Steps;  // one reader call per step
  String Rest;              // the input left after the last call
  // Rows that test list lookup replace kList with their own list.
  Tags List = kList;
};

// Runs Calls reader calls on Input and collects the results and the rest of the input.
using Reader = std::function<TagRun(const std::string& Input, const Tags& List, std::size_t Calls)>;

// The edge cases of the tag syntax. Both readers must give exactly these.
const std::vector<TagRow>& TagRows() {
  // The rows also show the following rules. A comment or declaration starting with "<!" is skipped
  // up to the first ">", even one inside the comment. A tag name ends only at a blank, "/" or ">",
  // so a tab or CR LF becomes part of the name. The contents of an opening tag run to the first
  // closing tag of the same name in any case, with no nesting. If no closing tag exists, the
  // contents run to the end.
  static const std::vector<TagRow> Rows = {
      {"opening tag with attributes, name in any case",
       "<CELL row=\"1\" col=\"2\">abc</Cell>",
       {{0, u"row=\"1\" col=\"2\"", u"abc"}},
       u""},
      {"closing tag", "</strarray>", {{1, u"", u""}}, u""},
      {"unlisted empty element gives the last index", "<foo/>", {{2, u"", u""}}, u""},
      {"empty element without attributes", "<cell/>", {{0, u"", u""}}, u""},
      {"empty element with blanks around the attributes",
       "<cell  x=\"1\"  />",
       {{0, u"x=\"1\"", u""}},
       u""},
      {"empty element with an attribute touching the slash", "<cell x/>", {{0, u"x", u""}}, u""},
      {"opening tag with a blank but no attributes", "<cell >x</cell>", {{0, u"", u"x"}}, u""},
      {"empty input: lookup of the empty name", "", {{2, u"", u""}}, u""},
      {"text without tags: lookup of the empty name", "just text", {{2, u"", u""}}, u""},
      {"end of the input after a tag", "<cell/>", {{0, u"", u""}, {2, u"", u""}}, u""},
      {"end of the input with an empty entry listed",
       "abc",
       {{1, u"", u""}},
       u"",
       {u"x", u"", u"cell"}},
      {"empty list", "<cell>a</cell>", {{-1, u"", u"a"}, {-1, u"", u""}}, u"", {}},
      {"comment before a tag is skipped", "<!-- note --><cell>x</cell>", {{0, u"", u"x"}}, u""},
      {"document type before a tag is skipped", "<!DOCTYPE x>\r\n<cell/>", {{0, u"", u""}}, u""},
      {"comment holding a \">\" is skipped only up to it",
       "<!-- x > <other a=\"1\"> --><cell/>",
       {{2, u"a=\"1\"", u" --><cell/>"}},
       u""},
      {"\"<\" inside a comment starts no tag",
       "<!-- <cell> --></strarray>x",
       {{1, u"", u""}},
       u"x"},
      {"comment not closed runs to the end", "<!-- unterminated <cell", {{2, u"", u""}}, u""},
      {"xml declaration: a tag named ?xml whose contents run to the end",
       "<?xml version=\"1.0\"?>\r\n<cell/>",
       {{2, u"version=\"1.0\"?", u"\r\n<cell/>"}},
       u""},
      {"xml declaration listed",
       "<?xml version=\"1.0\"?>",
       {{0, u"version=\"1.0\"?", u""}},
       u"",
       {u"?xml", u"dummy"}},
      {"\">\" inside a quoted value ends the raw tag",
       "<cell a=\"x>y\">z</cell>",
       {{0, u"a=\"x", u"y\">z"}},
       u""},
      {"tab after the name belongs to the name",
       "<cell\tx=\"1\">v</cell>",
       {{2, u"", u"v</cell>"}},
       u""},
      {"CR LF after the name belongs to the name", "<cell\r\n/>", {{2, u"", u""}}, u""},
      {"nested elements of the same name",
       "<a><a>x</a></a>",
       {{0, u"", u"<a>x"}, {1, u"", u""}},
       u"",
       {u"a", u"/a", u"dummy"}},
      {"contents keep line breaks, inner tags and case",
       "<cell>\r\nLine ONE\r\n<B>two</B>\n</CELL>tail",
       {{0, u"", u"\r\nLine ONE\r\n<B>two</B>\n"}},
       u"tail"},
      {"closing-tag search ignores near misses",
       "<cell>a</cel>b</cellx>c</ cell></CeLl>",
       {{0, u"", u"a</cel>b</cellx>c</ cell>"}},
       u""},
      {"\">\" right before the closing tag", "<cell>>></cell>>", {{0, u"", u">>"}}, u">"},
      {"closing tag found across a partial match", "<cell></</cell>", {{0, u"", u"</"}}, u""},
      {"an unlisted parent swallows its children",
       "<strarray><cell>a</cell></strarray>",
       {{2, u"", u"<cell>a</cell>"}},
       u""},
      {"tag without a name", "<>x", {{2, u"", u""}}, u"x"},
      {"\"<\" as the last character", "abc<", {{2, u"", u""}}, u""},
      {"raw tag cut off by the end loses its last character", "<cellx", {{0, u"", u""}}, u""},
      {"opening tag at the very end has empty contents", "<cell>", {{0, u"", u""}}, u""},
      {"stepping through a sequence",
       "<cell a=\"1\">x</cell>\r\n<foo/>\r\n</strarray>",
       {{0, u"a=\"1\"", u"x"}, {2, u"", u""}, {1, u"", u""}, {2, u"", u""}},
       u""},
      // Where the input is left after each kind of tag.
      {"position after an empty element", "<cell/>rest", {{0, u"", u""}}, u"rest"},
      {"position after a closing tag", "</strarray>rest", {{1, u"", u""}}, u"rest"},
      {"position after an element's closing tag", "<cell>a</cell>rest", {{0, u"", u"a"}}, u"rest"},
      {"position after an element without closing tag", "<cell>abc", {{0, u"", u"abc"}}, u""},
      {"position after a comment and a tag", "<!-- c -->x</strarray>y", {{1, u"", u""}}, u"y"},
  };
  return Rows;
}

TagRun StreamRun(const std::string& Input, const Tags& List, std::size_t Calls) {
  TBytesStream S(Input);
  TagRun R;
  for (std::size_t I = 0; I < Calls; ++I) {
    // The outputs are preset to 99 and "stale", so rows that expect empty strings prove the reader
    // clears what it does not fill.
    Step St{99, u"stale", u"stale"};
    St.Index = ReadNextTagInStream(S, List, St.Attributes, St.Contents);
    R.Steps.push_back(St);
  }
  // The rest is read after the last call, so it shows exactly where the reader left the stream.
  R.Rest = RestOf(S);
  return R;
}

// A scratch directory /tmp/vyn-tags-XXXXXX.
class TagReaderTest : public ::testing::Test {
 protected:
  // mkdtemp replaces the XXXXXX in Templ in place and creates the directory. Throwing here makes
  // the test fail before any file is written.
  void SetUp() override {
    char Templ[] = "/tmp/vyn-tags-XXXXXX";
    if (::mkdtemp(Templ) == nullptr) throw std::runtime_error("mkdtemp failed");
    Dir = Templ;
  }
  // remove_all deletes the directory together with every file Put wrote into it.
  void TearDown() override { fs::remove_all(Dir); }

  // A file of the scratch directory holding Bytes, by its library name.
  String Put(const std::string& Bytes) {
    // The counter gives each call its own file, so several runs within one test never read an
    // earlier input.
    const std::string Host = Dir + "/input" + std::to_string(++Files) + ".xml";
    // The temporary ofstream is flushed and closed at the end of this statement, before the reader
    // opens the file. Binary mode writes CR LF bytes unchanged.
    std::ofstream(Host, std::ios::binary) << Bytes;
    return Utf8ToString(Host);
  }

  // This mirrors StreamRun on a TextFile: AssignFile names the file, Reset opens it for reading,
  // and the rest is gathered one character at a time until Eof before the file is closed.
  TagRun FileRun(const std::string& Input, const Tags& List, std::size_t Calls) {
    TextFile F;
    F.AssignFile(Put(Input));
    F.Reset();
    TagRun R;
    for (std::size_t I = 0; I < Calls; ++I) {
      Step St{99, u"stale", u"stale"};
      St.Index = ReadNextTagInTextFile(F, List, St.Attributes, St.Contents);
      R.Steps.push_back(St);
    }
    while (!F.Eof()) {
      WideChar C = 0;
      F.Read(C);
      R.Rest.push_back(C);
    }
    F.CloseFile();
    return R;
  }

  std::string Dir;
  int Files = 0;
};

// Both readers run over the same rows. The lambda captures this because FileRun needs the
// fixture's scratch directory.
TEST_F(TagReaderTest, BothReadersFollowTheTagSyntax) {
  const std::vector<std::pair<const char*, Reader>> Readers = {
      {"stream", StreamRun},
      {"text file",
       [this](const std::string& In, const Tags& L, std::size_t N) { return FileRun(In, L, N); }},
  };
  for (const auto& [ReaderName, Read] : Readers) {
    for (const TagRow& Row : TagRows()) {
      SCOPED_TRACE(std::string(ReaderName) + ": " + Row.Name);
      // The reader is called once per expected step, so a row with one step never checks what a
      // second call would do.
      const TagRun R = Read(Row.Input, Row.List, Row.Steps.size());
      EXPECT_EQ(R.Steps, Row.Steps);
      EXPECT_EQ(StringToUtf8(R.Rest), StringToUtf8(Row.Rest));
    }
  }
}

TEST(ReadNextTagInStream, BytesAreLatin1Characters) {
  // Each byte becomes the character with the same code: 0xE9 becomes U+00E9, and 0xFF and 0x80
  // pass through as well. "</CELL>" still closes "cell".
  TBytesStream S("<cell n=\"\xE9\">\xFF\x80</CELL>");
  String A, C;
  EXPECT_EQ(ReadNextTagInStream(S, kList, A, C), 0);
  EXPECT_EQ(A, u"n=\"\u00E9\"");
  EXPECT_EQ(C, u"\u00FF\u0080");
}

TEST(ReadNextTagInStream, AsksForOneBytePerRead) {
  // TRecordingStream records the size of each Read request. Every request must be for one byte, so
  // the reader never asks for more than the byte it needs next. The third call reaches the end of
  // the stream.
  TRecordingStream S("xx<!-- c --><cell a=\"1\">ab</cell><foo/>");
  String A, C;
  ReadNextTagInStream(S, kList, A, C);
  ReadNextTagInStream(S, kList, A, C);
  ReadNextTagInStream(S, kList, A, C);  // the end
  ASSERT_FALSE(S.Reads.empty());
  EXPECT_TRUE(std::all_of(S.Reads.begin(), S.Reads.end(), [](Int64 N) { return N == 1; }));
}

TEST(ReadNextTagInStream, StartsAtTheStreamPosition) {
  // The second argument is the start position. "<other/>" is 8 bytes long, so the reader starts at
  // "<cell>" and returns 0, not the 2 that "other" would give.
  TBytesStream S("<other/><cell>x</cell>", 8);
  String A, C;
  EXPECT_EQ(ReadNextTagInStream(S, kList, A, C), 0);
  EXPECT_EQ(C, u"x");
  EXPECT_EQ(S.Position(), S.Size());
}

// Many ">" in long contents: the closing-tag search must not rescan the contents at each one
// (that would take hours here).
TEST(ReadNextTagInStream, LongContentsWithManyClosingBracketsReadInLinearTime) {
  // N is 4194304. N/8 = 524288 copies of the 7-character "abc>def" give 3670016 characters of
  // contents, with one ">" in each copy.
  const std::size_t N = std::size_t{4} << 20;
  std::string Input = "<cell>";
  for (std::size_t I = 0; I < N / 8; ++I) Input += "abc>def";
  Input += "</cell>end";
  TBytesStream S(Input);
  String A, C;
  EXPECT_EQ(ReadNextTagInStream(S, kList, A, C), 0);
  EXPECT_EQ(C.size(), N / 8 * 7);
  EXPECT_EQ(RestOf(S), u"end");
}

TEST_F(TagReaderTest, TextFileReaderDecodesUtf8) {
  TextFile F;
  // The two-byte and three-byte UTF-8 sequences must come back as the single characters U+00E9 and
  // U+20AC, unlike the stream reader, which maps byte for byte.
  F.AssignFile(Put("<cell n=\"\xC3\xA9\">\xE2\x82\xAC</cell>"));
  F.Reset();
  String A, C;
  EXPECT_EQ(ReadNextTagInTextFile(F, kList, A, C), 0);
  EXPECT_EQ(A, u"n=\"\u00E9\"");
  EXPECT_EQ(C, u"\u20AC");
  // Eof after the call shows that the closing tag was consumed right up to the end of the file.
  EXPECT_TRUE(F.Eof());
}

TEST_F(TagReaderTest, TextFileNotOpenRaisesItsIOError) {
  TextFile F;
  // AssignFile without Reset leaves the file unopened. The reader must then throw EInOutError with
  // code 103.
  F.AssignFile(Put("<cell/>"));
  String A = u"stale", C = u"stale";
  try {
    ReadNextTagInTextFile(F, kList, A, C);
    FAIL() << "no exception";
  } catch (const EInOutError& E) {
    EXPECT_EQ(E.ErrorCode(), 103);
  }
  // Both outputs are empty even though the call threw, so they are cleared before the file is
  // touched.
  EXPECT_EQ(A, u"");
  EXPECT_EQ(C, u"");
}

// ---------------------------------------------------------------------------------------------
// ScanForXMLAttrib

TEST(ScanForXMLAttrib, FollowsTheStateTable) {
  struct Row {
    const char* Name;
    String Text;
    String Wanted;
    String Expected;
  };
  // The rows show the following rules. Names are compared without regard to case and are trimmed
  // of blanks. Only double quotes delimit a value. A tab is not a blank. A name without "=" joins
  // the next name. An "=" inside an unquoted value, or right after "=", is an error that stops the
  // scan and gives an empty result. The first of two equal attributes wins, and an absent
  // attribute gives an empty result.
  const Row Rows[] = {
      {"unquoted value, name folded", u"a=1 b=\"x y\" c = z", u"A", u"1"},
      {"quoted value keeps its blank", u"a=1 b=\"x y\" c = z", u"b", u"x y"},
      {"blanks around the name and after =", u"a=1 b=\"x y\" c = z", u"c", u"z"},
      {"absent attribute", u"a=1 b=\"x y\" c = z", u"d", u""},
      {"attribute name in upper case", u"ROW=5", u"row", u"5"},
      {"name without = takes the next one in", u"flag b=\"2\"", u"b", u""},
      {"the joined name is found whole", u"flag b=\"2\"", u"flag b", u"2"},
      {"text ending inside a quoted value", u"a=\"1", u"a", u"1"},
      {"double quote inside a name ends the scan", u"x\"y=1 a=2", u"a", u""},
      {"attribute given twice: the first wins", u"a=1 a=2", u"a", u"1"},
      {"empty quoted value", u"a=\"\" b=2", u"a", u""},
      {"after an empty quoted value", u"a=\"\" b=2", u"b", u"2"},
      {"quoted value holds = and blanks", u"a=\"p=q r\"", u"a", u"p=q r"},
      {"quoted value is not trimmed", u"a=\" x \"", u"a", u" x "},
      {"name is trimmed", u"  a  = 1", u"a", u"1"},
      {"single quotes are ordinary characters", u"a='x y'", u"a", u"'x"},
      {"a quote ends an unquoted value", u"a=x\"y b=2", u"a", u"x"},
      {"the rest after that quote joins the next name", u"a=x\"y b=2", u"b", u""},
      {"= inside an unquoted value is an error", u"a=1=2 b=3", u"a", u""},
      {"the error stops the scan", u"a=1=2 b=3", u"b", u""},
      {"= right after = is an error", u"a==1", u"a", u""},
      {"tab is no blank: the value runs on", u"a=1\tb c=3", u"a", u"1\tb"},
      {"tab in a value reaching an = is an error", u"a=1\tb=2", u"a", u""},
      {"blank after = is skipped, so the next name is the value", u"a= b=2", u"b", u""},
      {"text ending after =", u"a=", u"a", u""},
      {"quoted value closed, then no blank", u"a=\"1\"b=2", u"b", u"2"},
      {"empty text", u"", u"a", u""},
      {"empty name finds an attribute without name", u"=5", u"", u"5"},
      {"empty name finds nothing else", u"a=1", u"", u""},
      {"found before a later error", u"a=1 x\"y", u"a", u"1"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(StringToUtf8(ScanForXMLAttrib(R.Text, R.Wanted)), StringToUtf8(R.Expected));
  }
}

TEST(ScanForXMLAttrib, ReadsWhatTheStreamReaderHandsBack) {
  // The attribute text returned by ReadNextTagInStream is in the exact form ScanForXMLAttrib
  // reads. "Col" is found by asking for "col".
  TBytesStream S("<cell row=\"3\" Col=\"4\" text=\"a b\"/>");
  String A, C;
  ASSERT_EQ(ReadNextTagInStream(S, kList, A, C), 0);
  EXPECT_EQ(ScanForXMLAttrib(A, u"row"), u"3");
  EXPECT_EQ(ScanForXMLAttrib(A, u"col"), u"4");
  EXPECT_EQ(ScanForXMLAttrib(A, u"text"), u"a b");
}

// ---------------------------------------------------------------------------------------------
// ScanStreamForXMLTag

TEST(ScanStreamForXMLTag, FindsEachElementOfTheName) {
  // Each call resumes where the previous one left the stream. The search ignores case, and after a
  // match with contents the stream sits just past its closing tag.
  TBytesStream S("<list><item id=\"1\"/><Item id=\"2\">two</item><other>x</other></list>");
  String A, C;
  EXPECT_TRUE(ScanStreamForXMLTag(S, u"item", A, C));
  EXPECT_EQ(A, u"id=\"1\"");
  EXPECT_EQ(C, u"");
  EXPECT_TRUE(ScanStreamForXMLTag(S, u"ITEM", A, C));
  EXPECT_EQ(A, u"id=\"2\"");
  EXPECT_EQ(C, u"two");
  EXPECT_EQ(RestOf(S), u"<other>x</other></list>");
  // After rewinding, both items are found again. The third search fails, empties A and C, and
  // leaves the stream at its end.
  S.SetPosition(0);
  EXPECT_TRUE(ScanStreamForXMLTag(S, u"item", A, C));
  EXPECT_TRUE(ScanStreamForXMLTag(S, u"item", A, C));
  EXPECT_FALSE(ScanStreamForXMLTag(S, u"item", A, C));
  EXPECT_EQ(A, u"");
  EXPECT_EQ(C, u"");
  EXPECT_EQ(S.Position(), S.Size());
}

TEST(ScanStreamForXMLTag, Cases) {
  struct Row {
    const char* Name;
    std::string Input;
    String TagName;
    bool Found;
    String Attributes;
    String Contents;
    String Rest;
  };
  // The rows show that a closing tag is found by "/" plus its name and that "<!" tags are never
  // found. A tag cut off by the end is not found. An element without a closing tag takes the rest
  // of the input as its contents.
  const Row Rows[] = {
      {"found inside another element", "<a><b x=\"1\">in</b></a>", u"b", true, u"x=\"1\"", u"in",
       u"</a>"},
      {"contents of a found element keep inner tags", "<a><b>1</b><b>2</b></a>!", u"a", true, u"",
       u"<b>1</b><b>2</b>", u"!"},
      {"closing tag by its slash", "<a>x</a>y", u"/a", true, u"", u"", u"y"},
      {"closing tag in upper case", "<a>x</A>y", u"/A", true, u"", u"", u"y"},
      {"no such tag: false, at the end", "<a>x</a>", u"b", false, u"", u"", u""},
      {"comment never found", "<!b x><b/>.", u"!b", false, u"", u"", u""},
      {"name inside a comment is skipped", "<!-- <b> --><b y=\"2\"/>.", u"b", true, u"y=\"2\"", u"",
       u"."},
      {"tag cut off by the end is not found", "<b id=\"1\"", u"b", false, u"", u"", u""},
      {"name followed by a tab is another name", "<b\tx/><b/>", u"b", true, u"", u"", u""},
      {"element without closing tag runs to the end", "<b>abc", u"b", true, u"", u"abc", u""},
      {"tag at the end has empty contents", "<b>", u"b", true, u"", u"", u""},
      {"xml declaration", "<?xml version=\"1.0\"?>", u"?xml", true, u"version=\"1.0\"?", u"", u""},
      {"empty input", "", u"b", false, u"", u"", u""},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TBytesStream S(R.Input);
    // The "stale" presets make the rows check that outputs are cleared or overwritten, whether or
    // not a tag is found.
    String A = u"stale", C = u"stale";
    EXPECT_EQ(ScanStreamForXMLTag(S, R.TagName, A, C), R.Found);
    EXPECT_EQ(A, R.Attributes);
    EXPECT_EQ(C, R.Contents);
    EXPECT_EQ(RestOf(S), R.Rest);
  }
}

TEST(ScanStreamForXMLTag, EmptyNameReadsNothing) {
  // With an empty name, the call must return false without a single Read, leaving the position at
  // the given 0.
  TRecordingStream S("<>x", 0);
  String A = u"stale", C = u"stale";
  EXPECT_FALSE(ScanStreamForXMLTag(S, u"", A, C));
  EXPECT_EQ(A, u"");
  EXPECT_EQ(C, u"");
  EXPECT_TRUE(S.Reads.empty());
  EXPECT_EQ(S.Position(), 0);
}

TEST(ScanStreamForXMLTag, AsksForOneBytePerReadAndLeavesTheRest) {
  TRecordingStream S("<a><b>x</b></a>");
  String A, C;
  EXPECT_TRUE(ScanStreamForXMLTag(S, u"b", A, C));
  EXPECT_TRUE(std::all_of(S.Reads.begin(), S.Reads.end(), [](Int64 N) { return N == 1; }));
  // "<a><b>x</b>" is 3 + 3 + 1 + 4 = 11 bytes, so the search stops right after the ">" of the
  // closing tag.
  EXPECT_EQ(S.Reads.size(), 11u);  // up to and including "</b>", not one byte further
}

// ---------------------------------------------------------------------------------------------
// ReadStreamUntilTagList

TEST(ReadStreamUntilTagList, HandsTheListedTagToTheReader) {
  // Only "/b" is listed, so "<b>" stays in the returned text. "Total: <b>12" is 7 + 3 + 2 = 12
  // characters, and the stream is left at the "<" of "</b>" so the reader can take the tag next.
  TBytesStream S("Total: <b>12</b> items<br/>");
  const Tags List = {u"br", u"/b"};
  Integer Ix = 99;
  String A, C;
  EXPECT_EQ(ReadStreamUntilTagList(S, List, Ix), u"Total: <b>12");
  EXPECT_EQ(Ix, 1);
  EXPECT_EQ(S.Position(), 12);
  // The reader consumes "</b>" and returns its index, 1.
  EXPECT_EQ(ReadNextTagInStream(S, List, A, C), 1);
  EXPECT_EQ(ReadStreamUntilTagList(S, List, Ix), u" items");
  EXPECT_EQ(Ix, 0);
  EXPECT_EQ(ReadNextTagInStream(S, List, A, C), 0);
  // At the end of the stream the text is empty and Ix is -1.
  EXPECT_EQ(ReadStreamUntilTagList(S, List, Ix), u"");
  EXPECT_EQ(Ix, -1);
  EXPECT_EQ(S.Position(), S.Size());
}

TEST(ReadStreamUntilTagList, Cases) {
  struct Row {
    const char* Name;
    std::string Input;
    Int64 Start;
    Tags List;
    String Text;
    Integer Index;
    String Rest;  // what the stream holds after the call
  };
  // Unlike ReadNextTagInStream, an unmatched tag has no fallback to the last entry: the call gives
  // -1 and consumes everything. The tag name is folded to lower case and compared exactly with the
  // entries, so "BR" never matches and "br" does. Comments stay in the returned text, and among
  // equal entries the first one wins.
  const Row Rows[] = {
      {"no listed tag: everything, -1, at the end",
       "a<c>b</c>\r\nd",
       0,
       {u"x"},
       u"a<c>b</c>\r\nd",
       -1,
       u""},
      {"empty list finds nothing", "a<b>c", 0, {}, u"a<b>c", -1, u""},
      {"listed tag at the start", "<b>x", 0, {u"b"}, u"", 0, u"<b>x"},
      {"starting from a later position", "<b>xy<b>z", 3, {u"b"}, u"xy", 0, u"<b>z"},
      {"name folded, entries exact", "a<BR>b<Br/>", 0, {u"BR", u"br"}, u"a", 1, u"<BR>b<Br/>"},
      {"first equal entry", "a<b>", 0, {u"x", u"b", u"b"}, u"a", 1, u"<b>"},
      {"no fallback to the last entry", "a<c>b", 0, {u"x", u"dummy"}, u"a<c>b", -1, u""},
      {"closing tag listed", "a<b>x</b>", 0, {u"/b"}, u"a<b>x", 0, u"</b>"},
      {"empty element listed", "a<b x=\"1\"/>", 0, {u"b"}, u"a", 0, u"<b x=\"1\"/>"},
      {"comment kept in the text, its inner tag ignored",
       "a<!-- <b> -->c<b>",
       0,
       {u"b"},
       u"a<!-- <b> -->c",
       0,
       u"<b>"},
      {"declaration never matches", "<!b>x<b>", 0, {u"!b", u"b"}, u"<!b>x", 1, u"<b>"},
      {"\"<\" inside a raw tag starts no tag", "<c <b>x<b>", 0, {u"b"}, u"<c <b>x", 0, u"<b>"},
      {"tag cut off by the end is no tag", "x<b", 0, {u"b"}, u"x<b", -1, u""},
      {"empty entry lists the nameless tag", "a<>b", 0, {u""}, u"a", 0, u"<>b"},
      {"name followed by a tab is another name", "<b\tx>y<b>", 0, {u"b"}, u"<b\tx>y", 0, u"<b>"},
      {"bytes are Latin-1 characters", "\xE9t\xE9<b>", 0, {u"b"}, u"\u00E9t\u00E9", 0, u"<b>"},
      {"empty input", "", 0, {u"b"}, u"", -1, u""},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    // The stream starts at R.Start, so text before that position is neither returned nor searched.
    TBytesStream S(R.Input, R.Start);
    Integer Ix = 99;
    EXPECT_EQ(ReadStreamUntilTagList(S, R.List, Ix), R.Text);
    EXPECT_EQ(Ix, R.Index);
    EXPECT_EQ(RestOf(S), R.Rest);
  }
}

TEST(ReadStreamUntilTagList, AsksForOneBytePerReadUpToTheTag) {
  TRecordingStream S("ab<c>d<b>efgh");
  Integer Ix = 0;
  EXPECT_EQ(ReadStreamUntilTagList(S, {u"b"}, Ix), u"ab<c>d");
  EXPECT_TRUE(std::all_of(S.Reads.begin(), S.Reads.end(), [](Int64 N) { return N == 1; }));
  // "ab<c>d<b>" is 9 bytes. The tag is read through its ">" to check its name, and the stream is
  // then set back to its "<", as the Rest column of the Cases rows shows.
  EXPECT_EQ(S.Reads.size(), 9u);  // up to and including the tag's ">"
}

}  // namespace
}  // namespace vyn
