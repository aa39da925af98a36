// TStringArray's XML file against round trips (what SaveAsXMLFile writes, LoadFromXMLFile gives
// back byte for byte, however large, sparse or awkward) and against hand-made hostile files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vyn/dstruct/strarray.h"
#include "vyn/platform/convert.h"
#include "vyn/platform/strings.h"

#include "tests/support/scratch_dir.h"

namespace vyn {
namespace {

using testutil::ReadBytes;
using testutil::TScratch;
using testutil::WriteBytes;

// Counts the OnChange events of an array.
struct TChangeCounter {
  explicit TChangeCounter(TStringArray& A) {
    A.SetOnChange([this](TObject*) { ++Count; });
  }
  int Count = 0;
};

// Same dimensions and the same bytes in every cell; the first difference is reported.
void ExpectSameCells(const TStringArray& A, const TStringArray& B) {
  ASSERT_EQ(A.NrOfColumns(), B.NrOfColumns());
  ASSERT_EQ(A.NrOfRows(), B.NrOfRows());
  for (Integer r = 1; r <= A.NrOfRows(); ++r) {
    for (Integer c = 0; c <= A.NrOfColumns(); ++c) {
      if (A.Elem(c, r).Bytes() != B.Elem(c, r).Bytes()) FAIL() << "cell " << c << "," << r;
    }
  }
}

// A 2 x 3 table with texts, a sorted display order and attributes: what a failed read must leave.
void MakeSentinel(TStringArray& A) {
  ASSERT_TRUE(A.Resize(2, 3));
  A.SetString(1, 1, u"c");
  A.SetString(1, 2, u"a");
  A.SetString(2, 3, u"b");
  A.SetRowAttrib(2, 7);
  A.Sort(1, 0, true);
}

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
  for (Integer I = 0; I < 1000; ++I) A.SetString(I % 31, I * 59 + 13, u"t" + IntToStr(I));
  A.SaveAsXMLFile(Dir.Name("sparse.xml"), u"big");
  ASSERT_LT(ReadBytes(Dir.Host("sparse.xml")).size(), 60000u);
  TStringArray B(nullptr);
  TChangeCounter Changes(B);
  ASSERT_TRUE(B.LoadFromXMLFile(Dir.Name("sparse.xml"), u"big"));
  EXPECT_EQ(Changes.Count, 1);
  ExpectSameCells(A, B);
}

TEST(TStringArrayXML, CellsInAnyOrderGiveTheDeclaredTable) {
  // The table grows with the cells as they come and takes the declared size at the end.
  TScratch Dir;
  WriteBytes(Dir.Host("t.xml"),
             "<strarray sig=\"VYNCSuite\" vers=\"1.0\" id=\"\">\n"
             "<numcols val=\"9\"/><numrows val=\"25\"/>\n"
             "<cell col=\"3\" row=\"17\">c</cell><cell col=\"0\" row=\"2\">a</cell>\n"
             "<cell col=\"8\" row=\"1\">b</cell><cell col=\"3\" row=\"17\">d</cell>\n"
             "</strarray>\n");
  TStringArray A(nullptr);
  A.SetAllocRowsBy(4);
  ASSERT_TRUE(A.LoadFromXMLFile(Dir.Name("t.xml"), u""));
  EXPECT_EQ(A.NrOfColumns(), 9);
  EXPECT_EQ(A.NrOfRows(), 25);
  EXPECT_EQ(A.RowsAllocated(), 28);  // rounded up to AllocRowsBy, which the read keeps
  std::vector<std::string> Expected((9 + 2) * 25);
  const auto At = [&](Integer c, Integer r) -> std::string& {
    return Expected[static_cast<std::size_t>((r - 1) * 11 + c)];
  };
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
  const struct {
    const char* Name;
    std::string Text;
  } Rows[] = {
      {"largest dimensions", Head + "<numcols val=\"2147483646\"/><numrows val=\"2147483647\"/>"
                                    "<cell col=\"1\" row=\"1\">x</cell></strarray>"},
      {"largest dimensions, no cells",
       Head + "<numcols val=\"2147483646\"/><numrows val=\"2147483647\"/></strarray>"},
      {"a cell far out", Head + "<numcols val=\"1000000000\"/><numrows val=\"1000000000\"/>"
                                "<cell col=\"999999999\" row=\"999999999\">x</cell></strarray>"},
      {"largest column count",
       Head + "<numcols val=\"2147483647\"/><numrows val=\"1\"/></strarray>"},
  };
  TScratch Dir;
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    WriteBytes(Dir.Host("f.xml"), Row.Text);
    TStringArray A(nullptr);
    MakeSentinel(A);
    const std::vector<std::string> Before = Cells(A);
    TChangeCounter Changes(A);
    EXPECT_FALSE(A.LoadFromXMLFile(Dir.Name("f.xml"), u""));
    EXPECT_EQ(Changes.Count, 0);
    EXPECT_EQ(Cells(A), Before);
  }
}

TEST(TStringArrayXML, EveryTextAndIdComesBackExactly) {
  // Every byte a cell can hold, alone and together, texts a careless writer would break, and ids
  // that need escaping.
  std::vector<std::string> Texts;
  for (int B = 0; B < 256; ++B) Texts.emplace_back(1, static_cast<char>(B));
  std::string All;
  for (int B = 1; B < 256; ++B) All.push_back(static_cast<char>(B));
  Texts.push_back(All);
  for (const char* T : {"a\rb", "a\nb", "a\r\nb", "\r\n", "\ttab\t", "  blanks  ", " ", "<&>\"'",
                        "&amp;&#65;&#x42;&bogus", "]]>", "</cell>", "</strarray>", "<!-- x -->"})
    Texts.emplace_back(T);
  const String High(1, char16_t(0xD800)), Low(1, char16_t(0xDC00));
  const std::vector<String> Ids = {
      u"plain",          u"a\r\nb\rc\nd", u"\t<&>\"' ",          u"\u00e9\u20ac\U0001F600",
      High + u"x" + Low, Low + High,      u"id=\"y\" sig=\"no\""};
  TStringArray A(nullptr);
  ASSERT_TRUE(A.Resize(3, static_cast<Integer>(Texts.size())));
  for (std::size_t I = 0; I < Texts.size(); ++I) {
    const auto r = static_cast<Integer>(I) + 1;
    A.SetString(static_cast<Integer>(I % 4), r, ShortString::FromBytes(Texts[I]));
    A.SetString(3 - static_cast<Integer>(I % 4), r, ShortString::FromBytes(Texts[I]));
  }
  TScratch Dir;
  for (const String& Id : Ids) {
    SCOPED_TRACE(StringToUtf8(Id));
    A.SaveAsXMLFile(Dir.Name("t.xml"), Id);
    TStringArray B(nullptr);
    ASSERT_TRUE(B.LoadFromXMLFile(Dir.Name("t.xml"), Id));
    ExpectSameCells(A, B);
  }
}

}  // namespace
}  // namespace vyn
