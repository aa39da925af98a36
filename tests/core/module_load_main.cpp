// Loads libvynbase.so with dlopen, as a host's package loader does, in a program that is not
// linked with the library, and drives the module entry points by hand.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <span>
#include <string_view>

#include "vyn/core/module.h"

namespace {

using TEntry = void (*)();
using TUnits = std::span<const vyn::TModuleUnit> (*)();

class ModuleLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    Lib = dlopen(VYN_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(Lib, nullptr) << dlerror();
  }
  void TearDown() override {
    if (Lib) dlclose(Lib);
  }
  template <typename T>
  T Symbol(const char* Name) {
    void* P = dlsym(Lib, Name);
    EXPECT_NE(P, nullptr) << Name;
    return reinterpret_cast<T>(P);
  }

  void* Lib = nullptr;
};

TEST_F(ModuleLoad, GlobalsHoldTheirInitialValuesRightAfterLoad) {
  // The globals of namespace vyn, by their C++ symbol names.
  EXPECT_EQ(*Symbol<double*>("_ZN3vyn8ProcStatE"), 0.0);
  EXPECT_EQ(*Symbol<double*>("_ZN3vyn12LastProcStatE"), 0.0);
  EXPECT_FALSE(*Symbol<bool*>("_ZN3vyn13AbortMathProcE"));
  EXPECT_EQ(*Symbol<vyn::FeedBackProcType*>("_ZN3vyn16MathFeedBackProcE"), nullptr);
}

TEST_F(ModuleLoad, EachUnitsWorkRunsOnceHoweverOftenTheEntriesAreCalled) {
  auto Initialize = Symbol<TEntry>("Initialize");
  auto Finalize = Symbol<TEntry>("Finalize");
  auto Units = Symbol<TUnits>("_ZN3vyn11ModuleUnitsEv");
  auto* ProcStat = Symbol<double*>("_ZN3vyn8ProcStatE");
  ASSERT_TRUE(Initialize && Finalize && Units && ProcStat);

  // The load hook has initialised every unit once.
  for (const auto& U : Units()) EXPECT_EQ(U.Counter, -1) << U.Name;
  EXPECT_EQ(*ProcStat, 0.0);

  *ProcStat = 7.0;
  Initialize();
  Initialize();
  EXPECT_EQ(*ProcStat, 7.0);  // VYN_vynbase's start-up work did not run again
  for (const auto& U : Units()) EXPECT_EQ(U.Counter, -3) << U.Name;
  Finalize();
  Finalize();
  for (const auto& U : Units()) {
    EXPECT_EQ(U.Counter, -1) << U.Name;
    EXPECT_TRUE(U.Initialized()) << U.Name;  // still initialised until the unload hook
  }

  // Finalizing to the end runs the shut-down work once; a new Initialize starts the units again.
  Finalize();
  for (const auto& U : Units()) EXPECT_EQ(U.Counter, 0) << U.Name;
  Initialize();
  EXPECT_EQ(*ProcStat, 0.0);  // the start-up work ran again, once
  for (const auto& U : Units()) EXPECT_EQ(U.Counter, -1) << U.Name;
}

}  // namespace
