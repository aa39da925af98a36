// Stepping through combinations and permutations held in a fixed byte array, and finding the
// array element nearest to a value. The functions keep no state: the caller's array is the state.
//
//   TCombination C{};                 // choose k = 2 of n = 4 items
//   C[0] = 2; C[1] = 1; C[2] = 2;     // the first combination: 1 2
//   do { Use(C[1], C[2]); } while (NextCombination(C, 4));   // 12 13 14 23 24 34
//
//   TCombination P{};                 // permutations of 1..3
//   P[0] = 3; P[1] = 1; P[2] = 2; P[3] = 3;
//   do { Use(P); } while (NextPermutation(P));   // 123 213 231 132 312 321
//
//   IndexOfNearestArrayValue(2.5, TDoubleArray{1, 2, 3});   // 1: the first of two equally near
//
// None of these functions raises.
#pragma once

#include <array>

#include "vyn/core/sharedtypes.h"
#include "vyn/platform/export.h"
#include "vyn/platform/types.h"

namespace vyn {

// Element 0 holds the count (k for a combination, n for a permutation); elements 1..count hold
// the items, which are numbers 1..n. At most 255 items.
using TCombination = std::array<Byte, 256>;

// Steps Combination (k = Combination[0] items in ascending order, chosen from 1..N) to the next
// combination in lexicographic order, from 1, 2, .., k to N - k + 1, .., N, and returns true.
// Returns false, leaving Combination unchanged, when it is the last one. Also returns false,
// changing nothing, unless 1 <= k <= N <= 255; items that are not in the described form give
// some other array of numbers 1..N but never touch memory beyond the array.
VYN_API bool NextCombination(TCombination& Combination, Integer N);

// Steps Permutation (n = Permutation[0] items, a permutation of 1..n) to the next permutation and
// returns true; returns false, leaving it unchanged, after the last one (n, n - 1, .., 1) and for
// n below 2. Starting from 1, 2, .., n, repeated calls visit all n! permutations once each, in
// the order that moves the smallest value one place to the right at each step and, when it has
// reached the right end, brings it back to the front while the remaining values take their own
// next step: 123, 213, 231, 132, 312, 321. When the items are not a permutation of 1..n, the
// call returns false as soon as a value it has to move is missing, with nothing changed.
VYN_API bool NextPermutation(TCombination& Permutation);

// The 0-based index of the element of Values nearest to X (smallest absolute difference); the
// first of equally near elements wins. -1 for an empty array or when no difference is below
// 1.7E308 (so NaN elements and differences that overflow to infinity are never chosen).
VYN_API Integer IndexOfNearestArrayValue(double X, const TDoubleArray& Values);
// The same for integers; the difference is computed exactly, so that it never overflows (the
// distance from 1 to -2147483647 is 2147483648).
VYN_API Integer IndexOfNearestArrayValue(Integer X, const TIntArray& Values);

}  // namespace vyn
