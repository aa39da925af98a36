// The name tables (CSV delimiters, persistent names, languages, HTML entities) against hand-typed
// rows, short-string capacities and the HTML 4 Latin-1 entity list in tests/data.
#include "vyn/core/nametables.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "vyn/platform/strings.h"

namespace vyn {
namespace {

using Names = std::vector<std::u16string_view>;

// Every comparison in this file goes through this conversion, so both sides are compared as UTF-8
// std::string; a table typed with a wrong code-point escape then differs from the expectation
// typed as UTF-8.
std::string Utf8(std::u16string_view S) {
  return StringToUtf8(S);
}

// Copies a table's entries in iteration order into a vector of views, so tables of different
// lengths fit the one Names field of a row.
template <typename Table>
Names Entries(const Table& T) {
  return Names(T.begin(), T.end());
}

TEST(ResolveCSVDelimiter, MapsEachDelimiterCharacter) {
  struct Row {
    const char* Name;
    WideChar C;
    TCSVDelimiters Expected;
  };
  const Row Rows[] = {
      {"semicolon", u';', csvSemicolon},
      {"comma", u',', csvComma},
      {"colon", u':', csvColon},
      {"tab", u'\t', csvTab},
      {"blank", u' ', csvUnknown},
      {"letter", u'a', csvUnknown},
      {"code 0 is the unknown entry but not a delimiter", u'\0', csvUnknown},
      {"semicolon plus 0x100 (no 8-bit truncation)", u'\u013B', csvUnknown},
      {"tab plus 0x100", u'\u0109', csvUnknown},
      {"fullwidth comma", u'\uFF0C', csvUnknown},
  };
  for (const Row& R : Rows) {
    // Labels any failure in this iteration with the row's name, since all rows share one EXPECT.
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(ResolveCSVDelimiter(R.C), R.Expected);
  }
}

// The table is indexed by the enumeration; csvUnknown's slot holds code 0, which
// ResolveCSVDelimiter still maps to csvUnknown, as the row above shows.
TEST(CSVDelimiters, CharactersOfTheDelimiters) {
  EXPECT_EQ(CSVDelimiters[csvUnknown], u'\0');
  EXPECT_EQ(CSVDelimiters[csvSemicolon], u';');
  EXPECT_EQ(CSVDelimiters[csvComma], u',');
  EXPECT_EQ(CSVDelimiters[csvColon], u':');
  EXPECT_EQ(CSVDelimiters[csvTab], u'\x09');
}

TEST(PersistentNames, EachValueIsNamedByItsIdentifier) {
  // Low is the table's first index, Actual its entries copied by Entries, and Expected the
  // identifiers typed by hand.
  struct Row {
    const char* Table;
    long long Low;
    Names Actual;
    Names Expected;
  };
  const Row Rows[] = {
      {"xmlBkgFill", xmlBkgFill.Low, Entries(xmlBkgFill), {u"bfSimple", u"bfStretch", u"bfTile"}},
      {"xmlBoundingBox",
       xmlBoundingBox.Low,
       Entries(xmlBoundingBox),
       {u"bbNone", u"bbFrame", u"bbFaces"}},
      {"xmlColorScheme", xmlColorScheme.Low, Entries(xmlColorScheme), {u"csBWG", u"csSystem"}},
      {"xmlFigType",
       xmlFigType.Low,
       Entries(xmlFigType),
       {u"ftNoFigs", u"ftNum", u"ftTime", u"ftDateTime", u"ftUserText"}},
      {"xmlScaleType",
       xmlScaleType.Low,
       Entries(xmlScaleType),
       {u"sctXB", u"sctXT", u"sctYL", u"sctYR"}},
      {"xmlVerticalAlignment",
       xmlVerticalAlignment.Low,
       Entries(xmlVerticalAlignment),
       {u"vaTop", u"vaCenter", u"vaBottom"}},
      {"xmlYearLength", xmlYearLength.Low, Entries(xmlYearLength), {u"ylNone", u"ylYY", u"ylYYYY"}},
      {"xmlDateOrder",
       xmlDateOrder.Low,
       Entries(xmlDateOrder),
       {u"doMMDDYY", u"doDDMMYY", u"doYYMMDD"}},
      {"xmlDateForTime",
       xmlDateForTime.Low,
       Entries(xmlDateForTime),
       {u"dtNone", u"dtOnePerChart", u"dtOnePerDay", u"dtAllTicks"}},
      {"xmlShadowStyle", xmlShadowStyle.Low, Entries(xmlShadowStyle), {u"ssFlying", u"ssBox"}},
      {"xmlFrameStyle",
       xmlFrameStyle.Low,
       Entries(xmlFrameStyle),
       {u"fsNone", u"fsSimple", u"fsLowered", u"fsRaised", u"fsEmbossed", u"fsEngraved"}},
      {"xmlTimeFormat",
       xmlTimeFormat.Low,
       Entries(xmlTimeFormat),
       {u"tfHHMMSS", u"tfHHhMM", u"tfAMPM"}},
      {"xmlDirection",
       xmlDirection.Low,
       Entries(xmlDirection),
       {u"dirUpward", u"dirDownward", u"dirLeftward", u"dirRightward"}},
      {"xmlCrossHMode",
       xmlCrossHMode.Low,
       Entries(xmlCrossHMode),
       {u"chOff", u"chHoriz", u"chVert", u"chBoth", u"chCrossBox", u"chBox"}},
      {"xmlTxtLblAttachMode",
       xmlTxtLblAttachMode.Low,
       Entries(xmlTxtLblAttachMode),
       {u"tlamNone", u"tlamXOnly", u"tlamYOnly", u"tlamBoth"}},
      {"xmlTxtLblMode",
       xmlTxtLblMode.Low,
       Entries(xmlTxtLblMode),
       {u"tlOff", u"tlsimple", u"tlBox", u"tlUnderline", u"tlShadow"}},
      {"xmlLanguage",
       xmlLanguage.Low,
       Entries(xmlLanguage),
       {u"lgUnknown", u"lgEnglish", u"lgGerman", u"lgFrench", u"lgSpanish"}},
      {"xmlVarKind",
       xmlVarKind.Low,
       Entries(xmlVarKind),
       {u"rnum", u"dnum", u"snum", u"inum", u"lnum", u"bool", u"strg"}},
      {"xmlMouseBoxState",
       xmlMouseBoxState.Low,
       Entries(xmlMouseBoxState),
       {u"msNormal", u"msFirstCorner", u"msRectDraw", u"msFinished"}},
      {"xmlMouseActMode",
       xmlMouseActMode.Low,
       Entries(xmlMouseActMode),
       {u"maNone", u"maPan", u"maPanHoriz", u"maPanVert", u"maPanGrid", u"maRubberBand", u"maZoom",
        u"maZoomWind", u"maZoomWindPos", u"maZoomDrag", u"maDragCrossH", u"maDragLabel",
        u"maRotate", u"maRotAndZoom", u"maRotXOnly", u"maRotZOnly", u"maSelectRect",
        u"maDrawMTrace", u"maZoomPanColors"}},
      {"xmlZoomState", xmlZoomState.Low, Entries(xmlZoomState), {u"zsNormal", u"zsDrawWin"}},
      {"xmlAlignment",
       xmlAlignment.Low,
       Entries(xmlAlignment),
       {u"taLeftJustify", u"taRightJustify", u"taCenter"}},
      {"xmlFontStyle",
       xmlFontStyle.Low,
       Entries(xmlFontStyle),
       {u"fsBold", u"fsItalic", u"fsUnderline", u"fsStrikeOut"}},
  };
  // Counts the rows, so a row deleted from the list by accident fails here instead of silently
  // checking less.
  EXPECT_EQ(std::size(Rows), 23u);
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Table);
    EXPECT_EQ(R.Low, 0);  // indexed from the enumeration's first value
    // ASSERT stops the whole test on a length mismatch, so the index loop below never reads past
    // the end of Actual; the remaining tables are then left unchecked.
    ASSERT_EQ(R.Actual.size(), R.Expected.size());
    for (std::size_t I = 0; I < R.Expected.size(); ++I) {
      // Compared per index, so every misplaced or misspelt identifier is reported together with
      // its position.
      EXPECT_EQ(Utf8(R.Actual[I]), Utf8(R.Expected[I])) << "index " << I;
    }
  }
}

// The entries the language tables are known by, and every accented one: the expectations are
// typed as UTF-8 text, the tables as code-point escapes, so an encoding slip shows here.
TEST(LanguageTables, TellingEntries) {
  // Index conventions the rows rely on: months run 1 to 12, weekdays 1 to 7 with 1 as Monday,
  // NumWords 0 to 12, HTMLLat1Entities by character code, and LanguageID[A][B] names language B in
  // language A, so LanguageID[lgGerman][lgFrench] is the German word for French.
  struct Row {
    const char* Name;
    std::u16string_view Actual;
    std::u16string_view Expected;
  };
  // Rows said to fill the capacity only name the case; whether each entry fits is checked in
  // EveryEntryFitsItsShortString, not here.
  const Row Rows[] = {
      {"xmlVarKind[Bool] is lower case", xmlVarKind[Bool], u"bool"},
      {"xmlTxtLblMode[tlsimple]", xmlTxtLblMode[tlsimple], u"tlsimple"},
      {"LanguageID German for French", LanguageID[lgGerman][lgFrench], u"französisch"},
      {"MonthLong Spanish 9 fills the capacity", MonthLong[lgSpanish][9], u"septiembre"},
      {"WeekDayShort English 1 is Monday", WeekDayShort[lgEnglish][1], u"Mon"},
      {"HTMLLat1Entities 173", HTMLLat1Entities[173], u"&shy;"},
      {"HTMLLat1Entities 215", HTMLLat1Entities[215], u"&times;"},
      {"HTMLLat1Entities 160 first", HTMLLat1Entities[160], u"&nbsp;"},
      {"HTMLLat1Entities 255 last", HTMLLat1Entities[255], u"&yuml;"},
      {"MonthLong Spanish 5 (our choice)", MonthLong[lgSpanish][5], u"mayo"},
      {"MonthShort German 1", MonthShort[lgGerman][1], u"Jän"},
      {"MonthShort German 3", MonthShort[lgGerman][3], u"Mär"},
      {"MonthShort French 2", MonthShort[lgFrench][2], u"fév"},
      {"MonthShort French 6 fills the capacity", MonthShort[lgFrench][6], u"juin"},
      {"MonthShort French 8", MonthShort[lgFrench][8], u"aoû"},
      {"MonthShort French 12", MonthShort[lgFrench][12], u"déc"},
      {"MonthShort Spanish 1", MonthShort[lgSpanish][1], u"Ene"},
      {"MonthLong German 1", MonthLong[lgGerman][1], u"Jänner"},
      {"MonthLong German 3", MonthLong[lgGerman][3], u"März"},
      {"MonthLong French 2", MonthLong[lgFrench][2], u"février"},
      {"MonthLong French 8", MonthLong[lgFrench][8], u"août"},
      {"MonthLong French 12", MonthLong[lgFrench][12], u"décembre"},
      {"MonthLong English 12", MonthLong[lgEnglish][12], u"December"},
      {"WeekDayLong Spanish 3", WeekDayLong[lgSpanish][3], u"miércoles"},
      {"WeekDayLong Spanish 6", WeekDayLong[lgSpanish][6], u"sábado"},
      {"WeekDayShort Spanish 6 without accent", WeekDayShort[lgSpanish][6], u"sab"},
      {"WeekDayLong German 4 fills the capacity", WeekDayLong[lgGerman][4], u"Donnerstag"},
      {"WeekDayLong English 7", WeekDayLong[lgEnglish][7], u"Sunday"},
      {"WeekDayShort German 7", WeekDayShort[lgGerman][7], u"So"},
      {"NumWords French 0", NumWords[lgFrench][0], u"zéro"},
      {"NumWords French 1", NumWords[lgFrench][1], u"celui"},
      {"NumWords German 5", NumWords[lgGerman][5], u"fünf"},
      {"NumWords German 12", NumWords[lgGerman][12], u"zwölf"},
      {"NumWords English 11 fills the capacity", NumWords[lgEnglish][11], u"eleven"},
      {"NumWords Spanish 12", NumWords[lgSpanish][12], u"doce"},
      {"LanguageID English for English", LanguageID[lgEnglish][lgEnglish], u"English"},
      {"LanguageID German for German", LanguageID[lgGerman][lgGerman], u"deutsch"},
      {"LanguageID French for French", LanguageID[lgFrench][lgFrench], u"français"},
      {"LanguageID French for German", LanguageID[lgFrench][lgGerman], u"allemand"},
      {"LanguageID Spanish for English", LanguageID[lgSpanish][lgEnglish], u"inglés"},
      {"LanguageID Spanish for German", LanguageID[lgSpanish][lgGerman], u"alemán"},
      {"LanguageID Spanish for French", LanguageID[lgSpanish][lgFrench], u"francés"},
      {"LanguageID Spanish for Spanish", LanguageID[lgSpanish][lgSpanish], u"español"},
      {"ISO639_2Char unknown", ISO639_2Char[lgUnknown], u"??"},
      {"ISO639_2Char English", ISO639_2Char[lgEnglish], u"en"},
      {"ISO639_2Char German", ISO639_2Char[lgGerman], u"de"},
      {"ISO639_2Char French", ISO639_2Char[lgFrench], u"fr"},
      {"ISO639_2Char Spanish", ISO639_2Char[lgSpanish], u"es"},
      {"ISO639_3Char unknown", ISO639_3Char[lgUnknown], u"???"},
      {"ISO639_3Char English", ISO639_3Char[lgEnglish], u"eng"},
      {"ISO639_3Char German is bibliographic", ISO639_3Char[lgGerman], u"ger"},
      {"ISO639_3Char French is bibliographic", ISO639_3Char[lgFrench], u"fre"},
      {"ISO639_3Char Spanish", ISO639_3Char[lgSpanish], u"spa"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(Utf8(R.Actual), Utf8(R.Expected));
  }
}

// The rule holds for lgUnknown too, whose day 1 is the placeholder D01 in both the short and the
// long table.
TEST(LanguageTables, DayOneIsMondayInEveryLanguage) {
  struct Row {
    TLanguage Lg;
    std::u16string_view Short, Long;
  };
  const Row Rows[] = {
      {lgUnknown, u"D01", u"D01"},  {lgEnglish, u"Mon", u"Monday"}, {lgGerman, u"Mo", u"Montag"},
      {lgFrench, u"lun", u"lundi"}, {lgSpanish, u"lun", u"lunes"},
  };
  for (const Row& R : Rows) {
    // Traces by the language's identifier from xmlLanguage, which is indexed by the same TLanguage
    // values.
    SCOPED_TRACE(Utf8(xmlLanguage[R.Lg]));
    EXPECT_EQ(Utf8(WeekDayShort[R.Lg][1]), Utf8(R.Short));
    EXPECT_EQ(Utf8(WeekDayLong[R.Lg][1]), Utf8(R.Long));
  }
}

// The lgUnknown rows hold numbered placeholders; "???" names every language there, and an unknown
// language in every language.
TEST(LanguageTables, UnknownLanguageHoldsPlaceholders) {
  // Builds a placeholder from the prefix and a zero-padded two-digit number: ('M', 3) gives "M03"
  // and ('N', 0) gives "N00"; Buf has room for those three characters and the terminator.
  auto Numbered = [](char Prefix, int N) {
    char Buf[8];
    std::snprintf(Buf, sizeof Buf, "%c%02d", Prefix, N);
    return std::string(Buf);
  };
  // Months and weekdays start at index 1, so their placeholders run from M01 to M12 and from D01
  // to D07, with the same text in the short and the long table.
  for (int M = 1; M <= 12; ++M) {
    SCOPED_TRACE(M);
    EXPECT_EQ(Utf8(MonthShort[lgUnknown][M]), Numbered('M', M));
    EXPECT_EQ(Utf8(MonthLong[lgUnknown][M]), Numbered('M', M));
  }
  for (int D = 1; D <= 7; ++D) {
    SCOPED_TRACE(D);
    EXPECT_EQ(Utf8(WeekDayShort[lgUnknown][D]), Numbered('D', D));
    EXPECT_EQ(Utf8(WeekDayLong[lgUnknown][D]), Numbered('D', D));
  }
  // NumWords starts at index 0, so this range covers N00 to N12.
  for (int N = 0; N <= 12; ++N) {
    SCOPED_TRACE(N);
    EXPECT_EQ(Utf8(NumWords[lgUnknown][N]), Numbered('N', N));
  }
  // Checks both the row and the column of lgUnknown, which meet at
  // LanguageID[lgUnknown][lgUnknown].
  for (TLanguage Lg : {lgUnknown, lgEnglish, lgGerman, lgFrench, lgSpanish}) {
    SCOPED_TRACE(Utf8(xmlLanguage[Lg]));
    EXPECT_EQ(Utf8(LanguageID[lgUnknown][Lg]), "???");
    EXPECT_EQ(Utf8(LanguageID[Lg][lgUnknown]), "???");
  }
}

// Every entry survives a short string of its table's capacity: it is Windows-1252 text and not
// longer than the capacity. The short string is the platform's own conversion, independent of the
// compile-time checks beside the tables.
template <std::size_t Capacity, typename Table>
void ExpectFitsShortString(const char* Name, const Table& T) {
  // Walks a table of any depth: a string entry is checked, and anything else is taken as a nested
  // table, such as one language's row of a two-dimensional table, and walked again with the same
  // capacity.
  for (const auto& E : T) {
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(E)>, std::u16string_view>) {
      SCOPED_TRACE(std::string(Name) + " entry " + Utf8(E));
      // An empty entry fails, since a round trip of empty text would pass unnoticed.
      EXPECT_FALSE(E.empty());
      // The UTF-8 forms of the entry and of the text read back must be equal, so any change made
      // by storing fails here, with the entry named in the trace.
      const TShortStr<Capacity> Stored(E);
      EXPECT_EQ(Utf8(Stored.ToString()), Utf8(E));
    } else {
      ExpectFitsShortString<Capacity>(Name, E);
    }
  }
}

// Each table is paired with its own capacity constant; nested tables reach their strings through
// the recursion in ExpectFitsShortString.
TEST(LanguageTables, EveryEntryFitsItsShortString) {
  ExpectFitsShortString<MonthShortCapacity>("MonthShort", MonthShort);
  ExpectFitsShortString<MonthLongCapacity>("MonthLong", MonthLong);
  ExpectFitsShortString<WeekDayShortCapacity>("WeekDayShort", WeekDayShort);
  ExpectFitsShortString<WeekDayLongCapacity>("WeekDayLong", WeekDayLong);
  ExpectFitsShortString<NumWordsCapacity>("NumWords", NumWords);
  ExpectFitsShortString<LanguageIDCapacity>("LanguageID", LanguageID);
  ExpectFitsShortString<ISO639_2CharCapacity>("ISO639_2Char", ISO639_2Char);
  ExpectFitsShortString<ISO639_3CharCapacity>("ISO639_3Char", ISO639_3Char);
  ExpectFitsShortString<HTMLLat1EntitiesCapacity>("HTMLLat1Entities", HTMLLat1Entities);
}

// The reference list in tests/data is the set of HTML 4 entity declarations for Latin-1, typed
// separately from the table.
TEST(HTMLLat1Entities, MatchesTheHtml4EntityDeclarations) {
  // VYN_TEST_DATA_DIR is a macro naming the data directory; the test stops at once if the file
  // cannot be opened.
  std::ifstream In(std::string(VYN_TEST_DATA_DIR) + "/html4_latin1_entities.txt");
  ASSERT_TRUE(In) << "reference list missing";
  // Matches a declaration such as <!ENTITY nbsp CDATA "&#160;" at the start of a line: group 1 is
  // the entity name and group 2 the decimal character code.
  const std::regex Declaration(R"(^<!ENTITY\s+([A-Za-z0-9]+)\s+CDATA\s+"&#([0-9]+);")");
  std::map<int, std::string> Reference;
  std::string Line;
  while (std::getline(In, Line)) {
    std::smatch M;
    // Any line without such a declaration is skipped.
    if (!std::regex_search(Line, M, Declaration)) continue;
    const int Code = std::stoi(M[2].str());
    // emplace sets second to false when the code is already in the map, so a code declared twice
    // is reported and its first name is kept.
    EXPECT_TRUE(Reference.emplace(Code, M[1].str()).second) << "code " << Code << " twice";
  }
  // 96 is 255 - 160 + 1; with no duplicates, a lowest code of 160 and a highest of 255, the map
  // holds each code of that range exactly once.
  ASSERT_EQ(Reference.size(), 96u);
  EXPECT_EQ(Reference.begin()->first, 160);
  EXPECT_EQ(Reference.rbegin()->first, 255);
  for (int Code = 160; Code <= 255; ++Code) {
    SCOPED_TRACE(Code);
    // The table's entry must be the entity name wrapped in & and ;, so code 160 with the name nbsp
    // expects &nbsp;.
    EXPECT_EQ(Utf8(HTMLLat1Entities[Code]), "&" + Reference[Code] + ";");
  }
}

}  // namespace
}  // namespace vyn
