// Checksums and base-85 beside their peers, all reported as bytes per second:
// - CRC32ofBuffer over 1 MiB beside zlib's crc32(), and the portable (table) path beside both;
// - CRC16ofBuffer over 1 MiB beside a one-table byte loop of the same CRC;
// - SHA1FromStream over a 64 MiB memory stream beside OpenSSL's SHA1() over the same bytes, and
//   the portable path beside both;
// - EncodeASCII85 and DecodeASCII85 over a 64 MiB memory stream beside memcpy of the same buffer.
// The processor paths are used when this machine has them; the label of each run says which. Every
// peer and every portable path first computes its result over the same bytes and must agree with
// the library's (base-85 decoding must give the bytes back); otherwise the run reports an error.
#include <benchmark/benchmark.h>
#include <openssl/sha.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <vector>

#include "vyn/dstruct/detail/checksum_paths.h"
#include "vyn/dstruct/dstruct.h"

#include "bench_check.h"

namespace {

using vyn::Byte;
using vyn::TBytes;
using vyn::bench::SameResult;

constexpr std::size_t kCrcBytes = 1 << 20;
constexpr std::size_t kStreamBytes = 64 << 20;

const TBytes& RandomData(std::size_t N) {
  static TBytes Data;
  if (Data.size() != N) {
    std::mt19937_64 Gen(85);
    Data.resize(N);
    for (std::size_t I = 0; I < N; I += 8) {
      const auto V = Gen();
      std::memcpy(Data.data() + I, &V, std::min<std::size_t>(8, N - I));
    }
  }
  return Data;
}

void SetBytes(benchmark::State& State, std::size_t N) {
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(N));
}

// ---- CRC-32

void BM_CRC32ofBuffer(benchmark::State& State) {
  const TBytes& Data = RandomData(kCrcBytes);
  for (auto _ : State) {
    benchmark::DoNotOptimize(vyn::CRC32ofBuffer(Data, static_cast<vyn::Integer>(Data.size())));
  }
  SetBytes(State, kCrcBytes);
  State.SetLabel(vyn::detail::HasCrc32ProcessorPath() ? "carry-less multiplication" : "tables");
}
BENCHMARK(BM_CRC32ofBuffer);

vyn::Cardinal LibraryCrc32(const TBytes& Data) {
  return vyn::CRC32ofBuffer(Data, static_cast<vyn::Integer>(Data.size()));
}

void BM_Crc32PortablePath(benchmark::State& State) {
  const TBytes& Data = RandomData(kCrcBytes);
  if (!SameResult(State, LibraryCrc32(Data),
                  ~vyn::detail::Crc32Update(0xFFFFFFFF, Data.data(), Data.size(),
                                            vyn::detail::TCodePath::Portable))) {
    return;
  }
  for (auto _ : State) {
    benchmark::DoNotOptimize(vyn::detail::Crc32Update(0xFFFFFFFF, Data.data(), Data.size(),
                                                      vyn::detail::TCodePath::Portable));
  }
  SetBytes(State, kCrcBytes);
}
BENCHMARK(BM_Crc32PortablePath);

void BM_zlib_crc32(benchmark::State& State) {
  const TBytes& Data = RandomData(kCrcBytes);
  if (!SameResult(State, LibraryCrc32(Data),
                  crc32(0L, Data.data(), static_cast<uInt>(Data.size())))) {
    return;
  }
  for (auto _ : State) {
    benchmark::DoNotOptimize(crc32(0L, Data.data(), static_cast<uInt>(Data.size())));
  }
  SetBytes(State, kCrcBytes);
}
BENCHMARK(BM_zlib_crc32);

// ---- CRC-16

// The classic one-table loop of the same CRC (CRC-16/XMODEM), the peer.
vyn::Word ByteLoopCrc16(const Byte* P, std::size_t N) {
  static const auto Table = [] {
    std::vector<vyn::Word> T(256);
    for (unsigned B = 0; B < 256; ++B) {
      unsigned R = B << 8;
      for (int I = 0; I < 8; ++I) R = (R & 0x8000) ? (R << 1) ^ 0x1021 : R << 1;
      T[B] = static_cast<vyn::Word>(R);
    }
    return T;
  }();
  vyn::Word Crc = 0;
  for (std::size_t I = 0; I < N; ++I) {
    Crc = static_cast<vyn::Word>(Table[((Crc >> 8) ^ P[I]) & 0xFF] ^ (Crc << 8));
  }
  return Crc;
}

void BM_CRC16ofBuffer(benchmark::State& State) {
  const TBytes& Data = RandomData(kCrcBytes);
  for (auto _ : State) {
    benchmark::DoNotOptimize(
        vyn::CRC16ofBuffer(Data, static_cast<vyn::Integer>(Data.size()), vyn::crcZModem));
  }
  SetBytes(State, kCrcBytes);
}
BENCHMARK(BM_CRC16ofBuffer);

void BM_Crc16OneTableByteLoop(benchmark::State& State) {
  const TBytes& Data = RandomData(kCrcBytes);
  if (!SameResult(State,
                  vyn::CRC16ofBuffer(Data, static_cast<vyn::Integer>(Data.size()), vyn::crcZModem),
                  ByteLoopCrc16(Data.data(), Data.size()))) {
    return;
  }
  for (auto _ : State) benchmark::DoNotOptimize(ByteLoopCrc16(Data.data(), Data.size()));
  SetBytes(State, kCrcBytes);
}
BENCHMARK(BM_Crc16OneTableByteLoop);

// ---- SHA-1

vyn::TMemoryStream& StreamOf(const TBytes& Data) {
  static vyn::TMemoryStream S;
  if (S.Size() != static_cast<vyn::Int64>(Data.size())) {
    S.Clear();
    S.WriteBuffer(Data.data(), static_cast<vyn::Int64>(Data.size()));
  }
  S.SetPosition(0);
  return S;
}

void BM_SHA1FromStream(benchmark::State& State) {
  const TBytes& Data = RandomData(kStreamBytes);
  for (auto _ : State) benchmark::DoNotOptimize(vyn::SHA1FromStream(StreamOf(Data)));
  SetBytes(State, kStreamBytes);
  State.SetLabel(vyn::detail::HasSha1ProcessorPath() ? "SHA instructions" : "portable");
}
BENCHMARK(BM_SHA1FromStream)->Unit(benchmark::kMillisecond);

void BM_Sha1PortablePath(benchmark::State& State) {
  const TBytes& Data = RandomData(kStreamBytes);
  if (!SameResult(
          State, vyn::SHA1FromStream(StreamOf(Data)),
          vyn::detail::Sha1OfBytes(Data.data(), Data.size(), vyn::detail::TCodePath::Portable))) {
    return;
  }
  for (auto _ : State) {
    benchmark::DoNotOptimize(
        vyn::detail::Sha1OfBytes(Data.data(), Data.size(), vyn::detail::TCodePath::Portable));
  }
  SetBytes(State, kStreamBytes);
}
BENCHMARK(BM_Sha1PortablePath)->Unit(benchmark::kMillisecond);

void BM_OpenSSL_SHA1(benchmark::State& State) {
  const TBytes& Data = RandomData(kStreamBytes);
  unsigned char Digest[SHA_DIGEST_LENGTH];
  SHA1(Data.data(), Data.size(), Digest);
  vyn::TSHACode Peer;
  static_assert(sizeof Peer == SHA_DIGEST_LENGTH);
  std::memcpy(Peer.data(), Digest, sizeof Digest);
  if (!SameResult(State, vyn::SHA1FromStream(StreamOf(Data)), Peer)) return;
  for (auto _ : State) {
    SHA1(Data.data(), Data.size(), Digest);
    benchmark::DoNotOptimize(Digest);
  }
  SetBytes(State, kStreamBytes);
}
BENCHMARK(BM_OpenSSL_SHA1)->Unit(benchmark::kMillisecond);

// ---- Base-85

void BM_EncodeASCII85(benchmark::State& State) {
  const TBytes& Data = RandomData(kStreamBytes);
  vyn::TMemoryStream Out;
  vyn::EncodeASCII85(StreamOf(Data), Out);  // the output grows once, outside the timing
  for (auto _ : State) {
    Out.SetPosition(0);
    vyn::EncodeASCII85(StreamOf(Data), Out);
  }
  SetBytes(State, kStreamBytes);
}
BENCHMARK(BM_EncodeASCII85)->Unit(benchmark::kMillisecond);

void BM_DecodeASCII85(benchmark::State& State) {
  const TBytes& Data = RandomData(kStreamBytes);
  vyn::TMemoryStream Text, Out;
  vyn::EncodeASCII85(StreamOf(Data), Text);
  Text.SetPosition(0);
  if (vyn::DecodeASCII85(Text, Out) != 0 || Out.Size() != static_cast<vyn::Int64>(Data.size()) ||
      std::memcmp(Out.Memory(), Data.data(), Data.size()) != 0) {
    State.SkipWithError("decoding does not give the encoded bytes back");
    return;
  }
  for (auto _ : State) {
    Text.SetPosition(0);
    Out.SetPosition(0);
    benchmark::DoNotOptimize(vyn::DecodeASCII85(Text, Out));
  }
  SetBytes(State, kStreamBytes);  // decoded bytes per second
}
BENCHMARK(BM_DecodeASCII85)->Unit(benchmark::kMillisecond);

void BM_memcpy(benchmark::State& State) {
  const TBytes& Data = RandomData(kStreamBytes);
  TBytes Copy(Data.size());
  for (auto _ : State) {
    std::memcpy(Copy.data(), Data.data(), Data.size());
    benchmark::ClobberMemory();
  }
  SetBytes(State, kStreamBytes);
}
BENCHMARK(BM_memcpy)->Unit(benchmark::kMillisecond);

}  // namespace
