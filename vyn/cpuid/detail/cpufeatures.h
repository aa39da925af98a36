// The library's one way to ask the processor: whether it has the CPUID instruction, CPUID itself,
// and what the processor offers beyond the base instruction set for the units that pick a faster
// code path at run time (the CRC-32 and SHA-1 of the checksums today). The processor unit's
// queries (cpuid.h) stand on the same executor, through the guarded query below.
//
//   if (detail::CpuFeatures().Pclmul) ...   // carry-less multiplication with SSE4.1 may be used
//   TCPUIDRegisters R = detail::GuardedCpuId(detail::ThisProcessor(), 1);   // may raise
#pragma once

#include <functional>

#include "vyn/cpuid/cpuid.h"
#include "vyn/platform/export.h"
#include "vyn/platform/types.h"

#if defined(__x86_64__) || defined(__i386__)
#define VYN_CPU_X86 1
#else
#define VYN_CPU_X86 0
#endif

namespace vyn::detail {

// The first extended leaf; its EAX is the highest extended leaf.
inline constexpr Cardinal kCpuIdExtendedBase = 0x80000000;

// True when the processor has CPUID (the ID bit of the flags register can be changed); always
// false off x86. Asked once.
bool CpuIdAvailable();

// Executes CPUID once for Leaf with ECX = SubLeaf. Only to be called when CpuIdAvailable(); a
// leaf beyond the processor's highest answers whatever the processor answers (no check here).
TCPUIDRegisters ExecuteCpuId(Cardinal Leaf, Cardinal SubLeaf = 0);

struct TCpuFeatures {
  bool Pclmul = false;  // PCLMULQDQ, with SSE4.1
  bool Sha = false;     // the SHA extensions, with SSSE3 and SSE4.1
};

// The features of this processor, asked once (CPUID leaves 1 and 7, each where the processor has
// it). Every feature reads false off x86 and where its prerequisites are missing.
const TCpuFeatures& CpuFeatures();

// ---------------------------------------------------------------------------------------------
// The guarded query of the processor unit

// A processor as the guarded query sees it: whether it has CPUID, and CPUID (ECX = 0).
struct TCpuIdProcessor {
  std::function<bool()> IdSupport;
  std::function<TCPUIDRegisters(Cardinal Leaf)> Execute;
};

// This processor: CPU_IDSupport and ExecuteCpuId.
VYN_API const TCpuIdProcessor& ThisProcessor();

// The registers of Leaf on Processor, checked first:
// 1. Without CPUID, raises EVYNCpuIdError "Cannot acquire CPU information (CPUID not supported)".
// 2. Leaf is checked with CPU_LeafAvailable against EAX of leaf 0 and, for a leaf from
//    0x80000000 on, EAX of leaf 0x80000000; when it is not available, raises EVYNCpuIdError
//    "CPUID: execution level not supported".
// 3. CPUID is executed Repeat times (at least once) and the last answer returned.
VYN_API TCPUIDRegisters GuardedCpuId(const TCpuIdProcessor& Processor, Cardinal Leaf,
                                     Integer Repeat = 1);

}  // namespace vyn::detail
