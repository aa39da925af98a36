// Constant name tables: the persistent names of the enumerations, calendar and number words in
// five languages, language names and codes, the CSV delimiters and the HTML Latin-1 entities.
//
//   String Style = String(xmlTxtLblMode[tlBox]);           // u"tlBox", as written to files
//   String Month = String(MonthLong[lgGerman][3]);         // u"März"
//   TCSVDelimiters D = ResolveCSVDelimiter(u';');          // csvSemicolon
//   String Entity = String(HTMLLat1Entities[0xE9]);        // u"&eacute;"
//
// Every table is indexed by its own bounds (TStaticArray): by the enumeration, by month 1..12, by
// weekday 1..7 (1 is Monday), by number 0..12 or by character code 160..255. An index outside the
// bounds is not checked and must not be used. The entries are views of constant text that lives as
// long as the program.
//
// Persistent names. Each xml... table holds one name per value of its enumeration; the name is the
// value's identifier letter for letter, except that xmlVarKind names Bool "bool". A writer emits
// the entry of the value; a reader takes the value whose entry equals the token exactly (case
// matters) and leaves its property unchanged when none does. The entries of a table are distinct,
// so the mapping goes both ways.
//
// Language tables. The first index is the TLanguage the text is written in; the lgUnknown row holds
// neutral placeholders ("M01", "D01", "N00", "???"). Every entry of every table here is text of the
// Windows-1252 code page and fits the capacity given beside its table, so it can be stored in a
// short string of that capacity (TShortStr<MonthLongCapacity> and so on) without loss.
#pragma once

#include <cstddef>
#include <string_view>

#include "vyn/core/sharedtypes.h"
#include "vyn/platform/export.h"
#include "vyn/platform/types.h"

namespace vyn {

// -------------------------------------------------------------------------------------------------
// Persistent names of the enumerations.

extern VYN_API const TStaticArray<std::u16string_view, bfSimple, bfTile> xmlBkgFill;
extern VYN_API const TStaticArray<std::u16string_view, bbNone, bbFaces> xmlBoundingBox;
extern VYN_API const TStaticArray<std::u16string_view, csBWG, csSystem> xmlColorScheme;
extern VYN_API const TStaticArray<std::u16string_view, ftNoFigs, ftUserText> xmlFigType;
extern VYN_API const TStaticArray<std::u16string_view, sctXB, sctYR> xmlScaleType;
extern VYN_API const TStaticArray<std::u16string_view, vaTop, vaBottom> xmlVerticalAlignment;
extern VYN_API const TStaticArray<std::u16string_view, ylNone, ylYYYY> xmlYearLength;
extern VYN_API const TStaticArray<std::u16string_view, doMMDDYY, doYYMMDD> xmlDateOrder;
extern VYN_API const TStaticArray<std::u16string_view, dtNone, dtAllTicks> xmlDateForTime;
extern VYN_API const TStaticArray<std::u16string_view, ssFlying, ssBox> xmlShadowStyle;
extern VYN_API const TStaticArray<std::u16string_view, fsNone, fsEngraved> xmlFrameStyle;
extern VYN_API const TStaticArray<std::u16string_view, tfHHMMSS, tfAMPM> xmlTimeFormat;
extern VYN_API const TStaticArray<std::u16string_view, dirUpward, dirRightward> xmlDirection;
extern VYN_API const TStaticArray<std::u16string_view, chOff, chBox> xmlCrossHMode;
extern VYN_API const TStaticArray<std::u16string_view, tlamNone, tlamBoth> xmlTxtLblAttachMode;
extern VYN_API const TStaticArray<std::u16string_view, tlOff, tlShadow> xmlTxtLblMode;
extern VYN_API const TStaticArray<std::u16string_view, lgUnknown, lgSpanish> xmlLanguage;
extern VYN_API const TStaticArray<std::u16string_view, rnum, strg> xmlVarKind;
extern VYN_API const TStaticArray<std::u16string_view, msNormal, msFinished> xmlMouseBoxState;
extern VYN_API const TStaticArray<std::u16string_view, maNone, maZoomPanColors> xmlMouseActMode;
extern VYN_API const TStaticArray<std::u16string_view, zsNormal, zsDrawWin> xmlZoomState;
// The platform's horizontal alignment and font styles.
extern VYN_API const TStaticArray<std::u16string_view, taLeftJustify, taCenter> xmlAlignment;
extern VYN_API const TStaticArray<std::u16string_view, fsBold, fsStrikeOut> xmlFontStyle;

// -------------------------------------------------------------------------------------------------
// Calendar and number words, language names and codes. The capacity of each table is the most
// characters any of its entries may have.

inline constexpr std::size_t MonthShortCapacity = 4;
inline constexpr std::size_t MonthLongCapacity = 10;
inline constexpr std::size_t WeekDayShortCapacity = 3;
inline constexpr std::size_t WeekDayLongCapacity = 10;
inline constexpr std::size_t NumWordsCapacity = 6;
inline constexpr std::size_t LanguageIDCapacity = 15;
inline constexpr std::size_t ISO639_2CharCapacity = 2;
inline constexpr std::size_t ISO639_3CharCapacity = 3;
inline constexpr std::size_t HTMLLat1EntitiesCapacity = 8;

// Month names by language and month 1..12: "Jan", "January"; "M01" for lgUnknown.
extern VYN_API const TStaticArray<TStaticArray<std::u16string_view, 1, 12>, lgUnknown, lgSpanish>
    MonthShort;
extern VYN_API const TStaticArray<TStaticArray<std::u16string_view, 1, 12>, lgUnknown, lgSpanish>
    MonthLong;
// Weekday names by language and day 1..7, day 1 being Monday: "Mon", "Monday"; "D01" for
// lgUnknown.
extern VYN_API const TStaticArray<TStaticArray<std::u16string_view, 1, 7>, lgUnknown, lgSpanish>
    WeekDayShort;
extern VYN_API const TStaticArray<TStaticArray<std::u16string_view, 1, 7>, lgUnknown, lgSpanish>
    WeekDayLong;
// The words for the numbers 0..12 by language: "zero" ... "twelve"; "N00" for lgUnknown.
extern VYN_API const TStaticArray<TStaticArray<std::u16string_view, 0, 12>, lgUnknown, lgSpanish>
    NumWords;
// LanguageID[Written][Named]: the name of language Named in language Written, e.g.
// LanguageID[lgGerman][lgFrench] is "französisch". "???" where either index is lgUnknown.
extern VYN_API const
    TStaticArray<TStaticArray<std::u16string_view, lgUnknown, lgSpanish>, lgUnknown, lgSpanish>
        LanguageID;
// ISO 639-1 codes ("en") and the bibliographic ISO 639-2 codes ("ger") of the languages; "??" and
// "???" for lgUnknown.
extern VYN_API const TStaticArray<std::u16string_view, lgUnknown, lgSpanish> ISO639_2Char;
extern VYN_API const TStaticArray<std::u16string_view, lgUnknown, lgSpanish> ISO639_3Char;

// -------------------------------------------------------------------------------------------------
// CSV delimiters and HTML entities.

// The character of each CSV delimiter: ';', ',', ':', the horizontal tab, and the character with
// code 0 for csvUnknown.
extern VYN_API const TStaticArray<WideChar, csvUnknown, csvTab> CSVDelimiters;

// The delimiter whose character is C, looking at csvSemicolon, csvComma, csvColon and csvTab in
// that order; csvUnknown for any other character (the character with code 0 included).
VYN_API TCSVDelimiters ResolveCSVDelimiter(WideChar C);

// The HTML 4 named character reference of each ISO 8859-1 character 160..255, ampersand and
// semicolon included: HTMLLat1Entities[160] is "&nbsp;", [255] "&yuml;". One name per code, no
// gaps and no alternative names.
extern VYN_API const TStaticArray<std::u16string_view, 160, 255> HTMLLat1Entities;

}  // namespace vyn
