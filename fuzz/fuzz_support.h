// Helpers of the fuzz harnesses: the check that says what broke and aborts (which libFuzzer and the
// corpus replay both report as a failure) and a scratch file for harnesses that read through the
// file system.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace vyn::fuzz {

// The corpus file being replayed, set by the replay before each input so that a failed check can
// name it; empty under libFuzzer, which names the crashing input itself.
inline std::string& CurrentInput() {
  static std::string Name;
  return Name;
}

// Prints "fuzz check failed: <What>" (and the replayed file, if any) to stderr, then aborts.
[[noreturn]] inline void Fail(const char* What) {
  std::fprintf(stderr, "fuzz check failed: %s\n", What);
  if (!CurrentInput().empty()) std::fprintf(stderr, "  input file: %s\n", CurrentInput().c_str());
  std::fflush(stderr);
  std::abort();
}

// Fails with the reason What unless Ok. What says which rule broke, e.g. "decoded more than four
// bytes per character".
inline void Check(bool Ok, const char* What) {
  if (!Ok) Fail(What);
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
