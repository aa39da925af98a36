#include "vyn/dstruct/combinatorics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "vyn/core/univconst.h"

namespace vyn {

bool NextCombination(TCombination& Combination, Integer N) {
  const Integer K = Combination[0];
  if (K < 1 || N < K || N > 255) return false;
  Integer P = K;
  while (P >= 1 && Combination[static_cast<std::size_t>(P)] >= N - K + P) --P;
  if (P == 0) return false;
  ++Combination[static_cast<std::size_t>(P)];
  for (Integer Q = P + 1; Q <= K; ++Q) {
    Combination[static_cast<std::size_t>(Q)] =
        static_cast<Byte>(Combination[static_cast<std::size_t>(Q - 1)] + 1);
  }
  return true;
}

bool NextPermutation(TCombination& Permutation) {
  const Integer N = Permutation[0];
  const auto Items = Permutation.begin() + 1;  // Items[i] is position i + 1
  // The window of size A is positions 1..A, holding the values N - A + 1..N; its smallest value
  // moves one place right per step. Once it sits at the right end, the next smaller window takes
  // its step and the value returns to the front of its window. Nothing is changed until the
  // window that can take a step is found.
  Integer A = N;
  for (;; --A) {
    if (A <= 1) return false;
    const auto V = static_cast<Byte>(N - A + 1);
    const auto Q = std::find(Items, Items + A, V) - Items;  // 0-based position of V
    if (Q == A) return false;                               // V is missing: not a permutation
    if (Q < A - 1) {
      std::swap(Items[Q], Items[Q + 1]);
      break;
    }
  }
  for (Integer Outer = A + 1; Outer <= N; ++Outer) {
    std::rotate(Items, Items + Outer - 1, Items + Outer);
  }
  return true;
}

Integer IndexOfNearestArrayValue(double X, const TDoubleArray& Values) {
  double Best = static_cast<double>(uc_MaxDouble);
  Integer Found = -1;
  for (std::size_t I = 0; I < Values.size(); ++I) {
    if (const double Diff = std::fabs(Values[I] - X); Diff < Best) {
      Best = Diff;
      Found = static_cast<Integer>(I);
    }
  }
  return Found;
}

Integer IndexOfNearestArrayValue(Integer X, const TIntArray& Values) {
  // Every exact difference of two 32-bit integers (at most 2^32 - 1) lies far below 1.7E308, so
  // the first element with the smallest difference wins.
  std::int64_t Best = INT64_MAX;
  Integer Found = -1;
  for (std::size_t I = 0; I < Values.size(); ++I) {
    if (const std::int64_t Diff = std::llabs(std::int64_t{Values[I]} - X); Diff < Best) {
      Best = Diff;
      Found = static_cast<Integer>(I);
    }
  }
  return Found;
}

}  // namespace vyn
