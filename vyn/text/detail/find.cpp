#include "vyn/text/detail/find.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vyn::detail {

namespace {

#if defined(__SSE2__)
// The index of the first unit of the 8 whose comparison lanes in Mask are set, or 8.
inline unsigned FirstLane(__m128i Mask) {
  const auto Bits = static_cast<unsigned>(_mm_movemask_epi8(Mask));
  return Bits == 0 ? 8 : static_cast<unsigned>(__builtin_ctz(Bits)) / 2;
}

inline __m128i Load8(const char16_t* P) {
  __m128i V;
  std::memcpy(&V, P, sizeof(V));
  return V;
}
#endif

}  // namespace

const char16_t* FindUnit(const char16_t* B, const char16_t* E, char16_t C) noexcept {
#if defined(__SSE2__)
  const __m128i Want = _mm_set1_epi16(static_cast<short>(C));
  for (; E - B >= 8; B += 8) {
    const unsigned Lane = FirstLane(_mm_cmpeq_epi16(Load8(B), Want));
    if (Lane < 8) return B + Lane;
  }
#endif
  return std::find(B, E, C);
}

const char16_t* FindUnitInRange(const char16_t* B, const char16_t* E, char16_t Lo,
                                char16_t Hi) noexcept {
  const auto Width = static_cast<char16_t>(Hi - Lo);
#if defined(__SSE2__)
  // U - Lo <= Width, unsigned, as a signed comparison with the sign bits flipped.
  const __m128i Low = _mm_set1_epi16(static_cast<short>(Lo));
  const __m128i Flip = _mm_set1_epi16(static_cast<short>(0x8000));
  const __m128i Above = _mm_set1_epi16(static_cast<short>(Width ^ 0x8000));
  for (; E - B >= 8; B += 8) {
    const __m128i Offset = _mm_xor_si128(_mm_sub_epi16(Load8(B), Low), Flip);
    const __m128i Outside = _mm_cmpgt_epi16(Offset, Above);
    const unsigned Lane = FirstLane(_mm_xor_si128(Outside, _mm_set1_epi16(-1)));
    if (Lane < 8) return B + Lane;
  }
#endif
  return std::find_if(B, E, [&](char16_t U) { return static_cast<char16_t>(U - Lo) <= Width; });
}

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
    const char16_t* Hit = FindUnit(T + I, T + Last + 1, First);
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
