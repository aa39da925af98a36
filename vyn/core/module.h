// The module frame: the entry points through which a host loads and unloads the library, the
// start-up and shut-down order of its units, and the globals through which long computations of
// client code report progress and accept an abort request.
//
// Loading libvynbase.so initialises it: the library's load hook calls Initialize, and its unload
// hook (at dlclose or process exit) calls Finalize. A host that loads the library with dlopen may
// also call the entry points itself:
//
//   void* Lib = dlopen("libvynbase.so.0", RTLD_NOW);
//   auto* Init = reinterpret_cast<void (*)()>(dlsym(Lib, "Initialize"));
//   Init();   // units already started by the load hook do nothing again
//
// Units start in the fixed order VYN_vynbase, VYN_vyncolors, VYN_stringl, VYN_dstruct, VYN_cpuid,
// VYN_filesys and shut down in the reverse order. Each unit keeps a counter that starts at 0:
// Initialize decrements it and runs the unit's start-up work only when it was 0 before;
// Finalize increments it and runs the shut-down work only when it was -1 before. However often
// the module is initialised and finalised, each unit's work runs once, at the first Initialize and
// at the last Finalize.
//
// Start-up work: VYN_vynbase sets ProcStat to 0.0; the other units' work is added to the unit
// table in module.cpp as each unit is built. The name tables of the units are constant data that
// live as long as the library is loaded, so shut-down has no tables to release. Start-up work
// touches only constant-initialised data, so it may run before the other static objects of the
// library are constructed.
#pragma once

#include <span>
#include <string_view>

#include "vyn/core/sharedtypes.h"
#include "vyn/platform/export.h"
#include "vyn/platform/types.h"

extern "C" {

// A unit's start-up or shut-down routine.
typedef void (*TUnitProc)();

// One entry of the module descriptor; either routine may be null.
struct TPackageUnitEntry {
  TUnitProc Init;
  TUnitProc FInit;
};

// The module descriptor returned by GetPackageInfoTable.
struct TPackageInfoTable {
  vyn::Integer UnitCount;             // number of entries in UnitInfo
  const TPackageUnitEntry* UnitInfo;  // the unit entries, in start-up order
  const void* TypeInfo;               // the module's type table; none on this platform (null)
  const char* const* UnitNames;       // the units the module contains, listing order, null-ended
};

// The module descriptor; valid as long as the library is loaded.
VYN_API const TPackageInfoTable* GetPackageInfoTable();
// Runs the start-up routines of the descriptor's entries, first to last.
VYN_API void Initialize();
// Runs the shut-down routines of the descriptor's entries, last to first.
VYN_API void Finalize();

}  // extern "C"

namespace vyn {

// The progress count of a client computation; set to 0.0 by the start-up of VYN_vynbase. The
// library itself neither reads nor writes ProcStat, LastProcStat, AbortMathProc and
// MathFeedBackProc after that: they are for client code, plain variables used from one thread.
extern VYN_API double ProcStat;
extern VYN_API double LastProcStat;                // 0.0 at load
extern VYN_API bool AbortMathProc;                 // false at load
extern VYN_API FeedBackProcType MathFeedBackProc;  // null at load

// A unit of the start-up table as it stands now.
struct TModuleUnit {
  std::string_view Name;  // "VYN_vynbase", ...
  Integer Counter;        // 0: not initialised; -n: initialised n times more than finalised
  bool Initialized() const { return Counter < 0; }
};

// The units of the start-up table, in start-up order.
VYN_API std::span<const TModuleUnit> ModuleUnits();

}  // namespace vyn
