// TStringArray's XML file against round trips (what SaveAsXMLFile writes, LoadFromXMLFile gives
// back byte for byte, however large, sparse or awkward) and against hand-made hostile files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vyn/dstruct/strarray.h"
#include "vyn/platform/convert.h"
#include "vyn/platform/exceptions.h"
#include "vyn/platform/strings.h"

#include "tests/support/scratch_dir.h"
#include "tests/support/strarray_tables.h"

namespace vyn {
namespace {

using testutil::ExpectSameCells;
using testutil::FillColumn;
using testutil::ReadBytes;
using testutil::TChangeCounter;
using testutil::TScratch;
using testutil::WriteBytes;

// A 2 x 3 table with texts, a sorted display order and attributes: what a failed read must leave.
void MakeSentinel(TStringArray& A) {
  // Resize takes 2 columns and 3 rows, the order the SetString calls then use: column first, row
  // second.
  ASSERT_TRUE(A.Resize(2, 3));
  A.SetString(1, 1, u"c");
  A.SetString(1, 2, u"a");
  A.SetString(2, 3, u"b");
  A.SetRowAttrib(2, 7);
  A.Sort(1, 0, true);
}

// Cells flattens a table row by row. Each row gives the bytes of columns 0 through NrOfColumns,
// then one "attribute@order" entry. One comparison so covers texts, row attributes and display
// order together; for the sentinel, row 2's last entry starts with "7@".
std::vector<std::string> Cells(const TStringArray& A) {
  std::vector<std::string> Out;
  for (Integer r = 1; r <= A.NrOfRows(); ++r) {
    for (Integer c = 0; c <= A.NrOfColumns(); ++c) Out.emplace_back(A.Elem(c, r).Bytes());
    Out.push_back(std::to_string(A.RowAttrib(r)) + "@" + std::to_string(A.SortOrder(r)));
  }
  return Out;
}

TEST(TStringArrayXML, LargeSparseTableSavesAndLoadsBack) {
  // 30 x 60,000 cells (column 0 besides), 1,000 of them set: a file of some 40 kB.
  TScratch Dir;
  TStringArray A(nullptr);
  ASSERT_TRUE(A.Resize(30, 60000));
  // I % 31 spreads the texts over columns 0 to 30, and I * 59 + 13 spreads them over rows 13 to
  // 58,954 (at I = 999). All of these fall inside the 60,000 rows, and no two texts share a row.
  for (Integer I = 0; I < 1000; ++I) A.SetString(I % 31, I * 59 + 13, u"t" + IntToStr(I));
  A.SaveAsXMLFile(Dir.Name("sparse.xml"), u"big");
  // A file shorter than the 60,000 rows means empty rows and cells take up no room in it.
  ASSERT_LT(ReadBytes(Dir.Host("sparse.xml")).size(), 60000u);
  TStringArray B(nullptr);
  // The counter on B must reach exactly 1 for the whole load, however many cells arrive.
  TChangeCounter Changes(B);
  ASSERT_TRUE(B.LoadFromXMLFile(Dir.Name("sparse.xml"), u"big"));
  EXPECT_EQ(Changes.Count, 1);
  ExpectSameCells(A, B);
}

TEST(TStringArrayXML, CellsInAnyOrderGiveTheDeclaredTable) {
  // The table grows with the cells as they come and takes the declared size at the end.
  TScratch Dir;
  // The head has no XML declaration, the cells come out of row order, and cell (3, 17) appears
  // twice. The later text, d, is the one expected to remain.
  WriteBytes(Dir.Host("t.xml"),
             "<strarray sig=\"VYNCSuite\" vers=\"1.0\" id=\"\">\n"
             "<numcols val=\"9\"/><numrows val=\"25\"/>\n"
             "<cell col=\"3\" row=\"17\">c</cell><cell col=\"0\" row=\"2\">a</cell>\n"
             "<cell col=\"8\" row=\"1\">b</cell><cell col=\"3\" row=\"17\">d</cell>\n"
             "</strarray>\n");
  TStringArray A(nullptr);
  // With rows allocated in steps of 4, the declared 25 rows round up to 28.
  A.SetAllocRowsBy(4);
  ASSERT_TRUE(A.LoadFromXMLFile(Dir.Name("t.xml"), u""));
  EXPECT_EQ(A.NrOfColumns(), 9);
  EXPECT_EQ(A.NrOfRows(), 25);
  EXPECT_EQ(A.RowsAllocated(), 28);  // rounded up to AllocRowsBy, which the read keeps
  // Expected holds 11 entries per row: columns 0 to 9, plus the attribute@order entry at index 10.
  // Cell (c, r) therefore sits at (r - 1) * 11 + c; for (3, 17) that is 16 * 11 + 3 = 179.
  std::vector<std::string> Expected((9 + 2) * 25);
  const auto At = [&](Integer c, Integer r) -> std::string& {
    return Expected[static_cast<std::size_t>((r - 1) * 11 + c)];
  };
  // Rows read from the file carry attribute 0 and keep their own position as display order.
  for (Integer r = 1; r <= 25; ++r) At(10, r) = "0@" + std::to_string(r);
  At(3, 17) = "d";
  At(0, 2) = "a";
  At(8, 1) = "b";
  EXPECT_EQ(Cells(A), Expected);
}

TEST(TStringArrayXML, HostileDimensionsFailCleanlyAndChangeNothing) {
  // Dimensions no machine can hold are refused before anything is allocated for them (ASan's
  // allocation limit would end the run otherwise).
  const std::string Head = "<strarray sig=\"VYNCSuite\" vers=\"1.0\" id=\"x\">\r\n";
  // Every number here is a valid integer, and the cell in "a cell far out" lies inside its
  // declared 1,000,000,000 x 1,000,000,000 table. The refusal therefore has to come from the
  // table's size alone, not from a bad number or a cell out of range.
  const struct {
    const char* Name;
    std::string Text;
  } Rows[] = {
      {.Name = "largest dimensions",
       .Text = Head + "<numcols val=\"2147483646\"/><numrows val=\"2147483647\"/>"
                      "<cell col=\"1\" row=\"1\">x</cell></strarray>"},
      {.Name = "largest dimensions, no cells",
       .Text = Head + "<numcols val=\"2147483646\"/><numrows val=\"2147483647\"/></strarray>"},
      {.Name = "a cell far out",
       .Text = Head + "<numcols val=\"1000000000\"/><numrows val=\"1000000000\"/>"
                      "<cell col=\"999999999\" row=\"999999999\">x</cell></strarray>"},
      {.Name = "largest column count",
       .Text = Head + "<numcols val=\"2147483647\"/><numrows val=\"1\"/></strarray>"},
  };
  TScratch Dir;
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    WriteBytes(Dir.Host("f.xml"), Row.Text);
    TStringArray A(nullptr);
    // The sentinel has texts, a row attribute and a sorted order, so a read that applied part of
    // the file would show in Cells.
    MakeSentinel(A);
    const std::vector<std::string> Before = Cells(A);
    TChangeCounter Changes(A);
    EXPECT_FALSE(A.LoadFromXMLFile(Dir.Name("f.xml"), u""));
    // A refused load may neither report a change nor alter any text, attribute or order.
    EXPECT_EQ(Changes.Count, 0);
    EXPECT_EQ(Cells(A), Before);
  }
}

TEST(TStringArrayXML, EveryTextAndIdComesBackExactly) {
  // Every byte a cell can hold, alone and together, texts a careless writer would break, and ids
  // that need escaping.
  std::vector<std::string> Texts;
  // 256 one-byte texts, byte 0 among them, then one text holding bytes 1 to 255 in order.
  for (int B = 0; B < 256; ++B) Texts.emplace_back(1, static_cast<char>(B));
  std::string All;
  for (int B = 1; B < 256; ++B) All.push_back(static_cast<char>(B));
  Texts.push_back(All);
  for (const char* T : {"a\rb", "a\nb", "a\r\nb", "\r\n", "\ttab\t", "  blanks  ", " ", "<&>\"'",
                        "&amp;&#65;&#x42;&bogus", "]]>", "</cell>", "</strarray>", "<!-- x -->"})
    Texts.emplace_back(T);
  // High alone, High + x + Low, and the reversed pair Low + High give ids that are not well-formed
  // UTF-16. The load with the very same id must still find the element.
  const String High(1, char16_t(0xD800)), Low(1, char16_t(0xDC00));
  const std::vector<String> Ids = {
      u"plain",          u"a\r\nb\rc\nd", u"\t<&>\"' ",          u"\u00e9\u20ac\U0001F600",
      High + u"x" + Low, Low + High,      u"id=\"y\" sig=\"no\""};
  TStringArray A(nullptr);
  // 3 columns plus column 0, and one row per text: 256 + 1 + 13 = 270 rows.
  ASSERT_TRUE(A.Resize(3, static_cast<Integer>(Texts.size())));
  for (std::size_t I = 0; I < Texts.size(); ++I) {
    const auto r = static_cast<Integer>(I) + 1;
    A.SetString(static_cast<Integer>(I % 4), r, ShortString::FromBytes(Texts[I]));
    A.SetString(3 - static_cast<Integer>(I % 4), r, ShortString::FromBytes(Texts[I]));
  }
  TScratch Dir;
  for (const String& Id : Ids) {
    SCOPED_TRACE(StringToUtf8(Id));
    // The same file is overwritten for each id, and a fresh B must load it back with that id.
    A.SaveAsXMLFile(Dir.Name("t.xml"), Id);
    TStringArray B(nullptr);
    ASSERT_TRUE(B.LoadFromXMLFile(Dir.Name("t.xml"), Id));
    ExpectSameCells(A, B);
  }
}

// -------------------------------------------------------------------------------------------------
// XML file

// A table full of texts that a careless writer would break.
void FillAwkward(TStringArray& A) {
  // 4 columns and 6 rows, filled across columns 0 to 4.
  ASSERT_TRUE(A.Resize(4, 6));
  const String Texts[] = {
      u"<cell col=\"9\" row=\"9\">x</cell>",
      u"a & b; &amp; &#65;",
      u" leading and trailing ",
      u"line\r\nbreak\tand\rtab",
      u"quotes \" and ' ",
      u"\u00e9\u20ac\u0081\u00ff",
      u"</strarray>",
      String(255, u'>'),
      u"\x01\x1f\x7f",
  };
  Integer I = 0;
  for (Integer r = 1; r <= 6; ++r) {
    for (Integer c = 0; c <= 4; ++c) {
      if ((r + c) % 3 == 0) continue;  // some empty cells
      A.SetString(c, r, Texts[static_cast<std::size_t>(I++ % 9)]);
    }
  }
}

TEST(TStringArray, XMLRoundTripKeepsAwkwardTexts) {
  TScratch Dir;
  TStringArray A(nullptr);
  FillAwkward(A);
  A.Sort(1, 0, true);  // the file holds the display order
  A.SaveAsXMLFile(Dir.Name("t.xml"), u"Run <1>");
  const std::string Bytes = ReadBytes(Dir.Host("t.xml"));
  // The file may hold only printable ASCII and CR/LF. Non-ASCII and control characters in the
  // texts and the id must therefore reach it in some escaped form.
  EXPECT_TRUE(std::all_of(Bytes.begin(), Bytes.end(), [](char C) {
    return (C >= 0x20 && C < 0x7F) || C == '\r' || C == '\n';
  })) << "plain ASCII";
  // rfind from position 0 matches only at the very start, so the declaration, comment and strarray
  // head must open the file exactly, with CRLF line ends.
  EXPECT_EQ(
      Bytes.rfind("<?xml version=\"1.0\"?>\r\n\r\n<!-- TStringArray / VYN Component Suite -->\r\n"
                  "<strarray sig=\"VYNCSuite\" vers=\"1.0\" ",
                  0),
      0u);
  // The id's angle brackets are written as entities, and the size elements follow on their own
  // lines with two blanks of indent and " />".
  EXPECT_NE(
      Bytes.find("id=\"Run &lt;1&gt;\">\r\n  <numcols val=\"4\" />\r\n  <numrows val=\"6\" />"),
      std::string::npos);

  TStringArray B(nullptr);
  TChangeCounter Changes(B);
  // This id differs from "Run <1>" in case and in its outer blanks, yet must still match.
  ASSERT_TRUE(B.LoadFromXMLFile(Dir.Name("t.xml"), u"  run <1> "));  // blanks and case ignored
  EXPECT_EQ(Changes.Count, 1);
  ExpectSameCells(A, B);
  // After the load, B's display order is plain row order.
  for (Integer r = 1; r <= 6; ++r) EXPECT_EQ(B.SortOrder(r), r);
  // An empty id takes the first element whatever id it has.
  ASSERT_TRUE(B.LoadFromXMLFile(Dir.Name("t.xml"), u""));
  ExpectSameCells(A, B);
}

TEST(TStringArray, XMLReadPicksTheElementByIdAndSkipsOthers) {
  TScratch Dir;
  TStringArray First(nullptr), Second(nullptr);
  FillColumn(First, {u"one"});
  FillColumn(Second, {u"two", u"2"});
  {
    // One file gets two elements: the first written with true as the second argument, the second
    // with false.
    TextFile F;
    F.AssignFile(Dir.Name("two.xml"));
    F.Rewrite();
    First.WriteToOpenXMLFile(F, true, u"first");
    Second.WriteToOpenXMLFile(F, false, u"second");
    F.CloseFile();
  }
  TStringArray A(nullptr);
  // "SECOND" matches "second" without regard to case, and the element "first" before it is passed
  // over.
  EXPECT_TRUE(A.LoadFromXMLFile(Dir.Name("two.xml"), u"SECOND"));
  ExpectSameCells(A, Second);
  EXPECT_TRUE(A.LoadFromXMLFile(Dir.Name("two.xml"), u""));
  ExpectSameCells(A, First);
  // No element matches "third", so the load refuses and A keeps First's cells.
  EXPECT_FALSE(A.LoadFromXMLFile(Dir.Name("two.xml"), u"third"));
  ExpectSameCells(A, First);
  // Successive reads of an open file take successive elements.
  TextFile F;
  F.AssignFile(Dir.Name("two.xml"));
  // Reset opens the file at its start. Each ReadFromOpenXMLFile goes on where the previous one
  // stopped, and the third finds no element left.
  F.Reset();
  EXPECT_TRUE(A.ReadFromOpenXMLFile(F, u""));
  ExpectSameCells(A, First);
  EXPECT_TRUE(A.ReadFromOpenXMLFile(F, u""));
  ExpectSameCells(A, Second);
  EXPECT_FALSE(A.ReadFromOpenXMLFile(F, u""));
}

TEST(TStringArray, XMLReadRefusesWhatIsNotOursAndChangesNothing) {
  const std::string Head = "<strarray sig=\"VYNCSuite\" vers=\"1.0\" id=\"x\">\r\n";
  // Ok marks the two cases that must load: unknown tags are skipped together with their content,
  // and inside the element, tag case, unquoted values and line breaks within tags do not matter.
  // Every other case must refuse without a change.
  const struct {
    const char* Name;
    std::string Text;
    bool Ok;
  } Rows[] = {
      {.Name = "unknown tags skipped",
       .Text = Head + "<numcols val=\"2\"/><note>hi <b>there</b></note>\n<numrows val=\"1\"/>"
                      "<cell col=\"2\" row=\"1\">ok</cell><other/></strarray>",
       .Ok = true},
      {.Name = "inner layout free",
       .Text = Head + "<NUMROWS val = 1 />\n<numcols val=\"1\"\r\n/>\n</STRARRAY>",
       .Ok = true},
      {.Name = "empty file", .Text = "", .Ok = false},
      {.Name = "not ours", .Text = "<html><body>strarray vyncsuite</body></html>", .Ok = false},
      {.Name = "wrong signature",
       .Text = "<strarray sig=\"Other\" vers=\"1.0\">\r\n</strarray>",
       .Ok = false},
      {.Name = "wrong version",
       .Text = "<strarray sig=\"VYNCSuite\" vers=\"2.0\">\r\n</strarray>",
       .Ok = false},
      {.Name = "no end",
       .Text = Head + "<numcols val=\"1\"/><numrows val=\"1\"/><cell col=\"1\" row=\"1\">a</cell>",
       .Ok = false},
      {.Name = "no sizes", .Text = Head + "</strarray>", .Ok = false},
      {.Name = "cell before sizes",
       .Text = Head + "<numcols val=\"1\"/><cell col=\"1\" row=\"1\">a</cell>",
       .Ok = false},
      {.Name = "column out of range",
       .Text =
           Head +
           "<numcols val=\"1\"/><numrows val=\"1\"/><cell col=\"2\" row=\"1\">a</cell></strarray>",
       .Ok = false},
      {.Name = "row 0",
       .Text =
           Head +
           "<numcols val=\"1\"/><numrows val=\"1\"/><cell col=\"1\" row=\"0\">a</cell></strarray>",
       .Ok = false},
      {.Name = "bad number",
       .Text = Head + "<numcols val=\"x\"/><numrows val=\"1\"/></strarray>",
       .Ok = false},
      {.Name = "zero columns",
       .Text = Head + "<numcols val=\"0\"/><numrows val=\"1\"/></strarray>",
       .Ok = false},
      {.Name = "twice",
       .Text = Head + "<numcols val=\"1\"/><numcols val=\"1\"/><numrows val=\"1\"/></strarray>",
       .Ok = false},
      {.Name = "more cells than any memory holds",
       .Text = Head + "<numcols val=\"2147483647\"/><numrows val=\"2147483647\"/></strarray>",
       .Ok = false},
      {.Name = "largest count",
       .Text = Head + "<numcols val=\"2147483647\"/><numrows val=\"1\"/></strarray>",
       .Ok = false},
  };
  TScratch Dir;
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    WriteBytes(Dir.Host("f.xml"), R.Text);
    TStringArray A(nullptr);
    // A one-cell table whose text must survive every refused load.
    A.SetString(1, 1, u"sentinel");
    TChangeCounter Changes(A);
    EXPECT_EQ(A.LoadFromXMLFile(Dir.Name("f.xml"), u""), R.Ok);
    // A successful load reports exactly one change; a refused one reports none.
    EXPECT_EQ(Changes.Count, R.Ok ? 1 : 0);
    if (!R.Ok) {
      EXPECT_EQ(A.Elem(1, 1).ToString(), u"sentinel");
    }
  }
  TStringArray A(nullptr);
  EXPECT_FALSE(A.LoadFromXMLFile(Dir.Name("missing.xml"), u""));
  // The name of a directory is refused like a missing file.
  EXPECT_FALSE(A.LoadFromXMLFile(WindowsPath("/tmp"), u""));  // a directory
}

TEST(TStringArray, SaveReplacesTheFileOrLeavesItAsItWas) {
  TScratch Dir;
  WriteBytes(Dir.Host("t.xml"), "old");
  TStringArray A(nullptr);
  A.SetString(1, 1, u"new");
  // The 3-byte file "old" is replaced by the saved table.
  A.SaveAsXMLFile(Dir.Name("t.xml"), u"id");
  EXPECT_NE(ReadBytes(Dir.Host("t.xml")).find("<cell col=\"1\" row=\"1\">new</cell>"),
            std::string::npos);
  // Only t.xml remains: no second file is left beside it.
  EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"t.xml"});
  std::filesystem::create_directory(Dir.Host("dir"));
  WriteBytes(Dir.Host("dir/keep"), "precious");
  // Saving under a directory's name throws EInOutError and leaves the directory and its content
  // alone.
  EXPECT_THROW(A.SaveAsXMLFile(Dir.Name("dir"), u""), EInOutError);
  EXPECT_EQ(ReadBytes(Dir.Host("dir/keep")), "precious");
  // The two entries are t.xml and dir.
  EXPECT_EQ(Dir.Entries().size(), 2u);  // no temporary file left
}

}  // namespace
}  // namespace vyn
