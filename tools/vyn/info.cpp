// vyn info: the module's units in start-up order and whether each is initialised.
#include <cstdio>

#include "vyn/core/module.h"
#include "vyn/version.h"

#include "cli.h"

namespace vyn::cli {

int RunInfo(std::span<const std::string> Args) {
  if (!Args.empty()) throw UsageError{"takes no arguments"};
  std::printf("libvynbase %s\nUnits in start-up order:\n", VYN_VERSION_STRING);
  int Index = 0;
  for (const TModuleUnit& U : ModuleUnits()) {
    std::printf("  %d. %-14.*s %s\n", ++Index, static_cast<int>(U.Name.size()), U.Name.data(),
                U.Initialized() ? "initialised" : "not initialised");
  }
  return kExitOk;
}

}  // namespace vyn::cli
