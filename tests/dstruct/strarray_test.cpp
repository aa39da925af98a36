#include "vyn/dstruct/strarray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "vyn/core/errors.h"
#include "vyn/platform/convert.h"
#include "vyn/platform/exceptions.h"
#include "vyn/platform/random.h"
#include "vyn/platform/strings.h"

#include "tests/support/scratch_dir.h"

namespace vyn {
namespace {

using testutil::ReadBytes;
using testutil::TScratch;
using testutil::WriteBytes;

constexpr Cardinal kPage2 = 2u << 16;

// Counts the OnChange events of an array.
struct TChangeCounter {
  explicit TChangeCounter(TStringArray& A) {
    A.SetOnChange([this](TObject*) { ++Count; });
  }
  int Count = 0;
};

// The texts of column c, display rows 1..NrOfRows.
std::vector<String> Column(const TStringArray& A, Integer c) {
  std::vector<String> Out;
  for (Integer r = 1; r <= A.NrOfRows(); ++r) Out.push_back(A.Elem(c, r));
  return Out;
}

// An array of one column whose rows hold Texts in order.
void FillColumn(TStringArray& A, const std::vector<String>& Texts, Integer c = 1) {
  ASSERT_TRUE(A.Resize(std::max(A.NrOfColumns(), c), static_cast<Integer>(Texts.size())));
  for (std::size_t I = 0; I < Texts.size(); ++I)
    A.SetString(c, static_cast<Integer>(I) + 1, Texts[I]);
}

Integer Offset(Cardinal Address) {
  return static_cast<Integer>(Address & 0xFFFF);
}

// -------------------------------------------------------------------------------------------------
// Cells and the pool

TEST(TStringArray, NewArrayHasColumnsZeroAndOneAndOneRow) {
  TStringArray A(nullptr);
  TChangeCounter Changes(A);
  EXPECT_EQ(A.NrOfColumns(), 1);
  EXPECT_EQ(A.NrOfRows(), 1);
  EXPECT_EQ(A.AllocRowsBy(), 10);
  EXPECT_EQ(A.RowsAllocated(), 10);
  EXPECT_EQ(A.NumBuffers(), 1);
  EXPECT_EQ(A.FirstFree(1), 1);
  A.SetString(0, 1, u"zero");
  A.SetString(1, 1, u"one");
  EXPECT_EQ(Changes.Count, 2);
  EXPECT_EQ(A.Elem(0, 1).ToString(), u"zero");
  EXPECT_EQ(A.Elem(1, 1).ToString(), u"one");
  // Out of range: read empty, writes ignored without an event.
  for (const auto& [c, r] :
       std::vector<std::pair<Integer, Integer>>{{2, 1}, {-1, 1}, {1, 0}, {1, 2}}) {
    SCOPED_TRACE(::testing::PrintToString(c) + "," + ::testing::PrintToString(r));
    A.SetString(c, r, u"x");
    EXPECT_TRUE(A.Elem(c, r).Empty());
    EXPECT_EQ(A.CellAddress(c, r), 0u);
  }
  EXPECT_EQ(Changes.Count, 2);
}

TEST(TStringArray, TextsAreCutTo255WindowsCharacters) {
  TStringArray A(nullptr);
  const String Long = String(254, u'a') + u"\u00e9Z";
  A.SetString(1, 1, Long);
  EXPECT_EQ(A.Elem(1, 1).ToString(), Long.substr(0, 255));
  A.SetString(1, 1, u"\u20ac \u4e2d");  // the euro sign exists in Windows-1252, the CJK sign not
  EXPECT_EQ(A.Elem(1, 1).ToString(), u"\u20ac ?");
}

TEST(TStringArray, ShorterRewriteStaysInPlaceLongerOneMovesToFirstFree) {
  TStringArray A(nullptr);
  A.SetString(1, 1, u"sixsix");  // 7 bytes at offset 1
  const Cardinal Six = A.CellAddress(1, 1);
  EXPECT_EQ(Six, (1u << 16) | 1u);
  EXPECT_EQ(A.FirstFree(1), 8);
  A.SetString(1, 1, u"abc");
  EXPECT_EQ(A.CellAddress(1, 1), Six);
  EXPECT_EQ(A.FirstFree(1), 8);
  EXPECT_EQ(A.Elem(1, 1).ToString(), u"abc");
  A.SetString(1, 1, u"xyz");  // as long as the stored text: still in place
  EXPECT_EQ(A.CellAddress(1, 1), Six);
  A.SetString(1, 1, u"seven77");
  EXPECT_EQ(A.CellAddress(1, 1), (1u << 16) | 8u);
  EXPECT_EQ(A.FirstFree(1), 16);
  EXPECT_EQ(A.Elem(1, 1).ToString(), u"seven77");
  // An empty text over a stored one keeps the slot; into an empty cell it takes none.
  A.SetString(1, 1, u"");
  EXPECT_EQ(A.CellAddress(1, 1), (1u << 16) | 8u);
  EXPECT_TRUE(A.Elem(1, 1).Empty());
  A.SetString(0, 1, u"");
  EXPECT_EQ(A.CellAddress(0, 1), 0u);
  EXPECT_EQ(A.FirstFree(1), 16);
}

TEST(TStringArray, PoolGrowsByPagesAndClearGivesThemBack) {
  TStringArray A(nullptr);
  ASSERT_TRUE(A.Resize(1, 200));
  const String Text(199, u'x');  // 200 bytes each
  // 163 texts fill 32,600 bytes; the 164th needs more than the 168 - 1 free bytes that remain.
  for (Integer r = 1; r <= 163; ++r) A.SetString(1, r, Text);
  EXPECT_EQ(A.NumBuffers(), 1);
  EXPECT_EQ(A.FirstFree(1), 32601);
  A.SetString(0, 1, String(167, u'y'));  // 32768 - 32601 = 167 is not larger than 167
  EXPECT_EQ(A.NumBuffers(), 2);
  EXPECT_EQ(A.CellAddress(0, 1), kPage2 | 1u);
  EXPECT_EQ(A.FirstFree(2), 169);
  A.SetString(0, 2, String(166, u'z'));  // fits page 1, which is searched first
  EXPECT_EQ(A.CellAddress(0, 2), (1u << 16) | 32601u);
  EXPECT_EQ(A.FirstFree(1), 32768);
  A.SetString(1, 164, Text);
  EXPECT_EQ(A.CellAddress(1, 164), kPage2 | 169u);
  A.SetString(0, 3, u"a");
  EXPECT_EQ(A.CellAddress(0, 3), kPage2 | 369u);
  A.SetString(0, 4, u"");  // an empty text into an empty cell needs no room
  EXPECT_EQ(A.CellAddress(0, 4), 0u);

  TChangeCounter Changes(A);
  A.SetRowAttrib(5, 7);
  A.SetColAttrib(1, 9);
  A.Sort(1, 0, false);
  Changes.Count = 0;
  A.Clear();
  EXPECT_EQ(Changes.Count, 0);
  EXPECT_EQ(A.NumBuffers(), 1);
  EXPECT_EQ(A.FirstFree(1), 1);
  EXPECT_EQ(A.NrOfRows(), 200);
  EXPECT_EQ(A.NrOfColumns(), 1);
  EXPECT_TRUE(A.ColumnEmpty(0));
  EXPECT_TRUE(A.ColumnEmpty(1));
  for (Integer r = 1; r <= 200; ++r) {
    ASSERT_EQ(A.RowAttrib(r), 0);
    ASSERT_EQ(A.SortOrder(r), r);
  }
  EXPECT_EQ(A.ColAttrib(1), 0);
  A.SetString(1, 1, u"again");
  EXPECT_EQ(A.CellAddress(1, 1), (1u << 16) | 1u);
}

TEST(TStringArray, GarbageCollectionKeepsEveryTextAndPacksEachPage) {
  TStringArray A(nullptr);
  ASSERT_TRUE(A.Resize(3, 60));
  RandSeed = 4711;
  std::map<std::pair<Integer, Integer>, String> Model;
  // Texts that grow move often, leaving dead slots on several pages.
  for (int Round = 0; Round < 40; ++Round) {
    for (Integer c = 0; c <= 3; ++c) {
      for (Integer r = 1; r <= 60; ++r) {
        if (Random(3) == 0) continue;
        const String Text(static_cast<std::size_t>(Random(256)),
                          static_cast<char16_t>(u'a' + Random(26)));
        A.SetString(c, r, Text);
        Model[{c, r}] = Text;
      }
    }
  }
  A.Sort(2, 0, true);  // compaction follows physical rows; the display order must not matter
  ASSERT_GE(A.NumBuffers(), 3);
  const Integer Pages = A.NumBuffers();
  std::vector<Integer> Before;
  for (Integer P = 1; P <= Pages; ++P) Before.push_back(A.FirstFree(P));

  TChangeCounter Changes(A);
  A.GarbageCollection();
  EXPECT_EQ(Changes.Count, 0);
  EXPECT_EQ(A.NumBuffers(), Pages);
  std::vector<Integer> Packed(static_cast<std::size_t>(Pages), 1);  // expected first-free offsets
  for (Integer r = 1; r <= 60; ++r) {
    const Integer p = A.SortOrder(r);
    for (Integer c = 0; c <= 3; ++c) {
      const auto It = Model.find({c, p});
      const String Expected = It == Model.end() ? String() : It->second;
      // The display row r shows physical row p, which the model indexes by its insertion row.
      ASSERT_EQ(A.Elem(c, r).ToString(), Expected) << c << "," << r;
      const Cardinal Address = A.CellAddress(c, r);
      if (Address != 0) Packed[(Address >> 16) - 1] += static_cast<Integer>(Expected.size()) + 1;
    }
  }
  for (Integer P = 1; P <= Pages; ++P) {
    EXPECT_EQ(A.FirstFree(P), Packed[static_cast<std::size_t>(P - 1)]) << P;
    EXPECT_LE(A.FirstFree(P), Before[static_cast<std::size_t>(P - 1)]) << P;
  }
  // Each page starts with its first cell in column-major, physical-row order.
  A.UnSort();
  std::vector<bool> Seen(static_cast<std::size_t>(Pages));
  for (Integer c = 0; c <= 3; ++c) {
    for (Integer r = 1; r <= 60; ++r) {
      const Cardinal Address = A.CellAddress(c, r);
      if (Address == 0 || Seen[(Address >> 16) - 1]) continue;
      Seen[(Address >> 16) - 1] = true;
      EXPECT_EQ(Offset(Address), 1) << "first cell of its page " << c << "," << r;
    }
  }
  // Room won back is found again: a long text goes to the first page that now has room for it.
  Integer Expected = 1;
  while (Expected <= Pages && StringPoolSize - A.FirstFree(Expected) <= 255) ++Expected;
  ASSERT_LE(Expected, Pages) << "the fixture should free room on some page";
  const Integer Free = A.FirstFree(Expected);
  A.SetString(1, 1, String(255, u'q'));
  EXPECT_EQ(A.CellAddress(1, 1), (Cardinal(Expected) << 16) | Cardinal(Free));
}

// -------------------------------------------------------------------------------------------------
// Numbers and attributes

TEST(TStringArray, AsNumberAndAsInteger) {
  const struct {
    const char16_t* Text;
    Double Number;
    Integer Int;
  } Rows[] = {
      {u" 3,5 ", 3.5, 4},
      {u"", 0, 0},
      {u"   ", 0, 0},
      {u"2.5", 2.5, 2},
      {u"-2.5", -2.5, -2},
      {u"-3.5", -3.5, -4},
      {u"1e12", 1e12, 2147483647},
      {u"-1e12", -1e12, -2147483647},
      {u"-2147483648", -2147483648.0, -2147483647},
      {u"+7", 7, 7},
      {u"0,25E2", 25, 25},
      {u".5", 0.5, 0},
      {u"1.5", 1.5, 2},
  };
  TStringArray A(nullptr);
  for (const auto& Row : Rows) {
    SCOPED_TRACE(StringToUtf8(Row.Text));
    A.SetString(1, 1, Row.Text);
    EXPECT_EQ(A.AsNumber(1, 1), Row.Number);
    EXPECT_EQ(A.AsInteger(1, 1), Row.Int);
  }
  EXPECT_EQ(A.AsNumber(5, 5), 0);  // out of range reads an empty cell
}

TEST(TStringArray, InvalidNumberNamesColumnRowAndText) {
  TStringArray A(nullptr);
  ASSERT_TRUE(A.Resize(3, 4));
  for (const char16_t* Text : {u" 12a", u"1.2.3", u"INF", u"1E400", u"$10", u"1 2"}) {
    SCOPED_TRACE(StringToUtf8(Text));
    A.SetString(2, 3, Text);
    try {
      A.AsNumber(2, 3);
      ADD_FAILURE() << "no exception";
    } catch (const EVYNDStructError& E) {
      EXPECT_EQ(E.Message(), u"Class TStringArray: invalid numeric string: [2,3]: " + String(Text));
    }
    EXPECT_THROW(A.AsInteger(2, 3), EVYNDStructError);
  }
}

TEST(TStringArray, AttributesTravelWithTheirRows) {
  TStringArray A(nullptr);
  TChangeCounter Changes(A);
  FillColumn(A, {u"b", u"a", u"c"});
  A.SetRowAttrib(1, 11);  // row of "b"
  A.SetRowAttrib(2, 22);  // row of "a"
  A.SetColAttrib(1, 5);
  Changes.Count = 0;
  for (const Integer Bad : {0, 4, -1}) A.SetRowAttrib(Bad, 1);
  for (const Integer Bad : {0, 2, -1}) A.SetColAttrib(Bad, 1);
  EXPECT_EQ(Changes.Count, 0);
  EXPECT_EQ(A.RowAttrib(0), 0);
  EXPECT_EQ(A.RowAttrib(4), 0);
  EXPECT_EQ(A.ColAttrib(0), 0);
  EXPECT_EQ(A.ColAttrib(1), 5);
  A.Sort(1, 0, true);
  EXPECT_EQ(Column(A, 1), (std::vector<String>{u"a", u"b", u"c"}));
  EXPECT_EQ(A.RowAttrib(1), 22);
  EXPECT_EQ(A.RowAttrib(2), 11);
  EXPECT_EQ(A.RowAttrib(3), 0);
}

// -------------------------------------------------------------------------------------------------
// Dimensions and rows

TEST(TStringArray, ResizeRules) {
  TStringArray A(nullptr);
  TChangeCounter Changes(A);
  EXPECT_TRUE(A.Resize(1, 1));
  EXPECT_EQ(Changes.Count, 0);
  for (const auto& [Nc, Nr] : std::vector<std::pair<Integer, Integer>>{{0, 5}, {5, 0}, {-1, 3}}) {
    EXPECT_FALSE(A.Resize(Nc, Nr));
  }
  EXPECT_EQ(Changes.Count, 0);
  EXPECT_EQ(A.NrOfColumns(), 1);

  EXPECT_TRUE(A.Resize(2, 11));
  EXPECT_EQ(Changes.Count, 1);
  EXPECT_EQ(A.RowsAllocated(), 20);
  A.SetNrRows(5);
  EXPECT_EQ(A.NrOfRows(), 5);
  EXPECT_EQ(A.RowsAllocated(), 20);  // not given back
  A.SetAllocRowsBy(7);
  A.SetNrRows(21);
  EXPECT_EQ(A.RowsAllocated(), 21);  // 21 fits, no reallocation
  A.SetNrRows(22);
  EXPECT_EQ(A.RowsAllocated(), 28);
  A.SetNrCols(3);  // a new column count reallocates to the rounded row count
  EXPECT_EQ(A.RowsAllocated(), 28);
  A.SetAllocRowsBy(0);  // counts as 1
  A.SetNrCols(2);
  EXPECT_EQ(A.RowsAllocated(), 22);
  EXPECT_EQ(A.AddRow(), 23);
  EXPECT_EQ(A.RowsAllocated(), 23);
}

TEST(TStringArray, GrowingAfterShrinkingShowsEmptyRows) {
  for (const bool ChangeColumns : {false, true}) {
    SCOPED_TRACE(ChangeColumns ? "with a new column count" : "same columns");
    TStringArray A(nullptr);
    ASSERT_TRUE(A.Resize(3, 8));
    A.Fill(u"full");
    for (Integer r = 1; r <= 8; ++r) A.SetRowAttrib(r, static_cast<Byte>(r));
    A.SetColAttrib(2, 42);
    ASSERT_TRUE(A.Resize(3, 3));
    ASSERT_TRUE(A.Resize(ChangeColumns ? 4 : 3, 8));
    for (Integer r = 1; r <= 8; ++r) {
      for (Integer c = 0; c <= A.NrOfColumns(); ++c) {
        const bool Kept = r <= 3 && c <= 3;
        EXPECT_EQ(A.Elem(c, r).ToString(), Kept ? u"full" : u"") << c << "," << r;
      }
      EXPECT_EQ(A.RowAttrib(r), r <= 3 ? r : 0) << r;
    }
    EXPECT_EQ(A.ColAttrib(2), 42);
    EXPECT_EQ(A.ColAttrib(4), 0);
    // Columns that are cut off and come back are empty too.
    ASSERT_TRUE(A.Resize(1, 8));
    ASSERT_TRUE(A.Resize(3, 8));
    EXPECT_TRUE(A.Elem(2, 1).Empty());
    EXPECT_EQ(A.ColAttrib(2), 0);
    EXPECT_EQ(A.Elem(1, 1).ToString(), u"full");
  }
}

TEST(TStringArray, ResizeAndAddRowResetTheDisplayOrder) {
  TStringArray A(nullptr);
  FillColumn(A, {u"c", u"a", u"b"});
  A.Sort(1, 0, true);
  EXPECT_EQ(Column(A, 1), (std::vector<String>{u"a", u"b", u"c"}));
  EXPECT_EQ(A.AddRow(), 4);
  EXPECT_EQ(Column(A, 1), (std::vector<String>{u"c", u"a", u"b", u""}));
  A.Sort(1, 0, true);
  A.SetNrRows(2);  // shrinking keeps the first physical rows
  EXPECT_EQ(Column(A, 1), (std::vector<String>{u"c", u"a"}));
}

TEST(TStringArray, InsertRowKeepsTheSortedOrder) {
  TStringArray A(nullptr);
  FillColumn(A, {u"d", u"b", u"a", u"c"});
  for (Integer r = 1; r <= 4; ++r) A.SetRowAttrib(r, static_cast<Byte>(10 * r));
  A.Sort(1, 0, true);  // display a b c d = physical 3 2 4 1
  TChangeCounter Changes(A);
  A.InsertRow(2);
  EXPECT_EQ(Column(A, 1), (std::vector<String>{u"a", u"", u"b", u"c", u"d"}));
  EXPECT_EQ(A.RowAttrib(2), 0);
  EXPECT_EQ(A.RowAttrib(3), 20);  // "b" keeps its attribute
  EXPECT_EQ(A.RowAttrib(5), 10);
  // The new row lies at the physical place of the row it pushed down (physical 2); physical rows
  // 2..4 moved down: 3 rows x (2 cells + 1 attribute), then 2 cells and 1 attribute emptied, and
  // one event for the growth.
  EXPECT_EQ(A.SortOrder(2), 2);
  EXPECT_EQ(Changes.Count, 1 + 3 * 3 + 3);
  A.CommitSorting();
  EXPECT_EQ(Column(A, 1), (std::vector<String>{u"a", u"", u"b", u"c", u"d"}));
  for (const Integer Bad : {0, 6}) {
    A.InsertRow(Bad);
    EXPECT_EQ(A.NrOfRows(), 5);
  }
}

TEST(TStringArray, RemoveRowKeepsTheSortedOrder) {
  TStringArray A(nullptr);
  FillColumn(A, {u"d", u"b", u"a", u"c"});
  for (Integer r = 1; r <= 4; ++r) A.SetRowAttrib(r, static_cast<Byte>(10 * r));
  A.Sort(1, 0, false);  // display d c b a = physical 1 4 2 3
  A.RemoveRow(3);       // "b", physical row 2
  EXPECT_EQ(Column(A, 1), (std::vector<String>{u"d", u"c", u"a"}));
  EXPECT_EQ(A.RowAttrib(1), 10);
  EXPECT_EQ(A.RowAttrib(2), 40);
  EXPECT_EQ(A.RowAttrib(3), 30);
  A.SetNrRows(4);  // the physical row that moved up is not left behind
  EXPECT_EQ(Column(A, 1), (std::vector<String>{u"d", u"a", u"c", u""}));
  EXPECT_EQ(A.RowAttrib(4), 0);
  // Rows keep their own texts after a removal: rewriting one changes no other.
  A.SetString(1, 1, u"x");
  EXPECT_EQ(Column(A, 1), (std::vector<String>{u"x", u"a", u"c", u""}));
}

TEST(TStringArray, RowHandlersSeeWholeRowsAndMayChangeTheTable) {
  TStringArray A(nullptr);
  FillColumn(A, {u"a", u"b", u"c"});
  std::vector<std::vector<String>> Seen;
  A.SetOnChange([&](TObject*) { Seen.push_back(Column(A, 1)); });
  A.InsertRow(1);
  ASSERT_EQ(Seen.size(), 1u + 4 * 3);  // the growth; rows 1..4 of two cells and an attribute
  for (const auto& S : Seen) EXPECT_EQ(S, (std::vector<String>{u"", u"a", u"b", u"c"}));
  Seen.clear();
  A.RemoveRow(2);
  ASSERT_EQ(Seen.size(), 2u * 3 + 1);  // rows 2..3 moved up; the shrinking
  for (const auto& S : Seen) EXPECT_EQ(S, (std::vector<String>{u"", u"b", u"c"}));
  // A handler that shrinks the table at the first event.
  A.SetOnChange([&](TObject*) {
    if (A.NrOfColumns() == 1) A.Resize(2, 1);
  });
  A.InsertRow(2);
  EXPECT_EQ(A.NrOfRows(), 1);
  A.Resize(1, 5);
  A.RemoveRow(5);
  EXPECT_EQ(A.NrOfRows(), 1);
}

TEST(TStringArray, RemovingTheOnlyRowEmptiesIt) {
  TStringArray A(nullptr);
  A.SetString(0, 1, u"zero");
  A.SetString(1, 1, u"one");
  A.SetRowAttrib(1, 3);
  TChangeCounter Changes(A);
  A.RemoveRow(1);
  EXPECT_EQ(A.NrOfRows(), 1);
  EXPECT_TRUE(A.Elem(0, 1).Empty());
  EXPECT_TRUE(A.Elem(1, 1).Empty());
  EXPECT_EQ(A.RowAttrib(1), 0);
  EXPECT_EQ(Changes.Count, 3);  // two cells and the attribute
}

TEST(TStringArray, CopyRowAndFill) {
  TStringArray A(nullptr);
  ASSERT_TRUE(A.Resize(2, 3));
  A.SetString(0, 1, u"k");
  A.SetString(2, 1, u"two");
  A.SetRowAttrib(1, 8);
  TChangeCounter Changes(A);
  A.CopyRow(1, 3);
  EXPECT_EQ(Changes.Count, 4);  // three cells and the attribute
  EXPECT_EQ(A.Elem(0, 3).ToString(), u"k");
  EXPECT_TRUE(A.Elem(1, 3).Empty());
  EXPECT_EQ(A.Elem(2, 3).ToString(), u"two");
  EXPECT_EQ(A.RowAttrib(3), 8);
  A.SetString(2, 3, u"own");  // a copy, not a shared slot
  EXPECT_EQ(A.Elem(2, 1).ToString(), u"two");
  A.CopyRow(1, 4);
  EXPECT_EQ(Changes.Count, 5);

  Changes.Count = 0;
  A.Fill(u"f");
  EXPECT_EQ(Changes.Count, 9);
  EXPECT_EQ(A.Elem(0, 2).ToString(), u"f");
  EXPECT_EQ(A.RowAttrib(1), 8);  // Fill writes cells only
  A.Fill(u"");                   // an empty text clears
  EXPECT_EQ(Changes.Count, 9);
  EXPECT_TRUE(A.ColumnEmpty(0));
  EXPECT_EQ(A.RowAttrib(1), 0);
}

TEST(TStringArray, EmptyRowsAndColumns) {
  TStringArray A(nullptr);
  ASSERT_TRUE(A.Resize(2, 2));
  A.SetString(0, 1, u"label");
  A.SetString(2, 2, u"   ");
  EXPECT_TRUE(A.RowEmpty(1));  // column 0 is not examined
  EXPECT_TRUE(A.RowEmpty(2));  // blanks only
  EXPECT_FALSE(A.ColumnEmpty(0));
  EXPECT_TRUE(A.ColumnEmpty(2));
  A.SetString(2, 2, u" .");
  EXPECT_FALSE(A.RowEmpty(2));
  EXPECT_FALSE(A.ColumnEmpty(2));
}

// -------------------------------------------------------------------------------------------------
// Searching

TEST(TStringArray, FindCell) {
  TStringArray A(nullptr);
  ASSERT_TRUE(A.Resize(2, 3));
  A.SetString(0, 2, u"abc");
  A.SetString(2, 3, u"ABC");
  A.SetString(1, 1, u"xbx");
  const struct {
    const char16_t* Find;
    bool MatchCase, Exact;
    Integer ColLow, ColHigh, RowLow, RowHigh;
    bool Found;
    Integer Col, Row;
  } Rows[] = {
      {u"b", true, false, -1, 0, -1, -1, true, 1, 1},   // -1: every column
      {u"b", true, false, 0, 0, -1, -1, true, 0, 2},    // column 0 searched
      {u"b", true, true, -1, -1, -1, -1, false, 0, 0},  // whole cells only
      {u"abc", true, true, -1, -1, -1, -1, true, 0, 2},
      {u"abc", false, true, 1, 2, -1, -1, true, 2, 3},  // ABC found without case
      {u"abc", true, true, 1, 2, -1, -1, false, 0, 0},
      {u"ABC", false, false, 2, 1, 3, 2, true, 2, 3},  // bounds in either order
      {u"b", true, false, 0, 2, -1, 2, true, 1, 1},    // only RowLow -1: clamped to 1
      {u"b", true, false, 0, 9, 2, 99, true, 0, 2},    // clamped highs
      {u"", true, false, 2, 2, 3, 3, true, 2, 3},      // the empty text is in every cell
      {u"q", false, false, -1, -1, -1, -1, false, 0, 0},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(StringToUtf8(R.Find) + (R.Exact ? " exact" : "") + " " +
                 ::testing::PrintToString(R.ColLow) + ".." + ::testing::PrintToString(R.ColHigh));
    Integer Col = -7, Row = -7;
    const bool Found = R.Exact ? A.FindCellExact(R.Find, R.MatchCase, R.ColLow, R.ColHigh, R.RowLow,
                                                 R.RowHigh, Col, Row)
                               : A.FindCell(R.Find, R.MatchCase, R.ColLow, R.ColHigh, R.RowLow,
                                            R.RowHigh, Col, Row);
    EXPECT_EQ(Found, R.Found);
    EXPECT_EQ(Col, R.Found ? R.Col : -7);
    EXPECT_EQ(Row, R.Found ? R.Row : -7);
  }
}

TEST(TStringArray, FindCellSearchesDisplayRows) {
  TStringArray A(nullptr);
  FillColumn(A, {u"b2", u"a1", u"b1"});
  A.Sort(1, 0, true);
  Integer Col = 0, Row = 0;
  ASSERT_TRUE(A.FindCell(u"b", true, 1, 1, -1, -1, Col, Row));
  EXPECT_EQ(Row, 2);  // "b1" is shown at display row 2
}

TEST(TStringArray, FindCellInSortedColumn) {
  TStringArray A(nullptr);
  FillColumn(A, {u"apple", u"Berry", u"berry", u"BERRY", u"cherry", u"date", u"fig"});
  const struct {
    const char16_t* Find;
    bool MatchCase;
    Integer Low, High;
    bool Found;
    Integer Row;
  } Rows[] = {
      {u"berry", false, -1, -1, true, 2},  // the first of the run
      {u"BERRY", false, 4, 7, true, 2},    // the run reaches above RowLow
      {u"berry", true, -1, -1, false, 5},  // not sorted with case: the last midpoint
      {u"fig", false, -1, -1, true, 7},     {u"apple", false, -1, -1, true, 1},
      {u"date", false, 6, 6, true, 6},     // a one-row range
      {u"fig", false, 6, 7, true, 7},      // the last remaining row of a two-row range
      {u"fig", false, 7, 6, true, 7},      // either order
      {u"cherry", false, 0, 99, true, 5},  // clamped
      {u"banana", false, -1, -1, false, 1}, {u"zebra", false, -1, -1, false, 6},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(StringToUtf8(R.Find) + " " + ::testing::PrintToString(R.Low));
    Integer Row = -7;
    EXPECT_EQ(A.FindCellInSortedColumn(R.Find, R.MatchCase, 1, R.Low, R.High, true, Row), R.Found);
    EXPECT_EQ(Row, R.Row);
  }
  TStringArray D(nullptr);
  FillColumn(D, {u"z", u"m", u"m", u"b"});
  Integer Row = 0;
  EXPECT_TRUE(D.FindCellInSortedColumn(u"M", false, 1, -1, -1, false, Row));
  EXPECT_EQ(Row, 2);
  EXPECT_TRUE(D.FindCellInSortedColumn(u"b", false, 9, -1, -1, false, Row));  // column clamped
  EXPECT_EQ(Row, 4);
}

// -------------------------------------------------------------------------------------------------
// Sorting

struct TProgress {
  explicit TProgress(TStringArray& A) {
    A.SetOnPercentDone([this](TObject*, Integer P) { Reports.push_back(P); });
  }
  std::vector<Integer> Reports;
};

TEST(TStringArray, SortOrdersDisplayRowsFoldingAsciiOnly) {
  TStringArray A(nullptr);
  FillColumn(A, {u"b", u"A", u"c"});
  TChangeCounter Changes(A);
  A.Sort(1, 0, true);
  EXPECT_EQ(Column(A, 1), (std::vector<String>{u"A", u"b", u"c"}));
  EXPECT_EQ(Changes.Count, 1);
  EXPECT_EQ(A.SortOrder(1), 2);
  EXPECT_EQ(A.SortOrder(0), -1);
  EXPECT_EQ(A.SortOrder(4), -1);
  A.Sort(1, 0, false);
  EXPECT_EQ(Column(A, 1), (std::vector<String>{u"c", u"b", u"A"}));
  A.UnSort();
  EXPECT_EQ(Changes.Count, 3);
  EXPECT_EQ(Column(A, 1), (std::vector<String>{u"b", u"A", u"c"}));
}

TEST(TStringArray, SortMatchesAnOrdinalFoldedComparison) {
  // Distinct keys after folding, so the order is unique; Windows-1252 characters above 127 sort by
  // their UTF-16 code units (the euro sign, U+20AC, after every Latin-1 letter), and letters
  // beyond A..Z are not folded.
  const String Alphabet = u"aAbBzZ019 ~\u00e9\u00c9\u00ff\u20ac\u0160\u0153";
  RandSeed = 99;
  std::vector<String> Keys;
  std::vector<String> Folded;
  while (Keys.size() < 300) {
    // Half the keys share a long start, so the comparisons must look past eight characters.
    String K = Random(2) == 0 ? u"SameStart~" : u"";
    for (Integer L = Random(6); L >= 0; --L)
      K += Alphabet[static_cast<std::size_t>(Random(Integer(Alphabet.size())))];
    const String F = LowerCase(K);
    if (std::find(Folded.begin(), Folded.end(), F) != Folded.end()) continue;
    Keys.push_back(K);
    Folded.push_back(F);
  }
  for (const bool Hooked : {false, true}) {
    for (const bool Ascending : {true, false}) {
      SCOPED_TRACE(std::string(Hooked ? "identity hook " : "") +
                   (Ascending ? "ascending" : "descending"));
      TStringArray A(nullptr);
      FillColumn(A, Keys);
      if (Hooked) A.SetOnBeforeSortExchange([](TObject*, const String&, String&) {});
      A.Sort(1, 0, Ascending);
      std::vector<String> Expected = Keys;
      std::sort(Expected.begin(), Expected.end(), [&](const String& X, const String& Y) {
        return Ascending ? LowerCase(X) < LowerCase(Y) : LowerCase(Y) < LowerCase(X);
      });
      EXPECT_EQ(Column(A, 1), Expected);
    }
  }
}

TEST(TStringArray, SecondaryKeyDecidesEqualPrimaryKeys) {
  TStringArray A(nullptr);
  ASSERT_TRUE(A.Resize(2, 4));
  const std::pair<const char16_t*, const char16_t*> Rows[] = {
      {u"Smith", u"john"}, {u"jones", u"amy"}, {u"smith", u"Anna"}, {u"SMITH", u"bob"}};
  for (Integer r = 1; r <= 4; ++r) {
    A.SetString(1, r, Rows[r - 1].first);
    A.SetString(2, r, Rows[r - 1].second);
  }
  A.Sort(1, 2, true);
  EXPECT_EQ(Column(A, 2), (std::vector<String>{u"amy", u"Anna", u"bob", u"john"}));
  A.Sort(1, 2, false);
  EXPECT_EQ(Column(A, 2), (std::vector<String>{u"john", u"bob", u"Anna", u"amy"}));
  // Column 0 may be the primary key; an out-of-range column reads empty keys (no exchange).
  A.UnSort();
  A.Sort(7, 0, true);
  EXPECT_EQ(Column(A, 2), (std::vector<String>{u"john", u"amy", u"Anna", u"bob"}));
}

TEST(TStringArray, HookMakesNumbersSortNumerically) {
  TStringArray A(nullptr);
  FillColumn(A, {u"100", u"9", u"10"});
  A.Sort(1, 0, true);
  EXPECT_EQ(Column(A, 1), (std::vector<String>{u"10", u"100", u"9"}));
  int Calls = 0;
  A.SetOnBeforeSortExchange([&](TObject* Sender, const String& In, String& Out) {
    EXPECT_EQ(Sender, &A);
    EXPECT_EQ(Out, In);
    ++Calls;
    Out = String(8 - In.size(), u'0') + In;
  });
  A.Sort(1, 0, true);
  EXPECT_EQ(Column(A, 1), (std::vector<String>{u"9", u"10", u"100"}));
  EXPECT_EQ(Calls % 2, 0);  // twice per comparison
  EXPECT_GT(Calls, 0);
}

TEST(TStringArray, ProgressReports) {
  {
    TStringArray A(nullptr);
    TProgress P(A);
    TChangeCounter Changes(A);
    A.Sort(1, 0, true);
    EXPECT_EQ(P.Reports, (std::vector<Integer>{0, 100}));
    EXPECT_EQ(Changes.Count, 0);
  }
  {
    TStringArray A(nullptr);
    FillColumn(A, {u"a", u"b"});
    TProgress P(A);
    A.Sort(1, 0, true);  // total 3: one comparison, no exchange
    EXPECT_EQ(P.Reports, (std::vector<Integer>{0, 33, 100}));
    A.Sort(1, 0, false);  // one pass with an exchange, one without
    EXPECT_EQ(P.Reports, (std::vector<Integer>{0, 33, 100, 0, 33, 67, 100}));
  }
  {
    // Ten rows: gaps 7 5 3 2 1 give a total of 3+5+7+8+9 + 10 = 42 comparisons; the reports after
    // each pass count the comparisons made so far.
    TStringArray A(nullptr);
    FillColumn(A, {u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9"});
    TProgress P(A);
    A.Sort(1, 0, true);
    // Passes 3, 8, 15, 23, 32 comparisons: 7.14 19.05 35.71 54.76 76.19 percent.
    EXPECT_EQ(P.Reports, (std::vector<Integer>{0, 7, 19, 36, 55, 76, 100}));
  }
}

TEST(TStringArray, ExceptionFromTheHookEndsTheSortKeepingItsExchanges) {
  TStringArray A(nullptr);
  FillColumn(A, {u"d", u"c", u"b", u"a"});
  int Calls = 0;
  A.SetOnBeforeSortExchange([&](TObject*, const String&, String&) {
    if (++Calls == 3) throw Exception(u"stop");
  });
  EXPECT_THROW(A.Sort(1, 0, true), Exception);
  std::vector<Integer> Order;
  for (Integer r = 1; r <= 4; ++r) Order.push_back(A.SortOrder(r));
  EXPECT_EQ(Order, (std::vector<Integer>{4, 2, 3, 1}));  // gap 3 exchanged rows 1 and 4
}

TEST(TStringArray, HandlersMayChangeTheTableDuringASort) {
  std::vector<String> Keys;
  for (int I = 0; I < 50; ++I) Keys.push_back(IntToStr(1000 + (I * 37) % 50));
  TStringArray A(nullptr);
  FillColumn(A, Keys);
  // After the first pass every key is rewritten: the sort goes on with the new keys, and its
  // last passes leave them in order.
  bool Rewritten = false;
  A.SetOnPercentDone([&](TObject*, Integer P) {
    if (P == 0 || Rewritten) return;
    Rewritten = true;
    for (Integer r = 1; r <= A.NrOfRows(); ++r)
      A.SetString(1, r, IntToStr(9999 - StrToInt(A.Elem(1, r))));
  });
  A.Sort(1, 0, true);
  ASSERT_TRUE(Rewritten);
  const std::vector<String> Shown = Column(A, 1);
  EXPECT_TRUE(std::is_sorted(Shown.begin(), Shown.end()));
  EXPECT_EQ(Shown.front(), u"8950");
  // A handler that removes rows ends the sort without reading beyond the table.
  A.UnSort();
  A.SetOnPercentDone([&](TObject*, Integer) {
    if (A.NrOfRows() > 10) A.SetNrRows(10);
  });
  A.Sort(1, 0, false);
  EXPECT_EQ(A.NrOfRows(), 10);
  A.SetOnPercentDone(nullptr);
  A.SetOnBeforeSortExchange([&](TObject*, const String&, String&) {
    if (A.NrOfRows() > 2) A.RemoveRow(1);
  });
  A.Sort(1, 0, true);
  EXPECT_EQ(A.NrOfRows(), 8);  // the hook ran for the two keys of the first comparison only
}

TEST(TStringArray, CommitSortingMovesCellsNotTexts) {
  TStringArray A(nullptr);
  ASSERT_TRUE(A.Resize(2, 3));
  const char16_t* Keys[] = {u"c", u"a", u"b"};
  for (Integer r = 1; r <= 3; ++r) {
    A.SetString(1, r, Keys[r - 1]);
    A.SetString(0, r, String(1, static_cast<char16_t>(u'0' + r)));
    A.SetRowAttrib(r, static_cast<Byte>(r));
  }
  A.Sort(1, 0, true);
  const Cardinal FirstAddress = A.CellAddress(1, 1);
  const Integer Free = A.FirstFree(1);
  TChangeCounter Changes(A);
  A.CommitSorting();
  EXPECT_EQ(Changes.Count, 0);
  for (Integer r = 1; r <= 3; ++r) EXPECT_EQ(A.SortOrder(r), r);
  EXPECT_EQ(Column(A, 1), (std::vector<String>{u"a", u"b", u"c"}));
  EXPECT_EQ(Column(A, 0), (std::vector<String>{u"2", u"3", u"1"}));
  EXPECT_EQ(A.RowAttrib(1), 2);
  EXPECT_EQ(A.CellAddress(1, 1), FirstAddress);
  EXPECT_EQ(A.FirstFree(1), Free);
  A.UnSort();  // nothing to undo any more
  EXPECT_EQ(Column(A, 1), (std::vector<String>{u"a", u"b", u"c"}));
}

TEST(TStringArray, SetSortOrderAcceptsAnyRowAndCommitKeepsCellsApart) {
  TStringArray A(nullptr);
  FillColumn(A, {u"a", u"b", u"c"});
  TChangeCounter Changes(A);
  A.SetSortOrder(3, 1);  // shows row 1 twice
  A.SetSortOrder(0, 1);
  A.SetSortOrder(1, 4);
  EXPECT_EQ(Changes.Count, 0);
  EXPECT_EQ(Column(A, 1), (std::vector<String>{u"a", u"b", u"a"}));
  A.CommitSorting();
  EXPECT_EQ(Column(A, 1), (std::vector<String>{u"a", u"b", u"a"}));
  A.SetString(1, 3, u"changed");
  EXPECT_EQ(Column(A, 1), (std::vector<String>{u"a", u"b", u"changed"}));
}

// -------------------------------------------------------------------------------------------------
// Copying

TEST(TStringArray, AssignCopiesEverythingIntoItsOwnPool) {
  TStringArray A(nullptr);
  ASSERT_TRUE(A.Resize(2, 12));
  A.SetAllocRowsBy(4);
  for (Integer r = 1; r <= 12; ++r) A.SetString(2, r, String(200, static_cast<char16_t>(u'a' + r)));
  A.SetString(0, 3, u"zero");
  A.SetRowAttrib(2, 5);
  A.SetColAttrib(2, 6);
  A.Sort(2, 0, false);
  int Changes = 0;
  A.SetOnChange([&](TObject*) { ++Changes; });
  A.SetOnPercentDone([](TObject*, Integer) {});
  A.SetOnBeforeSortExchange([](TObject*, const String&, String&) {});

  TStringArray B(nullptr);
  B.Assign(&A);
  EXPECT_EQ(Changes, 0);
  EXPECT_EQ(B.NrOfColumns(), 2);
  EXPECT_EQ(B.NrOfRows(), 12);
  EXPECT_EQ(B.AllocRowsBy(), 4);
  EXPECT_EQ(B.RowsAllocated(), A.RowsAllocated());
  EXPECT_EQ(B.NumBuffers(), A.NumBuffers());
  for (Integer r = 1; r <= 12; ++r) {
    EXPECT_EQ(B.SortOrder(r), A.SortOrder(r));
    for (Integer c = 0; c <= 2; ++c) EXPECT_EQ(B.CellAddress(c, r), A.CellAddress(c, r));
  }
  EXPECT_EQ(Column(B, 2), Column(A, 2));
  EXPECT_EQ(B.RowAttrib(11), 5);  // row 2 is shown at 11 in descending order
  EXPECT_EQ(B.ColAttrib(2), 6);
  EXPECT_TRUE(B.OnPercentDone());
  EXPECT_TRUE(B.OnBeforeSortExchange());
  B.SetString(2, 1, u"b's own");  // in place in B's pool only
  EXPECT_NE(A.Elem(2, 1).ToString(), u"b's own");
  EXPECT_EQ(Changes, 1);  // B fires A's handler
  TStringArray C(nullptr);
  A.AssignTo(&C);
  EXPECT_EQ(Column(C, 2), Column(A, 2));
  TPersistent Other;
  EXPECT_THROW(B.Assign(&Other), EConvertError);
}

// -------------------------------------------------------------------------------------------------
// XML file

// A table full of texts that a careless writer would break.
void FillAwkward(TStringArray& A) {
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

void ExpectSameCells(const TStringArray& A, const TStringArray& B) {
  ASSERT_EQ(A.NrOfColumns(), B.NrOfColumns());
  ASSERT_EQ(A.NrOfRows(), B.NrOfRows());
  for (Integer r = 1; r <= A.NrOfRows(); ++r) {
    for (Integer c = 0; c <= A.NrOfColumns(); ++c)
      EXPECT_EQ(A.Elem(c, r).Bytes(), B.Elem(c, r).Bytes()) << c << "," << r;
  }
}

TEST(TStringArray, XMLRoundTripKeepsAwkwardTexts) {
  TScratch Dir;
  TStringArray A(nullptr);
  FillAwkward(A);
  A.Sort(1, 0, true);  // the file holds the display order
  A.SaveAsXMLFile(Dir.Name("t.xml"), u"Run <1>");
  const std::string Bytes = ReadBytes(Dir.Host("t.xml"));
  EXPECT_TRUE(std::all_of(Bytes.begin(), Bytes.end(), [](char C) {
    return (C >= 0x20 && C < 0x7F) || C == '\r' || C == '\n';
  })) << "plain ASCII";
  EXPECT_EQ(
      Bytes.rfind("<?xml version=\"1.0\"?>\r\n\r\n<!-- TStringArray / VYN Component Suite -->\r\n"
                  "<strarray sig=\"VYNCSuite\" vers=\"1.0\" ",
                  0),
      0u);
  EXPECT_NE(
      Bytes.find("id=\"Run &lt;1&gt;\">\r\n  <numcols val=\"4\" />\r\n  <numrows val=\"6\" />"),
      std::string::npos);

  TStringArray B(nullptr);
  TChangeCounter Changes(B);
  ASSERT_TRUE(B.LoadFromXMLFile(Dir.Name("t.xml"), u"  run <1> "));  // blanks and case ignored
  EXPECT_EQ(Changes.Count, 1);
  ExpectSameCells(A, B);
  for (Integer r = 1; r <= 6; ++r) EXPECT_EQ(B.SortOrder(r), r);
  ASSERT_TRUE(B.LoadFromXMLFile(Dir.Name("t.xml"), u""));
  ExpectSameCells(A, B);
}

TEST(TStringArray, XMLReadPicksTheElementByIdAndSkipsOthers) {
  TScratch Dir;
  TStringArray First(nullptr), Second(nullptr);
  FillColumn(First, {u"one"});
  FillColumn(Second, {u"two", u"2"});
  {
    TextFile F;
    F.AssignFile(Dir.Name("two.xml"));
    F.Rewrite();
    First.WriteToOpenXMLFile(F, true, u"first");
    Second.WriteToOpenXMLFile(F, false, u"second");
    F.CloseFile();
  }
  TStringArray A(nullptr);
  EXPECT_TRUE(A.LoadFromXMLFile(Dir.Name("two.xml"), u"SECOND"));
  ExpectSameCells(A, Second);
  EXPECT_TRUE(A.LoadFromXMLFile(Dir.Name("two.xml"), u""));
  ExpectSameCells(A, First);
  EXPECT_FALSE(A.LoadFromXMLFile(Dir.Name("two.xml"), u"third"));
  ExpectSameCells(A, First);
  // Successive reads of an open file take successive elements.
  TextFile F;
  F.AssignFile(Dir.Name("two.xml"));
  F.Reset();
  EXPECT_TRUE(A.ReadFromOpenXMLFile(F, u""));
  ExpectSameCells(A, First);
  EXPECT_TRUE(A.ReadFromOpenXMLFile(F, u""));
  ExpectSameCells(A, Second);
  EXPECT_FALSE(A.ReadFromOpenXMLFile(F, u""));
}

TEST(TStringArray, XMLReadRefusesWhatIsNotOursAndChangesNothing) {
  const std::string Head = "<strarray sig=\"VYNCSuite\" vers=\"1.0\" id=\"x\">\r\n";
  const struct {
    const char* Name;
    std::string Text;
    bool Ok;
  } Rows[] = {
      {"unknown tags skipped",
       Head + "<numcols val=\"2\"/><note>hi <b>there</b></note>\n<numrows val=\"1\"/>"
              "<cell col=\"2\" row=\"1\">ok</cell><other/></strarray>",
       true},
      {"inner layout free", Head + "<NUMROWS val = 1 />\n<numcols val=\"1\"\r\n/>\n</STRARRAY>",
       true},
      {"empty file", "", false},
      {"not ours", "<html><body>strarray vyncsuite</body></html>", false},
      {"wrong signature", "<strarray sig=\"Other\" vers=\"1.0\">\r\n</strarray>", false},
      {"wrong version", "<strarray sig=\"VYNCSuite\" vers=\"2.0\">\r\n</strarray>", false},
      {"no end",
       Head + "<numcols val=\"1\"/><numrows val=\"1\"/><cell col=\"1\" row=\"1\">a</cell>", false},
      {"no sizes", Head + "</strarray>", false},
      {"cell before sizes", Head + "<numcols val=\"1\"/><cell col=\"1\" row=\"1\">a</cell>", false},
      {"column out of range",
       Head +
           "<numcols val=\"1\"/><numrows val=\"1\"/><cell col=\"2\" row=\"1\">a</cell></strarray>",
       false},
      {"row 0",
       Head +
           "<numcols val=\"1\"/><numrows val=\"1\"/><cell col=\"1\" row=\"0\">a</cell></strarray>",
       false},
      {"bad number", Head + "<numcols val=\"x\"/><numrows val=\"1\"/></strarray>", false},
      {"zero columns", Head + "<numcols val=\"0\"/><numrows val=\"1\"/></strarray>", false},
      {"twice", Head + "<numcols val=\"1\"/><numcols val=\"1\"/><numrows val=\"1\"/></strarray>",
       false},
      {"more cells than any memory holds",
       Head + "<numcols val=\"2147483647\"/><numrows val=\"2147483647\"/></strarray>", false},
      {"largest count", Head + "<numcols val=\"2147483647\"/><numrows val=\"1\"/></strarray>",
       false},
  };
  TScratch Dir;
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    WriteBytes(Dir.Host("f.xml"), R.Text);
    TStringArray A(nullptr);
    A.SetString(1, 1, u"sentinel");
    TChangeCounter Changes(A);
    EXPECT_EQ(A.LoadFromXMLFile(Dir.Name("f.xml"), u""), R.Ok);
    EXPECT_EQ(Changes.Count, R.Ok ? 1 : 0);
    if (!R.Ok) {
      EXPECT_EQ(A.Elem(1, 1).ToString(), u"sentinel");
    }
  }
  TStringArray A(nullptr);
  EXPECT_FALSE(A.LoadFromXMLFile(Dir.Name("missing.xml"), u""));
  EXPECT_FALSE(A.LoadFromXMLFile(WindowsPath("/tmp"), u""));  // a directory
}

TEST(TStringArray, SaveReplacesTheFileOrLeavesItAsItWas) {
  TScratch Dir;
  WriteBytes(Dir.Host("t.xml"), "old");
  TStringArray A(nullptr);
  A.SetString(1, 1, u"new");
  A.SaveAsXMLFile(Dir.Name("t.xml"), u"id");
  EXPECT_NE(ReadBytes(Dir.Host("t.xml")).find("<cell col=\"1\" row=\"1\">new</cell>"),
            std::string::npos);
  EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"t.xml"});
  std::filesystem::create_directory(Dir.Host("dir"));
  WriteBytes(Dir.Host("dir/keep"), "precious");
  EXPECT_THROW(A.SaveAsXMLFile(Dir.Name("dir"), u""), EInOutError);
  EXPECT_EQ(ReadBytes(Dir.Host("dir/keep")), "precious");
  EXPECT_EQ(Dir.Entries().size(), 2u);  // no temporary file left
}

}  // namespace
}  // namespace vyn
