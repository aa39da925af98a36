/*
 * Reports which optional instructions this processor has, for picking a faster code path at run
 * time. On x86 it reads CPUID leaves 1 and 7 once and caches the result. Elsewhere every feature
 * is false.
 */
#include "vyn/dstruct/detail/cpufeatures.h"

#if VYN_CPU_X86
#include <cpuid.h>
#endif

namespace vyn::detail {
namespace {

#if VYN_CPU_X86
TCpuFeatures QueryCpu() {
  TCpuFeatures F;
  unsigned A = 0, B = 0, C = 0, D = 0;
  if (__get_cpuid(1, &A, &B, &C, &D) == 0) return F;
  const bool Ssse3 = (C & bit_SSSE3) != 0;
  const bool Sse41 = (C & bit_SSE4_1) != 0;
  F.Pclmul = (C & bit_PCLMUL) != 0 && Sse41;
  // When leaf 7 is unavailable, Sha stays false.
  if (__get_cpuid_count(7, 0, &A, &B, &C, &D) != 0) F.Sha = (B & bit_SHA) != 0 && Ssse3 && Sse41;
  return F;
}
#else
TCpuFeatures QueryCpu() {
  return {};
}
#endif

}  // namespace

const TCpuFeatures& CpuFeatures() {
  static const TCpuFeatures Features = QueryCpu();
  return Features;
}

}  // namespace vyn::detail
