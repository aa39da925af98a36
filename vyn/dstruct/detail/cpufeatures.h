// What the processor offers beyond the base instruction set, for the units that pick a faster code
// path at run time (the CRC-32 and SHA-1 of the checksums today). The processor is asked once;
// every feature reads false off x86 and where its prerequisites are missing.
//
//   if (detail::CpuFeatures().Pclmul) ...   // carry-less multiplication with SSE4.1 may be used
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#define VYN_CPU_X86 1
#else
#define VYN_CPU_X86 0
#endif

namespace vyn::detail {

struct TCpuFeatures {
  bool Pclmul = false;  // PCLMULQDQ, with SSE4.1
  bool Sha = false;     // the SHA extensions, with SSSE3 and SSE4.1
};

// The features of this processor, asked once (CPUID leaves 1 and 7).
const TCpuFeatures& CpuFeatures();

}  // namespace vyn::detail
