// The process-wide pseudo-random generator: one 32-bit linear congruential generator whose state
// is the global RandSeed, so that a seeded sequence is the same on every run and platform.
//
//   RandSeed = 12345;          // or Randomize() for a different sequence on each run
//   Integer Die = 1 + Random(6);
//   Double U = Random();       // in [0, 1)
//
// Each draw first advances the state, RandSeed := RandSeed * 0x08088405 + 1 in 32-bit
// arithmetic (wrapping), and then maps the new state S, read as an unsigned 32-bit number:
//   Random(Range) = (S * Range) >> 32 with 64-bit intermediate, so 0..Range-1;
//   Random()      = S * 2^-32.
// The generator is a plain global without locking, for use from one thread at a time.
#pragma once

#include "vyn/platform/export.h"
#include "vyn/platform/types.h"

namespace vyn {

// The generator's state; 0 at program start. Assign it to seed the generator.
extern VYN_API Integer RandSeed;

// Seeds the generator from the clock (nanoseconds of the real-time clock).
VYN_API void Randomize();
// A draw in 0..Range-1. A Range of 0 or below gives 0 and still advances the generator.
VYN_API Integer Random(Integer Range);
// A draw in [0, 1), a multiple of 2^-32.
VYN_API Double Random();

}  // namespace vyn
