/*
 * Compiles a pattern into a flat, 1-based list of up to 64 tokens using a character-by-character
 * state machine. From that list it derives a scan plan: which characters can begin a match, and
 * which literal every match must contain. MatchString walks start positions with that plan,
 * skipping positions where the first token cannot match and stopping once the required literal no
 * longer occurs far enough on. Each attempt runs TMatcher, a recursive backtracker that writes
 * each token's ValidFrom and records failed (position, token) pairs in a TFailMemo shared by every
 * start of one search. PlanScan runs at the end of every compile, so the plan always describes the
 * current tokens.
 */
#include "vyn/text/grep.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "vyn/core/errors.h"
#include "vyn/platform/strings.h"
#include "vyn/platform/textfile.h"
#include "vyn/text/detail/find.h"
#include "vyn/text/search.h"

namespace vyn {

namespace {

// In a set token's Params, the index of a member code holds this character and every other index
// holds kBlank, the same blank that fills unused literal entries.
constexpr WideChar kMember = u'*';
constexpr WideChar kBlank = u' ';
// Set members and the scan table cover codes 0..255; a character above that is decided by the
// token's wide-member flag.
constexpr Integer kSetCodes = 256;

// Indexed by compile error code, so the order must follow the ge* constants; the static_assert
// below ties the count to the highest code.
const char16_t* const kMessages[] = {
    u"no errors",
    u"reg.exp. must not start with $, *, ?, or +",
    u"circumflex not allowed here",
    u"no character allowed after end of line",
    u"empty set",
    u"circumflex has to be quoted in set",
    u"mismatch of set brackets",
    u"minus not allowed here",
    u"mismatch of group brackets",
    u"*, ?, + have to be applied to groups or sets only",
    u"reg.exp. needs more than 64 tokens",
    u"group must not exceed 255 characters",
    u"set members must have codes 0 to 255",
};
static_assert(std::size(kMessages) == TGrep::geWideSetMember + 1);

// The actions whose token describes a repeated item through NumChars and Params.
bool IsRepetition(TGrepTokenAct A) {
  return A == taMult0 || A == taMult1 || A == taOpti;
}

// Replaces every "\#hh" by the character of code hh, unless its backslash follows another
// backslash of the pattern. Produced characters are not scanned again.
String ResolveHexEscapes(const String& Pattern) {
  const std::size_t Len = Pattern.size();
  // With no "\#" there is nothing to resolve, and the pattern is returned as a copy.
  if (Pattern.find(u"\\#") == String::npos) return Pattern;
  String Out;
  Out.reserve(Len);
  for (std::size_t I = 0; I < Len;) {
    const bool Escape = Pattern[I] == u'\\' && I + 1 < Len && Pattern[I + 1] == u'#';
    if (!Escape) {
      Out.push_back(Pattern[I++]);
    } else if (I > 0 && Pattern[I - 1] == u'\\') {
      // The look-back reads Pattern, not Out: in "\\#41" the second backslash follows the first,
      // so "\#" is copied and "41" then stays literal.
      Out.append(u"\\#");
      I += 2;
    } else if (I + 4 <= Len) {
      Integer Pos = 1;
      Out.push_back(static_cast<WideChar>(ParseHexNumber(Pattern.substr(I + 2, 2), Pos)));
      I += 4;
    } else {
      // Fewer than two characters follow "\#", so the rest of the pattern is copied unchanged.
      Out.append(Pattern, I, String::npos);
      break;
    }
  }
  return Out;
}

// Start comes before any token, AfterItem follows a literal, "." or "^", SetOpen follows "[", and
// AfterEnd follows "$", after which any further character is an error.
enum class TState { Start, AfterItem, SetOpen, InSet, AfterSet, InGroup, AfterGroup, AfterEnd };

// The failures recorded during one search, one bit per text position and remembered token
// (tokens First..Last). Pages are allocated when first written, so a search that ends early
// touches little memory.
class TFailMemo {
 public:
  // Width is the number of remembered tokens; with no repetition, Last < First and the width
  // clamps to 0, harmless because Match and Loop then never query a token.
  TFailMemo(Integer Positions, Integer First, Integer Last)
      : FFirst(First),
        FWidth(static_cast<std::uint64_t>(std::max(Last - First + 1, 0))),
        FPositions(static_cast<std::uint64_t>(Positions)) {}

  // The bit P*FWidth + (K - FFirst) splits into page (bit >> 15), word ((bit & mask) >> 6) and
  // bit; e.g. bit 40000 lies on page 1 at offset 7232, word 113, bit 0. An unallocated page means
  // nothing was recorded there.
  bool Has(Integer P, Integer K) const {
    const std::uint64_t Bit = Index(P, K);
    const std::size_t Page = static_cast<std::size_t>(Bit >> kPageBits);
    if (Page >= FPages.size() || !FPages[Page]) return false;
    return (FPages[Page][(Bit & kPageMask) >> 6] >> (Bit & 63) & 1) != 0;
  }
  void Set(Integer P, Integer K) {
    // The page table is sized once, on the first Set, for all Positions x Width bits; a memo that
    // is never written allocates nothing.
    if (FPages.empty())
      FPages.resize(static_cast<std::size_t>((FPositions * FWidth) >> kPageBits) + 1);
    const std::uint64_t Bit = Index(P, K);
    auto& Page = FPages[static_cast<std::size_t>(Bit >> kPageBits)];
    if (!Page) Page = std::make_unique<std::uint64_t[]>(kPageWords);
    Page[(Bit & kPageMask) >> 6] |= std::uint64_t{1} << (Bit & 63);
  }

 private:
  static constexpr unsigned kPageBits = 15;  // 4 KiB pages
  static constexpr std::uint64_t kPageMask = (std::uint64_t{1} << kPageBits) - 1;
  static constexpr std::size_t kPageWords = std::size_t{1} << (kPageBits - 6);

  std::uint64_t Index(Integer P, Integer K) const {
    return static_cast<std::uint64_t>(P) * FWidth + static_cast<std::uint64_t>(K - FFirst);
  }

  Integer FFirst;
  std::uint64_t FWidth;
  std::uint64_t FPositions;
  std::vector<std::unique_ptr<std::uint64_t[]>> FPages;
};

Integer FirstRepetition(const TRegExp& Tokens, Integer N) {
  for (Integer K = 1; K <= N; ++K) {
    if (IsRepetition(Tokens[K].Action)) return K;
  }
  return N + 1;
}

Integer LastRepetition(const TRegExp& Tokens, Integer N) {
  for (Integer K = N; K >= 1; --K) {
    if (IsRepetition(Tokens[K].Action)) return K;
  }
  return 0;
}

// One search over a text of L characters (T[0..L-1] is position 1..L). Every position handed to
// Match and Loop lies in 1..L+1.
class TMatcher {
 public:
  // The memo gets L + 2 positions, 0..L+1, so the position one past the text has its own bits.
  TMatcher(const WideChar* T, Integer L, TRegExp& Tokens, Integer N,
           const TStaticArray<bool, 1, 64>& WideMembers,
           const TStaticArray<bool, 1, 64>& EmptyRepeat)
      : FText(T),
        FLen(L),
        FTok(Tokens),
        FN(N),
        FWide(WideMembers),
        FEmpty(EmptyRepeat),
        FFirstMemo(FirstRepetition(Tokens, N)),
        FLastMemo(LastRepetition(Tokens, N)),
        FMemo(L + 2, FFirstMemo, FLastMemo) {}

  Integer End() const { return FEnd; }

  // Whether tokens K..N match with token K at P.
  bool Match(Integer P, Integer K) {
    // The result depends only on P and K, never on the start that led here, so a failure recorded
    // during one start attempt stays valid for later starts.
    TGrepToken& T = FTok[K];
    // A looping token's bit carries Loop's meaning (the rest fails after any number of further
    // repetitions from that position), so Match neither reads nor writes it.
    const bool Loops = IsLooping(K);
    const bool Memo = K >= FFirstMemo && K <= FLastMemo && !Loops;
    if (Memo && FMemo.Has(P, K)) return false;
    // Each recursion step advances K, and Loop iterates over repetitions, so the depth is bounded
    // by the token count, not the text length.
    if (!LocalTest(K, P)) return false;
    // Written before the rest is tried, so it survives a failed attempt; MatchString reports the
    // first token's value as the start position.
    T.ValidFrom = P;
    if (K == FN) {
      FEnd = LastEnd(K, P);
      return true;
    }
    bool Ok = false;
    // An empty group, repeated or not, consumes nothing and hands the same position on.
    if (FEmpty[K]) {
      Ok = Match(P, K + 1);
    } else {
      switch (T.Action) {
        case taNormal:
          Ok = Match(P + T.NumChars, K + 1);
          break;
        case taAnyByte:
        case taSet:
          Ok = Match(P + 1, K + 1);
          break;
        case taBol:
          Ok = Match(1, K + 1);
          break;
        case taEol:
          Ok = Match(P, K + 1);
          break;
        case taMult0:
          // Zero-or-more: Loop tries the rest at P itself first, then after one, two ...
          // repetitions.
          Ok = Loop(P, K);
          break;
        case taMult1:
          // The local test already found one copy at P, so the lazy loop starts after it.
          Ok = Loop(P + Step(K), K);
          break;
        case taOpti:
          // Zero copies are tried first, one copy only when it lies at P.
          Ok = Match(P, K + 1) || (RepeatAt(K, P) != 0 && Match(P + Step(K), K + 1));
          break;
      }
    }
    // Only failures are stored; a true result propagates straight to the top and ends the search.
    if (!Ok && Memo) FMemo.Set(P, K);
    return Ok;
  }

  // Local test of token K at P: whether the search for token K may pass through P.
  bool LocalTest(Integer K, Integer P) const {
    // MatchString also calls this for token 1 when it fixes the reported start after an early end.
    const TGrepToken& T = FTok[K];
    if (FEmpty[K]) return true;
    switch (T.Action) {
      case taNormal:
        return LiteralAt(K, P);
      case taAnyByte:
        return Holds(P);
      case taEol:
        return P > FLen;
      case taBol:
        return P == 1;
      case taSet:
        return InSet(K, P);
      case taMult0:
        // A zero-or-more token needs a character at its position even when it takes none, so "ab*"
        // fails on "a".
        return P <= FLen;
      case taMult1:
        return RepeatAt(K, P) != 0;
      case taOpti:
        return true;
    }
    return false;
  }

 private:
  bool IsLooping(Integer K) const {
    // An empty repeated group does not loop; Match treats it as consuming nothing.
    return (FTok[K].Action == taMult0 || FTok[K].Action == taMult1) && !FEmpty[K];
  }
  bool Holds(Integer P) const { return P >= 1 && P <= FLen; }
  bool InSet(Integer K, Integer P) const {
    if (!Holds(P)) return false;
    const WideChar C = FText[P - 1];
    // Codes above 255 have no entry in Params; they belong to the set only when FWide marks it
    // negated.
    return C < kSetCodes ? FTok[K].Params[C] == kMember : FWide[K];
  }
  bool LiteralAt(Integer K, Integer P) const {
    const Integer M = FTok[K].NumChars;
    // Checks that M characters remain from P: with L = 5, P = 4 and M = 3 only 2 remain.
    if (P < 1 || M > FLen - P + 1) return false;
    return std::equal(FText + (P - 1), FText + (P - 1 + M), FTok[K].Params.begin() + 1);
  }
  // The characters one repetition of repetition token K takes.
  Integer Step(Integer K) const { return FTok[K].NumChars > 0 ? FTok[K].NumChars : 1; }
  // Step(K) when one repetition of the repeated item lies at P, else 0.
  Integer RepeatAt(Integer K, Integer P) const {
    // Negative NumChars means a set, 0 any character, and a positive value a literal of that
    // length.
    const Integer M = FTok[K].NumChars;
    if (M < 0) return InSet(K, P) ? 1 : 0;
    if (M == 0) return Holds(P) ? 1 : 0;
    return LiteralAt(K, P) ? M : 0;
  }
  // The last position of the run of whole repetitions of token K that starts at P (P - 1 when
  // there is none).
  Integer RunEnd(Integer K, Integer P) const {
    // A repeated "ab" over "ababx" from P = 1 matches at 1 and 3, stops at 5, and returns 4.
    const Integer S = Step(K);
    while (RepeatAt(K, P) != 0) P += S;
    return P - 1;
  }

  // The end of the match when token K, the last, matched locally at P. Repetitions take as much
  // as they can.
  Integer LastEnd(Integer K, Integer P) const {
    // Relies on token K having passed its local test at P; an empty group yields P - 1, an empty
    // match.
    const TGrepToken& T = FTok[K];
    if (FEmpty[K]) return P - 1;
    switch (T.Action) {
      case taNormal:
        return P + T.NumChars - 1;
      case taAnyByte:
      case taSet:
        return P;
      case taEol:
        return FLen;
      case taBol:
        return 1;
      case taMult0:
        // A final ".*" takes the rest of the text.
        return T.NumChars == 0 ? FLen : RunEnd(K, P);
      case taMult1:  // a literal's first copy was tested locally
        if (T.NumChars == 0) return FLen;
        // A repeated set's run restarts at P, which RunEnd checks again; a literal's run starts
        // after its first copy.
        return RunEnd(K, T.NumChars > 0 ? P + T.NumChars : P);
      case taOpti:
        // A final ".?" takes the character at P, or nothing at L + 1, where FLen is P - 1.
        if (T.NumChars == 0) return Holds(P) ? P : FLen;
        return RepeatAt(K, P) != 0 ? P + Step(K) - 1 : P - 1;
    }
    return P;
  }

  // Lazy repetitions of token K from Q on: whether tokens K+1..N match after no more, one more,
  // two more ... repetitions. A failure from Q is remembered for every Q it passed.
  bool Loop(Integer Q, Integer K) {
    // From and Last bound the positions tried: with step 1, trying 5, 6 and 7 before failing marks
    // all three.
    const Integer From = Q;
    const Integer S = Step(K);
    Integer Last = Q;
    for (;;) {
      // A position already known to fail means every further repetition from it fails too.
      if (FMemo.Has(Q, K)) break;
      Last = Q;
      if (Match(Q, K + 1)) return true;
      if (RepeatAt(K, Q) == 0) break;
      Q += S;
    }
    // A loop started at any of these positions would try only a suffix of the same sequence, so
    // each is marked failing.
    for (Integer P = From; P <= Last; P += S) FMemo.Set(P, K);
    return false;
  }

  const WideChar* FText;
  Integer FLen;
  // A reference: Match writes ValidFrom into the TGrep's own token list.
  TRegExp& FTok;
  Integer FN;
  const TStaticArray<bool, 1, 64>& FWide;
  const TStaticArray<bool, 1, 64>& FEmpty;
  // Failures are remembered for tokens FFirstMemo..FLastMemo only. Before the first repetition
  // every token is reached from one start position only. After the last one each token is
  // reached at most twice per position (a repetition's loop tries each position once before it is
  // remembered, an optional token two), and the chain there does not branch.
  Integer FFirstMemo;
  Integer FLastMemo;
  TFailMemo FMemo;
  Integer FEnd = 0;
};

}  // namespace

TGrep::TGrep(TComponent* AOwner) : TComponent(AOwner) {}

TGrep::~TGrep() = default;

String TGrep::ErrorMessage(Integer Code) {
  // Codes outside 0..geWideSetMember give an empty string.
  if (Code < 0 || Code > geWideSetMember) return {};
  return kMessages[Code];
}

void TGrep::SetRegExp(const String& Pattern) {
  // Stored before compiling, so RegExp() returns the pattern even when compiling fails or raises.
  FRegExpStr = Pattern;
  // Without StopOnError the code only lands in LastError, and the partial token list stays in use.
  if (CompileRegExp(Pattern) != 0 && FStopOnError) {
    RaiseComponentError<EVYNStringlError>(*this,
                                          u"error in regular expression - " + ErrorMessage(FError));
  }
}

void TGrep::SetIgnoreCase(bool Flag) {
  FIgnoreCase = Flag;
  // Folding is applied to the pattern at compile time, so changing the flag needs a recompile; its
  // code is not checked.
  CompileRegExp(FRegExpStr);
}

void TGrep::ClearTokens() {
  // Resets all 64 tokens, so ValidFrom and Params from a longer earlier pattern do not carry over.
  for (TGrepToken& T : FregExp) T = TGrepToken{};
  FWideMembers = {};
  FEmptyRepeat = {};
  FLengRegExp = 0;
}

bool TGrep::AppendToken(TGrepTokenAct Action) {
  // The error ends the compile loop at its next check.
  if (FLengRegExp == MaxTokens) {
    FError = geTooManyTokens;
    return false;
  }
  // Tokens are 1-based: the count rises first and then serves as the index.
  FregExp[++FLengRegExp].Action = Action;
  return true;
}

Integer TGrep::CompileRegExp(const String& Pattern) {
  // Escapes are resolved before folding, so a character produced by "\#hh" is folded too.
  String P = ResolveHexEscapes(Pattern);
  if (FIgnoreCase) P = LowerCase(P);
  ClearTokens();
  FError = geNoError;

  const std::size_t Len = P.size();
  std::size_t I = 0;
  TState State = TState::Start;
  WideChar RangeMemory = u'A';
  // Set by "^" right after "["; applied when "]" closes the set.
  bool Negate = false;

  // Reads the next character: "\x" gives x, marked as escaped.
  const auto Next = [&](WideChar& C, bool& Escaped) {
    // A backslash as the last character stays itself, unescaped.
    C = P[I++];
    Escaped = C == u'\\' && I < Len;
    if (Escaped) C = P[I++];
  };
  const auto Last = [&]() -> TGrepToken& { return FregExp[FLengRegExp]; };
  const auto AppendLiteral = [&](WideChar C) {
    if (!AppendToken(taNormal)) return;
    Last().NumChars = 1;
    Last().Params[1] = C;
  };
  const auto AppendSet = [&] {
    if (!AppendToken(taSet)) return;
    // -1 marks the token as a set for the matcher and PlanScan.
    Last().NumChars = -1;
    Negate = false;
    State = TState::SetOpen;
  };
  const auto AppendGroup = [&] {
    // A group starts as an empty literal and is filled character by character in InGroup.
    if (AppendToken(taNormal)) State = TState::InGroup;
  };
  const auto AddMembers = [&](WideChar Lo, WideChar Hi) {
    // Callers always pass Lo <= Hi; a high end above 255 rejects the whole range.
    if (Hi >= kSetCodes) {
      FError = geWideSetMember;
      return;
    }
    for (unsigned C = Lo; C <= Hi; ++C) Last().Params[C] = kMember;
  };
  const auto RepetitionKind = [](WideChar C) {
    return C == u'*' ? taMult0 : C == u'+' ? taMult1 : taOpti;
  };
  // "*", "+" or "?" after a set or a group: the token itself becomes the repetition.
  const auto RepeatToken = [&](WideChar C) {
    // Rejects a second mark, as in "[a]**".
    if (IsRepetition(Last().Action)) {
      FError = geRepetition;
      return;
    }
    Last().Action = RepetitionKind(C);
    // An empty group keeps NumChars 0, which reads like a repeated "."; the flag makes the matcher
    // treat it as empty.
    FEmptyRepeat[FLengRegExp] = Last().NumChars == 0;
  };
  // "*", "+" or "?" after a literal, any character or the beginning of the text.
  const auto RepeatItem = [&](WideChar C) {
    TGrepToken& T = Last();
    // "." becomes a repetition of any character, encoded by NumChars 0.
    if (T.Action == taAnyByte) {
      T.Action = RepetitionKind(C);
      T.NumChars = 0;
    } else if (T.Action != taNormal) {
      // After "^" or an earlier repetition mark, nothing can be repeated.
      FError = geRepetition;
    } else if (T.NumChars <= 1) {
      T.Action = RepetitionKind(C);
    } else if (FLengRegExp == MaxTokens) {
      FError = geTooManyTokens;
    } else {
      // The last character moves into a new repetition token: "abc*" becomes "ab" followed by
      // zero-or-more "c".
      const WideChar Taken = T.Params[T.NumChars];
      T.Params[T.NumChars--] = kBlank;
      AppendToken(RepetitionKind(C));
      Last().NumChars = 1;
      Last().Params[1] = Taken;
    }
  };

  while (I < Len && FError == geNoError) {
    WideChar C;
    bool Esc;
    Next(C, Esc);
    const WideChar Special = Esc ? WideChar{0} : C;  // 0: no special meaning
    switch (State) {
      case TState::Start:
        switch (Special) {
          case u'$':
          case u'*':
          case u'+':
          case u'?':
            FError = geBadStart;
            break;
          case u'(':
            AppendGroup();
            break;
          case u')':
            FError = geGroupBrackets;
            break;
          case u']':
            FError = geSetBrackets;
            break;
          case u'.':
            if (AppendToken(taAnyByte)) State = TState::AfterItem;
            break;
          case u'^':
            if (AppendToken(taBol)) State = TState::AfterItem;
            break;
          case u'[':
            AppendSet();
            break;
          default:
            AppendLiteral(C);
            State = TState::AfterItem;
        }
        break;

      case TState::AfterItem:
        switch (Special) {
          case u'$':
            if (AppendToken(taEol)) State = TState::AfterEnd;
            break;
          case u'(':
            AppendGroup();
            break;
          case u')':
            FError = geGroupBrackets;
            break;
          case u']':
            FError = geSetBrackets;
            break;
          case u'^':
            FError = geCircumflex;
            break;
          case u'.':
            AppendToken(taAnyByte);
            break;
          case u'[':
            AppendSet();
            break;
          case u'*':
          case u'+':
          case u'?':
            RepeatItem(C);
            break;
          default:
            // Only a plain literal grows; after a repetition, "." or "^", or at 255 characters, a
            // new literal token starts.
            if (Last().Action == taNormal && Last().NumChars < MaxLiteral) {
              Last().Params[++Last().NumChars] = C;
            } else {
              AppendLiteral(C);
            }
        }
        break;

      case TState::SetOpen:
        if (Special == u'-') {
          FError = geMinus;
        } else if (Special == u']') {
          FError = geEmptySet;
        } else if (Special == u'^') {
          Negate = true;
          State = TState::InSet;
        } else {
          AddMembers(C, C);
          RangeMemory = C;
          State = TState::InSet;
        }
        break;

      case TState::InSet:
        if (Special == u'^') {
          FError = geSetCircumflex;
        } else if (Special == u'-') {
          if (I == Len) break;  // the range lacks its upper end
          // The upper end is the next character as it stands: a "\" here is no escape.
          const WideChar Hi = P[I++];
          // Either order gives one range: "[z-a]" adds z, then Lo 'a' and Hi 'z' add a..z, and
          // RangeMemory becomes 'a'.
          const WideChar Lo = std::min(RangeMemory, Hi);
          AddMembers(Lo, std::max(RangeMemory, Hi));
          RangeMemory = Lo;
        } else if (Special == u']') {
          // Flipping all 256 entries gives the complement within 0..255; the wide flag adds every
          // code above 255.
          if (Negate) {
            for (WideChar& E : Last().Params) E = E == kMember ? kBlank : kMember;
            FWideMembers[FLengRegExp] = true;
            Negate = false;
          }
          State = TState::AfterSet;
        } else {
          AddMembers(C, C);
          RangeMemory = C;
        }
        break;

      case TState::InGroup:
        if (Special == u')') {
          State = TState::AfterGroup;
        } else if (Special == u'^') {
          FError = geCircumflex;
        } else if (Last().NumChars == MaxLiteral) {
          FError = geGroupTooLong;
        } else {
          // Any other character, "." and "*" included, joins the group's text, as do an escaped
          // ")" or "^".
          Last().Params[++Last().NumChars] = C;
        }
        break;

      case TState::AfterSet:
      case TState::AfterGroup:
        // The two states differ only in that a "-" right after a set is an error.
        if (State == TState::AfterSet && Special == u'-') {
          FError = geMinus;
          break;
        }
        switch (Special) {
          case u'$':
            if (AppendToken(taEol)) State = TState::AfterEnd;
            break;
          case u'(':
            AppendGroup();
            break;
          case u')':
            FError = geGroupBrackets;
            break;
          case u']':
            FError = geSetBrackets;
            break;
          case u'^':
            FError = geCircumflex;
            break;
          case u'*':
          case u'+':
          case u'?':
            RepeatToken(C);
            break;
          case u'.':
            if (AppendToken(taAnyByte)) State = TState::AfterItem;
            break;
          case u'[':
            AppendSet();
            break;
          default:
            AppendLiteral(C);
            State = TState::AfterItem;
        }
        break;

      case TState::AfterEnd:
        // "$" must be last, so nothing may follow it.
        FError = geAfterEnd;
        break;
    }
  }
  // The plan is rebuilt even after an error, since the partial token list remains in use.
  PlanScan();
  return FError;
}

void TGrep::PlanScan() {
  // A fresh plan is skAll with no required literal, which an empty list keeps.
  FPlan = TScanPlan();
  const Integer N = FLengRegExp;
  if (N == 0) return;

  // The first token's candidates: a literal's first character, or a set's members.
  const TGrepToken& First = FregExp[1];
  // An empty group first consumes nothing, so any start is a candidate.
  if (!FEmptyRepeat[1]) {
    // Zero-or-more and zero-or-one are left out because their local tests pass whatever character
    // lies there.
    const bool Literal =
        (First.Action == taNormal || First.Action == taMult1) && First.NumChars > 0;
    const bool Set = First.Action == taSet || (First.Action == taMult1 && First.NumChars < 0);
    if (Literal) {
      FPlan.Kind = TScanPlan::skUnit;
      FPlan.Lo = FPlan.Hi = First.Params[1];
    } else if (Set) {
      // Lo and Hi end as the lowest and highest member, or stay -1 when there is none.
      Integer Count = 0, Lo = -1, Hi = -1;
      for (Integer C = 0; C < kSetCodes; ++C) {
        if (First.Params[static_cast<std::size_t>(C)] != kMember) continue;
        FPlan.Table[static_cast<std::size_t>(C >> 6)] |= std::uint64_t{1} << (C & 63);
        if (Lo < 0) Lo = C;
        Hi = C;
        ++Count;
      }
      FPlan.TableWide = FWideMembers[1];
      // Contiguous narrow members form a range: "a".."z" gives Count 26 = Hi - Lo + 1, while "a"
      // and "c" give Count 2 against 3 and need the table.
      const bool OneRange = !FPlan.TableWide && Count > 0 && Count == Hi - Lo + 1;
      FPlan.Kind =
          OneRange ? (Count == 1 ? TScanPlan::skUnit : TScanPlan::skRange) : TScanPlan::skTable;
      // With no members Lo and Hi clamp to 0, and an empty table finds no start unless TableWide
      // is set.
      FPlan.Lo = static_cast<WideChar>(std::max(Lo, Integer{0}));
      FPlan.Hi = static_cast<WideChar>(std::max(Hi, Integer{0}));
    }
  }

  // The longest literal after the first token, with the characters the tokens before it take at
  // the least.
  Integer Offset = 0;
  // Before each token, Offset is the fewest characters the tokens ahead of it take.
  for (Integer K = 1; K <= N; ++K) {
    const TGrepToken& T = FregExp[K];
    const bool Empty = FEmptyRepeat[K];
    // Token 1 is left to the start scan, and the strict comparison keeps the earliest of equally
    // long literals: in "[0-9]+x(abc)", "x" is chosen at offset 1, then "abc" replaces it at
    // offset 2.
    if (K > 1 && !Empty && T.Action == taNormal && T.NumChars > 0 &&
        (FPlan.Required == 0 || T.NumChars > FregExp[FPlan.Required].NumChars)) {
      FPlan.Required = K;
      FPlan.RequiredOffset = Offset;
    }
    if (Empty) continue;
    switch (T.Action) {
      case taNormal:
        Offset += T.NumChars;
        break;
      case taAnyByte:
      case taSet:
        Offset += 1;
        break;
      case taMult1:
        // One-or-more counts a single copy.
        Offset += T.NumChars > 0 ? T.NumChars : 1;
        break;
      default:  // "^", "$", "*" and "?" may take nothing
        break;
    }
  }
}

TGrepToken TGrep::GetRegExpToken(Integer Index) const {
  // The upper bound is at least 1, so an empty list still returns token 1.
  return FregExp[std::clamp(Index, Integer{1}, std::max(FLengRegExp, Integer{1}))];
}

bool TGrep::MatchString(const String& Text) {
  Integer StartPos = 0;
  // The start position is dropped; MatchStartPos still receives it.
  return MatchString(Text, StartPos);
}

bool TGrep::MatchString(const String& Text, Integer& StartPos) {
  // Keeps positions up to L + 1 and a memo of L + 2 positions within Integer.
  constexpr std::size_t kMaxText = std::numeric_limits<Integer>::max() - 2;
  const Integer N = FLengRegExp;
  TGrepToken& First = FregExp[1];
  // Every exit reports the first token's ValidFrom, found or not.
  const auto Finish = [&](bool Found) {
    StartPos = First.ValidFrom;
    FMatchStartPos = StartPos;
    return Found;
  };
  if (N == 0 || Text.size() >= kMaxText) return Finish(false);
  const Integer L = static_cast<Integer>(Text.size());
  const Integer S = std::max(FSrcStartPos, Integer{1});

  // A lone zero-or-more of a set, a literal or "." matches the whole text, 1..L, without the
  // matcher; for a non-empty text only a start beyond it declines.
  if (N == 1 && First.Action == taMult0 && !FEmptyRepeat[1]) {
    if (S > L && L != 0) return Finish(false);
    First.ValidFrom = 1;
    FMatchEndPos = L;
    return Finish(true);
  }
  // S == L + 1 is still tried, where "$" or an empty group can match.
  if (S > L + 1) return Finish(false);

  // Folded owns the lowered copy that T points into, so it must outlive the search.
  const String Folded = FIgnoreCase ? LowerCase(Text) : String();
  const WideChar* const T = FIgnoreCase ? Folded.data() : Text.data();
  // One matcher serves all start positions, so failures recorded from one start save work at later
  // ones.
  TMatcher M(T, L, FregExp, N, FWideMembers, FEmptyRepeat);

  // Positions where the first token fails its local test are skipped without a call; they would
  // change nothing.
  const WideChar* const End = T + L;
  // Returns the first candidate at or after P, or L + 1 when there is none: skUnit "x" over
  // "abxab" from P = 1 gives 3.
  const auto NextStart = [&](Integer P) -> Integer {
    const WideChar* const From = T + (P - 1);
    const WideChar* Hit = End;
    switch (FPlan.Kind) {
      case TScanPlan::skAll:
        return P;
      case TScanPlan::skUnit:
        Hit = detail::FindUnit(From, End, FPlan.Lo);
        break;
      case TScanPlan::skRange:
        Hit = detail::FindUnitInRange(From, End, FPlan.Lo, FPlan.Hi);
        break;
      case TScanPlan::skTable:
        Hit = std::find_if(From, End, [this](WideChar C) {
          return C < kSetCodes ? (FPlan.Table[C >> 6] >> (C & 63) & 1) != 0 : FPlan.TableWide;
        });
        break;
    }
    return static_cast<Integer>(Hit - T) + 1;
  };

  // The required literal: once it no longer occurs far enough on, no later start can match. The
  // first token then keeps the position where a plain search would have seen it match last.
  const std::u16string_view View(T, static_cast<std::size_t>(L));
  // With Required 0 this reads token 1, but Hopeless returns before using the finder; a set's
  // NumChars of -1 clamps to an empty literal.
  const TGrepToken& Needed = FregExp[std::max(FPlan.Required, Integer{1})];
  const detail::TTextFinder Required(std::u16string_view(
      Needed.Params.data() + 1, static_cast<std::size_t>(std::max(Needed.NumChars, Integer{0}))));
  Integer RequiredAt = 0;  // a position of the literal at or after the last one asked for
  // Need is the earliest position the literal can start for a match at P. Since P only grows, a
  // hit at or beyond Need stays valid, and the finder runs again only once P passes it; e.g. with
  // offset 2 and P = 5 the search begins at position 7.
  const auto Hopeless = [&](Integer P) {
    if (FPlan.Required == 0) return false;
    const Integer Need = P + FPlan.RequiredOffset;
    if (RequiredAt >= Need) return false;
    const std::size_t Hit = Required.Find(View, static_cast<std::size_t>(Need - 1));
    if (Hit == detail::TTextFinder::npos) return true;
    RequiredAt = static_cast<Integer>(Hit) + 1;
    return false;
  };

  for (Integer P = S;;) {
    if (Hopeless(P)) {
      // Scans down from max(P, L) for the last position where token 1 passes locally, the value
      // ValidFrom would hold had every remaining start been tried.
      for (Integer Q = std::max(P, L); Q >= P; --Q) {
        if (M.LocalTest(1, Q)) {
          First.ValidFrom = Q;
          break;
        }
      }
      break;
    }
    if (M.Match(P, 1)) {
      FMatchEndPos = M.End();
      return Finish(true);
    }
    // A "^" pattern is tried at S only; otherwise the next start is the next candidate after P.
    if (First.Action == taBol || ++P > L) break;
    P = NextStart(P);
    if (P > L) break;
  }
  return Finish(false);
}

void TGrep::PrintRegExp(const String& FileName) const {
  // Lists codes 0..255 only; a negated set's wide members do not appear.
  const auto Members = [](const TGrepToken& T) {
    String S;
    for (Integer C = 0; C < kSetCodes; ++C) {
      if (T.Params[static_cast<std::size_t>(C)] == kMember) S.push_back(static_cast<WideChar>(C));
    }
    return S;
  };
  const auto Literal = [](const TGrepToken& T) {
    return String(T.Params.begin() + 1, T.Params.begin() + 1 + std::max(T.NumChars, Integer{0}));
  };
  TextFile F;
  F.AssignFile(FileName);
  F.Rewrite();
  for (Integer K = 1; K <= FLengRegExp; ++K) {
    const TGrepToken& T = FregExp[K];
    String Line;
    switch (T.Action) {
      case taNormal:
        Line = u" taNormal: " + Literal(T);
        break;
      case taAnyByte:
        Line = u"taAnyByte: ";
        break;
      case taEol:
        Line = u"    taEol: ";
        break;
      case taBol:
        Line = u"    taBol: ";
        break;
      case taSet:
        Line = u"    taSet: " + Members(T);
        break;
      case taMult0:
        Line = u"  taMult0: ";
        break;
      case taMult1:
        Line = u"  taMult1: ";
        break;
      case taOpti:
        Line = u"   taOpti: ";
        break;
    }
    // An empty repeated group has NumChars 0 but prints as "(string) " with an empty literal, not
    // "(anychar) ".
    if (IsRepetition(T.Action)) {
      if (T.NumChars < 0) {
        Line += u"(set) " + Members(T);
      } else if (T.NumChars == 0 && !FEmptyRepeat[K]) {
        Line += u"(anychar) ";
      } else {
        Line += u"(string) " + Literal(T);
      }
    }
    F.WriteLn(Line);
  }
  F.WriteLn(ErrorMessage(FError));
  F.CloseFile();
}

}  // namespace vyn
