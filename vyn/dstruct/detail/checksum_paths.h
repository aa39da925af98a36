// What the files of the checksums unit share: the byte order of the big-endian codes (SHA-1 words,
// base-85 groups) and the two code paths under CRC32ofBuffer, CalcCRC32ofFile and the SHA-1
// functions: portable code, and the processor's carry-less multiplication (CRC-32) and SHA
// instructions (SHA-1). The public functions pick the processor path once, at run time, when the
// processor has the instructions; these entry points run a chosen path directly, so that both can
// be checked on any machine.
#pragma once

#include <cstddef>

#include "vyn/dstruct/checksums.h"
#include "vyn/platform/export.h"
#include "vyn/platform/types.h"

namespace vyn::detail {

// The 32-bit big-endian number in P[0..3] (P[0] the most significant byte).
inline Cardinal LoadBE32(const Byte* P) {
  return Cardinal{P[0]} << 24 | Cardinal{P[1]} << 16 | Cardinal{P[2]} << 8 | Cardinal{P[3]};
}

enum class TCodePath : uint8_t {
  Portable,   // table lookups (CRC-32) and plain integer code (SHA-1)
  Processor,  // carry-less multiplication / SHA instructions; the portable path where absent
};

// Whether this processor has the instructions of the processor path (x86 PCLMULQDQ with SSE4.1
// for CRC-32; the SHA extensions with SSSE3 and SSE4.1 for SHA-1). Always false off x86.
VYN_API bool HasCrc32ProcessorPath();
VYN_API bool HasSha1ProcessorPath();

// The CRC-32 register after Count bytes of Data, starting from the register Crc (0xFFFFFFFF at
// the start of a message; the CRC-32 is the complement of the final register).
VYN_API Cardinal Crc32Update(Cardinal Crc, const Byte* Data, std::size_t Count, TCodePath Path);

// The SHA-1 of Count bytes of Data.
VYN_API TSHACode Sha1OfBytes(const Byte* Data, std::size_t Count, TCodePath Path);

}  // namespace vyn::detail
