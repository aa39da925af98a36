// String array sorting under handlers that change the table in mid-sort: the display order stays a
// permutation that the array's own operations (UnSort, Resize, AddRow, CommitSorting) treat
// truthfully, checked against the physical rows and the order each handler leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "vyn/dstruct/strarray.h"
#include "vyn/platform/convert.h"
#include "vyn/platform/exceptions.h"
#include "vyn/platform/random.h"
#include "vyn/platform/strings.h"

#include "tests/support/strarray_tables.h"

namespace vyn {
namespace {

using testutil::Column;
using testutil::FillColumn;
using testutil::TChangeCounter;

constexpr Integer kRows = 12;

// Twelve rows: column 0 names the physical row ("p1".."p12"), column 1 holds distinct keys that
// need exchanges in every pass, column 2 another text.
void MakeTable(TStringArray& A) {
  ASSERT_TRUE(A.Resize(2, kRows));
  for (Integer p = 1; p <= kRows; ++p) {
    A.SetString(0, p, u"p" + IntToStr(p));
    A.SetString(1, p, String(1, static_cast<char16_t>(u'a' + (p * 5) % kRows)));
    A.SetString(2, p, u"x" + IntToStr(kRows - p));
  }
}

std::vector<Integer> Order(const TStringArray& A) {
  std::vector<Integer> Out;
  for (Integer r = 1; r <= A.NrOfRows(); ++r) Out.push_back(A.SortOrder(r));
  return Out;
}

std::vector<Integer> Identity(Integer N) {
  std::vector<Integer> Out(static_cast<std::size_t>(N));
  std::iota(Out.begin(), Out.end(), 1);
  return Out;
}

// Every cell of every display row, columns 0..NrOfColumns, and the row attributes.
std::vector<std::vector<String>> Shown(const TStringArray& A) {
  std::vector<std::vector<String>> Out;
  for (Integer r = 1; r <= A.NrOfRows(); ++r) {
    std::vector<String> Row;
    for (Integer c = 0; c <= A.NrOfColumns(); ++c) Row.push_back(A.Elem(c, r));
    Row.push_back(IntToStr(A.RowAttrib(r)));
    Out.push_back(Row);
  }
  return Out;
}

// Column 0 of the physical rows 1..NrOfRows, read through the display order (which must be a
// permutation for this to be complete).
std::vector<String> PhysicalLabels(const TStringArray& A) {
  std::vector<String> Out(static_cast<std::size_t>(A.NrOfRows()));
  for (Integer r = 1; r <= A.NrOfRows(); ++r) {
    const Integer p = A.SortOrder(r);
    if (p >= 1 && p <= A.NrOfRows()) Out[static_cast<std::size_t>(p - 1)] = A.Elem(0, r);
  }
  return Out;
}

bool IsPermutation(const TStringArray& A) {
  std::vector<Integer> O = Order(A);
  std::sort(O.begin(), O.end());
  return O == Identity(A.NrOfRows());
}

// What a handler does to the table in mid-sort.
struct TMischief {
  const char* Name;
  std::function<void(TStringArray&)> Act;
};

const std::vector<TMischief>& Mischiefs() {
  static const std::vector<TMischief> Rows = {
      {.Name = "UnSort", .Act = [](TStringArray& A) { A.UnSort(); }},
      {.Name = "SetNrCols", .Act = [](TStringArray& A) { A.SetNrCols(3); }},
      {.Name = "Resize dropping a column, rows kept",
       .Act = [](TStringArray& A) { A.Resize(1, kRows); }},
      {.Name = "Resize to fewer rows and back",
       .Act =
           [](TStringArray& A) {
             A.SetNrRows(kRows - 3);
             A.SetNrRows(kRows);
           }},
      {.Name = "Resize to fewer rows", .Act = [](TStringArray& A) { A.SetNrRows(kRows - 3); }},
      {.Name = "Resize to more rows", .Act = [](TStringArray& A) { A.Resize(2, kRows + 3); }},
      {.Name = "AddRow", .Act = [](TStringArray& A) { A.AddRow(); }},
      {.Name = "InsertRow", .Act = [](TStringArray& A) { A.InsertRow(2); }},
      {.Name = "RemoveRow", .Act = [](TStringArray& A) { A.RemoveRow(2); }},
      {.Name = "Clear", .Act = [](TStringArray& A) { A.Clear(); }},
      {.Name = "CommitSorting", .Act = [](TStringArray& A) { A.CommitSorting(); }},
      {.Name = "SetSortOrder exchanging two rows",
       .Act =
           [](TStringArray& A) {
             const Integer First = A.SortOrder(1);
             A.SetSortOrder(1, A.SortOrder(2));
             A.SetSortOrder(2, First);
           }},
      {.Name = "Sort by another column", .Act = [](TStringArray& A) { A.Sort(2, 0, false); }},
      {.Name = "Assign from another table",
       .Act =
           [](TStringArray& A) {
             TStringArray B(nullptr);
             MakeTable(B);
             B.SetString(1, 4, u"zz");
             A.Assign(&B);
           }},
  };
  return Rows;
}

// What the test does after the sort, and what the display order must then be.
struct TFollowUp {
  const char* Name;
  std::function<void(TStringArray& A, const std::vector<String>& Physical)> Check;
};

const std::vector<TFollowUp>& FollowUps() {
  static const std::vector<TFollowUp> Rows = {
      {.Name = "UnSort restores the physical order",
       .Check =
           [](TStringArray& A, const std::vector<String>& Physical) {
             A.UnSort();
             EXPECT_EQ(Order(A), Identity(A.NrOfRows()));
             EXPECT_EQ(Column(A, 0), Physical);
           }},
      {.Name = "CommitSorting keeps what every row shows",
       .Check =
           [](TStringArray& A, const std::vector<String>&) {
             const auto Before = Shown(A);
             A.CommitSorting();
             EXPECT_EQ(Order(A), Identity(A.NrOfRows()));
             EXPECT_EQ(Shown(A), Before);
           }},
      {.Name = "AddRow shows the physical order and an empty row",
       .Check =
           [](TStringArray& A, std::vector<String> Physical) {
             A.AddRow();
             Physical.push_back(String());
             EXPECT_EQ(Order(A), Identity(A.NrOfRows()));
             EXPECT_EQ(Column(A, 0), Physical);
           }},
      {.Name = "SetNrCols shows the physical order",
       .Check =
           [](TStringArray& A, const std::vector<String>& Physical) {
             A.SetNrCols(A.NrOfColumns() + 1);
             EXPECT_EQ(Order(A), Identity(A.NrOfRows()));
             EXPECT_EQ(Column(A, 0), Physical);
           }},
      {.Name = "Resize to fewer rows keeps the first physical rows",
       .Check =
           [](TStringArray& A, std::vector<String> Physical) {
             A.SetNrRows(A.NrOfRows() - 1);
             Physical.pop_back();
             EXPECT_EQ(Order(A), Identity(A.NrOfRows()));
             EXPECT_EQ(Column(A, 0), Physical);
             A.SetNrRows(A.NrOfRows() + 1);  // the row that came back is empty
             EXPECT_EQ(A.Elem(0, A.NrOfRows()), u"");
           }},
  };
  return Rows;
}

// Where in the sort the handler strikes.
enum TTrigger { trHook, trProgress };

// Sorts a fresh table while a handler does M once, then checks the order and does F.
void SortWithMischief(TTrigger Trigger, const TMischief& M, const TFollowUp& F) {
  TStringArray A(nullptr);
  MakeTable(A);
  bool Done = false;
  std::vector<Integer> Left;     // the display order the handler left
  std::vector<String> Physical;  // the physical rows the handler left
  const auto Strike = [&] {
    if (Done) return;
    Done = true;
    M.Act(A);
    Left = Order(A);
    Physical = PhysicalLabels(A);
  };
  int Calls = 0;
  if (Trigger == trHook) {
    // The ninth key is the first of the second pass's second comparison: rows have been
    // exchanged before it.
    A.SetOnBeforeSortExchange([&](TObject*, const String&, String&) {
      if (++Calls == 9) Strike();
    });
  } else {
    A.SetOnPercentDone([&](TObject*, Integer P) {
      if (P > 0 && P < 100) Strike();
    });
  }
  A.Sort(1, 0, true);
  ASSERT_TRUE(Done);
  A.SetOnBeforeSortExchange(nullptr);
  A.SetOnPercentDone(nullptr);

  ASSERT_TRUE(IsPermutation(A)) << "the order after the sort is not a permutation";
  EXPECT_EQ(Order(A), Left) << "the sort went on after the handler had set the order";
  // Every physical row is shown once, and every cell can be read and written.
  std::vector<String> Labels = Column(A, 0), Expected = Physical;
  std::sort(Labels.begin(), Labels.end());
  std::sort(Expected.begin(), Expected.end());
  EXPECT_EQ(Labels, Expected);
  EXPECT_EQ(Shown(A).size(), static_cast<std::size_t>(A.NrOfRows()));
  for (Integer r = 1; r <= A.NrOfRows(); ++r) A.SetString(1, r, u"w" + IntToStr(r));
  for (Integer r = 1; r <= A.NrOfRows(); ++r) EXPECT_EQ(A.Elem(1, r), u"w" + IntToStr(r));

  F.Check(A, Physical);
  ASSERT_TRUE(IsPermutation(A));
  // A later sort without handlers still orders every row.
  A.Sort(1, 0, false);
  ASSERT_TRUE(IsPermutation(A));
  const std::vector<String> Keys = Column(A, 1);
  EXPECT_TRUE(std::is_sorted(Keys.rbegin(), Keys.rend()));
}

TEST(TStringArraySort, HandlerChangingTheOrderInMidSortLeavesAPermutation) {
  for (const TTrigger Trigger : {trHook, trProgress}) {
    for (const TMischief& M : Mischiefs()) {
      for (const TFollowUp& F : FollowUps()) {
        SCOPED_TRACE(std::string(Trigger == trHook ? "OnBeforeSortExchange" : "OnPercentDone") +
                     ": " + M.Name + ", then " + F.Name);
        SortWithMischief(Trigger, M, F);
      }
    }
  }
}

TEST(TStringArraySort, RowsBeyondTheTableStayEmptyAfterAResetInMidSort) {
  // The chain a wrong order would start: shrink, write every cell (spilling into further pool
  // pages), Clear (the pool back to one page), grow again. Rows that come back must be empty, not
  // point into pages that are gone.
  TStringArray A(nullptr);
  MakeTable(A);
  bool Done = false;
  A.SetOnPercentDone([&](TObject*, Integer P) {
    if (P > 0 && !Done) {
      Done = true;
      A.UnSort();
    }
  });
  A.Sort(1, 0, true);
  A.SetOnPercentDone(nullptr);
  ASSERT_TRUE(Done);
  A.SetNrRows(kRows / 2);
  for (Integer Len = 200; Len <= 255; ++Len) {  // each longer text moves to a new slot
    for (Integer r = 1; r <= A.NrOfRows(); ++r) {
      for (Integer c = 0; c <= A.NrOfColumns(); ++c)
        A.SetString(c, r, String(static_cast<std::size_t>(Len), u'q'));
    }
  }
  ASSERT_GT(A.NumBuffers(), 2);
  A.Clear();
  ASSERT_EQ(A.NumBuffers(), 1);
  A.SetNrRows(kRows);
  for (const auto& Row : Shown(A)) {
    for (std::size_t c = 0; c + 1 < Row.size(); ++c) EXPECT_EQ(Row[c], u"");
  }
}

TEST(TStringArraySort, HandlerWritingCellsDoesNotEndTheSort) {
  // Cell writes leave the order to the sort: it finishes with the new keys.
  TStringArray A(nullptr);
  MakeTable(A);
  int Calls = 0;
  A.SetOnBeforeSortExchange([&](TObject*, const String&, String&) {
    if (++Calls == 9) {
      for (Integer r = 1; r <= A.NrOfRows(); ++r) A.SetString(1, r, A.Elem(2, r));
    }
  });
  A.Sort(1, 0, true);
  ASSERT_TRUE(IsPermutation(A));
  const std::vector<String> Keys = Column(A, 1);
  EXPECT_TRUE(std::is_sorted(Keys.begin(), Keys.end()));
  EXPECT_EQ(Column(A, 1), Column(A, 2));
}

TEST(TStringArraySort, HandlerMayReplaceItself) {
  // Each handler captures enough to be held on the heap and uses its captures after replacing
  // itself; the replacement takes over for the rest of the sort.
  const std::vector<String> Texts = {u"100", u"9", u"10", u"7", u"1000", u"85", u"3", u"42"};
  const auto Pad = [](TObject*, const String& In, String& Out) {
    Out = String(8 - In.size(), u'0') + In;
  };
  {
    SCOPED_TRACE("OnBeforeSortExchange");
    TStringArray A(nullptr);
    ASSERT_TRUE(A.Resize(1, static_cast<Integer>(Texts.size())));
    for (std::size_t I = 0; I < Texts.size(); ++I)
      A.SetString(1, static_cast<Integer>(I) + 1, Texts[I]);
    std::vector<String> Seen;
    const String Tag(40, u'h');
    A.SetOnBeforeSortExchange([&A, &Seen, Pad, Tag](TObject*, const String& In, String&) {
      A.SetOnBeforeSortExchange(Pad);
      Seen.push_back(Tag + In);
    });
    A.Sort(1, 0, true);
    ASSERT_EQ(Seen.size(), 1u);
    EXPECT_EQ(Seen[0], String(40, u'h') + u"100");
    EXPECT_EQ(Column(A, 1),
              (std::vector<String>{u"3", u"7", u"9", u"10", u"42", u"85", u"100", u"1000"}));
  }
  {
    SCOPED_TRACE("OnPercentDone");
    TStringArray A(nullptr);
    ASSERT_TRUE(A.Resize(1, static_cast<Integer>(Texts.size())));
    for (std::size_t I = 0; I < Texts.size(); ++I)
      A.SetString(1, static_cast<Integer>(I) + 1, Texts[I]);
    std::vector<Integer> First, Later;
    const std::vector<Integer> Padding(16, 7);
    A.SetOnPercentDone([&A, &First, &Later, Padding](TObject*, Integer P) {
      A.SetOnPercentDone([&Later](TObject*, Integer Q) { Later.push_back(Q); });
      First.push_back(P + Padding[15] - 7);
    });
    A.Sort(1, 0, true);
    EXPECT_EQ(First, (std::vector<Integer>{0}));
    ASSERT_FALSE(Later.empty());
    EXPECT_EQ(Later.back(), 100);
  }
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

}  // namespace
}  // namespace vyn
