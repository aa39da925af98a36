// TGrep: a small regular-expression matcher. A pattern is compiled into a flat list of at most 64
// tokens and texts are searched for it with a backtracking matcher that remembers which
// (position, token) pairs are known to fail, so no search costs more than about tokens x text
// length steps.
//
//   TGrep Grep(nullptr);
//   Grep.SetRegExp(u"[0-9]+");                 // raises EVYNStringlError on a bad pattern
//   Integer Start = 0;
//   if (Grep.MatchString(u"ab123c", Start)) {  // true
//     // Start == 3, Grep.MatchStartPos() == 3, Grep.MatchEndPos() == 5
//   }
//
//   Grep.SetStopOnError(false);
//   Grep.SetRegExp(u"a**");                    // no exception
//   Grep.LastError();                          // 9
//
// The pattern language:
//   c        a literal character; "\c" takes any character c literally ("\*", "\[", "\\")
//   \#hh     the character of the hexadecimal code hh, resolved before anything else and then
//            read as if typed: "\#2A" is the repetition mark "*"
//   .        any one character
//   [abc]    one character of a set; "[a-z]" a range (either order: "[z-a]" is "[a-z]"), whose
//            upper end is never escaped ("[A-\]" ends at "\"); "[^a-z]" the complement; "^"
//            inside a set must be the first character
//   (text)   a group: its text is one literal, whatever characters it holds ("(a.b)" is "a.b")
//   * + ?    zero or more, one or more, zero or one of the item before: of a set, a group, "."
//            or the last literal character ("abc*" repeats only "c")
//   ^        the beginning of the text (first in the pattern only)
//   $        the end of the text (last in the pattern only)
// Groups do not nest and cannot be alternated. Characters are UTF-16 code units: "." matches one
// code unit, so a character beyond U+FFFF is two.
//
// Matching. Inner repetitions are lazy (they take as few repetitions as let the rest match);
// a repetition that is the last token is greedy. A zero-or-more token needs a character at its
// position: "ab*" matches "ab" and "abbb" but not "a". A pattern of one zero-or-more token
// ("x*", ".*", "[a-z]*") matches every text from 1 to its length, whatever SearchStartPos is as
// long as it does not lie beyond the text (an empty text always matches, 1 to 0). The result of
// every search is that of plain backtracking; only the time it takes is bounded.
//
// A TGrep is used from one thread at a time: searching writes the tokens' ValidFrom and the match
// positions.
#pragma once

#include <array>
#include <cstdint>

#include "vyn/platform/classes.h"
#include "vyn/platform/export.h"
#include "vyn/platform/types.h"

namespace vyn {

// The kind of a compiled token.
enum TGrepTokenAct : std::uint8_t {
  taNormal,   // a literal text
  taAnyByte,  // any one character
  taEol,      // the end of the text
  taBol,      // the beginning of the text
  taSet,      // one character out of a set
  taMult0,    // zero or more repetitions
  taMult1,    // one or more repetitions
  taOpti      // zero or one occurrence
};

// 256 characters, indices 0..255.
using TCharArr256 = std::array<WideChar, 256>;

// One compiled token.
struct TGrepToken {
  TGrepTokenAct Action = taNormal;
  // taNormal: length of the literal (0 for an empty group). Repetitions: what is repeated,
  // -1 a set, 0 any character, n >= 1 a literal of n characters. taSet: -1.
  Integer NumChars = 0;
  // Literals: the text in indices 1..NumChars. Sets (repeated or not): index c holds "*" when the
  // character of code c is a member, a blank otherwise. Unused entries are blanks.
  TCharArr256 Params = BlankParams();
  // The text position at which the token last matched locally; 0 after compiling.
  Integer ValidFrom = 0;

  static constexpr TCharArr256 BlankParams() {
    TCharArr256 P{};
    P.fill(u' ');
    return P;
  }
};

// The compiled token list, indices 1..64.
using TRegExp = TStaticArray<TGrepToken, 1, 64>;

class VYN_API TGrep : public TComponent {
 public:
  // The compile error codes. 1..9 are the errors of the pattern language; 10..12 are limits of
  // the compiled form (64 tokens, 255 characters per literal, set codes 0..255).
  static constexpr Integer geNoError = 0;
  static constexpr Integer geBadStart = 1;        // "reg.exp. must not start with $, *, ?, or +"
  static constexpr Integer geCircumflex = 2;      // "circumflex not allowed here"
  static constexpr Integer geAfterEnd = 3;        // "no character allowed after end of line"
  static constexpr Integer geEmptySet = 4;        // "empty set"
  static constexpr Integer geSetCircumflex = 5;   // "circumflex has to be quoted in set"
  static constexpr Integer geSetBrackets = 6;     // "mismatch of set brackets"
  static constexpr Integer geMinus = 7;           // "minus not allowed here"
  static constexpr Integer geGroupBrackets = 8;   // "mismatch of group brackets"
  static constexpr Integer geRepetition = 9;      // "*, ?, + have to be applied to groups or ..."
  static constexpr Integer geTooManyTokens = 10;  // "reg.exp. needs more than 64 tokens"
  static constexpr Integer geGroupTooLong = 11;   // "group must not exceed 255 characters"
  static constexpr Integer geWideSetMember = 12;  // "set members must have codes 0 to 255"
  static constexpr Integer MaxTokens = 64;
  static constexpr Integer MaxLiteral = 255;  // characters of one literal token

  // Defaults: no pattern, no tokens, StopOnError true, IgnoreCase false, LastError 0,
  // SearchStartPos 1, MatchStartPos and MatchEndPos 0.
  explicit TGrep(TComponent* AOwner);
  ~TGrep() override;

  // The pattern as last assigned through SetRegExp.
  const String& RegExp() const { return FRegExpStr; }
  // Stores Pattern and compiles it (CompileRegExp). When StopOnError is true and the code is not
  // 0, raises EVYNStringlError with the message
  //   Component "<Name>": error in regular expression - <message of the code>
  // The token list then holds what was built up to the error; it is used as it stands.
  void SetRegExp(const String& Pattern);

  // Compiles Pattern into the token list, stores the code in LastError and returns it (0 for
  // success); never raises and does not change RegExp(). Reading stops at the first error and
  // keeps the tokens built so far. Choices of this compiler:
  //  - with IgnoreCase the pattern is folded to ASCII lower case after its "\#hh" escapes are
  //    resolved, so an escaped "\#41" ("A") also meets "a" and "A";
  //  - "\#" followed by fewer than two characters stays as it is, and so does a "\#" whose
  //    backslash directly follows another backslash of the pattern ("\\#41" is "\" then
  //    "#41"); a character produced by an escape never starts another escape; the two characters
  //    are read by ParseHexNumber, so characters other than hexadecimal digits give code 0;
  //  - a backslash at the very end of the pattern stands for itself;
  //  - in a set, the character after "-" is the upper end of the range as it stands, a "\" or a
  //    "]" included: "[A-\]x" is the set "A".."\" followed by the literal "x"; a "-" at the very
  //    end of the pattern adds nothing;
  //  - a pattern that ends inside a set or a group is not an error: the token keeps what was
  //    read, and an unclosed set is not negated;
  //  - a plain literal longer than 255 characters continues in a further literal token (which
  //    matches the same); a group longer than 255 characters gives error 11;
  //  - a pattern that needs more than 64 tokens gives error 10, with the first 64 kept;
  //  - set members are codes 0..255: a member or range end above 255 gives error 12.
  Integer CompileRegExp(const String& Pattern);

  bool IgnoreCase() const { return FIgnoreCase; }
  // Stores Flag and recompiles RegExp() (CompileRegExp: no exception, whatever StopOnError says).
  // With IgnoreCase, pattern and text are compared with ASCII letters folded.
  void SetIgnoreCase(bool Flag);

  // The first text position at which a search may start (1 after construction). It persists
  // between searches; a match does not advance it. Any value is accepted: a value below 1 searches
  // from 1, and a value beyond the text's length + 1 finds nothing (except a single zero-or-more
  // token against the empty text, above).
  Integer SearchStartPos() const { return FSrcStartPos; }
  void SetSearchStartPos(Integer Value) { FSrcStartPos = Value; }

  // True (the default): SetRegExp raises on compile errors.
  bool StopOnError() const { return FStopOnError; }
  void SetStopOnError(bool Value) { FStopOnError = Value; }

  // A copy of token Index, the index clamped to 1..NrOfRegExpTokens(); an index below 1, and any
  // index while there are no tokens, gives token 1 (cleared when unused).
  TGrepToken GetRegExpToken(Integer Index) const;
  TGrepToken RegExpToken(Integer Index) const { return GetRegExpToken(Index); }

  // The first and last text positions of the last successful match. A failed search sets
  // MatchStartPos as it sets the returned start position (below) and leaves MatchEndPos as it was.
  // An empty match ends one position before it starts; a pattern of only "^" reports 1..1.
  Integer MatchStartPos() const { return FMatchStartPos; }
  Integer MatchEndPos() const { return FMatchEndPos; }
  // The number of tokens in use, 0..64.
  Integer NrOfRegExpTokens() const { return FLengRegExp; }
  // The code of the last compile.
  Integer LastError() const { return FError; }

  // Searches Text for the compiled pattern, starting at SearchStartPos and moving one position
  // to the right after each failed attempt up to the text's last position (a pattern that begins
  // with "^" is tried at SearchStartPos only). Returns true on a match; StartPos and
  // MatchStartPos receive its first position, MatchEndPos its last. After a failed search
  // StartPos receives the position at which the first token last matched locally (0 when it
  // never has since the last compile); only the first token's ValidFrom is meaningful then.
  // After a match every token's ValidFrom is the position it matched at. Choices of this matcher:
  //  - an empty token list (empty pattern, or an error in its first character) matches nothing;
  //  - an empty group "()" matches the empty text at any position up to the text's length + 1,
  //    and so does an empty group with a repetition mark ("()*", "()+", "()?"), although its
  //    token, with NumChars 0, reads like a repeated "." (the listing shows it as "(string) ");
  //  - a text character above code 255 is a member of a set only when the set was negated
  //    ("[^a]" matches it, "[a-z]" does not);
  //  - one-or-more of a literal needs a whole first copy: "(ab)+" does not match the text "a";
  //  - texts of 2^31 - 2 characters or more match nothing.
  bool MatchString(const String& Text, Integer& StartPos);
  // As above, without the start position (read MatchStartPos).
  bool MatchString(const String& Text);

  // Writes the token list to the named text file (created or overwritten): one line per token,
  // a label and the token's content, then one line with the message of LastError ("no errors"
  // for 0):
  //   " taNormal: " literal   "taAnyByte: "   "    taEol: "   "    taBol: "
  //   "    taSet: " the member characters in code order 0..255
  //   "  taMult0: ", "  taMult1: ", "   taOpti: " followed by "(set) " and the members,
  //               "(anychar) ", or "(string) " and the literal
  // Failure to create or write the file raises EInOutError.
  void PrintRegExp(const String& FileName) const;

  // The message of a compile error code ("no errors" for 0); empty for an unknown code.
  static String ErrorMessage(Integer Code);

 private:
  bool AppendToken(TGrepTokenAct Action);
  void ClearTokens();

  Integer FLengRegExp = 0;
  bool FStopOnError = true;
  TRegExp FregExp{};
  String FRegExpStr;
  bool FIgnoreCase = false;
  Integer FError = 0;
  Integer FMatchEndPos = 0;
  Integer FMatchStartPos = 0;
  Integer FSrcStartPos = 1;
  // Per token: a negated set, whose complement also takes in every character above 255; and an
  // empty group with a repetition mark, which matches as the empty group.
  TStaticArray<bool, 1, 64> FWideMembers{};
  TStaticArray<bool, 1, 64> FEmptyRepeat{};

  // How a search passes over start positions, worked out when the pattern compiles. Neither
  // shortcut changes a result: a skipped position is one where the first token fails its local
  // test, and a search ends early only where no later start can match.
  struct TScanPlan {
    // The characters at which the first token can match locally: any (skAll), one code unit Lo
    // (skUnit), the units Lo..Hi (skRange), or the members of Table plus, with TableWide, every
    // unit above 255 (skTable).
    enum TKind : std::uint8_t { skAll, skUnit, skRange, skTable } Kind = skAll;
    WideChar Lo = 0, Hi = 0;
    std::array<std::uint64_t, 4> Table{};
    bool TableWide = false;
    // A literal token that every match holds (0: none), and the fewest characters that lie
    // between the start of a match and that token.
    Integer Required = 0;
    Integer RequiredOffset = 0;
  };
  void PlanScan();
  TScanPlan FPlan;
};

}  // namespace vyn
