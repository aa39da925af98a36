// Parsing texts: hexadecimal escapes and numbers, quoted names, bracketed parameters, the UU codec,
// line coordinates and the tag readers of strings, against hand-worked cases and round trips.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "vyn/platform/strings.h"
#include "vyn/text/search.h"

#include "tests/support/texts.h"

namespace vyn {
namespace {

using testutil::CodeRange;
using testutil::Show;

// ---- ProcessHexChars, ParseHexNumber ----

TEST(ProcessHexChars, ResolvesEscapes) {
  const struct {
    const char* Name;
    String Text, Expected;
  } Rows[] = {
      {"hex escape", u"A\\#42C", u"ABC"},
      {"escaped backslash", u"\\\\#41", u"\\#41"},
      {"no digits give code 0", u"\\#ZZ", String(1, u'\0')},
      {"lower-case digits", u"\\#6a", u"j"},
      {"one digit then another character", u"\\#4Zx", u"\x04x"},
      {"blank before the digit", u"\\# 9", u"\x09"},
      {"dollar before the digit", u"\\#$4", u"\x04"},
      {"one character left", u"\\#4", u"\x04"},
      {"nothing left", u"a\\#", String(u"a\0", 2)},
      {"code 255", u"\\#ff", u"\u00FF"},
      {"produced backslash is not read again", u"\\#5C#41", u"\\#41"},
      {"other escapes stay", u"a\\nb\\t", u"a\\nb\\t"},
      {"backslash at the end stays", u"ab\\", u"ab\\"},
      {"four backslashes", u"\\\\\\\\", u"\\\\"},
      {"three backslashes", u"\\\\\\", u"\\\\"},
      {"no escapes", u"plain", u"plain"},
      {"empty", u"", u""},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(ProcessHexChars(R.Text), R.Expected);
  }
}

// ParseHexNumber reads hex digits from the 1-based Pos. It skips leading blanks but not tabs, and
// leaves Pos on the first character it did not take. A '$' is accepted only as the very first
// character of the text.
TEST(ParseHexNumber, ReadsDigitsAndLeavesThePosition) {
  const struct {
    const char* Name;
    String Text;
    // Value is the expected result and PosAfter is where Pos must point afterwards. For "12 34"
    // the digits 1 and 2 give 0x12, and Pos stops on the blank at 3.
    Integer Pos, Value, PosAfter;
  } Rows[] = {
      {"two digits", u"1F", 1, 31, 3},
      {"dollar at position 1", u"$ff", 1, 255, 4},
      {"dollar after blanks is no digit", u" $ff", 1, 0, 2},
      {"dollar not at position 1", u"x$ff", 2, 0, 2},
      {"leading blanks", u"  a", 1, 10, 4},
      {"stops at a blank after digits", u"12 34", 1, 0x12, 3},
      {"stops at a letter", u" 1fz", 1, 31, 4},
      {"no digits", u"zz", 1, 0, 1},
      {"empty text", u"", 1, 0, 1},
      {"from the middle", u"xx7Gy", 3, 7, 4},
      {"mixed case", u"aBcD", 1, 0xABCD, 5},
      {"position behind the text", u"12", 5, 0, 5},
      {"position 0 counts as 1", u"12", 0, 0x12, 3},
      {"negative position counts as 1", u"12", -3, 0x12, 3},
      {"eight digits wrap to negative", u"FFFFFFFF", 1, -1, 9},
      {"nine digits keep the last eight", u"123456789", 1, 0x23456789, 10},
      {"tab is no blank", u"\t5", 1, 0, 1},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    // Pos is copied because ParseHexNumber moves it. A position of 0 or below starts at 1, and a
    // position past the end returns 0 and leaves Pos where it was.
    Integer Pos = R.Pos;
    // The rows expect a 32-bit result. Eight F digits give -1, and 0x123456789 loses its top digit
    // to give 0x23456789.
    EXPECT_EQ(ParseHexNumber(R.Text, Pos), R.Value);
    EXPECT_EQ(Pos, R.PosAfter);
  }
}

// ---- ParseQuotedName ----

TEST(ParseQuotedName, CollectsQuotedAndPlainNames) {
  // State carries across calls, so each row feeds its input one character at a time and then
  // checks both the collected Name and the state left at the end.
  const struct {
    const char* Name;
    String Input;
    WideChar Quote;
    String Expected;
    // vsStart holds while only blanks have come and vsNormal inside an unended plain name.
    // vs1stQuote holds inside open quotes, vsQuote just after a quote that may close the name or
    // start a doubled pair, and vsEnd once the name has ended.
    TQuotedStrState State;
  } Rows[] = {
      {"plain name ended by a blank", u"abc def", u'"', u"abc", vsEnd},
      {"leading blanks skipped", u"   abc", u'"', u"abc", vsNormal},
      {"quoted name with a blank", u"\"a b\" x", u'"', u"a b", vsEnd},
      {"doubled quotes", u"\"say \"\"hi\"\"\" x", u'"', u"say \"hi\"", vsEnd},
      {"input ends after the closing quote", u"\"ab\"", u'"', u"ab", vsQuote},
      {"closing quote missing", u"\"abc", u'"', u"abc", vs1stQuote},
      {"empty quoted name", u"\"\"", u'"', u"", vsQuote},
      {"a name that is one quote", u"\"\"\"\" ", u'"', u"\"", vsEnd},
      {"quote inside a plain name", u"ab\"c d", u'"', u"ab\"c", vsEnd},
      {"closing quote directly followed by a letter", u"\"ab\"c", u'"', u"ab", vsEnd},
      {"blanks only", u"   ", u'"', u"", vsStart},
      {"nothing", u"", u'"', u"", vsStart},
      {"single quotes", u"'it''s' x", u'\'', u"it's", vsEnd},
      {"characters after the end are ignored", u"ab cd ef", u'"', u"ab", vsEnd},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    // Starting from "stale" checks that fed characters replace what the caller left in Name. The
    // "blanks only" row shows that leading blanks alone already clear it.
    String Name = u"stale";
    TQuotedStrState State = vsStart;
    if (R.Input.empty()) Name.clear();  // nothing fed: Name stays as the caller left it
    // Once vsEnd is reached, later characters change nothing: in "ab cd ef" only "ab" is kept. In
    // "\"ab\"c" the letter after the closing quote is dropped.
    for (WideChar C : R.Input) ParseQuotedName(C, R.Quote, Name, State);
    EXPECT_EQ(Name, R.Expected);
    EXPECT_EQ(State, R.State);
  }
}

// ---- ExtractParam ----

TEST(ExtractParam, GivesTheParameterBetweenBrackets) {
  // ExtractParam takes the Index-th (1-based) parameter of the first list between Open and Close.
  // It splits on Delim only at the outermost bracket depth and trims blanks, so "Max(2, 3)" stays
  // whole as parameter 2.
  const struct {
    const char* Name;
    String Text;
    Integer Index;
    WideChar Open, Close;
    // An empty Delim gives the whole trimmed list as parameter 1 and nothing for any later index.
    // When Close is missing, the list runs to the end of the text.
    String Delim, Expected;
  } Rows[] = {
      {"first", u"Line(1, Max(2, 3), x)", 1, u'(', u')', u",", u"1"},
      {"nested brackets keep their delimiters", u"Line(1, Max(2, 3), x)", 2, u'(', u')', u",",
       u"Max(2, 3)"},
      {"last", u"Line(1, Max(2, 3), x)", 3, u'(', u')', u",", u"x"},
      {"beyond the last", u"Line(1, Max(2, 3), x)", 4, u'(', u')', u",", u""},
      {"index 0", u"f(a)", 0, u'(', u')', u",", u""},
      {"no open bracket", u"f a, b", 1, u'(', u')', u",", u""},
      {"unclosed list runs to the end", u"f(a, b", 2, u'(', u')', u",", u"b"},
      {"text after the list is not part of it", u"f(a) , b", 2, u'(', u')', u",", u""},
      {"empty list", u"f()", 1, u'(', u')', u",", u""},
      {"deep nesting", u"f(g(h(1,2),3),4)", 2, u'(', u')', u",", u"4"},
      {"first list only", u"a(b) c(d)", 1, u'(', u')', u",", u"b"},
      {"square brackets", u"arr[1][2]", 1, u'[', u']', u",", u"1"},
      {"same open and close", u"x|a;b|c", 2, u'|', u'|', u";", u"b"},
      {"multi-character delimiter", u"f(a::b)", 2, u'(', u')', u"::", u"b"},
      {"empty delimiter: whole list", u"f( a, b )", 1, u'(', u')', u"", u"a, b"},
      {"empty delimiter: nothing else", u"f( a, b )", 2, u'(', u')', u"", u""},
      {"blanks trimmed, empty parameter", u"f(a, , c)", 2, u'(', u')', u",", u""},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    // Index 0, an index past the last parameter, and a text without Open each give an empty
    // string.
    EXPECT_EQ(ExtractParam(R.Text, R.Index, R.Open, R.Close, R.Delim), R.Expected);
  }
}

// ---- UUEncodeStr, UUDecodeStr ----

TEST(UUEncodeStr, WritesTheClassicLines) {
  // Expected lines as written by an independent uuencoder (Python's binascii.b2a_uu with
  // backticks), joined by LF without a last line end.
  const struct {
    const char* Name;
    String Text, Expected;
  } Rows[] = {
      {"empty", u"", u""},
      {"Cat", u"Cat", u"#0V%T"},
      {"zeros use backticks", String(3, u'\0'), u"#````"},
      {"one byte", u"a", u"!80``"},
      {"two bytes", u"ab", u"\"86(`"},
      {"high bytes", u"\u00FF\u00FE", u"\"__X`"},
      {"a full line and one byte", CodeRange(0, 45),
       uR"x(M``$"`P0%!@<("0H+#`T.#Q`1$A,4%187&!D:&QP='A\@(2(C)"4F)R@I*BLL)x" + String(u"\n") +
           uR"x(!+0``)x"},
      {"codes 200 to 255", CodeRange(200, 255),
       uR"x(MR,G*R\S-SL_0T=+3U-76U]C9VMO<W=[?X.'BX^3EYN?HZ>KK[.WN[_#Q\O/T)x" + String(u"\n") +
           uR"x(+]?;W^/GZ^_S]_O\`)x"},
      {"characters above 255 give their low byte", u"\u0143at", u"#0V%T"},
  };
  // The row with U+0143 must encode exactly as "Cat", because only the low byte 0x43 of each
  // character is used.
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(UUEncodeStr(R.Text), R.Expected);
  }
}

TEST(UUEncodeStr, RoundTripsEveryCodeAndLength) {
  // All 256 byte codes must survive encoding and decoding unchanged.
  const String All = CodeRange(0, 255);
  EXPECT_EQ(UUDecodeStr(UUEncodeStr(All)), All);
  // A fixed seed gives the same random texts on every run, so a failure can be repeated by its
  // length.
  std::mt19937 Gen(17);
  for (std::size_t Len = 0; Len <= 100; ++Len) {
    SCOPED_TRACE(Len);
    String Text(Len, u'\0');
    for (auto& C : Text) C = static_cast<WideChar>(Gen() % 256);
    const String Code = UUEncodeStr(Text);
    EXPECT_EQ(UUDecodeStr(Code), Text);
    // Lines of 45 bytes: a length character and 60 characters; all printable, no blank.
    const std::size_t Lines = (Len + 44) / 45;
    std::size_t Expected = 0;
    for (std::size_t L = 0; L < Lines; ++L) {
      // L < Lines = ceil(Len / 45), so Len - L * 45 cannot underflow. The min caps full lines at
      // 45 bytes and leaves the rest for the last line.
      const std::size_t N = std::min<std::size_t>(45, Len - L * 45);
      // Each started group of three bytes takes four characters, so (N + 2) / 3 rounds up. Only
      // lines after the first add their leading LF.
      Expected += 1 + (N + 2) / 3 * 4 + (L > 0 ? 1 : 0);
    }
    EXPECT_EQ(Code.size(), Expected);
    // ASSERT stops at the first bad character and prints its code. A blank is excluded because
    // code zero is written as a backtick, as the "zeros use backticks" row shows.
    for (WideChar C : Code) ASSERT_TRUE(C == u'\n' || (C > u' ' && C <= u'`')) << int(C);
  }
}

TEST(UUDecodeStr, ToleratesLineEndsFramesAndDamage) {
  const struct {
    const char* Name;
    // Each character after the length character carries 6 bits, and only whole bytes are kept.
    // "0V%" gives 18 bits, which is two bytes, while "0V" gives one.
    String Code, Expected;
  } Rows[] = {
      {"one line", u"#0V%T", u"Cat"},
      {"blanks for zero", u"!80  ", u"a"},
      {"zero as blank", u"#    ", String(3, u'\0')},
      {"begin and end lines", u"begin 644 cat.txt\n#0V%T\n`\nend\n", u"Cat"},
      {"CR LF line ends", u"!80``\r\n!80``\r\n", u"aa"},
      {"CR line ends", u"!80``\r!80``", u"aa"},
      {"empty lines", u"\n\n#0V%T\n\n", u"Cat"},
      {"line cut short", u"#0V", u"C"},
      {"length character only", u"#", u""},
      {"invalid character ends the line", u"#0V%\u00E9\n!80``", u"Caa"},
      {"extra characters ignored", u"!80``0V%T", u"a"},
      {"garbage", u"\x01\u00FFabc{}", u""},
      {"empty", u"", u""},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    // Frame lines, the zero-length backtick line, empty lines and CR or CR LF ends add nothing,
    // and blanks read as zero. A character outside the code ends its line, and later lines still
    // decode.
    EXPECT_EQ(UUDecodeStr(R.Code), R.Expected);
  }
}

// ---- TextLineCoords ----

TEST(TextLineCoords, GivesLineAndColumn) {
  // a b CR LF c d LF e CR f
  const String Text = u"ab\r\ncd\ne\rf";
  const struct {
    Integer Pos, Line, Column;
  } Rows[] = {{1, 1, 1}, {2, 1, 2}, {3, 1, 3},  {4, 1, 4},  {5, 2, 1}, {6, 2, 2},  {7, 2, 3},
              {8, 3, 1}, {9, 3, 2}, {10, 4, 1}, {11, 4, 2}, {0, 0, 0}, {-1, 0, 0}, {12, 0, 0}};
  // Positions 0, -1 and 12 (two past the 10-character text) give line and column 0. Line and
  // Column start at -1 to prove they are written.
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Pos);
    Integer Line = -1, Column = -1;
    TextLineCoords(Text, R.Pos, Line, Column);
    EXPECT_EQ(Line, R.Line);
    EXPECT_EQ(Column, R.Column);
  }
}

TEST(TextLineCoords, EdgeTexts) {
  const struct {
    const char* Name;
    String Text;
    Integer Pos, Line, Column;
  } Rows[] = {
      {"empty text, end position", u"", 1, 1, 1},
      {"empty text, position 2", u"", 2, 0, 0},
      {"after a last LF", u"a\n", 3, 2, 1},
      {"two LFs", u"\n\n", 3, 3, 1},
      {"CR then CR LF: the CR LF", u"\r\r\n", 2, 2, 1},
      {"CR then CR LF: its LF", u"\r\r\n", 3, 2, 2},
      {"CR then CR LF: after it", u"\r\r\n", 4, 3, 1},
      {"LF CR is two line ends", u"\n\rx", 3, 3, 1},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    Integer Line = -1, Column = -1;
    TextLineCoords(R.Text, R.Pos, Line, Column);
    EXPECT_EQ(Line, R.Line);
    EXPECT_EQ(Column, R.Column);
  }
}

// ---- ReadNextTagInString, DetectNextTagInString ----

const std::vector<String> CellTags = {u"cell", u"/strarray", u"other"};

// Index is the expected entry of CellTags, with 2 ("other") for unlisted names and for the end of
// input. PosAfter is the 1-based position just past what was read.
struct TagRow {
  const char* Name;
  String Text;
  // An unlisted opening tag still takes contents up to its own closing tag or the end of the text.
  // With a tab after "cell", the whole text up to '>' is the name, so its contents run to the end.
  Integer Index;
  String Attributes, Contents;
  Integer PosAfter;
};

TEST(ReadNextTagInString, ReadsOneTagAndItsContents) {
  // Names and closing tags match without case. "<CELL ...>abc</Cell>" reads as tag 0 with contents
  // "abc" and Pos 33, one past the 32-character text. "</a>" and "</ab >" do not close "<ab>".
  const TagRow Rows[] = {
      {"opening tag with contents", u"<CELL row=\"1\" col=\"2\">abc</Cell>", 0,
       u"row=\"1\" col=\"2\"", u"abc", 33},
      {"closing tag", u"</strarray>", 1, u"", u"", 12},
      {"unlisted empty element", u"<foo/>", 2, u"", u"", 7},
      {"empty element", u"<cell/>", 0, u"", u"", 8},
      {"empty element with blanks", u"<cell  x=\"1\"  />", 0, u"x=\"1\"", u"", 17},
      {"empty element without a blank before />", u"<cell x=\"1\"/>", 0, u"x=\"1\"", u"", 14},
      {"end of the input", u"", 2, u"", u"", 1},
      {"text without tags", u"just text", 2, u"", u"", 10},
      {"text before the tag", u"junk<cell/>", 0, u"", u"", 12},
      {"comment skipped", u"<!-- note --><cell>x</cell>", 0, u"", u"x", 28},
      {"doctype skipped", u"<!DOCTYPE x><cell/>", 0, u"", u"", 20},
      {"comment holding > skipped only to it", u"<!-- a > b --><cell/>", 0, u"", u"", 22},
      {"comment holding a tag", u"<!-- a > <b> --><cell/>", 2, u"", u" --><cell/>", 24},
      {"processing instruction", u"<?xml version=\"1.0\"?><cell/>", 2, u"version=\"1.0\"?",
       u"<cell/>", 29},
      {"> inside a quoted value ends the tag", u"<cell a=\">\">x</cell>", 0, u"a=\"", u"\">x", 21},
      {"tab after the name", u"<cell\tx=\"1\">y</cell>", 2, u"", u"y</cell>", 21},
      {"contents keep case and line breaks", u"<Cell>L1\r\n<B>b</b>\n</CELL>", 0, u"",
       u"L1\r\n<B>b</b>\n", 27},
      {"near misses of the closing tag", u"<ab>x</a></ab >y</AB>", 2, u"", u"x</a></ab >y", 22},
      {"many > in the contents", u"<ab>>>></a></ab</ab>z", 2, u"", u">>></a></ab", 21},
      {"no closing tag", u"<cell>abc", 0, u"", u"abc", 10},
      {"raw tag cut by the end loses its last character", u"<cellx", 0, u"", u"", 7},
      {"blanks only after the name", u"<cell   >x</cell>", 0, u"", u"x", 18},
      {"empty name", u"<>x", 2, u"", u"", 3},
      {"empty closing name", u"</>x", 2, u"", u"", 4},
      {"< as the last character", u"ab<", 2, u"", u"", 4},
      {"unclosed comment", u"<!-- x", 2, u"", u"", 7},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    Integer Pos = 1;
    // Attributes and Contents start as "stale", so each row checks that they are overwritten, even
    // when empty.
    String Attributes = u"stale", Contents = u"stale";
    EXPECT_EQ(ReadNextTagInString(R.Text, Pos, CellTags, Attributes, Contents), R.Index);
    EXPECT_EQ(Attributes, R.Attributes);
    EXPECT_EQ(Contents, R.Contents);
    EXPECT_EQ(Pos, R.PosAfter);
  }
}

TEST(ReadNextTagInString, LooksNamesUpOrTakesTheLastEntry) {
  const struct {
    const char* Name;
    String Text;
    std::vector<String> Tags;
    Integer Index;
  } Rows[] = {
      {"first equal entry", u"<b/>", {u"a", u"b", u"b", u"z"}, 1},
      {"upper-case entry never matches", u"<B/>", {u"B", u"z"}, 1},
      {"end with an empty entry", u"", {u"a", u"", u"z"}, 1},
      {"end without one", u"", {u"a", u"z"}, 1},
      {"single entry", u"<x/>", {u"dummy"}, 0},
      {"empty list", u"<x/>", {}, -1},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    Integer Pos = 1;
    String A, C;
    // Duplicates give the first entry, and an upper-case entry never matches. The end of input
    // looks up the empty name and, like any unmatched name, falls back to the last entry. An empty
    // list gives -1.
    EXPECT_EQ(ReadNextTagInString(R.Text, Pos, R.Tags, A, C), R.Index);
  }
}

TEST(ReadNextTagInString, StepsThroughADocument) {
  // The text mixes an unlisted "?xml" element, an empty unlisted element, CR LF and junk between
  // tags, and trailing text that reads as the end.
  const String Text =
      u"<?xml>x</?xml><x/>\r\n<cell row=\"1\">1</cell> junk <cell a=\"2\"/></strarray>tail";
  const struct {
    Integer Index;
    String Attributes, Contents;
  } Steps[] = {{2, u"", u"x"},       {2, u"", u""}, {0, u"row=\"1\"", u"1"},
               {0, u"a=\"2\"", u""}, {1, u"", u""}, {2, u"", u""}};
  Integer Pos = 1;
  for (const auto& S : Steps) {
    SCOPED_TRACE(Pos);
    String A, C;
    const Integer Before = Pos;
    EXPECT_EQ(ReadNextTagInString(Text, Pos, CellTags, A, C), S.Index);
    EXPECT_EQ(A, S.Attributes);
    EXPECT_EQ(C, S.Contents);
    // Each call must move Pos forward, so a loop over a document cannot spin. The final call
    // leaves Pos one past the end.
    EXPECT_GT(Pos, Before);
  }
  EXPECT_EQ(Pos, static_cast<Integer>(Text.size()) + 1);
}

TEST(ReadNextTagInString, NestedElementsOfOneName) {
  const String Text = u"<a><a>x</a></a>";
  const std::vector<String> Tags = {u"a", u"/a", u"dummy"};
  Integer Pos = 1;
  String A, C;
  // Contents end at the first matching closing tag, so "<a>x" becomes the outer element's
  // contents. The outer "</a>" comes back as tag 1, with Pos 16 one past the 15-character text.
  EXPECT_EQ(ReadNextTagInString(Text, Pos, Tags, A, C), 0);
  EXPECT_EQ(C, u"<a>x");
  EXPECT_EQ(ReadNextTagInString(Text, Pos, Tags, A, C), 1);
  EXPECT_EQ(Pos, 16);
}

TEST(ReadNextTagInString, PositionsOutsideTheText) {
  String A = u"stale", C = u"stale";
  Integer Pos = -4;
  // A negative Pos starts at 1. A Pos past the end returns the end index 2, leaves Pos as it was
  // and clears both outputs.
  EXPECT_EQ(ReadNextTagInString(u"<cell/>", Pos, CellTags, A, C), 0);
  EXPECT_EQ(Pos, 8);
  Pos = 20;
  EXPECT_EQ(ReadNextTagInString(u"<cell/>", Pos, CellTags, A, C), 2);
  EXPECT_EQ(Pos, 20);
  EXPECT_EQ(A, u"");
  EXPECT_EQ(C, u"");
  Pos = 3;  // inside the tag: reading starts at "ell/>", which holds no "<"
  EXPECT_EQ(ReadNextTagInString(u"<cell/>", Pos, CellTags, A, C), 2);
  EXPECT_EQ(Pos, 8);
}

TEST(ReadNextTagInString, LongContentsFullOfClosingBrackets) {
  // Each ">" ends a possible closing tag; testing only the end of the contents keeps this linear.
  const String Name(1000, u'n');
  // Near is a closing tag one 'n' short of Name. Together with 100000 '>' it gives the reader many
  // near misses, yet all of Body must come back as contents.
  const String Near = u"</" + String(999, u'n') + u">";
  String Body = String(100000, u'>');
  for (int I = 0; I < 100; ++I) Body += Near;
  const String Text = u"<" + Name + u">" + Body + u"</" + Name + u">after";
  Integer Pos = 1;
  String A, C;
  // "dummy" serves as the last, fallback entry, and Name is found as entry 0.
  EXPECT_EQ(ReadNextTagInString(Text, Pos, {Name, u"dummy"}, A, C), 0);
  EXPECT_EQ(C, Body);
  // The expected Pos is the first character of "after". Its five characters end the text, so the
  // position is Text.size() - 5 + 1.
  EXPECT_EQ(Pos, static_cast<Integer>(Text.size()) - 4);
}

// DetectNextTagInString finds the next tag at or after Start without reading contents. It reports
// the tag's 1-based raw span Start..End, its attributes and whether it ends with "/>". With no
// tag, Start and End become 0 and the index is 2.
TEST(DetectNextTagInString, FindsTagsWithoutReadingContents) {
  const struct {
    const char* Name;
    String Text;
    Integer From, Index, Start, End;
    String Attributes;
    bool Empty;
  } Rows[] = {
      {"opening tag", u"<CELL row=\"1\">abc</Cell>", 1, 0, 1, 14, u"row=\"1\"", false},
      {"closing tag after contents", u"<CELL row=\"1\">abc</Cell>", 15, 2, 18, 24, u"", false},
      {"empty element", u"ab <cell  x=\"1\"  />", 1, 0, 4, 19, u"x=\"1\"", true},
      {"closing tag", u"</strarray>", 1, 1, 1, 11, u"", false},
      {"comment skipped", u"<!-- a > b --><cell/>", 1, 0, 15, 21, u"", true},
      {"unclosed tag", u"x<cell ab", 1, 0, 2, 9, u"a", false},
      {"no tag", u"just text", 1, 2, 0, 0, u"", false},
      {"< at the very end", u"abc<", 1, 2, 0, 0, u"", false},
      {"only a comment", u"<!-- x -->", 1, 2, 0, 0, u"", false},
      {"empty text", u"", 1, 2, 0, 0, u"", false},
      {"start below 1", u"<cell/>", -3, 0, 1, 7, u"", true},
      {"start behind the text", u"<cell/>", 9, 2, 0, 0, u"", false},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    // End starts at -1 and Empty at the opposite of the expected value, so each row proves both
    // outputs are written. "</Cell>" gives index 2 because "/cell" is not in CellTags.
    Integer Start = R.From, End = -1;
    String Attributes = u"stale";
    bool Empty = !R.Empty;
    EXPECT_EQ(DetectNextTagInString(R.Text, Start, End, CellTags, Attributes, Empty), R.Index);
    EXPECT_EQ(Start, R.Start);
    EXPECT_EQ(End, R.End);
    EXPECT_EQ(Attributes, R.Attributes);
    EXPECT_EQ(Empty, R.Empty);
  }
}

TEST(DetectNextTagInString, AgreesWithTheReaderTagByTag) {
  // Stepping by End + 1 meets the inner tags too; every tag gives the reader's index and
  // attributes, and the raw text between Start and End is the tag.
  const String Text =
      u"<!-- c --><strarray n=\"2\"><cell row=\"1\">a<b>x</b></cell><cell/></strarray>";
  // "b" and "/b" are unlisted, so both readers return the last entry, "dummy", for the inner "<b>"
  // and "</b>".
  const std::vector<String> Tags = {u"strarray", u"cell", u"/cell", u"/strarray", u"dummy"};
  const String Expected[] = {
      u"<strarray n=\"2\">", u"<cell row=\"1\">", u"<b>", u"</b>", u"</cell>", u"<cell/>",
      u"</strarray>"};
  Integer Start = 1, End = 0;
  for (const String& Tag : Expected) {
    SCOPED_TRACE(Show(Tag));
    String A;
    bool Empty = false;
    const Integer Ix = DetectNextTagInString(Text, Start, End, Tags, A, Empty);
    // A Start of 0 would make Start - 1 an out-of-range offset for substr, so the loop stops
    // first.
    ASSERT_GT(Start, 0);
    EXPECT_EQ(Text.substr(Start - 1, End - Start + 1), Tag);
    // The reader runs on a copy of Start, so the detector keeps stepping by End + 1 from its own
    // span.
    Integer Pos = Start;
    String RA, RC;
    EXPECT_EQ(ReadNextTagInString(Text, Pos, Tags, RA, RC), Ix);
    EXPECT_EQ(RA, A);
    EXPECT_EQ(Empty, Tag.ends_with(u"/>"));
    Start = End + 1;
  }
  String A;
  bool Empty;
  DetectNextTagInString(Text, Start, End, Tags, A, Empty);
  // After "</strarray>" no tag is left, which the detector reports by setting Start to 0.
  EXPECT_EQ(Start, 0);
}

}  // namespace
}  // namespace vyn
