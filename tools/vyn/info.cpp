// vyn info: the module's units in start-up order and whether each is initialised.
#include <cstdio>

#include "vyn/core/module.h"
#include "vyn/version.h"

#include "cli.h"

namespace vyn::cli {

int RunInfo(std::span<const std::string> Args) {
  if (!ParseArgs(Args, {}).Operands.empty()) throw UsageError{"takes no arguments"};
  std::string Text = "libvynbase " VYN_VERSION_STRING "\nUnits in start-up order:\n";
  int Index = 0;
  for (const TModuleUnit& U : ModuleUnits()) {
    char Line[128];
    std::snprintf(Line, sizeof Line, "  %d. %-14.*s %s\n", ++Index, static_cast<int>(U.Name.size()),
                  U.Name.data(), U.Initialized() ? "initialised" : "not initialised");
    Text += Line;
  }
  Out(Text);
  return kExitOk;
}

}  // namespace vyn::cli
