// The processor queries and their decoding. Every query is one guarded CPUID (detail/
// cpufeatures.h) and a decoding function; CPU_Speed is in cpuspeed.cpp.
#include "vyn/cpuid/cpuid.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "vyn/cpuid/detail/cpufeatures.h"
#include "vyn/platform/strings.h"

namespace vyn {

// clang-format off
const TStaticArray<std::u16string_view, cpuft_fpu, cpuft_3dnow> CPUFeatureNames = {{
    u"Floating Point Unit",
    u"V86 Mode Extensions",
    u"Debug Extensions - I/O breakpoints supported",
    u"Page Size Extensions (4 MB pages supported)",
    u"Time Stamp Counter and RDTSC instruction are available",
    u"Model Specific Registers",
    u"Physical Address Extensions (36-bit address, 2MB pages)",
    u"Machine Check Exception supported",
    u"Compare Exchange Eight Byte instruction available",
    u"Local APIC present (multiprocessor operation support)",
    u"Fast system calls (AMD only)",
    u"Fast system calls",
    u"Memory Type Range Registers",
    u"Page Global Enable",
    u"Machine Check Architecture",
    u"Conditional MOVe instructions",
    u"Page Attribute Table",
    u"36 bit Page Size Extensions",
    u"Processor Serial Number",
    u"Cache Flush",
    u"reserved",
    u"Debug Trace Store",
    u"ACPI support",
    u"MultiMedia Extensions",
    u"FXSAVE and FXRSTOR instructions",
    u"SSE instructions",
    u"SSE2 (WNI) instructions",
    u"self snoop",
    u"reserved",
    u"Automatic clock control",
    u"IA64 instructions",
    u"3DNow! instructions available",
}};
// clang-format on
static_assert(decltype(CPUFeatureNames)::Length == 32, "one description per feature bit");

namespace {

// The leaves the queries read.
constexpr Cardinal kLeafVendor = 0;
// The signature leaf also supplies the feature word and the brand index, and CPU_SerialNumber
// reads it twice.
constexpr Cardinal kLeafSignature = 1;
constexpr Cardinal kLeafExtendedFeatures = 0x80000001;
constexpr Cardinal kLeafMarketName = 0x80000002;  // and the two after it

// Leaves up to this value, 0x7FFFFFFF, count as basic in CPU_LeafAvailable; leaves above it are
// extended.
constexpr Cardinal kMaxBasicLeaf = detail::kCpuIdExtendedBase - 1;

// Each call first reads leaf 0 (and leaf 0x80000000 for an extended leaf) to check availability,
// then the leaf itself, raising EVYNCpuIdError when CPUID or the leaf is missing.
TCPUIDRegisters Query(Cardinal Leaf) {
  return detail::GuardedCpuId(detail::ThisProcessor(), Leaf);
}

// Bits First .. First + Count - 1 of Value.
Integer Field(Cardinal Value, int First, int Count) {
  // Count must stay below 32 for the mask shift; callers use at most 8. For the signature
  // 0x000906EA the fields give stepping 10, model 14, family 6 and extended model 9.
  return static_cast<Integer>((Value >> First) & ((Cardinal{1} << Count) - 1));
}

void AppendHex(String& Text, Cardinal Value) {
  char Digits[9];
  // Nine bytes hold the eight digits of a 32-bit value plus the terminating NUL.
  std::snprintf(Digits, sizeof Digits, "%08X", Value);
  Text += Latin1ToString(Digits);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Decoding

bool CPU_LeafAvailable(Cardinal Leaf, Cardinal MaxBasic, Cardinal MaxExtended) {
  if (Leaf <= kMaxBasicLeaf) return Leaf <= MaxBasic;
  // A MaxExtended below the base means the processor has no extended leaves, so callers that pass
  // 0 reject every extended leaf.
  return MaxExtended >= detail::kCpuIdExtendedBase && Leaf <= MaxExtended;
}

String CPU_RegisterText(Cardinal Register) {
  String Text(4, u'\0');
  // The lowest byte comes first, so 0x756E6547 gives "Genu".
  for (int I = 0; I < 4; ++I) Text[I] = static_cast<char16_t>((Register >> (8 * I)) & 0xFF);
  return Text;
}

String CPU_VendorStringOf(const TCPUIDRegisters& Leaf0) {
  // The vendor text runs EBX, EDX, ECX, not in register order: "Genu", "ineI", "ntel".
  return CPU_RegisterText(Leaf0.EBX) + CPU_RegisterText(Leaf0.EDX) + CPU_RegisterText(Leaf0.ECX);
}

Integer CPU_SteppingOf(Cardinal Signature) {
  return Field(Signature, 0, 4);
}
Integer CPU_ModelOf(Cardinal Signature) {
  return Field(Signature, 4, 4);
}
Integer CPU_FamilyOf(Cardinal Signature) {
  return Field(Signature, 8, 4);
}
Integer CPU_TypeOf(Cardinal Signature) {
  return Field(Signature, 12, 2);
}
Integer CPU_ExModelOf(Cardinal Signature) {
  return Field(Signature, 16, 4);
}
Integer CPU_ExFamilyOf(Cardinal Signature) {
  return Field(Signature, 20, 8);
}
bool CPU_OverDriveOf(Cardinal Signature) {
  return CPU_TypeOf(Signature) == 1;
}

Integer CPU_BrandIDOf(const TCPUIDRegisters& Leaf1) {
  return Field(Leaf1.EBX, 0, 8);
}

String CPU_SerialNumberOf(const TCPUIDRegisters& First, const TCPUIDRegisters& Second) {
  String Text;
  AppendHex(Text, First.EAX);
  AppendHex(Text, Second.EDX);
  AppendHex(Text, Second.ECX);
  return Text;
}

String CPU_MarketNameOf(const std::array<TCPUIDRegisters, 3>& Leaves) {
  String Name;
  for (const TCPUIDRegisters& R : Leaves) {
    Name += CPU_RegisterText(R.EAX) + CPU_RegisterText(R.EBX) + CPU_RegisterText(R.ECX) +
            CPU_RegisterText(R.EDX);
  }
  // The code test C <= u' ' treats blanks and the NUL padding alike, for trimming at both ends.
  const auto Padding = [](char16_t C) { return C <= u' '; };
  const auto First = std::find_if_not(Name.begin(), Name.end(), Padding);
  // base() of the reverse iterator points just past the last character that is not padding.
  const auto Last = std::find_if_not(Name.rbegin(), Name.rend(), Padding).base();
  // A name made only of padding leaves First at or past Last, and the result is empty.
  if (First >= Last) return String();
  String Clean(First, Last);
  // A control character left inside after trimming makes the whole name "unknown".
  if (std::any_of(Clean.begin(), Clean.end(), [](char16_t C) { return C < u' '; })) {
    return u"unknown";
  }
  return Clean;
}

Single CPU_SpeedOf(UInt64 Cycles, UInt64 Milliseconds) {
  // Returning 0 avoids a division by zero.
  if (Milliseconds == 0) return 0;
  // Cycles per microsecond equal MHz: 640,000,000 cycles over 200 ms give 640e6 / 200,000 = 3200.
  return static_cast<Single>(static_cast<double>(Cycles) /
                             (1000.0 * static_cast<double>(Milliseconds)));
}

// ---------------------------------------------------------------------------------------------
// Queries

bool CPU_IDSupport() {
  return detail::CpuIdAvailable();
}

Integer CPU_Count() {
  const long Online = sysconf(_SC_NPROCESSORS_ONLN);
  // sysconf gives -1 on failure, which becomes 1; large counts are clamped to the largest 32-bit
  // Integer.
  return Online < 1 ? 1 : static_cast<Integer>(std::min<long>(Online, 0x7FFFFFFF));
}

String CPU_VendorString() {
  return CPU_VendorStringOf(Query(kLeafVendor));
}

// Each signature accessor below runs its own guarded query, so every call rereads leaf 1.
Cardinal CPU_Signature() {
  return Query(kLeafSignature).EAX;
}

Cardinal CPU_FeatureSet() {
  return Query(kLeafSignature).EDX;
}

Cardinal CPU_ExtendedFeatureSet() {
  return Query(kLeafExtendedFeatures).EDX;
}

Integer CPU_BrandID() {
  return CPU_BrandIDOf(Query(kLeafSignature));
}

Integer CPU_Type() {
  return CPU_TypeOf(CPU_Signature());
}
Integer CPU_Family() {
  return CPU_FamilyOf(CPU_Signature());
}
Integer CPU_ExFamily() {
  return CPU_ExFamilyOf(CPU_Signature());
}
Integer CPU_Model() {
  return CPU_ModelOf(CPU_Signature());
}
Integer CPU_ExModel() {
  return CPU_ExModelOf(CPU_Signature());
}
Integer CPU_Stepping() {
  return CPU_SteppingOf(CPU_Signature());
}
bool CPU_OverDrive() {
  return CPU_OverDriveOf(CPU_Signature());
}

bool CPU_FDIVBugPresent() {
#if VYN_CPU_X86
  // volatile keeps the compiler from computing it; long double is the x87 unit's extended format.
  volatile Extended X = 4195835.0L;
  volatile Extended Y = 3145727.0L;
  const Extended Result = (X / Y) * Y - X;
  return Result != 0;
#else
  return false;
#endif
}

String CPU_SerialNumber() {
  // Two separate readings of leaf 1 supply the parts that CPU_SerialNumberOf combines.
  const TCPUIDRegisters First = Query(kLeafSignature);
  const TCPUIDRegisters Second = Query(kLeafSignature);
  return CPU_SerialNumberOf(First, Second);
}

String CPU_MarketName() {
  std::array<TCPUIDRegisters, 3> Leaves;
  // This reads leaves 0x80000002, 0x80000003 and 0x80000004. Each query checks availability, so a
  // processor whose highest extended leaf is below 0x80000004 raises EVYNCpuIdError.
  for (Cardinal I = 0; I < Leaves.size(); ++I) Leaves[I] = Query(kLeafMarketName + I);
  return CPU_MarketNameOf(Leaves);
}

}  // namespace vyn
