// The assertion of the fuzz harnesses: a failed check aborts, which libFuzzer and the corpus
// replay both report as a failure.
#pragma once

#include <cstdlib>

namespace vyn::fuzz {

inline void Check(bool Ok) {
  if (!Ok) std::abort();
}

}  // namespace vyn::fuzz
