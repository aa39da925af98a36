#include "vyn/core/module.h"

#include <array>
#include <cstddef>

#include "vyn/core/detail/unitwork.h"

namespace vyn {

double ProcStat = 0.0;
double LastProcStat = 0.0;
bool AbortMathProc = false;
FeedBackProcType MathFeedBackProc = nullptr;

namespace {

// ---------------------------------------------------------------------------------------------------
// Each unit's own start-up and shut-down work. A unit without work has null routines.

void VynbaseStartup() {
  ProcStat = 0.0;
}

struct TUnitWork {
  TUnitProc Startup;
  TUnitProc Shutdown;
};

constexpr std::size_t kUnitCount = 6;

// The start-up table, in start-up order; its counters are constant-initialised.
std::array<TModuleUnit, kUnitCount> Units = {{
    {"VYN_vynbase", 0},
    {"VYN_vyncolors", 0},
    {"VYN_stringl", 0},
    {"VYN_dstruct", 0},
    {"VYN_cpuid", 0},
    {"VYN_filesys", 0},
}};

constexpr std::array<TUnitWork, kUnitCount> Work = {{
    {&VynbaseStartup, nullptr},  // VYN_vynbase
    {nullptr, nullptr},          // VYN_vyncolors
    {&detail::StringlStartup, nullptr},  // VYN_stringl
    {nullptr, nullptr},          // VYN_dstruct
    {nullptr, nullptr},          // VYN_cpuid
    {nullptr, nullptr},          // VYN_filesys
}};

// The once-only guards around each unit's work.
template <std::size_t I>
void UnitInit() {
  if (Units[I].Counter-- == 0 && Work[I].Startup) Work[I].Startup();
}

template <std::size_t I>
void UnitFInit() {
  if (Units[I].Counter++ == -1 && Work[I].Shutdown) Work[I].Shutdown();
}

template <std::size_t... I>
constexpr std::array<TPackageUnitEntry, kUnitCount> MakeEntries(std::index_sequence<I...>) {
  return {{{&UnitInit<I>, &UnitFInit<I>}...}};
}

constexpr std::array<TPackageUnitEntry, kUnitCount> Entries =
    MakeEntries(std::make_index_sequence<kUnitCount>{});

// The units the module contains, in the module's listing order.
constexpr const char* kContainedUnits[] = {
    "VYN_dstruct", "VYN_univconst", "VYN_stringl",     "VYN_vynbase",   "VYN_streams",
    "VYN_filesys", "VYN_cpuid",     "VYN_htmlsupport", "VYN_vyncolors", nullptr};

constexpr TPackageInfoTable kDescriptor = {static_cast<Integer>(kUnitCount), Entries.data(),
                                           nullptr, kContainedUnits};

// The host loader's part: loading the library initialises it, unloading finalises it.
struct TLoadHook {
  TLoadHook() { ::Initialize(); }
  ~TLoadHook() { ::Finalize(); }
} LoadHook;

}  // namespace

std::span<const TModuleUnit> ModuleUnits() {
  return Units;
}

}  // namespace vyn

extern "C" {

const TPackageInfoTable* GetPackageInfoTable() {
  return &vyn::kDescriptor;
}

void Initialize() {
  const TPackageInfoTable* D = GetPackageInfoTable();
  for (vyn::Integer I = 0; I < D->UnitCount; ++I) {
    if (D->UnitInfo[I].Init) D->UnitInfo[I].Init();
  }
}

void Finalize() {
  const TPackageInfoTable* D = GetPackageInfoTable();
  for (vyn::Integer I = D->UnitCount - 1; I >= 0; --I) {
    if (D->UnitInfo[I].FInit) D->UnitInfo[I].FInit();
  }
}

}  // extern "C"
