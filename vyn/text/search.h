// Searching, tokenizing and parsing: occurrence searches, membership tests against character
// classes, words and fields, tokenizing with and without an escape character, lines of a text held
// in memory, hexadecimal escapes, uuencoding, and the XML-like tags of the library's files.
//
//   Integer P = NumberedPos(u"bc", u"abcabc", 1, 2, false);        // 5
//   TOpenStringArray Tokens;
//   Integer N = Tokenize(u"a\\,b,c", u",", u'\\', Tokens);         // 2: u"a,b", u"c"
//   String F = ExtractSubString(u"a,b,c", 1, u",");                // u"b"
//   bool Odd = StringContainsOtherThan(u"12a", u"//dig");          // true
//
//   Integer Pos = 1;
//   bool End = false;
//   while (!End) { String Line = ReadLnString(Text, Pos, End, 2); ... }
//
// Strings are UTF-16 and positions 1-based, 0 meaning "not found". No function here raises: bad
// positions, empty texts and empty patterns give the neutral results stated with each function.
// Comparisons "without regard to case" fold the ASCII letters only. A blank is U+0020 only. Every
// occurrence search here is linear in the length of the text it searches (Tokenize with an escape
// character states its one exception).
#pragma once

#include <cstdint>
#include <vector>

#include "vyn/platform/export.h"
#include "vyn/platform/types.h"

namespace vyn {

// The unit's dynamic array of strings, used for token arrays.
using TOpenStringArray = std::vector<String>;

// The word separators of the whole library: every word-separator test (CountWords,
// ExtractWordFromString, word counts elsewhere) asks this set, at the time of the call. Initially
// 26 members: code 0, LF, CR, blank, the double quote and these 21 characters:
//   # % ' ( ) * + , - . / : ; < = > [ \ ] { }
// Not members: ! ? & $ @ _ | ~ and tab. Characters above 255 are never separators. A plain
// global: changing it changes every later word test.
extern VYN_API TCharSet WordSeps;

// The position of the N-th occurrence of Pattern in Text at or after position Start, 0 if there
// are fewer than N. Occurrences never overlap: each search goes on behind the whole previous find
// (u"aa" occurs once in u"aaa"). A Start below 1 counts as 1; a Start beyond the text finds
// nothing. N below 1 or an empty Pattern give 0. With IgnoreCase both are compared with ASCII case
// folded.
//   NumberedPos(u"bc", u"abcabc", 3, 1, false) == 5
VYN_API Integer NumberedPos(const String& Pattern, const String& Text, Integer Start, Integer N,
                            bool IgnoreCase);

// The position of the last of the non-overlapping occurrences of Pattern in Text, found from the
// left (as NumberedPos); 0 if none or when Pattern is empty. PosLast(u"aa", u"aaa") == 1.
VYN_API Integer PosLast(const String& Pattern, const String& Text);

// The 1-based index of the first element of Items equal to Text, 0 if none (or Items is empty).
VYN_API Integer StringIx(const String& Text, const std::vector<String>& Items);
// As above; when CaseSensitive is false, compares with ASCII case folded.
VYN_API Integer StringIx(const String& Text, bool CaseSensitive, const std::vector<String>& Items);

// Character classes. Class is a text of member characters in which these tokens stand for their
// characters: "//dig" 0-9, "//lc" a-z, "//uc" A-Z, "//31dwn" the codes 0-31, "//128up" the codes
// 128-255; every other character stands for itself, so u"//dig.-" is digits, point and minus.
// Members are codes 0-255 only: a character above 255 in Class adds nothing, and a character
// above 255 in Text is never a member (so it is always "other than" any class).

// True when some character of Text is a member of Class; false for an empty Text.
VYN_API bool StringContains(const String& Text, const String& Class);
// True when some character of Text is not a member of Class; false for an empty Text.
VYN_API bool StringContainsOtherThan(const String& Text, const String& Class);

// The position of the first character that is not a blank, 0 if none (empty or all blanks).
VYN_API Integer FindFirstNonBlank(const String& Text);
// The position of the first character "0".."9", 0 if none.
VYN_API Integer FindFirstDigit(const String& Text);

// The number of words: runs of two or more characters outside WordSeps that are followed by a
// separator. A run at the very end of the text, not followed by a separator, is not counted, and
// neither is a one-character run: u"the cat sat." gives 3, u"the cat sat" 2, u"a b c " 0.
VYN_API Integer CountWords(const String& Text);

// The word around position P: the characters between the nearest separator (WordSeps) at or
// before P and the nearest one at or after P; when P itself is a separator, that one character.
// First and Last receive the bounds of the result. P outside 1..Length(Text): empty, bounds 0.
//   ExtractWordFromString(u"hello world", 8, First, Last) == u"world", First 7, Last 11
VYN_API String ExtractWordFromString(const String& Text, Integer P, Integer& First, Integer& Last);
VYN_API String ExtractWordFromString(const String& Text, Integer P);

// Field N (0-based) of Text split at every occurrence of Delim (found exactly, without overlap).
// Empty when N < 0, Text is empty, N is 0 and the first character of Text alone equals Delim, the
// text has fewer than N delimiters, or the field begins with Delim compared without regard to
// case (so u"a,,c" field 1 is empty). An empty Delim never occurs: field 0 is the whole text and
// every other field is empty.
//   ExtractSubString(u"a,b,c", 1, u",") == u"b";   ExtractSubString(u"a,b", 5, u",") == u""
VYN_API String ExtractSubString(const String& Text, Integer N, const String& Delim);

// Cuts Text at each occurrence of Delim (left to right, without overlap) into Tokens and returns
// their number. At most 1000 tokens: after 999 cuts the rest of the text, further delimiters and
// all, is the last token. An empty Text gives one empty token, a text ending in Delim an empty last
// token, and an empty Delim the whole text as the only token.
//   Tokenize(u"a;b;;c", u";", T) == 4: u"a", u"b", u"", u"c"
VYN_API Integer Tokenize(const String& Text, const String& Delim, TOpenStringArray& Tokens);

// As above, with an escape character. A delimiter directly preceded by Esc within the token being
// cut does not cut (the search goes on one character after the delimiter's first character),
// unless that Esc is the second of a doubled pair: a run of escapes before a delimiter escapes it
// when the run is odd, while an even run is only doubled escapes: Tokenize(u"a\\\\,b", u",",
// u'\\', T) gives u"a\\" and u"b".
// Afterwards, in every token, a doubled Esc becomes one Esc and then every Esc followed by Delim
// becomes Delim (both found without regard to ASCII case), so escaping every Esc and every Delim
// of a token makes it come back unchanged (the last of 1000 tokens excepted, which is not cut).
// With an empty Delim the only token is the whole text with its doubled escapes undoubled. Cost:
// linear in the text, except for a delimiter that overlaps itself and contains Esc (such as
// u"a\\a\\a" with Esc u'\\'), where each passed-over delimiter that overlaps the next occurrence
// costs the delimiter's length again.
//   Tokenize(u"a\\,b,c", u",", u'\\', T) == 2: u"a,b", u"c"
VYN_API Integer Tokenize(const String& Text, const String& Delim, WideChar Esc,
                         TOpenStringArray& Tokens);

// The next line of Text from position Pos. Characters of code 32 and above are collected;
// characters below 32 are never kept, and the line ends at the terminator of Mode:
//   0 LF;  1 CR;  2 CR or LF;  3 a CR directly after LF;  4 an LF directly after CR;
//   any other Mode: no terminator, the line runs to the end of the text.
// Pos is left on the character after the terminator. EndReached is set false, and true when the
// text ended before a terminator; the line read so far is then returned. So a text that ends with
// a terminator gives one more call with an empty line and EndReached; with Mode 4 a lone CR or LF
// is dropped. "Directly after" looks at the preceding character of the text, even when it lies
// before Pos. A Pos below 1 counts as 1; a Pos beyond the text gives an empty line and EndReached.
//   "ab\r\ncd", Mode 4: u"ab" (Pos 5, EndReached false), then u"cd" (EndReached true)
VYN_API String ReadLnString(const String& Text, Integer& Pos, bool& EndReached, Integer Mode);

// Text with its escapes resolved: "\#" and the two characters after it (fewer at the end of the
// text) become the one character whose code ParseHexNumber reads from those two characters
// (u"A\\#42C" gives u"ABC"; characters that are no hexadecimal digits give code 0, so "\#ZZ" gives
// U+0000); "\\" becomes one backslash and scanning goes on behind it (u"\\\\#41" gives u"\\#41");
// a backslash before any other character, or at the end, stays as it is. A character produced by
// an escape is never read again as part of an escape.
VYN_API String ProcessHexChars(const String& Text);

// The hexadecimal number in Text at Pos: skips blanks, skips a "$" that stands at position 1 of
// the text, then reads the hexadecimal digits (either case) that follow, value * 16 + digit. Pos
// is left on the first character that is not a digit (Length + 1 at the end). No digits give 0.
// The value is kept modulo 2^32 (more than eight digits keep the last eight; eight digits from
// 80000000 on give negative values). A Pos below 1 counts as 1; a Pos beyond the text gives 0
// and is left as it is.
//   Integer P = 1;  ParseHexNumber(u" 1fz", P) == 31, P == 4
VYN_API Integer ParseHexNumber(const String& Text, Integer& Pos);

// The states of ParseQuotedName.
enum TQuotedStrState : std::uint8_t {
  vsStart,     // nothing of the name yet: leading blanks are skipped
  vs1stQuote,  // inside a quoted name: its opening quote has been read
  vsQuote,     // a quote inside a quoted name: its closing quote, or the first of a doubled pair
  vsNormal,    // inside an unquoted name
  vsEnd        // the name is complete; further characters are ignored
};

// Collects a name, possibly quoted, one character C at a time. Start with State = vsStart (Name is
// cleared there) and feed characters until State is vsEnd or the input ends.
// - An unquoted name begins with its first non-blank character and ends at the next blank, which is
//   consumed; a Quote inside it is an ordinary character.
// - A quoted name begins with Quote and runs to the next single Quote; a doubled Quote inside it
//   stands for one Quote (as in CSV), blanks are kept. Whether a quote closes the name is known
//   only from the character after it: that character moves the state to vsEnd and is not part of
//   the name (the caller may take it as the separator that follows).
// When the input ends, the name is complete in vsNormal and vsQuote, empty in vsStart, and lacks
// its closing quote in vs1stQuote (Name then holds what followed the opening quote).
//   String Name;  TQuotedStrState S = vsStart;
//   for (WideChar C : String(u" \"say \"\"hi\"\"\" x")) ParseQuotedName(C, u'"', Name, S);
//   // Name == u"say \"hi\"", S == vsEnd
VYN_API void ParseQuotedName(WideChar C, WideChar Quote, String& Name, TQuotedStrState& State);

// Parameter Index (1-based) of the first bracketed list in Text: the text between the first Open
// and the Close that matches it (brackets nest), cut at each Delim that stands outside inner
// brackets, with leading and trailing blanks removed. Delimiters are found exactly, left to right,
// without overlap; quotes have no special meaning. Empty when Text has no Open or Index is outside
// 1..the number of parameters. A list that is never closed runs to the end of the text; when Open
// and Close are the same character brackets cannot nest and the list ends at the next one. An
// empty Delim makes the whole list parameter 1.
//   ExtractParam(u"Line(1, Max(2, 3), x)", 2, u'(', u')', u",") == u"Max(2, 3)"
VYN_API String ExtractParam(const String& Text, Integer Index, WideChar Open, WideChar Close,
                            const String& Delim);

// Uuencoding of the text taken as bytes, each character one byte (a character above 255 gives its
// low 8 bits, as byte text is written to streams). Lines of 45 bytes, the last one shorter, each
// a length character followed by 4 characters per 3 bytes (the last group padded with zero bits);
// a 6-bit value v is the character 32 + v, except 0, which is "`". Lines are joined by LF, without
// a line end after the last one and without "begin"/"end" lines. The empty text gives the empty
// text. UUDecodeStr(UUEncodeStr(S)) == S for every S of codes 0..255.
//   UUEncodeStr(u"Cat") == u"#0V%T"
VYN_API String UUEncodeStr(const String& Text);

// The bytes (as characters 0..255) of uuencoded text. Lines end at LF, CR LF or CR; each line is
// read up to its first character outside " ".."`" (so "begin" and "end" lines and empty lines
// give nothing). The first character gives the number of bytes of the line, (code - 32) mod 64;
// the line gives that many bytes or as many as its characters complete, whichever is fewer.
// Characters beyond that are ignored. Never fails.
VYN_API String UUDecodeStr(const String& Text);

// The 1-based Line and Column of position Pos in Text. Lines end at CR LF, LF or CR; a line end
// belongs to the line it ends (the LF of a CR LF has the column after its CR), and Length + 1
// is a valid position (after the last character). Outside 1..Length + 1: Line and Column are 0.
//   TextLineCoords(u"ab\r\ncd", 5, L, C)   // L == 2, C == 1
VYN_API void TextLineCoords(const String& Text, Integer Pos, Integer& Line, Integer& Column);

// XML-like tags. A tag is "<" name [blank attributes] ">" or, for an empty element, "/>" at its
// end; a closing tag's name begins with "/". Items beginning with "<!" (comments, declarations)
// are skipped up to their first ">". Tags is the caller's list of lower-case tag names (closing
// tags with their "/"); a tag is identified by the index (0-based) of the first entry equal to its
// lower-cased name, or by the last index when there is none, so a last entry such as u"dummy"
// stands for every unlisted tag (an empty list gives -1). Attribute texts are trimmed, not parsed;
// nothing is unescaped. A blank is U+0020 only: a tab after the name belongs to the name.

// Reads the next tag from position Pos, looks it up in Tags and returns its index. Attributes is
// the tag's attribute text; for an opening tag, Contents is every character after its ">" up to,
// not including, the first "</" + name + ">" compared without regard to case (to the end of the
// text when there is none), with inner tags and line breaks as they stand. Nested elements of the
// same name are not counted: for "<a><a>x</a></a>" the contents are "<a>x". Pos is left after
// the tag, after the closing tag of an element whose contents were read, or after the end of the
// text. At the end of the text (nothing but text without tags left) the result is the lookup of
// the empty name, Attributes and Contents are empty and Pos is Length + 1: a caller stepping
// through a text stops when Pos > Length(Text). A Pos below 1 counts as 1; a Pos beyond the text
// reads nothing.
//   Integer Pos = 1;  String A, C;
//   ReadNextTagInString(u"<CELL row=\"1\">abc</Cell>", Pos, {u"cell", u"dummy"}, A, C);
//   // 0, A == u"row=\"1\"", C == u"abc", Pos == 25
VYN_API Integer ReadNextTagInString(const String& Text, Integer& Pos,
                                    const std::vector<String>& Tags, String& Attributes,
                                    String& Contents);

// Finds the next tag at or after position Start without reading any contents, and returns its
// index in Tags as ReadNextTagInString would. Start receives the position of its "<", End that of
// its last character (its ">", or the last character of the text when no ">" closes it),
// Attributes its attribute text, and EmptyElement whether it ends with "/>". To go on behind the
// tag, search again from End + 1 (inner tags of an element are then found too). When no tag is
// left (a "<" at the very end starts none) Start and End are 0, Attributes is empty, EmptyElement
// false and the result is the lookup of the empty name. A Start below 1 counts as 1.
//   Integer S = 1, E = 0;  String A;  bool Empty;
//   while (true) {
//     Integer Ix = DetectNextTagInString(Text, S, E, Tags, A, Empty);
//     if (S == 0) break;
//     ...
//     S = E + 1;
//   }
VYN_API Integer DetectNextTagInString(const String& Text, Integer& Start, Integer& End,
                                      const std::vector<String>& Tags, String& Attributes,
                                      bool& EmptyElement);

}  // namespace vyn
