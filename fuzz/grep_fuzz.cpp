// Outside patterns and texts through TGrep: compiling never raises anything but the documented
// error, the token list keeps its bounds, and every search ends with positions inside the text.
// The first byte holds the flags (bit 0 ignore case, bits 1..4 the search start - 2); the rest,
// read as UTF-8 (bad bytes as Windows-1252), is the pattern up to the first line feed and the text
// after it (the pattern itself when there is no line feed).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "vyn/core/errors.h"
#include "vyn/platform/strings.h"
#include "vyn/text/grep.h"

#include "fuzz_support.h"

namespace {

using vyn::fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  using namespace vyn;
  if (Size == 0) return 0;
  const std::uint8_t Flags = Data[0];
  const std::string_view Bytes(reinterpret_cast<const char*>(Data) + 1, Size - 1);
  const std::size_t Lf = Bytes.find('\n');
  const String Pattern = Utf8ToString(Bytes.substr(0, Lf));
  const String Text = Lf == std::string_view::npos ? Pattern : Utf8ToString(Bytes.substr(Lf + 1));
  const Integer L = static_cast<Integer>(Text.size());

  TGrep Grep(nullptr);
  Grep.SetIgnoreCase((Flags & 1) != 0);
  bool Raised = false;
  try {
    Grep.SetRegExp(Pattern);
  } catch (const EVYNStringlError& E) {
    Raised = true;
    const String Tail = TGrep::ErrorMessage(Grep.LastError());
    Check(E.Message().size() > Tail.size() && E.Message().ends_with(Tail),
          "the raised message does not end with the error text");
  }
  Check(Raised == (Grep.LastError() != 0), "raising and LastError disagree");
  Check(Grep.LastError() >= 0 && Grep.LastError() <= TGrep::geWideSetMember,
        "LastError out of its range");
  const Integer N = Grep.NrOfRegExpTokens();
  Check(N >= 0 && N <= TGrep::MaxTokens, "token count out of its range");
  for (Integer K = -1; K <= N + 2; ++K) {
    const TGrepToken T = Grep.GetRegExpToken(K);
    Check(T.NumChars >= -1 && T.NumChars <= TGrep::MaxLiteral && T.ValidFrom == 0,
          "a token's literal length or start is out of range");
    Check((T.Action == taSet) <= (T.NumChars == -1), "a set token without the set marker");
  }

  const Integer S = static_cast<Integer>((Flags >> 1) & 15) - 2;
  Grep.SetSearchStartPos(S);
  Integer Start = 0;
  const bool Found = Grep.MatchString(Text, Start);
  Check(Grep.MatchStartPos() == Start && Start >= 0 && Start <= L + 1,
        "MatchStartPos differs from the returned start or is out of range");
  if (Found) {
    const Integer End = Grep.MatchEndPos();
    const bool WholeText = N == 1 && Grep.GetRegExpToken(1).Action == taMult0;
    Check(Start >= 1 && End >= Start - 1 && End <= std::max(L, 1), "the match ends out of range");
    Check(WholeText || Start >= std::max(S, 1) || Grep.GetRegExpToken(1).Action == taBol,
          "the match starts before the search start");
    // The tokens matched in order, each at or after the one before.
    for (Integer K = 2; K <= N; ++K) {
      Check(Grep.GetRegExpToken(K).ValidFrom >= Grep.GetRegExpToken(K - 1).ValidFrom,
            "the tokens matched out of order");
      Check(Grep.GetRegExpToken(K).ValidFrom <= L + 1, "a token matched past the end of the text");
    }
    // The same search again gives the same match.
    Integer Again = 0;
    Check(Grep.MatchString(Text, Again) && Again == Start && Grep.MatchEndPos() == End,
          "the same search again gave another match");
  } else {
    Integer Again = 0;
    Check(!Grep.MatchString(Text, Again), "a search that failed once succeeded again");
  }
  return 0;
}
