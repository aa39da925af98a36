// Processor identification: the decoding against published register values of Intel and AMD
// processors and hand-made ones, the guarded query against a scripted processor, and the queries
// of this machine against the kernel's report (/proc/cpuinfo), the CPUID instruction executed by
// the test itself and the time-stamp counter's rate measured here against the system clock.
#include "vyn/cpuid/cpuid.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "vyn/cpuid/detail/cpufeatures.h"
#include "vyn/platform/strings.h"

#if VYN_CPU_X86
#include <x86intrin.h>
#endif

namespace vyn {
namespace {

std::string U8(const String& S) {
  return StringToUtf8(S);
}

using TLeaves = std::array<TCPUIDRegisters, 3>;

// ---------------------------------------------------------------------------------------------
// Published register values (leaf: EAX EBX ECX EDX).

// Leaf 0 of Intel and AMD processors: the highest basic leaf and the vendor.
constexpr TCPUIDRegisters kIntelLeaf0 = {0x00000016, 0x756E6547, 0x6C65746E, 0x49656E69};
constexpr TCPUIDRegisters kAmdLeaf0 = {0x00000010, 0x68747541, 0x444D4163, 0x69746E65};

// Core i7-8700: leaf 1, and the name NUL-padded on the right.
constexpr TCPUIDRegisters kI7_8700Leaf1 = {0x000906EA, 0x00100800, 0x7FFAFBBF, 0xBFEBFBFF};
constexpr TLeaves kI7_8700Name = {{{0x65746E49, 0x2952286C, 0x726F4320, 0x4D542865},
                                   {0x37692029, 0x3037382D, 0x50432030, 0x20402055},
                                   {0x30322E33, 0x007A4847, 0x00000000, 0x00000000}}};
// Ryzen 7 5800X: the name blank-padded, then one NUL.
constexpr TLeaves kRyzen5800XName = {{{0x20444D41, 0x657A7952, 0x2037206E, 0x30303835},
                                      {0x2D382058, 0x65726F43, 0x6F725020, 0x73736563},
                                      {0x2020726F, 0x20202020, 0x20202020, 0x00202020}}};
// Pentium 4 (Northwood): the name right-aligned behind blanks.
constexpr TLeaves kPentium4Name = {{{0x20202020, 0x20202020, 0x20202020, 0x6E492020},
                                    {0x286C6574, 0x50202952, 0x69746E65, 0x52286D75},
                                    {0x20342029, 0x20555043, 0x30382E32, 0x007A4847}}};
// A virtual AMD family 1Ah processor (this project's build machine).
constexpr TLeaves kVirtualTurinName = {{{0x6469784F, 0x69562065, 0x61757472, 0x7554206C},
                                        {0x2D6E6972, 0x656B696C, 0x6F725020, 0x73736563},
                                        {0x2020726F, 0x20202020, 0x20202020, 0x00202020}}};

// ---------------------------------------------------------------------------------------------
// Decoding

TEST(CpuIdDecoding, RegisterText) {
  struct Row {
    const char* Name;
    Cardinal Register;
    String Expected;
  };
  const Row Rows[] = {
      {"lowest byte first", 0x756E6547, u"Genu"},
      {"NUL bytes kept", 0x00004100, String(u"\0A\0\0", 4)},
      {"bytes above 127 are Latin-1", 0xFF20E9B5, u"\u00B5\u00E9 \u00FF"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(CPU_RegisterText(R.Register), R.Expected);
  }
}

TEST(CpuIdDecoding, VendorString) {
  struct Row {
    const char* Name;
    TCPUIDRegisters Leaf0;
    const char16_t* Expected;
  };
  const Row Rows[] = {
      {"Intel", kIntelLeaf0, u"GenuineIntel"},
      {"AMD", kAmdLeaf0, u"AuthenticAMD"},
      // The order is EBX, EDX, ECX; ECX before EDX gives "Genuntelinei".
      {"EDX before ECX", {0, 0x756E6547, 0x6C65746E, 0x49656E69}, u"GenuineIntel"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(U8(CPU_VendorStringOf(R.Leaf0)), U8(R.Expected));
  }
}

TEST(CpuIdDecoding, SignatureFields) {
  struct Row {
    const char* Name;
    Cardinal Signature;
    Integer Stepping, Model, Family, Type, ExModel, ExFamily;
    bool OverDrive;
  };
  const Row Rows[] = {
      {"Core i7-8700, family 6 model 9Eh", 0x000906EA, 10, 14, 6, 0, 9, 0, false},
      {"Ryzen 7 5800X, family 19h model 21h", 0x00A20F10, 0, 1, 15, 0, 2, 10, false},
      {"Pentium 4 Northwood", 0x00000F29, 9, 2, 15, 0, 0, 0, false},
      {"Pentium OverDrive, type 1", 0x00001532, 2, 3, 5, 1, 0, 0, true},
      {"dual processor, type 2", 0x0000252C, 12, 2, 5, 2, 0, 0, false},
      {"virtual family 1Ah", 0x00B00F21, 1, 2, 15, 0, 0, 11, false},
      {"zero signature", 0x00000000, 0, 0, 0, 0, 0, 0, false},
      {"every bit: 14-15 and 28-31 belong to no field", 0xFFFFFFFF, 15, 15, 15, 3, 15, 255, false},
      {"only the bits outside the fields", 0xF000C000, 0, 0, 0, 0, 0, 0, false},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(CPU_SteppingOf(R.Signature), R.Stepping);
    EXPECT_EQ(CPU_ModelOf(R.Signature), R.Model);
    EXPECT_EQ(CPU_FamilyOf(R.Signature), R.Family);
    EXPECT_EQ(CPU_TypeOf(R.Signature), R.Type);
    EXPECT_EQ(CPU_ExModelOf(R.Signature), R.ExModel);
    EXPECT_EQ(CPU_ExFamilyOf(R.Signature), R.ExFamily);
    EXPECT_EQ(CPU_OverDriveOf(R.Signature), R.OverDrive);
  }
}

TEST(CpuIdDecoding, BrandIDAndSerialNumber) {
  EXPECT_EQ(CPU_BrandIDOf(kI7_8700Leaf1), 0);
  EXPECT_EQ(CPU_BrandIDOf({0x00000F29, 0x0002090E, 0, 0}), 0x0E);
  // First.EAX, then EDX and ECX of the second reading, 8 upper-case digits each.
  EXPECT_EQ(U8(CPU_SerialNumberOf(kI7_8700Leaf1, kI7_8700Leaf1)), "000906EABFEBFBFF7FFAFBBF");
  EXPECT_EQ(U8(CPU_SerialNumberOf({0xA, 0, 0, 0}, {0xB, 0, 0xC, 0xD})), "0000000A0000000D0000000C");
}

TEST(CpuIdDecoding, MarketName) {
  struct Row {
    const char* Name;
    TLeaves Leaves;
    const char* Expected;
  };
  const Row Rows[] = {
      {"Intel, NUL padding", kI7_8700Name, "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz"},
      {"AMD, blank and NUL padding", kRyzen5800XName, "AMD Ryzen 7 5800X 8-Core Processor"},
      {"Pentium 4, leading blanks", kPentium4Name, "Intel(R) Pentium(R) 4 CPU 2.80GHz"},
      {"virtual family 1Ah", kVirtualTurinName, "Oxide Virtual Turin-like Processor"},
      {"a tab inside", {{{0x09444D41, 0x43595045, 0, 0}, {}, {}}}, "unknown"},
      {"a NUL inside", {{{0x00444D41, 0x43595045, 0, 0}, {}, {}}}, "unknown"},
      {"a control character at the end is padding", {{{0x01444D41, 0, 0, 0}, {}, {}}}, "AMD"},
      {"blanks only", {{{0x20202020, 0x20202020, 0, 0}, {}, {}}}, ""},
      {"no name at all", {}, ""},
      {"all 48 characters",
       {{{0x41414141, 0x41414141, 0x41414141, 0x41414141},
         {0x41414141, 0x41414141, 0x41414141, 0x41414141},
         {0x41414141, 0x41414141, 0x41414141, 0x42414141}}},
       "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAB"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(U8(CPU_MarketNameOf(R.Leaves)), R.Expected);
  }
}

TEST(CpuIdDecoding, LeafAvailable) {
  struct Row {
    const char* Name;
    Cardinal Leaf, MaxBasic, MaxExtended;
    bool Expected;
  };
  const Row Rows[] = {
      {"leaf 0 always", 0, 0, 0, true},
      {"basic leaf at the highest", 0x16, 0x16, 0x80000008, true},
      {"basic leaf beyond the highest", 0x17, 0x16, 0x80000008, false},
      // A basic leaf is never measured against the extended range.
      {"regression: basic leaf below the extended highest", 0x20, 0x16, 0x80000008, false},
      {"extended leaf at the highest", 0x80000008, 0x16, 0x80000008, true},
      {"brand leaf within the extended range", 0x80000004, 0x0D, 0x80000021, true},
      // Extended leaves are measured against the extended range, not passed as negative numbers.
      {"regression: extended leaf beyond the highest", 0x80000002, 0x16, 0x80000001, false},
      {"no extended leaves (Pentium III answers a basic value)", 0x80000001, 3, 0x03020101, false},
      {"leaf 0x80000000 without extended leaves", 0x80000000, 3, 0x03020101, false},
      {"leaf 0x80000000 with extended leaves", 0x80000000, 3, 0x80000000, true},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(CPU_LeafAvailable(R.Leaf, R.MaxBasic, R.MaxExtended), R.Expected);
  }
}

TEST(CpuIdDecoding, SpeedOfCycles) {
  struct Row {
    const char* Name;
    UInt64 Cycles, Milliseconds;
    double Expected;
  };
  const Row Rows[] = {
      {"3.2 GHz over a second", 3200000000ull, 1000, 3200.0},
      {"2096.014 MHz over 200 ms", 419202800ull, 200, 2096.014},
      {"cycles beyond 32 bits", 0x1000000000ull, 1, 68719476.736},
      {"no time", 123456, 0, 0.0},
      {"no cycles", 0, 200, 0.0},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_FLOAT_EQ(CPU_SpeedOf(R.Cycles, R.Milliseconds), static_cast<float>(R.Expected));
  }
}

TEST(CpuIdDecoding, FeatureNames) {
  struct Row {
    TCPUFeatures Feature;
    int Bit;
    const char16_t* Description;
  };
  const Row Rows[] = {
      {cpuft_fpu, 0, u"Floating Point Unit"},
      {cpuft_tsc, 4, u"Time Stamp Counter and RDTSC instruction are available"},
      {cpuft_sepamd, 10, u"Fast system calls (AMD only)"},
      {cpuft_serial, 18, u"Processor Serial Number"},
      {cpuft_reserved1, 20, u"reserved"},
      {cpuft_mmx, 23, u"MultiMedia Extensions"},
      {cpuft_simd2, 26, u"SSE2 (WNI) instructions"},
      {cpuft_3dnow, 31, u"3DNow! instructions available"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Bit);
    EXPECT_EQ(static_cast<int>(R.Feature), R.Bit);
    EXPECT_EQ(CPUFeatureNames[R.Feature], R.Description);
  }
  for (const std::u16string_view Name : CPUFeatureNames) EXPECT_FALSE(Name.empty());
}

// ---------------------------------------------------------------------------------------------
// The guarded query, against a scripted processor

// A processor that answers MaxBasic at leaf 0, MaxExtended at 0x80000000 and the running count of
// its executions in EAX of every other leaf; it records the leaves asked.
struct TScriptedProcessor {
  bool HasCpuId = true;
  Cardinal MaxBasic = 0x16;
  Cardinal MaxExtended = 0x80000008;
  std::vector<Cardinal> Asked;

  detail::TCpuIdProcessor Processor() {
    return {[this] { return HasCpuId; },
            [this](Cardinal Leaf) {
              Asked.push_back(Leaf);
              if (Leaf == 0) return TCPUIDRegisters{MaxBasic, 0x756E6547, 0x6C65746E, 0x49656E69};
              if (Leaf == 0x80000000) return TCPUIDRegisters{MaxExtended, 0, 0, 0};
              return TCPUIDRegisters{static_cast<Cardinal>(Asked.size()), Leaf, 0, 0};
            }};
  }
};

TEST(CpuIdGuardedQuery, Messages) {
  struct Row {
    const char* Name;
    bool HasCpuId;
    Cardinal MaxBasic, MaxExtended, Leaf;
    const char* Message;  // empty: answered
  };
  const char* const kNoCpuId = "Cannot acquire CPU information (CPUID not supported)";
  const char* const kNoLeaf = "CPUID: execution level not supported";
  const Row Rows[] = {
      {"no CPUID", false, 0x16, 0x80000008, 1, kNoCpuId},
      {"no CPUID, leaf 0", false, 0x16, 0x80000008, 0, kNoCpuId},
      {"basic leaf", true, 0x16, 0x80000008, 1, ""},
      {"basic leaf beyond the highest", true, 3, 0x80000008, 4, kNoLeaf},
      {"regression: basic leaf within the extended number", true, 3, 0x80000008, 0x20, kNoLeaf},
      {"extended leaf", true, 3, 0x80000004, 0x80000004, ""},
      {"regression: extended leaf beyond the highest", true, 0x16, 0x80000001, 0x80000002, kNoLeaf},
      {"no extended leaves", true, 3, 0x00000003, 0x80000001, kNoLeaf},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TScriptedProcessor P{R.HasCpuId, R.MaxBasic, R.MaxExtended, {}};
    std::string Message;
    try {
      const TCPUIDRegisters Got = detail::GuardedCpuId(P.Processor(), R.Leaf);
      if (R.Leaf != 0) {
        EXPECT_EQ(Got.EBX, R.Leaf);  // the answer of the leaf asked
      }
    } catch (const EVYNCpuIdError& E) {
      Message = U8(E.Message());
    }
    EXPECT_EQ(Message, R.Message);
    // Without CPUID the processor is never asked; a refused leaf is never executed.
    if (!R.HasCpuId) {
      EXPECT_TRUE(P.Asked.empty());
    }
    if (!Message.empty()) {
      EXPECT_EQ(std::count(P.Asked.begin(), P.Asked.end(), R.Leaf), 0);
    }
  }
}

TEST(CpuIdGuardedQuery, RepeatsAndAnswersTheLast) {
  TScriptedProcessor P;
  // Leaf 0 is asked for the check, then leaf 1 three times: the last answer is the fourth call.
  const TCPUIDRegisters R = detail::GuardedCpuId(P.Processor(), 1, 3);
  EXPECT_EQ(R.EAX, 4u);
  EXPECT_EQ(P.Asked, (std::vector<Cardinal>{0, 1, 1, 1}));
  // A repeat count below 1 still executes once.
  TScriptedProcessor Q;
  EXPECT_EQ(detail::GuardedCpuId(Q.Processor(), 5, 0).EAX, 2u);
  // The extended range is read only for an extended leaf.
  TScriptedProcessor E;
  detail::GuardedCpuId(E.Processor(), 0x80000001);
  EXPECT_EQ(E.Asked, (std::vector<Cardinal>{0, 0x80000000, 0x80000001}));
}

// ---------------------------------------------------------------------------------------------
// This machine

// The first processor's entry of /proc/cpuinfo ("field" -> value) and the number of entries.
struct TCpuInfo {
  std::map<std::string, std::string> Fields;
  int Processors = 0;
  std::set<std::string> Flags;
};

std::string Trim(const std::string& S) {
  const auto B = S.find_first_not_of(" \t");
  if (B == std::string::npos) return "";
  return S.substr(B, S.find_last_not_of(" \t") - B + 1);
}

TCpuInfo ReadCpuInfo() {
  TCpuInfo Info;
  std::ifstream In("/proc/cpuinfo");
  std::string Line;
  while (std::getline(In, Line)) {
    const auto Colon = Line.find(':');
    if (Colon == std::string::npos) continue;
    const std::string Key = Trim(Line.substr(0, Colon));
    const std::string Value = Trim(Line.substr(Colon + 1));
    if (Key == "processor") ++Info.Processors;
    if (Info.Processors == 1 && !Info.Fields.count(Key)) Info.Fields[Key] = Value;
  }
  std::istringstream Flags(Info.Fields["flags"]);
  for (std::string F; Flags >> F;) Info.Flags.insert(F);
  return Info;
}

#if VYN_CPU_X86

// The registers of Leaf from the instruction itself, written out here: an executor and a query
// path independent of the library's.
TCPUIDRegisters DirectCpuId(Cardinal Leaf) {
  TCPUIDRegisters R;
  asm volatile("cpuid" : "=a"(R.EAX), "=b"(R.EBX), "=c"(R.ECX), "=d"(R.EDX) : "a"(Leaf), "c"(0));
  return R;
}

// The marketing name as Linux cleans it: up to the first NUL, without blanks at either end.
std::string KernelStyleName(const TLeaves& Leaves) {
  std::string Bytes(reinterpret_cast<const char*>(Leaves.data()), 48);
  return Trim(Bytes.substr(0, Bytes.find('\0')));
}

class CpuIdMachine : public ::testing::Test {
 protected:
  void SetUp() override {
    Info = ReadCpuInfo();
    if (Info.Processors == 0) GTEST_SKIP() << "no /proc/cpuinfo";
  }
  TCpuInfo Info;
};

TEST_F(CpuIdMachine, IdentityAgreesWithTheKernel) {
  ASSERT_TRUE(CPU_IDSupport());
  EXPECT_EQ(U8(CPU_VendorString()), Info.Fields["vendor_id"]);
  // Linux shows the family with the extended family added for family 15, and the model with the
  // extended model in front from family 6 on.
  const int Family = CPU_Family() == 15 ? CPU_Family() + CPU_ExFamily() : CPU_Family();
  const int Model = Family >= 6 ? CPU_ExModel() * 16 + CPU_Model() : CPU_Model();
  EXPECT_EQ(std::to_string(Family), Info.Fields["cpu family"]);
  EXPECT_EQ(std::to_string(Model), Info.Fields["model"]);
  EXPECT_EQ(std::to_string(CPU_Stepping()), Info.Fields["stepping"]);
  EXPECT_EQ(CPU_Count(), Info.Processors);
  EXPECT_FALSE(CPU_OverDrive());
  EXPECT_FALSE(CPU_FDIVBugPresent());
  // The serial-number text is the signature and the leaf-1 feature words.
  char Serial[32];
  std::snprintf(Serial, sizeof Serial, "%08X%08X%08X", CPU_Signature(), CPU_FeatureSet(),
                DirectCpuId(1).ECX);
  EXPECT_EQ(U8(CPU_SerialNumber()), Serial);
  EXPECT_EQ(CPU_BrandID(), static_cast<Integer>(DirectCpuId(1).EBX & 0xFF));
}

TEST_F(CpuIdMachine, MarketNameAgreesWithTheKernel) {
  const std::string Name = U8(CPU_MarketName());
  if (Name == Info.Fields["model name"]) return;
  // Under some hypervisors the kernel sees other CPUID answers than programs do (the hypervisor
  // intercepts CPUID in the kernel only). Then CPUID executed here shows what programs see.
  TLeaves Leaves;
  for (Cardinal I = 0; I < 3; ++I) Leaves[I] = DirectCpuId(0x80000002 + I);
  const std::string ProgramView = KernelStyleName(Leaves);
  ASSERT_NE(ProgramView, Info.Fields["model name"])
      << "the kernel and programs see the same name, but CPU_MarketName gives '" << Name << "'";
  std::printf("note: the kernel names the processor '%s', CPUID in a program '%s'\n",
              Info.Fields["model name"].c_str(), ProgramView.c_str());
  EXPECT_EQ(Name, ProgramView);
}

TEST_F(CpuIdMachine, FeatureFlagsAgreeWithTheKernel) {
  // Linux's names of the bits of the two feature words.
  struct Flag {
    int Bit;
    const char* Name;
  };
  const Flag Leaf1Flags[] = {
      {cpuft_fpu, "fpu"},         {cpuft_vme, "vme"},     {cpuft_de, "de"},
      {cpuft_pse, "pse"},         {cpuft_tsc, "tsc"},     {cpuft_msr, "msr"},
      {cpuft_pae, "pae"},         {cpuft_mce, "mce"},     {cpuft_cx8, "cx8"},
      {cpuft_apic, "apic"},       {cpuft_sep, "sep"},     {cpuft_mtrr, "mtrr"},
      {cpuft_pge, "pge"},         {cpuft_mca, "mca"},     {cpuft_cmov, "cmov"},
      {cpuft_pat, "pat"},         {cpuft_pse36, "pse36"}, {cpuft_serial, "pn"},
      {cpuft_clflush, "clflush"}, {cpuft_dts, "dts"},     {cpuft_acpi, "acpi"},
      {cpuft_mmx, "mmx"},         {cpuft_xsr, "fxsr"},    {cpuft_simd, "sse"},
      {cpuft_simd2, "sse2"},      {cpuft_ss, "ss"},       {cpuft_reserved2, "ht"},
      {cpuft_tm, "tm"},           {cpuft_ia64, "ia64"},   {cpuft_3dnow, "pbe"},
  };
  const Flag ExtendedFlags[] = {
      {11, "syscall"}, {19, "mp"},     {20, "nx"}, {22, "mmxext"},   {25, "fxsr_opt"},
      {26, "pdpe1gb"}, {27, "rdtscp"}, {29, "lm"}, {30, "3dnowext"}, {31, "3dnow"},
  };
  struct Word {
    const char* Name;
    Cardinal Ours, Direct;
    std::span<const Flag> Flags;
  };
  const Word Words[] = {
      {"leaf 1 EDX", CPU_FeatureSet(), DirectCpuId(1).EDX, Leaf1Flags},
      {"leaf 0x80000001 EDX", CPU_ExtendedFeatureSet(), DirectCpuId(0x80000001).EDX, ExtendedFlags},
  };
  for (const Word& W : Words) {
    SCOPED_TRACE(W.Name);
    EXPECT_EQ(W.Ours, W.Direct);
    for (const Flag& F : W.Flags) {
      SCOPED_TRACE(F.Name);
      const bool Set = (W.Ours >> F.Bit & 1) != 0;
      // Every feature the kernel lists, the processor reports.
      if (Info.Flags.count(F.Name)) {
        EXPECT_TRUE(Set);
      }
      // The kernel withdraws features it does not use or that its hypervisor hides from it.
      if (Set && !Info.Flags.count(F.Name)) {
        std::printf("note: CPUID reports %s, the kernel does not list it\n", F.Name);
      }
    }
  }
}

// The time-stamp counter's rate in MHz, measured against the monotonic clock over Ms
// milliseconds of sleep.
double MeasuredTscMHz(int Ms) {
  timespec T0, T1;
  clock_gettime(CLOCK_MONOTONIC, &T0);
  const UInt64 C0 = __rdtsc();
  const timespec Pause = {Ms / 1000, (Ms % 1000) * 1000000L};
  nanosleep(&Pause, nullptr);
  const UInt64 C1 = __rdtsc();
  clock_gettime(CLOCK_MONOTONIC, &T1);
  const double Us = (T1.tv_sec - T0.tv_sec) * 1e6 + (T1.tv_nsec - T0.tv_nsec) / 1e3;
  return static_cast<double>(C1 - C0) / Us;
}

TEST_F(CpuIdMachine, SpeedIsTheCounterRate) {
  if (!Info.Flags.count("tsc")) GTEST_SKIP() << "no time-stamp counter";
  EXPECT_EQ(CPU_Speed(0), 0.0f);
  // The machine is shared and loaded: a measurement may be disturbed, so a few are allowed.
  std::string Seen;
  for (int Attempt = 0; Attempt < 4; ++Attempt) {
    const double Reference = MeasuredTscMHz(200);
    const double Speed = CPU_Speed(200);
    Seen += " " + std::to_string(Speed) + " vs " + std::to_string(Reference) + ";";
    if (std::fabs(Speed - Reference) <= 0.25 * Reference) return;
  }
  ADD_FAILURE() << "CPU_Speed(200) was never within 25% of the counter's rate:" << Seen;
}

// The scheduling of the thread Tid (0: the calling thread): its policy (without the reset-on-fork
// flag), real-time priority and nice value.
struct TScheduling {
  int Policy = -1;
  int Priority = 0;
  int Nice = 0;
  bool operator==(const TScheduling&) const = default;
};

TScheduling SchedulingOf(pid_t Tid) {
  TScheduling S;
  S.Policy = sched_getscheduler(Tid) & ~SCHED_RESET_ON_FORK;
  sched_param P{};
  sched_getparam(Tid, &P);
  S.Priority = P.sched_priority;
  S.Nice = getpriority(PRIO_PROCESS, static_cast<id_t>(Tid));
  return S;
}

// Runs CPU_Speed(Wait) on a new thread after Prepare (run on that thread) and watches the thread's
// scheduling policy from outside while it measures. On a loaded machine the watcher may not get
// to run during a measurement; so it is done again, a few times at most, until Enough(result).
struct TWatched {
  TScheduling Before, After;
  std::set<int> PoliciesSeen;
  int LowestNiceSeen = 20;
};

template <typename F, typename G>
TWatched WatchSpeed(Cardinal Wait, F Prepare, G Enough) {
  TWatched W;
  for (int Attempt = 0; Attempt == 0 || (Attempt < 5 && !Enough(W)); ++Attempt) {
    std::atomic<pid_t> Tid{0};
    std::atomic<bool> Done{false};
    std::thread Worker([&] {
      Prepare();
      W.Before = SchedulingOf(0);
      Tid = gettid();
      CPU_Speed(Wait);
      W.After = SchedulingOf(0);
      Done = true;
    });
    while (Tid == 0) std::this_thread::yield();
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      const int Policy = sched_getscheduler(Tid) & ~SCHED_RESET_ON_FORK;
      const int Nice = getpriority(PRIO_PROCESS, static_cast<id_t>(Tid.load()));
      if (Done) break;
      if (Policy >= 0) W.PoliciesSeen.insert(Policy);
      W.LowestNiceSeen = std::min(W.LowestNiceSeen, Nice);
    }
    Worker.join();
  }
  return W;
}

// Whether this process may schedule a thread real-time.
bool MayRunRealTime() {
  bool May = false;
  std::thread([&] {
    const sched_param P{.sched_priority = sched_get_priority_min(SCHED_FIFO)};
    May = sched_setscheduler(0, SCHED_FIFO, &P) == 0;
  }).join();
  return May;
}

// Whether this process may lower a thread's nice value (privilege or RLIMIT_NICE).
bool MayLowerNice() {
  bool May = false;
  std::thread([&] {
    May = setpriority(PRIO_PROCESS, 0, getpriority(PRIO_PROCESS, 0) - 1) == 0;
  }).join();
  return May;
}

TEST_F(CpuIdMachine, SpeedRaisesAndRestoresTheScheduling) {
  // A thread at nice 5: raised while it measures (real-time where allowed, else to a lower nice
  // value where allowed), at nice 5 after.
  const bool RealTime = MayRunRealTime();
  const bool Nice = !RealTime && MayLowerNice();
  const TWatched W = WatchSpeed(
      300, [] { setpriority(PRIO_PROCESS, 0, 5); },
      [RealTime, Nice](const TWatched& Seen) {
        if (RealTime) return Seen.PoliciesSeen.count(SCHED_FIFO) != 0;
        return !Nice || Seen.LowestNiceSeen < 5;
      });
  EXPECT_EQ(W.Before.Policy, SCHED_OTHER);
  EXPECT_EQ(W.Before.Nice, 5);
  EXPECT_EQ(W.After, W.Before);
  if (RealTime) {
    EXPECT_TRUE(W.PoliciesSeen.count(SCHED_FIFO)) << "the thread was never seen real-time";
  } else if (Nice) {
    EXPECT_LT(W.LowestNiceSeen, 5) << "the thread's nice value was never seen lowered";
    EXPECT_EQ(W.PoliciesSeen, std::set<int>{SCHED_OTHER});
  } else {
    std::printf("note: the process may raise no thread's scheduling\n");
    EXPECT_EQ(W.LowestNiceSeen, 5);
  }
  // The main thread is not touched.
  EXPECT_EQ(SchedulingOf(0).Policy, SCHED_OTHER);
}

TEST_F(CpuIdMachine, SpeedNeverLowersTheScheduling) {
  if (!MayRunRealTime()) GTEST_SKIP() << "the process may not schedule real-time";
  // A thread already at the top round-robin priority stays there, during and after.
  const int Top = sched_get_priority_max(SCHED_RR);
  const TWatched W = WatchSpeed(
      200,
      [Top] {
        const sched_param P{.sched_priority = Top};
        sched_setscheduler(0, SCHED_RR, &P);
      },
      [](const TWatched& Seen) { return !Seen.PoliciesSeen.empty(); });
  EXPECT_EQ(W.Before.Policy, SCHED_RR);
  EXPECT_EQ(W.Before.Priority, Top);
  EXPECT_EQ(W.After, W.Before);
  EXPECT_EQ(W.PoliciesSeen, std::set<int>{SCHED_RR});
}

#else

TEST(CpuIdMachine, WithoutCpuIdTheQueriesRaise) {
  EXPECT_FALSE(CPU_IDSupport());
  EXPECT_THROW(CPU_VendorString(), EVYNCpuIdError);
  EXPECT_THROW(CPU_MarketName(), EVYNCpuIdError);
  EXPECT_EQ(CPU_Speed(10), 0.0f);
  EXPECT_FALSE(CPU_FDIVBugPresent());
  EXPECT_EQ(CPU_Count(), ReadCpuInfo().Processors);
}

#endif

}  // namespace
}  // namespace vyn
