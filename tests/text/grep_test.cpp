// TGrep: compile errors and the token lists patterns compile to, match examples worked by hand,
// ignore case, the search start, the single-repetition rule, the token listing against expected
// files, searches that plain backtracking would take exponential time for, and random patterns and
// texts checked against a plain backtracking matcher kept here.
#include "vyn/text/grep.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "vyn/core/errors.h"
#include "vyn/platform/strings.h"
#include "vyn/text/stringl.h"

#include "tests/support/texts.h"

namespace vyn {
namespace {

using testutil::Show;

// A character as the token descriptions below write it: printable ASCII as itself, others as
// #hh (#hhhh above 255).
std::string Fmt(unsigned C) {
  if (C >= 32 && C <= 126) return std::string(1, static_cast<char>(C));
  char B[8];
  // The format is picked by the value, so Fmt(0) gives "#00" and Fmt(0x20AC) gives "#20AC"; "#"
  // plus four digits and the terminator take six bytes, which fit in B.
  std::snprintf(B, sizeof B, C < 256 ? "#%02X" : "#%04X", C);
  return B;
}

// The members of a set token: runs of three or more as "a-c", shorter runs character by character.
std::string SetText(const TGrepToken& T) {
  std::string S = "[";
  // Membership is read from Params: a code C belongs to the set when Params[C] holds '*'. Only
  // codes 0 to 255 are looked at.
  for (unsigned C = 0; C < 256;) {
    if (T.Params[C] != u'*') {
      ++C;
      continue;
    }
    // Hi walks forward to the last member of the run that starts at C. For members a, b and c, C
    // is 97 and Hi ends at 99.
    unsigned Hi = C;
    while (Hi + 1 < 256 && T.Params[Hi + 1] == u'*') ++Hi;
    // Hi - C >= 2 means three or more members: 97 to 99 gives "a-c", while a run of only a and b
    // gives "ab".
    if (Hi - C >= 2) {
      S += Fmt(C) + "-" + Fmt(Hi);
    } else {
      for (unsigned X = C; X <= Hi; ++X) S += Fmt(X);
    }
    // The run has been written, and Hi + 1 is either a non-member or 256, so the scan goes on from
    // there.
    C = Hi + 1;
  }
  return S + "]";
}

std::string LiteralText(const TGrepToken& T) {
  std::string S = "'";
  // The characters of a literal sit in Params[1] to Params[NumChars]; Params[0] is not part of the
  // text.
  for (Integer I = 1; I <= T.NumChars; ++I) S += Fmt(T.Params[static_cast<std::size_t>(I)]);
  return S + "'";
}

// The compiled token list in a short form: 'ab' a literal, . any character, [a-c] a set, ^ and $
// the anchors; a repetition is its mark followed by what it repeats: *'c', +[0-9], ?.
std::string Describe(const TGrep& G) {
  std::string S;
  // Tokens are numbered from 1 to NrOfRegExpTokens, so an empty list writes nothing.
  for (Integer K = 1; K <= G.NrOfRegExpTokens(); ++K) {
    const TGrepToken T = G.GetRegExpToken(K);
    if (!S.empty()) S += ' ';
    // A repetition token tells what it repeats through NumChars: negative for a set, 0 for any
    // character, positive for a literal of that length. For example "[ab]?" gives taOpti with a
    // negative NumChars and is shown as "?[ab]".
    const auto Item = [&] {
      return T.NumChars < 0 ? SetText(T) : T.NumChars == 0 ? std::string(".") : LiteralText(T);
    };
    switch (T.Action) {
      case taNormal:
        S += LiteralText(T);
        break;
      case taAnyByte:
        S += ".";
        break;
      case taEol:
        S += "$";
        break;
      case taBol:
        S += "^";
        break;
      case taSet:
        S += SetText(T);
        break;
      case taMult0:
        S += "*" + Item();
        break;
      case taMult1:
        S += "+" + Item();
        break;
      case taOpti:
        S += "?" + Item();
        break;
    }
  }
  return S;
}

// A count of zero or less gives the empty string.
String Repeat(const String& Piece, int N) {
  String S;
  for (int I = 0; I < N; ++I) S += Piece;
  return S;
}

// ---- Compiling ----

TEST(TGrep, StartsWithTheDefaults) {
  // G is created with Owner as its owner, and the component count of 1 shows that it was
  // registered there.
  auto* Owner = new TComponent(nullptr);
  auto* G = new TGrep(Owner);
  EXPECT_EQ(Owner->ComponentCount(), 1);
  EXPECT_TRUE(G->StopOnError());
  EXPECT_FALSE(G->IgnoreCase());
  // Text positions count from 1, and so does the default search start.
  EXPECT_EQ(G->SearchStartPos(), 1);
  EXPECT_EQ(G->LastError(), 0);
  EXPECT_EQ(G->NrOfRegExpTokens(), 0);
  EXPECT_EQ(G->MatchStartPos(), 0);
  EXPECT_EQ(G->MatchEndPos(), 0);
  EXPECT_EQ(G->RegExp(), u"");
  delete Owner;  // frees G
}

struct CompileRow {
  const char* Name;
  String Pattern;
  Integer Error;
  std::string Tokens;  // what was built, up to the error
};

// Every row is compiled on the same G, so each pattern must also replace what the row before it
// left behind. Rows such as "a$b" show that the tokens built before the error remain.
TEST(TGrep, CompileErrorsCarryTheirCodeAndKeepThePartialTokenList) {
  const CompileRow Rows[] = {
      {"star first", u"*a", 1, ""},
      {"plus first", u"+a", 1, ""},
      {"question mark first", u"?a", 1, ""},
      {"dollar alone", u"$", 1, ""},
      {"circumflex after an item", u"a^", 2, "'a'"},
      {"circumflex after a set", u"[a]^", 2, "[a]"},
      {"circumflex after a group", u"(a)^", 2, "'a'"},
      {"circumflex inside a group", u"(a^b)", 2, "'a'"},
      {"character after the end", u"a$b", 3, "'a' $"},
      {"dollar after the end", u"(a)$$", 3, "'a' $"},
      {"empty set", u"[]", 4, "[]"},
      {"circumflex inside a set", u"[a^b]", 5, "[a]"},
      {"closing bracket after an item", u"a]", 6, "'a'"},
      {"closing bracket first", u"]", 6, ""},
      {"closing bracket after a set", u"[a]]", 6, "[a]"},
      {"closing bracket after a group", u"(a)]", 6, "'a'"},
      {"minus opens a set", u"[-a]", 7, "[]"},
      {"minus after a set", u"[a]-", 7, "[a]"},
      {"closing paren after an item", u"a)", 8, "'a'"},
      {"closing paren first", u")", 8, ""},
      {"closing paren after a set", u"[a])", 8, "[a]"},
      {"closing paren after a group", u"(a))", 8, "'a'"},
      {"repeated beginning", u"^*", 9, "^"},
      {"two stars", u"a**", 9, "*'a'"},
      {"star after plus", u"a+?", 9, "+'a'"},
      {"two marks on any character", u".**", 9, "*."},
      {"two marks on a set", u"[a]**", 9, "*[a]"},
      {"two marks on a group", u"(a)+*", 9, "+'a'"},
      {"hexadecimal star first", u"\\#2Aa", 1, ""},
      {"hexadecimal brackets make an empty set", u"\\#5B\\#5D", 4, "[]"},
  };
  TGrep G(nullptr);
  // Without this line the first bad pattern would raise, as
  // SetRegExpRaisesTheComponentMessageWhenStopOnError shows, and LastError could not be read row
  // by row.
  G.SetStopOnError(false);
  for (const CompileRow& R : Rows) {
    SCOPED_TRACE(R.Name);
    G.SetRegExp(R.Pattern);
    EXPECT_EQ(G.LastError(), R.Error);
    // The stored pattern is the one given, even when it failed to compile.
    EXPECT_EQ(G.RegExp(), R.Pattern);
    EXPECT_EQ(Describe(G), R.Tokens);
  }
}

TEST(TGrep, PatternsCompileToTheirTokens) {
  const CompileRow Rows[] = {
      {"empty pattern", u"", 0, ""},
      {"literal", u"abc", 0, "'abc'"},
      {"mark takes the last character", u"abc*", 0, "'ab' *'c'"},
      {"mark on a single character", u"a+", 0, "+'a'"},
      {"any character repeated", u".+", 0, "+."},
      {"set made optional", u"[ab]?", 0, "?[ab]"},
      {"group repeated", u"(ab)*", 0, "*'ab'"},
      {"group keeps special characters", u"(a(b[c*.)", 0, "'a(b[c*.'"},
      {"empty group", u"()", 0, "''"},
      {"empty group repeated reads as any character", u"()*", 0, "*."},
      {"literal after a group is a new token", u"(a)b", 0, "'a' 'b'"},
      {"minus after a group", u"(ab)-", 0, "'ab' '-'"},
      {"literal after a set", u"[a]bc", 0, "[a] 'bc'"},
      {"literal after a repetition", u"a*bc", 0, "*'a' 'bc'"},
      {"literal after any character", u".bc", 0, ". 'bc'"},
      {"anchors", u"^a$", 0, "^ 'a' $"},
      {"every kind", u"^a.[x-z]b*[0-2]+(cd)?.*ef$", 0, "^ 'a' . [x-z] *'b' +[0-2] ?'cd' *. 'ef' $"},
      {"escaped specials", u"a\\*\\[\\(\\$\\\\", 0, "'a*[($\\'"},
      {"escaped star first", u"\\*a", 0, "'*a'"},
      {"trailing backslash stands for itself", u"a\\", 0, "'a\\'"},
      {"negated empty set is every code", u"[^]", 0, "[#00-#FF]"},
      {"reversed range", u"[z-a]", 0, "[a-z]"},
      {"range and member", u"[a-cx]", 0, "[a-cx]"},
      {"negated set", u"[^b]", 0, "[#00-ac-#FF]"},
      {"range to the closing bracket", u"[a-]", 0, "[]-a]"},
      // The character after "-" is taken as it stands; stored patterns rely on it.
      {"backslash as the upper end is no escape", u"[A-\\]x", 0, "[A-\\] 'x'"},
      {"backslash upper end, then a range to the bracket", u"[!-\\-]", 0, "[!-]]"},
      {"hexadecimal backslash as the upper end", u"[A-\\#5C]x", 0, "[A-\\] 'x'"},
      {"an escape after the range end is read as usual", u"[A-\\\\]]", 0, "[A-]]"},
      {"range memory starts at A", u"[^-z]", 0, "[#00-@{-#FF]"},
      {"second range from the lower end", u"[a-c-e]", 0, "[a-e]"},
      {"escaped bracket in a set", u"[\\]]", 0, "[]]"},
      {"special characters are members", u"[.*$(]", 0, "[$(*.]"},
      {"unclosed set", u"[ab", 0, "[ab]"},
      {"unclosed negated set is not negated", u"[^ab", 0, "[ab]"},
      {"unclosed group", u"(ab", 0, "'ab'"},
      {"minus at the end of a set", u"[a-", 0, "[a]"},
      {"hexadecimal character", u"\\#41", 0, "'A'"},
      {"hexadecimal star repeats", u"a\\#2A", 0, "*'a'"},
      {"hexadecimal dollar", u"x\\#24", 0, "'x' $"},
      {"hexadecimal range", u"[\\#30-\\#39]+", 0, "+[0-9]"},
      {"escaped backslash before #", u"\\\\#41", 0, "'\\#41'"},
      {"hexadecimal escape cut short", u"\\#4", 0, "'#4'"},
      {"no hexadecimal digits give code 0", u"\\#ZZ", 0, "'#00'"},
      {"produced backslash escapes", u"\\#5Ca*", 0, "*'a'"},
      {"produced characters start no escape", u"\\#5C#41", 0, "'#41'"},
      {"character above 255", u"\u20AC+", 0, "+'#20AC'"},
  };
  // G keeps the default StopOnError here, and CompileRegExp returns its code without raising, as
  // the rows of the limits test below also need.
  TGrep G(nullptr);
  for (const CompileRow& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(G.CompileRegExp(R.Pattern), R.Error);
    EXPECT_EQ(G.LastError(), R.Error);
    EXPECT_EQ(Describe(G), R.Tokens);
  }
}

TEST(TGrep, LimitsOfTheTokenListAreErrorsOfTheirOwn) {
  struct Row {
    const char* Name;
    String Pattern;
    Integer Error, Tokens;
  };
  // The list holds at most 64 tokens. In "63 dots + ab*" the 'a' becomes token 64, and the mark
  // must split 'b' into a 65th token, which gives error 10. A literal longer than 255 characters
  // is carried on into a second token instead.
  const Row Rows[] = {
      {"64 tokens", Repeat(u".", 64), 0, 64},
      {"65 tokens", Repeat(u".", 65), TGrep::geTooManyTokens, 64},
      {"a mark that splits the 65th token off", Repeat(u".", 63) + u"ab*", 10, 64},
      {"a mark on the 64th token", Repeat(u".", 63) + u"a*", 0, 64},
      {"a group of 255 characters", u"(" + Repeat(u"a", 255) + u")", 0, 1},
      {"a group of 256 characters", u"(" + Repeat(u"a", 256) + u")", TGrep::geGroupTooLong, 1},
      {"a literal of 300 characters continues", Repeat(u"a", 300), 0, 2},
      {"a set member above 255", u"[\u20AC]", TGrep::geWideSetMember, 1},
      {"a range up to above 255", u"[a-\u0100]", TGrep::geWideSetMember, 1},
      {"255 is a member", u"[\u00FF]", 0, 1},
  };
  TGrep G(nullptr);
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(G.CompileRegExp(R.Pattern), R.Error);
    EXPECT_EQ(G.NrOfRegExpTokens(), R.Tokens);
  }
  // The split literal matches as one: 255 + 45 characters.
  G.CompileRegExp(Repeat(u"a", 300));
  EXPECT_EQ(G.GetRegExpToken(1).NumChars, 255);
  EXPECT_EQ(G.GetRegExpToken(2).NumChars, 45);
  // The 255 + 45 tokens need 300 a's in a row: in "b" followed by 301 a's, the first start that
  // works is 2, and 2 + 300 - 1 gives the end 301.
  EXPECT_TRUE(G.MatchString(u"b" + Repeat(u"a", 301)));
  EXPECT_EQ(G.MatchStartPos(), 2);
  EXPECT_EQ(G.MatchEndPos(), 301);
  // 299 a's are one too few for the two tokens together.
  EXPECT_FALSE(G.MatchString(Repeat(u"a", 299)));
}

TEST(TGrep, ErrorMessagesAreTheFixedTexts) {
  const char16_t* const Expected[] = {
      u"no errors",
      u"reg.exp. must not start with $, *, ?, or +",
      u"circumflex not allowed here",
      u"no character allowed after end of line",
      u"empty set",
      u"circumflex has to be quoted in set",
      u"mismatch of set brackets",
      u"minus not allowed here",
      u"mismatch of group brackets",
      u"*, ?, + have to be applied to groups or sets only",
      u"reg.exp. needs more than 64 tokens",
      u"group must not exceed 255 characters",
      u"set members must have codes 0 to 255",
  };
  // Codes 0 to 12 index the table in order, and codes outside it, such as -1 and 13, give the
  // empty text.
  for (Integer Code = 0; Code < Integer(std::size(Expected)); ++Code) {
    SCOPED_TRACE(Code);
    EXPECT_EQ(TGrep::ErrorMessage(Code), Expected[Code]);
  }
  EXPECT_EQ(TGrep::ErrorMessage(-1), u"");
  EXPECT_EQ(TGrep::ErrorMessage(13), u"");
}

TEST(TGrep, SetRegExpRaisesTheComponentMessageWhenStopOnError) {
  TGrep G(nullptr);
  G.SetName(u"Grep1");
  // StopOnError is true by default, so the bad pattern raises. Even so, LastError, RegExp and the
  // partial token list are set, as the checks after the catch show.
  try {
    G.SetRegExp(u"ab[]");
    FAIL() << "no exception";
  } catch (const EVYNStringlError& E) {
    EXPECT_EQ(Show(E.Message()), "Component \"Grep1\": error in regular expression - empty set");
  }
  EXPECT_EQ(G.LastError(), 4);
  EXPECT_EQ(G.RegExp(), u"ab[]");
  EXPECT_EQ(Describe(G), "'ab' []");

  TGrep Unnamed(nullptr);
  // The exception is also caught under the type EVYNError.
  EXPECT_THROW(Unnamed.SetRegExp(u"a**"), EVYNError);
  try {
    // Without a name, the message shows empty quotes after "Component".
    Unnamed.SetRegExp(u"*");
  } catch (const EVYNStringlError& E) {
    EXPECT_EQ(Show(E.Message()),
              "Component \"\": error in regular expression - reg.exp. must not start with $, *, "
              "?, or +");
  }
  // With StopOnError off, errors are only recorded, and the next good pattern resets LastError to
  // 0.
  Unnamed.SetStopOnError(false);
  EXPECT_NO_THROW(Unnamed.SetRegExp(u"a)"));
  EXPECT_EQ(Unnamed.LastError(), 8);
  EXPECT_NO_THROW(Unnamed.SetRegExp(u"ok"));
  EXPECT_EQ(Unnamed.LastError(), 0);
}

TEST(TGrep, CompileRegExpKeepsThePatternAndSetIgnoreCaseRecompilesIt) {
  TGrep G(nullptr);
  G.SetRegExp(u"AB");
  // CompileRegExp replaces the tokens but leaves the stored pattern "AB" as it was.
  EXPECT_EQ(G.CompileRegExp(u"x*y"), 0);
  EXPECT_EQ(Describe(G), "*'x' 'y'");
  EXPECT_EQ(G.RegExp(), u"AB");
  // Changing IgnoreCase compiles the stored "AB" again, folded to lower case, so the tokens of
  // "x*y" are gone. Turning it off brings back 'AB'.
  G.SetIgnoreCase(true);
  EXPECT_EQ(Describe(G), "'ab'");
  G.SetIgnoreCase(false);
  EXPECT_EQ(Describe(G), "'AB'");

  // A bad stored pattern is recompiled without an exception, whatever StopOnError says.
  G.SetStopOnError(false);
  // The stored pattern gets error 6, mismatch of set brackets, and its partial list is [A].
  G.SetRegExp(u"[A]]");
  G.SetStopOnError(true);
  // The recompile raises nothing even though StopOnError is true again, and the folded partial
  // list becomes [a].
  EXPECT_NO_THROW(G.SetIgnoreCase(true));
  EXPECT_EQ(G.LastError(), 6);
  EXPECT_EQ(Describe(G), "[a]");
}

TEST(TGrep, GetRegExpTokenClampsTheIndex) {
  // With no tokens, any index reads token 1, which is cleared: a taNormal token with no
  // characters.
  TGrep G(nullptr);
  EXPECT_EQ(G.GetRegExpToken(1).NumChars, 0);  // no tokens: token 1, cleared
  EXPECT_EQ(G.GetRegExpToken(5).Action, taNormal);
  // The pattern compiles to three tokens, 'a' *'b' [c]. Indexes below 1 read token 1 and indexes
  // above 3 read token 3, so 4 and 99 both give taSet.
  G.SetRegExp(u"ab*[c]");
  const struct {
    Integer Index;
    TGrepTokenAct Action;
  } Rows[] = {{-5, taNormal}, {0, taNormal}, {1, taNormal}, {2, taMult0},
              {3, taSet},     {4, taSet},    {99, taSet}};
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Index);
    EXPECT_EQ(G.GetRegExpToken(R.Index).Action, R.Action);
    // RegExpToken is checked with the same clamping as GetRegExpToken.
    EXPECT_EQ(G.RegExpToken(R.Index).Action, R.Action);
  }
  // A shorter pattern leaves no trace of the longer one in the tokens beyond its own.
  G.SetRegExp(u"[^a]");
  G.SetRegExp(u"x");
  const TGrepToken T = G.GetRegExpToken(1);
  EXPECT_EQ(T.NumChars, 1);
  EXPECT_EQ(T.Params[1], u'x');
  EXPECT_EQ(T.Params[0], u' ');
  EXPECT_EQ(T.Params[2], u' ');
}

// ---- Matching ----

struct MatchRow {
  const char* Name;
  String Pattern, Text;
  bool Found;
  Integer Start, End;  // when found
  Integer SearchStart = 1;
  bool IgnoreCase = false;
};

// Each row uses a new TGrep. IgnoreCase is set before the pattern, so the tokens are compiled
// folded, and Start is seeded with -99 so the check can see that MatchString wrote it.
void CheckMatches(const std::vector<MatchRow>& Rows) {
  for (const MatchRow& R : Rows) {
    SCOPED_TRACE(std::string(R.Name) + ": " + Show(R.Pattern) + " in " + Show(R.Text));
    TGrep G(nullptr);
    G.SetIgnoreCase(R.IgnoreCase);
    G.SetRegExp(R.Pattern);
    G.SetSearchStartPos(R.SearchStart);
    Integer Start = -99;
    const bool Found = G.MatchString(R.Text, Start);
    // A failing ASSERT returns from CheckMatches, so the rows after it in the same list are not
    // run.
    ASSERT_EQ(Found, R.Found);
    // MatchStartPos agrees with the returned start whether or not the search succeeded.
    EXPECT_EQ(G.MatchStartPos(), Start);
    EXPECT_EQ(G.SearchStartPos(), R.SearchStart);  // not advanced
    if (Found) {
      EXPECT_EQ(Start, R.Start);
      EXPECT_EQ(G.MatchEndPos(), R.End);
      // Token 1 records where the match began.
      EXPECT_EQ(G.GetRegExpToken(1).ValidFrom, R.Start);
    }
  }
}

TEST(TGrep, MatchesFindTheFirstStartAndTheirEnd) {
  // Rows worked by hand. In "b.*d" over "abcdd", 'b' is at 2 and the inner .* first tries zero
  // copies, then one, so the first 'd' ends the match at 4. A last repetition runs as far as it
  // can, so "ab*" over "xabbb" ends at 5. A star token needs a character at its own position even
  // for zero copies, which is why "ab*" fails on "a" and "a.*" fails on "xa".
  CheckMatches({
      {"inner repetition is lazy", u"b.*d", u"abcdd", true, 2, 4},
      {"last repetition is greedy", u"ab*", u"xabbb", true, 2, 5},
      {"beginning anchor", u"^ab", u"cab", false, 0, 0},
      {"beginning anchor at the start", u"^ab", u"abab", true, 1, 2},
      {"digits", u"[0-9]+", u"ab123c", true, 3, 5},
      {"repeated group", u"(ab)+x", u"ababx", true, 1, 5},
      {"end anchor", u"c$", u"abc", true, 3, 3},
      {"end anchor misses", u"c$", u"abcd", false, 0, 0},
      {"escaped star", u"a\\*", u"a*", true, 1, 2},
      {"escaped star is no repetition", u"a\\*", u"aa", false, 0, 0},
      {"group is literal", u"(a.b)", u"axb", false, 0, 0},
      {"group is literal, found", u"(a.b)", u"xa.b", true, 2, 4},
      {"zero or more needs a character", u"ab*", u"a", false, 0, 0},
      {"zero or more, no repetition", u"ab*", u"ab", true, 1, 2},
      {"zero or more, all repetitions", u"ab*", u"abbb", true, 1, 4},
      {"zero or more before the end", u"a.*", u"xa", false, 0, 0},
      {"any character run to the end", u"a.*", u"xab", true, 2, 3},
      {"optional at the end", u"ab?", u"a", true, 1, 1},
      {"optional taken at the end", u"ab?", u"ab", true, 1, 2},
      {"optional skipped", u"a?b", u"b", true, 1, 1},
      {"optional taken", u"a?b", u"ab", true, 1, 2},
      {"lazy star then literal", u"x*y", u"xxy", true, 1, 3},
      {"star with nothing to repeat", u"x*y", u"y", true, 1, 1},
      {"star of a set tried from each start", u"[ab]*c", u"zzc", true, 3, 3},
      {"repeated group then literal", u"(ab)*c", u"ababc", true, 1, 5},
      {"optional group taken", u"a(bc)?d", u"abcd", true, 1, 4},
      {"optional group skipped", u"a(bc)?d", u"ad", true, 1, 2},
      {"one or more of any character", u".+", u"abc", true, 1, 3},
      {"one or more of nothing", u".+", u"", false, 0, 0},
      {"set run at the end", u"b[a-z]*", u"abcd9", true, 2, 4},
      {"group run at the end", u"x(ab)*", u"xababa", true, 1, 5},
      {"one or more group run at the end", u"x(ab)+", u"xababab", true, 1, 7},
      {"optional set at the end, taken", u"a[0-9]?", u"a5", true, 1, 2},
      {"optional set at the end, skipped", u"a[0-9]?", u"ax", true, 1, 1},
      {"optional any character beyond the text", u"a.?", u"a", true, 1, 1},
      {"optional any character taken", u"a.?", u"ab", true, 1, 2},
      {"set", u"a[bc]+d", u"xabcbd", true, 2, 6},
      {"every code", u"[^]", u"x", true, 1, 1},
      {"every code needs a character", u"[^]", u"", false, 0, 0},
      {"reversed range, member", u"[z-a]", u"Mq", true, 2, 2},
      {"reversed range, no member", u"[z-a]", u"M", false, 0, 0},
      {"range up to a backslash", u"[A-\\]x", u"]x\\x", true, 3, 4},
      {"range up to a backslash, lower end", u"[A-\\]x", u"@xAx", true, 3, 4},
      {"beginning alone", u"^", u"abc", true, 1, 1},
      {"beginning alone, empty text", u"^", u"", true, 1, 1},
      {"end alone after a literal", u"a$", u"a", true, 1, 1},
      {"later start after a failed attempt", u"ab", u"aab", true, 2, 3},
      {"literal at the very end", u"abc", u"xxabc", true, 3, 5},
      {"literal cut off by the end", u"abc", u"xxab", false, 0, 0},
      {"hexadecimal character", u"\\#41\\#42", u"xAB", true, 2, 3},
  });
}

// Even a whole match "ab" must be followed by a full copy before a second copy counts, so "(ab)+"
// on "ababa" ends at 4, and the last lone 'a' is not used.
TEST(TGrep, OneOrMoreOfALiteralNeedsAWholeFirstCopy) {
  CheckMatches({
      {"text holds half the group", u"(ab)+", u"a", false, 0, 0},
      {"half a group before the end anchor", u"(ab)+$", u"xa", false, 0, 0},
      {"whole group before the end anchor", u"(ab)+$", u"xab", true, 2, 3},
      {"half a group after a whole one", u"(ab)+", u"ababa", true, 1, 4},
  });
}

TEST(TGrep, EmptyPatternsAndEmptyGroups) {
  // An empty pattern never matches. The empty group matches an empty run, which is reported as
  // start 1 and end 0, one less than the start. Although "()*" is written like "*.", it does not
  // match the 'x' in "axb".
  CheckMatches({
      {"empty pattern matches nothing", u"", u"abc", false, 0, 0},
      {"empty pattern, empty text", u"", u"", false, 0, 0},
      {"empty group matches the empty text", u"()", u"abc", true, 1, 0},
      {"empty group in a literal", u"a()b", u"ab", true, 1, 2},
      {"empty group at the end", u"a()", u"a", true, 1, 1},
      {"empty group repeated", u"()*", u"abc", true, 1, 0},
      {"empty group repeated inside", u"a()+b", u"ab", true, 1, 2},
      {"empty group optional at the end", u"x()?", u"x", true, 1, 1},
      {"empty group repeated is not any character", u"a()*b", u"axb", false, 0, 0},
  });
}

TEST(TGrep, CharactersAbove255MeetOnlyNegatedSets) {
  CheckMatches({
      {"negated set", u"[^a]", u"\u20AC", true, 1, 1},
      {"plain set", u"[a-z]", u"\u20AC", false, 0, 0},
      {"every code", u"[^]", u"\u20AC", true, 1, 1},
      {"any character", u".", u"\u20AC", true, 1, 1},
      {"literal", u"\u20AC", u"x\u20AC", true, 2, 2},
      {"repeated negated set", u"[^a]+", u"\u20AC\u20ACa", true, 1, 2},
      {"run of a negated set at the end", u"a[^b]*", u"a\u20AC\u20ACb", true, 1, 3},
      {"code 255 is a member", u"[\u00FF]", u"\u00FF", true, 1, 1},
      {"a set never meets the low byte of a wide character", u"[\u00AC]", u"\u20AC", false, 0, 0},
  });
}

TEST(TGrep, IgnoreCaseFoldsPatternAndText) {
  // Both sides are folded, but only for ASCII letters: the upper-case letter with an umlaut does
  // not match the lower-case one.
  CheckMatches({
      {"upper pattern", u"ABC", u"xabcx", true, 2, 4, 1, true},
      {"upper text", u"abc", u"XABCX", true, 2, 4, 1, true},
      {"case kept without the flag", u"ABC", u"xabcx", false, 0, 0, 1, false},
      {"set range", u"[A-C]+", u"xxBcA", true, 3, 5, 1, true},
      {"hexadecimal upper letter", u"\\#41", u"a", true, 1, 1, 1, true},
      {"hexadecimal letters", u"\\#41b", u"xAB", true, 2, 3, 1, true},
      {"only ASCII folds", u"\u00C4", u"\u00E4", false, 0, 0, 1, true},
  });
}

TEST(TGrep, SearchStartPosBoundsTheFirstPosition) {
  // Starts below 1 are treated as 1. A start one past the end can still give an empty match, so
  // "a?" over "ab" from 3 returns start 3 and end 2. A start two past the end fails.
  CheckMatches({
      {"first occurrence skipped", u"ab", u"abxx", false, 0, 0, 3},
      {"second occurrence found", u"ab", u"ab ab", true, 4, 5, 3},
      {"beginning anchor after position 1", u"^a", u"aa", false, 0, 0, 2},
      {"below 1 searches from 1", u"ab", u"ab", true, 1, 2, 0},
      {"far below 1", u"ab", u"ab", true, 1, 2, -5},
      {"optional matches empty after the last character", u"a?", u"ab", true, 3, 2, 3},
      {"beyond the end", u"a?", u"ab", false, 0, 0, 4},
      {"start on the last character", u"b", u"ab", true, 2, 2, 2},
  });
}

TEST(TGrep, OneZeroOrMoreTokenMatchesTheWholeText) {
  // A pattern of one zero-or-more token matches from 1 to the end of the text, whatever the search
  // start, unless that start lies past a non-empty text. An empty text matches as start 1 and end
  // 0 even from 5.
  CheckMatches({
      {"no x in the text", u"x*", u"abc", true, 1, 3},
      {"from 1 whatever the start", u"x*", u"abc", true, 1, 3, 3},
      {"start beyond the text", u"x*", u"abc", false, 0, 0, 4},
      {"empty text", u"x*", u"", true, 1, 0, 5},
      {"any character", u".*", u"", true, 1, 0},
      {"set", u"[0-9]*", u"ab", true, 1, 2},
      {"group", u"(ab)*", u"zzz", true, 1, 3},
      {"two tokens are searched", u"x*y", u"abc", false, 0, 0},
  });
}

TEST(TGrep, AfterAMatchEveryTokenHoldsThePositionItMatchedAt) {
  // The tokens are 'a', *[0-9], 'x', '.' and 'b'. In "zza12xyb" they sit at 3, 4 (the digits 1 and
  // 2 at 4 and 5), 6, 7 (the 'y') and 8.
  TGrep G(nullptr);
  G.SetRegExp(u"a[0-9]*x.b");
  Integer Start = 0;
  ASSERT_TRUE(G.MatchString(u"zza12xyb", Start));
  EXPECT_EQ(Start, 3);
  EXPECT_EQ(G.MatchEndPos(), 8);
  const Integer Expected[] = {3, 4, 6, 7, 8};
  for (Integer K = 1; K <= 5; ++K) {
    SCOPED_TRACE(K);
    EXPECT_EQ(G.GetRegExpToken(K).ValidFrom, Expected[K - 1]);
  }
  // Compiling clears them.
  G.SetRegExp(u"a[0-9]*x.b");
  for (Integer K = 1; K <= 5; ++K) EXPECT_EQ(G.GetRegExpToken(K).ValidFrom, 0);
}

TEST(TGrep, AFailedSearchReportsWhereTheFirstTokenLastMatched) {
  TGrep G(nullptr);
  G.SetRegExp(u"a$");
  Integer Start = -1;
  // The first token records each position it is tried at, even when later tokens fail, and the
  // failed search reports the last of these.
  EXPECT_FALSE(G.MatchString(u"xaxab", Start));
  EXPECT_EQ(Start, 4);  // "a" matched at 2 and at 4; "$" failed after both
  EXPECT_EQ(G.MatchStartPos(), 4);

  ASSERT_TRUE(G.MatchString(u"xa", Start));
  EXPECT_EQ(Start, 2);
  EXPECT_EQ(G.MatchEndPos(), 2);
  EXPECT_FALSE(G.MatchString(u"zzz", Start));  // "a" never matches: its last position stays
  EXPECT_EQ(Start, 2);
  EXPECT_EQ(G.MatchEndPos(), 2);  // a failed search leaves the end as it was

  // Recompiling cleared token 1's position, so a search that never places 'q' reports 0.
  G.SetRegExp(u"q");
  EXPECT_FALSE(G.MatchString(u"abc", Start));
  EXPECT_EQ(Start, 0);
}

// ---- Listing ----

class TScratchDir {
 public:
  TScratchDir() {
    // mkdtemp replaces the trailing XXXXXX in place, which needs the writable buffer from data().
    // On failure it returns null, and the constructor throws.
    std::string Template = (std::filesystem::temp_directory_path() / "vyn_grep_XXXXXX").string();
    if (::mkdtemp(Template.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    FPath = Template;
  }
  ~TScratchDir() {
    // This overload of remove_all takes an error_code and does not throw from the destructor.
    std::error_code Ignored;
    std::filesystem::remove_all(FPath, Ignored);
  }
  // The path is only joined; no file or directory is made.
  std::string File(const char* Name) const { return FPath + "/" + Name; }

 private:
  std::string FPath;
};

std::string ReadBytes(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  // A file that cannot be opened reads as the empty string.
  return {std::istreambuf_iterator<char>(In), {}};
}

TEST(TGrep, PrintRegExpWritesTheExpectedListing) {
  const struct {
    const char* Name;
    String Pattern;
    const char* Expected;
  } Rows[] = {
      {"every kind", u"^a.[x-z]b*[0-2]+(cd)?.*ef$", "listing_all_kinds.txt"},
      {"stopped by an error", u"a[bc]d**", "listing_error.txt"},
  };
  // Both rows write to the same path, and each listing replaces the one before it.
  const TScratchDir Dir;
  TGrep G(nullptr);
  G.SetStopOnError(false);
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    G.SetRegExp(R.Pattern);
    const std::string Out = Dir.File("listing.txt");
    G.PrintRegExp(Utf8ToString(Out));
    const std::string Expected = ReadBytes(std::string(VYN_TEST_DATA_DIR "/grep/") + R.Expected);
    // A missing expected file would read as empty, and this check keeps two empty results from
    // comparing equal.
    ASSERT_FALSE(Expected.empty());
    EXPECT_EQ(ReadBytes(Out), Expected);
  }
}

TEST(TGrep, PrintRegExpListsSetMembersInCodeOrder) {
  const TScratchDir Dir;
  TGrep G(nullptr);
  // The negated range leaves only code 0 as a member. The empty group with a star is listed as an
  // empty string.
  G.SetRegExp(u"[^\\#01-\\#FF]+()*");  // only code 0, then an empty group repeated
  const std::string Out = Dir.File("set.txt");
  G.PrintRegExp(Utf8ToString(Out));
  // The explicit length 20 keeps the NUL byte, which is the only listed member of the set. Without
  // it, the literal would end at that byte. Lines end with CR LF, and the listing closes with the
  // error message.
  EXPECT_EQ(ReadBytes(Out),
            std::string("  taMult1: (set) \0\r\n", 20) + "  taMult0: (string) \r\nno errors\r\n");
}

TEST(TGrep, PrintRegExpRaisesTheInputOutputError) {
  const TScratchDir Dir;
  TGrep G(nullptr);
  G.SetRegExp(u"a");
  // The directory "missing" is never made inside the scratch directory, so the listing file cannot
  // be created.
  EXPECT_THROW(G.PrintRegExp(Utf8ToString(Dir.File("missing/listing.txt"))), EInOutError);
}

// ---- Bounded time ----

TEST(TGrep, ManyRepetitionsAgainstALongFailingTextTakeLinearTime) {
  struct Row {
    const char* Name;
    String Pattern;
    String Text;
  };
  // Each pattern stacks many repetitions in front of a token that the text never supplies. Trying
  // every split of 10,000 a's among eight stars grows far beyond any time bound, while the limit
  // here is ten seconds of wall time.
  const Row Rows[] = {
      {"eight stars, 10,000 a", Repeat(u"a*", 8) + u"b", Repeat(u"a", 10000)},
      {"twenty stars, 50,000 a", Repeat(u"a*", 20) + u"b", Repeat(u"a", 50000)},
      {"optional characters", Repeat(u"a?", 30) + Repeat(u"a", 30) + u"b", Repeat(u"a", 20000)},
      {"repeated groups", Repeat(u"(ab)*", 20) + u"c", Repeat(u"ab", 20000)},
      {"any characters", Repeat(u".*", 20) + u"x", Repeat(u"y", 20000)},
      {"sets", Repeat(u"[ab]+", 20) + u"$", Repeat(u"ab", 10000) + u"c"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TGrep G(nullptr);
    G.SetRegExp(R.Pattern);
    const auto Begin = std::chrono::steady_clock::now();
    EXPECT_FALSE(G.MatchString(R.Text));
    const auto Seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - Begin).count();
    EXPECT_LT(Seconds, 10.0);  // plain backtracking would not end in any lifetime
  }
  // A long failing prefix still finds the match behind it.
  TGrep G(nullptr);
  // With a 'b' after the same run, the match covers all 10,001 characters from 1.
  G.SetRegExp(Repeat(u"a*", 8) + u"b");
  EXPECT_TRUE(G.MatchString(Repeat(u"a", 10000) + u"b"));
  EXPECT_EQ(G.MatchStartPos(), 1);
  EXPECT_EQ(G.MatchEndPos(), 10001);
}

// ---- Plain backtracking reference ----

// Searches with the token list copied from a TGrep, trying every alternative afresh. Characters
// above 255 and empty groups with a repetition mark are left out of the random tests, since the
// copied tokens do not carry how they match.
class TReference {
 public:
  // FTok gets one slot more than the token count, so tokens keep their numbers 1 to N. The
  // ValidFrom values left by earlier searches come along in the copy, which lets a failed search
  // report the same start as TGrep.
  TReference(const TGrep& G) : FTok(static_cast<std::size_t>(G.NrOfRegExpTokens()) + 1) {
    FN = G.NrOfRegExpTokens();
    for (Integer K = 1; K <= FN; ++K) FTok[static_cast<std::size_t>(K)] = G.GetRegExpToken(K);
    // An empty list still needs a token 1 for Done to read, so the cleared token that
    // GetRegExpToken(1) returns is added.
    if (FN == 0) FTok.push_back(G.GetRegExpToken(1));
  }

  // The cases follow what the tests above show. An empty list fails. A lone zero-or-more token
  // covers the whole text from 1. Starts are raised to 1, and starts past the end plus one fail.
  // The tokens were compiled folded already, so only the text is lowered here.
  bool Search(String Text, Integer S, bool IgnoreCase) {
    FText = Text;
    FL = static_cast<Integer>(Text.size());
    if (FN == 0) return Done(false);
    if (FN == 1 && Tok(1).Action == taMult0) {
      if (S > FL && FL != 0) return Done(false);
      Tok(1).ValidFrom = 1;
      End = FL;
      return Done(true);
    }
    if (S < 1) S = 1;
    if (S > FL + 1) return Done(false);
    if (IgnoreCase) FText = LowerCase(Text);
    // Starts are tried from S up to the last character; a start of FL + 1 is still tried once. For
    // example, "a?" over "ab" from 3 gives Match(3, 1): taOpti always holds, and LastEnd returns 3
    // - 1, which is the end 2.
    for (Integer P = S;; ++P) {
      if (Match(P, 1)) return Done(true);
      // A leading ^ holds only at 1, so further starts are not tried.
      if (Tok(1).Action == taBol || P + 1 > FL) return Done(false);
    }
  }

  TGrepToken& Tok(Integer K) { return FTok[static_cast<std::size_t>(K)]; }
  Integer Start = 0, End = 0;

 private:
  // Token 1's ValidFrom is the start in both outcomes, so a failure reports the last position at
  // which token 1 held.
  bool Done(bool Found) {
    Start = Tok(1).ValidFrom;
    return Found;
  }
  bool Holds(Integer P) const { return P >= 1 && P <= FL; }
  bool Member(Integer K, Integer P) {
    // Params is indexed by the code, so codes above 255 are never members here.
    return Holds(P) && FText[P - 1] < 256 && Tok(K).Params[FText[P - 1]] == u'*';
  }
  bool Lit(Integer K, Integer P) {
    const Integer M = Tok(K).NumChars;
    // A literal that runs past the end of the text fails. With M of 0, for an empty group, the
    // loop is empty and any P up to FL + 1 matches.
    if (P < 1 || P + M - 1 > FL) return false;
    for (Integer I = 0; I < M; ++I) {
      if (FText[P - 1 + I] != Tok(K).Params[1 + I]) return false;
    }
    return true;
  }
  // The length of one repetition of the repeated item of token K at P, 0 if none lies there.
  Integer Rep(Integer K, Integer P) {
    const Integer M = Tok(K).NumChars;
    if (M < 0) return Member(K, P) ? 1 : 0;
    if (M == 0) return Holds(P) ? 1 : 0;
    return Lit(K, P) ? M : 0;
  }
  // The step from one repetition to the next: the literal's length, or 1 for a set or any
  // character.
  Integer Width(Integer K) { return Tok(K).NumChars > 0 ? Tok(K).NumChars : 1; }

  // Token K is first checked at P on its own. Its position is recorded before the rest is tried,
  // so positions from failed attempts remain, as TGrep's do. A zero-or-more token needs P to be
  // inside the text, a one-or-more token needs one copy at P, and an optional token always holds.
  bool Match(Integer P, Integer K) {
    TGrepToken& T = Tok(K);
    bool Local = false;
    switch (T.Action) {
      case taNormal:
        Local = Lit(K, P);
        break;
      case taAnyByte:
        Local = Holds(P);
        break;
      case taEol:
        Local = P > FL;
        break;
      case taBol:
        Local = P == 1;
        break;
      case taSet:
        Local = Member(K, P);
        break;
      case taMult0:
        Local = P <= FL;
        break;
      case taMult1:
        Local = Rep(K, P) != 0;
        break;
      case taOpti:
        Local = true;
        break;
    }
    if (!Local) return false;
    T.ValidFrom = P;
    // The last token does not hand on to another; LastEnd lets it run as far as it can, which
    // makes the final repetition greedy.
    if (K == FN) {
      End = LastEnd(K, P);
      return true;
    }
    switch (T.Action) {
      case taNormal:
        return Match(P + T.NumChars, K + 1);
      case taAnyByte:
      case taSet:
        return Match(P + 1, K + 1);
      case taBol:
        // ^ uses no text, and it held only where P is 1.
        return Match(1, K + 1);
      case taEol:
        return Match(P, K + 1);
      case taMult0:
        // Zero copies are tried first, and more are added only while the rest fails: this is what
        // makes inner repetitions lazy.
        return Lazy(P, K);
      case taMult1:
        // The required first copy is stepped over before the copies that are left to choice.
        return Lazy(P + Width(K), K);
      case taOpti:
        // Skipping the optional item comes first; taking it is the second choice.
        return Match(P, K + 1) || (Rep(K, P) != 0 && Match(P + Width(K), K + 1));
    }
    return false;
  }

  // No more, one more, two more ... repetitions of token K from Q on, then the rest.
  bool Lazy(Integer Q, Integer K) {
    // In "b.*d" over "abcdd", Lazy(3) fails 'd' at 3. A '.' lies at 3, so Q becomes 4, where 'd'
    // matches.
    for (;; Q += Width(K)) {
      if (Match(Q, K + 1)) return true;
      if (Rep(K, Q) == 0) return false;
    }
  }

  // The end of a match whose last token K held at P. For example, *'b' at 3 in "xabbb" runs
  // through 3, 4 and 5, stops at Q = 6 and returns 5.
  Integer LastEnd(Integer K, Integer P) {
    const TGrepToken& T = Tok(K);
    const auto Run = [&](Integer Q) {
      while (Rep(K, Q) != 0) Q += Width(K);
      return Q - 1;
    };
    switch (T.Action) {
      case taNormal:
        return P + T.NumChars - 1;
      case taAnyByte:
      case taSet:
        return P;
      case taEol:
        return FL;
      case taBol:
        return 1;
      case taMult0:
        // Any character repeated as the last token always reaches the end of the text.
        return T.NumChars == 0 ? FL : Run(P);
      case taMult1:
        // A literal's run starts after the first copy it needed. For a set, P itself is counted
        // again by Run.
        return T.NumChars == 0 ? FL : Run(T.NumChars > 0 ? P + T.NumChars : P);
      case taOpti:
        // An optional any-character takes P when P is inside the text. Otherwise P is FL + 1, and
        // returning FL gives an empty match.
        if (T.NumChars == 0) return Holds(P) ? P : FL;
        // Without the item, the match is empty and ends at P - 1.
        return Rep(K, P) != 0 ? P + Width(K) - 1 : P - 1;
    }
    return 0;
  }

  std::vector<TGrepToken> FTok;  // index 0 unused
  Integer FN = 0;
  String FText;
  Integer FL = 0;
};

// Random patterns made of Pieces searched in random texts over Alphabet of up to MaxText
// characters: result, start, end and every token's ValidFrom equal plain backtracking's.
void CheckRandomSearches(const std::vector<String>& Pieces, const String& Alphabet,
                         std::size_t MaxText, std::uint32_t Seed) {
  std::mt19937 Rng(Seed);
  // The bound is N - 1, so N must be at least 1, and every call passes at least that.
  const auto Pick = [&Rng](std::size_t N) {
    return std::uniform_int_distribution<std::size_t>(0, N - 1)(Rng);
  };
  int Matches = 0, Searches = 0;
  for (int Trial = 0; Trial < 8000; ++Trial) {
    String Pattern;
    // Each pattern joins one to six pieces, and duplicates are allowed.
    for (std::size_t N = 1 + Pick(6); N > 0; --N) Pattern += Pieces[Pick(Pieces.size())];
    // The search runs on the joined text, so a "()" piece followed by a "*" piece is caught as
    // well.
    if (Pattern.find(u"()*") != String::npos || Pattern.find(u"()+") != String::npos ||
        Pattern.find(u"()?") != String::npos) {
      continue;
    }
    TGrep G(nullptr);
    G.SetStopOnError(false);
    // Ignore case is chosen for about one pattern in four.
    G.SetIgnoreCase(Pick(4) == 0);
    G.SetRegExp(Pattern);  // a compile error leaves a partial list, which is searched as well
    for (int Search = 0; Search < 6; ++Search) {
      String Text;
      for (std::size_t N = Pick(MaxText + 1); N > 0; --N) Text += Alphabet[Pick(Alphabet.size())];
      // Starts run from -1 to the text length plus 2, which covers the clamped start, one past the
      // end and the failing starts.
      const Integer S = static_cast<Integer>(Pick(Text.size() + 4)) - 1;
      G.SetSearchStartPos(S);
      SCOPED_TRACE("pattern " + Show(Pattern) + ", text " + Show(Text) + ", start " +
                   std::to_string(S) + (G.IgnoreCase() ? ", ignore case" : ""));
      TReference Ref(G);  // with the ValidFrom values the earlier searches left
      const bool Expected = Ref.Search(Text, S, G.IgnoreCase());
      // A failed search must leave MatchEndPos as it was before, and this value is what that is
      // compared with.
      const Integer EndBefore = G.MatchEndPos();
      Integer Start = -1;
      const bool Found = G.MatchString(Text, Start);
      ++Searches;
      ASSERT_EQ(Found, Expected);
      ASSERT_EQ(Start, Ref.Start);
      if (Found) {
        ++Matches;
        ASSERT_EQ(G.MatchEndPos(), Ref.End);
        for (Integer K = 1; K <= G.NrOfRegExpTokens(); ++K) {
          ASSERT_EQ(G.GetRegExpToken(K).ValidFrom, Ref.Tok(K).ValidFrom) << "token " << K;
        }
      } else {
        // The end kept from an earlier search is the one checked here.
        ASSERT_EQ(G.MatchEndPos(), EndBefore);
      }
    }
  }
  // Both outcomes are well represented.
  EXPECT_GT(Matches, Searches / 10);
  EXPECT_LT(Matches, Searches * 9 / 10);
}

TEST(TGrep, RandomSearchesGiveWhatPlainBacktrackingGives) {
  // The fixed seed repeats the same patterns on every run. The alphabet includes 'A' and '*' so
  // that folding and the escaped star have text to meet.
  CheckRandomSearches(
      {u"a",    u"b", u"ab", u"A", u".", u"[ab]", u"[^a]", u"[a-b]", u"(ab)", u"(a)",
       u"(ba)", u"*", u"+",  u"?", u"^", u"$",    u"\\*",  u"x",     u"()",   u"[*x]"},
      u"aabbxA*", 10, 20240611);
}

// The shortcuts of the search: first characters found eight at a time (one unit, a range, a
// table of members), and literals that every match needs, in texts long enough for whole blocks.
TEST(TGrep, RandomSearchesWithShortcutsGiveWhatPlainBacktrackingGives) {
  // The text is mostly 'a', which no piece names as a literal, so texts of up to 40 characters
  // hold long stretches that a match must pass over.
  CheckRandomSearches({u"b", u"cd", u"Bc", u"[0-9]", u"[b-d]", u"[bd]", u"[^b]", u"(cd)", u".",
                       u"*", u"+", u"?", u"$", u"dd", u"[7]", u"^"},
                      u"aaaaaaabcdD079", 40, 20261213);
}

}  // namespace
}  // namespace vyn
