/*
 * Computes CRC-16, CRC-32, SHA-1 and base-85 text for the functions the header declares. The
 * lookup tables and folding constants are built at compile time and checked against known values
 * with static_assert. CRC-32 and SHA-1 each have a portable routine and an x86 routine that uses
 * carry-less multiply or SHA instructions. A function pointer, chosen once from a cached CPU
 * query, picks between the two, and the detail functions let a caller force a path. TSha1 gathers
 * pieces of any size into 64-byte blocks for the chosen block function, and the base-85 codecs
 * stream through 64 KiB reader and writer buffers.
 */
#include "vyn/dstruct/checksums.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "vyn/dstruct/detail/checksum_paths.h"
#include "vyn/platform/paths.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
// Only x86 builds compile the carry-less multiplication and SHA routines; other targets have just
// the portable code.
#define VYN_CHECKSUMS_X86 1
#else
#define VYN_CHECKSUMS_X86 0
#endif

namespace vyn {

namespace {

// ---------------------------------------------------------------------------------------------
// Tables. Table 0 is the classic byte table; table k gives the effect of a byte followed by k zero
// bytes, so that eight bytes are folded in with eight independent lookups (slicing by 8).

constexpr Word kCrc16Poly = 0x1021;
constexpr Cardinal kCrc32PolyReflected = 0xEDB88320;
// Eight bytes per step in the table loops; Crc16Update and Crc32UpdatePortable name tables 0 to 7
// explicitly to match.
constexpr int kSlices = 8;

using TCrc16Tables = std::array<std::array<Word, 256>, kSlices>;
using TCrc32Tables = std::array<std::array<Cardinal, 256>, kSlices>;

// Table 0 shifts each byte, placed in the high half of a 16-bit register, through eight
// most-significant-bit-first steps. Each later table pushes one zero byte through the previous
// entry: shift left a byte and fold the byte shifted out back in through table 0. The cast back to
// Word drops the bits above 16.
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

// Same scheme, bit-reflected: the register shifts right, so a byte starts in the low bits, and
// each further entry is the previous one shifted right a byte with its low byte folded through
// table 0.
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

// One step, most significant bit first: the register's high byte meets the data byte and the low
// byte moves up. It is constexpr so that the check values below are computed at compile time.
constexpr Word NextCrc16(Byte Data, Word Crc) {
  return static_cast<Word>(kCrc16[0][((Crc >> 8) ^ Data) & 0xFF] ^ ((Crc << 8) & 0xFFFF));
}
// Reflected step: the data byte meets the register's low byte and the register moves down a byte.
constexpr Cardinal NextCrc32(Byte Data, Cardinal Crc) {
  return kCrc32[0][(Data ^ Crc) & 0xFF] ^ (Crc >> 8);
}

constexpr const char kCheckInput[] = "123456789";
// Runs the nine ASCII digits from Start with no final inversion, as both CRC-16 presets require.
constexpr Word Crc16Check(Word Start) {
  Word C = Start;
  for (int I = 0; I < 9; ++I) C = NextCrc16(static_cast<Byte>(kCheckInput[I]), C);
  return C;
}
// Starts at all ones and inverts at the end, the same way CRC32ofBuffer does.
constexpr Cardinal Crc32Check() {
  Cardinal C = 0xFFFFFFFF;
  for (int I = 0; I < 9; ++I) C = NextCrc32(static_cast<Byte>(kCheckInput[I]), C);
  return ~C;
}
static_assert(Crc16Check(0x0000) == 0x31C3, "CRC-16/XMODEM check value");
static_assert(Crc16Check(0xFFFF) == 0x29B1, "CRC-16/IBM-3740 check value");
static_assert(Crc32Check() == 0xCBF43926, "CRC-32 check value");

// memcpy avoids an unaligned access. The swap on big-endian hosts makes byte 0 the low byte
// everywhere, which the reflected slicing loop relies on.
inline Cardinal LoadLE32(const Byte* P) {
  Cardinal V;
  std::memcpy(&V, P, 4);
  if constexpr (std::endian::native == std::endian::big) V = __builtin_bswap32(V);
  return V;
}

// Built from shifts, so host byte order does not matter; used for SHA-1 message words and base-85
// groups.
inline Cardinal LoadBE32(const Byte* P) {
  return Cardinal{P[0]} << 24 | Cardinal{P[1]} << 16 | Cardinal{P[2]} << 8 | Cardinal{P[3]};
}

Word Crc16Update(Word Crc, const Byte* P, std::size_t N) {
  const auto& T = kCrc16;
  for (; N >= 8; N -= 8, P += 8) {
    // The 16-bit register lies over the first two bytes: its high byte is xored into P[0] and its
    // low byte into P[1]. Byte P[i] is followed by 7 - i more bytes of the step, so it is looked
    // up in table 7 - i.
    Crc = static_cast<Word>(T[7][P[0] ^ (Crc >> 8)] ^ T[6][P[1] ^ (Crc & 0xFF)] ^ T[5][P[2]] ^
                            T[4][P[3]] ^ T[3][P[4]] ^ T[2][P[5]] ^ T[1][P[6]] ^ T[0][P[7]]);
  }
  // Fewer than eight bytes left are folded in one at a time.
  for (; N > 0; --N) Crc = NextCrc16(*P++, Crc);
  return Crc;
}

Cardinal Crc32UpdatePortable(Cardinal Crc, const Byte* P, std::size_t N) {
  const auto& T = kCrc32;
  for (; N >= 8; N -= 8, P += 8) {
    // Reflected, so the register lies over the first four bytes in little-endian order; P[0] ends
    // up in One's low byte and goes through table 7.
    const Cardinal One = LoadLE32(P) ^ Crc;
    const Cardinal Two = LoadLE32(P + 4);
    Crc = T[7][One & 0xFF] ^ T[6][(One >> 8) & 0xFF] ^ T[5][(One >> 16) & 0xFF] ^ T[4][One >> 24] ^
          T[3][Two & 0xFF] ^ T[2][(Two >> 8) & 0xFF] ^ T[1][(Two >> 16) & 0xFF] ^ T[0][Two >> 24];
  }
  for (; N > 0; --N) Crc = NextCrc32(*P++, Crc);
  return Crc;
}

// ---------------------------------------------------------------------------------------------
// Processor support

#if VYN_CHECKSUMS_X86
struct TCpuFeatures {
  bool Pclmul = false;
  bool Sha = false;
};

TCpuFeatures QueryCpu() {
  TCpuFeatures F;
  unsigned A = 0, B = 0, C = 0, D = 0;
  // A zero return means leaf 1 is unavailable; both features then stay false.
  if (__get_cpuid(1, &A, &B, &C, &D) == 0) return F;
  const bool Ssse3 = (C & bit_SSSE3) != 0;
  const bool Sse41 = (C & bit_SSE4_1) != 0;
  // SSE4.1 is required as well because the carry-less routine reads its result with
  // _mm_extract_epi32.
  F.Pclmul = (C & bit_PCLMUL) != 0 && Sse41;
  // The SHA routine also needs SSSE3 for its byte shuffle and SSE4.1 for its extract. Leaf 7,
  // sub-leaf 0 reports the SHA bit in EBX.
  if (__get_cpuid_count(7, 0, &A, &B, &C, &D) != 0) F.Sha = (B & bit_SHA) != 0 && Ssse3 && Sse41;
  return F;
}

const TCpuFeatures& Cpu() {
  // Queried on the first call only; every later call returns the same cached result.
  static const TCpuFeatures Features = QueryCpu();
  return Features;
}
#endif

// ---------------------------------------------------------------------------------------------
// CRC-32 by carry-less multiplication: four 128-bit lanes are folded forward over 64-byte
// strides, merged into one lane, and the lane is reduced to 32 bits with a Barrett reduction. The
// constants are x^n mod P for the fold distances, in the bit-reflected form the reflected CRC
// needs, computed here from the polynomial.

#if VYN_CHECKSUMS_X86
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
    // Each multiplication by x that sets bit 32 is reduced by xoring the full polynomial, which
    // also clears that bit, so R stays below x^32.
    if (R >> 32) R ^= kCrc32Poly;
  }
  return Reflect(R, 32) << 1;
}

// floor(x^64 / P), bit-reflected into 33 bits.
constexpr std::uint64_t BarrettMu() {
  std::uint64_t R = 0, Q = 0;
  // Bit-serial long division of x^64 by P. The 65 steps bring in the leading 1 of x^64 and then 64
  // zeros; whenever the remainder reaches degree 32, the polynomial is subtracted and a 1 enters
  // the quotient Q, which ends with 33 bits.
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

// With four lanes, one fold step moves a lane 512 bits, giving x^544 and x^480. Merging lanes and
// folding the 16-byte tail use one-lane distances, x^160 and x^96. K5 (x^64) takes 64 bits down to
// 32.
constexpr std::uint64_t kK1 = FoldConstant(4 * 128 + 32), kK2 = FoldConstant(4 * 128 - 32);
constexpr std::uint64_t kK3 = FoldConstant(128 + 32), kK4 = FoldConstant(128 - 32);
constexpr std::uint64_t kK5 = FoldConstant(64);
constexpr std::uint64_t kPolyReflected = Reflect(kCrc32Poly, 33);
constexpr std::uint64_t kMu = BarrettMu();
// The published constants of this folding method for the ISO 3309 polynomial.
static_assert(kK1 == 0x154442BD4 && kK2 == 0x1C6E41596 && kK3 == 0x1751997D0 &&
              kK4 == 0x0CCAA009E && kK5 == 0x163CD6124);
static_assert(kPolyReflected == 0x1DB710641 && kMu == 0x1F7011641);

// The four starting lanes read 64 bytes at once, so shorter input goes to the table code.
constexpr std::size_t kClmulMinimum = 64;

inline __attribute__((target("pclmul,sse4.1"), always_inline)) __m128i Fold(__m128i X, __m128i K,
                                                                            __m128i Next) {
  // Each 64-bit half of X is multiplied by the matching half of K, low by low and high by high.
  // Both products are added to the next 16 bytes, which moves X forward by the fold distance.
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
  // Keeps the low 32 bits of each 64-bit half.
  const __m128i Low32 = _mm_setr_epi32(-1, 0, -1, 0);

  // The reflected register lies over the first four message bytes, so it is xored into the low 32
  // bits of the first lane.
  __m128i X1 = _mm_xor_si128(Load128(P), _mm_cvtsi32_si128(static_cast<int>(Crc)));
  __m128i X2 = Load128(P + 16);
  __m128i X3 = Load128(P + 32);
  __m128i X4 = Load128(P + 48);
  P += 64;
  N -= 64;

  // Each pass moves all four lanes forward 64 bytes. The lanes do not depend on each other, so
  // their multiplications can overlap.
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
  // After this loop fewer than 16 bytes remain; the table code takes them after the reduction.
  for (; N >= 16; N -= 16, P += 16) X1 = Fold(X1, K3K4, Load128(P));

  // 128 bits to 64.
  __m128i X2r = _mm_clmulepi64_si128(X1, K3K4, 0x10);
  X1 = _mm_xor_si128(_mm_srli_si128(X1, 8), X2r);
  X2r = _mm_srli_si128(X1, 4);
  X1 = _mm_and_si128(X1, Low32);
  // The low 32 bits, times K5, are added to the remainder shifted down by 32 bits.
  X1 = _mm_clmulepi64_si128(X1, K5, 0x00);
  X1 = _mm_xor_si128(X1, X2r);

  // Barrett reduction to 32 bits.
  X2r = _mm_and_si128(X1, Low32);
  // The low 32 bits times mu give the quotient estimate. Its low 32 bits times P, xored back in,
  // leave the remainder in the second 32-bit lane, which is then extracted.
  X2r = _mm_clmulepi64_si128(X2r, PolyMu, 0x10);
  X2r = _mm_and_si128(X2r, Low32);
  X2r = _mm_clmulepi64_si128(X2r, PolyMu, 0x00);
  X1 = _mm_xor_si128(X1, X2r);
  Crc = static_cast<Cardinal>(_mm_extract_epi32(X1, 1));

  // Handles the up to 15 bytes after the last whole 16-byte block.
  return Crc32UpdatePortable(Crc, P, N);
}
#endif

using TCrc32Fn = Cardinal (*)(Cardinal, const Byte*, std::size_t);

TCrc32Fn Crc32For(detail::TCodePath Path) {
#if VYN_CHECKSUMS_X86
  // The processor code is used only when it is asked for and the CPU reported PCLMUL with SSE4.1.
  // Every other case gets the table code, so detail::Crc32Update can force the portable path on
  // any machine.
  if (Path == detail::TCodePath::Processor && Cpu().Pclmul) return &Crc32UpdateClmul;
#endif
  (void)Path;
  return &Crc32UpdatePortable;
}

Cardinal Crc32UpdateAuto(Cardinal Crc, const Byte* P, std::size_t N) {
  // Chosen on the first call and kept for later calls.
  static const TCrc32Fn Fn = Crc32For(detail::TCodePath::Processor);
  return Fn(Crc, P, N);
}

// ---------------------------------------------------------------------------------------------
// SHA-1 block functions: they take whole 64-byte blocks and update the five state words.

using TSha1Compress = void (*)(Cardinal* State, const Byte* Blocks, std::size_t BlockCount);

constexpr Cardinal kSha1Init[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
constexpr std::size_t kSha1Block = 64;

void Sha1CompressPortable(Cardinal* State, const Byte* Blocks, std::size_t BlockCount) {
  for (; BlockCount > 0; --BlockCount, Blocks += kSha1Block) {
    Cardinal W[16];
    // Message words are read big-endian, as SHA-1 defines them.
    for (int I = 0; I < 16; ++I) W[I] = LoadBE32(Blocks + 4 * I);
    Cardinal A = State[0], B = State[1], C = State[2], D = State[3], E = State[4];
    for (int I = 0; I < 80; ++I) {
      if (I >= 16) {
        // A 16-word ring holds the schedule. Before the rewrite, W[I & 15] still holds word I -
        // 16, and the other three indices reach words I - 3, I - 8 and I - 14.
        W[I & 15] = std::rotl(W[(I - 3) & 15] ^ W[(I - 8) & 15] ^ W[(I - 14) & 15] ^ W[I & 15], 1);
      }
      Cardinal F, K;
      if (I < 20) {
        F = (B & C) | (~B & D);
        K = 0x5A827999;
      } else if (I < 40) {
        F = B ^ C ^ D;
        K = 0x6ED9EBA1;
      } else if (I < 60) {
        F = (B & C) | (B & D) | (C & D);
        K = 0x8F1BBCDC;
      } else {
        F = B ^ C ^ D;
        K = 0xCA62C1D6;
      }
      const Cardinal T = std::rotl(A, 5) + F + E + K + W[I & 15];
      E = D;
      D = C;
      C = std::rotl(B, 30);
      B = A;
      A = T;
    }
    // The block's result is added to the state, and the next block starts from that state.
    State[0] += A;
    State[1] += B;
    State[2] += C;
    State[3] += D;
    State[4] += E;
  }
}

#if VYN_CHECKSUMS_X86
#define VYN_SHA_TARGET __attribute__((target("sha,ssse3,sse4.1")))

// Four rounds, I = 1..19 (the first four rounds are done by the caller). On entry W[I % 4] holds
// the message words of four rounds back, E the state before the previous four rounds; the
// message words of these rounds are completed here from the four vectors before them.
template <int I>
inline VYN_SHA_TARGET __attribute__((always_inline)) void Sha1Quad(__m128i& Abcd, __m128i& E,
                                                                   __m128i* W) {
  if constexpr (I >= 4) {
    // sha1msg1 combines the words of quads I - 4 and I - 3, the xor adds quad I - 2, and sha1msg2
    // finishes with quad I - 1. The result overwrites the oldest vector.
    W[I % 4] = _mm_sha1msg2_epu32(
        _mm_xor_si128(_mm_sha1msg1_epu32(W[I % 4], W[(I + 1) % 4]), W[(I + 2) % 4]),
        W[(I + 3) % 4]);
  }
  // sha1nexte derives the fifth word from the state four rounds back and adds it to the message
  // words. The current Abcd then becomes that source for the next quad.
  const __m128i Next = _mm_sha1nexte_epu32(E, W[I % 4]);
  E = Abcd;
  // I / 5 picks the round function: quads 0 to 4 use 0, quads 5 to 9 use 1, and so on, which gives
  // 20 rounds for each function.
  Abcd = _mm_sha1rnds4_epu32(Abcd, Next, I / 5);
}

// The fold expression calls Sha1Quad<1> through Sha1Quad<N> in order, unrolled at compile time.
template <int... Is>
inline VYN_SHA_TARGET __attribute__((always_inline)) void Sha1Quads(
    __m128i& Abcd, __m128i& E, __m128i* W, std::integer_sequence<int, Is...>) {
  (Sha1Quad<Is + 1>(Abcd, E, W), ...);
}

VYN_SHA_TARGET void Sha1CompressShaExt(Cardinal* State, const Byte* Blocks,
                                       std::size_t BlockCount) {
  // Reverses the 16 bytes: big-endian words, the first word in the highest lane.
  const __m128i Mask = _mm_set_epi64x(0x0001020304050607LL, 0x08090A0B0C0D0E0FLL);
  // Shuffle 0x1B reverses the four words so that A sits in the highest lane; E likewise goes into
  // the highest lane of E0.
  __m128i Abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(State)), 0x1B);
  __m128i E0 = _mm_set_epi32(static_cast<int>(State[4]), 0, 0, 0);

  for (; BlockCount > 0; --BlockCount, Blocks += kSha1Block) {
    const __m128i AbcdSave = Abcd;
    const __m128i ESave = E0;
    __m128i W[4];
    for (int I = 0; I < 4; ++I) {
      W[I] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Blocks + 16 * I)),
                              Mask);
    }
    __m128i E = Abcd;
    // The first quad has no earlier state for sha1nexte, so E is added to its message words
    // directly.
    Abcd = _mm_sha1rnds4_epu32(Abcd, _mm_add_epi32(E0, W[0]), 0);
    // Quads 1 to 19 follow, for 80 rounds in all.
    Sha1Quads(Abcd, E, W, std::make_integer_sequence<int, 19>{});
    // Turns the E of the last quad into the fifth output word and adds the saved E, the same way
    // the portable code adds to State[4].
    E0 = _mm_sha1nexte_epu32(E, ESave);
    Abcd = _mm_add_epi32(Abcd, AbcdSave);
  }

  // The words are reversed back to A..D order before storing; E is taken from the highest lane.
  _mm_storeu_si128(reinterpret_cast<__m128i*>(State), _mm_shuffle_epi32(Abcd, 0x1B));
  State[4] = static_cast<Cardinal>(_mm_extract_epi32(E0, 3));
}
#undef VYN_SHA_TARGET
#endif

TSha1Compress Sha1For(detail::TCodePath Path) {
#if VYN_CHECKSUMS_X86
  if (Path == detail::TCodePath::Processor && Cpu().Sha) return &Sha1CompressShaExt;
#endif
  (void)Path;
  return &Sha1CompressPortable;
}

TSha1Compress Sha1Auto() {
  static const TSha1Compress Fn = Sha1For(detail::TCodePath::Processor);
  return Fn;
}

// A SHA-1 computation fed in pieces of any size.
class TSha1 {
 public:
  explicit TSha1(TSha1Compress Compress) : FCompress(Compress) {
    std::copy(std::begin(kSha1Init), std::end(kSha1Init), FState);
  }

  // First tops up a partly filled block; if the piece does not complete it, the bytes simply wait.
  // Whole blocks are then hashed straight from Data in one call, and the remainder is kept in
  // FBlock.
  void Update(const Byte* Data, std::size_t Count) {
    // An empty piece changes nothing, not even the length.
    if (Count == 0) return;
    FLength += Count;
    if (FFill > 0) {
      const std::size_t Take = std::min(Count, kSha1Block - FFill);
      std::memcpy(FBlock + FFill, Data, Take);
      FFill += Take;
      Data += Take;
      Count -= Take;
      if (FFill < kSha1Block) return;
      FCompress(FState, FBlock, 1);
      FFill = 0;
    }
    const std::size_t Whole = Count / kSha1Block;
    if (Whole > 0) FCompress(FState, Data, Whole);
    Data += Whole * kSha1Block;
    Count -= Whole * kSha1Block;
    std::memcpy(FBlock, Data, Count);
    FFill = Count;
  }

  // Completes the message (0x80, zero bytes, the 64-bit big-endian bit length) and gives the
  // digest.
  TSHACode Final() {
    // Taken before the tail is fed, because Update adds the tail's bytes to FLength.
    const std::uint64_t Bits = FLength * 8;
    Byte Tail[2 * kSha1Block] = {0x80};
    // The tail brings the total to a block boundary with room for 0x80 and eight length bytes.
    // FFill = 3 gives 61 bytes (0x80, 52 zeros, then the length); FFill = 60 gives 68 bytes,
    // ending a second block.
    const std::size_t TailLength = (FFill < kSha1Block - 8 ? kSha1Block : 2 * kSha1Block) - FFill;
    // The lowest length byte goes last, which makes the length big-endian.
    for (int I = 0; I < 8; ++I) Tail[TailLength - 1 - I] = static_cast<Byte>(Bits >> (8 * I));
    Update(Tail, TailLength);
    TSHACode Digest;
    for (int I = 0; I < 5; ++I) {
      // Each state word is written high byte first.
      for (int J = 0; J < 4; ++J) Digest[4 * I + J] = static_cast<Byte>(FState[I] >> (24 - 8 * J));
    }
    return Digest;
  }

 private:
  TSha1Compress FCompress;
  Cardinal FState[5];
  // Bytes fed so far; Final encodes this as the message length.
  std::uint64_t FLength = 0;
  Byte FBlock[kSha1Block];
  // Bytes waiting in FBlock; below 64 between calls.
  std::size_t FFill = 0;
};

// ---------------------------------------------------------------------------------------------
// Base-85

constexpr Byte kFirstDigit = '!';  // digit 0
constexpr Byte kLastDigit = 'u';   // digit 84
constexpr Byte kZeroGroup = 'z';
constexpr Byte kEndMark = '~';
// Because the size is a multiple of 4, the encoder's 4-byte groups cross a read block only at the
// end of the input.
constexpr std::size_t kCodecBlock = 64 * 1024;  // multiple of 4

// Collects output and hands it to the stream in large writes.
class TBlockWriter {
 public:
  explicit TBlockWriter(TStream& Out) : FOut(Out), FBuffer(kCodecBlock) {}
  // Room for at least Count more bytes at Put().
  Byte* Reserve(std::size_t Count) {
    // Flushes when the free room is too small. Count must not exceed the buffer size; every caller
    // asks for at most 5.
    if (FBuffer.size() - FFill < Count) Flush();
    return FBuffer.data() + FFill;
  }
  // Only bytes written into the space that Reserve returned may be committed.
  void Commit(std::size_t Count) { FFill += Count; }
  void Put(Byte B) {
    *Reserve(1) = B;
    ++FFill;
  }
  void Flush() {
    // Buffered bytes reach the stream only here. The class writes nothing on destruction, so the
    // codecs call Flush before returning.
    if (FFill > 0) FOut.WriteBuffer(FBuffer.data(), static_cast<Int64>(FFill));
    FFill = 0;
  }

 private:
  TStream& FOut;
  TBytes FBuffer;
  std::size_t FFill = 0;
};

// Writes the Digits base-85 digits of V, most significant first.
inline void PutDigits(Byte* Out, Cardinal V, int Digits) {
  for (int I = Digits - 1; I >= 0; --I) {
    // Fills from the last digit backward: V = 65 with Digits = 2 gives '!' and 'b' (33 + 65).
    Out[I] = static_cast<Byte>(kFirstDigit + V % 85);
    V /= 85;
  }
}

// Hands out the bytes of a stream one at a time from blocks read ahead, and knows how many of the
// bytes read it has handed out.
class TBlockReader {
 public:
  explicit TBlockReader(TStream& In) : FIn(In), FBuffer(kCodecBlock) {}

  bool Next(Byte& B) {
    // Refills only once the block is used up.
    if (FPos == FLength && !Refill()) return false;
    B = FBuffer[FPos++];
    return true;
  }
  // The next Count bytes without taking them, or null when fewer are at hand in the block.
  const Byte* Peek(std::size_t Count) const {
    // Never refills, so near a block's end it returns null and the decoder falls back to its
    // character path.
    return FLength - FPos >= Count ? FBuffer.data() + FPos : nullptr;
  }
  void Skip(std::size_t Count) { FPos += Count; }
  // Moves the stream back over the bytes read ahead and not handed out.
  void GiveBackUnread() {
    // Seeks back by the unread count, so the stream stands just after the last byte handed out.
    if (FPos < FLength) FIn.Seek(-static_cast<Int64>(FLength - FPos), soCurrent);
    FPos = FLength;
  }

 private:
  bool Refill() {
    // After a short read, no further Read is made.
    if (FEnded) return false;
    const Int64 Got = FIn.Read(FBuffer.data(), static_cast<Int64>(FBuffer.size()));
    // A zero or negative result counts as no data.
    FLength = Got > 0 ? static_cast<std::size_t>(Got) : 0;
    FPos = 0;
    if (FLength < FBuffer.size()) FEnded = true;  // a short read is the end
    return FLength > 0;
  }

  TStream& FIn;
  TBytes FBuffer;
  std::size_t FPos = 0;
  std::size_t FLength = 0;
  bool FEnded = false;
};

}  // namespace

// ---------------------------------------------------------------------------------------------

Word CalcNextCRC16(Byte Data, Word CRC) {
  return NextCrc16(Data, CRC);
}

Word CRC16ofBuffer(const TBytes& Buffer, Integer NumBytes, TCRC16Mode Mode) {
  // crcCCITT starts at 0xFFFF; any other mode starts at 0.
  const Word Start = Mode == crcCCITT ? 0xFFFF : 0x0000;
  if (NumBytes <= 0) return Start;
  // Bytes past the end of the buffer are never read.
  const auto N = std::min(static_cast<std::size_t>(NumBytes), Buffer.size());
  return Crc16Update(Start, Buffer.data(), N);
}

Cardinal CalcNextCRC32(Byte Data, Cardinal CRC) {
  return NextCrc32(Data, CRC);
}

Cardinal CRC32ofBuffer(const TBytes& Buffer, Integer NumBytes) {
  if (NumBytes <= 0) return 0;
  const auto N = std::min(static_cast<std::size_t>(NumBytes), Buffer.size());
  // The register starts at all ones and is inverted at the end; the nine digits '1' to '9' give
  // 0xCBF43926.
  return ~Crc32UpdateAuto(0xFFFFFFFF, Buffer.data(), N);
}

Cardinal CalcCRC32ofFile(const String& FileName) {
  constexpr std::size_t kFileBlock = 4096;
  // An empty host path is treated like a failed open.
  const std::string Host = HostPath(FileName);
  if (Host.empty()) return 0;
  const int Fd = ::open(Host.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) return 0;
  Cardinal Crc = 0xFFFFFFFF;
  Byte Block[kFileBlock];
  for (;;) {
    const ssize_t Got = ::read(Fd, Block, kFileBlock);
    // A read interrupted by a signal is retried.
    if (Got < 0 && errno == EINTR) continue;
    if (Got < 0) {
      Crc = 0xFFFFFFFF;  // a read error gives 0, as a failed open does
      break;
    }
    if (Got == 0) break;
    Crc = Crc32UpdateAuto(Crc, Block, static_cast<std::size_t>(Got));
  }
  ::close(Fd);
  // A file with no bytes gives ~0xFFFFFFFF, which is 0.
  return ~Crc;
}

void EncodeASCII85(TStream& Input, TStream& Output) {
  TBlockWriter Out(Output);
  TBytes In(kCodecBlock);
  for (;;) {
    const Int64 Got = Input.Read(In.data(), static_cast<Int64>(In.size()));
    const std::size_t N = Got > 0 ? static_cast<std::size_t>(Got) : 0;
    const Byte* P = In.data();
    std::size_t Left = N;
    for (; Left >= 4; Left -= 4, P += 4) {
      const Cardinal V = LoadBE32(P);
      // An all-zero group is written as a single 'z' instead of five '!'.
      if (V == 0) {
        Out.Put(kZeroGroup);
      } else {
        PutDigits(Out.Reserve(5), V, 5);
        Out.Commit(5);
      }
    }
    if (N < In.size()) {  // a short read is the end of the input
      if (Left > 0) {
        Cardinal V = 0;
        // The 1 to 3 leftover bytes form a big-endian value without padding; one byte 0x41 gives V
        // = 65 and the two digits '!b'.
        for (std::size_t I = 0; I < Left; ++I) V = V << 8 | P[I];
        // n bytes fit in n + 1 digits because 256^n is below 85^(n+1) for n up to 3.
        const int Digits = static_cast<int>(Left) + 1;
        PutDigits(Out.Reserve(5), V, Digits);
        Out.Commit(static_cast<std::size_t>(Digits));
      }
      break;
    }
  }
  // The terminator is written even for empty input, which then gives "~>" alone.
  Out.Put(kEndMark);
  Out.Put('>');
  Out.Flush();
}

Integer DecodeASCII85(TStream& Input, TStream& Output) {
  TBlockReader In(Input);
  TBlockWriter Out(Output);
  Integer Status = 0;
  // Returns the next character that is not CR or LF, or false at the end of Input.
  const auto NextChar = [&In](Byte& C) {
    while (In.Next(C)) {
      if (C != '\r' && C != '\n') return true;
    }
    return false;
  };

  Byte Group[5];
  for (;;) {
    // The common case, five digits in a row, straight from the block.
    if (const Byte* P = In.Peek(5)) {
      Cardinal V = 0;
      bool Digits = true;
      for (int I = 0; I < 5; ++I) {
        // Bytes below '!' wrap to large unsigned values and fail D < 85, as do 'z', '~', CR and
        // LF. The fast path therefore takes only five plain digits.
        const Cardinal D = static_cast<Cardinal>(P[I]) - kFirstDigit;
        Digits = Digits && D < 85;
        V = V * 85 + D;
      }
      if (Digits) {
        Byte* Q = Out.Reserve(4);
        for (int I = 0; I < 4; ++I) Q[I] = static_cast<Byte>(V >> (24 - 8 * I));
        Out.Commit(4);
        In.Skip(5);
        continue;
      }
    }
    if (!NextChar(Group[0])) break;
    // 'z' stands for zeros only as the first character of a group; elsewhere the loop below
    // records it.
    if (Group[0] == kZeroGroup) {
      std::memset(Out.Reserve(4), 0, 4);
      Out.Commit(4);
      continue;
    }
    // Collects up to five characters; fewer remain only at the end of Input.
    int K = 1;
    while (K < 5 && NextChar(Group[K])) ++K;

    bool Stop = false;
    // Scanning from the end finds the last '~'. For "!b~>", K is 4 and the '~' is at index 2, so
    // the group becomes "!b" and decoding stops after it.
    for (int I = K - 1; I >= 0; --I) {
      if (Group[I] == kEndMark) {
        K = I;
        Stop = true;
        break;
      }
    }

    Cardinal V = 0;  // the value modulo 2^32, which holds every byte a group gives
    for (int I = 0; I < K; ++I) {
      const Byte C = Group[I];
      if (C == kZeroGroup && I > 0) {
        Status = -2;
      } else if (C < kFirstDigit || C > kLastDigit) {
        Status = -1;
      }
      // A bad character still adds its code minus 33 to V.
      V = V * 85 + static_cast<Cardinal>(static_cast<int>(C) - kFirstDigit);
    }
    // K characters give the K - 1 low bytes of V; for "!b", V = 65 gives the single byte 0x41.
    if (K >= 2) {
      Byte* P = Out.Reserve(4);
      for (int I = 0; I < K - 1; ++I) P[I] = static_cast<Byte>(V >> (8 * (K - 2 - I)));
      Out.Commit(static_cast<std::size_t>(K - 1));
    }
    if (Stop) break;
  }
  Out.Flush();
  // Moves Input back over the bytes read ahead but not decoded.
  In.GiveBackUnread();
  return Status;
}

TSHACode SHA1FromString(const String& Text) {
  TSha1 Sha(Sha1Auto());
  // On little-endian hosts the char16_t storage is already low byte first, so the string is hashed
  // in place. Other hosts copy each unit, low byte first, into Chunk.
  if constexpr (std::endian::native == std::endian::little) {
    Sha.Update(reinterpret_cast<const Byte*>(Text.data()), Text.size() * 2);
  } else {
    Byte Chunk[1024];
    std::size_t Fill = 0;
    for (const char16_t C : Text) {
      Chunk[Fill++] = static_cast<Byte>(C & 0xFF);
      Chunk[Fill++] = static_cast<Byte>(C >> 8);
      // 1024 is even, so Fill reaches it exactly.
      if (Fill == sizeof Chunk) {
        Sha.Update(Chunk, Fill);
        Fill = 0;
      }
    }
    // If the last chunk is empty, Update ignores it.
    Sha.Update(Chunk, Fill);
  }
  return Sha.Final();
}

TSHACode SHA1FromStream(TStream& Stream) {
  constexpr Int64 kStreamBlock = 1024;
  TSha1 Sha(Sha1Auto());
  Byte Block[kStreamBlock];
  for (;;) {
    const Int64 Got = Stream.Read(Block, kStreamBlock);
    // Stops at the first read that returns no bytes or a negative value.
    if (Got <= 0) break;
    Sha.Update(Block, static_cast<std::size_t>(Got));
  }
  return Sha.Final();
}

TSHACode SHA1FromFile(const String& FileName) {
  TFileStream File(FileName, fmOpenRead);
  return SHA1FromStream(File);
}

String SHA1DigestToHex(const TSHACode& Digest) {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  String S;
  S.reserve(2 * Digest.size());
  for (const Byte B : Digest) {
    // High nibble first; each index into kHex is 0 to 15.
    S.push_back(kHex[B >> 4]);
    S.push_back(kHex[B & 0x0F]);
  }
  return S;
}

// ---------------------------------------------------------------------------------------------

namespace detail {

bool HasCrc32ProcessorPath() {
#if VYN_CHECKSUMS_X86
  // Reports the cached CPU query, the same flag Crc32For checks.
  return Cpu().Pclmul;
#else
  return false;
#endif
}

bool HasSha1ProcessorPath() {
#if VYN_CHECKSUMS_X86
  return Cpu().Sha;
#else
  return false;
#endif
}

// Picks the routine on each call instead of using the cached one, so both paths can be run on the
// same data.
Cardinal Crc32Update(Cardinal Crc, const Byte* Data, std::size_t Count, TCodePath Path) {
  return Crc32For(Path)(Crc, Data, Count);
}

// A one-shot digest using the block function the path selects.
TSHACode Sha1OfBytes(const Byte* Data, std::size_t Count, TCodePath Path) {
  TSha1 Sha(Sha1For(Path));
  Sha.Update(Data, Count);
  return Sha.Final();
}

}  // namespace detail

}  // namespace vyn
