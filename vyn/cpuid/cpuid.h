// The processor identification unit: whether the processor answers the CPUID instruction, its
// vendor, signature and feature words, marketing name and brand index, the number of processors,
// the historic floating-point division flaw, and the clock frequency measured with the time-stamp
// counter. All functions are free functions without state.
//
//   if (CPU_IDSupport()) {
//     String Vendor = CPU_VendorString();                 // u"GenuineIntel", u"AuthenticAMD"
//     Integer Family = CPU_Family();                      // 6, 15 ...
//     bool Sse2 = (CPU_FeatureSet() >> cpuft_simd2 & 1) != 0;
//     String Sse2Text = String(CPUFeatureNames[cpuft_simd2]);  // u"SSE2 (WNI) instructions"
//   }
//   Single MHz = CPU_Speed(200);                          // busy-waits 200 ms
//
// The functions that read the processor do it through one guarded query: when the processor has
// no CPUID instruction they raise EVYNCpuIdError "Cannot acquire CPU information (CPUID not
// supported)", and when it lacks the leaf (the query number) a function needs, EVYNCpuIdError
// "CPUID: execution level not supported". A leaf below 0x80000000 is available up to the highest
// basic leaf (EAX of leaf 0), a leaf from 0x80000000 on up to the highest extended leaf (EAX of
// leaf 0x80000000); see CPU_LeafAvailable. CPUID is executed with ECX = 0.
//
// CPUID exists on x86 processors only. Elsewhere CPU_IDSupport is false, every function that
// reads CPUID raises the first error above, CPU_Speed returns 0 and CPU_FDIVBugPresent false;
// CPU_Count works everywhere.
//
// The second half of this header holds the decoding under these functions as pure functions of
// register values (CPU_VendorStringOf, CPU_FamilyOf, CPU_MarketNameOf ...): the queries above are
// exactly these applied to what the processor answers, and they serve callers that hold register
// values of their own (a log, a report from another machine).
#pragma once

#include <array>
#include <string_view>

#include "vyn/core/errors.h"
#include "vyn/platform/export.h"
#include "vyn/platform/types.h"

namespace vyn {

// The bits of the feature word CPU_FeatureSet (EDX of leaf 1), named by their historic meaning:
// the ordinal of each value is the number of its bit. On current processors bit 10 is reserved,
// bit 28 tells that the package holds several logical processors and bit 31 is Intel's
// "pending break enable"; 3DNow! is bit 31 of CPU_ExtendedFeatureSet on the AMD processors that
// have it. The names and the descriptions in CPUFeatureNames stay as they were published.
enum TCPUFeatures : uint8_t {
  cpuft_fpu,
  cpuft_vme,
  cpuft_de,
  cpuft_pse,
  cpuft_tsc,
  cpuft_msr,
  cpuft_pae,
  cpuft_mce,
  cpuft_cx8,
  cpuft_apic,
  cpuft_sepamd,
  cpuft_sep,
  cpuft_mtrr,
  cpuft_pge,
  cpuft_mca,
  cpuft_cmov,
  cpuft_pat,
  cpuft_pse36,
  cpuft_serial,
  cpuft_clflush,
  cpuft_reserved1,
  cpuft_dts,
  cpuft_acpi,
  cpuft_mmx,
  cpuft_xsr,
  cpuft_simd,
  cpuft_simd2,
  cpuft_ss,
  cpuft_reserved2,
  cpuft_tm,
  cpuft_ia64,
  cpuft_3dnow,
};

// The description of each feature bit, e.g. CPUFeatureNames[cpuft_mmx] is "MultiMedia Extensions".
// The entries are views of constant text that lives as long as the program.
extern VYN_API const TStaticArray<std::u16string_view, cpuft_fpu, cpuft_3dnow> CPUFeatureNames;

// ---------------------------------------------------------------------------------------------
// Queries of this processor

// True when the processor has the CPUID instruction: the ID bit (bit 21, mask 0x200000) of the
// flags register can be changed. The flags register is left as it was. False off x86. Never
// raises.
VYN_API bool CPU_IDSupport();

// The number of logical processors the operating system has online (at least 1). Never raises.
VYN_API Integer CPU_Count();

// The vendor text, 12 characters: EBX, EDX and ECX of leaf 0 as text, e.g. "GenuineIntel",
// "AuthenticAMD".
VYN_API String CPU_VendorString();

// The processor signature, EAX of leaf 1 (stepping, model, family, type and their extensions).
VYN_API Cardinal CPU_Signature();

// The feature word, EDX of leaf 1: bit n is set when the feature TCPUFeatures(n) is present.
VYN_API Cardinal CPU_FeatureSet();

// The extended feature word, EDX of leaf 0x80000001.
VYN_API Cardinal CPU_ExtendedFeatureSet();

// The brand index, the low byte of EBX of leaf 1 (0 on most processors since 2002).
VYN_API Integer CPU_BrandID();

// The bit fields of CPU_Signature (see CPU_SteppingOf ... below). The family and model shown by
// operating systems combine two fields each: the family is CPU_Family, plus CPU_ExFamily when
// CPU_Family is 15; the model is CPU_Model, plus 16 * CPU_ExModel when the family is 6 or more.
VYN_API Integer CPU_Type();
VYN_API Integer CPU_Family();
VYN_API Integer CPU_ExFamily();
VYN_API Integer CPU_Model();
VYN_API Integer CPU_ExModel();
VYN_API Integer CPU_Stepping();

// True when the signature's type field is 1 (an OverDrive processor).
VYN_API bool CPU_OverDrive();

// True when the processor's floating-point unit has the division flaw of early Pentium processors:
// (4195835 / 3145727) * 3145727 - 4195835, computed at extended precision, is not 0. False off
// x86. Never raises.
VYN_API bool CPU_FDIVBugPresent();

// 24 upper-case hexadecimal digits made of leaf 1 read twice: EAX of the first reading, EDX and
// ECX of the second (the signature and the two leaf-1 feature words). It tells processor models
// apart, not processors of one model: no processor since 2000 reports a serial number of its own.
VYN_API String CPU_SerialNumber();

// The marketing name from the leaves 0x80000002 to 0x80000004, cleaned as CPU_MarketNameOf says,
// e.g. "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz".
VYN_API String CPU_MarketName();

// The clock of the time-stamp counter in MHz, measured against the monotonic millisecond clock
// over Wait milliseconds of busy waiting on the calling thread: the measurement starts when the
// millisecond clock next changes and ends when it has advanced by Wait, and the counted cycles are
// divided by the milliseconds that actually passed (CPU_SpeedOf). On current processors the
// counter runs at a constant rate, the nominal clock, whatever the clock of the moment.
// - For the measurement the calling thread's scheduling is raised as far as the process is
//   allowed: to the real-time policy (first in, first out, top priority) where it may, else to
//   the lowest nice value it may take. A thread already scheduled at least as high keeps its
//   scheduling; other threads are not touched. The previous scheduling is restored afterwards.
// - The calling thread is busy for the whole wait (about Wait + 1 ms); at real-time priority it
//   keeps other work off its processor meanwhile. 200 ms measure to about 0.5 %.
// - Wait = 0 returns 0 at once. Without a usable time-stamp counter (no CPUID, no counter, or
//   the counter disabled for the process) it returns 0. Never raises.
VYN_API Single CPU_Speed(Cardinal Wait);

// ---------------------------------------------------------------------------------------------
// Decoding of register values

// The four registers CPUID answers for one leaf.
struct TCPUIDRegisters {
  Cardinal EAX = 0;
  Cardinal EBX = 0;
  Cardinal ECX = 0;
  Cardinal EDX = 0;
};

// Whether Leaf may be queried on a processor whose highest basic leaf is MaxBasic (EAX of leaf 0)
// and highest extended leaf MaxExtended (EAX of leaf 0x80000000): a leaf below 0x80000000 when it
// is at most MaxBasic, a leaf from 0x80000000 on when MaxExtended is at least 0x80000000 and the
// leaf at most MaxExtended.
VYN_API bool CPU_LeafAvailable(Cardinal Leaf, Cardinal MaxBasic, Cardinal MaxExtended);

// Four characters: the bytes of Register from the lowest to the highest, byte b the character of
// code b (NUL bytes included).
VYN_API String CPU_RegisterText(Cardinal Register);

// The vendor text of leaf 0: the text of EBX, EDX, then ECX.
VYN_API String CPU_VendorStringOf(const TCPUIDRegisters& Leaf0);

// The fields of a signature (EAX of leaf 1); bit 0 is the least significant.
VYN_API Integer CPU_SteppingOf(Cardinal Signature);  // bits 0-3
VYN_API Integer CPU_ModelOf(Cardinal Signature);     // bits 4-7
VYN_API Integer CPU_FamilyOf(Cardinal Signature);    // bits 8-11
VYN_API Integer CPU_TypeOf(Cardinal Signature);      // bits 12-13
VYN_API Integer CPU_ExModelOf(Cardinal Signature);   // bits 16-19
VYN_API Integer CPU_ExFamilyOf(Cardinal Signature);  // bits 20-27
VYN_API bool CPU_OverDriveOf(Cardinal Signature);    // type field = 1

// The brand index of leaf 1: the low byte of its EBX.
VYN_API Integer CPU_BrandIDOf(const TCPUIDRegisters& Leaf1);

// The serial-number text of two readings of leaf 1: First.EAX, Second.EDX, Second.ECX, each as 8
// upper-case hexadecimal digits.
VYN_API String CPU_SerialNumberOf(const TCPUIDRegisters& First, const TCPUIDRegisters& Second);

// The marketing name of the leaves 0x80000002, 0x80000003 and 0x80000004 in that order: the text
// of EAX, EBX, ECX and EDX of each (48 characters), without the characters of code 32 or less at
// its start and end (blanks and the NUL padding). When a character of code below 32 remains
// inside, the result is "unknown". A name of nothing but such characters gives "".
VYN_API String CPU_MarketNameOf(const std::array<TCPUIDRegisters, 3>& Leaves);

// The clock in MHz of Cycles counted over Milliseconds: Cycles / (1000 * Milliseconds), the
// cycles per microsecond. 0 milliseconds give 0.
VYN_API Single CPU_SpeedOf(UInt64 Cycles, UInt64 Milliseconds);

}  // namespace vyn
