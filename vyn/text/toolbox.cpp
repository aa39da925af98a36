/*
 * Carries out the character-level text operations: class tests, stripping, padding and cutting,
 * replacing and counting, case changes, reduction to restricted character sets and a keyed byte
 * substitution. Most functions copy the input and edit the copy in place, or build a fresh string
 * with standard algorithms. The string searches go through detail::TTextFinder, run over either
 * the text or a case-folded copy of it. The only mutable state is the pair of 256-entry tables in
 * the anonymous namespace: they start as the identity at compile time, InitScramble refills them
 * (detail::StringlStartup calls it), and Scramble and DeScramble read them through MapThrough.
 * ChangeCase and ReverseString treat surrogate pairs as units; the rest work per UTF-16 code unit.
 */
#include "vyn/text/toolbox.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>

#include "vyn/core/detail/unitwork.h"
#include "vyn/platform/detail/utf8.h"
#include "vyn/platform/random.h"
#include "vyn/platform/strings.h"
#include "vyn/text/detail/find.h"

namespace vyn {

namespace {

constexpr WideChar kBlank = u' ';
constexpr WideChar kBackslash = u'\\';
constexpr WideChar kUnderscore = u'_';
constexpr WideChar kFirstPrintable = 32;  // codes below are control characters

constexpr bool IsUpperAscii(WideChar C) {
  return C >= u'A' && C <= u'Z';
}
constexpr bool IsLowerAscii(WideChar C) {
  return C >= u'a' && C <= u'z';
}

// find_first_not_of gives npos for an empty text or one made only of C, and that gives the empty
// result; otherwise the tail from the first other character is kept.
String StripLeading(WideChar C, const String& Text) {
  const std::size_t First = Text.find_first_not_of(C);
  return First == String::npos ? String() : Text.substr(First);
}

String StripTrailing(WideChar C, const String& Text) {
  const std::size_t Last = Text.find_last_not_of(C);
  // Last + 1 turns the index of the last other character into the length of the kept prefix: "axx"
  // with 'x' gives Last 0, length 1, "a".
  return Last == String::npos ? String() : Text.substr(0, Last + 1);
}

// The characters a short (8.3) file name may hold besides the ASCII letters and digits.
constexpr TCharSet MakeFN83Set() {
  TCharSet S;
  for (WideChar C : std::u16string_view(u"!#$%&'()-.@^_`{}~")) S.Include(C);
  for (WideChar C = u'0'; C <= u'9'; ++C) S.Include(C);
  for (WideChar C = u'A'; C <= u'Z'; ++C) S.Include(C);
  for (WideChar C = u'a'; C <= u'z'; ++C) S.Include(C);
  return S;
}
constexpr TCharSet kFN83Chars = MakeFN83Set();
// The build fails if the set gains or loses a member (17 punctuation marks, 10 digits, 52 letters)
// or if it takes in the blank, "?", "*" or code 127.
static_assert(kFN83Chars.Count() == 17 + 10 + 26 + 26);
static_assert(!kFN83Chars.Contains(u' ') && !kFN83Chars.Contains(u'?') &&
              !kFN83Chars.Contains(u'*') && !kFN83Chars.Contains(127));

// The substitution tables, indexed by character code. Constant-initialised to the identity, so they
// are valid before any start-up code runs.
constexpr std::size_t kScrambleCodes = 256;
using TScrambleTable = std::array<Byte, kScrambleCodes>;

constexpr TScrambleTable IdentityTable() {
  TScrambleTable T{};
  for (std::size_t I = 0; I < T.size(); ++I) T[I] = static_cast<Byte>(I);
  return T;
}

constinit TScrambleTable ScrambleForward = IdentityTable();
// After InitScramble, entry 0 of both tables is still 0. While the tables are being rebuilt, a 0
// at index r of ScrambleInverse marks r as not yet drawn.
constinit TScrambleTable ScrambleInverse = IdentityTable();

String MapThrough(const String& Text, const TScrambleTable& Table) {
  String Out(Text);
  for (auto& C : Out) {
    // The code units are 16-bit, so this test keeps codes 256 and up out of the 256-entry table
    // and leaves them unchanged in both directions.
    if (C < kScrambleCodes) C = Table[C];
  }
  return Out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Character classes

bool IsDigit(WideChar C) {
  return C >= u'0' && C <= u'9';
}

bool IsLetter(WideChar C) {
  return IsUpperAscii(C) || IsLowerAscii(C);
}

bool IsDigitLetter(WideChar C) {
  return IsDigit(C) || IsLetter(C);
}

bool IsHexChar(WideChar C) {
  return IsDigit(C) || (C >= u'A' && C <= u'F') || (C >= u'a' && C <= u'f');
}

// Membership is a linear search of the seven-character list.
bool IsUmlaut(WideChar C) {
  return std::u16string_view(u"\u00E4\u00F6\u00FC\u00C4\u00D6\u00DC\u00DF").find(C) !=
         std::u16string_view::npos;
}

// ---------------------------------------------------------------------------------------------------
// Stripping

String StripLTBlanks(const String& Text) {
  const std::size_t First = Text.find_first_not_of(kBlank);
  if (First == String::npos) return String();
  // Once First is found, a non-blank exists, so find_last_not_of cannot give npos and the length
  // is at least 1: "  ab  " gives First 2, Last 3, length 2.
  return Text.substr(First, Text.find_last_not_of(kBlank) - First + 1);
}

String StripLeadingBlanks(const String& Text) {
  return StripLeading(kBlank, Text);
}

String StripTrailingBlanks(const String& Text) {
  return StripTrailing(kBlank, Text);
}

String StripLeadingChars(WideChar C, const String& Text) {
  return StripLeading(C, Text);
}

String StripTrailingChars(WideChar C, const String& Text) {
  return StripTrailing(C, Text);
}

// ---------------------------------------------------------------------------------------------------
// Removing, ensuring, replacing and counting characters

String RemoveControlChars(const String& Text) {
  String Out;
  Out.reserve(Text.size());
  // Only codes below 32 are dropped, so 127 and every non-ASCII unit pass through.
  std::copy_if(Text.begin(), Text.end(), std::back_inserter(Out),
               [](WideChar C) { return C >= kFirstPrintable; });
  return Out;
}

String RemoveCharInString(const String& Text, WideChar C) {
  String Out(Text);
  std::erase(Out, C);
  return Out;
}

String RemoveMultiChars(const String& Text, WideChar C) {
  String Out(Text);
  // With this predicate std::unique treats a C that directly follows another C as a duplicate and
  // shifts the rest forward; erase then drops the leftover tail. Runs of other characters, such as
  // "aa", are kept.
  Out.erase(
      std::unique(Out.begin(), Out.end(), [C](WideChar A, WideChar B) { return A == C && B == C; }),
      Out.end());
  return Out;
}

String EnsureTrailingBkSlash(const String& Text) {
  return EnsureTrailingChar(kBackslash, Text);
}

String EnsureTrailingChar(WideChar C, const String& Text) {
  // The empty test must come first because back() on an empty string is undefined.
  if (Text.empty() || Text.back() == C) return Text;
  return Text + C;
}

String EnsureLeadingChar(WideChar C, const String& Text) {
  if (Text.empty() || Text.front() == C) return Text;
  return C + Text;
}

String ReplaceCharInString(const String& Text, WideChar OldChar, WideChar NewChar) {
  String Out(Text);
  std::replace(Out.begin(), Out.end(), OldChar, NewChar);
  return Out;
}

String ReplaceStringInString(const String& Text, const String& Old, const String& New,
                             bool IgnoreCase) {
  // An empty Old returns early, before a finder is built for it.
  if (Old.empty()) return Text;
  // ASCII folding keeps every length, so positions found in the folded copy hold in Text.
  const String Folded = IgnoreCase ? LowerCase(Text) : String();
  const String FoldedOld = IgnoreCase ? LowerCase(Old) : String();
  const std::u16string_view Haystack = IgnoreCase ? Folded : Text;
  // The finder and the haystack are either both folded or both unfolded, so matches compare like
  // with like. Folded and FoldedOld are declared first so that the views into them stay valid for
  // the whole loop.
  const detail::TTextFinder Finder(IgnoreCase ? std::u16string_view(FoldedOld) : Old);

  std::size_t Hit = Finder.Find(Haystack, 0);
  if (Hit == detail::TTextFinder::npos) return Text;
  String Result;
  Result.reserve(Text.size());
  std::size_t Done = 0;  // Text[0, Done) has been handled
  // The next search starts behind the inserted text: in Text, right behind the occurrence.
  for (; Hit != detail::TTextFinder::npos; Hit = Finder.Find(Haystack, Done)) {
    // Text "xAbyab", Old "ab", with IgnoreCase, gives hits at 1 and 4 in "xabyab". The loop
    // appends "x"+New (Done 3), then "y"+New (Done 6), and the final append adds nothing. Text
    // outside the hits is copied from Text, not from the folded copy.
    Result.append(Text, Done, Hit - Done).append(New);
    Done = Hit + Old.size();
  }
  Result.append(Text, Done);
  return Result;
}

Integer CountStringInString(const String& Pattern, const String& Text, bool CaseSensitive) {
  const String P = CaseSensitive ? Pattern : LowerCase(Pattern);
  const String T = CaseSensitive ? Text : LowerCase(Text);
  const detail::TTextFinder Finder(P);
  Integer Count = 0;
  for (std::size_t Hit = Finder.Find(T, 0); Hit != detail::TTextFinder::npos;
       Hit = Finder.Find(T, Hit + P.size())) {
    ++Count;
  }
  return Count;
}

Integer CountCharInString(WideChar C, const String& Text, bool CaseSensitive) {
  if (CaseSensitive) return static_cast<Integer>(std::count(Text.begin(), Text.end(), C));
  // Each character of Text goes through AsciiUpper, the same function that made Key, so the
  // comparison is between like forms.
  const WideChar Key = AsciiUpper(C);
  return static_cast<Integer>(
      std::count_if(Text.begin(), Text.end(), [Key](WideChar X) { return AsciiUpper(X) == Key; }));
}

// ---------------------------------------------------------------------------------------------------
// Padding and cutting

String CenterString(const String& Text, Byte Width) {
  // Width is a Byte, so no result is longer than 255 characters.
  if (Text.size() >= Width) return Text.substr(0, Width);
  const std::size_t Pad = Width - Text.size();
  // Integer division puts the smaller half in front: "abc" at width 6 gives Pad 3, Front 1 and 2
  // blanks behind.
  const std::size_t Front = Pad / 2;
  return String(Front, kBlank) + Text + String(Pad - Front, kBlank);
}

String LeftString(const String& Text, Byte Width) {
  if (Text.size() >= Width) return Text.substr(0, Width);
  return Text + String(Width - Text.size(), kBlank);
}

String RightString(const String& Text, Byte Width) {
  if (Text.size() >= Width) return Text.substr(0, Width);
  return String(Width - Text.size(), kBlank) + Text;
}

String AbbrevString(const String& Text, Integer Length) {
  constexpr std::u16string_view kEllipsis = u"..";
  constexpr auto kEllipsisLength = static_cast<Integer>(kEllipsis.size());
  // Lengths below 2 cannot hold the two dots, so all of them give ".." whatever Text is.
  if (Length < kEllipsisLength) return String(kEllipsis);
  const auto N = static_cast<std::size_t>(Length);
  if (N >= Text.size()) return Text;
  // Keeps N - 2 characters and appends the dots: ("abcdef", 4) gives "ab.."; Length 2 with a
  // longer text keeps nothing and gives "..".
  return Text.substr(0, N - kEllipsis.size()).append(kEllipsis);
}

// ---------------------------------------------------------------------------------------------------
// Case

String ChangeCase(const String& Text) {
  String Out;
  Out.reserve(Text.size());
  for (std::size_t I = 0; I < Text.size();) {
    const char32_t C = detail::NextCodePoint(Text, I);
    const char32_t Upper = AnsiUpperChar(C);
    // The lower-case form is tried only when upper-casing leaves C unchanged, so lower-case
    // letters go up and upper-case ones go down.
    detail::AppendCodePoint(Out, Upper != C ? Upper : AnsiLowerChar(C));
  }
  return Out;
}

String CapitalizeString(const String& Text) {
  String Out(Text);
  // WordStart is true only at the start and right after a separator; the first letter or digit of
  // a word clears it.
  bool WordStart = true;
  for (auto& C : Out) {
    if (IsLetter(C) || C > 127) {
      if (WordStart) C = AsciiUpper(C);
      WordStart = false;
    } else if (IsDigit(C)) {
      WordStart = false;
    } else {
      WordStart = true;
    }
  }
  return Out;
}

bool IsAbbreviation(const String& Text) {
  std::size_t LongestRun = 0, Run = 0, Lower = 0;
  for (WideChar C : Text) {
    if (IsUpperAscii(C)) {
      // Run counts the current stretch of "A".."Z", and LongestRun keeps the maximum so far.
      // "NATOs" gives run 4 and Lower 1, so true; "ABcde" gives run 2 and Lower 3, so false.
      LongestRun = std::max(LongestRun, ++Run);
    } else {
      Run = 0;
      // Characters that are neither letters nor digits reset the run but are not counted.
      if (IsLowerAscii(C) || IsDigit(C)) ++Lower;
    }
  }
  return LongestRun > 1 && Lower < LongestRun;
}

bool EqualAnsiStrings(const String& A, const String& B) {
  // Both texts are upper-cased in full before the comparison, so two copies are made even when the
  // first characters already differ.
  return AnsiUpperCase(A) == AnsiUpperCase(B);
}

// ---------------------------------------------------------------------------------------------------
// Reduction to safe character sets

String ReduceStringToAZ09(const String& Text) {
  String Out(Text);
  for (auto& C : Out) {
    if (!IsDigitLetter(C)) C = kUnderscore;
  }
  return Out;
}

String ReduceStringToFN83CompliantChars(const String& Text) {
  String Out(Text);
  for (auto& C : Out) {
    if (!kFN83Chars.Contains(C)) C = kUnderscore;
  }
  return Out;
}

String ExpandDiphthongs(const String& Text) {
  String Out;
  // The reserve adds a quarter for expansions; if more characters expand, the string still grows
  // past it.
  Out.reserve(Text.size() + Text.size() / 4);
  for (std::size_t I = 0; I < Text.size(); ++I) {
    const WideChar C = Text[I];
    switch (C) {
      case u'\u00E4':  // ä
        Out += u"ae";
        break;
      case u'\u00F6':  // ö
        Out += u"oe";
        break;
      case u'\u00FC':  // ü
        Out += u"ue";
        break;
      case u'\u00DF':  // ß
        Out += u"ss";
        break;
      case u'\u00B5':  // µ (micro sign)
        Out += u'u';
        break;
      case u'\u00C4':    // Ä
      case u'\u00D6':    // Ö
      case u'\u00DC': {  // Ü
        Out += C == u'\u00C4' ? u'A' : C == u'\u00D6' ? u'O' : u'U';
        // The bounds check comes first, so an Ä, Ö or Ü at the very end reads nothing past the
        // text and takes "E".
        const bool LowerNext = I + 1 < Text.size() && IsLowerAscii(Text[I + 1]);
        Out += LowerNext ? u'e' : u'E';
        break;
      }
      default:
        Out += C;
    }
  }
  return Out;
}

// ---------------------------------------------------------------------------------------------------
// Other tests and transformations

String ReverseString(const String& Text) {
  String Out;
  Out.reserve(Text.size());
  for (std::size_t I = Text.size(); I > 0;) {
    const WideChar C = Text[--I];
    if (detail::IsLowSurrogate(C) && I > 0 && detail::IsHighSurrogate(Text[I - 1])) {
      Out += Text[I - 1];
      Out += C;
      --I;
    } else {
      Out += C;
    }
  }
  return Out;
}

bool TestAllChar(const String& Text, WideChar C) {
  // find_first_not_of also gives npos for the empty text, hence the separate empty test.
  return !Text.empty() && Text.find_first_not_of(C) == String::npos;
}

// ---------------------------------------------------------------------------------------------------
// Keyed substitution

void InitScramble(Integer Seed) {
  constexpr Integer kDrawRange = 255;  // r = 1 + Random(255) lies in 1..255
  RandSeed = Seed;
  // Zeroing both tables lets a 0 in ScrambleInverse mark a free target code. Entry 0 of each table
  // is never written again, so 0 maps to 0.
  ScrambleForward.fill(0);
  ScrambleInverse.fill(0);
  // Each inner loop ends: the generator runs through all 2^32 states before it repeats, and every
  // value of Random(255) comes from some of them.
  for (std::size_t I = 1; I < kScrambleCodes; ++I) {
    Integer R;
    do {
      R = 1 + Random(kDrawRange);
    } while (ScrambleInverse[static_cast<std::size_t>(R)] != 0);
    ScrambleForward[I] = static_cast<Byte>(R);
    // Writing the inverse at once is what marks R as taken for the later iterations.
    ScrambleInverse[static_cast<std::size_t>(R)] = static_cast<Byte>(I);
  }
}

namespace detail {
void StringlStartup() {
  // This also seeds the process-wide generator, so the random draws that follow start-up depend on
  // DefaultScrambleSeed.
  InitScramble(DefaultScrambleSeed);
}
}  // namespace detail

String Scramble(const String& Text) {
  return MapThrough(Text, ScrambleForward);
}

String DeScramble(const String& Text) {
  // DeScramble undoes Scramble only while the tables are the ones Scramble used; a re-seed in
  // between gives a different text.
  return MapThrough(Text, ScrambleInverse);
}

}  // namespace vyn
