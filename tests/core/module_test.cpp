// Unit start-up and shut-down: the fixed unit order, nesting counters and package descriptor
// against hand-written lists, and the scramble tables rebuilt from the default seed.
#include "vyn/core/module.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "vyn/platform/random.h"
#include "vyn/text/toolbox.h"

namespace vyn {
namespace {

// Collects the nesting counter of every unit in ModuleUnits() order, so one comparison against a
// vector such as std::vector<Integer>(6, -3) checks all six units at once.
std::vector<Integer> Counters() {
  std::vector<Integer> C;
  for (const TModuleUnit& U : ModuleUnits()) C.push_back(U.Counter);
  return C;
}

// The list must match exactly, so a unit that is added, dropped or moved to another position makes
// the vectors unequal.
TEST(Module, UnitsStartInTheFixedOrder) {
  std::vector<std::string_view> Names;
  for (const TModuleUnit& U : ModuleUnits()) Names.push_back(U.Name);
  EXPECT_EQ(Names, (std::vector<std::string_view>{"VYN_vynbase", "VYN_vyncolors", "VYN_stringl",
                                                  "VYN_dstruct", "VYN_cpuid", "VYN_filesys"}));
}

// A counter of -1 is one Initialize beyond the shut-down state 0; loading the library has already
// made that call.
TEST(Module, LinkingTheLibraryInitialisesItOnce) {
  for (const TModuleUnit& U : ModuleUnits()) {
    EXPECT_EQ(U.Counter, -1) << U.Name;
    EXPECT_TRUE(U.Initialized()) << U.Name;
  }
}

TEST(Module, RepeatedEntriesNestAndRunNoWorkAgain) {
  // Worked trace: the counters start at -1, two Initialize calls take each to -3 and two Finalize
  // calls bring each back to -1. ProcStat is set to 5.0 first because a rerun of the start-up work
  // would put it back to 0.0.
  ProcStat = 5.0;
  Initialize();
  Initialize();
  EXPECT_EQ(Counters(), std::vector<Integer>(6, -3));
  EXPECT_EQ(ProcStat, 5.0);  // the start-up work of VYN_vynbase ran at load, not again
  Finalize();
  Finalize();
  EXPECT_EQ(Counters(), std::vector<Integer>(6, -1));
  // Puts ProcStat back to its load-time 0.0 for the tests that follow.
  ProcStat = 0.0;
}

// UnitInfo holds one Init/FInit pair per unit, while UnitNames is a null-terminated list of nine
// names in its own order, three of which ModuleUnits() does not list.
TEST(Module, DescriptorListsOneEntryPerUnitAndTheContainedUnits) {
  const TPackageInfoTable* D = GetPackageInfoTable();
  ASSERT_NE(D, nullptr);
  EXPECT_EQ(D->UnitCount, 6);
  for (Integer I = 0; I < D->UnitCount; ++I) {
    EXPECT_NE(D->UnitInfo[I].Init, nullptr);
    EXPECT_NE(D->UnitInfo[I].FInit, nullptr);
  }
  EXPECT_EQ(D->TypeInfo, nullptr);
  std::vector<std::string_view> Names;
  for (const char* const* N = D->UnitNames; *N; ++N) Names.push_back(*N);
  EXPECT_EQ(Names, (std::vector<std::string_view>{
                       "VYN_dstruct", "VYN_univconst", "VYN_stringl", "VYN_vynbase", "VYN_streams",
                       "VYN_filesys", "VYN_cpuid", "VYN_htmlsupport", "VYN_vyncolors"}));
}

// All holds the code units 1 to 255, with 0 left out. If re-seeding with DefaultScrambleSeed
// reproduces the load-time output, the tables built at load came from that seed. RandSeed is saved
// and restored around the re-seeding.
TEST(Module, StringUnitStartUpBuiltTheSubstitutionTablesFromTheDefaultSeed) {
  String All;
  for (char16_t C = 1; C < 256; ++C) All.push_back(C);
  const String AtLoad = Scramble(All);
  EXPECT_NE(AtLoad, All);  // not the identity any more
  const Integer Seed = RandSeed;
  InitScramble(DefaultScrambleSeed);
  EXPECT_EQ(Scramble(All), AtLoad);
  RandSeed = Seed;
}

}  // namespace
}  // namespace vyn
