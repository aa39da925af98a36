// The SHA-1 of the checksums: portable code and, on x86, the SHA extensions.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <span>
#include <typeinfo>

#include "vyn/cpuid/detail/cpufeatures.h"
#include "vyn/dstruct/checksums.h"
#include "vyn/dstruct/detail/checksum_paths.h"

#if VYN_CPU_X86
#include <immintrin.h>
#endif

namespace vyn {

namespace {

using detail::LoadBE32;

// ---------------------------------------------------------------------------------------------
// SHA-1 block functions: they take whole 64-byte blocks and update the five state words.

using TSha1Compress = void (*)(Cardinal* State, const Byte* Blocks, std::size_t BlockCount);

// The initial state and the block size that FIPS 180-4 fixes for SHA-1.
constexpr Cardinal kSha1Init[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
constexpr std::size_t kSha1Block = 64;

void Sha1CompressPortable(Cardinal* State, const Byte* Blocks, std::size_t BlockCount) {
  for (; BlockCount > 0; --BlockCount, Blocks += kSha1Block) {
    Cardinal W[16];
    for (int I = 0; I < 16; ++I) W[I] = LoadBE32(Blocks + 4 * I);
    Cardinal A = State[0], B = State[1], C = State[2], D = State[3], E = State[4];
    for (int I = 0; I < 80; ++I) {
      if (I >= 16) {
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
    State[0] += A;
    State[1] += B;
    State[2] += C;
    State[3] += D;
    State[4] += E;
  }
}

#if VYN_CPU_X86
#define VYN_SHA_TARGET __attribute__((target("sha,ssse3,sse4.1")))

// Four rounds, I = 1..19 (the first four rounds are done by the caller). On entry W[I % 4] holds
// the message words of four rounds back, E the state before the previous four rounds; the
// message words of these rounds are completed here from the four vectors before them.
template <int I>
inline VYN_SHA_TARGET __attribute__((always_inline)) void Sha1Quad(__m128i& Abcd, __m128i& E,
                                                                   __m128i* W) {
  if constexpr (I >= 4) {
    W[I % 4] = _mm_sha1msg2_epu32(
        _mm_xor_si128(_mm_sha1msg1_epu32(W[I % 4], W[(I + 1) % 4]), W[(I + 2) % 4]),
        W[(I + 3) % 4]);
  }
  const __m128i Next = _mm_sha1nexte_epu32(E, W[I % 4]);
  E = Abcd;
  Abcd = _mm_sha1rnds4_epu32(Abcd, Next, I / 5);
}

template <int... Is>
inline VYN_SHA_TARGET __attribute__((always_inline)) void Sha1Quads(
    __m128i& Abcd, __m128i& E, __m128i* W, std::integer_sequence<int, Is...>) {
  (Sha1Quad<Is + 1>(Abcd, E, W), ...);
}

VYN_SHA_TARGET void Sha1CompressShaExt(Cardinal* State, const Byte* Blocks,
                                       std::size_t BlockCount) {
  // Reverses the 16 bytes: big-endian words, the first word in the highest lane.
  const __m128i Mask = _mm_set_epi64x(0x0001020304050607LL, 0x08090A0B0C0D0E0FLL);
  __m128i Abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(State)), 0x1B);
  __m128i E0 = _mm_set_epi32(static_cast<int>(State[4]), 0, 0, 0);

  for (; BlockCount > 0; --BlockCount, Blocks += kSha1Block) {
    const __m128i AbcdSave = Abcd;
    const __m128i ESave = E0;
    __m128i W[4];
    // Kept a loop: with the four loads unrolled among the rounds, GCC's order of the block runs
    // about 1.5 times slower here (bench/checksums_bench.cpp shows it beside OpenSSL).
#pragma GCC unroll 1
    for (int I = 0; I < 4; ++I) {
      W[I] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Blocks + 16 * I)),
                              Mask);
    }
    __m128i E = Abcd;
    Abcd = _mm_sha1rnds4_epu32(Abcd, _mm_add_epi32(E0, W[0]), 0);
    Sha1Quads(Abcd, E, W, std::make_integer_sequence<int, 19>{});
    E0 = _mm_sha1nexte_epu32(E, ESave);
    Abcd = _mm_add_epi32(Abcd, AbcdSave);
  }

  _mm_storeu_si128(reinterpret_cast<__m128i*>(State), _mm_shuffle_epi32(Abcd, 0x1B));
  State[4] = static_cast<Cardinal>(_mm_extract_epi32(E0, 3));
}
#undef VYN_SHA_TARGET
#endif

TSha1Compress Sha1For(detail::TCodePath Path) {
#if VYN_CPU_X86
  if (Path == detail::TCodePath::Processor && detail::CpuFeatures().Sha) return &Sha1CompressShaExt;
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

  void Update(const Byte* Data, std::size_t Count) {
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
    const std::uint64_t Bits = FLength * 8;
    Byte Tail[2 * kSha1Block] = {0x80};
    const std::size_t TailLength = (FFill < kSha1Block - 8 ? kSha1Block : 2 * kSha1Block) - FFill;
    for (int I = 0; I < 8; ++I) Tail[TailLength - 1 - I] = static_cast<Byte>(Bits >> (8 * I));
    Update(Tail, TailLength);
    TSHACode Digest;
    for (int I = 0; I < 5; ++I) {
      for (int J = 0; J < 4; ++J) Digest[4 * I + J] = static_cast<Byte>(FState[I] >> (24 - 8 * J));
    }
    return Digest;
  }

 private:
  TSha1Compress FCompress;
  Cardinal FState[5];
  std::uint64_t FLength = 0;
  Byte FBlock[kSha1Block];
  std::size_t FFill = 0;
};

}  // namespace

TSHACode SHA1FromString(const String& Text) {
  TSha1 Sha(Sha1Auto());
  if constexpr (std::endian::native == std::endian::little) {
    Sha.Update(reinterpret_cast<const Byte*>(Text.data()), Text.size() * 2);
  } else {
    Byte Chunk[1024];
    std::size_t Fill = 0;
    for (const char16_t C : Text) {
      Chunk[Fill++] = static_cast<Byte>(C & 0xFF);
      Chunk[Fill++] = static_cast<Byte>(C >> 8);
      if (Fill == sizeof Chunk) {
        Sha.Update(Chunk, Fill);
        Fill = 0;
      }
    }
    Sha.Update(Chunk, Fill);
  }
  return Sha.Final();
}

TSHACode SHA1FromStream(TStream& Stream) {
  TSha1 Sha(Sha1Auto());
  // A plain memory stream is hashed where it lies (no read to count); other streams are read
  // in blocks of 1024 bytes.
  const std::type_info& Type = typeid(Stream);
  if (Type == typeid(TMemoryStream) || Type == typeid(TStringStream)) {
    auto& Memory = static_cast<TMemoryStream&>(Stream);
    const std::span<const Byte> Rest = Memory.Buffered();
    Sha.Update(Rest.data(), Rest.size());
    Memory.Skip(Rest.size());
    return Sha.Final();
  }
  constexpr Int64 kStreamBlock = 1024;  // 16 blocks per read: a small stack buffer, few calls
  Byte Block[kStreamBlock];
  for (;;) {
    const Int64 Got = Stream.Read(Block, kStreamBlock);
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
    S.push_back(kHex[B >> 4]);
    S.push_back(kHex[B & 0x0F]);
  }
  return S;
}

// ---------------------------------------------------------------------------------------------
namespace detail {

bool HasSha1ProcessorPath() {
#if VYN_CPU_X86
  return detail::CpuFeatures().Sha;
#else
  return false;
#endif
}

TSHACode Sha1OfBytes(const Byte* Data, std::size_t Count, TCodePath Path) {
  TSha1 Sha(Sha1For(Path));
  Sha.Update(Data, Count);
  return Sha.Final();
}

}  // namespace detail

}  // namespace vyn
