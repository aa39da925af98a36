// TStringArray's pool, cells, numbers, dimensions, searching and copying, against hand-worked
// tables and the pool addresses and events its header documents.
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
#include "tests/support/strarray_tables.h"

namespace vyn {
namespace {

using testutil::Column;
using testutil::FillColumn;
using testutil::ReadBytes;
using testutil::TChangeCounter;
using testutil::TScratch;
using testutil::WriteBytes;

// Cell addresses carry the page number in the upper 16 bits and the byte offset in the lower 16,
// so page 2 at offset 0 is 2 << 16 = 131072. An address of 0 marks a cell with no slot.
constexpr Cardinal kPage2 = 2u << 16;

// Keeps only the offset half of an address; for kPage2 | 169 it returns 169.
Integer Offset(Cardinal Address) {
  return static_cast<Integer>(Address & 0xFFFF);
}

// -------------------------------------------------------------------------------------------------
// Cells and the pool

TEST(TStringArray, NewArrayHasColumnsZeroAndOneAndOneRow) {
  TStringArray A(nullptr);
  // Count goes up once per change event and is compared after each step.
  TChangeCounter Changes(A);
  EXPECT_EQ(A.NrOfColumns(), 1);
  EXPECT_EQ(A.NrOfRows(), 1);
  EXPECT_EQ(A.AllocRowsBy(), 10);
  EXPECT_EQ(A.RowsAllocated(), 10);
  // A fresh array has one page whose first free offset is 1. Offset 0 is never handed out, so
  // address 0 can stand for a cell without a slot.
  EXPECT_EQ(A.NumBuffers(), 1);
  EXPECT_EQ(A.FirstFree(1), 1);
  A.SetString(0, 1, u"zero");
  A.SetString(1, 1, u"one");
  // Each of the two in-range writes raised one event.
  EXPECT_EQ(Changes.Count, 2);
  EXPECT_EQ(A.Elem(0, 1).ToString(), u"zero");
  EXPECT_EQ(A.Elem(1, 1).ToString(), u"one");
  // Out of range: read empty, writes ignored without an event.
  struct TCell {
    const char* Name;
    Integer c, r;
  };
  // Each case writes "x" to a cell outside columns 0..1 or rows 1..1. The cell must still read
  // empty and report no address.
  for (const TCell& Cell :
       {TCell{.Name = "column past the end", .c = 2, .r = 1},
        TCell{.Name = "negative column", .c = -1, .r = 1}, TCell{.Name = "row 0", .c = 1, .r = 0},
        TCell{.Name = "row past the end", .c = 1, .r = 2}}) {
    SCOPED_TRACE(Cell.Name);
    const Integer c = Cell.c, r = Cell.r;
    A.SetString(c, r, u"x");
    EXPECT_TRUE(A.Elem(c, r).Empty());
    EXPECT_EQ(A.CellAddress(c, r), 0u);
  }
  // Still 2, so none of the four ignored writes raised an event.
  EXPECT_EQ(Changes.Count, 2);
}

TEST(TStringArray, TextsAreCutTo255WindowsCharacters) {
  TStringArray A(nullptr);
  // 256 characters: 254 letters, an accented e that Windows-1252 holds, and a Z at position 256
  // that the 255-character cut drops.
  const String Long = String(254, u'a') + u"\u00e9Z";
  A.SetString(1, 1, Long);
  EXPECT_EQ(A.Elem(1, 1).ToString(), Long.substr(0, 255));
  A.SetString(1, 1, u"\u20ac \u4e2d");  // the euro sign exists in Windows-1252, the CJK sign not
  // A character with no Windows-1252 byte comes back as a question mark.
  EXPECT_EQ(A.Elem(1, 1).ToString(), u"\u20ac ?");
}

TEST(TStringArray, ShorterRewriteStaysInPlaceLongerOneMovesToFirstFree) {
  TStringArray A(nullptr);
  A.SetString(1, 1, u"sixsix");  // 7 bytes at offset 1
  const Cardinal Six = A.CellAddress(1, 1);
  // Page 1, offset 1: (1 << 16) | 1 = 65537.
  EXPECT_EQ(Six, (1u << 16) | 1u);
  // Each text takes its length plus one byte, so 6 + 1 = 7 bytes fill offsets 1..7 and the next
  // free offset is 8.
  EXPECT_EQ(A.FirstFree(1), 8);
  A.SetString(1, 1, u"abc");
  EXPECT_EQ(A.CellAddress(1, 1), Six);
  // Still 8: the bytes that "abc" leaves unused in the old slot are not handed back.
  EXPECT_EQ(A.FirstFree(1), 8);
  EXPECT_EQ(A.Elem(1, 1).ToString(), u"abc");
  A.SetString(1, 1, u"xyz");  // as long as the stored text: still in place
  EXPECT_EQ(A.CellAddress(1, 1), Six);
  A.SetString(1, 1, u"seven77");
  // Seven characters need 8 bytes, more than the 7-byte slot holds, so the text moves to offset 8
  // and the first free offset becomes 16.
  EXPECT_EQ(A.CellAddress(1, 1), (1u << 16) | 8u);
  EXPECT_EQ(A.FirstFree(1), 16);
  EXPECT_EQ(A.Elem(1, 1).ToString(), u"seven77");
  // An empty text over a stored one keeps the slot; into an empty cell it takes none.
  A.SetString(1, 1, u"");
  EXPECT_EQ(A.CellAddress(1, 1), (1u << 16) | 8u);
  EXPECT_TRUE(A.Elem(1, 1).Empty());
  A.SetString(0, 1, u"");
  EXPECT_EQ(A.CellAddress(0, 1), 0u);
  // Neither empty write took any pool room.
  EXPECT_EQ(A.FirstFree(1), 16);
}

TEST(TStringArray, PoolGrowsByPagesAndClearGivesThemBack) {
  TStringArray A(nullptr);
  ASSERT_TRUE(A.Resize(1, 200));
  const String Text(199, u'x');  // 200 bytes each
  // 163 texts fill 32,600 bytes; the 164th needs more than the 168 - 1 free bytes that remain.
  for (Integer r = 1; r <= 163; ++r) A.SetString(1, r, Text);
  EXPECT_EQ(A.NumBuffers(), 1);
  // 163 x 200 = 32600 bytes from offset 1 leave the next free offset at 32601.
  EXPECT_EQ(A.FirstFree(1), 32601);
  A.SetString(0, 1, String(167, u'y'));  // 32768 - 32601 = 167 is not larger than 167
  // 167 characters need 168 bytes, so the write opens a second page instead.
  EXPECT_EQ(A.NumBuffers(), 2);
  // The text lands at offset 1 of page 2, and 1 + 168 = 169 becomes that page's first free offset.
  EXPECT_EQ(A.CellAddress(0, 1), kPage2 | 1u);
  EXPECT_EQ(A.FirstFree(2), 169);
  A.SetString(0, 2, String(166, u'z'));  // fits page 1, which is searched first
  EXPECT_EQ(A.CellAddress(0, 2), (1u << 16) | 32601u);
  // 166 characters need 167 bytes: 32601 + 167 = 32768, so page 1 is now exactly full.
  EXPECT_EQ(A.FirstFree(1), 32768);
  A.SetString(1, 164, Text);
  // Page 1 is full, so the 200-byte text goes to page 2 at 169, and the next text follows at 169 +
  // 200 = 369.
  EXPECT_EQ(A.CellAddress(1, 164), kPage2 | 169u);
  A.SetString(0, 3, u"a");
  EXPECT_EQ(A.CellAddress(0, 3), kPage2 | 369u);
  A.SetString(0, 4, u"");  // an empty text into an empty cell needs no room
  EXPECT_EQ(A.CellAddress(0, 4), 0u);

  // Row and column attributes and a sort order are set here, so that Clear can be checked to reset
  // each of them.
  TChangeCounter Changes(A);
  A.SetRowAttrib(5, 7);
  A.SetColAttrib(1, 9);
  A.Sort(1, 0, false);
  // From here on, only events raised by Clear itself are counted.
  Changes.Count = 0;
  A.Clear();
  EXPECT_EQ(Changes.Count, 0);
  // Clear drops the second page and rewinds the first one to offset 1, but keeps 200 rows and 1
  // column.
  EXPECT_EQ(A.NumBuffers(), 1);
  EXPECT_EQ(A.FirstFree(1), 1);
  EXPECT_EQ(A.NrOfRows(), 200);
  EXPECT_EQ(A.NrOfColumns(), 1);
  EXPECT_TRUE(A.ColumnEmpty(0));
  EXPECT_TRUE(A.ColumnEmpty(1));
  for (Integer r = 1; r <= 200; ++r) {
    ASSERT_EQ(A.RowAttrib(r), 0);
    // SortOrder(r) == r means the display order is back to the physical order.
    ASSERT_EQ(A.SortOrder(r), r);
  }
  EXPECT_EQ(A.ColAttrib(1), 0);
  A.SetString(1, 1, u"again");
  // The first slot of page 1 is handed out again.
  EXPECT_EQ(A.CellAddress(1, 1), (1u << 16) | 1u);
}

TEST(TStringArray, GarbageCollectionKeepsEveryTextAndPacksEachPage) {
  TStringArray A(nullptr);
  ASSERT_TRUE(A.Resize(3, 60));
  // A fixed seed makes Random repeat the same writes on every run.
  RandSeed = 4711;
  // Model holds the last text written to each (column, row), keyed by the physical row that was
  // written.
  std::map<std::pair<Integer, Integer>, String> Model;
  // Texts that grow move often, leaving dead slots on several pages.
  for (int Round = 0; Round < 40; ++Round) {
    for (Integer c = 0; c <= 3; ++c) {
      for (Integer r = 1; r <= 60; ++r) {
        // About a third of the cells are skipped in each round, so some stay empty and others keep
        // an older text.
        if (Random(3) == 0) continue;
        // Lengths come from Random(256) and each text repeats one letter. A rewrite that grows
        // must move, which leaves its old slot dead.
        const String Text(static_cast<std::size_t>(Random(256)),
                          static_cast<char16_t>(u'a' + Random(26)));
        A.SetString(c, r, Text);
        Model[{c, r}] = Text;
      }
    }
  }
  A.Sort(2, 0, true);  // compaction follows physical rows; the display order must not matter
  // The fixture must spread over at least three pages, so that packing is checked on more than one
  // page.
  ASSERT_GE(A.NumBuffers(), 3);
  const Integer Pages = A.NumBuffers();
  std::vector<Integer> Before;
  // Before records each page's first free offset ahead of compaction.
  for (Integer P = 1; P <= Pages; ++P) Before.push_back(A.FirstFree(P));

  TChangeCounter Changes(A);
  A.GarbageCollection();
  // GarbageCollection raises no change event and keeps the page count.
  EXPECT_EQ(Changes.Count, 0);
  EXPECT_EQ(A.NumBuffers(), Pages);
  // Each page starts at 1 and gains length + 1 bytes for every live cell stored on it, which is
  // where its first free offset must end up after packing. A cell that holds an empty text but
  // keeps its slot counts 1 byte.
  std::vector<Integer> Packed(static_cast<std::size_t>(Pages), 1);  // expected first-free offsets
  for (Integer r = 1; r <= 60; ++r) {
    const Integer p = A.SortOrder(r);
    for (Integer c = 0; c <= 3; ++c) {
      const auto It = Model.find({c, p});
      const String Expected = It == Model.end() ? String() : It->second;
      // The display row r shows physical row p, which the model indexes by its insertion row.
      ASSERT_EQ(A.Elem(c, r).ToString(), Expected) << c << "," << r;
      const Cardinal Address = A.CellAddress(c, r);
      // (Address >> 16) - 1 turns the page number into a vector index.
      if (Address != 0) Packed[(Address >> 16) - 1] += static_cast<Integer>(Expected.size()) + 1;
    }
  }
  for (Integer P = 1; P <= Pages; ++P) {
    EXPECT_EQ(A.FirstFree(P), Packed[static_cast<std::size_t>(P - 1)]) << P;
    // Packing never moves a page's first free offset upwards.
    EXPECT_LE(A.FirstFree(P), Before[static_cast<std::size_t>(P - 1)]) << P;
  }
  // Each page starts with its first cell in column-major, physical-row order.
  A.UnSort();
  std::vector<bool> Seen(static_cast<std::size_t>(Pages));
  for (Integer c = 0; c <= 3; ++c) {
    for (Integer r = 1; r <= 60; ++r) {
      const Cardinal Address = A.CellAddress(c, r);
      // Only the first cell met on each page is checked, and empty cells belong to no page.
      if (Address == 0 || Seen[(Address >> 16) - 1]) continue;
      Seen[(Address >> 16) - 1] = true;
      EXPECT_EQ(Offset(Address), 1) << "first cell of its page " << c << "," << r;
    }
  }
  // Room won back is found again: a long text goes to the first page that now has room for it.
  Integer Expected = 1;
  while (Expected <= Pages && StringPoolSize - A.FirstFree(Expected) <= 255) ++Expected;
  ASSERT_LE(Expected, Pages) << "the fixture should free room on some page";
  // The loop above stopped at the first page with at least 256 free bytes, the room a
  // 255-character text needs. Because pages are searched from page 1, the text below must land at
  // that page's current first free offset.
  const Integer Free = A.FirstFree(Expected);
  A.SetString(1, 1, String(255, u'q'));
  EXPECT_EQ(A.CellAddress(1, 1), (Cardinal(Expected) << 16) | Cardinal(Free));
}

// -------------------------------------------------------------------------------------------------
// Numbers and attributes

TEST(TStringArray, AsNumberAndAsInteger) {
  struct TRow {
    const char* Name;
    const char16_t* Text;
    Double Number;
    Integer Int;
  };
  // A comma works as a decimal point and surrounding blanks are trimmed. An empty or blank cell
  // reads 0. AsInteger rounds halves to the even neighbour and clamps to -2147483647..2147483647.
  const TRow Rows[] = {
      {.Name = "blanks trimmed, comma as point, 3.5 to even 4",
       .Text = u" 3,5 ",
       .Number = 3.5,
       .Int = 4},
      {.Name = "empty cell", .Text = u"", .Number = 0, .Int = 0},
      {.Name = "blanks only", .Text = u"   ", .Number = 0, .Int = 0},
      {.Name = "2.5 to even 2", .Text = u"2.5", .Number = 2.5, .Int = 2},
      {.Name = "-2.5 to even -2", .Text = u"-2.5", .Number = -2.5, .Int = -2},
      {.Name = "-3.5 to even -4", .Text = u"-3.5", .Number = -3.5, .Int = -4},
      {.Name = "clamped above", .Text = u"1e12", .Number = 1e12, .Int = 2147483647},
      {.Name = "clamped below", .Text = u"-1e12", .Number = -1e12, .Int = -2147483647},
      {.Name = "lower bound is -2147483647",
       .Text = u"-2147483648",
       .Number = -2147483648.0,
       .Int = -2147483647},
      {.Name = "plus sign", .Text = u"+7", .Number = 7, .Int = 7},
      {.Name = "comma and exponent", .Text = u"0,25E2", .Number = 25, .Int = 25},
      {.Name = "no integer digit, 0.5 to even 0", .Text = u".5", .Number = 0.5, .Int = 0},
      {.Name = "1.5 to even 2", .Text = u"1.5", .Number = 1.5, .Int = 2},
  };
  TStringArray A(nullptr);
  for (const TRow& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    A.SetString(1, 1, Row.Text);
    // Comparing exactly is sound because each expected value is a whole number or a half, which a
    // Double holds exactly.
    EXPECT_EQ(A.AsNumber(1, 1), Row.Number);
    EXPECT_EQ(A.AsInteger(1, 1), Row.Int);
  }
  EXPECT_EQ(A.AsNumber(5, 5), 0);  // out of range reads an empty cell
}

TEST(TStringArray, InvalidNumberNamesColumnRowAndText) {
  TStringArray A(nullptr);
  ASSERT_TRUE(A.Resize(3, 4));
  // Trailing letters, two points, INF, an exponent beyond the Double range, a currency sign and an
  // inner blank are each rejected.
  for (const char16_t* Text : {u" 12a", u"1.2.3", u"INF", u"1E400", u"$10", u"1 2"}) {
    SCOPED_TRACE(StringToUtf8(Text));
    A.SetString(2, 3, Text);
    try {
      A.AsNumber(2, 3);
      ADD_FAILURE() << "no exception";
    } catch (const EVYNDStructError& E) {
      // The message names the cell as [column,row], here [2,3], and then gives the raw text.
      EXPECT_EQ(E.Message(), u"Class TStringArray: invalid numeric string: [2,3]: " + String(Text));
    }
    // AsInteger goes through the same check and throws the same error class.
    EXPECT_THROW(A.AsInteger(2, 3), EVYNDStructError);
  }
}

TEST(TStringArray, AttributesTravelWithTheirRows) {
  TStringArray A(nullptr);
  TChangeCounter Changes(A);
  // Column 1 holds b, a, c in rows 1..3.
  FillColumn(A, {u"b", u"a", u"c"});
  A.SetRowAttrib(1, 11);  // row of "b"
  A.SetRowAttrib(2, 22);  // row of "a"
  A.SetColAttrib(1, 5);
  Changes.Count = 0;
  // Row 0, row 4 (past the three rows) and -1 are out of range. For columns, 0 and 2 are out of
  // range, so column 0 has no attribute of its own.
  for (const Integer Bad : {0, 4, -1}) A.SetRowAttrib(Bad, 1);
  for (const Integer Bad : {0, 2, -1}) A.SetColAttrib(Bad, 1);
  // Out-of-range attribute writes raise no event, and reading those positions gives 0.
  EXPECT_EQ(Changes.Count, 0);
  EXPECT_EQ(A.RowAttrib(0), 0);
  EXPECT_EQ(A.RowAttrib(4), 0);
  EXPECT_EQ(A.ColAttrib(0), 0);
  EXPECT_EQ(A.ColAttrib(1), 5);
  A.Sort(1, 0, true);
  EXPECT_EQ(Column(A, 1), (std::vector<String>{u"a", u"b", u"c"}));
  // After sorting, display row 1 shows "a" with its attribute 22 and display row 2 shows "b" with
  // 11, so each attribute follows its text.
  EXPECT_EQ(A.RowAttrib(1), 22);
  EXPECT_EQ(A.RowAttrib(2), 11);
  EXPECT_EQ(A.RowAttrib(3), 0);
}

// -------------------------------------------------------------------------------------------------
// Dimensions and rows

TEST(TStringArray, ResizeRules) {
  TStringArray A(nullptr);
  TChangeCounter Changes(A);
  // Resizing to the current 1 x 1 size returns true without an event.
  EXPECT_TRUE(A.Resize(1, 1));
  EXPECT_EQ(Changes.Count, 0);
  struct TSize {
    const char* Name;
    Integer Nc, Nr;
  };
  for (const TSize& Bad :
       {TSize{.Name = "no column", .Nc = 0, .Nr = 5}, TSize{.Name = "no row", .Nc = 5, .Nr = 0},
        TSize{.Name = "negative columns", .Nc = -1, .Nr = 3}}) {
    SCOPED_TRACE(Bad.Name);
    // A column or row count below 1 is refused and leaves the table unchanged.
    EXPECT_FALSE(A.Resize(Bad.Nc, Bad.Nr));
  }
  EXPECT_EQ(Changes.Count, 0);
  EXPECT_EQ(A.NrOfColumns(), 1);

  EXPECT_TRUE(A.Resize(2, 11));
  EXPECT_EQ(Changes.Count, 1);
  // Rows are allocated in steps of AllocRowsBy, so 11 rows round up to 2 x 10 = 20.
  EXPECT_EQ(A.RowsAllocated(), 20);
  A.SetNrRows(5);
  EXPECT_EQ(A.NrOfRows(), 5);
  EXPECT_EQ(A.RowsAllocated(), 20);  // not given back
  // From here on, rows are allocated in steps of 7: 21 is 3 x 7, and 22 rounds up to 4 x 7 = 28.
  A.SetAllocRowsBy(7);
  A.SetNrRows(21);
  EXPECT_EQ(A.RowsAllocated(), 21);  // 21 fits, no reallocation
  A.SetNrRows(22);
  EXPECT_EQ(A.RowsAllocated(), 28);
  A.SetNrCols(3);  // a new column count reallocates to the rounded row count
  EXPECT_EQ(A.RowsAllocated(), 28);
  A.SetAllocRowsBy(0);  // counts as 1
  A.SetNrCols(2);
  // With a step of 1, the reallocation for two columns takes exactly the 22 rows in use.
  EXPECT_EQ(A.RowsAllocated(), 22);
  // AddRow returns the new row's number, 23, and grows the allocation by the step of 1.
  EXPECT_EQ(A.AddRow(), 23);
  EXPECT_EQ(A.RowsAllocated(), 23);
}

TEST(TStringArray, GrowingAfterShrinkingShowsEmptyRows) {
  // Runs once keeping three columns and once widening to four, since a new column count
  // reallocates the rows.
  for (const bool ChangeColumns : {false, true}) {
    SCOPED_TRACE(ChangeColumns ? "with a new column count" : "same columns");
    TStringArray A(nullptr);
    ASSERT_TRUE(A.Resize(3, 8));
    A.Fill(u"full");
    // Rows 1..8 get attributes 1..8, so lost rows can be told apart from kept ones.
    for (Integer r = 1; r <= 8; ++r) A.SetRowAttrib(r, static_cast<Byte>(r));
    A.SetColAttrib(2, 42);
    ASSERT_TRUE(A.Resize(3, 3));
    // Rows 4..8 come back and must not show the texts or attributes they had before the shrink.
    ASSERT_TRUE(A.Resize(ChangeColumns ? 4 : 3, 8));
    for (Integer r = 1; r <= 8; ++r) {
      for (Integer c = 0; c <= A.NrOfColumns(); ++c) {
        // Fill also wrote column 0, so column 0 is kept along with columns 1..3.
        const bool Kept = r <= 3 && c <= 3;
        EXPECT_EQ(A.Elem(c, r).ToString(), Kept ? u"full" : u"") << c << "," << r;
      }
      EXPECT_EQ(A.RowAttrib(r), r <= 3 ? r : 0) << r;
    }
    // Column 2 keeps its attribute through the row resize, and the new column 4 starts at 0.
    EXPECT_EQ(A.ColAttrib(2), 42);
    EXPECT_EQ(A.ColAttrib(4), 0);
    // Columns that are cut off and come back are empty too.
    ASSERT_TRUE(A.Resize(1, 8));
    ASSERT_TRUE(A.Resize(3, 8));
    EXPECT_TRUE(A.Elem(2, 1).Empty());
    EXPECT_EQ(A.ColAttrib(2), 0);
    // Column 1 was never cut off, so it keeps its text.
    EXPECT_EQ(A.Elem(1, 1).ToString(), u"full");
  }
}

TEST(TStringArray, ResizeAndAddRowResetTheDisplayOrder) {
  TStringArray A(nullptr);
  FillColumn(A, {u"c", u"a", u"b"});
  // The physical rows hold c, a, b, and the sort shows them as a, b, c.
  A.Sort(1, 0, true);
  EXPECT_EQ(Column(A, 1), (std::vector<String>{u"a", u"b", u"c"}));
  // AddRow drops the sort: the display returns to physical order, with the new empty row 4 last.
  EXPECT_EQ(A.AddRow(), 4);
  EXPECT_EQ(Column(A, 1), (std::vector<String>{u"c", u"a", u"b", u""}));
  A.Sort(1, 0, true);
  A.SetNrRows(2);  // shrinking keeps the first physical rows
  // The two remaining physical rows, c and a, show in physical order even though a sort was in
  // place.
  EXPECT_EQ(Column(A, 1), (std::vector<String>{u"c", u"a"}));
}

TEST(TStringArray, InsertRowKeepsTheSortedOrder) {
  TStringArray A(nullptr);
  FillColumn(A, {u"d", u"b", u"a", u"c"});
  // Attributes 10, 20, 30 and 40 mark physical rows 1..4.
  for (Integer r = 1; r <= 4; ++r) A.SetRowAttrib(r, static_cast<Byte>(10 * r));
  A.Sort(1, 0, true);  // display a b c d = physical 3 2 4 1
  TChangeCounter Changes(A);
  // Inserts an empty row at display row 2, above "b".
  A.InsertRow(2);
  EXPECT_EQ(Column(A, 1), (std::vector<String>{u"a", u"", u"b", u"c", u"d"}));
  EXPECT_EQ(A.RowAttrib(2), 0);
  EXPECT_EQ(A.RowAttrib(3), 20);  // "b" keeps its attribute
  // "d", physical row 1 carrying 10, is now displayed last at row 5.
  EXPECT_EQ(A.RowAttrib(5), 10);
  // The new row lies at the physical place of the row it pushed down (physical 2); physical rows
  // 2..4 moved down: 3 rows x (2 cells + 1 attribute), then 2 cells and 1 attribute emptied, and
  // one event for the growth.
  EXPECT_EQ(A.SortOrder(2), 2);
  EXPECT_EQ(Changes.Count, 1 + 3 * 3 + 3);
  // CommitSorting leaves the displayed column as it is.
  A.CommitSorting();
  EXPECT_EQ(Column(A, 1), (std::vector<String>{u"a", u"", u"b", u"c", u"d"}));
  for (const Integer Bad : {0, 6}) {
    // Row 0 and row 6 (past the five rows) are refused, and the count stays at 5.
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
  // The remaining attributes follow their texts: d has 10, c has 40 and a has 30.
  EXPECT_EQ(A.RowAttrib(1), 10);
  EXPECT_EQ(A.RowAttrib(2), 40);
  EXPECT_EQ(A.RowAttrib(3), 30);
  A.SetNrRows(4);  // the physical row that moved up is not left behind
  // With the display order reset, the physical rows read d, a, c. "a" and "c" moved up from
  // physical rows 3 and 4, and the new physical row 4 is empty.
  EXPECT_EQ(Column(A, 1), (std::vector<String>{u"d", u"a", u"c", u""}));
  // The new row does not inherit the attribute of the row that used to be there.
  EXPECT_EQ(A.RowAttrib(4), 0);
  // Rows keep their own texts after a removal: rewriting one changes no other.
  A.SetString(1, 1, u"x");
  EXPECT_EQ(Column(A, 1), (std::vector<String>{u"x", u"a", u"c", u""}));
}

TEST(TStringArray, RowHandlersSeeWholeRowsAndMayChangeTheTable) {
  TStringArray A(nullptr);
  FillColumn(A, {u"a", u"b", u"c"});
  std::vector<std::vector<String>> Seen;
  // Each event records column 1 as it stands at that moment.
  A.SetOnChange([&](TObject*) { Seen.push_back(Column(A, 1)); });
  A.InsertRow(1);
  ASSERT_EQ(Seen.size(), 1u + 4 * 3);  // the growth; rows 1..4 of two cells and an attribute
  // Every snapshot already shows the finished column, so no handler sees a row halfway through a
  // move.
  for (const auto& S : Seen) EXPECT_EQ(S, (std::vector<String>{u"", u"a", u"b", u"c"}));
  Seen.clear();
  A.RemoveRow(2);
  ASSERT_EQ(Seen.size(), 2u * 3 + 1);  // rows 2..3 moved up; the shrinking
  // Each of the seven events likewise sees the final column.
  for (const auto& S : Seen) EXPECT_EQ(S, (std::vector<String>{u"", u"b", u"c"}));
  // A handler that shrinks the table at the first event.
  A.SetOnChange([&](TObject*) {
    // The handler acts only while the table has one column, turning it into two columns of one
    // row. After that it does nothing until the column count drops back to one.
    if (A.NrOfColumns() == 1) A.Resize(2, 1);
  });
  // InsertRow must cope with the table shrinking under it, and it ends with one row.
  A.InsertRow(2);
  EXPECT_EQ(A.NrOfRows(), 1);
  // The handler is still set and can shrink the table again during Resize(1, 5). RemoveRow(5) must
  // end with a single row either way.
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
  // Removing the only row keeps the row count at one but empties that row.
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
  // Copies columns 0..2 of row 1 and its attribute onto row 3, including the empty column 1.
  A.CopyRow(1, 3);
  EXPECT_EQ(Changes.Count, 4);  // three cells and the attribute
  EXPECT_EQ(A.Elem(0, 3).ToString(), u"k");
  EXPECT_TRUE(A.Elem(1, 3).Empty());
  EXPECT_EQ(A.Elem(2, 3).ToString(), u"two");
  EXPECT_EQ(A.RowAttrib(3), 8);
  A.SetString(2, 3, u"own");  // a copy, not a shared slot
  EXPECT_EQ(A.Elem(2, 1).ToString(), u"two");
  // Row 4 lies past the three rows, and this call raises exactly one event.
  A.CopyRow(1, 4);
  EXPECT_EQ(Changes.Count, 5);

  Changes.Count = 0;
  A.Fill(u"f");
  // Fill writes every cell in columns 0..2 of the three rows, giving 3 x 3 = 9 events.
  EXPECT_EQ(Changes.Count, 9);
  EXPECT_EQ(A.Elem(0, 2).ToString(), u"f");
  EXPECT_EQ(A.RowAttrib(1), 8);  // Fill writes cells only
  A.Fill(u"");                   // an empty text clears
  EXPECT_EQ(Changes.Count, 9);
  EXPECT_TRUE(A.ColumnEmpty(0));
  // Unlike a non-empty fill, the empty fill also resets the row attributes.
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
  // Blanks count as empty for columns, just as they do for rows.
  EXPECT_TRUE(A.ColumnEmpty(2));
  A.SetString(2, 2, u" .");
  // A point is not a blank, so the cell counts as filled.
  EXPECT_FALSE(A.RowEmpty(2));
  EXPECT_FALSE(A.ColumnEmpty(2));
}

// -------------------------------------------------------------------------------------------------
// Searching

TEST(TStringArray, FindCell) {
  TStringArray A(nullptr);
  ASSERT_TRUE(A.Resize(2, 3));
  // The cells are (0,2) "abc", (2,3) "ABC" and (1,1) "xbx"; all others stay empty.
  A.SetString(0, 2, u"abc");
  A.SetString(2, 3, u"ABC");
  A.SetString(1, 1, u"xbx");
  // Each row gives the search text, case and exactness, the column and row bounds, and where the
  // match must be reported.
  struct TRow {
    const char* Name;
    const char16_t* Find;
    bool MatchCase, Exact;
    Integer ColLow, ColHigh, RowLow, RowHigh;
    bool Found;
    Integer Col = 0, Row = 0;  // compared only when Found
  };
  // clang-format off
  const TRow Rows[] = {
      {.Name = "ColLow -1 means every column", .Find = u"b", .MatchCase = true, .Exact = false,
       .ColLow = -1, .ColHigh = 0, .RowLow = -1, .RowHigh = -1, .Found = true, .Col = 1, .Row = 1},
      {.Name = "column 0 is searched", .Find = u"b", .MatchCase = true, .Exact = false,
       .ColLow = 0, .ColHigh = 0, .RowLow = -1, .RowHigh = -1, .Found = true, .Col = 0, .Row = 2},
      {.Name = "exact compares whole cells", .Find = u"b", .MatchCase = true, .Exact = true,
       .ColLow = -1, .ColHigh = -1, .RowLow = -1, .RowHigh = -1, .Found = false},
      {.Name = "exact whole cell in column 0", .Find = u"abc", .MatchCase = true, .Exact = true,
       .ColLow = -1, .ColHigh = -1, .RowLow = -1, .RowHigh = -1, .Found = true, .Col = 0, .Row = 2},
      {.Name = "ABC found without case", .Find = u"abc", .MatchCase = false, .Exact = true,
       .ColLow = 1, .ColHigh = 2, .RowLow = -1, .RowHigh = -1, .Found = true, .Col = 2, .Row = 3},
      {.Name = "ABC not found with case", .Find = u"abc", .MatchCase = true, .Exact = true,
       .ColLow = 1, .ColHigh = 2, .RowLow = -1, .RowHigh = -1, .Found = false},
      {.Name = "bounds in either order", .Find = u"ABC", .MatchCase = false, .Exact = false,
       .ColLow = 2, .ColHigh = 1, .RowLow = 3, .RowHigh = 2, .Found = true, .Col = 2, .Row = 3},
      {.Name = "only RowLow -1 is clamped to 1", .Find = u"b", .MatchCase = true, .Exact = false,
       .ColLow = 0, .ColHigh = 2, .RowLow = -1, .RowHigh = 2, .Found = true, .Col = 1, .Row = 1},
      {.Name = "high bounds clamped", .Find = u"b", .MatchCase = true, .Exact = false,
       .ColLow = 0, .ColHigh = 9, .RowLow = 2, .RowHigh = 99, .Found = true, .Col = 0, .Row = 2},
      {.Name = "the empty text is in every cell", .Find = u"", .MatchCase = true, .Exact = false,
       .ColLow = 2, .ColHigh = 2, .RowLow = 3, .RowHigh = 3, .Found = true, .Col = 2, .Row = 3},
      {.Name = "absent text", .Find = u"q", .MatchCase = false, .Exact = false,
       .ColLow = -1, .ColHigh = -1, .RowLow = -1, .RowHigh = -1, .Found = false},
  };
  // clang-format on
  for (const TRow& R : Rows) {
    SCOPED_TRACE(R.Name);
    // Col and Row start at -7, which shows that a failed search leaves them untouched.
    Integer Col = -7, Row = -7;
    // Rows are scanned one at a time across the columns. With rows 1..2 and columns 0..2, "xbx" at
    // (1,1) is found before "abc" at (0,2).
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
  // The physical rows hold b2, a1, b1, and the sort shows them as a1, b1, b2.
  A.Sort(1, 0, true);
  Integer Col = 0, Row = 0;
  ASSERT_TRUE(A.FindCell(u"b", true, 1, 1, -1, -1, Col, Row));
  EXPECT_EQ(Row, 2);  // "b1" is shown at display row 2
}

TEST(TStringArray, FindCellInSortedColumn) {
  TStringArray A(nullptr);
  // Compared without case, column 1 ascends, and "Berry", "berry" and "BERRY" form one run in rows
  // 2..4.
  FillColumn(A, {u"apple", u"Berry", u"berry", u"BERRY", u"cherry", u"date", u"fig"});
  struct TRow {
    const char* Name;
    const char16_t* Find;
    bool MatchCase;
    Integer Low, High;
    bool Found;
    // Row receives the row of the match or, when nothing is found, the last midpoint probed.
    Integer Row;
  };
  // clang-format off
  const TRow Rows[] = {
      {.Name = "the first of the run", .Find = u"berry", .MatchCase = false,
       .Low = -1, .High = -1, .Found = true, .Row = 2},
      {.Name = "the run reaches above RowLow", .Find = u"BERRY", .MatchCase = false,
       .Low = 4, .High = 7, .Found = true, .Row = 2},
      {.Name = "not sorted with case: the last midpoint", .Find = u"berry", .MatchCase = true,
       .Low = -1, .High = -1, .Found = false, .Row = 5},
      {.Name = "the last row", .Find = u"fig", .MatchCase = false,
       .Low = -1, .High = -1, .Found = true, .Row = 7},
      {.Name = "the first row", .Find = u"apple", .MatchCase = false,
       .Low = -1, .High = -1, .Found = true, .Row = 1},
      {.Name = "a one-row range", .Find = u"date", .MatchCase = false,
       .Low = 6, .High = 6, .Found = true, .Row = 6},
      {.Name = "the last remaining row of a two-row range", .Find = u"fig", .MatchCase = false,
       .Low = 6, .High = 7, .Found = true, .Row = 7},
      {.Name = "bounds in either order", .Find = u"fig", .MatchCase = false,
       .Low = 7, .High = 6, .Found = true, .Row = 7},
      {.Name = "bounds clamped", .Find = u"cherry", .MatchCase = false,
       .Low = 0, .High = 99, .Found = true, .Row = 5},
      {.Name = "absent, before the end: the last midpoint", .Find = u"banana", .MatchCase = false,
       .Low = -1, .High = -1, .Found = false, .Row = 1},
      {.Name = "absent, past the end: the last midpoint", .Find = u"zebra", .MatchCase = false,
       .Low = -1, .High = -1, .Found = false, .Row = 6},
  };
  // clang-format on
  for (const TRow& R : Rows) {
    SCOPED_TRACE(R.Name);
    Integer Row = -7;
    // The sixth argument is true here, where the column ascends. D below descends and is searched
    // with false.
    EXPECT_EQ(A.FindCellInSortedColumn(R.Find, R.MatchCase, 1, R.Low, R.High, true, Row), R.Found);
    // For "the run reaches above RowLow", the search lands on row 4 inside 4..7 and reports row 2,
    // the first row of the run, even though row 2 lies outside the bounds.
    EXPECT_EQ(Row, R.Row);
  }
  TStringArray D(nullptr);
  FillColumn(D, {u"z", u"m", u"m", u"b"});
  Integer Row = 0;
  // Rows 2 and 3 both hold "m", and the first row of that run, row 2, is reported.
  EXPECT_TRUE(D.FindCellInSortedColumn(u"M", false, 1, -1, -1, false, Row));
  EXPECT_EQ(Row, 2);
  EXPECT_TRUE(D.FindCellInSortedColumn(u"b", false, 9, -1, -1, false, Row));  // column clamped
  EXPECT_EQ(Row, 4);
}

// -------------------------------------------------------------------------------------------------
// Copying

TEST(TStringArray, AssignCopiesEverythingIntoItsOwnPool) {
  TStringArray A(nullptr);
  ASSERT_TRUE(A.Resize(2, 12));
  A.SetAllocRowsBy(4);
  // Twelve 200-character texts, each repeating one letter: b for row 1 up to m for row 12.
  for (Integer r = 1; r <= 12; ++r) A.SetString(2, r, String(200, static_cast<char16_t>(u'a' + r)));
  A.SetString(0, 3, u"zero");
  A.SetRowAttrib(2, 5);
  A.SetColAttrib(2, 6);
  // A descending sort on column 2 shows physical row 12 first and physical row 1 last.
  A.Sort(2, 0, false);
  int Changes = 0;
  // The change handler counts A's events. The other two handlers are set only so that their
  // copying can be checked.
  A.SetOnChange([&](TObject*) { ++Changes; });
  A.SetOnPercentDone([](TObject*, Integer) {});
  A.SetOnBeforeSortExchange([](TObject*, const String&, String&) {});

  TStringArray B(nullptr);
  B.Assign(&A);
  // Assign fills B without raising A's handler.
  EXPECT_EQ(Changes, 0);
  EXPECT_EQ(B.NrOfColumns(), 2);
  EXPECT_EQ(B.NrOfRows(), 12);
  EXPECT_EQ(B.AllocRowsBy(), 4);
  EXPECT_EQ(B.RowsAllocated(), A.RowsAllocated());
  // B gets the same page count and, below, the same address in every cell, so the pool is copied
  // together with its layout.
  EXPECT_EQ(B.NumBuffers(), A.NumBuffers());
  for (Integer r = 1; r <= 12; ++r) {
    EXPECT_EQ(B.SortOrder(r), A.SortOrder(r));
    for (Integer c = 0; c <= 2; ++c) EXPECT_EQ(B.CellAddress(c, r), A.CellAddress(c, r));
  }
  EXPECT_EQ(Column(B, 2), Column(A, 2));
  EXPECT_EQ(B.RowAttrib(11), 5);  // row 2 is shown at 11 in descending order
  EXPECT_EQ(B.ColAttrib(2), 6);
  // The percent and sort-exchange handlers are copied across.
  EXPECT_TRUE(B.OnPercentDone());
  EXPECT_TRUE(B.OnBeforeSortExchange());
  B.SetString(2, 1, u"b's own");  // in place in B's pool only
  EXPECT_NE(A.Elem(2, 1).ToString(), u"b's own");
  EXPECT_EQ(Changes, 1);  // B fires A's handler
  TStringArray C(nullptr);
  // AssignTo copies the other way, from A into C.
  A.AssignTo(&C);
  EXPECT_EQ(Column(C, 2), Column(A, 2));
  TPersistent Other;
  // A plain TPersistent is not accepted as a source and throws EConvertError.
  EXPECT_THROW(B.Assign(&Other), EConvertError);
}

}  // namespace
}  // namespace vyn
