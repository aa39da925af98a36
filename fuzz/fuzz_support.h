// Helpers of the fuzz harnesses: the check that aborts (which libFuzzer and the corpus replay both
// report as a failure) and a scratch file for harnesses that read through the file system.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace vyn::fuzz {

inline void Check(bool Ok) {
  if (!Ok) std::abort();
}

// The host name of this process's scratch file for the harness Stem, removed at exit. (The
// removal is registered after the name is built, so it runs before the name is destroyed.)
inline const std::string& ScratchHostName(const char* Stem) {
  static const std::string Name =
      std::string("/tmp/vyn_") + Stem + "_fuzz_" + std::to_string(::getpid());
  static const bool Registered = std::atexit([] { std::remove(Name.c_str()); }) == 0;
  (void)Registered;
  return Name;
}

}  // namespace vyn::fuzz
