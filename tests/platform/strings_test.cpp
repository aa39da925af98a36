// UTF-8, Windows-1252, Latin-1, case folding and short strings against hand-worked byte and
// character tables and round trips of every byte.
#include "vyn/platform/strings.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace vyn {
namespace {

struct Utf8Row {
  const char* Name;
  std::string Bytes;
  String Expected;
};

TEST(Utf8ToString, DecodesValidAndFallsBackToWindows1252) {
  const Utf8Row Rows[] = {
      {"ascii", "abc", u"abc"},
      {"two-byte", "\xC3\xA9", u"\u00E9"},
      {"three-byte euro", "\xE2\x82\xAC", u"\u20AC"},
      {"four-byte as surrogate pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
      {"lone 1252 byte", "caf\xE9", u"caf\u00E9"},
      {"1252 euro byte", "\x80", u"\u20AC"},
      {"undefined 1252 byte keeps its value", "\x81\x8D\x8F\x90\x9D",
       u"\u0081\u008D\u008F\u0090\u009D"},
      {"overlong slash", "\xC0\xAF", u"\u00C0\u00AF"},
      {"encoded surrogate", "\xED\xA0\x80", u"\u00ED\u00A0\u20AC"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", u"\u00F4\u0090\u20AC\u20AC"},
      {"truncated at end", "a\xE2\x82", u"a\u00E2\u201A"},
      {"bad continuation", "\xC3(", u"\u00C3("},
      {"NUL kept", std::string("a\0b", 3), String(u"a\0b", 3)},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(Utf8ToString(R.Bytes), R.Expected);
  }
}

TEST(Utf8ToString, NoByteIsDropped) {
  // Every single byte, alone, gives exactly one character, and its Windows-1252 character.
  for (int B = 0; B < 256; ++B) {
    const String S = Utf8ToString(std::string(1, static_cast<char>(B)));
    ASSERT_EQ(S.size(), 1u) << B;
    EXPECT_EQ(S[0], Win1252ToChar(static_cast<Byte>(B))) << B;
  }
}

TEST(StringToUtf8, RoundTripsAndReplacesUnpairedSurrogates) {
  const String Text = u"a\u00E9\u20AC\U0001F600z";
  EXPECT_EQ(Utf8ToString(StringToUtf8(Text)), Text);
  EXPECT_EQ(StringToUtf8(String(1, char16_t(0xD800))), "\xEF\xBF\xBD");
  EXPECT_EQ(StringToUtf8(String(1, char16_t(0xDC00)) + u"x"), "\xEF\xBF\xBDx");
}

TEST(Windows1252, EveryByteRoundTrips) {
  for (int B = 0; B < 256; ++B) {
    EXPECT_EQ(CharToWin1252(Win1252ToChar(static_cast<Byte>(B))), B);
  }
  EXPECT_EQ(Win1252ToChar(0x80), u'\u20AC');
  EXPECT_EQ(Win1252ToChar(0x9F), u'\u0178');
  EXPECT_EQ(CharToWin1252(u'\u0141'), -1);  // Ł is not in the code page
  EXPECT_EQ(StringToWin1252(u"\u0141\u20AC\U0001F600"), "?\x80??");
}

TEST(Latin1, KeepsLowByte) {
  EXPECT_EQ(StringToLatin1(u"A\u0141\u00FF"), "A\x41\xFF");
  EXPECT_EQ(Latin1ToString("\x80\xFF"), u"\u0080\u00FF");
}

// Every length around the block sizes of the widening, from several places in a run of all 256
// codes: each byte becomes its own code (and the sanitizer build sees any write past the end).
TEST(Latin1, WideningGivesEachByteItsCodeAtEveryLength) {
  std::string Bytes(300, '\0');
  for (int I = 0; I < 300; ++I) Bytes[I] = static_cast<char>(I * 7 + 3);
  for (std::size_t N = 0; N <= 40; ++N) {
    for (std::size_t From = 0; From < 256; From += 37) {
      const String Out = Latin1ToString(std::string_view(Bytes).substr(From, N));
      ASSERT_EQ(Out.size(), N);
      for (std::size_t I = 0; I < N; ++I)
        ASSERT_EQ(Out[I], static_cast<unsigned char>(Bytes[From + I])) << N << " " << I;
    }
  }
}

TEST(CaseMapping, AsciiFoldsOnlyAsciiAndAnsiFoldsUnicode) {
  struct Row {
    String In, Upper, Lower, AnsiUpper, AnsiLower;
  };
  const Row Rows[] = {
      {u"abcXYZ09", u"ABCXYZ09", u"abcxyz09", u"ABCXYZ09", u"abcxyz09"},
      {u"\u00E9\u00C9", u"\u00E9\u00C9", u"\u00E9\u00C9", u"\u00C9\u00C9", u"\u00E9\u00E9"},
      {u"\u03B1\u0416", u"\u03B1\u0416", u"\u03B1\u0416", u"\u0391\u0416", u"\u03B1\u0436"},
      // Deseret letters live above U+FFFF: the pair is mapped as one character and stays a pair.
      {u"\U00010428", u"\U00010428", u"\U00010428", u"\U00010400", u"\U00010428"},
      {String(1, char16_t(0xD801)) + u"a", String(1, char16_t(0xD801)) + u"A",
       String(1, char16_t(0xD801)) + u"a", String(1, char16_t(0xD801)) + u"A",
       String(1, char16_t(0xD801)) + u"a"},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(StringToUtf8(R.In));
    EXPECT_EQ(UpperCase(R.In), R.Upper);
    EXPECT_EQ(LowerCase(R.In), R.Lower);
    EXPECT_EQ(AnsiUpperCase(R.In), R.AnsiUpper);
    EXPECT_EQ(AnsiLowerCase(R.In), R.AnsiLower);
  }
}

TEST(CaseMapping, AsciiFoldOfOneUnitAndSameText) {
  EXPECT_EQ(AsciiLower(u'A'), u'a');
  EXPECT_EQ(AsciiLower(u'Z'), u'z');
  EXPECT_EQ(AsciiLower(u'@'), u'@');  // the neighbours of A..Z stay
  EXPECT_EQ(AsciiLower(u'['), u'[');
  EXPECT_EQ(AsciiLower(u'\u00C4'), u'\u00C4');
  EXPECT_EQ(AsciiUpper(u'a'), u'A');
  EXPECT_EQ(AsciiUpper(u'`'), u'`');
  EXPECT_EQ(AsciiUpper(u'{'), u'{');
  EXPECT_EQ(AsciiUpper(u'\u00E4'), u'\u00E4');
  EXPECT_TRUE(SameTextAscii(u"Id", u"iD"));
  EXPECT_FALSE(SameTextAscii(u"\u00C4", u"\u00E4"));
  EXPECT_FALSE(SameTextAscii(u"ab", u"abc"));
  EXPECT_TRUE(SameTextAscii(u"", u""));
}

TEST(HexDigitValue, EveryCodeUnitOfTheFirstPlane) {
  // Independent reference: the position in "0123456789abcdef" of the folded letter.
  const std::u16string_view Digits = u"0123456789abcdef";
  for (unsigned U = 0; U <= 0xFFFF; ++U) {
    const auto C = static_cast<char16_t>(U);
    char16_t Folded = C;
    if (C >= u'A' && C <= u'F') Folded = static_cast<char16_t>(C - u'A' + u'a');
    const std::size_t At = Digits.find(Folded);
    const int Expected = At == std::u16string_view::npos ? -1 : static_cast<int>(At);
    ASSERT_EQ(HexDigitValue(C), Expected) << "code unit " << U;
  }
}

TEST(ShortString, CutsConvertsAndCompares) {
  TShortStr<5> S = String(u"\u20ACuro-zone");
  EXPECT_EQ(S.Length(), 5u);
  EXPECT_EQ(S.Bytes(), "\x80uro-");
  EXPECT_EQ(String(S), u"\u20ACuro-");
  EXPECT_EQ(S[1], 0x80);
  EXPECT_EQ(TShortStr<5>(u"\u0141x").ToString(), u"?x");
  TShortStr<3> Shorter = S;
  EXPECT_EQ(Shorter.Bytes(), "\x80ur");
  EXPECT_TRUE(ShortString().Empty());
  EXPECT_EQ(ShortString(String(300, u'a')).Length(), 255u);
  EXPECT_EQ(TShortStr<5>::FromBytes("abcdefg"), TShortStr<5>(u"abcde"));
}

}  // namespace
}  // namespace vyn
