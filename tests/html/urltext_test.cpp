// Web texts: word counts outside markup against hand counts, address directories, and URL
// percent-encoding against the code table of the reserved characters and round trips of every
// character 0..255.
#include "vyn/html/urltext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "vyn/platform/strings.h"

namespace vyn {
namespace {

// Compares through std::string, so a failing expectation prints both texts as UTF-8.
std::string U8(const String& S) {
  return StringToUtf8(S);
}

// Each row holds a text, the IgnoreNumbers flag and a hand count. Together the rows pin down
// several rules. Words of one letter do not count. A run still open at the end of the text does
// not count, which is why most texts end in a space. Text inside a tag is skipped, and a '>'
// outside a tag separates words. When numbers are ignored, only a run that begins with a digit is
// dropped.
TEST(CountWordsHTML, CountsWordsOutsideTags) {
  struct Row {
    const char* Name;
    const char16_t* Text;
    bool IgnoreNumbers;
    Integer Expected;
  };
  const Row Rows[] = {
      {"worked example", u"<p>Hello world</p> ", false, 2},
      {"numbers ignored", u"12 apples ", true, 1},
      {"numbers counted", u"12 apples ", false, 2},
      {"a tag's < does not end a run, its > does", u"wo<b>rd ", false, 2},
      {"one letter on each side of a tag", u"w<b>o ", false, 0},
      {"run at the end is not counted", u"two words", false, 1},
      {"words inside a tag are skipped", u"<a title=\"one two three\">x</a> ", false, 0},
      {"> outside a tag is a separator", u"ab>cd ", false, 2},
      {"one-letter words", u"a b c ", false, 0},
      {"a digit later in the run counts", u"a1b2 ", true, 1},
      {"a run that starts with a digit", u"1st ", true, 0},
      {"empty", u"", false, 0},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    bool InsideTag = false;
    EXPECT_EQ(CountWordsHTML(R.Text, R.IgnoreNumbers, InsideTag), R.Expected);
    // Every row's text closes each tag it opens, so the flag must come back false.
    EXPECT_FALSE(InsideTag);
  }
}

// InsideTag carries state between calls. A text that ends inside an open tag leaves it true, and
// the next call then skips everything up to the first '>'.
TEST(CountWordsHTML, FollowsATagAcrossCalls) {
  bool InsideTag = false;
  // "first" and "line" count; the tag opened by "<a" is still open at the end.
  EXPECT_EQ(CountWordsHTML(u"first line <a href=\"x\"", false, InsideTag), 2);
  EXPECT_TRUE(InsideTag);
  // Everything before the '>' finishes the tag from the previous call, so only "link" and "text"
  // count.
  EXPECT_EQ(CountWordsHTML(u"  title=\"not words\">link text ", false, InsideTag), 2);
  EXPECT_FALSE(InsideTag);
  // A flag set by the caller means the text starts inside a tag.
  InsideTag = true;
  EXPECT_EQ(CountWordsHTML(u"skipped words>counted words ", false, InsideTag), 2);
  EXPECT_FALSE(InsideTag);
}

TEST(ExtractHTTPPath, KeepsTheDirectoryPart) {
  struct Row {
    const char* Name;
    const char16_t* Address;
    const char16_t* Expected;
  };
  const Row Rows[] = {
      {"worked example", u"http://host/dir/page.htm", u"host/dir/"},
      {"scheme in capitals", u"HTTP://Host/a", u"Host/"},
      {"other schemes stay", u"ftp://x/y", u"ftp://x/"},
      {"mixed-case scheme", u"HtTp://h/x/", u"h/x/"},
      {"up to the first http://", u"http://a/http://b/c", u"a/http://b/"},
      {"text before the scheme goes too", u"see http://a/b", u"a/"},
      {"host without a path", u"http://host", u"host/"},
      {"host with a slash", u"http://host/", u"host/"},
      {"scheme alone", u"http://", u""},
      {"bare file name", u"page.htm", u""},
      {"relative path", u"dir/sub/page.htm", u"dir/sub/"},
      {"empty", u"", u""},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(U8(ExtractHTTPPath(R.Address)), U8(R.Expected));
  }
}

// Each reserved character becomes '%' and two upper-case hexadecimal digits.
TEST(URLEncode, EncodesTheTwentyReservedCharacters) {
  // The codes from the ASCII table.
  struct Row {
    char16_t Char;
    const char* Expected;
  };
  const Row Rows[] = {
      {u'!', "%21"}, {u'*', "%2A"}, {u'\'', "%27"}, {u'(', "%28"}, {u')', "%29"},
      {u';', "%3B"}, {u':', "%3A"}, {u'@', "%40"},  {u'&', "%26"}, {u'=', "%3D"},
      {u'+', "%2B"}, {u'$', "%24"}, {u',', "%2C"},  {u'/', "%2F"}, {u'?', "%3F"},
      {u'%', "%25"}, {u'#', "%23"}, {u'[', "%5B"},  {u']', "%5D"}, {u' ', "%20"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(U8(String(1, R.Char)));
    EXPECT_EQ(U8(URLEncode(String(1, R.Char))), R.Expected);
  }
  // Every other character 0..255 and beyond stays as it is.
  int Unchanged = 0;
  // This runs over all 65536 UTF-16 code units. Only the 20 characters of the table may change, so
  // 0x10000 - 20 = 65516 one-character texts come back unchanged.
  for (int C = 0; C <= 0xFFFF; ++C) {
    const String S(1, static_cast<char16_t>(C));
    if (URLEncode(S) == S) ++Unchanged;
  }
  EXPECT_EQ(Unchanged, 0x10000 - 20);
}

// In longer texts only the reserved characters are replaced. Characters above 127 stay as single
// code units and are not written as UTF-8 byte escapes.
TEST(URLEncode, Texts) {
  struct Row {
    const char* Name;
    const char16_t* Text;
    const char16_t* Expected;
  };
  const Row Rows[] = {
      {"worked example", u"a b&c", u"a%20b%26c"},
      {"percent sign", u"100%", u"100%25"},
      {"unreserved marks stay", u"a-b_c.d~e", u"a-b_c.d~e"},
      {"no byte encoding above 127", u"\u00E9\u20AC", u"\u00E9\u20AC"},
      {"empty", u"", u""},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(U8(URLEncode(R.Text)), U8(R.Expected));
  }
}

// The decoding step runs twice over the whole text. "%2541" becomes "%41" and then "A", but
// "%252541" stops at "%41". A '%' without two hexadecimal digits after it passes through, '+' is
// not turned into a space, and lower-case digits are accepted.
TEST(URLDecode, AppliesTheStepTwice) {
  struct Row {
    const char* Name;
    const char16_t* Text;
    const char16_t* Expected;
  };
  const Row Rows[] = {
      {"one code", u"%41", u"A"},
      {"worked example", u"a%20b%26c", u"a b&c"},
      {"double decoding of %2541", u"%2541", u"A"},
      {"never a third step", u"%252541", u"%41"},
      {"not hexadecimal", u"%G1", u"%G1"},
      {"one digit at the end", u"x%4", u"x%4"},
      {"percent at the end", u"x%", u"x%"},
      {"plus stays plus", u"a+b", u"a+b"},
      {"lower-case digits", u"%e9%3a", u"\u00E9:"},
      {"percent before a code", u"%%41", u"%A"},
      {"the first step's result joins what follows", u"%2%41", u"*"},
      {"no %u form", u"%u0041", u"%u0041"},
      {"empty", u"", u""},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(U8(URLDecode(R.Text)), U8(R.Expected));
  }
  // Code 0 is a character like any other.
  EXPECT_EQ(URLDecode(u"a%00b"), String(u"a\0b", 3));
}

// Encoding and then decoding must return each of the characters 0..255 on its own, and all 256 in
// one text.
TEST(URLDecode, RoundTripsEveryCharacterThroughURLEncode) {
  String All;
  for (int C = 0; C <= 255; ++C) {
    const String S(1, static_cast<char16_t>(C));
    SCOPED_TRACE(C);
    EXPECT_EQ(URLDecode(URLEncode(S)), S);
    All += S;
  }
  EXPECT_EQ(URLDecode(URLEncode(All)), All);
  // A text holding "%" and two hexadecimal digits does not come back: the second step decodes
  // what the first one gave.
  EXPECT_EQ(U8(URLDecode(URLEncode(u"%41"))), "A");
}

TEST(URLDecode, RoundTripsRandomTextsWithoutPercentCodes) {
  // The fixed seed makes all 2000 random texts the same in every run. The alphabet mixes reserved
  // marks, non-ASCII characters and hexadecimal digits, so percent codes can arise by chance.
  std::mt19937 Rng(1234);
  const std::u16string_view Alphabet = u"ab%&=+ /?#\u00E9\u20AC09AF";
  for (int I = 0; I < 2000; ++I) {
    String T;
    const std::size_t Len = Rng() % 12;
    for (std::size_t K = 0; K < Len; ++K) T += Alphabet[Rng() % Alphabet.size()];
    // Texts with "%" and two hexadecimal digits are the documented exception.
    bool PercentCode = false;
    // The condition K + 2 < T.size() keeps both look-ahead indexes in range; for texts shorter
    // than 3 the loop does not run at all.
    for (std::size_t K = 0; K + 2 < T.size(); ++K) {
      const auto Hex = [](char16_t C) {
        return (C >= u'0' && C <= u'9') || (C >= u'A' && C <= u'F') || (C >= u'a' && C <= u'f');
      };
      if (T[K] == u'%' && Hex(T[K + 1]) && Hex(T[K + 2])) PercentCode = true;
    }
    // Such texts are skipped, because the second decoding step would turn the code into a
    // character.
    if (PercentCode) continue;
    SCOPED_TRACE(U8(T));
    EXPECT_EQ(U8(URLDecode(URLEncode(T))), U8(T));
  }
}

}  // namespace
}  // namespace vyn
