/*
 * Each draw calls NextState first, so Random(Range) and Random() advance one shared sequence held
 * in RandSeed. The state goes through uint32_t so the 32-bit multiply wraps instead of overflowing
 * a signed Integer.
 */
#include "vyn/platform/random.h"

#include <chrono>
#include <cstdint>

namespace vyn {

Integer RandSeed = 0;

namespace {

constexpr std::uint32_t kMultiplier = 0x08088405;

// Advances the state and returns it as an unsigned number. Computed unsigned, where overflow
// wraps by definition.
std::uint32_t NextState() {
  const std::uint32_t S = static_cast<std::uint32_t>(RandSeed) * kMultiplier + 1;
  RandSeed = static_cast<Integer>(S);
  return S;
}

}  // namespace

void Randomize() {
  const auto Ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  const auto Bits = static_cast<std::uint64_t>(Ns);
  // XOR of the two halves folds the 64-bit nanosecond count into 32 bits, so the fast-changing low
  // bits reach the seed.
  RandSeed = static_cast<Integer>(static_cast<std::uint32_t>(Bits ^ (Bits >> 32)));
}

Integer Random(Integer Range) {
  const std::uint32_t S = NextState();
  if (Range <= 0) return 0;
  // The high word of S * Range: S = 2^31 with Range 6 gives 3.
  return static_cast<Integer>((std::uint64_t{S} * static_cast<std::uint32_t>(Range)) >> 32);
}

Double Random() {
  constexpr Double kTwoToMinus32 = 1.0 / 4294967296.0;
  return NextState() * kTwoToMinus32;
}

}  // namespace vyn
