// Searching and tokenizing: tables of documented examples and hand-worked cases, random
// cross-checks against plain reference searches, and round trips (parsing is in parse_test.cpp).
#include "vyn/text/search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "vyn/platform/strings.h"

#include "tests/support/texts.h"

namespace vyn {
namespace {

using testutil::CodeRange;
using testutil::Show;

// ---- WordSeps ----

TEST(WordSeps, HoldsExactlyTheTwentySixInitialMembers) {
  // The NUL is built separately because a char16_t literal that begins with a NUL would be read as
  // empty by the pointer constructor; the literal adds LF, CR, blank and 22 punctuation marks.
  const String Members = String(1, u'\0') + u"\n\r \"#%'()*+,-./:;<=>[\\]{}";
  // Guards against a mistyped literal, so that the membership loop below compares against exactly
  // 26 codes.
  ASSERT_EQ(Members.size(), 26u);
  // Each code from 0 to 255 must be a member exactly when it appears in Members, which checks both
  // that nothing is missing and that nothing is extra.
  for (unsigned C = 0; C < 256; ++C) {
    SCOPED_TRACE(C);
    EXPECT_EQ(WordSeps.Contains(static_cast<WideChar>(C)),
              Members.find(WideChar(C)) != String::npos);
  }
  EXPECT_EQ(WordSeps.Count(), 26u);
  // Common punctuation and tab stay outside the set; the int cast prints the failing code as a
  // number.
  for (WideChar C : String(u"!?&$@_|~\t")) EXPECT_FALSE(WordSeps.Contains(C)) << int(C);
  EXPECT_FALSE(WordSeps.Contains(u'\u2014'));  // above 255: never a separator
}

// Changes WordSeps for the life of the object.
class TWordSepsChange {
 public:
  // Copies the whole set before the change, so the destructor restores the exact earlier contents
  // even when Extra was already a member.
  explicit TWordSepsChange(WideChar Extra) : FSaved(WordSeps) { WordSeps.Include(Extra); }
  // Runs on every scope exit, including the early return of a failed ASSERT, so one test cannot
  // leak a changed WordSeps into the next.
  ~TWordSepsChange() { WordSeps = FSaved; }

 private:
  TCharSet FSaved;
};

// With '!' outside the set, "ab!cd " is one run followed by a blank; with '!' added it becomes
// "ab" and "cd", each two long and followed by a separator, so the count is 2.
TEST(WordSeps, ChangingItChangesTheWordFunctions) {
  EXPECT_EQ(CountWords(u"ab!cd "), 1);
  EXPECT_EQ(ExtractWordFromString(u"ab!cd", 1), u"ab!cd");
  {
    TWordSepsChange Change(u'!');
    EXPECT_EQ(CountWords(u"ab!cd "), 2);
    EXPECT_EQ(ExtractWordFromString(u"ab!cd", 1), u"ab");
  }
  // Checks that the separator set was restored once the change went out of scope.
  EXPECT_EQ(CountWords(u"ab!cd "), 1);
}

// ---- NumberedPos, PosLast ----

struct NumberedPosRow {
  const char* Name;
  String Pattern, Text;
  // Start is a 1-based position where the search begins, and a match at Start itself counts; N
  // picks which occurrence, counted from Start.
  Integer Start, N;
  bool IgnoreCase;
  // Expected is the 1-based position of the match, or 0 when there is none.
  Integer Expected;
};

// "aa" in "aaaa" shows non-overlap: the first match takes positions 1 and 2 and the search resumes
// at 3, so the second match is at 3 and there is no third. The last row expects é not to fold to
// É, so the first case-insensitive match is at 2.
TEST(NumberedPos, FindsTheNthNonOverlappingOccurrence) {
  const NumberedPosRow Rows[] = {
      {"first", u"bc", u"abcabc", 1, 1, false, 2},
      {"second", u"bc", u"abcabc", 1, 2, false, 5},
      {"start skips the first", u"bc", u"abcabc", 3, 1, false, 5},
      {"start on an occurrence", u"bc", u"abcabc", 5, 1, false, 5},
      {"third a of banana, start 0", u"a", u"banana", 0, 3, false, 6},
      {"no fourth a", u"a", u"banana", 0, 4, false, 0},
      {"negative start counts as 1", u"a", u"banana", -7, 1, false, 2},
      {"occurrences do not overlap", u"aa", u"aaaa", 1, 2, false, 3},
      {"no third in aaaa", u"aa", u"aaaa", 1, 3, false, 0},
      {"n zero", u"a", u"banana", 1, 0, false, 0},
      {"n negative", u"a", u"banana", 1, -1, false, 0},
      {"empty pattern", u"", u"banana", 1, 1, false, 0},
      {"empty text", u"a", u"", 1, 1, false, 0},
      {"start behind the text", u"a", u"banana", 7, 1, false, 0},
      {"start far behind the text", u"a", u"banana", 1000, 1, false, 0},
      {"pattern longer than the text", u"bananas", u"banana", 1, 1, false, 0},
      {"case differs", u"BC", u"xbcXBC", 1, 1, false, 5},
      {"ignore case", u"BC", u"xbcXBC", 1, 2, true, 5},
      {"ignore case, first", u"bc", u"xBCxbc", 1, 1, true, 2},
      {"ignore case folds ASCII only", u"\u00E9", u"\u00C9\u00E9", 1, 1, true, 2},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(NumberedPos(R.Pattern, R.Text, R.Start, R.N, R.IgnoreCase), R.Expected);
  }
}

// The scan runs non-overlapping from the left, so "aa" in "aaa" gives 1, not 2; in "aaaaa" the
// matches fall at 1 and 3, so the last one is 3.
TEST(PosLast, GivesTheLastNonOverlappingOccurrence) {
  const struct {
    const char* Name;
    String Pattern, Text;
    Integer Expected;
  } Rows[] = {
      {"two occurrences", u"bc", u"abcabc", 5},
      {"aa in aaa", u"aa", u"aaa", 1},
      {"aa in aaaa", u"aa", u"aaaa", 3},
      {"aa in aaaaa", u"aa", u"aaaaa", 3},
      {"none", u"x", u"abc", 0},
      {"empty pattern", u"", u"abc", 0},
      {"whole text", u"abc", u"abc", 1},
      {"case sensitive", u"B", u"abc", 0},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(PosLast(R.Pattern, R.Text), R.Expected);
  }
}

// Plain non-overlapping search, the reference for the random comparison.
std::vector<Integer> ReferenceHits(const String& P, const String& T, std::size_t From) {
  // Returns 1-based positions, while From is a 0-based index into T.
  std::vector<Integer> Hits;
  // An empty pattern has no hits, which agrees with the 0 that NumberedPos and PosLast are
  // expected to give for it.
  if (P.empty()) return Hits;
  // Each new search starts at the end of the previous hit, so the hits never overlap, as
  // NumberedPos requires.
  for (std::size_t I = T.find(P, From); I != String::npos; I = T.find(P, I + P.size())) {
    Hits.push_back(static_cast<Integer>(I + 1));
  }
  return Hits;
}

TEST(NumberedPos, MatchesAPlainSearchOnRandomPeriodicTexts) {
  std::mt19937 Gen(11);
  for (int Round = 0; Round < 300; ++Round) {
    // A two-letter alphabet with a short pattern makes repeated and overlapping candidates common.
    String T(Gen() % 200, u'a'), P(1 + Gen() % 6, u'a');
    for (auto& C : T) C = Gen() % 4 ? u'a' : u'b';
    for (auto& C : P) C = Gen() % 3 ? u'a' : u'b';
    // Start runs from 0 to 19, so values below 1 and starts behind a short text are both
    // exercised.
    const Integer Start = static_cast<Integer>(Gen() % 20);
    SCOPED_TRACE(Round);
    // Maps the 1-based Start to a 0-based index, with 0 treated like 1; for example, Start 5 gives
    // From 4.
    const auto Hits = ReferenceHits(P, T, static_cast<std::size_t>(std::max(Start, 1) - 1));
    // N runs one past the number of hits, so the first missing occurrence must come back as 0.
    for (Integer N = 1; N <= static_cast<Integer>(Hits.size()) + 1; ++N) {
      const Integer Want = N <= static_cast<Integer>(Hits.size()) ? Hits[N - 1] : 0;
      ASSERT_EQ(NumberedPos(P, T, Start, N, false), Want) << "n=" << N;
    }
    // PosLast has no start argument, so it is compared against the last hit of a search over the
    // whole text.
    const auto All = ReferenceHits(P, T, 0);
    EXPECT_EQ(PosLast(P, T), All.empty() ? 0 : All.back());
  }
}

// The 1000 a's before the first b begin at 1-based 299001, which is 300000 - 1000 + 1; the second
// b sits at 300302, so its pattern starts at 300302 - 1000 = 300002.
TEST(NumberedPos, PeriodicWorstCaseStaysRight) {
  // Every start is a near miss of a long pattern; a linear search finishes this at once.
  const String Text = String(300000, u'a') + u"b" + String(1000, u'a') + u"b";
  const String Pattern = String(1000, u'a') + u"b";
  EXPECT_EQ(NumberedPos(Pattern, Text, 1, 1, false), 300000 - 1000 + 1);
  EXPECT_EQ(NumberedPos(Pattern, Text, 1, 2, false), 300002);
  EXPECT_EQ(PosLast(Pattern, Text), 300002);
}

// ---- StringIx ----

TEST(StringIx, FindsTheFirstEqualElement) {
  // Expected is the 1-based index of the first equal element, or 0 when no element is equal; a
  // prefix match does not count.
  const struct {
    const char* Name;
    String Text;
    bool CaseSensitive;
    std::vector<String> Items;
    Integer Expected;
  } Rows[] = {
      {"first of two equal", u"b", true, {u"a", u"b", u"b"}, 2},
      {"fold finds", u"B", false, {u"a", u"b"}, 2},
      {"exact misses", u"B", true, {u"a", u"b"}, 0},
      {"empty list", u"a", false, {}, 0},
      {"empty text matches an empty element", u"", true, {u"x", u""}, 2},
      {"prefix is not equal", u"ab", false, {u"abc", u"a"}, 0},
      {"fold is ASCII only", u"\u00C9", false, {u"\u00E9"}, 0},
      {"keywords", u"FeatVals", false, {u"featdef", u"featvals", u"featend"}, 2},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(StringIx(R.Text, R.CaseSensitive, R.Items), R.Expected);
    // The overload without a case flag is checked only on case-sensitive rows, since the test
    // expects it to compare exactly.
    if (R.CaseSensitive) {
      EXPECT_EQ(StringIx(R.Text, R.Items), R.Expected);
    }
  }
}

// ---- Character classes ----

TEST(StringContains, TestsMembershipInExpandedClasses) {
  // Contains is true when some character of Text is in the expanded class, and OtherThan is true
  // when some character is outside it, so empty text gives false for both.
  const struct {
    const char* Name;
    // Class mixes literal characters with the lower-case tokens //dig, //lc, //uc, //31dwn and
    // //128up; "///dig" reads as a literal slash followed by //dig, while "//DIG" and the
    // cut-short "//di" stand only for their own characters.
    String Text, Class;
    bool Contains, OtherThan;
  } Rows[] = {
      {"letters against digits", u"abc", u"//dig", false, true},
      {"digits only", u"123", u"//dig", true, false},
      {"a letter among digits", u"12a", u"//dig", true, true},
      {"empty text", u"", u"//dig", false, false},
      {"empty class", u"abc", u"", false, true},
      {"digits, point and minus", u"-1.5", u"//dig.-", true, false},
      {"plus is outside", u"+1.5", u"//dig.-", true, true},
      {"lower case", u"hello", u"//lc", true, false},
      {"upper case is not lower case", u"Hello", u"//lc", true, true},
      {"both cases", u"Hello", u"//lc//uc", true, false},
      {"codes 0..31", u"\t\r\n\x1F", u"//31dwn", true, false},
      {"blank is not below 32", u"\t ", u"//31dwn", true, true},
      {"codes 128..255", u"\u0080\u00E9\u00FF", u"//128up", true, false},
      {"127 is not 128 up", u"\u007F", u"//128up", false, true},
      {"above 255 never a member", u"\u20AC", u"//128up", false, true},
      {"above 255 in the class adds nothing", u"\u20AC", u"\u20AC", false, true},
      {"a slash stands for itself", u"a/b", u"/", true, true},
      {"slash before a token", u"/5", u"///dig", true, false},
      {"upper-case token name is no token", u"5", u"//DIG", false, true},
      {"upper-case token name stands for its characters", u"G/", u"//DIG", true, false},
      {"token cut short gives no digits", u"5/di", u"//di", true, true},
      {"tokens side by side", u"a1Z", u"//lc//dig//uc", true, false},
      {"repeated members", u"aaa", u"aaa", true, false},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(StringContains(R.Text, R.Class), R.Contains);
    EXPECT_EQ(StringContainsOtherThan(R.Text, R.Class), R.OtherThan);
  }
}

// Checks each token over all 256 codes, so both the ends of each range and everything outside it
// are covered.
TEST(StringContains, EveryCodeOfEachTokenIsAMember) {
  const struct {
    const char* Token;
    unsigned Lo, Hi;
  } Rows[] = {{"//dig", '0', '9'},
              {"//lc", 'a', 'z'},
              {"//uc", 'A', 'Z'},
              {"//31dwn", 0, 31},
              {"//128up", 128, 255}};
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Token);
    // The tokens are written as narrow literals and converted, since they hold only ASCII.
    const String Class = Utf8ToString(R.Token);
    for (unsigned C = 0; C < 256; ++C) {
      const String One(1, static_cast<WideChar>(C));
      ASSERT_EQ(StringContains(One, Class), C >= R.Lo && C <= R.Hi) << C;
    }
  }
}

// ---- FindFirstNonBlank, FindFirstDigit ----

TEST(FindFirstNonBlank, SkipsBlanksOnly) {
  // Only the blank is skipped: tab is found at 1 and a no-break space at 2, and the result is
  // 1-based with 0 for none.
  const struct {
    String Text;
    Integer Expected;
  } Rows[] = {{u"", 0}, {u"   ", 0}, {u"a", 1}, {u"  a b", 3}, {u"\t", 1}, {u" \u00A0", 2}};
  for (const auto& R : Rows) {
    SCOPED_TRACE(Show(R.Text));
    EXPECT_EQ(FindFirstNonBlank(R.Text), R.Expected);
  }
}

// Only ASCII digits count, so the Arabic-Indic three at position 2 is passed over and the 7 at
// position 4 is found.
TEST(FindFirstDigit, FindsAsciiDigits) {
  const struct {
    String Text;
    Integer Expected;
  } Rows[] = {{u"", 0}, {u"ab3", 3}, {u"abc", 0}, {u"9", 1}, {u"x\u0663 7", 4}, {u"-0", 2}};
  for (const auto& R : Rows) {
    SCOPED_TRACE(Show(R.Text));
    EXPECT_EQ(FindFirstDigit(R.Text), R.Expected);
  }
}

// ---- CountWords, ExtractWordFromString ----

TEST(CountWords, CountsRunsOfTwoOrMoreFollowedByASeparator) {
  // "the cat sat" gives 2 because the last run has no separator after it, and "a b c " gives 0
  // because runs of one letter are not counted.
  const struct {
    const char* Name;
    String Text;
    Integer Expected;
  } Rows[] = {
      {"ends with a separator", u"the cat sat.", 3},
      {"last run not counted", u"the cat sat", 2},
      {"one-letter runs", u"a b c ", 0},
      {"empty", u"", 0},
      {"separators only", u" ,.;", 0},
      {"comma then a last run", u"ab,cd", 1},
      {"! is no separator", u"ab!cd ", 1},
      {"tab is no separator", u"ab\tcd ", 1},
      {"NUL separates", String(u"ab\0cd\0", 6), 2},
      {"characters above 255 belong to words", u"\u00E4\u20AC ", 1},
      {"doubled separators", u"ab  cd  ", 2},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(CountWords(R.Text), R.Expected);
  }
}

// First and Last are the 1-based bounds of the returned word; on a separator the word is that
// separator alone, and positions outside the text give an empty word with bounds 0.
TEST(ExtractWordFromString, GivesTheWordAroundAPosition) {
  const struct {
    const char* Name;
    String Text;
    Integer P;
    String Word;
    Integer First, Last;
  } Rows[] = {
      {"second word", u"hello world", 8, u"world", 7, 11},
      {"the blank itself", u"hello world", 6, u" ", 6, 6},
      {"first word from its start", u"hello world", 1, u"hello", 1, 5},
      {"first word from its end", u"hello world", 5, u"hello", 1, 5},
      {"last character", u"hello world", 11, u"world", 7, 11},
      {"position 0", u"hello world", 0, u"", 0, 0},
      {"behind the text", u"hello world", 12, u"", 0, 0},
      {"empty text", u"", 1, u"", 0, 0},
      {"between separators", u"(x)", 2, u"x", 2, 2},
      {"on a separator", u"a,b", 2, u",", 2, 2},
      {"! belongs to the word", u"hi! there", 2, u"hi!", 1, 3},
      {"one character", u"z", 1, u"z", 1, 1},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    // Starting at -1 shows that the bounds are written even when the word is empty.
    Integer First = -1, Last = -1;
    EXPECT_EQ(ExtractWordFromString(R.Text, R.P, First, Last), R.Word);
    EXPECT_EQ(First, R.First);
    EXPECT_EQ(Last, R.Last);
    // The overload without bounds must give the same word.
    EXPECT_EQ(ExtractWordFromString(R.Text, R.P), R.Word);
  }
}

// ---- ExtractSubString ----

TEST(ExtractSubString, GivesTheNthField) {
  // N counts fields from 0 and fields may be empty. The rows expect a delimiter at the very start
  // of the text to match in another case ("Xab" with "x" gives an empty field 0), while later
  // delimiters must match exactly.
  const struct {
    const char* Name;
    String Text;
    Integer N;
    String Delim, Expected;
  } Rows[] = {
      {"middle field", u"a,b,c", 1, u",", u"b"},
      {"first field", u"a,b,c", 0, u",", u"a"},
      {"last field", u"a,b,c", 2, u",", u"c"},
      {"empty middle field", u"a,,c", 1, u",", u""},
      {"after the empty field", u"a,,c", 2, u",", u"c"},
      {"empty last field", u"a,", 1, u",", u""},
      {"beyond the fields", u"a,b", 5, u",", u""},
      {"one past the fields", u"a,b,c", 3, u",", u""},
      {"negative field", u"a,b", -1, u",", u""},
      {"empty text", u"", 0, u",", u""},
      {"text starts with the delimiter", u",a", 0, u",", u""},
      {"field after a leading delimiter", u",a", 1, u",", u"a"},
      {"no delimiter at all", u"abc", 0, u",", u"abc"},
      {"multi-character delimiter", u"a::b::c", 2, u"::", u"c"},
      {"field beginning with a multi-character delimiter", u"a::::c", 1, u"::", u""},
      {"field starting with the delimiter in another case", u"Xab", 0, u"x", u""},
      {"exact search does not cut at another case", u"aXb", 0, u"x", u"aXb"},
      {"empty delimiter, field 0", u"abc", 0, u"", u"abc"},
      {"empty delimiter, field 1", u"abc", 1, u"", u""},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(ExtractSubString(R.Text, R.N, R.Delim), R.Expected);
  }
}

// ---- Tokenize ----

TEST(Tokenize, CutsAtEveryDelimiter) {
  // Tokenize cuts at every non-overlapping delimiter, so "aaa" with "aa" gives "" and "a", and n
  // delimiters give n+1 tokens.
  const struct {
    const char* Name;
    String Text, Delim;
    std::vector<String> Expected;
  } Rows[] = {
      {"empty token in the middle", u"a;b;;c", u";", {u"a", u"b", u"", u"c"}},
      {"empty text", u"", u";", {u""}},
      {"ends with the delimiter", u"a;", u";", {u"a", u""}},
      {"delimiter alone", u";", u";", {u"", u""}},
      {"no delimiter", u"abc", u";", {u"abc"}},
      {"empty delimiter", u"a;b", u"", {u"a;b"}},
      {"multi-character delimiter", u"a<>b<>", u"<>", {u"a", u"b", u""}},
      {"occurrences do not overlap", u"aaa", u"aa", {u"", u"a"}},
      {"exact case", u"aXbxc", u"x", {u"aXb", u"c"}},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    // Filled beforehand so the test sees that Tokenize replaces the contents rather than
    // appending.
    TOpenStringArray Tokens{u"stale", u"entries"};
    EXPECT_EQ(Tokenize(R.Text, R.Delim, Tokens), static_cast<Integer>(R.Expected.size()));
    EXPECT_EQ(Tokens, R.Expected);
  }
}

String Repeat(const String& S, int N) {
  String R;
  for (int I = 0; I < N; ++I) R += S;
  return R;
}

// After 999 cuts the rest of the text becomes the 1000th token. With 1500 pairs, 999 are cut off
// and the last token is the remaining 501 pairs plus the closing "x".
TEST(Tokenize, KeepsAtMostOneThousandTokens) {
  const struct {
    const char* Name;
    int Pairs;  // the text is "x;" repeated, then "x"
    std::size_t Count;
    String Last;
  } Rows[] = {
      {"998 delimiters", 998, 999, u"x"},
      {"999 delimiters", 999, 1000, u"x"},
      {"1000 delimiters", 1000, 1000, u"x;x"},
      {"1500 delimiters", 1500, 1000, Repeat(u"x;", 501) + u"x"},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    const String Text = Repeat(u"x;", R.Pairs) + u"x";
    TOpenStringArray Tokens;
    EXPECT_EQ(Tokenize(Text, u";", Tokens), static_cast<Integer>(R.Count));
    ASSERT_EQ(Tokens.size(), R.Count);
    for (std::size_t I = 0; I + 1 < Tokens.size(); ++I) ASSERT_EQ(Tokens[I], u"x") << I;
    EXPECT_EQ(Tokens.back(), R.Last);
  }
  // The same limit with an escape character.
  TOpenStringArray Tokens;
  // The text has no closing "x" here, so the 1000th token is just the 501 remaining pairs.
  EXPECT_EQ(Tokenize(Repeat(u"x;", 1500), u";", u'\\', Tokens), 1000);
  EXPECT_EQ(Tokens.back(), Repeat(u"x;", 501));
}

// Cuts from the front, removing each token and its delimiter: the reference for the random check.
std::vector<String> ReferenceTokens(String Text, const String& Delim) {
  std::vector<String> Tokens;
  std::size_t I;
  // Stops after 999 cuts so that the remainder becomes the 1000th token, matching Tokenize's
  // limit; an empty delimiter leaves the whole text as one token.
  while (!Delim.empty() && (I = Text.find(Delim)) != String::npos && Tokens.size() < 999) {
    Tokens.push_back(Text.substr(0, I));
    Text.erase(0, I + Delim.size());
  }
  Tokens.push_back(Text);
  return Tokens;
}

TEST(Tokenize, MatchesCuttingFromTheFront) {
  std::mt19937 Gen(5);
  // "aa" and "aba" overlap themselves, which tests where the search resumes after a cut.
  const String Delims[] = {u",", u"ab", u"aa", u"aba"};
  for (int Round = 0; Round < 400; ++Round) {
    String T(Gen() % 60, u'a');
    for (auto& C : T) C = u"ab,"[Gen() % 3];
    const String& D = Delims[Round % 4];
    SCOPED_TRACE(Show(T) + " / " + Show(D));
    TOpenStringArray Tokens;
    Tokenize(T, D, Tokens);
    EXPECT_EQ(Tokens, ReferenceTokens(T, D));
  }
}

// Escapes are undoubled in the tokens, an odd run of escapes before a delimiter keeps it in the
// token, and an even run lets it cut.
TEST(Tokenize, EscapeCharacterKeepsDelimiters) {
  const struct {
    const char* Name;
    String Text, Delim;
    WideChar Esc;
    std::vector<String> Expected;
  } Rows[] = {
      {"escaped delimiter", u"a\\,b,c", u",", u'\\', {u"a,b", u"c"}},
      {"doubled escape", u"a\\\\b,c", u",", u'\\', {u"a\\b", u"c"}},
      // A doubled escape stands for one escape character, so the delimiter behind it cuts.
      {"doubled escape before a delimiter cuts", u"a\\\\,b", u",", u'\\', {u"a\\", u"b"}},
      {"three escapes before a delimiter", u"a\\\\\\,b", u",", u'\\', {u"a\\,b"}},
      {"four escapes before a delimiter", u"a\\\\\\\\,b", u",", u'\\', {u"a\\\\", u"b"}},
      {"escape at the start of the text", u"\\,a", u",", u'\\', {u",a"}},
      {"escape alone at the end", u"a,b\\", u",", u'\\', {u"a", u"b\\"}},
      {"lone escape elsewhere stays", u"a\\b,c", u",", u'\\', {u"a\\b", u"c"}},
      {"no escape", u"a,b", u",", u'\\', {u"a", u"b"}},
      {"escaped multi-character delimiter", u"a\\<>b<>c", u"<>", u'\\', {u"a<>b", u"c"}},
      // After a passed-over delimiter the search goes on one character later and finds "aa" at 3.
      {"search resumes one character on", u"xaaab", u"aa", u'x', {u"xa", u"b"}},
      // The b before the second "ab" belongs to the first delimiter, not to the token.
      {"escape of the previous delimiter does not count", u"xabab", u"ab", u'b', {u"x", u"", u""}},
      {"replacements ignore ASCII case", u"aqXb", u"x", u'q', {u"axb"}},
      {"empty delimiter undoubles escapes only", u"a\\\\b\\c", u"", u'\\', {u"a\\b\\c"}},
      {"empty text", u"", u",", u'\\', {u""}},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    TOpenStringArray Tokens;
    EXPECT_EQ(Tokenize(R.Text, R.Delim, R.Esc, Tokens), static_cast<Integer>(R.Expected.size()));
    EXPECT_EQ(Tokens, R.Expected);
  }
}

// Escapes a token for Tokenize with an escape character: doubles each escape and puts one before
// each delimiter.
String EscapeToken(const String& Token, const String& Delim, WideChar Esc) {
  // Builds the inverse of escaped tokenizing, so that joining escaped tokens with the delimiter
  // and tokenizing them gives the tokens back.
  String R;
  for (std::size_t I = 0; I < Token.size();) {
    // The delimiter is tested before the escape character, so a delimiter that starts with the
    // escape would be prefixed rather than doubled.
    if (Token.compare(I, Delim.size(), Delim) == 0) {
      R.push_back(Esc);
      R += Delim;
      I += Delim.size();
    } else {
      if (Token[I] == Esc) R.push_back(Esc);
      R.push_back(Token[I++]);
    }
  }
  return R;
}

TEST(Tokenize, EscapedTokensComeBackUnchanged) {
  std::mt19937 Gen(3);
  const String Delims[] = {u",", u"<>"};
  for (int Round = 0; Round < 500; ++Round) {
    const String& D = Delims[Round % 2];
    std::vector<String> Want(1 + Gen() % 6);
    String Joined;
    for (std::size_t K = 0; K < Want.size(); ++K) {
      // The alphabet holds the escape character, the comma and both halves of "<>", so stray
      // halves and adjacent delimiters come up often.
      for (int L = Gen() % 6; L > 0; --L) Want[K].push_back(u"a\\,<>"[Gen() % 5]);
      // A raw delimiter goes between tokens; only delimiters inside a token are escaped.
      if (K > 0) Joined += D;
      Joined += EscapeToken(Want[K], D, u'\\');
    }
    SCOPED_TRACE(Show(Joined));
    TOpenStringArray Tokens;
    Tokenize(Joined, D, u'\\', Tokens);
    EXPECT_EQ(Tokens, Want);
  }
}

// ---- ReadLnString ----

std::vector<String> AllLines(const String& Text, Integer Mode) {
  // Reads from position 1 until the end flag is set and collects each line.
  std::vector<String> Lines;
  Integer Pos = 1;
  bool End = false;
  // The size bound stops the loop even if the end flag were never set, so a fault fails the test
  // instead of hanging it.
  while (!End && Lines.size() <= Text.size() + 1)
    Lines.push_back(ReadLnString(Text, Pos, End, Mode));
  return Lines;
}

// Mode 0 ends lines at LF and drops CR; mode 1 ends at CR and drops LF; mode 2 ends at either;
// mode 3 ends only at LF CR and mode 4 only at CR LF; other modes, including -1, never end a line
// and return the whole text without control characters.
TEST(ReadLnString, EndsLinesAsTheModeSays) {
  // a b LF c d CR LF e f CR g h LF CR i j
  const String Text = u"ab\ncd\r\nef\rgh\n\rij";
  const struct {
    Integer Mode;
    std::vector<String> Lines;
  } Rows[] = {
      {0, {u"ab", u"cd", u"efgh", u"ij"}},
      {1, {u"abcd", u"ef", u"gh", u"ij"}},
      {2, {u"ab", u"cd", u"", u"ef", u"gh", u"", u"ij"}},
      {3, {u"abcdefgh", u"ij"}},
      {4, {u"abcd", u"efghij"}},
      {5, {u"abcdefghij"}},
      {-1, {u"abcdefghij"}},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Mode);
    EXPECT_EQ(AllLines(Text, R.Mode), R.Lines);
  }
}

// PosAfter is the 1-based position just past the consumed terminator, and End is set once the text
// is used up.
TEST(ReadLnString, PositionAndEndFlag) {
  const struct {
    const char* Name;
    String Text;
    Integer Mode, Pos;
    String Line;
    Integer PosAfter;
    bool End;
  } Rows[] = {
      {"CR LF with mode 4", u"ab\r\ncd", 4, 1, u"ab", 5, false},
      {"then the last line", u"ab\r\ncd", 4, 5, u"cd", 7, true},
      {"terminator at the end", u"ab\n", 0, 1, u"ab", 4, false},
      {"one more call after it", u"ab\n", 0, 4, u"", 4, true},
      {"empty text", u"", 0, 1, u"", 1, true},
      {"position below 1 counts as 1", u"ab\ncd", 0, -5, u"ab", 4, false},
      {"position behind the text", u"ab", 0, 9, u"", 9, true},
      {"other control characters are dropped",
       u"a\tb\x01"
       u"c\n",
       0, 1, u"abc", 7, false},
      {"the character before the position counts", u"\r\nx", 4, 2, u"", 3, false},
      {"a lone LF is dropped in mode 4", u"a\nb", 4, 1, u"ab", 4, true},
      {"characters above 255 are kept", u"\u20AC\n", 0, 1, u"\u20AC", 3, false},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    Integer Pos = R.Pos;
    // End starts as the opposite of its expected value, so the test sees that ReadLnString writes
    // it.
    bool End = !R.End;
    EXPECT_EQ(ReadLnString(R.Text, Pos, End, R.Mode), R.Line);
    EXPECT_EQ(Pos, R.PosAfter);
    EXPECT_EQ(End, R.End);
  }
}

}  // namespace
}  // namespace vyn
