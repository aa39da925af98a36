#include "vyn/cpuid/detail/cpufeatures.h"

#include <algorithm>

#if VYN_CPU_X86
#include <cpuid.h>
#endif

namespace vyn::detail {
namespace {

#if VYN_CPU_X86
constexpr unsigned long long kIdFlag = 0x200000;  // bit 21 of the flags register

// The flags register, read and written through the compiler's builtins so that the stack the
// compiler keeps below the stack pointer is respected.
#if defined(__x86_64__)
unsigned long long ReadFlags() {
  return __builtin_ia32_readeflags_u64();
}
void WriteFlags(unsigned long long Flags) {
  __builtin_ia32_writeeflags_u64(Flags);
}
#else
unsigned long long ReadFlags() {
  return __builtin_ia32_readeflags_u32();
}
void WriteFlags(unsigned long long Flags) {
  __builtin_ia32_writeeflags_u32(static_cast<unsigned>(Flags));
}
#endif

// Inverts the ID bit, writes the flags back and reads them again; the bit sticks only where
// CPUID exists. The original flags are written back afterwards.
bool ProbeIdFlag() {
  const unsigned long long Before = ReadFlags();
  WriteFlags(Before ^ kIdFlag);
  const unsigned long long After = ReadFlags();
  WriteFlags(Before);
  return ((Before ^ After) & kIdFlag) != 0;
}

TCpuFeatures QueryFeatures() {
  TCpuFeatures F;
  if (!CpuIdAvailable()) return F;
  const Cardinal MaxBasic = ExecuteCpuId(0).EAX;
  if (!CPU_LeafAvailable(1, MaxBasic, 0)) return F;
  const TCPUIDRegisters Leaf1 = ExecuteCpuId(1);
  const bool Ssse3 = (Leaf1.ECX & bit_SSSE3) != 0;
  const bool Sse41 = (Leaf1.ECX & bit_SSE4_1) != 0;
  F.Pclmul = (Leaf1.ECX & bit_PCLMUL) != 0 && Sse41;
  if (CPU_LeafAvailable(7, MaxBasic, 0))
    F.Sha = (ExecuteCpuId(7, 0).EBX & bit_SHA) != 0 && Ssse3 && Sse41;
  return F;
}
#else
bool ProbeIdFlag() {
  return false;
}

TCpuFeatures QueryFeatures() {
  return {};
}
#endif

}  // namespace

bool CpuIdAvailable() {
  static const bool Available = ProbeIdFlag();
  return Available;
}

TCPUIDRegisters ExecuteCpuId([[maybe_unused]] Cardinal Leaf, [[maybe_unused]] Cardinal SubLeaf) {
  TCPUIDRegisters R;
#if VYN_CPU_X86
  __cpuid_count(Leaf, SubLeaf, R.EAX, R.EBX, R.ECX, R.EDX);
#endif
  return R;
}

const TCpuFeatures& CpuFeatures() {
  static const TCpuFeatures Features = QueryFeatures();
  return Features;
}

const TCpuIdProcessor& ThisProcessor() {
  static const TCpuIdProcessor Processor = {
      [] { return CpuIdAvailable(); },
      [](Cardinal Leaf) { return ExecuteCpuId(Leaf); },
  };
  return Processor;
}

TCPUIDRegisters GuardedCpuId(const TCpuIdProcessor& Processor, Cardinal Leaf, Integer Repeat) {
  if (!Processor.IdSupport()) {
    throw EVYNCpuIdError(u"Cannot acquire CPU information (CPUID not supported)");
  }
  const Cardinal MaxBasic = Processor.Execute(0).EAX;
  const Cardinal MaxExtended =
      Leaf >= kCpuIdExtendedBase ? Processor.Execute(kCpuIdExtendedBase).EAX : 0;
  if (!CPU_LeafAvailable(Leaf, MaxBasic, MaxExtended)) {
    throw EVYNCpuIdError(u"CPUID: execution level not supported");
  }
  TCPUIDRegisters R;
  for (Integer I = 0; I < std::max<Integer>(Repeat, 1); ++I) R = Processor.Execute(Leaf);
  return R;
}

}  // namespace vyn::detail
