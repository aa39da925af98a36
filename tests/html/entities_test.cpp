// HTML character references: the Latin-1 names against the HTML 4 entity declarations in
// tests/data, the numeric forms against code points worked out by hand, and round trips of every
// character through writing and reading.
#include "vyn/html/entities.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "vyn/platform/strings.h"

#include "tests/support/latin1_entities.h"

namespace vyn {
namespace {

// Compares through UTF-8 so that a failing EXPECT_EQ prints readable text rather than raw char16_t
// units.
std::string U8(const String& S) {
  return StringToUtf8(S);
}

// Only &, <, > and " plus the range from U+00A0 to U+00FF get an entity; the apostrophe, letters,
// C1 controls up to U+009F and anything past U+00FF are written as the character itself.
TEST(AnsiToHTMLEntity, WritesMarkupAndLatin1AsEntities) {
  struct Row {
    const char* Name;
    char16_t Char;
    const char16_t* Expected;
  };
  const Row Rows[] = {
      {"ampersand", u'&', u"&amp;"},
      {"less-than", u'<', u"&lt;"},
      {"greater-than", u'>', u"&gt;"},
      {"double quote", u'"', u"&quot;"},
      {"apostrophe stays", u'\'', u"'"},
      {"letter stays", u'A', u"A"},
      {"last C1 control stays", u'\u009F', u"\u009F"},
      {"no-break space", u'\u00A0', u"&nbsp;"},
      {"y with diaeresis", u'\u00FF', u"&yuml;"},
      {"euro sign stays", u'\u20AC', u"\u20AC"},
  };
  for (const Row& R : Rows) {
    // All rows share one EXPECT_EQ, so the trace names the row that failed.
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(U8(AnsiToHTMLEntity(R.Char)), U8(R.Expected));
  }
  // The expected value is built with String(1, u'\0') because a u"\0" literal would end at the NUL
  // and give an empty string.
  EXPECT_EQ(AnsiToHTMLEntity(u'\0'), String(1, u'\0'));
}

// Each declared name is checked three ways: writing the character, reading the lone entity and
// resolving it between < and >. This makes the writer and both readers agree on one name per
// character.
TEST(HTMLEntities, Latin1NamesMatchTheHtml4Declarations) {
  const auto Reference = testutil::ReadLatin1EntityList();
  // Stops the test when the data file could not be read, instead of passing over an empty list.
  ASSERT_EQ(Reference.size(), 96u) << "reference list missing or incomplete";
  for (const auto& [Code, Name] : Reference) {
    SCOPED_TRACE(Name);
    const String Char(1, static_cast<char16_t>(Code));
    const String Entity = Utf8ToString("&" + Name + ";");
    EXPECT_EQ(U8(AnsiToHTMLEntity(Char[0])), U8(Entity));
    EXPECT_EQ(HTMLEntityToAnsi(Entity), Char);
    EXPECT_EQ(ResolveHTMLEntities(u"<" + Entity + u">"), u"<" + Char + u">");
  }
}

// Only a string that is exactly one valid entity is converted, and anything else comes back
// unchanged. Numbers may be decimal or x/X hexadecimal with leading zeros, and must lie in
// 1..0x10FFFF outside the surrogates. Past U+FFFF they give a pair: &#x1F600; is 0x1F600 - 0x10000
// = 0xF600, giving D83D DE00. Names are case-sensitive and need their semicolon.
TEST(HTMLEntityToAnsi, ReadsOneWholeEntity) {
  struct Row {
    const char* Name;
    const char16_t* Entity;
    const char16_t* Expected;
  };
  const Row Rows[] = {
      {"decimal", u"&#65;", u"A"},
      {"hexadecimal", u"&#x41;", u"A"},
      {"capital X, lower-case digits", u"&#Xe9;", u"\u00E9"},
      {"leading zeros", u"&#00065;", u"A"},
      {"euro sign", u"&#8364;", u"\u20AC"},
      {"beyond U+FFFF gives a surrogate pair", u"&#x1F600;", u"\U0001F600"},
      {"largest code point", u"&#1114111;", u"\U0010FFFF"},
      {"capital letter name", u"&Eacute;", u"\u00C9"},
      {"small letter name", u"&eacute;", u"\u00E9"},
      {"apostrophe", u"&apos;", u"'"},
      {"quote", u"&quot;", u"\""},
      {"code 0 is no entity", u"&#0;", u"&#0;"},
      {"surrogate is no entity", u"&#xD800;", u"&#xD800;"},
      {"above the largest code point", u"&#x110000;", u"&#x110000;"},
      {"far too many digits", u"&#99999999999999999999;", u"&#99999999999999999999;"},
      {"no digits", u"&#;", u"&#;"},
      {"no hexadecimal digits", u"&#x;", u"&#x;"},
      {"decimal with a hexadecimal digit", u"&#1A;", u"&#1A;"},
      {"no semicolon", u"&amp", u"&amp"},
      {"names keep their case", u"&AMP;", u"&AMP;"},
      {"unknown name", u"&bogus;", u"&bogus;"},
      {"empty name", u"&;", u"&;"},
      {"text after the entity", u"&nbsp;x", u"&nbsp;x"},
      {"text before the entity", u"x&nbsp;", u"x&nbsp;"},
      {"single character", u"x", u"x"},
      {"ampersand alone", u"&", u"&"},
      {"empty", u"", u""},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(U8(HTMLEntityToAnsi(R.Entity)), U8(R.Expected));
  }
}

// Characters written as themselves are not entities and so come back unchanged, which makes every
// one of the 65536 units, NUL and lone surrogates included, a fixed point; ASSERT stops at the
// first failing code.
TEST(HTMLEntityToAnsi, RoundTripsEveryCodeUnitThroughAnsiToHTMLEntity) {
  for (int C = 0; C <= 0xFFFF; ++C) {
    const String S(1, static_cast<char16_t>(C));
    ASSERT_EQ(HTMLEntityToAnsi(AnsiToHTMLEntity(S[0])), S) << "code " << C;
  }
}

// One left-to-right pass: replaced text is not scanned again (&amp;lt; gives &lt;), and after a
// broken entity the scan resumes at the next &, as in &am&amp;.
TEST(ResolveHTMLEntities, ReplacesEveryEntityInOnePass) {
  struct Row {
    const char* Name;
    const char16_t* Text;
    const char16_t* Expected;
  };
  const Row Rows[] = {
      {"markup", u"a &lt; b &amp;&amp; c &gt; d", u"a < b && c > d"},
      {"one pass only", u"&amp;lt;", u"&lt;"},
      {"ampersand before an entity", u"&&amp;", u"&&"},
      {"unknown entity stays", u"&unknown; &amp;", u"&unknown; &"},
      {"numeric ones", u"&#65;&#x42;", u"AB"},
      {"blank after the ampersand", u"& amp;", u"& amp;"},
      {"broken entity before a good one", u"&am&amp;", u"&am&"},
      {"ampersand at the end", u"x&", u"x&"},
      {"pair from a numeric entity", u"[&#128512;]", u"[\U0001F600]"},
      // The browser's reading (HTML5 names, legacy names without ";", 128..159 as Windows-1252)
      // belongs to the text conversion only.
      {"HTML5-only name stays", u"I&rsquo;ll", u"I&rsquo;ll"},
      {"C1 code stays a control", u"&#150;", u"\u0096"},
      {"legacy name without ; stays", u"&copy2019", u"&copy2019"},
      {"no entity", u"plain text", u"plain text"},
      {"empty", u"", u""},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(U8(ResolveHTMLEntities(R.Text)), U8(R.Expected));
  }
}

// Codes 0..300 cover the markup characters, the C1 controls, all of Latin-1 and some characters
// beyond it.
TEST(MakeStringHTMLCompatible, WritesEachCharacterAsAnsiToHTMLEntity) {
  EXPECT_EQ(U8(MakeStringHTMLCompatible(u"a < b & \u00FC \"q\" '\u20AC'")),
            U8(u"a &lt; b &amp; &uuml; &quot;q&quot; '\u20AC'"));
  // Text that is already an entity is escaped again, its & becoming &amp;.
  EXPECT_EQ(U8(MakeStringHTMLCompatible(u"&amp;")), "&amp;amp;");
  String All, Expected;
  for (int C = 0; C <= 300; ++C) {
    All += static_cast<char16_t>(C);
    Expected += AnsiToHTMLEntity(static_cast<char16_t>(C));
  }
  EXPECT_EQ(MakeStringHTMLCompatible(All), Expected);
}

TEST(MakeStringHTMLCompatible, RoundTripsThroughResolveHTMLEntities) {
  String All;
  for (int C = 0; C <= 255; ++C) All += static_cast<char16_t>(C);
  EXPECT_EQ(ResolveHTMLEntities(MakeStringHTMLCompatible(All)), All);
  // Texts that already look like entities come back as they were.
  std::mt19937 Rng(77);
  // The fixed seed makes the 3000 texts the same on every run. The alphabet mixes entity pieces,
  // digits, markup and non-Latin-1 characters so that many texts look like entities, and lengths
  // run from 0 to 13.
  const std::u16string_view Alphabet = u"&#;xampltgquoe0123 <>\"\u00E9\u20AC";
  for (int I = 0; I < 3000; ++I) {
    String T;
    const std::size_t Len = Rng() % 14;
    for (std::size_t K = 0; K < Len; ++K) T += Alphabet[Rng() % Alphabet.size()];
    SCOPED_TRACE(U8(T));
    ASSERT_EQ(U8(ResolveHTMLEntities(MakeStringHTMLCompatible(T))), U8(T));
  }
}

}  // namespace
}  // namespace vyn
