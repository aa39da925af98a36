// TStringList's positions, sorting, searching, text and assignment, against hand-worked tables,
// a linear search, round trips and the errors its header documents.
#include "vyn/platform/stringlist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "vyn/platform/exceptions.h"
#include "vyn/platform/strings.h"

namespace vyn {
namespace {

// Copies the strings through the list's iterators, so whole-list checks compare two vectors and
// gtest prints every item when they differ.
std::vector<String> Items(const TStringList& L) {
  return std::vector<String>(L.begin(), L.end());
}

// Builds the list with Add on a fresh list. The tests rely on a fresh list being unsorted, so the
// strings keep the order given here until a test calls SetSorted.
TStringList Make(std::initializer_list<const char16_t*> Strings) {
  TStringList L;
  for (const char16_t* S : Strings) L.Add(S);
  return L;
}

// The message of the EStringListError that Call raises, or "no exception".
std::string ListErrorOf(const std::function<void()>& Call) {
  try {
    Call();
  } catch (const EStringListError& E) {
    // Only EStringListError is turned into its message, read as UTF-8. Any other exception leaves
    // this helper and fails the test.
    return StringToUtf8(E.Message());
  }
  return "no exception";
}

TEST(TStringList, AddInsertDeleteKeepPositions) {
  TStringList L;
  EXPECT_EQ(L.Add(u"b"), 0);
  EXPECT_EQ(L.Add(u"d"), 1);
  L.Insert(0, u"a");
  L.Insert(2, u"c");
  L.Insert(L.Count(), u"e");  // Count appends
  EXPECT_EQ(Items(L), (std::vector<String>{u"a", u"b", u"c", u"d", u"e"}));
  // Deleting index 1 removes "b" and shifts "c", "d" and "e" down by one. SetStrings then replaces
  // index 0 in place without moving anything.
  L.Delete(1);
  L.SetStrings(0, u"A");
  EXPECT_EQ(Items(L), (std::vector<String>{u"A", u"c", u"d", u"e"}));
  EXPECT_EQ(L.Strings(3), u"e");
  L.Clear();
  EXPECT_EQ(L.Count(), 0);
}

TEST(TStringList, IndexOutOfRangeRaises) {
  struct Row {
    const char* Name;
    std::function<void(TStringList&)> Call;
    const char* Message;
  };
  // With three strings, Strings, SetStrings and Delete accept only indexes 0..2. Insert also
  // accepts 3, because inserting at Count appends, so Insert(4) is its first bad index. Each
  // message quotes the rejected index.
  const Row Rows[] = {
      {"Strings(-1)", [](TStringList& L) { L.Strings(-1); }, "List index out of bounds (-1)"},
      {"Strings(Count)", [](TStringList& L) { L.Strings(3); }, "List index out of bounds (3)"},
      {"SetStrings(Count)", [](TStringList& L) { L.SetStrings(3, u"x"); },
       "List index out of bounds (3)"},
      {"Delete(Count)", [](TStringList& L) { L.Delete(3); }, "List index out of bounds (3)"},
      {"Delete(-1)", [](TStringList& L) { L.Delete(-1); }, "List index out of bounds (-1)"},
      {"Insert(Count + 1)", [](TStringList& L) { L.Insert(4, u"x"); },
       "List index out of bounds (4)"},
      {"Insert(-1)", [](TStringList& L) { L.Insert(-1, u"x"); }, "List index out of bounds (-1)"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    // Each row gets a fresh list, so one row cannot affect the next. The second check shows that a
    // refused call leaves the list as it was.
    TStringList L = Make({u"a", u"b", u"c"});
    EXPECT_EQ(ListErrorOf([&] { R.Call(L); }), R.Message);
    EXPECT_EQ(Items(L), (std::vector<String>{u"a", u"b", u"c"})) << "list changed";
  }
  TStringList Empty;
  // On an empty list even index 0 is out of range.
  EXPECT_THROW(Empty.Strings(0), EStringListError);
  EXPECT_THROW(Empty.Strings(0), Exception);  // part of the family
}

TEST(TStringList, IndexOfFoldsAsciiLettersOnly) {
  struct Row {
    const char16_t* Search;
    bool CaseSensitive;
    bool Sorted;
    Integer Expected;
  };
  // Unsorted, the list reads zeta, alpha, été, beta. Sorted under either comparison it reads
  // alpha, beta, zeta, été, because é (U+00E9) lies above every ASCII letter, so "Zeta" found in
  // the sorted list is at 2. "Été" never matches "été", since only A..Z and a..z are folded.
  const Row Rows[] = {
      {u"ALPHA", false, false, 1},         {u"alpha", true, false, 1},
      {u"ALPHA", true, false, -1},         {u"\u00C9t\u00E9", false, false, -1},
      {u"\u00E9t\u00E9", false, false, 2}, {u"missing", false, false, -1},
      {u"ALPHA", false, true, 0},          {u"ALPHA", true, true, -1},
      {u"\u00C9T\u00E9", false, true, -1}, {u"Zeta", false, true, 2},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(StringToUtf8(R.Search) + (R.CaseSensitive ? " case-sensitive" : "") +
                 (R.Sorted ? " sorted" : ""));
    TStringList L = Make({u"zeta", u"alpha", u"\u00E9t\u00E9", u"beta"});
    // The case mode is set before sorting is turned on, so the sort already uses the row's
    // comparison.
    L.SetCaseSensitive(R.CaseSensitive);
    L.SetSorted(R.Sorted);
    EXPECT_EQ(L.IndexOf(R.Search), R.Expected);
  }
}

// Trace of the returned positions: "alpha" goes before "delta" (0). "Charlie" compares as
// "charlie" and falls between them (1). "bravo" lands between "alpha" and "Charlie" (1). "_under"
// goes first (0).
TEST(TStringList, SortedListKeepsOrderOnAdd) {
  TStringList L;
  L.SetSorted(true);
  EXPECT_EQ(L.Add(u"delta"), 0);
  EXPECT_EQ(L.Add(u"alpha"), 0);
  EXPECT_EQ(L.Add(u"Charlie"), 1);
  EXPECT_EQ(L.Add(u"bravo"), 1);
  EXPECT_EQ(L.Add(u"_under"), 0);  // "_" sorts before the folded letters
  // If letters were compared as capitals (U+0041..U+005A), "_" (U+005F) would sort after them, so
  // this expected order fixes which way letters are folded.
  EXPECT_EQ(Items(L), (std::vector<String>{u"_under", u"alpha", u"bravo", u"Charlie", u"delta"}));

  // Case-sensitive order is by code unit: capitals and "_" come before small letters.
  L.SetCaseSensitive(true);
  // Switching the comparison on a sorted list re-sorts it: "C" is U+0043 and "_" is U+005F, and
  // both are below "a" at U+0061.
  EXPECT_EQ(Items(L), (std::vector<String>{u"Charlie", u"_under", u"alpha", u"bravo", u"delta"}));

  // Turning sorting off keeps the order; Add then appends.
  L.SetSorted(false);
  // With sorting off, Add returns the new string's index, which equals Count before the call.
  EXPECT_EQ(L.Add(u"aardvark"), 5);
  EXPECT_EQ(L.Strings(5), u"aardvark");
}

TEST(TStringList, SortedListRefusesPositionalChanges) {
  TStringList L = Make({u"b", u"a"});
  L.SetSorted(true);
  // Insert and SetStrings could break the order, so a sorted list refuses both with the same
  // message and keeps its strings.
  EXPECT_EQ(ListErrorOf([&] { L.Insert(0, u"z"); }), "Operation not allowed on sorted list");
  EXPECT_EQ(ListErrorOf([&] { L.SetStrings(0, u"z"); }), "Operation not allowed on sorted list");
  EXPECT_EQ(Items(L), (std::vector<String>{u"a", u"b"}));
}

TEST(TStringList, DuplicatesInSortedList) {
  struct Row {
    const char* Name;
    TDuplicates Mode;
    Integer ExpectedIndex;
    std::vector<String> Expected;
  };
  // "BETA" equals "Beta" under the default case-insensitive comparison. dupIgnore returns the
  // match's index (1) and adds nothing. dupAccept places the new string after the equal one, at 2.
  const Row Rows[] = {
      {"ignore returns the existing index", dupIgnore, 1, {u"a", u"Beta", u"c"}},
      {"accept goes after the equal ones", dupAccept, 2, {u"a", u"Beta", u"BETA", u"c"}},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TStringList L = Make({u"c", u"Beta", u"a"});
    L.SetSorted(true);
    L.SetDuplicates(R.Mode);
    EXPECT_EQ(L.Add(u"BETA"), R.ExpectedIndex);
    EXPECT_EQ(Items(L), R.Expected);
  }

  TStringList L = Make({u"c", u"Beta", u"a"});
  L.SetSorted(true);
  L.SetDuplicates(dupError);
  // dupError raises and leaves the list untouched.
  EXPECT_EQ(ListErrorOf([&] { L.Add(u"beta"); }), "String list does not allow duplicates");
  EXPECT_EQ(Items(L), (std::vector<String>{u"a", u"Beta", u"c"}));
  L.SetCaseSensitive(true);      // now "Beta", "a", "c"
  // The case-sensitive order is "Beta", "a", "c". "beta" (b is U+0062) falls between "a" and "c",
  // so it counts as new and goes to index 2.
  EXPECT_EQ(L.Add(u"beta"), 2);  // different under the case-sensitive comparison

  // An unsorted list accepts duplicates whatever the mode.
  TStringList U = Make({u"x"});
  U.SetDuplicates(dupError);
  // The second "x" is simply appended at 1.
  EXPECT_EQ(U.Add(u"x"), 1);
}

TEST(TStringList, SortedSearchMatchesLinearSearch) {
  // A shuffled set of keys (a multiplicative walk over 0..96) checks the bisection everywhere.
  TStringList L;
  L.SetSorted(true);
  std::vector<String> Keys;
  // (I * 37) % 97 visits each value 0..96 exactly once, because 97 is prime. The value gives the
  // letter (value % 26) and the digit (value / 26, 0..3). For I = 1 the value is 37, giving "kL1";
  // for I = 3 it is 14, giving "kO0". So the 97 keys are distinct and arrive out of order.
  for (int I = 0; I < 97; ++I) {
    const String Key = u"k" + String(1, char16_t(u'A' + (I * 37) % 97 % 26)) +
                       String(1, char16_t(u'0' + (I * 37) % 97 / 26));
    Keys.push_back(Key);
    L.Add(Key);
  }
  // Comparing UTF-8 bytes agrees with the list's case-insensitive order here, because every key
  // has the same shape: small k, capital letter, digit.
  ASSERT_TRUE(std::is_sorted(L.begin(), L.end(), [](const String& A, const String& B) {
    return StringToUtf8(A) < StringToUtf8(B);
  }));
  for (const String& K : Keys) {
    const Integer I = L.IndexOf(K);
    ASSERT_GE(I, 0) << StringToUtf8(K);
    EXPECT_EQ(L.Strings(I), K);
  }
  // The misses probe both ends and the gaps. "" and "k" sort before every key, and "kA" is a
  // proper prefix of "kA0". Z only pairs with digits 0..2, so "kZ9" is absent. "l" sorts after all
  // keys, and "kM00" is one unit longer than the present "kM0".
  for (const char16_t* Missing : {u"", u"k", u"kA", u"kZ9", u"l", u"kM00"}) {
    EXPECT_EQ(L.IndexOf(Missing), -1) << StringToUtf8(Missing);
  }
}

TEST(TStringList, SortIsStableUnderFoldedComparison) {
  TStringList L = Make({u"b", u"B", u"a", u"A", u"b"});
  // Under the case-insensitive comparison "a" and "A" tie, as do the three b's. A stable sort
  // keeps each tie group in input order: a before A, then b, B, b.
  L.Sort();
  EXPECT_EQ(Items(L), (std::vector<String>{u"a", u"A", u"b", u"B", u"b"}));
  EXPECT_FALSE(L.Sorted());  // Sort does not turn the mode on
}

TEST(TStringList, TextEndsEveryStringWithCrLf) {
  EXPECT_EQ(TStringList().Text(), u"");
  // The last string also gets CR LF, so the text of n strings holds n line ends. An empty list
  // gives empty text, not a lone CR LF.
  EXPECT_EQ(Make({u"a", u"", u"b"}).Text(), u"a\r\n\r\nb\r\n");
}

TEST(TStringList, SetTextSplitsAtEveryLineBreak) {
  struct Row {
    const char* Name;
    String Text;
    std::vector<String> Expected;
  };
  // Each row starts from a list holding "old", so a correct result also shows that SetText clears
  // first. A final break adds no empty string. CR LF is one break, but LF CR and CR CR LF are two
  // each.
  const Row Rows[] = {
      {"CR LF with final break", u"a\r\nb\r\n", {u"a", u"b"}},
      {"without final break", u"a\r\nb", {u"a", u"b"}},
      {"empty text", u"", {}},
      {"only a break", u"\r\n", {u""}},
      {"LF and CR alone", u"a\nb\rc", {u"a", u"b", u"c"}},
      {"LF CR is two breaks", u"a\n\rb", {u"a", u"", u"b"}},
      {"CR CR LF is two breaks", u"a\r\r\nb", {u"a", u"", u"b"}},
      {"empty lines", u"\n\n", {u"", u""}},
      {"blanks kept", u" a \r\n", {u" a "}},
      {"NUL kept", String(u"a\0b", 3), {String(u"a\0b", 3)}},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TStringList L = Make({u"old"});
    L.SetText(R.Text);
    EXPECT_EQ(Items(L), R.Expected);
  }
}

TEST(TStringList, TextRoundTrips) {
  // The trailing empty string survives because Text ends it with CR LF and SetText makes no string
  // for a final break.
  const TStringList Source = Make({u"first", u"", u" blank ", u"\u00E9t\u00E9", u""});
  TStringList Copy;
  Copy.SetText(Source.Text());
  EXPECT_EQ(Items(Copy), Items(Source));
}

TEST(TStringList, SetTextOnSortedListAddsByRules) {
  TStringList L;
  L.SetSorted(true);
  // The default duplicates mode drops "A" as equal to "a" under the case-insensitive comparison,
  // while the other lines are placed in order.
  L.SetText(u"c\r\na\r\nb\r\nA\r\n");
  EXPECT_EQ(Items(L), (std::vector<String>{u"a", u"b", u"c"}));  // "A" ignored as duplicate

  L.SetDuplicates(dupError);
  // "X" duplicates "x" only after "x" and "y" were read. The list still holding "a", "b", "c"
  // shows that SetText applies all of the text or none of it.
  EXPECT_THROW(L.SetText(u"x\r\ny\r\nX\r\n"), EStringListError);
  EXPECT_EQ(Items(L), (std::vector<String>{u"a", u"b", u"c"})) << "refused text changed the list";
}

TEST(TStringList, AddStrings) {
  TStringList L = Make({u"x", u"y"});
  L.AddStrings(Make({u"a", u"b"}));
  EXPECT_EQ(Items(L), (std::vector<String>{u"x", u"y", u"a", u"b"}));
  L.AddStrings(L);  // itself: each string once more
  // Each of the four strings appears exactly twice, so only the strings present when the call
  // began are added.
  EXPECT_EQ(Items(L), (std::vector<String>{u"x", u"y", u"a", u"b", u"x", u"y", u"a", u"b"}));

  TStringList S = Make({u"m", u"c"});
  S.SetSorted(true);
  // "M" matches "m" case-insensitively and is ignored, leaving four strings.
  S.AddStrings(Make({u"z", u"a", u"M"}));
  EXPECT_EQ(Items(S), (std::vector<String>{u"a", u"c", u"m", u"z"}));

  S.SetDuplicates(dupError);
  // "b" would be accepted, but "C" duplicates "c". The check afterwards shows that "b" was not
  // kept either.
  EXPECT_THROW(S.AddStrings(Make({u"b", u"C"})), EStringListError);
  EXPECT_EQ(Items(S), (std::vector<String>{u"a", u"c", u"m", u"z"})) << "partly added";
}

// A TPersistent that is not a string list, used to check that Assign refuses a foreign source.
class TOther : public TPersistent {};

TEST(TStringList, AssignCopiesStringsAndSettings) {
  TStringList Source = Make({u"b", u"a"});
  Source.SetSorted(true);
  Source.SetCaseSensitive(true);
  Source.SetDuplicates(dupError);
  TStringList Target = Make({u"old"});
  Target.Assign(&Source);
  EXPECT_EQ(Items(Target), (std::vector<String>{u"a", u"b"}));
  EXPECT_TRUE(Target.Sorted());
  EXPECT_TRUE(Target.CaseSensitive());
  EXPECT_EQ(Target.Duplicates(), dupError);
  Source.Add(u"c");
  // Adding to Source after Assign leaves Target at two strings, so Target holds its own copy of
  // the strings.
  EXPECT_EQ(Target.Count(), 2) << "copy shares storage";

  // Assigning a list to itself leaves its strings unchanged.
  Target.Assign(&Target);
  EXPECT_EQ(Items(Target), (std::vector<String>{u"a", u"b"}));

  TOther Other;
  try {
    Target.Assign(&Other);
    FAIL() << "no exception";
  } catch (const EConvertError& E) {
    // The message names the source's class and then the target's class.
    EXPECT_EQ(StringToUtf8(E.Message()), "Cannot assign a TOther to a TStringList");
  }
  // A null source is refused with the same exception type, and neither refusal changes Target.
  EXPECT_THROW(Target.Assign(nullptr), EConvertError);
  EXPECT_EQ(Items(Target), (std::vector<String>{u"a", u"b"}));
}

TEST(TStringList, RangeForVisitsInOrder) {
  const TStringList L = Make({u"x", u"y", u"z"});
  String Joined;
  for (const String& S : L) Joined += S;
  EXPECT_EQ(Joined, u"xyz");
}

}  // namespace
}  // namespace vyn
