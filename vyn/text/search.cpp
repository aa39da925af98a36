/*
 * Implements the searches, cuts and parsers declared in the header, with 1-based positions at the
 * interface and 0-based indices inside; Position converts a found index and 0 stands for "not
 * found". Occurrence searches build one detail::TTextFinder per call and restart it behind each
 * find, so occurrences never overlap. ExpandClass turns a class text into a 256-entry table for
 * the membership tests, and CutTokens holds the cutting that both Tokenize forms share. CountWords
 * and ExtractWordFromString read the global WordSeps at each call. TStringSource feeds the detail
 * tag reader, and its Index is converted back into the caller's Pos.
 */
#include "vyn/text/search.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "vyn/platform/strings.h"
#include "vyn/text/detail/find.h"
#include "vyn/text/detail/tagsyntax.h"
#include "vyn/text/toolbox.h"

namespace vyn {

// constinit forces constant initialization, so the set is filled before any dynamic initializer
// could call a word function; it stays writable at run time.
constinit TCharSet WordSeps{u'\0', u'\n', u'\r', u' ', u'"',  u'#', u'%', u'\'', u'(',
                            u')',  u'*',  u'+',  u',', u'-',  u'.', u'/', u':',  u';',
                            u'<',  u'=',  u'>',  u'[', u'\\', u']', u'{', u'}'};

namespace {

constexpr std::size_t npos = detail::TTextFinder::npos;
// CutTokens stops cutting at MaxTokens - 1 tokens, and its final emplace_back of the remainder
// brings the count to at most MaxTokens.
constexpr std::size_t MaxTokens = 1000;

// The 1-based position of 0-based index I.
Integer Position(std::size_t I) {
  // Example: a find at index 4 is reported as position 5.
  return static_cast<Integer>(I + 1);
}

// The class text expanded into its membership table. The tokens start with "//" and no expansion
// holds a "/", so no expansion can form a new token: one pass from the left expands them all.
using TClassTable = std::array<bool, 256>;

// One pass from the left: at each "/" every token is tried, and none is a prefix of another, so at
// most one matches. A "/" that starts no token is a member itself. For example, u"//dig.-" sets
// '0'..'9', '.' and '-'.
TClassTable ExpandClass(std::u16string_view Class) {
  struct TToken {
    std::u16string_view Text;
    unsigned Lo, Hi;
  };
  static constexpr TToken Tokens[] = {{u"//dig", u'0', u'9'},
                                      {u"//lc", u'a', u'z'},
                                      {u"//uc", u'A', u'Z'},
                                      {u"//31dwn", 0, 31},
                                      {u"//128up", 128, 255}};
  // Value-initialized, so every code starts out as a non-member.
  TClassTable Table{};
  for (std::size_t I = 0; I < Class.size();) {
    const TToken* Found = nullptr;
    if (Class[I] == u'/') {
      for (const auto& T : Tokens) {
        if (Class.substr(I).starts_with(T.Text)) Found = &T;
      }
    }
    if (Found != nullptr) {
      // Lo..Hi is inclusive; Hi is at most 255, so the unsigned loop ends and stays inside the
      // table.
      for (unsigned C = Found->Lo; C <= Found->Hi; ++C) Table[C] = true;
      I += Found->Text.size();
    } else {
      // Characters above 255 are skipped so the index stays within the 256 entries.
      if (Class[I] < 256) Table[Class[I]] = true;
      ++I;
    }
  }
  return Table;
}

bool IsMember(const TClassTable& Table, WideChar C) {
  // The range check comes first because of short-circuit evaluation, so Table is never indexed
  // past 255.
  return C < 256 && Table[C];
}

// A text in memory as a source of the tag syntax.
struct TStringSource {
  std::u16string_view Text;
  std::size_t Index;  // 0-based index of the next character

  // Index is always one past the character just returned, so a reader that wants that character's
  // index takes Index - 1.
  bool Next(WideChar& C) {
    if (Index >= Text.size()) return false;
    C = Text[Index++];
    return true;
  }
};

// Maps a 6-bit value to its character: 3 gives '#', 45 gives 'M', and 0 gives '`' rather than a
// blank.
constexpr WideChar UUChar(unsigned V) {
  return V == 0 ? u'`' : static_cast<WideChar>(u' ' + V);
}

}  // namespace

// With IgnoreCase the lower-cased copies P and T must outlive the views PV and TV, which point
// into them; without it the views point at the arguments.
Integer NumberedPos(const String& Pattern, const String& Text, Integer Start, Integer N,
                    bool IgnoreCase) {
  if (N < 1 || Pattern.empty()) return 0;
  // A Start of 0 or below becomes index 0.
  const std::size_t From = static_cast<std::size_t>(std::max(Start, 1) - 1);
  const String P = IgnoreCase ? LowerCase(Pattern) : String();
  const String T = IgnoreCase ? LowerCase(Text) : String();
  const std::u16string_view PV = IgnoreCase ? std::u16string_view(P) : Pattern;
  const std::u16string_view TV = IgnoreCase ? std::u16string_view(T) : Text;
  const detail::TTextFinder Finder(PV);
  std::size_t Hit = Finder.Find(TV, From);
  // Each further search starts behind the whole previous find. For example, "bc" in "abcabc" with
  // N 2: the first find is at 1, the next search starts at 3 and finds 4, so the result is 5.
  for (Integer K = 1; K < N && Hit != npos; ++K) Hit = Finder.Find(TV, Hit + PV.size());
  return Hit == npos ? 0 : Position(Hit);
}

// Steps through the finds the same way NumberedPos does, keeping the last one. For "aa" in "aaa":
// a find at 0, the next search starts at 2 and finds nothing, so the result is 1.
Integer PosLast(const String& Pattern, const String& Text) {
  const detail::TTextFinder Finder(Pattern);
  std::size_t Last = npos;
  for (std::size_t Hit = Finder.Find(Text, 0); Hit != npos;
       Hit = Finder.Find(Text, Hit + Pattern.size())) {
    Last = Hit;
  }
  return Last == npos ? 0 : Position(Last);
}

Integer StringIx(const String& Text, const std::vector<String>& Items) {
  return StringIx(Text, true, Items);
}

// A linear scan where the first equal element wins, so with duplicates the lower index is
// returned.
Integer StringIx(const String& Text, bool CaseSensitive, const std::vector<String>& Items) {
  for (std::size_t I = 0; I < Items.size(); ++I) {
    if (CaseSensitive ? Items[I] == Text : SameTextAscii(Items[I], Text)) return Position(I);
  }
  return 0;
}

bool StringContains(const String& Text, const String& Class) {
  // The table is rebuilt on every call; after that, each character of Text costs one lookup.
  const TClassTable Table = ExpandClass(Class);
  return std::any_of(Text.begin(), Text.end(), [&](WideChar C) { return IsMember(Table, C); });
}

bool StringContainsOtherThan(const String& Text, const String& Class) {
  const TClassTable Table = ExpandClass(Class);
  return std::any_of(Text.begin(), Text.end(), [&](WideChar C) { return !IsMember(Table, C); });
}

Integer FindFirstNonBlank(const String& Text) {
  // Only U+0020 counts as a blank; tabs and other spaces end the search.
  const std::size_t I = Text.find_first_not_of(u' ');
  return I == npos ? 0 : Position(I);
}

Integer FindFirstDigit(const String& Text) {
  const std::size_t I = Text.find_first_of(u"0123456789");
  return I == npos ? 0 : Position(I);
}

// Run counts consecutive non-separators, and a word is counted only when a separator ends a run of
// two or more. A trailing run is therefore never counted. For "the cat sat.", runs of 3, 3 and 3
// are each closed, giving 3.
Integer CountWords(const String& Text) {
  Integer Words = 0;
  std::size_t Run = 0;
  for (WideChar C : Text) {
    if (WordSeps.Contains(C)) {
      if (Run >= 2) ++Words;
      Run = 0;
    } else {
      ++Run;
    }
  }
  return Words;
}

// A and B are 1-based, so Text[A - 1] is the character at position A. Example: "hello world" with
// P 8 leaves A at 6 (the blank) and B at 12 (Len + 1), giving First 7 and Last 11. When P is
// itself a separator, both scans stop at P.
String ExtractWordFromString(const String& Text, Integer P, Integer& First, Integer& Last) {
  First = Last = 0;
  const Integer Len = static_cast<Integer>(Text.size());
  if (P < 1 || P > Len) return {};
  Integer A = P;  // nearest separator at or before P, 0 if none
  while (A >= 1 && !WordSeps.Contains(Text[A - 1])) --A;
  Integer B = P;  // nearest separator at or after P, Len + 1 if none
  while (B <= Len && !WordSeps.Contains(Text[B - 1])) ++B;
  // A + 1 == B only when P is a separator; the result is then that single character.
  if (A + 1 < B) {
    First = A + 1;
    Last = B - 1;
  } else {
    First = Last = P;
  }
  return Text.substr(First - 1, Last - First + 1);
}

String ExtractWordFromString(const String& Text, Integer P) {
  Integer First, Last;
  return ExtractWordFromString(Text, P, First, Last);
}

// Order matters: the rejections come first, then the empty Delim case, which would otherwise build
// a finder with an empty pattern.
String ExtractSubString(const String& Text, Integer N, const String& Delim) {
  if (N < 0 || Text.empty()) return {};
  if (N == 0 && Delim.size() == 1 && Text[0] == Delim[0]) return {};
  if (Delim.empty()) return N == 0 ? Text : String();
  const detail::TTextFinder Finder(Delim);
  std::size_t Cur = 0;
  // Skips N delimiters; Cur ends up at the first character of field N.
  for (Integer K = 0; K < N; ++K) {
    const std::size_t Hit = Finder.Find(Text, Cur);
    if (Hit == npos) return {};
    Cur = Hit + Delim.size();
  }
  // The next delimiter is searched from the character after the field's first one; a field that
  // itself begins with the delimiter is the empty field between two delimiters.
  const std::size_t Next = Finder.Find(Text, Cur + 1);
  const std::u16string_view Field =
      std::u16string_view(Text).substr(Cur, Next == npos ? npos : Next - Cur);
  // For example, "a,,c" field 1: Cur is 2, the search from 3 finds nothing, and the field ",c"
  // begins with the delimiter, so the result is empty.
  if (Field.size() >= Delim.size() && SameTextAscii(Field.substr(0, Delim.size()), Delim)) {
    return {};
  }
  return String(Field);
}

namespace {

// The cutting shared by both Tokenize forms. Escaped(Hit, TokenStart) tells whether the delimiter
// found at Hit (0-based) must not cut the token that starts at TokenStart; the search then goes on
// at Hit + 1. Each search costs the text it passes plus up to the delimiter's length, so the whole
// cut is linear in the text, except when passed-over delimiters overlap the next occurrence: that
// needs a delimiter that overlaps itself and holds the escape character, and then each such
// occurrence costs the delimiter's length again.
template <typename TEscaped>
void CutTokens(const String& Text, const String& Delim, TOpenStringArray& Tokens,
               TEscaped&& Escaped) {
  // Cleared first, so tokens from an earlier call never remain.
  Tokens.clear();
  std::size_t Start = 0;
  if (!Delim.empty()) {
    const detail::TTextFinder Finder(Delim);
    std::size_t Hit = Finder.Find(Text, 0);
    while (Hit != npos && Tokens.size() < MaxTokens - 1) {
      // An escaped delimiter leaves Start unchanged, so the current token spans it; the search
      // resumes one character later. Every predicate call therefore sees a larger Hit than the one
      // before.
      if (Escaped(Hit, Start)) {
        Hit = Finder.Find(Text, Hit + 1);
        continue;
      }
      // Builds the token from Text[Start, Hit).
      Tokens.emplace_back(Text, Start, Hit - Start);
      Start = Hit + Delim.size();
      Hit = Finder.Find(Text, Start);
    }
  }
  // The remainder, possibly empty, always becomes the last token, so there is at least one.
  Tokens.emplace_back(Text, Start);
}

}  // namespace

Integer Tokenize(const String& Text, const String& Delim, TOpenStringArray& Tokens) {
  CutTokens(Text, Delim, Tokens, [](std::size_t, std::size_t) { return false; });
  return static_cast<Integer>(Tokens.size());
}

Integer Tokenize(const String& Text, const String& Delim, WideChar Esc, TOpenStringArray& Tokens) {
  // A delimiter is escaped by an odd run of escape characters right before it, within its token:
  // an even run is a sequence of doubled escapes, each standing for one escape character. The run
  // ending at index RunEnd - 1 has length RunLen (RunEnd only grows, so the runs are counted in
  // one pass over the text).
  std::size_t RunEnd = 0, RunLen = 0;
  // Counts the escapes directly before Hit, walking back no further than the previous Hit
  // (RunEnd). If the walk reaches RunEnd, the run continues the one already measured there, and
  // RunLen is added. This relies on the strictly increasing Hit order of CutTokens.
  auto RunBefore = [&](std::size_t Hit) {
    std::size_t I = Hit, Len = 0;
    while (I > RunEnd && Text[I - 1] == Esc) --I, ++Len;
    if (I == RunEnd) Len += RunLen;
    RunEnd = Hit;
    RunLen = Len;
    return Len;
  };
  CutTokens(Text, Delim, Tokens, [&](std::size_t Hit, std::size_t Start) {
    // The run is capped at the token's own characters, so escapes before Start cannot escape this
    // delimiter. For example, in "a\\\\,b" the comma has a run of 2, which is even, so it cuts.
    return std::min(RunBefore(Hit), Hit - Start) % 2 == 1;
  });
  const String One(1, Esc), Two(2, Esc);
  for (auto& T : Tokens) {
    // Undoubling runs before the Esc+Delim replacement, so a doubled escape is reduced first and
    // only the single escape left before a delimiter is then removed.
    T = ReplaceStringInString(T, Two, One, true);
    if (!Delim.empty()) T = ReplaceStringInString(T, One + Delim, Delim, true);
  }
  return static_cast<Integer>(Tokens.size());
}

String ReadLnString(const String& Text, Integer& Pos, bool& EndReached, Integer Mode) {
  EndReached = false;
  if (Pos < 1) Pos = 1;
  String Line;
  const std::size_t Len = Text.size();
  for (;;) {
    const std::size_t I = static_cast<std::size_t>(Pos) - 1;
    if (I >= Len) {
      EndReached = true;
      return Line;
    }
    const WideChar C = Text[I];
    // Pos is advanced before the terminator test, so on a line end it is left behind the
    // terminator.
    ++Pos;
    if (C >= u' ') {
      Line.push_back(C);
      continue;
    }
    // 0xFFFF matches no terminator, so at index 0 modes 3 and 4 cannot end a line. Example: Mode 4
    // on "ab\r\ncd" drops the CR at 2, and the LF at 3 sees CR before it and ends the line with
    // Pos 5.
    const WideChar Before = I > 0 ? Text[I - 1] : WideChar{0xFFFF};
    bool Ends = false;
    switch (Mode) {
      case 0:
        Ends = C == u'\n';
        break;
      case 1:
        Ends = C == u'\r';
        break;
      case 2:
        Ends = C == u'\n' || C == u'\r';
        break;
      case 3:
        Ends = C == u'\r' && Before == u'\n';
        break;
      case 4:
        Ends = C == u'\n' && Before == u'\r';
        break;
      default:
        break;
    }
    if (Ends) return Line;
  }
}

Integer ParseHexNumber(const String& Text, Integer& Pos) {
  if (Pos < 1) Pos = 1;
  const std::size_t Len = Text.size();
  std::size_t I = static_cast<std::size_t>(Pos) - 1;
  // A start beyond the text returns 0 with Pos untouched.
  if (I >= Len) return 0;
  while (I < Len && Text[I] == u' ') ++I;
  // I == 0 only when Pos was 1 and no blanks were skipped, so "$" is accepted only at the text's
  // first position.
  if (I == 0 && Text[0] == u'$') ++I;
  std::uint32_t Value = 0;  // kept modulo 2^32
  // Example: in " 1fz" the blank is skipped, "1" and "f" give 31, and 'z' stops the loop at index
  // 3, so Pos becomes 4.
  for (; I < Len; ++I) {
    const int Digit = HexDigitValue(Text[I]);
    if (Digit < 0) break;
    Value = Value * 16 + static_cast<std::uint32_t>(Digit);
  }
  Pos = Position(I);
  return static_cast<Integer>(Value);
}

String ProcessHexChars(const String& Text) {
  String Result;
  Result.reserve(Text.size());
  const std::size_t Len = Text.size();
  for (std::size_t I = 0; I < Len;) {
    const WideChar C = Text[I];
    if (C != u'\\' || I + 1 == Len) {
      Result.push_back(C);
      ++I;
    } else if (Text[I + 1] == u'#') {
      // Up to two characters, fewer at the end. ParseHexNumber also skips blanks and a leading "$"
      // in them, so "\# 4" and "\#$4" give code 4, and an empty Digits gives code 0.
      const String Digits = Text.substr(I + 2, 2);
      Integer P = 1;
      Result.push_back(static_cast<WideChar>(ParseHexNumber(Digits, P)));
      // Every taken character is consumed, digit or not, so none of them is scanned again.
      I += 2 + Digits.size();
    } else if (Text[I + 1] == u'\\') {
      // Both backslashes are consumed, so the second cannot start an escape.
      Result.push_back(u'\\');
      I += 2;
    } else {
      Result.push_back(C);
      Result.push_back(Text[I + 1]);
      I += 2;
    }
  }
  return Result;
}

void ParseQuotedName(WideChar C, WideChar Quote, String& Name, TQuotedStrState& State) {
  switch (State) {
    case vsStart:
      // Runs on every call in vsStart, including skipped blanks, so Name is empty until the first
      // kept character.
      Name.clear();
      if (C == Quote) {
        State = vs1stQuote;
      } else if (C != u' ') {
        Name.push_back(C);
        State = vsNormal;
      }
      break;
    case vs1stQuote:
      if (C == Quote) {
        // A quote cannot be judged yet: the next character either doubles it (back to vs1stQuote)
        // or ends the name.
        State = vsQuote;
      } else {
        Name.push_back(C);
      }
      break;
    case vsQuote:
      if (C == Quote) {
        Name.push_back(Quote);
        State = vs1stQuote;
      } else {
        // The character after a closing quote only changes the state and is not added to Name.
        State = vsEnd;
      }
      break;
    case vsNormal:
      if (C == u' ') {
        State = vsEnd;
      } else {
        Name.push_back(C);
      }
      break;
    case vsEnd:
      break;
  }
}

String ExtractParam(const String& Text, Integer Index, WideChar Open, WideChar Close,
                    const String& Delim) {
  if (Index < 1) return {};
  // Only the first Open in the text starts the list.
  const std::size_t OpenAt = Text.find(Open);
  if (OpenAt == npos) return {};
  const bool Nests = Open != Close;
  std::size_t ListEnd = Text.size();
  // Close is tested before Open, so when they are the same character the next occurrence closes
  // the list. The decrement runs only on a Close, through short-circuit evaluation.
  for (std::size_t I = OpenAt + 1, Depth = 1; I < Text.size(); ++I) {
    if (Text[I] == Close && --Depth == 0) {
      ListEnd = I;
      break;
    }
    if (Nests && Text[I] == Open) ++Depth;
  }
  // Excludes both brackets; a list that is never closed leaves ListEnd at the end of the text.
  const std::u16string_view List =
      std::u16string_view(Text).substr(OpenAt + 1, ListEnd - OpenAt - 1);
  if (Delim.empty()) return Index == 1 ? StripLTBlanks(String(List)) : String();

  const detail::TTextFinder Finder(Delim);
  Integer Current = 1;
  std::size_t ParamStart = 0;
  std::size_t Scanned = 0, Depth = 0;  // Depth: inner brackets open before index Scanned
  for (std::size_t Hit = Finder.Find(List, 0); Hit != npos;
       Hit = Finder.Find(List, Hit + Delim.size())) {
    // Scanned only moves forward, so the bracket depth at each delimiter is found in one pass. A
    // Close at depth 0 is ignored, so Depth never drops below zero.
    for (; Scanned < Hit; ++Scanned) {
      if (!Nests) break;
      if (List[Scanned] == Open) {
        ++Depth;
      } else if (List[Scanned] == Close && Depth > 0) {
        --Depth;
      }
    }
    // For example, in "1, Max(2, 3), x" the comma at 8 has depth 1 and is skipped. The comma at 12
    // closes parameter 2, " Max(2, 3)", which is then trimmed.
    if (Depth > 0) continue;
    if (Current == Index) return StripLTBlanks(String(List.substr(ParamStart, Hit - ParamStart)));
    ++Current;
    ParamStart = Hit + Delim.size();
  }
  // The text after the last counted delimiter is the final parameter.
  return Current == Index ? StripLTBlanks(String(List.substr(ParamStart))) : String();
}

String UUEncodeStr(const String& Text) {
  constexpr std::size_t LineBytes = 45;
  String Result;
  // Only a capacity estimate; the result grows as needed.
  Result.reserve(Text.size() / 3 * 4 + Text.size() / LineBytes * 2 + 8);
  for (std::size_t LineStart = 0; LineStart < Text.size(); LineStart += LineBytes) {
    const std::size_t N = std::min(LineBytes, Text.size() - LineStart);
    if (LineStart > 0) Result.push_back(u'\n');
    Result.push_back(UUChar(static_cast<unsigned>(N)));
    for (std::size_t G = 0; G < N; G += 3) {
      unsigned Bytes[3] = {0, 0, 0};
      // Missing bytes of a short final group stay 0, but all four characters are still written.
      for (std::size_t K = 0; K < 3 && G + K < N; ++K) Bytes[K] = Text[LineStart + G + K] & 0xFFu;
      const unsigned Group = Bytes[0] << 16 | Bytes[1] << 8 | Bytes[2];
      // The 24 bits are split high to low. For example, "Cat" gives 0x436174 and the values 16,
      // 54, 5, 52, that is "0V%T".
      for (int Shift = 18; Shift >= 0; Shift -= 6) Result.push_back(UUChar(Group >> Shift & 63));
    }
  }
  return Result;
}

String UUDecodeStr(const String& Text) {
  String Result;
  const std::size_t Len = Text.size();
  auto Valid = [](WideChar C) { return C >= u' ' && C <= u'`'; };
  for (std::size_t I = 0; I < Len;) {
    // One line: Text[I, LineEnd); its valid part runs to the first character outside " ".."`".
    std::size_t LineEnd = I;
    while (LineEnd < Len && Text[LineEnd] != u'\n' && Text[LineEnd] != u'\r') ++LineEnd;
    std::size_t ValidEnd = I;
    while (ValidEnd < LineEnd && Valid(Text[ValidEnd])) ++ValidEnd;
    if (ValidEnd > I) {
      // '`' gives (96 - 32) & 63 = 0, so a "`" line yields no bytes.
      std::size_t Wanted = (Text[I] - u' ') & 63u;
      unsigned Bits = 0, Acc = 0;
      for (std::size_t K = I + 1; K < ValidEnd && Wanted > 0; ++K) {
        // Bits is below 8 before each add, so at most 12 live bits exist and the 0xFFF mask keeps
        // all of them.
        Acc = (Acc << 6 | ((Text[K] - u' ') & 63u)) & 0xFFFu;
        Bits += 6;
        if (Bits >= 8) {
          Bits -= 8;
          // Emits the top 8 of the live bits and keeps the remaining Bits for the next byte.
          Result.push_back(static_cast<WideChar>(Acc >> Bits & 0xFFu));
          --Wanted;
        }
      }
    }
    I = LineEnd;
    // Consumes a CR, an LF or a CR LF as one line end.
    if (I < Len && Text[I] == u'\r') ++I;
    if (I < Len && Text[I] == u'\n') ++I;
  }
  return Result;
}

void TextLineCoords(const String& Text, Integer Pos, Integer& Line, Integer& Column) {
  Line = Column = 0;
  const std::size_t Len = Text.size();
  // Length + 1 is accepted as the position after the last character.
  if (Pos < 1 || static_cast<std::size_t>(Pos) > Len + 1) return;
  const std::size_t Target = static_cast<std::size_t>(Pos) - 1;
  Integer L = 1;
  std::size_t LineStart = 0;
  for (std::size_t I = 0; I < Target;) {
    const WideChar C = Text[I];
    if (C == u'\r' && I + 1 < Len && Text[I + 1] == u'\n') {
      if (Target == I + 1) break;  // the LF of this line's CR LF
      ++L;
      LineStart = I += 2;
    } else if (C == u'\r' || C == u'\n') {
      ++L;
      LineStart = ++I;
    } else {
      ++I;
    }
  }
  Line = L;
  Column = static_cast<Integer>(Target - LineStart + 1);
}

Integer ReadNextTagInString(const String& Text, Integer& Pos, const std::vector<String>& Tags,
                            String& Attributes, String& Contents) {
  if (Pos < 1) Pos = 1;
  // The source covers the whole text, so the tag reader can see characters before Pos only if it
  // moves Index back.
  TStringSource Source{Text, static_cast<std::size_t>(Pos) - 1};
  if (Source.Index >= Text.size()) {
    Attributes.clear();
    Contents.clear();
    return detail::LookupTag(u"", Tags);
  }
  const Integer Result = detail::ReadNextTag(Source, Tags, Attributes, Contents);
  // Index is one past the last character consumed, so its 1-based position is the first unread
  // character.
  Pos = Position(Source.Index);
  return Result;
}

Integer DetectNextTagInString(const String& Text, Integer& Start, Integer& End,
                              const std::vector<String>& Tags, String& Attributes,
                              bool& EmptyElement) {
  if (Start < 1) Start = 1;
  // The start index is clamped to the text size, so a Start beyond the text reads from its end.
  TStringSource Source{Text, std::min(static_cast<std::size_t>(Start) - 1, Text.size())};
  std::size_t OpenAt = 0;
  String Raw;
  // Records Index - 1, the index of the character Next returned last, when ReadRawTag calls back.
  detail::ReadRawTag(Source, Raw, [&] { OpenAt = Source.Index - 1; });
  detail::TTagHead Head = detail::SplitRawTag(Raw);
  Attributes = std::move(Head.Attributes);
  EmptyElement = Head.EmptyElement;
  if (Raw.empty()) {
    Start = End = 0;
  } else {
    Start = Position(OpenAt);
    // Index is one past the last character read (0-based), which equals that character's 1-based
    // position.
    End = static_cast<Integer>(Source.Index);
  }
  return detail::LookupTag(Head.Name, Tags);
}

}  // namespace vyn
