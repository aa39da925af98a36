#include "vyn/text/detail/find.h"

#include <algorithm>

namespace vyn::detail {

std::size_t TTextFinder::Find(std::u16string_view Text, std::size_t From) const {
  const std::size_t M = FPattern.size();
  const std::size_t N = Text.size();
  if (M == 0 || From > N || N - From < M) return npos;
  const char16_t First = FPattern[0];
  const char16_t* const T = Text.data();
  const char16_t* const P = FPattern.data();
  // Direct comparisons may cost this many character steps beyond the scan itself.
  std::size_t Budget = 4 * M + 64;
  const std::size_t Last = N - M;  // the last index where an occurrence can start
  std::size_t I = From;
  while (I <= Last) {
    const char16_t* Hit = std::find(T + I, T + Last + 1, First);
    if (Hit == T + Last + 1) return npos;
    const std::size_t Start = static_cast<std::size_t>(Hit - T);
    std::size_t K = 1;
    while (K < M && T[Start + K] == P[K]) ++K;
    if (K == M) return Start;
    const std::size_t Spent = K;
    // Every character passed earns budget; a run of costly near-misses exhausts it.
    Budget += Start + 1 - I;
    I = Start + 1;
    if (Spent > Budget) return FindKmp(Text, I);
    Budget -= Spent;
  }
  return npos;
}

std::size_t TTextFinder::FindKmp(std::u16string_view Text, std::size_t From) const {
  const std::size_t M = FPattern.size();
  if (FFailure.empty()) {
    // FFailure[k]: length of the longest proper border of the first k+1 pattern characters.
    FFailure.assign(M, 0);
    for (std::size_t K = 1, B = 0; K < M; ++K) {
      while (B > 0 && FPattern[K] != FPattern[B]) B = FFailure[B - 1];
      if (FPattern[K] == FPattern[B]) ++B;
      FFailure[K] = B;
    }
  }
  for (std::size_t I = From, Matched = 0; I < Text.size(); ++I) {
    while (Matched > 0 && Text[I] != FPattern[Matched]) Matched = FFailure[Matched - 1];
    if (Text[I] == FPattern[Matched]) ++Matched;
    if (Matched == M) return I + 1 - M;
  }
  return npos;
}

}  // namespace vyn::detail
