// The check every peer benchmark makes before it times anything: on the same input the peer must
// compute what the library computes, or the run ends with an error instead of a timing (a faster
// peer that computes something else proves nothing).
//
//   if (!vyn::bench::SameResult(State, vyn::CRC32ofBuffer(...), crc32(...))) return;
#pragma once

#include <benchmark/benchmark.h>

namespace vyn::bench {

// True when Library == Peer; otherwise skips State with the error "the peer computes another
// result than the library" (or What) and gives false. Call it before the timed loop.
template <typename L, typename P>
bool SameResult(benchmark::State& State, const L& Library, const P& Peer,
                const char* What = "the peer computes another result than the library") {
  if (Library == Peer) return true;
  State.SkipWithError(What);
  return false;
}

}  // namespace vyn::bench
