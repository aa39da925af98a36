/*
 * Holds the library's constant name tables and proves their rules at compile time. The persistent
 * names of the enumerations (the xml tables) must be ASCII identifiers, distinct within each
 * table. The language tables of month, weekday and number words, language names and ISO 639 codes
 * must be non-empty Windows-1252 text no longer than their capacity constants. The Latin-1 HTML
 * entity table must hold well-formed, distinct references. Every check is a static_assert over
 * constexpr helpers, so a bad entry stops the build instead of failing at run time;
 * ResolveCSVDelimiter is the only code that runs, mapping a character back to its delimiter value.
 */
#include "vyn/core/nametables.h"

#include <initializer_list>
#include <type_traits>

#include "vyn/platform/strings.h"

namespace vyn {
namespace {

using Name = std::u16string_view;

// The characters the Windows-1252 code page places at 0x80..0x9F. The five codes the code page
// leaves undefined map to the control characters of the same value, as in the platform's
// conversion.
constexpr char16_t Win1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Windows-1252 keeps ASCII and 0xA0..0xFF at their own code points, so those pass at once; any
// other character passes only when it is one of the 32 of Win1252High. U+20AC passes through the
// table, while U+0085 and U+0100 fail.
constexpr bool InWin1252(char16_t C) {
  if (C < 0x80 || (C >= 0xA0 && C <= 0xFF)) return true;
  for (char16_t H : Win1252High) {
    if (H == C) return true;
  }
  return false;
}

// True when every entry of Table (a table of names, or a table of such tables) is non-empty
// Windows-1252 text of at most Capacity characters.
template <typename Table>
constexpr bool EntriesFit(const Table& T, std::size_t Capacity) {
  // Iterating a table of tables yields inner tables, so the else branch recurses until the
  // elements are Name; MonthShort thus has all 5 times 12 strings checked.
  for (const auto& E : T) {
    // E is a const reference, so const and reference are stripped before comparing with Name; if
    // constexpr keeps the other branch from being compiled for leaf strings.
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(E)>, Name>) {
      // For a string that passes the loop below, size() equals its character count, since every
      // Windows-1252 character is a single UTF-16 unit.
      if (E.empty() || E.size() > Capacity) return false;
      for (char16_t C : E) {
        if (!InWin1252(C)) return false;
      }
    } else {
      if (!EntriesFit(E, Capacity)) return false;
    }
  }
  return true;
}

// True when no two entries of a persistent-name table are equal, so a name read back identifies
// exactly one value.
template <typename Table>
constexpr bool EntriesDistinct(const Table& T) {
  for (std::size_t I = 0; I < T.size(); ++I) {
    for (std::size_t J = I + 1; J < T.size(); ++J) {
      // The comparison is exact and case-sensitive, so names that differ only in case count as
      // distinct.
      if (T.Data[I] == T.Data[J]) return false;
    }
  }
  return true;
}

// A persistent name is an identifier: an ASCII letter, then ASCII letters and digits.
template <typename Table>
constexpr bool EntriesAreIdentifiers(const Table& T) {
  // Only a flat table of Name fits here; the elements of a table of tables would not convert to
  // Name.
  for (Name E : T) {
    // An empty name must be refused here, because the loop below would accept it.
    if (E.empty()) return false;
    for (std::size_t I = 0; I < E.size(); ++I) {
      const char16_t C = E[I];
      const bool Letter = (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z');
      const bool Digit = C >= u'0' && C <= u'9';
      // The first character must be a letter and later ones may also be digits: "bfSimple" and
      // "ISO639" pass, while "2x", "a_b" and "a-b" fail.
      if (!(Letter || (I > 0 && Digit))) return false;
    }
  }
  return true;
}

template <typename Table>
constexpr bool IsPersistentNameTable(const Table& T) {
  // The identifier shape is checked first, and the quadratic distinctness test runs only when it
  // holds.
  return EntriesAreIdentifiers(T) && EntriesDistinct(T);
}

// Compares the first Prefix.size() characters after AsciiLower, so only ASCII letters fold; an
// empty Prefix always matches, and a Prefix longer than S never does.
constexpr bool StartsWithIgnoringCase(Name S, Name Prefix) {
  if (Prefix.size() > S.size()) return false;
  for (std::size_t I = 0; I < Prefix.size(); ++I) {
    if (AsciiLower(S[I]) != AsciiLower(Prefix[I])) return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Persistent names of the enumerations.

constexpr TStaticArray<Name, bfSimple, bfTile> xmlBkgFill = {
    {u"bfSimple", u"bfStretch", u"bfTile"}};
// Each table lists names from its lower bound to its upper bound; a list shorter than that range
// would leave empty entries, which IsPersistentNameTable refuses.
constexpr TStaticArray<Name, bbNone, bbFaces> xmlBoundingBox = {
    {u"bbNone", u"bbFrame", u"bbFaces"}};
constexpr TStaticArray<Name, csBWG, csSystem> xmlColorScheme = {{u"csBWG", u"csSystem"}};
constexpr TStaticArray<Name, ftNoFigs, ftUserText> xmlFigType = {
    {u"ftNoFigs", u"ftNum", u"ftTime", u"ftDateTime", u"ftUserText"}};
constexpr TStaticArray<Name, sctXB, sctYR> xmlScaleType = {
    {u"sctXB", u"sctXT", u"sctYL", u"sctYR"}};
constexpr TStaticArray<Name, vaTop, vaBottom> xmlVerticalAlignment = {
    {u"vaTop", u"vaCenter", u"vaBottom"}};
constexpr TStaticArray<Name, ylNone, ylYYYY> xmlYearLength = {{u"ylNone", u"ylYY", u"ylYYYY"}};
constexpr TStaticArray<Name, doMMDDYY, doYYMMDD> xmlDateOrder = {
    {u"doMMDDYY", u"doDDMMYY", u"doYYMMDD"}};
constexpr TStaticArray<Name, dtNone, dtAllTicks> xmlDateForTime = {
    {u"dtNone", u"dtOnePerChart", u"dtOnePerDay", u"dtAllTicks"}};
constexpr TStaticArray<Name, ssFlying, ssBox> xmlShadowStyle = {{u"ssFlying", u"ssBox"}};
constexpr TStaticArray<Name, fsNone, fsEngraved> xmlFrameStyle = {
    {u"fsNone", u"fsSimple", u"fsLowered", u"fsRaised", u"fsEmbossed", u"fsEngraved"}};
constexpr TStaticArray<Name, tfHHMMSS, tfAMPM> xmlTimeFormat = {
    {u"tfHHMMSS", u"tfHHhMM", u"tfAMPM"}};
constexpr TStaticArray<Name, dirUpward, dirRightward> xmlDirection = {
    {u"dirUpward", u"dirDownward", u"dirLeftward", u"dirRightward"}};
constexpr TStaticArray<Name, chOff, chBox> xmlCrossHMode = {
    {u"chOff", u"chHoriz", u"chVert", u"chBoth", u"chCrossBox", u"chBox"}};
constexpr TStaticArray<Name, tlamNone, tlamBoth> xmlTxtLblAttachMode = {
    {u"tlamNone", u"tlamXOnly", u"tlamYOnly", u"tlamBoth"}};
constexpr TStaticArray<Name, tlOff, tlShadow> xmlTxtLblMode = {
    {u"tlOff", u"tlsimple", u"tlBox", u"tlUnderline", u"tlShadow"}};
constexpr TStaticArray<Name, lgUnknown, lgSpanish> xmlLanguage = {
    {u"lgUnknown", u"lgEnglish", u"lgGerman", u"lgFrench", u"lgSpanish"}};
constexpr TStaticArray<Name, rnum, strg> xmlVarKind = {
    {u"rnum", u"dnum", u"snum", u"inum", u"lnum", u"bool", u"strg"}};
constexpr TStaticArray<Name, msNormal, msFinished> xmlMouseBoxState = {
    {u"msNormal", u"msFirstCorner", u"msRectDraw", u"msFinished"}};
constexpr TStaticArray<Name, maNone, maZoomPanColors> xmlMouseActMode = {{
    u"maNone",       u"maPan",        u"maPanHoriz",   u"maPanVert",       u"maPanGrid",
    u"maRubberBand", u"maZoom",       u"maZoomWind",   u"maZoomWindPos",   u"maZoomDrag",
    u"maDragCrossH", u"maDragLabel",  u"maRotate",     u"maRotAndZoom",    u"maRotXOnly",
    u"maRotZOnly",   u"maSelectRect", u"maDrawMTrace", u"maZoomPanColors",
}};
constexpr TStaticArray<Name, zsNormal, zsDrawWin> xmlZoomState = {{u"zsNormal", u"zsDrawWin"}};
constexpr TStaticArray<Name, taLeftJustify, taCenter> xmlAlignment = {
    {u"taLeftJustify", u"taRightJustify", u"taCenter"}};
constexpr TStaticArray<Name, fsBold, fsStrikeOut> xmlFontStyle = {
    {u"fsBold", u"fsItalic", u"fsUnderline", u"fsStrikeOut"}};

// Every persistent name is an ASCII identifier and names exactly one value.
static_assert(IsPersistentNameTable(xmlBkgFill));
// Distinctness is checked only within each table, so the same name may appear in two tables
// without tripping any assertion.
static_assert(IsPersistentNameTable(xmlBoundingBox));
static_assert(IsPersistentNameTable(xmlColorScheme));
static_assert(IsPersistentNameTable(xmlFigType));
static_assert(IsPersistentNameTable(xmlScaleType));
static_assert(IsPersistentNameTable(xmlVerticalAlignment));
static_assert(IsPersistentNameTable(xmlYearLength));
static_assert(IsPersistentNameTable(xmlDateOrder));
static_assert(IsPersistentNameTable(xmlDateForTime));
static_assert(IsPersistentNameTable(xmlShadowStyle));
static_assert(IsPersistentNameTable(xmlFrameStyle));
static_assert(IsPersistentNameTable(xmlTimeFormat));
static_assert(IsPersistentNameTable(xmlDirection));
static_assert(IsPersistentNameTable(xmlCrossHMode));
static_assert(IsPersistentNameTable(xmlTxtLblAttachMode));
static_assert(IsPersistentNameTable(xmlTxtLblMode));
static_assert(IsPersistentNameTable(xmlLanguage));
static_assert(IsPersistentNameTable(xmlVarKind));
static_assert(IsPersistentNameTable(xmlMouseBoxState));
static_assert(IsPersistentNameTable(xmlMouseActMode));
static_assert(IsPersistentNameTable(xmlZoomState));
static_assert(IsPersistentNameTable(xmlAlignment));
static_assert(IsPersistentNameTable(xmlFontStyle));

// ---------------------------------------------------------------------------------------------------
// Language tables. Accented letters are written as escapes of their code points; every one of
// them is in Latin-1.

constexpr TStaticArray<TStaticArray<Name, 1, 12>, lgUnknown, lgSpanish> MonthShort = {{
    {{u"M01", u"M02", u"M03", u"M04", u"M05", u"M06", u"M07", u"M08", u"M09", u"M10", u"M11",
      u"M12"}},
    {{u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun", u"Jul", u"Aug", u"Sep", u"Oct", u"Nov",
      u"Dec"}},
    {{u"J\u00E4n", u"Feb", u"M\u00E4r", u"Apr", u"Mai", u"Jun", u"Jul", u"Aug", u"Sep", u"Okt",
      u"Nov", u"Dez"}},
    {{u"jan", u"f\u00E9v", u"mar", u"avr", u"mai", u"juin", u"jul", u"ao\u00FB", u"sep", u"oct",
      u"nov", u"d\u00E9c"}},
    {{u"Ene", u"Feb", u"Mar", u"Abr", u"May", u"Jun", u"Jul", u"Ago", u"Sep", u"Oct", u"Nov",
      u"Dic"}},
}};

// Indexed by language, then by month 1 to 12; the lgUnknown row holds placeholders such as "M01",
// which still satisfy EntriesFit.
constexpr TStaticArray<TStaticArray<Name, 1, 12>, lgUnknown, lgSpanish> MonthLong = {{
    {{u"M01", u"M02", u"M03", u"M04", u"M05", u"M06", u"M07", u"M08", u"M09", u"M10", u"M11",
      u"M12"}},
    {{u"January", u"February", u"March", u"April", u"May", u"June", u"July", u"August",
      u"September", u"October", u"November", u"December"}},
    {{u"J\u00E4nner", u"Februar", u"M\u00E4rz", u"April", u"Mai", u"Juni", u"Juli", u"August",
      u"September", u"Oktober", u"November", u"Dezember"}},
    {{u"janvier", u"f\u00E9vrier", u"mars", u"avril", u"mai", u"juin", u"juillet", u"ao\u00FBt",
      u"septembre", u"octobre", u"novembre", u"d\u00E9cembre"}},
    {{u"enero", u"febrero", u"marzo", u"abril", u"mayo", u"junio", u"julio", u"agosto",
      u"septiembre", u"octubre", u"noviembre", u"diciembre"}},
}};

// Days run 1 to 7 starting from Monday, as the English row shows.
constexpr TStaticArray<TStaticArray<Name, 1, 7>, lgUnknown, lgSpanish> WeekDayShort = {{
    {{u"D01", u"D02", u"D03", u"D04", u"D05", u"D06", u"D07"}},
    {{u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat", u"Sun"}},
    {{u"Mo", u"Di", u"Mi", u"Do", u"Fr", u"Sa", u"So"}},
    {{u"lun", u"mar", u"mer", u"jeu", u"ven", u"sam", u"dim"}},
    {{u"lun", u"mar", u"mie", u"jue", u"vie", u"sab", u"dom"}},
}};

constexpr TStaticArray<TStaticArray<Name, 1, 7>, lgUnknown, lgSpanish> WeekDayLong = {{
    {{u"D01", u"D02", u"D03", u"D04", u"D05", u"D06", u"D07"}},
    {{u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday", u"Sunday"}},
    {{u"Montag", u"Dienstag", u"Mittwoch", u"Donnerstag", u"Freitag", u"Samstag", u"Sonntag"}},
    {{u"lundi", u"mardi", u"mercredi", u"jeudi", u"vendredi", u"samedi", u"dimanche"}},
    {{u"lunes", u"martes", u"mi\u00E9rcoles", u"jueves", u"viernes", u"s\u00E1bado", u"domingo"}},
}};

// Number words for 0 to 12, so this table alone starts its inner index at 0.
constexpr TStaticArray<TStaticArray<Name, 0, 12>, lgUnknown, lgSpanish> NumWords = {{
    {{u"N00", u"N01", u"N02", u"N03", u"N04", u"N05", u"N06", u"N07", u"N08", u"N09", u"N10",
      u"N11", u"N12"}},
    {{u"zero", u"one", u"two", u"three", u"four", u"five", u"six", u"seven", u"eight", u"nine",
      u"ten", u"eleven", u"twelve"}},
    {{u"null", u"eins", u"zwei", u"drei", u"vier", u"f\u00FCnf", u"sechs", u"sieben", u"acht",
      u"neun", u"zehn", u"elf", u"zw\u00F6lf"}},
    {{u"z\u00E9ro", u"celui", u"deux", u"trois", u"quatre", u"cinq", u"six", u"sept", u"huit",
      u"neuf", u"dix", u"onze", u"douze"}},
    {{u"cero", u"uno", u"dos", u"tres", u"cuatro", u"cinco", u"seis", u"siete", u"ocho", u"nueve",
      u"diez", u"once", u"doce"}},
}};

constexpr TStaticArray<TStaticArray<Name, lgUnknown, lgSpanish>, lgUnknown, lgSpanish> LanguageID =
    {{
        {{u"???", u"???", u"???", u"???", u"???"}},
        {{u"???", u"English", u"German", u"French", u"Spanish"}},
        {{u"???", u"englisch", u"deutsch", u"franz\u00F6sisch", u"spanisch"}},
        {{u"???", u"anglais", u"allemand", u"fran\u00E7ais", u"espagnol"}},
        {{u"???", u"ingl\u00E9s", u"alem\u00E1n", u"franc\u00E9s", u"espa\u00F1ol"}},
    }};

constexpr TStaticArray<Name, lgUnknown, lgSpanish> ISO639_2Char = {
    {u"??", u"en", u"de", u"fr", u"es"}};
constexpr TStaticArray<Name, lgUnknown, lgSpanish> ISO639_3Char = {
    {u"???", u"eng", u"ger", u"fre", u"spa"}};

// Each language table must hold non-empty Windows-1252 text no longer than its capacity constant,
// so a longer word or a character outside the code page stops the build.
static_assert(EntriesFit(MonthShort, MonthShortCapacity));
static_assert(EntriesFit(MonthLong, MonthLongCapacity));
static_assert(EntriesFit(WeekDayShort, WeekDayShortCapacity));
static_assert(EntriesFit(WeekDayLong, WeekDayLongCapacity));
static_assert(EntriesFit(NumWords, NumWordsCapacity));
static_assert(EntriesFit(LanguageID, LanguageIDCapacity));
static_assert(EntriesFit(ISO639_2Char, ISO639_2CharCapacity));
static_assert(EntriesFit(ISO639_3Char, ISO639_3CharCapacity));
// The Spanish long name of May is ours to choose: a lower-case word that begins like its short
// form.
static_assert(StartsWithIgnoringCase(MonthLong[lgSpanish][5], MonthShort[lgSpanish][5]) &&
              MonthLong[lgSpanish][5][0] == u'm');

// ---------------------------------------------------------------------------------------------------
// CSV delimiters.

constexpr TStaticArray<WideChar, csvUnknown, csvTab> CSVDelimiters = {
    {u'\0', u';', u',', u':', u'\t'}};

// Searches only the four real delimiters, so csvUnknown's u'\0' entry is never matched: u',' gives
// csvComma, while u'\0', u'|' or any other character gives csvUnknown.
TCSVDelimiters ResolveCSVDelimiter(WideChar C) {
  // The delimiter entries are distinct, so the search order does not change the result.
  for (TCSVDelimiters D : {csvSemicolon, csvComma, csvColon, csvTab}) {
    if (CSVDelimiters[D] == C) return D;
  }
  return csvUnknown;
}

// ---------------------------------------------------------------------------------------------------
// HTML 4 entities of the Latin-1 characters, in code order.

constexpr TStaticArray<Name, 160, 255> HTMLLat1Entities = {{
    // 160
    u"&nbsp;",
    u"&iexcl;",
    u"&cent;",
    u"&pound;",
    u"&curren;",
    u"&yen;",
    u"&brvbar;",
    u"&sect;",
    // 168
    u"&uml;",
    u"&copy;",
    u"&ordf;",
    u"&laquo;",
    u"&not;",
    u"&shy;",
    u"&reg;",
    u"&macr;",
    // 176
    u"&deg;",
    u"&plusmn;",
    u"&sup2;",
    u"&sup3;",
    u"&acute;",
    u"&micro;",
    u"&para;",
    u"&middot;",
    // 184
    u"&cedil;",
    u"&sup1;",
    u"&ordm;",
    u"&raquo;",
    u"&frac14;",
    u"&frac12;",
    u"&frac34;",
    u"&iquest;",
    // 192
    u"&Agrave;",
    u"&Aacute;",
    u"&Acirc;",
    u"&Atilde;",
    u"&Auml;",
    u"&Aring;",
    u"&AElig;",
    u"&Ccedil;",
    // 200
    u"&Egrave;",
    u"&Eacute;",
    u"&Ecirc;",
    u"&Euml;",
    u"&Igrave;",
    u"&Iacute;",
    u"&Icirc;",
    u"&Iuml;",
    // 208
    u"&ETH;",
    u"&Ntilde;",
    u"&Ograve;",
    u"&Oacute;",
    u"&Ocirc;",
    u"&Otilde;",
    u"&Ouml;",
    u"&times;",
    // 216
    u"&Oslash;",
    u"&Ugrave;",
    u"&Uacute;",
    u"&Ucirc;",
    u"&Uuml;",
    u"&Yacute;",
    u"&THORN;",
    u"&szlig;",
    // 224
    u"&agrave;",
    u"&aacute;",
    u"&acirc;",
    u"&atilde;",
    u"&auml;",
    u"&aring;",
    u"&aelig;",
    u"&ccedil;",
    // 232
    u"&egrave;",
    u"&eacute;",
    u"&ecirc;",
    u"&euml;",
    u"&igrave;",
    u"&iacute;",
    u"&icirc;",
    u"&iuml;",
    // 240
    u"&eth;",
    u"&ntilde;",
    u"&ograve;",
    u"&oacute;",
    u"&ocirc;",
    u"&otilde;",
    u"&ouml;",
    u"&divide;",
    // 248
    u"&oslash;",
    u"&ugrave;",
    u"&uacute;",
    u"&ucirc;",
    u"&uuml;",
    u"&yacute;",
    u"&thorn;",
    u"&yuml;",
}};

namespace {

// An entity reference: "&", a name of ASCII letters and digits, ";".
constexpr bool EntitiesWellFormed() {
  // The table is indexed by code point from 160 to 255, so HTMLLat1Entities[233] is u"&eacute;".
  for (Name E : HTMLLat1Entities) {
    // A size of at least 3 guarantees a non-empty name between the delimiters and keeps front,
    // back and the substr below in range; "&;" fails.
    if (E.size() < 3 || E.front() != u'&' || E.back() != u';') return false;
    // substr(1, size - 2) drops the leading "&" and the trailing ";", so "&nbsp;" leaves "nbsp".
    for (char16_t C : E.substr(1, E.size() - 2)) {
      const bool Alnum =
          (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z') || (C >= u'0' && C <= u'9');
      if (!Alnum) return false;
    }
  }
  // The shape is checked first, and the pairwise distinctness test runs only when every entry is
  // well formed.
  return EntriesDistinct(HTMLLat1Entities);
}

}  // namespace

// The entities are all ASCII, so the Windows-1252 test passes for each of them, and the capacity
// bound is what this assertion really enforces.
static_assert(EntriesFit(HTMLLat1Entities, HTMLLat1EntitiesCapacity));
static_assert(EntitiesWellFormed());

}  // namespace vyn
