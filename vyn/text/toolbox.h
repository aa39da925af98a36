// The character-level toolbox of the string unit: character classes, stripping, padding and
// cutting, replacing, removing and counting, case changes, reduction of texts to safe character
// sets, and a keyed character substitution.
//
//   String S = ReplaceStringInString(u"a-b-c", u"-", u"+", false);   // u"a+b+c"
//   Integer N = CountStringInString(u"AB", u"abXab", false);          // 2
//   String T = StripLTBlanks(u"  ab  ");                              // u"ab"
//   String C = CenterString(u"ab", 5);                                // u" ab  "
//   String F = ReduceStringToFN83CompliantChars(u"a b?.txt");         // u"a_b_.txt"
//   String X = Scramble(u"secret");       // DeScramble(X) == u"secret"
//
// Every function takes its inputs by value and returns a new result; none raises an error, and
// arguments out of range give the neutral result stated with each function. A character is one
// UTF-16 code unit unless a function says that it treats a surrogate pair as one character. A
// blank is U+0020 only; a control character is any code below 32. "Folding ASCII case" maps A..Z
// and a..z onto each other and leaves every other character as it is; "locale-aware" functions use
// the full Unicode simple case mapping of AnsiUpperChar/AnsiLowerChar (vyn/platform/strings.h).
// Every search here is linear in the length of the text.
//
// The only state is the pair of substitution tables behind Scramble and DeScramble, shared by the
// whole process and rebuilt by InitScramble without locking: do not scramble on one thread while
// another re-seeds.
#pragma once

#include "vyn/platform/export.h"
#include "vyn/platform/types.h"

namespace vyn {

// -------------------------------------------------------------------------------------------------
// Character classes. ASCII only: no letter or digit above code 127 counts, except in IsUmlaut.

// True for "0".."9".
VYN_API bool IsDigit(WideChar C);
// True for "A".."Z" and "a".."z".
VYN_API bool IsLetter(WideChar C);
// True for "0".."9", "A".."Z" and "a".."z".
VYN_API bool IsDigitLetter(WideChar C);
// True for "0".."9", "A".."F" and "a".."f".
VYN_API bool IsHexChar(WideChar C);
// True for the seven characters of "äöüÄÖÜß".
VYN_API bool IsUmlaut(WideChar C);

// -------------------------------------------------------------------------------------------------
// Stripping. Each form removes the stripped character from its end(s) as long as it is there, so a
// text that consists of nothing else gives the empty text. Only U+0020 is a blank; a tab is none.

// Text without leading and trailing blanks.
VYN_API String StripLTBlanks(const String& Text);
// Text without leading blanks.
VYN_API String StripLeadingBlanks(const String& Text);
// Text without trailing blanks.
VYN_API String StripTrailingBlanks(const String& Text);
// Text without leading C: StripLeadingChars(u'0', u"007") gives u"7".
VYN_API String StripLeadingChars(WideChar C, const String& Text);
// Text without trailing C: StripTrailingChars(u'x', u"axx") gives u"a".
VYN_API String StripTrailingChars(WideChar C, const String& Text);

// -------------------------------------------------------------------------------------------------
// Removing, ensuring, replacing and counting characters.

// Text with every control character (code below 32: tab, CR, LF, NUL, ...) removed; code 127 and
// above are kept.
VYN_API String RemoveControlChars(const String& Text);
// Text with every C removed.
VYN_API String RemoveCharInString(const String& Text, WideChar C);
// Text with every run of two or more C reduced to one C: (u"a,,,b,,c", u',') gives u"a,b,c".
VYN_API String RemoveMultiChars(const String& Text, WideChar C);

// Text with a backslash appended unless it already ends with one. An empty text stays empty (it
// names no directory to which a separator could belong).
VYN_API String EnsureTrailingBkSlash(const String& Text);
// Text with C appended unless it already ends with C. An empty text stays empty.
VYN_API String EnsureTrailingChar(WideChar C, const String& Text);
// Text with C put in front unless it already begins with C. An empty text stays empty.
VYN_API String EnsureLeadingChar(WideChar C, const String& Text);

// Text with every OldChar replaced by NewChar.
VYN_API String ReplaceCharInString(const String& Text, WideChar OldChar, WideChar NewChar);

// Every occurrence of Old in Text replaced by New. The search runs left to right and resumes right
// behind each replacement, so replacements never overlap and a New that contains Old does not
// loop: ("aaa", "a", "aa") gives "aaaaaa". With IgnoreCase the search folds ASCII case; the
// inserted text keeps its own case. An empty Old replaces nothing.
VYN_API String ReplaceStringInString(const String& Text, const String& Old, const String& New,
                                     bool IgnoreCase);

// The number of non-overlapping occurrences of Pattern in Text ("aa" occurs once in "aaa"). When
// CaseSensitive is false both are compared with ASCII case folded. An empty Pattern counts 0.
VYN_API Integer CountStringInString(const String& Pattern, const String& Text, bool CaseSensitive);

// The number of occurrences of C in Text. When CaseSensitive is false both are compared with ASCII
// case folded: (u'a', u"Banana", false) counts 3.
VYN_API Integer CountCharInString(WideChar C, const String& Text, bool CaseSensitive);

// -------------------------------------------------------------------------------------------------
// Padding and cutting. A text of Width characters or more gives its first Width characters in all
// three forms (it is always cut at its end); a shorter one is padded with blanks to Width.

// Text padded with blanks, half in front and half behind; the odd blank goes behind:
// (u"ab", 5) gives u" ab  ".
VYN_API String CenterString(const String& Text, Byte Width);
// Text padded with blanks behind: (u"ab", 4) gives u"ab  ".
VYN_API String LeftString(const String& Text, Byte Width);
// Text padded with blanks in front: (u"ab", 4) gives u"  ab"; (u"abcdef", 3) gives u"abc".
VYN_API String RightString(const String& Text, Byte Width);

// Text cut to Length characters that end in "..": (u"abcdefgh", 5) gives u"abc..". A text of at
// most Length characters is returned unchanged. A Length below 2 (0 and negative ones included)
// gives u".." for every text, the empty one and one of a single character included.
VYN_API String AbbrevString(const String& Text, Integer Length);

// -------------------------------------------------------------------------------------------------
// Case.

// Text with the case of every character swapped, locale-aware: a character whose upper-case form
// differs from it becomes that form, any other (upper-case letters and characters without case)
// becomes its lower-case form. A surrogate pair is mapped as the one character it encodes; an
// unpaired surrogate is kept. The mapping is one character to one: u"Straße" gives u"sTRAßE".
VYN_API String ChangeCase(const String& Text);

// Text with the first letter of every word raised to upper case, folding ASCII case only. A word
// starts after any character that is neither a letter ("A".."Z", "a".."z", or any code above 127)
// nor a digit; a word that begins with a digit stays as it is, and letters above 127 keep their
// case but still count as the word's first letter: u"hello world-wide 3rd" gives
// u"Hello World-Wide 3rd", u"über alles" gives u"über Alles".
VYN_API String CapitalizeString(const String& Text);

// True when Text looks like an abbreviation: its longest run of consecutive "A".."Z" has R > 1
// characters and it holds fewer than R characters of "a".."z" and "0".."9" in all. u"USA" and
// u"NATOs" are abbreviations; u"Hello", u"A", u"ABcde" and u"" are not.
VYN_API bool IsAbbreviation(const String& Text);

// True when A and B are equal without regard to case, locale-aware: their upper-case forms (as
// AnsiUpperCase makes them) are equal. The mapping is one character to one, so u"ä" equals u"Ä"
// but u"straße" does not equal u"STRASSE".
VYN_API bool EqualAnsiStrings(const String& A, const String& B);

// -------------------------------------------------------------------------------------------------
// Reduction to safe character sets. Both keep the length of the text: each code unit outside the
// set, each half of a surrogate pair included, becomes one "_".

// Text with every character other than "0".."9", "A".."Z" and "a".."z" replaced by "_".
VYN_API String ReduceStringToAZ09(const String& Text);
// Text with every character that a short (8.3) file name may not hold replaced by "_". Kept are
// exactly "!#$%&'()-.@^_`{}~", "0".."9", "A".."Z" and "a".."z"; the blank, control characters, the
// other printable characters and everything from code 127 up become "_".
VYN_API String ReduceStringToFN83CompliantChars(const String& Text);

// Text with umlauts, sharp s and micro sign spelled out: "ä" "ö" "ü" become "ae" "oe" "ue", "ß"
// becomes "ss", "µ" (U+00B5) becomes "u", and "Ä" "Ö" "Ü" become "A" "O" "U" followed by "e" when
// the next character is one of "a".."z", else (also at the end of the text) by "E":
// u"Ärger" gives u"Aerger", u"ÄRGER" gives u"AERGER", u"Öl" gives u"Oel".
VYN_API String ExpandDiphthongs(const String& Text);

// -------------------------------------------------------------------------------------------------
// Other tests and transformations.

// Text with its characters in reverse order. A surrogate pair counts as one character and keeps its
// two halves in order, so a supplementary character survives the reversal; an unpaired surrogate
// is moved like any other code unit. Combining marks are not regrouped with their base letters.
VYN_API String ReverseString(const String& Text);

// True when Text is not empty and consists of C only.
VYN_API bool TestAllChar(const String& Text, WideChar C);

// -------------------------------------------------------------------------------------------------
// Keyed substitution. Two process-wide tables map the codes 0..255: a forward table, whose entries
// 1..255 are a permutation of 1..255, and its inverse; both map 0 to 0. Characters above 255 are
// left unchanged by both directions, so DeScramble(Scramble(T)) == T for every text T. Until the
// first InitScramble the tables are the identity; the string unit's start-up calls
// InitScramble(DefaultScrambleSeed).

// The seed the string unit's start-up passes to InitScramble (the codes of "VYN", 0x56 0x59 0x4E).
inline constexpr Integer DefaultScrambleSeed = 0x56594E;

// Rebuilds both tables from Seed: seeds the process-wide generator (RandSeed of
// vyn/platform/random.h) with Seed and, for i = 1..255, draws r = 1 + Random(255) until r is not
// yet taken, then maps i to r. Equal seeds give equal tables. The generator stays advanced past the
// draws, so every later random draw of the process follows from Seed.
VYN_API void InitScramble(Integer Seed);
// Text with every character code 0..255 replaced through the forward table.
VYN_API String Scramble(const String& Text);
// Text with every character code 0..255 replaced through the inverse table.
VYN_API String DeScramble(const String& Text);

}  // namespace vyn
