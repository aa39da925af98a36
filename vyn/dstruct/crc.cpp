// The CRC-16 and CRC-32 of the checksums: portable slicing-by-8 tables and, on x86, folding by
// carry-less multiplication.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "vyn/cpuid/detail/cpufeatures.h"
#include "vyn/dstruct/checksums.h"
#include "vyn/dstruct/detail/checksum_paths.h"
#include "vyn/platform/paths.h"

#if VYN_CPU_X86
#include <immintrin.h>
#endif

namespace vyn {

namespace {

// ---------------------------------------------------------------------------------------------
// Tables. Table 0 is the classic byte table; table k gives the effect of a byte followed by k zero
// bytes, so that eight bytes are folded in with eight independent lookups (slicing by 8).

constexpr Word kCrc16Poly = 0x1021;                   // x^16 + x^12 + x^5 + 1, CCITT
constexpr Cardinal kCrc32PolyReflected = 0xEDB88320;  // ISO 3309 polynomial, bit-reflected
// Eight tables of 1 KiB (CRC-32) take one 64-bit load per step and stay in the first-level cache;
// more slices give little on current processors.
constexpr int kSlices = 8;

using TCrc16Tables = std::array<std::array<Word, 256>, kSlices>;
using TCrc32Tables = std::array<std::array<Cardinal, 256>, kSlices>;

constexpr TCrc16Tables MakeCrc16Tables() {
  TCrc16Tables T{};
  for (unsigned B = 0; B < 256; ++B) {
    unsigned R = B << 8;
    for (int Bit = 0; Bit < 8; ++Bit) R = (R & 0x8000) ? (R << 1) ^ kCrc16Poly : R << 1;
    T[0][B] = static_cast<Word>(R);
  }
  for (int K = 1; K < kSlices; ++K) {
    for (unsigned B = 0; B < 256; ++B) {
      const Word Prev = T[K - 1][B];
      T[K][B] = static_cast<Word>((Prev << 8) ^ T[0][Prev >> 8]);
    }
  }
  return T;
}

constexpr TCrc32Tables MakeCrc32Tables() {
  TCrc32Tables T{};
  for (Cardinal B = 0; B < 256; ++B) {
    Cardinal R = B;
    for (int Bit = 0; Bit < 8; ++Bit) R = (R & 1) ? (R >> 1) ^ kCrc32PolyReflected : R >> 1;
    T[0][B] = R;
  }
  for (int K = 1; K < kSlices; ++K) {
    for (Cardinal B = 0; B < 256; ++B) {
      const Cardinal Prev = T[K - 1][B];
      T[K][B] = (Prev >> 8) ^ T[0][Prev & 0xFF];
    }
  }
  return T;
}

constexpr TCrc16Tables kCrc16 = MakeCrc16Tables();
constexpr TCrc32Tables kCrc32 = MakeCrc32Tables();

// The byte tables are those of CRC-16/XMODEM and of the ISO 3309 CRC-32.
static_assert(kCrc16[0][1] == kCrc16Poly && kCrc16[0][0x80] == 0x9188 && kCrc16[0][255] == 0x1EF0);
static_assert(kCrc32[0][128] == kCrc32PolyReflected && kCrc32[0][1] == 0x77073096 &&
              kCrc32[0][255] == 0x2D02EF8D);

constexpr Word NextCrc16(Byte Data, Word Crc) {
  return static_cast<Word>(kCrc16[0][((Crc >> 8) ^ Data) & 0xFF] ^ ((Crc << 8) & 0xFFFF));
}
constexpr Cardinal NextCrc32(Byte Data, Cardinal Crc) {
  return kCrc32[0][(Data ^ Crc) & 0xFF] ^ (Crc >> 8);
}

constexpr const char kCheckInput[] = "123456789";
constexpr Word Crc16Check(Word Start) {
  Word C = Start;
  for (int I = 0; I < 9; ++I) C = NextCrc16(static_cast<Byte>(kCheckInput[I]), C);
  return C;
}
constexpr Cardinal Crc32Check() {
  Cardinal C = 0xFFFFFFFF;
  for (int I = 0; I < 9; ++I) C = NextCrc32(static_cast<Byte>(kCheckInput[I]), C);
  return ~C;
}
static_assert(Crc16Check(0x0000) == 0x31C3, "CRC-16/XMODEM check value");
static_assert(Crc16Check(0xFFFF) == 0x29B1, "CRC-16/IBM-3740 check value");
static_assert(Crc32Check() == 0xCBF43926, "CRC-32 check value");

inline Cardinal LoadLE32(const Byte* P) {
  Cardinal V;
  std::memcpy(&V, P, 4);
  if constexpr (std::endian::native == std::endian::big) V = __builtin_bswap32(V);
  return V;
}

Word Crc16Update(Word Crc, const Byte* P, std::size_t N) {
  const auto& T = kCrc16;
  for (; N >= 8; N -= 8, P += 8) {
    Crc = static_cast<Word>(T[7][P[0] ^ (Crc >> 8)] ^ T[6][P[1] ^ (Crc & 0xFF)] ^ T[5][P[2]] ^
                            T[4][P[3]] ^ T[3][P[4]] ^ T[2][P[5]] ^ T[1][P[6]] ^ T[0][P[7]]);
  }
  for (; N > 0; --N) Crc = NextCrc16(*P++, Crc);
  return Crc;
}

Cardinal Crc32UpdatePortable(Cardinal Crc, const Byte* P, std::size_t N) {
  const auto& T = kCrc32;
  for (; N >= 8; N -= 8, P += 8) {
    const Cardinal One = LoadLE32(P) ^ Crc;
    const Cardinal Two = LoadLE32(P + 4);
    Crc = T[7][One & 0xFF] ^ T[6][(One >> 8) & 0xFF] ^ T[5][(One >> 16) & 0xFF] ^ T[4][One >> 24] ^
          T[3][Two & 0xFF] ^ T[2][(Two >> 8) & 0xFF] ^ T[1][(Two >> 16) & 0xFF] ^ T[0][Two >> 24];
  }
  for (; N > 0; --N) Crc = NextCrc32(*P++, Crc);
  return Crc;
}

// ---------------------------------------------------------------------------------------------
// CRC-32 by carry-less multiplication: the folding method of Gopal, Ozturk, Guilford, Wolrich,
// Feghali, Dixon and Karakoyunlu, "Fast CRC Computation for Generic Polynomials Using PCLMULQDQ
// Instruction" (Intel white paper 323102, 2009). Four 128-bit lanes are folded forward over
// 64-byte strides, merged into one lane, and the lane is reduced to 32 bits with a Barrett
// reduction. The constants are x^n mod P for the fold distances (4 * 128 + 32 and 4 * 128 - 32
// bits across a stride, 128 +- 32 between lanes, 64 for the last half lane) and floor(x^64 / P),
// in the bit-reflected form the reflected CRC needs, computed here from the polynomial and checked
// against the paper's values below.

#if VYN_CPU_X86
constexpr std::uint64_t kCrc32Poly = 0x104C11DB7;  // with the x^32 term, normal bit order

constexpr std::uint64_t Reflect(std::uint64_t V, int Bits) {
  std::uint64_t R = 0;
  for (int I = 0; I < Bits; ++I) R |= ((V >> I) & 1) << (Bits - 1 - I);
  return R;
}

// x^N mod P, bit-reflected into 32 bits and shifted left by one.
constexpr std::uint64_t FoldConstant(int N) {
  std::uint64_t R = 1;
  for (int I = 0; I < N; ++I) {
    R <<= 1;
    if (R >> 32) R ^= kCrc32Poly;
  }
  return Reflect(R, 32) << 1;
}

// floor(x^64 / P), bit-reflected into 33 bits.
constexpr std::uint64_t BarrettMu() {
  std::uint64_t R = 0, Q = 0;
  for (int I = 64; I >= 0; --I) {
    R = (R << 1) | (I == 64 ? 1 : 0);
    Q <<= 1;
    if (R >> 32) {
      R ^= kCrc32Poly;
      Q |= 1;
    }
  }
  return Reflect(Q, 33);
}

constexpr std::uint64_t kK1 = FoldConstant(4 * 128 + 32), kK2 = FoldConstant(4 * 128 - 32);
constexpr std::uint64_t kK3 = FoldConstant(128 + 32), kK4 = FoldConstant(128 - 32);
constexpr std::uint64_t kK5 = FoldConstant(64);
constexpr std::uint64_t kPolyReflected = Reflect(kCrc32Poly, 33);
constexpr std::uint64_t kMu = BarrettMu();
// The published constants of this folding method for the ISO 3309 polynomial.
static_assert(kK1 == 0x154442BD4 && kK2 == 0x1C6E41596 && kK3 == 0x1751997D0 &&
              kK4 == 0x0CCAA009E && kK5 == 0x163CD6124);
static_assert(kPolyReflected == 0x1DB710641 && kMu == 0x1F7011641);

// The folding loads four lanes of 16 bytes at once, so shorter inputs go to the tables.
constexpr std::size_t kClmulMinimum = 64;

inline __attribute__((target("pclmul,sse4.1"), always_inline)) __m128i Fold(__m128i X, __m128i K,
                                                                            __m128i Next) {
  const __m128i Lo = _mm_clmulepi64_si128(X, K, 0x00);
  const __m128i Hi = _mm_clmulepi64_si128(X, K, 0x11);
  return _mm_xor_si128(_mm_xor_si128(Hi, Lo), Next);
}

inline __attribute__((target("pclmul,sse4.1"), always_inline)) __m128i Load128(const Byte* P) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
}

__attribute__((target("pclmul,sse4.1"))) Cardinal Crc32UpdateClmul(Cardinal Crc, const Byte* P,
                                                                   std::size_t N) {
  if (N < kClmulMinimum) return Crc32UpdatePortable(Crc, P, N);

  const __m128i K1K2 = _mm_set_epi64x(static_cast<long long>(kK2), static_cast<long long>(kK1));
  const __m128i K3K4 = _mm_set_epi64x(static_cast<long long>(kK4), static_cast<long long>(kK3));
  const __m128i K5 = _mm_set_epi64x(0, static_cast<long long>(kK5));
  const __m128i PolyMu =
      _mm_set_epi64x(static_cast<long long>(kMu), static_cast<long long>(kPolyReflected));
  const __m128i Low32 = _mm_setr_epi32(-1, 0, -1, 0);

  __m128i X1 = _mm_xor_si128(Load128(P), _mm_cvtsi32_si128(static_cast<int>(Crc)));
  __m128i X2 = Load128(P + 16);
  __m128i X3 = Load128(P + 32);
  __m128i X4 = Load128(P + 48);
  P += 64;
  N -= 64;

  for (; N >= 64; N -= 64, P += 64) {
    X1 = Fold(X1, K1K2, Load128(P));
    X2 = Fold(X2, K1K2, Load128(P + 16));
    X3 = Fold(X3, K1K2, Load128(P + 32));
    X4 = Fold(X4, K1K2, Load128(P + 48));
  }

  // Four lanes into one, then the remaining whole 16-byte blocks.
  X1 = Fold(X1, K3K4, X2);
  X1 = Fold(X1, K3K4, X3);
  X1 = Fold(X1, K3K4, X4);
  for (; N >= 16; N -= 16, P += 16) X1 = Fold(X1, K3K4, Load128(P));

  // 128 bits to 64.
  __m128i X2r = _mm_clmulepi64_si128(X1, K3K4, 0x10);
  X1 = _mm_xor_si128(_mm_srli_si128(X1, 8), X2r);
  X2r = _mm_srli_si128(X1, 4);
  X1 = _mm_and_si128(X1, Low32);
  X1 = _mm_clmulepi64_si128(X1, K5, 0x00);
  X1 = _mm_xor_si128(X1, X2r);

  // Barrett reduction to 32 bits.
  X2r = _mm_and_si128(X1, Low32);
  X2r = _mm_clmulepi64_si128(X2r, PolyMu, 0x10);
  X2r = _mm_and_si128(X2r, Low32);
  X2r = _mm_clmulepi64_si128(X2r, PolyMu, 0x00);
  X1 = _mm_xor_si128(X1, X2r);
  Crc = static_cast<Cardinal>(_mm_extract_epi32(X1, 1));

  return Crc32UpdatePortable(Crc, P, N);
}
#endif

using TCrc32Fn = Cardinal (*)(Cardinal, const Byte*, std::size_t);

TCrc32Fn Crc32For(detail::TCodePath Path) {
#if VYN_CPU_X86
  if (Path == detail::TCodePath::Processor && detail::CpuFeatures().Pclmul)
    return &Crc32UpdateClmul;
#endif
  (void)Path;
  return &Crc32UpdatePortable;
}

Cardinal Crc32UpdateAuto(Cardinal Crc, const Byte* P, std::size_t N) {
  static const TCrc32Fn Fn = Crc32For(detail::TCodePath::Processor);
  return Fn(Crc, P, N);
}

}  // namespace

Word CalcNextCRC16(Byte Data, Word CRC) {
  return NextCrc16(Data, CRC);
}

Word CRC16ofBuffer(const TBytes& Buffer, Integer NumBytes, TCRC16Mode Mode) {
  const Word Start = Mode == crcCCITT ? 0xFFFF : 0x0000;
  if (NumBytes <= 0) return Start;
  const auto N = std::min(static_cast<std::size_t>(NumBytes), Buffer.size());
  return Crc16Update(Start, Buffer.data(), N);
}

Cardinal CalcNextCRC32(Byte Data, Cardinal CRC) {
  return NextCrc32(Data, CRC);
}

Cardinal CRC32ofBuffer(const TBytes& Buffer, Integer NumBytes) {
  if (NumBytes <= 0) return 0;
  const auto N = std::min(static_cast<std::size_t>(NumBytes), Buffer.size());
  return ~Crc32UpdateAuto(0xFFFFFFFF, Buffer.data(), N);
}

Cardinal CalcCRC32ofFile(const String& FileName) {
  constexpr std::size_t kFileBlock = 4096;  // one page: few system calls, a small stack buffer
  const std::string Host = HostPath(FileName);
  if (Host.empty()) return 0;
  const int Fd = ::open(Host.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) return 0;
  Cardinal Crc = 0xFFFFFFFF;
  Byte Block[kFileBlock];
  for (;;) {
    const ssize_t Got = ::read(Fd, Block, kFileBlock);
    if (Got < 0 && errno == EINTR) continue;
    if (Got < 0) {
      Crc = 0xFFFFFFFF;  // a read error gives 0, as a failed open does
      break;
    }
    if (Got == 0) break;
    Crc = Crc32UpdateAuto(Crc, Block, static_cast<std::size_t>(Got));
  }
  ::close(Fd);
  return ~Crc;
}

namespace detail {

bool HasCrc32ProcessorPath() {
#if VYN_CPU_X86
  return detail::CpuFeatures().Pclmul;
#else
  return false;
#endif
}

Cardinal Crc32Update(Cardinal Crc, const Byte* Data, std::size_t Count, TCodePath Path) {
  return Crc32For(Path)(Crc, Data, Count);
}

}  // namespace detail

}  // namespace vyn
