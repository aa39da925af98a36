// The string toolbox: character classes, stripping, removing, padding, case changes, reduction to
// safe character sets and the keyed substitution. Expected values are worked by hand from each
// function's contract.
#include "vyn/text/toolbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>

#include "vyn/platform/random.h"

namespace vyn {
namespace {

// ---------------------------------------------------------------------------------------------------
// Character classes

struct CharClassRow {
  // Label passed to SCOPED_TRACE, so a failed expectation names the row and not just the
  // character.
  const char* Name;
  // The character tested; a UTF-16 code unit, so every row stays within the Basic Multilingual
  // Plane.
  WideChar C;
  // Expected results of IsDigit, IsLetter, IsDigitLetter, IsHexChar and IsUmlaut, in the same
  // order as the five checks in the loop.
  bool Digit, Letter, DigitLetter, Hex, Umlaut;
};

// Each range end is paired with the code just outside it ('/' before '0', '@' before 'A', '`'
// before 'a', and so on), so an off-by-one bound in any predicate fails a row. The non-ASCII rows
// expect letters, digits and hex digits to be ASCII only, and the umlaut class to be exactly the
// seven German characters. U+0141 is 'A' (0x41) plus 0x100, so a predicate that looked only at the
// low byte would call it a letter.
TEST(CharacterClasses, BoundariesAndNonAsciiCharacters) {
  // The expectations follow by hand from the five predicates' contracts, one row per character.
  const CharClassRow Rows[] = {
      {"slash before 0", u'/', false, false, false, false, false},
      {"0", u'0', true, false, true, true, false},
      {"9", u'9', true, false, true, true, false},
      {"colon after 9", u':', false, false, false, false, false},
      {"at before A", u'@', false, false, false, false, false},
      {"A", u'A', false, true, true, true, false},
      {"F", u'F', false, true, true, true, false},
      {"G", u'G', false, true, true, false, false},
      {"Z", u'Z', false, true, true, false, false},
      {"bracket after Z", u'[', false, false, false, false, false},
      {"grave before a", u'`', false, false, false, false, false},
      {"a", u'a', false, true, true, true, false},
      {"f", u'f', false, true, true, true, false},
      {"g", u'g', false, true, true, false, false},
      {"z", u'z', false, true, true, false, false},
      {"brace after z", u'{', false, false, false, false, false},
      {"blank", u' ', false, false, false, false, false},
      {"a umlaut", u'\u00E4', false, false, false, false, true},
      {"o umlaut", u'\u00F6', false, false, false, false, true},
      {"u umlaut", u'\u00FC', false, false, false, false, true},
      {"A umlaut", u'\u00C4', false, false, false, false, true},
      {"O umlaut", u'\u00D6', false, false, false, false, true},
      {"U umlaut", u'\u00DC', false, false, false, false, true},
      {"sharp s", u'\u00DF', false, false, false, false, true},
      {"e acute is no umlaut", u'\u00E9', false, false, false, false, false},
      {"capital sharp s is not in the list", u'\u1E9E', false, false, false, false, false},
      {"fullwidth digit zero", u'\uFF10', false, false, false, false, false},
      {"fullwidth A", u'\uFF21', false, false, false, false, false},
      {"A plus 256 (wrap check)", u'\u0141', false, false, false, false, false},
  };
  // EXPECT rather than ASSERT: all five predicates are checked for every row even after one fails.
  for (const auto& R : Rows) {
    // The trace stays active until the end of the loop body and covers all five checks of this
    // row.
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(IsDigit(R.C), R.Digit);
    EXPECT_EQ(IsLetter(R.C), R.Letter);
    EXPECT_EQ(IsDigitLetter(R.C), R.DigitLetter);
    EXPECT_EQ(IsHexChar(R.C), R.Hex);
    EXPECT_EQ(IsUmlaut(R.C), R.Umlaut);
  }
}

// ---------------------------------------------------------------------------------------------------
// Text to text operations, one table per group; each row names the operation it calls.

struct TransformRow {
  // Row label for SCOPED_TRACE in RunRows.
  const char* Name;
  // A std::function, so lambdas that bind extra arguments (the character to strip, the comma to
  // remove) fit the same one-argument shape.
  std::function<String(const String&)> Op;
  // Text handed to Op.
  String Input;
  // Exact text Op must return, compared by EXPECT_EQ.
  String Expected;
};

// Runs every row even after one fails; the rows are read in place from the initializer list.
void RunRows(std::initializer_list<TransformRow> Rows) {
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    // Op is called on the stored Input, and the result is compared with Expected.
    EXPECT_EQ(R.Op(R.Input), R.Expected);
  }
}

// By these rows only U+0020 is a blank: a tab or a no-break space stops the strip and is kept. The
// char forms remove runs of the one given character at one end, case-sensitively.
TEST(Stripping, EveryFormOnBlanksOthersAndEmptyText) {
  // The lambdas give each function the one-argument shape that TransformRow needs.
  const auto LT = [](const String& S) { return StripLTBlanks(S); };
  const auto Leading = [](const String& S) { return StripLeadingBlanks(S); };
  const auto Trailing = [](const String& S) { return StripTrailingBlanks(S); };
  // StripLeadingChars and StripTrailingChars take the character first and the text second.
  const auto LeadX = [](const String& S) { return StripLeadingChars(u'x', S); };
  const auto TrailX = [](const String& S) { return StripTrailingChars(u'x', S); };
  // An empty or all-blank input must give the empty text from every form.
  RunRows({
      {"LT only blanks", LT, u"   ", u""},
      {"leading only blanks", Leading, u"   ", u""},
      {"trailing only blanks", Trailing, u"   ", u""},
      {"LT empty", LT, u"", u""},
      {"leading empty", Leading, u"", u""},
      {"trailing empty", Trailing, u"", u""},
      {"LT both ends, inner blanks kept", LT, u"  a b  ", u"a b"},
      {"leading keeps the end", Leading, u"  a b  ", u"a b  "},
      {"trailing keeps the front", Trailing, u"  a b  ", u"  a b"},
      {"LT single character", LT, u" a ", u"a"},
      {"LT nothing to strip", LT, u"ab", u"ab"},
      {"a tab is no blank", LT, u"\ta\t", u"\ta\t"},
      {"tab stops the leading strip", Leading, u" \t a", u"\t a"},
      {"no-break space is no blank", LT, u"\u00A0a\u00A0", u"\u00A0a\u00A0"},
      {"trailing x", TrailX, u"axx", u"a"},
      {"trailing x keeps leading x", TrailX, u"xax", u"xa"},
      {"leading x", LeadX, u"xxa", u"a"},
      {"leading x keeps trailing x", LeadX, u"xax", u"ax"},
      {"leading x only x", LeadX, u"xxx", u""},
      {"trailing x only x", TrailX, u"xxx", u""},
      {"x stripping leaves blanks", LeadX, u" xa", u" xa"},
      {"case matters", TrailX, u"aX", u"aX"},
  });
}

// RemoveControlChars drops codes below 0x20 (NUL, tab, CR, LF, 0x1F) and keeps blank, DEL and
// U+0085. RemoveMultiChars shortens each run of the character to one: "a,,,b,,c" gives "a,b,c".
// The NUL row builds its String with an explicit length of 4, because the literal's NUL would
// otherwise end the text early.
TEST(Removing, ControlCharsSingleCharsAndRuns) {
  const auto Control = [](const String& S) { return RemoveControlChars(S); };
  // RemoveCharInString takes the text first and the character second, the reverse of the Strip
  // functions.
  const auto RemoveComma = [](const String& S) { return RemoveCharInString(S, u','); };
  // Only runs of the given character are reduced; "aa" stays as it is.
  const auto MultiComma = [](const String& S) { return RemoveMultiChars(S, u','); };
  RunRows({
      {"tab and CR LF", Control, u"a\tb\r\nc", u"abc"},
      {"NUL and unit separator", Control, String(u"a\0b\x1F", 4), u"ab"},
      {"blank, DEL and above kept", Control, u" \x7F\u0085\u00E4", u" \x7F\u0085\u00E4"},
      {"only controls", Control, u"\r\n\t", u""},
      {"controls empty", Control, u"", u""},
      {"every comma", RemoveComma, u",a,,b,", u"ab"},
      {"no comma", RemoveComma, u"abc", u"abc"},
      {"only commas", RemoveComma, u",,,", u""},
      {"runs reduced", MultiComma, u"a,,,b,,c", u"a,b,c"},
      {"runs at both ends", MultiComma, u",,a,,", u",a,"},
      {"single commas kept", MultiComma, u"a,b,c", u"a,b,c"},
      {"runs of other characters kept", MultiComma, u"aa,,bb", u"aa,bb"},
      {"only commas", MultiComma, u",,,,", u","},
      {"separated commas are separate runs", MultiComma, u",a,", u",a,"},
      {"multi empty", MultiComma, u"", u""},
  });
}

// All three forms leave the empty text empty instead of turning it into the lone character. Only
// the character itself counts, so "a/" still gets a backslash.
TEST(Ensuring, AppendsOrPrependsOnceAndLeavesEmptyTextEmpty) {
  // EnsureTrailingBkSlash takes no character: the backslash is fixed.
  const auto BkSlash = [](const String& S) { return EnsureTrailingBkSlash(S); };
  // Character first, text second, as with the Strip functions.
  const auto TrailSlash = [](const String& S) { return EnsureTrailingChar(u'/', S); };
  const auto LeadSlash = [](const String& S) { return EnsureLeadingChar(u'/', S); };
  RunRows({
      {"backslash appended", BkSlash, u"C:\\dir", u"C:\\dir\\"},
      {"backslash already there", BkSlash, u"C:\\dir\\", u"C:\\dir\\"},
      {"lone backslash", BkSlash, u"\\", u"\\"},
      {"a slash is no backslash", BkSlash, u"a/", u"a/\\"},
      {"backslash empty", BkSlash, u"", u""},
      {"trailing appended", TrailSlash, u"a", u"a/"},
      {"trailing present", TrailSlash, u"a/", u"a/"},
      {"trailing only at the start", TrailSlash, u"/a", u"/a/"},
      {"trailing empty", TrailSlash, u"", u""},
      {"leading prepended", LeadSlash, u"a", u"/a"},
      {"leading present", LeadSlash, u"/a", u"/a"},
      {"leading only at the end", LeadSlash, u"a/", u"/a/"},
      {"leading empty", LeadSlash, u"", u""},
  });
}

// Every occurrence is replaced and the length never changes. Replacing 'b' with NUL gives a
// three-unit String, which is built with an explicit length so that the comparison sees the NUL.
TEST(ReplaceCharInString, EveryOccurrenceAndCaseSensitive) {
  // Each row carries its own lambda, because old and new differ from row to row.
  RunRows({
      {"slashes", [](const String& S) { return ReplaceCharInString(S, u'/', u'\\'); }, u"a/b//c/",
       u"a\\b\\\\c\\"},
      {"none present", [](const String& S) { return ReplaceCharInString(S, u'x', u'y'); }, u"abc",
       u"abc"},
      {"case sensitive", [](const String& S) { return ReplaceCharInString(S, u'a', u'o'); }, u"aAa",
       u"oAo"},
      {"non-ASCII", [](const String& S) { return ReplaceCharInString(S, u'\u00E4', u'a'); },
       u"B\u00E4r", u"Bar"},
      {"to NUL keeps length", [](const String& S) { return ReplaceCharInString(S, u'b', 0); },
       u"abc", String(u"a\0c", 3)},
  });
}

// ---------------------------------------------------------------------------------------------------
// Replacing and counting substrings

struct ReplaceRow {
  // Row label for SCOPED_TRACE.
  const char* Name;
  // Text to search, the Old pattern and the New text inserted for each match.
  String Text, Old, New;
  // True folds case while matching; the case of the inserted New text is never changed.
  bool IgnoreCase;
  // Exact result expected from ReplaceStringInString.
  String Expected;
};

// The search resumes after each inserted New text, so New containing Old cannot loop: "aaa" with
// "a" to "aa" gives six a's. Matches are taken left to right without overlap: in "aaa", "aa"
// matches at 0 and the search resumes at 2, where the lone "a" stays, giving "ba". Folding covers
// ASCII only, so U+00C4 is not matched by U+00E4. An empty Old changes nothing.
TEST(ReplaceStringInString, RowsOfTheContract) {
  const ReplaceRow Rows[] = {
      {"new contains old does not loop", u"aaa", u"a", u"aa", false, u"aaaaaa"},
      {"new contains old in the middle", u"ab-ab", u"ab", u"xaby", false, u"xaby-xaby"},
      {"non-overlapping, left first", u"aaa", u"aa", u"b", false, u"ba"},
      {"adjacent occurrences", u"aaaa", u"aa", u"b", false, u"bb"},
      {"empty old replaces nothing", u"abc", u"", u"x", false, u"abc"},
      {"empty text", u"", u"a", u"x", false, u""},
      {"old longer than text", u"ab", u"abc", u"x", false, u"ab"},
      {"empty new deletes", u"a-b-c", u"-", u"", false, u"abc"},
      {"whole text", u"abc", u"abc", u"xyz", false, u"xyz"},
      {"at both ends", u"xaax", u"x", u"<>", false, u"<>aa<>"},
      {"case sensitive misses other case", u"Hello HELLO hello", u"hello", u"bye", false,
       u"Hello HELLO bye"},
      {"ignore case finds every case", u"Hello HELLO hello", u"hello", u"bye", true,
       u"bye bye bye"},
      {"ignore case keeps the new text's case", u"aXa", u"x", u"Yy", true, u"aYya"},
      {"ignore case with upper-case old", u"abAB", u"AB", u"-", true, u"--"},
      {"ignore case folds ASCII only", u"\u00C4x \u00E4x", u"\u00E4X", u"-", true, u"\u00C4x -"},
      {"ignore case with new containing old", u"AbAB", u"ab", u"abab", true, u"abababab"},
      {"no occurrence", u"abc", u"d", u"x", false, u"abc"},
      {"surrogate pair as old", u"a\U0001F600b\U0001F600", u"\U0001F600", u":)", false, u"a:)b:)"},
  };
  // A std::array-free plain loop: every row runs even after one fails.
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    // Argument order is text, old, new, flag, unlike CountStringInString, which takes the pattern
    // first.
    EXPECT_EQ(ReplaceStringInString(R.Text, R.Old, R.New, R.IgnoreCase), R.Expected);
  }
}

// A text of about 1 M characters with 100,000 occurrences of "fox" in mixed case, and the text the
// replacement of each by "wolf fox" must give, built side by side.
struct TLargeSample {
  // Each step appends the same filler to both texts, so the two differ only where a spelling of
  // "fox" sits.
  TLargeSample() {
    // The four spellings cycle with I % 4, so each appears kOccurrences / 4 = 25,000 times; only
    // u"fox" is lower case.
    const String Spellings[] = {u"fox", u"FOX", u"Fox", u"fOx"};
    // No filler holds "fox" in any case, and no filler joined to a spelling forms a new one, so
    // the count of matches is exactly kOccurrences. Five fillers of 44 characters together give
    // 100,000 / 5 * 44 = 880,000 characters, plus 300,000 for the spellings and 3 for "end".
    const String Fillers[] = {u"The quick ", u"brown ", u"dog jumps ", u"over 7 lazy ", u"f o x "};
    for (int I = 0; I < kOccurrences; ++I) {
      const String& Filler = Fillers[I % 5];
      Text += Filler;
      Text += Spellings[I % 4];
      // Expected always takes the lower-case "wolf fox", because a folded replacement inserts New
      // exactly as given.
      Expected += Filler;
      Expected += u"wolf fox";
    }
    // A tail after the last match checks that the text after the final occurrence is copied.
    Text += u"end";
    Expected += u"end";
  }
  // Divisible by 4 and by 5, so every spelling and every filler occurs the same number of times.
  static constexpr int kOccurrences = 100000;
  // Built once in the constructor and never changed afterwards.
  String Text, Expected;
};

// Works on the 1,180,003-character sample to check that both replacement and counting handle many
// matches in a large text.
TEST(ReplaceStringInString, HundredThousandReplacementsInAMegabyteText) {
  const TLargeSample S;
  // ASSERT ends the test if the sample ever falls below the size that the test name claims.
  ASSERT_GT(S.Text.size(), 1000000u);
  EXPECT_EQ(ReplaceStringInString(S.Text, u"fox", u"wolf fox", true), S.Expected);
  // Case-sensitive: only the lower-case quarter is replaced.
  const String Sensitive = ReplaceStringInString(S.Text, u"fox", u"wolf fox", false);
  // Each of the 25,000 lower-case matches grows by 5 characters (8 for "wolf fox" minus 3 for
  // "fox"), so the length rises by 125,000.
  EXPECT_EQ(Sensitive.size(), S.Text.size() + TLargeSample::kOccurrences / 4 * 5);
  // The third argument of CountStringInString is CaseSensitive, the opposite sense of
  // ReplaceStringInString's flag: false folds case and counts all 100,000 spellings.
  EXPECT_EQ(CountStringInString(u"FOX", S.Text, false), TLargeSample::kOccurrences);
  // Case-sensitive counting finds only the 25,000 upper-case "FOX".
  EXPECT_EQ(CountStringInString(u"FOX", S.Text, true), TLargeSample::kOccurrences / 4);
  // Counts the inserted text in the expected result; the fillers hold no "wolf fox", so the count
  // equals the number of replacements.
  EXPECT_EQ(CountStringInString(u"wolf fox", S.Expected, true), TLargeSample::kOccurrences);
}

// One row of pattern, text and flag for CountStringInString.
struct CountRow {
  const char* Name;
  String Pattern, Text;
  // True means an exact match; false folds ASCII case.
  bool CaseSensitive;
  // Integer, the type CountStringInString's result is compared with.
  Integer Expected;
};

// Matches do not overlap: in "ababababa", "aba" matches at 0, the search resumes at 3 and finds
// the next at 4, then resumes at 7, where only "ba" is left, so the count is 2 rather than the 4
// overlapping matches. An empty pattern counts 0.
TEST(CountStringInString, RowsOfTheContract) {
  const CountRow Rows[] = {
      {"case folded", u"AB", u"abXab", false, 2},
      {"case sensitive", u"AB", u"abXab", true, 0},
      {"non-overlapping", u"aa", u"aaa", true, 1},
      {"non-overlapping, four", u"aa", u"aaaa", true, 2},
      {"empty pattern", u"", u"abc", true, 0},
      {"empty pattern, folded", u"", u"abc", false, 0},
      {"empty text", u"a", u"", true, 0},
      {"pattern longer than text", u"abcd", u"abc", true, 0},
      {"whole text", u"abc", u"abc", true, 1},
      {"folding is ASCII only", u"\u00E4", u"\u00C4\u00E4", false, 1},
      {"overlap candidates", u"aba", u"ababababa", true, 2},
  };
  // Every row is checked; the trace names the one that fails.
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(CountStringInString(R.Pattern, R.Text, R.CaseSensitive), R.Expected);
  }
}

// One row for CountCharInString: character, text, case flag and expected count.
struct CountCharRow {
  const char* Name;
  WideChar C;
  String Text;
  bool CaseSensitive;
  // Count of matching code units.
  Integer Expected;
};

// "BAnana" folded holds A, a and a, which is 3 matches for either case of the key. '@' (0x40) and
// '`' (0x60) differ by 0x20, as 'A' and 'a' do, so folding that ignored that bit for non-letters
// would count 2.
TEST(CountCharInString, RowsOfTheContract) {
  const CountCharRow Rows[] = {
      {"folded lower key", u'a', u"BAnana", false, 3},
      {"folded upper key", u'A', u"BAnana", false, 3},
      {"sensitive", u'a', u"BAnana", true, 2},
      {"sensitive upper", u'A', u"BAnana", true, 1},
      {"folding is ASCII only", u'\u00E4', u"\u00E4\u00C4", false, 1},
      {"non-letter", u'-', u"a-b--c", false, 3},
      {"empty text", u'a', u"", false, 0},
      {"NUL", 0, String(u"\0a\0", 3), true, 2},
      {"folded key does not match neighbouring codes", u'@', u"@`", false, 1},
  };
  // Each row checks one key against one text.
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    // Character first, text second, then the case flag.
    EXPECT_EQ(CountCharInString(R.C, R.Text, R.CaseSensitive), R.Expected);
  }
}

// ---------------------------------------------------------------------------------------------------
// Padding and cutting

struct PadRow {
  // Row label for SCOPED_TRACE.
  const char* Name;
  // A plain function pointer, because LeftString, RightString and CenterString share the signature
  // (const String&, Byte).
  String (*Op)(const String&, Byte);
  String Text;
  // A Byte, so 255 is the widest width a row can ask for.
  Byte Width;
  // Exact result, padded with blanks or cut.
  String Expected;
};

// CenterString puts half the padding, rounded down, in front and the rest behind: "ab" at width 5
// has 3 blanks to add, 1 before and 2 after. A text wider than the width is cut to its first Width
// characters by all three forms, RightString included. Width 0 gives the empty text.
TEST(Padding, LeftRightCenterPadAndCut) {
  const PadRow Rows[] = {
      {"left pads behind", LeftString, u"ab", 4, u"ab  "},
      {"right pads in front", RightString, u"ab", 4, u"  ab"},
      {"center, odd blank behind", CenterString, u"ab", 5, u" ab  "},
      {"center, even padding", CenterString, u"ab", 6, u"  ab  "},
      {"center, one blank goes behind", CenterString, u"ab", 3, u"ab "},
      {"right cuts at the end", RightString, u"abcdef", 3, u"abc"},
      {"left cuts", LeftString, u"abcdef", 3, u"abc"},
      {"center cuts", CenterString, u"abcdef", 3, u"abc"},
      {"left exact width", LeftString, u"abc", 3, u"abc"},
      {"right exact width", RightString, u"abc", 3, u"abc"},
      {"center exact width", CenterString, u"abc", 3, u"abc"},
      {"left width 0", LeftString, u"abc", 0, u""},
      {"right width 0", RightString, u"abc", 0, u""},
      {"center width 0", CenterString, u"abc", 0, u""},
      {"left empty text", LeftString, u"", 2, u"  "},
      {"center empty text", CenterString, u"", 3, u"   "},
      {"right keeps inner blanks", RightString, u" a ", 5, u"   a "},
      {"left full byte width", LeftString, u"a", 255, u"a" + String(254, u' ')},
      {"right full byte width", RightString, u"a", 255, String(254, u' ') + u"a"},
      {"center full byte width", CenterString, u"a", 255,
       String(127, u' ') + u"a" + String(127, u' ')},
  };
  // Each row's Op is applied to its text and width.
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(R.Op(R.Text, R.Width), R.Expected);
  }
}

// Row for AbbrevString: text, limit and expected result.
struct AbbrevRow {
  const char* Name;
  String Text;
  // Signed, so the rows can pass negative limits down to INT_MIN.
  Integer Length;
  String Expected;
};

// A text longer than Length keeps its first Length - 2 characters plus "..": "abcdefgh" at 5 gives
// "abc..". A text that fits is returned unchanged. A Length below 2 gives ".." even for empty
// text.
TEST(AbbrevString, CutsWithDotsOnlyWhenLonger) {
  const AbbrevRow Rows[] = {
      {"cut to five", u"abcdefgh", 5, u"abc.."},
      {"cut to seven", u"abcdefgh", 7, u"abcde.."},
      {"exact length unchanged", u"abcdefgh", 8, u"abcdefgh"},
      {"longer limit unchanged", u"abcdefgh", 100, u"abcdefgh"},
      {"cut to two", u"abcdefgh", 2, u".."},
      {"cut to one", u"abcdefgh", 1, u".."},
      {"cut to zero", u"abcdefgh", 0, u".."},
      {"negative length", u"abcdefgh", -5, u".."},
      {"three characters to two", u"abc", 2, u".."},
      {"two characters fit two", u"ab", 2, u"ab"},
      // A length below 2 gives ".." whatever the text; a negative one is not raised to 0 first.
      {"empty text, zero", u"", 0, u".."},
      {"empty text, negative length", u"", -1, u".."},
      {"empty text, lowest length", u"", INT_MIN, u".."},
      {"one character, zero", u"a", 0, u".."},
      {"one character, length one", u"a", 1, u".."},
      {"empty text fits two", u"", 2, u""},
  };
  // Each row gives the expected result for one text and limit.
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(AbbrevString(R.Text, R.Length), R.Expected);
  }
}

// ---------------------------------------------------------------------------------------------------
// Case

TEST(CaseChanges, ChangeCaseAndCapitalize) {
  // ChangeCase swaps case beyond ASCII, including letters in surrogate pairs, and keeps characters
  // that have no single counterpart (sharp s, unpaired surrogates).
  const auto Change = [](const String& S) { return ChangeCase(S); };
  // By the rows, CapitalizeString raises only an ASCII a..z at a word start. A blank, tab,
  // newline, hyphen, apostrophe or underscore starts a word; a digit or a letter above 127 does
  // not.
  const auto Capital = [](const String& S) { return CapitalizeString(S); };
  // "Greek, final sigma": both small sigmas map to the one capital U+03A3.
  RunRows({
      {"ASCII swapped, digits kept", Change, u"Hello World 123", u"hELLO wORLD 123"},
      {"German umlauts", Change, u"\u00C4pfel \u00FCber", u"\u00E4PFEL \u00DCBER"},
      {"sharp s has no single upper case", Change, u"Stra\u00DFe", u"sTRA\u00DFE"},
      {"y diaeresis to U+0178", Change, u"\u00FF\u0178", u"\u0178\u00FF"},
      {"Greek, final sigma", Change, u"\u03A3\u03C3\u03C2", u"\u03C3\u03A3\u03A3"},
      {"Cyrillic", Change, u"\u041F\u0440\u0438", u"\u043F\u0420\u0418"},
      {"supplementary letters (Deseret)", Change, u"\U00010400\U00010428", u"\U00010428\U00010400"},
      {"supplementary without case", Change, u"a\U0001F600B", u"A\U0001F600b"},
      {"unpaired surrogate kept", Change, u"\xD800x\xDC00", u"\xD800X\xDC00"},
      {"change case empty", Change, u"", u""},
      {"words", Capital, u"hello world-wide 3rd", u"Hello World-Wide 3rd"},
      {"letter above 127 keeps its case and ends the word start", Capital, u"\u00FCber alles",
       u"\u00FCber Alles"},
      {"apostrophe starts a word", Capital, u"o'neil", u"O'Neil"},
      {"digit inside a word", Capital, u"a1b c2", u"A1b C2"},
      {"underscore starts a word", Capital, u"x_y", u"X_Y"},
      {"tab and newline start words", Capital, u"a\tb\nc", u"A\tB\nC"},
      {"upper case stays", Capital, u"ALREADY up", u"ALREADY Up"},
      {"leading blanks", Capital, u"  two  words", u"  Two  Words"},
      {"capitalize empty", Capital, u"", u""},
  });
}

// Text and expected truth value; shared by the IsAbbreviation and TestAllChar tables.
struct PredicateRow {
  const char* Name;
  String Text;
  bool Expected;
};

// By the rows, a text counts when its longest run of ASCII capitals is at least 2 and is greater
// than the number of its lower-case letters and digits together. "AB1" is 2 against 1, so true;
// "AB12" is 2 against 2, so false; "AB CD efg" is 2 against 3, so false.
TEST(IsAbbreviation, RunOfCapitalsAgainstLowerAndDigits) {
  const PredicateRow Rows[] = {
      {"USA", u"USA", true},
      {"NATOs", u"NATOs", true},
      {"Hello", u"Hello", false},
      {"single capital", u"A", false},
      {"ABcde", u"ABcde", false},
      {"empty", u"", false},
      {"digits count as lower: AB12", u"AB12", false},
      {"AB1", u"AB1", true},
      {"runs of one", u"A-B-C", false},
      {"longest run counts, not the sum", u"AB CD efg", false},
      {"HTTPs2", u"HTTPs2", true},
      {"non-ASCII capitals do not count", u"\u00C4\u00D6\u00DC", false},
      {"punctuation counts for nothing", u"U.S.A.", false},
      {"blank ends a run", u"A B", false},
  };
  // Each row checks one text.
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(IsAbbreviation(R.Text), R.Expected);
  }
}

// Two texts and whether EqualAnsiStrings should find them equal.
struct EqualRow {
  const char* Name;
  String A, B;
  bool Expected;
};

// Case is ignored across scripts, but no character expands to several: sharp s is not equal to
// "SS", and texts of different lengths are unequal. Accents still count.
TEST(EqualAnsiStrings, LocaleAwareWithoutCase) {
  const EqualRow Rows[] = {
      {"ASCII", u"Hello", u"hELLO", true},
      {"umlauts", u"\u00E4bc", u"\u00C4BC", true},
      {"differs", u"abc", u"abd", false},
      {"length differs", u"a", u"ab", false},
      {"both empty", u"", u"", true},
      {"final sigma", u"\u03C2", u"\u03A3", true},
      {"sharp s is not SS", u"stra\u00DFe", u"STRASSE", false},
      {"supplementary letters", u"\U00010428", u"\U00010400", true},
      {"accent matters", u"e", u"\u00E9", false},
  };
  // Each pair is checked in both orders below, so the comparison must be symmetric.
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(EqualAnsiStrings(R.A, R.B), R.Expected);
    // Same pair with the arguments swapped.
    EXPECT_EQ(EqualAnsiStrings(R.B, R.A), R.Expected);
  }
}

// ---------------------------------------------------------------------------------------------------
// Reduction to safe character sets

TEST(Reduction, AZ09AndDiphthongs) {
  // Every UTF-16 unit outside 0-9, A-Z and a-z becomes '_', one for one, so a surrogate pair gives
  // two underscores.
  const auto AZ09 = [](const String& S) { return ReduceStringToAZ09(S); };
  // A capital umlaut is followed by 'e' when an ASCII a..z comes next ("Ärger" gives "Aerger"),
  // otherwise by 'E' (at the end, or before a digit or an umlaut).
  const auto Expand = [](const String& S) { return ExpandDiphthongs(S); };
  // Sharp s becomes "ss" and the micro sign U+00B5 becomes "u"; U+1E9E, Greek mu and other accents
  // are kept.
  RunRows({
      {"punctuation and blank", AZ09, u"Hello, World!", u"Hello__World_"},
      {"boundaries kept", AZ09, u"09AZaz", u"09AZaz"},
      {"neighbours of the ranges", AZ09, u"/:@[`{", u"______"},
      {"umlaut and control", AZ09, u"\u00E41\t", u"_1_"},
      {"surrogate pair gives two", AZ09, u"a\U0001F600", u"a__"},
      {"AZ09 empty", AZ09, u"", u""},
      {"Aerger", Expand, u"\u00C4rger", u"Aerger"},
      {"AERGER", Expand, u"\u00C4RGER", u"AERGER"},
      {"Oel", Expand, u"\u00D6l", u"Oel"},
      {"capital alone at the end", Expand, u"\u00DC", u"UE"},
      {"capital before a digit", Expand, u"\u00DC1", u"UE1"},
      {"capital before an umlaut (not a..z)", Expand, u"\u00D6\u00E4", u"OEae"},
      {"two capitals", Expand, u"\u00C4\u00D6", u"AEOE"},
      {"small umlauts and sharp s", Expand, u"Gr\u00FC\u00DFe m\u00F6ge \u00E4",
       u"Gruesse moege ae"},
      {"micro sign", Expand, u"5\u00B5m", u"5um"},
      {"Greek mu is no micro sign", Expand, u"\u03BC", u"\u03BC"},
      {"capital sharp s left alone", Expand, u"\u1E9E", u"\u1E9E"},
      {"other accents kept", Expand, u"caf\u00E9", u"caf\u00E9"},
      {"expand empty", Expand, u"", u""},
  });
}

// The check is written independently of the function: each code is either kept or replaced by '_'.
TEST(ReduceStringToFN83CompliantChars, KeepsExactlyTheShortFileNameCharacters) {
  // The characters a short file name may hold, from the contract, apart from letters and digits.
  const std::u16string_view Specials = u"!#$%&'()-.@^_`{}~";
  // char32_t lets the loop run past 0xFF. Codes 0x100 to 0x17F reuse low bytes of allowed
  // characters (0x141 ends in 0x41, 'A'), so a check on the low byte alone would fail there.
  for (char32_t Code = 0; Code < 0x180; ++Code) {
    const WideChar C = static_cast<WideChar>(Code);
    // Allowed means ASCII letter, ASCII digit, or one of the listed specials.
    const bool Allowed = (C >= u'0' && C <= u'9') || (C >= u'A' && C <= u'Z') ||
                         (C >= u'a' && C <= u'z') || Specials.find(C) != std::u16string_view::npos;
    // Trace the code as a number; many of these characters cannot be printed.
    SCOPED_TRACE(static_cast<int>(Code));
    // A one-character text must come back as itself or as '_'.
    EXPECT_EQ(ReduceStringToFN83CompliantChars(String(1, C)), String(1, Allowed ? C : u'_'));
  }
  // Blank and '?' are replaced, while '.' is kept.
  EXPECT_EQ(ReduceStringToFN83CompliantChars(u"a b?.txt"), u"a_b_.txt");
  // The emoji is two UTF-16 units, each replaced, so it gives "__".
  EXPECT_EQ(ReduceStringToFN83CompliantChars(u"\U0001F600.x"), u"__.x");
  EXPECT_EQ(ReduceStringToFN83CompliantChars(u""), u"");
}

// ---------------------------------------------------------------------------------------------------
// Other tests and transformations

TEST(ReverseString, ReversesCharactersAndKeepsSurrogatePairs) {
  // ReverseString keeps a valid surrogate pair in order as one unit; an unpaired surrogate moves
  // like any single unit.
  const auto Reverse = [](const String& S) { return ReverseString(S); };
  // The literals around U+D800 are split, because a 'b' directly after "\xD800" would be read as a
  // further hex digit of the escape.
  RunRows({
      {"plain", Reverse, u"abc", u"cba"},
      {"even length", Reverse, u"abcd", u"dcba"},
      {"single", Reverse, u"a", u"a"},
      {"empty", Reverse, u"", u""},
      {"pair kept in order", Reverse, u"a\U0001F600b", u"b\U0001F600a"},
      {"two pairs", Reverse, u"\U0001F600\U00010400", u"\U00010400\U0001F600"},
      {"unpaired high surrogate", Reverse,
       u"a\xD800"
       u"b",
       u"b\xD800"
       u"a"},
      {"unpaired low surrogate at the front", Reverse, u"\xDC00xy", u"yx\xDC00"},
  });
}

// True only for a text that is not empty and holds nothing but 'x'; case is not folded.
TEST(TestAllChar, NonEmptyAndOnlyTheCharacter) {
  const PredicateRow Rows[] = {
      {"empty", u"", false},  {"one x", u"x", true},  {"xxx", u"xxx", true},
      {"xxy", u"xxy", false}, {"yxx", u"yxx", false}, {"other case", u"xX", false},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    // Text first, character second.
    EXPECT_EQ(TestAllChar(R.Text, u'x'), R.Expected);
  }
}

// ---------------------------------------------------------------------------------------------------
// Keyed substitution. The tables and the generator are process-wide: each test puts back the
// start-up tables and the generator state it found.

class ScrambleTest : public ::testing::Test {
 protected:
  // InitScramble reseeds the shared generator, so its state is saved first.
  void SetUp() override { SavedSeed = RandSeed; }
  // Tables are rebuilt before RandSeed is restored; the other order would leave the generator
  // seeded by InitScramble instead of by the state the test found.
  void TearDown() override {
    InitScramble(DefaultScrambleSeed);
    RandSeed = SavedSeed;
  }

  // All 256 codes 0..255 in ascending order: the identity and the sorted reference for the checks.
  static String AllByteCodes() {
    // Filled with 0 first, then overwritten position by position.
    String S(256, 0);
    for (int I = 0; I < 256; ++I) S[static_cast<std::size_t>(I)] = static_cast<WideChar>(I);
    return S;
  }

  // Set in SetUp, read in TearDown.
  Integer SavedSeed = 0;
};

// Seeds include the default, 1 and a negative value.
TEST_F(ScrambleTest, RoundTripOverEveryCodeAndPermutation) {
  const String All = AllByteCodes();
  for (Integer Seed : {DefaultScrambleSeed, Integer{1}, Integer{-123456789}}) {
    SCOPED_TRACE(Seed);
    InitScramble(Seed);
    // The scrambled image of every code in order.
    const String S = Scramble(All);
    EXPECT_EQ(S[0], 0);  // code 0 maps to 0
    String Sorted = S;
    // Sorting the image and matching All shows that each code 0..255 occurs exactly once.
    std::sort(Sorted.begin(), Sorted.end());
    EXPECT_EQ(Sorted, All);  // a permutation of 0..255
    // The table must not be the identity.
    EXPECT_NE(S, All);
    EXPECT_EQ(DeScramble(S), All);
    // DeScramble is also a right inverse: scrambling its result gives the input back.
    EXPECT_EQ(Scramble(DeScramble(All)), All);
  }
}

// InitScramble(99) in between makes the second InitScramble(7) rebuild a table that had been
// overwritten.
TEST_F(ScrambleTest, EqualSeedsGiveEqualTablesAndDraws) {
  const String All = AllByteCodes();
  InitScramble(7);
  const String First = Scramble(All);
  // The first draw after seeding; it must come back after re-seeding with 7.
  const Integer FirstDraw = Random(1000000);
  InitScramble(99);
  const String Other = Scramble(All);
  InitScramble(7);
  // Same seed, same table.
  EXPECT_EQ(Scramble(All), First);
  EXPECT_EQ(Random(1000000), FirstDraw);  // the generator was seeded too
  EXPECT_NE(Other, First);
}

TEST_F(ScrambleTest, FirstEntryIsTheFirstDrawOfTheSeededGenerator) {
  // Seed 1: the state becomes 1 * 0x08088405 + 1 = 0x08088406 = 134775814, and
  // 1 + (134775814 * 255 >> 32) = 1 + 8 = 9. Seed 0: the state becomes 1, so 1 + 0 = 1.
  InitScramble(1);
  // Entry 1 of the table is the first draw, 9.
  EXPECT_EQ(Scramble(u"\x01"), u"\x09");
  // The inverse table maps 9 back to 1.
  EXPECT_EQ(DeScramble(u"\x09"), u"\x01");
  InitScramble(0);
  // With seed 0 the first draw is 1, so entry 1 maps to itself.
  EXPECT_EQ(Scramble(u"\x01"), u"\x01");
}

// Only codes 0..255 are in the tables; anything above passes through both ways.
TEST_F(ScrambleTest, CharactersAbove255PassUnchanged) {
  InitScramble(DefaultScrambleSeed);
  const String Wide = u"\u0100\u20AC\U0001F600\uFFFF";
  // The emoji's two surrogate units are both above 255, so they are unchanged too.
  EXPECT_EQ(Scramble(Wide), Wide);
  EXPECT_EQ(DeScramble(Wide), Wide);
  const String Mixed = u"pass\u20ACword";
  // Index 4 of "pass€word" is the euro sign; the ASCII around it is scrambled.
  EXPECT_EQ(Scramble(Mixed)[4], u'\u20AC');
  // The round trip restores the mixed text in full.
  EXPECT_EQ(DeScramble(Scramble(Mixed)), Mixed);
}

}  // namespace
}  // namespace vyn
