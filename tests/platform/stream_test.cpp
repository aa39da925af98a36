// The stream contract on every stream kind, and the buffered file stream against the memory
// stream as an unbuffered reference, pipes, /dev/full and read errors.
#include "vyn/platform/stream.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "vyn/platform/exceptions.h"
#include "vyn/platform/strings.h"

#include "tests/support/pipe.h"
#include "tests/support/scratch_dir.h"

namespace vyn {
namespace {

using TScratchDir = testutil::TScratch;
using testutil::TFilledPipe;

// Reads a file straight through the standard library rather than through TFileStream, so a test
// can see what actually reached the disk. The read runs from the file's start to its end.
TBytes ReadHostFile(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  return TBytes(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

// Writes a fixture file through the standard library, independently of the stream under test,
// replacing whatever the file held before.
void WriteHostFile(const std::string& Path, const TBytes& Bytes) {
  std::ofstream Out(Path, std::ios::binary);
  Out.write(reinterpret_cast<const char*>(Bytes.data()),
            static_cast<std::streamsize>(Bytes.size()));
}

// Returns the stream's whole content: the buffer is sized from Size(), the stream is rewound, and
// every byte is read. It leaves the position at the end, so callers check Position() before
// calling it. ReadBuffer raises if the stream delivers fewer bytes than Size() claimed.
TBytes StreamBytes(TStream& S) {
  TBytes B(static_cast<std::size_t>(S.Size()));
  S.SetPosition(0);
  S.ReadBuffer(B.data(), static_cast<Int64>(B.size()));
  return B;
}

// Bytes counting up from First and wrapping modulo 256. For example, Iota(3) is {1, 2, 3},
// Iota(10)[3] is 4, and with First 1 the byte at index 255 wraps to 0. The differing values make a
// misplaced or duplicated byte visible.
TBytes Iota(std::size_t N, Byte First = 1) {
  TBytes B(N);
  for (std::size_t I = 0; I < N; ++I) B[I] = static_cast<Byte>(First + I);
  return B;
}

// The stream kinds whose shared contract is tested on each of them.
struct StreamKind {
  const char* Name;
  // Receives the scratch directory so the file kind can place its file inside it. The memory and
  // string kinds ignore it.
  std::function<std::unique_ptr<TStream>(const TScratchDir&)> Make;
};

// Each test that loops over these kinds builds a fresh stream, and a fresh scratch directory, for
// every row.
const StreamKind Kinds[] = {
    {"memory", [](const TScratchDir&) { return std::make_unique<TMemoryStream>(); }},
    {"file",
     [](const TScratchDir& Dir) {
       // fmCreate creates the file or truncates an existing one to zero length.
       return std::make_unique<TFileStream>(Utf8ToString(Dir.Host("s.bin")), fmCreate);
     }},
    {"string", [](const TScratchDir&) { return std::make_unique<TStringStream>(); }},
};

// Hands out at most Step bytes per Read or Write call and takes at most Limit bytes in all.
class TTrickleStream : public TMemoryStream {
 public:
  // Step caps each single Read and Write. Limit caps the total bytes ever written, not the bytes
  // read.
  TTrickleStream(Int64 Step, Int64 Limit) : FStep(Step), FLimit(Limit) {}
  Int64 Read(void* Buffer, Int64 Count) override {
    return TMemoryStream::Read(Buffer, std::min(Count, FStep));
  }
  Int64 Write(const void* Buffer, Int64 Count) override {
    // Takes the smallest of the request, the step and what is left under the limit. For Step 3 and
    // Limit 7, writing 10 bytes takes 3, 3 and 1, and then 0. A zero return is what WriteBuffer
    // must turn into EWriteError.
    const Int64 N = TMemoryStream::Write(Buffer, std::min({Count, FStep, FLimit - FTaken}));
    FTaken += N;
    return N;
  }

 private:
  Int64 FStep;
  Int64 FLimit;
  Int64 FTaken = 0;
};

// Claims a size larger than what it delivers, as a stream whose source dried up would.
class TLyingSizeStream : public TMemoryStream {
 public:
  // Reports 10 bytes more than TMemoryStream holds, so a reader that trusts Size() runs out of
  // data early.
  Int64 Size() override { return TMemoryStream::Size() + 10; }
};

// ---------------------------------------------------------------------------------------------
// The shared contract, on every kind of stream

TEST(TStream, ReadBufferDeliversWhatArrivedThenRaises) {
  struct Row {
    std::size_t Available;
    std::size_t Wanted;
  };
  // Each row is bytes present versus bytes asked for. The short rows must raise, and the equal
  // rows must not.
  const Row Rows[] = {{0, 8}, {3, 8}, {7, 8}, {8, 8}, {70000, 70010}};
  for (const auto& K : Kinds) {
    for (const auto& R : Rows) {
      SCOPED_TRACE(std::string(K.Name) + " available " + std::to_string(R.Available) + " wanted " +
                   std::to_string(R.Wanted));
      TScratchDir Dir;
      auto S = K.Make(Dir);
      const TBytes Content = Iota(R.Available);
      // The stream is filled through its own WriteBuffer, so the file kind's buffering is
      // exercised on the way in as well.
      S->WriteBuffer(Content.data(), static_cast<Int64>(Content.size()));
      S->SetPosition(0);
      // Four spare bytes of 0xEE past the request show whether a read writes beyond what arrived.
      TBytes Buffer(R.Wanted + 4, 0xEE);
      if (R.Available < R.Wanted) {
        EXPECT_THROW(S->ReadBuffer(Buffer.data(), static_cast<Int64>(R.Wanted)), EReadError);
      } else {
        EXPECT_NO_THROW(S->ReadBuffer(Buffer.data(), static_cast<Int64>(R.Wanted)));
      }
      // After a short read that raises, the bytes that did arrive stay consumed and are copied
      // into the buffer, and the position sits after them.
      EXPECT_EQ(S->Position(), static_cast<Int64>(R.Available));
      EXPECT_TRUE(std::equal(Content.begin(), Content.end(), Buffer.begin()));
      EXPECT_TRUE(std::all_of(Buffer.begin() + static_cast<std::ptrdiff_t>(R.Available),
                              Buffer.end(), [](Byte B) { return B == 0xEE; }));
    }
  }
}

TEST(TStream, ReadBufferAndWriteBufferGatherPartialTransfers) {
  TTrickleStream S(3, 100);
  const TBytes Data = Iota(10);
  EXPECT_NO_THROW(S.WriteBuffer(Data.data(), 10));  // four Write calls
  S.SetPosition(0);
  TBytes Back(10);
  EXPECT_NO_THROW(S.ReadBuffer(Back.data(), 10));  // four Read calls
  EXPECT_EQ(Back, Data);

  // Trace for Step 3 and Limit 7: Write takes 3, 3 and 1, then returns 0 with 3 bytes still
  // wanted, so WriteBuffer raises.
  TTrickleStream Full(3, 7);
  EXPECT_THROW(Full.WriteBuffer(Data.data(), 10), EWriteError);
  EXPECT_EQ(Full.Size(), 7);  // what was taken stays written
}

TEST(TStream, NonPositiveCountsDoNothing) {
  for (const auto& K : Kinds) {
    SCOPED_TRACE(K.Name);
    TScratchDir Dir;
    auto S = K.Make(Dir);
    const TBytes Data = Iota(5);
    S->WriteBuffer(Data.data(), 5);
    S->SetPosition(2);
    Byte B = 0xEE;
    // Zero, negative and the most negative count must all be no-ops. The last value has no
    // positive counterpart in Int64.
    for (Int64 Count : {Int64{0}, Int64{-1}, std::numeric_limits<Int64>::min()}) {
      EXPECT_EQ(S->Read(&B, Count), 0);
      EXPECT_EQ(S->Write(&B, Count), 0);
      EXPECT_NO_THROW(S->ReadBuffer(&B, Count));
      EXPECT_NO_THROW(S->WriteBuffer(&B, Count));
    }
    // B still holding 0xEE proves that no byte was read into it, and the position and contents
    // prove that nothing was written.
    EXPECT_EQ(B, 0xEE);
    EXPECT_EQ(S->Position(), 2);
    EXPECT_EQ(StreamBytes(*S), Data);
  }
}

TEST(TStream, SeekRejectsNegativeAndOverflowingPositions) {
  struct Row {
    const char* Name;
    Int64 Offset;
    TSeekOrigin Origin;
  };
  // From position 3 in a 10-byte stream, the first three rows all aim at position -1. The fourth
  // row overflows 3 + max, and the fifth passes an origin value outside the enumeration.
  const Row Rows[] = {
      {"before the beginning", -1, soBeginning},
      {"before the beginning from here", -4, soCurrent},
      {"before the beginning from the end", -11, soEnd},
      {"past the 64-bit range", std::numeric_limits<Int64>::max(), soCurrent},
      {"unknown origin", 0, static_cast<TSeekOrigin>(7)},
  };
  for (const auto& K : Kinds) {
    for (const auto& R : Rows) {
      SCOPED_TRACE(std::string(K.Name) + ": " + R.Name);
      TScratchDir Dir;
      auto S = K.Make(Dir);
      const TBytes Data = Iota(10);
      S->WriteBuffer(Data.data(), 10);
      S->SetPosition(3);
      // A refused seek must raise EStreamError and keep the old position. The read that follows
      // proves the stream is still usable at byte 3.
      EXPECT_THROW(S->Seek(R.Offset, R.Origin), EStreamError);
      EXPECT_EQ(S->Position(), 3);
      Byte B = 0;
      EXPECT_EQ(S->Read(&B, 1), 1);
      EXPECT_EQ(B, Data[3]);
      EXPECT_EQ(StreamBytes(*S), Data);
    }
  }
}

TEST(TStream, SeekOriginsAndReadingAtTheEnd) {
  for (const auto& K : Kinds) {
    SCOPED_TRACE(K.Name);
    TScratchDir Dir;
    auto S = K.Make(Dir);
    const TBytes Data = Iota(10);
    S->WriteBuffer(Data.data(), 10);
    // Seek returns the new absolute position: 4, then 4+2=6, then 10-1=9. Reading 4 bytes at 9
    // yields only the last byte, 10.
    EXPECT_EQ(S->Seek(4, soBeginning), 4);
    EXPECT_EQ(S->Seek(2, soCurrent), 6);
    EXPECT_EQ(S->Seek(-1, soEnd), 9);
    Byte B[4] = {};
    EXPECT_EQ(S->Read(B, 4), 1);
    EXPECT_EQ(B[0], 10);
    EXPECT_EQ(S->Read(B, 4), 0);
    // A position past the end is accepted (10+5=15). Reads there return 0 rather than raising.
    EXPECT_EQ(S->Seek(5, soEnd), 15);
    EXPECT_EQ(S->Read(B, 4), 0);
    EXPECT_EQ(S->Size(), 10);  // seeking alone does not grow the stream
  }
}

// Writing at position 5 of a 2-byte stream must zero bytes 2 to 4 before placing the tail, which
// gives size 6.
TEST(TStream, WritePastTheEndFillsTheGapWithZeros) {
  for (const auto& K : Kinds) {
    SCOPED_TRACE(K.Name);
    TScratchDir Dir;
    auto S = K.Make(Dir);
    const Byte Head[] = {1, 2};
    const Byte Tail[] = {9};
    S->WriteBuffer(Head, 2);
    S->SetPosition(5);
    S->WriteBuffer(Tail, 1);
    EXPECT_EQ(S->Size(), 6);
    EXPECT_EQ(S->Position(), 6);
    EXPECT_EQ(StreamBytes(*S), (TBytes{1, 2, 0, 0, 0, 9}));
  }
}

TEST(TStream, SetSizeZeroFillsGrowthAndPullsBackThePosition) {
  struct Row {
    const char* Name;
    Int64 PositionBefore;
    Int64 NewSize;
    Int64 PositionAfter;
    TBytes Content;
  };
  // Each row starts from the 5-byte stream {1..5}. The position after is min(before, NewSize), for
  // example 9 to 8 and 4 to 2, and the bytes added by growth are zero.
  const Row Rows[] = {
      {"shrink below the position", 4, 2, 2, {1, 2}},
      {"shrink above the position", 1, 3, 1, {1, 2, 3}},
      {"grow", 2, 7, 2, {1, 2, 3, 4, 5, 0, 0}},
      {"grow up to a position beyond the end", 9, 8, 8, {1, 2, 3, 4, 5, 0, 0, 0}},
      {"empty", 3, 0, 0, {}},
  };
  for (const auto& K : Kinds) {
    for (const auto& R : Rows) {
      SCOPED_TRACE(std::string(K.Name) + ": " + R.Name);
      TScratchDir Dir;
      auto S = K.Make(Dir);
      const TBytes Data = Iota(5);
      S->WriteBuffer(Data.data(), 5);
      S->SetPosition(R.PositionBefore);
      S->SetSize(R.NewSize);
      EXPECT_EQ(S->Size(), R.NewSize);
      EXPECT_EQ(S->Position(), R.PositionAfter);
      EXPECT_EQ(StreamBytes(*S), R.Content);
      // A negative size must raise EStreamError and leave the size just set.
      EXPECT_THROW(S->SetSize(-1), EStreamError);
      EXPECT_EQ(S->Size(), R.NewSize);
    }
  }
}

TEST(TStream, CopyFrom) {
  struct Row {
    const char* Name;
    Int64 SourcePosition;
    Int64 Count;
    bool RaisesReadError;
    // Copied also fixes the destination's final position, which is 2 for the lead bytes plus
    // Copied.
    Int64 Copied;      // bytes that reach the destination
    std::size_t From;  // index of the first byte copied
  };
  constexpr std::size_t SourceSize = 150000;  // more than one copy block
  // A count of 0 means the whole source from its beginning, whatever the source's position. A
  // positive count copies from the current position. A count past the end copies the remaining 4
  // bytes and then raises. A negative count returns 0.
  const Row Rows[] = {
      {"count 0 copies everything from the beginning", 1000, 0, false, SourceSize, 0},
      {"a count copies from the position", 10, 5, false, 5, 10},
      {"a count across blocks", 3, 140000, false, 140000, 3},
      {"a count beyond the end copies the rest, then raises", SourceSize - 4, 10, true, 4,
       SourceSize - 4},
      {"a negative count copies nothing", 0, -3, false, 0, 0},
  };
  for (const auto& K : Kinds) {
    for (const auto& R : Rows) {
      SCOPED_TRACE(std::string(K.Name) + ": " + R.Name);
      TScratchDir Dir;
      TMemoryStream Source;
      const TBytes Data = Iota(SourceSize, 7);
      Source.WriteBuffer(Data.data(), static_cast<Int64>(Data.size()));
      Source.SetPosition(R.SourcePosition);
      auto Dest = K.Make(Dir);
      const Byte Lead[] = {0xAB, 0xCD};
      // The two lead bytes leave the destination at position 2, so the copied bytes must land
      // after them and not overwrite them.
      Dest->WriteBuffer(Lead, 2);
      if (R.RaisesReadError) {
        EXPECT_THROW(Dest->CopyFrom(Source, R.Count), EReadError);
      } else {
        EXPECT_EQ(Dest->CopyFrom(Source, R.Count), R.Copied);
      }
      // This holds in the raising row too: the 4 bytes copied before the error stay written.
      EXPECT_EQ(Dest->Position(), 2 + R.Copied);
      TBytes Expected(Lead, Lead + 2);
      Expected.insert(Expected.end(), Data.begin() + static_cast<std::ptrdiff_t>(R.From),
                      Data.begin() + static_cast<std::ptrdiff_t>(R.From + R.Copied));
      EXPECT_EQ(StreamBytes(*Dest), Expected);
    }
  }
}

TEST(TStream, CopyFromRaisesWriteErrorOnAShortWrite) {
  TMemoryStream Source;
  const TBytes Data = Iota(10);
  Source.WriteBuffer(Data.data(), 10);
  // The destination takes 6 bytes in one call, then returns 0, so the copy raises, and the 6 bytes
  // stay written.
  TTrickleStream Dest(100, 6);
  EXPECT_THROW(Dest.CopyFrom(Source, 0), EWriteError);
  EXPECT_EQ(StreamBytes(Dest), Iota(6));
}

// ---------------------------------------------------------------------------------------------
// The file stream against the memory stream

// Applies one long random sequence of operations to a file stream and to a memory stream and
// compares every result; the memory stream is the unbuffered reference. Transfer sizes range from
// single bytes to blocks larger than the file stream's buffers, and positions wander inside and
// past the end, so reads meet pending writes, writes land in the read window, and sizes change
// under both.
TEST(TFileStream, BehavesExactlyAsAnUnbufferedStream) {
  for (const unsigned Seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    SCOPED_TRACE("seed " + std::to_string(Seed));
    TScratchDir Dir;
    TFileStream File(Utf8ToString(Dir.Host("diff.bin")), fmCreate);
    TMemoryStream Mem;
    // A fixed seed per run makes any failing operation sequence reproducible.
    std::mt19937_64 Rng(Seed);
    auto Rand = [&](Int64 Lo, Int64 Hi) {  // Lo..Hi inclusive
      return std::uniform_int_distribution<Int64>(Lo, Hi)(Rng);
    };
    // The split is about 45% single bytes, 20% 2 to 16, 20% 17 to 5000, 10% 60000 to 70000 and 5%
    // up to 200000.
    auto TransferSize = [&]() -> Int64 {
      const Int64 R = Rand(0, 99);
      if (R < 45) return 1;
      if (R < 65) return Rand(2, 16);
      if (R < 85) return Rand(17, 5000);
      if (R < 95) return Rand(60000, 70000);  // around the buffer size
      return Rand(70001, 200000);
    };
    // Past 600000 bytes it jumps back into the first 300000 so the file stays bounded. Otherwise
    // 70% of the picks fall within the content and 30% fall up to 70000 past the end.
    auto Target = [&](Int64 Size) {  // a position or size near the current end
      if (Size > 600000) return Rand(0, 300000);
      return Rand(0, 9) < 7 ? Rand(0, Size) : Rand(0, Size + 70000);
    };
    TBytes A, B;
    constexpr int Operations = 4000;
    for (int Op = 0; Op < Operations; ++Op) {
      SCOPED_TRACE("operation " + std::to_string(Op));
      // Out of 200 values: 70 reads, 70 writes, 30 seeks, 10 resizes, 10 size checks, 8 position
      // checks, and 2 flush-and-compare steps.
      const Int64 Kind = Rand(0, 199);
      if (Kind < 70) {
        const Int64 N = TransferSize();
        // Both buffers are prefilled with 0xEE, so bytes beyond the returned count are compared
        // too.
        A.assign(static_cast<std::size_t>(N), 0xEE);
        B.assign(static_cast<std::size_t>(N), 0xEE);
        ASSERT_EQ(File.Read(A.data(), N), Mem.Read(B.data(), N));
        ASSERT_EQ(A, B);
      } else if (Kind < 140) {
        const Int64 N = TransferSize();
        A.resize(static_cast<std::size_t>(N));
        const Byte Fill = static_cast<Byte>(Rand(0, 255));
        // The step of 7 per byte makes neighbouring bytes differ, so a shifted write shows up.
        for (std::size_t I = 0; I < A.size(); ++I) A[I] = static_cast<Byte>(Fill + I * 7);
        ASSERT_EQ(File.Write(A.data(), N), Mem.Write(A.data(), N));
      } else if (Kind < 170) {
        const Int64 Size = Mem.Size();
        const Int64 To = Target(Size);
        switch (Rand(0, 2)) {
          case 0:
            ASSERT_EQ(File.Seek(To, soBeginning), Mem.Seek(To, soBeginning));
            break;
          case 1: {
            // The offset is worked out from the memory stream's position. This is valid only while
            // both positions agree, which the position checks assert.
            const Int64 Offset = To - Mem.Position();
            ASSERT_EQ(File.Seek(Offset, soCurrent), Mem.Seek(Offset, soCurrent));
            break;
          }
          default:
            // To - Size, counted from the end, lands on the same absolute position To in both
            // streams.
            ASSERT_EQ(File.Seek(To - Size, soEnd), Mem.Seek(To - Size, soEnd));
            break;
        }
      } else if (Kind < 180) {
        const Int64 NewSize = Target(Mem.Size());
        // SetSize returns nothing to compare. Its effect is caught by the later size, position,
        // read and flush checks.
        File.SetSize(NewSize);
        Mem.SetSize(NewSize);
      } else if (Kind < 190) {
        ASSERT_EQ(File.Size(), Mem.Size());
      } else if (Kind < 198) {
        ASSERT_EQ(File.Position(), Mem.Position());
      } else {
        // What the file holds once flushed, seen through another descriptor.
        File.FlushBuffers();
        // A separate descriptor shows what the file holds once flushed, independently of the
        // stream's own buffers.
        ASSERT_EQ(ReadHostFile(Dir.Host("diff.bin")),
                  TBytes(Mem.Memory(), Mem.Memory() + Mem.Size()));
      }
    }
    // A final comparison covers any state the random checks happened not to sample last.
    ASSERT_EQ(File.Position(), Mem.Position());
    ASSERT_EQ(File.Size(), Mem.Size());
    File.FlushBuffers();
    EXPECT_EQ(ReadHostFile(Dir.Host("diff.bin")), TBytes(Mem.Memory(), Mem.Memory() + Mem.Size()));
  }
}

// Hand-picked sequences where a buffered stream typically goes wrong, each checked against the
// bytes an unbuffered stream gives.
TEST(TFileStream, MixedOperationsSeeTheirOwnWrites) {
  struct Row {
    const char* Name;
    std::function<void(TStream&)> Steps;
  };
  // Writes the given bytes with WriteBuffer, so any short write raises inside a row.
  const auto Put = [](TStream& S, std::initializer_list<Byte> Bytes) {
    const TBytes B(Bytes);
    S.WriteBuffer(B.data(), static_cast<Int64>(B.size()));
  };
  // The result is trimmed to the count Read returned, so a short read at the end shows up as a
  // shorter vector.
  const auto Get = [](TStream& S, Int64 N) {
    TBytes B(static_cast<std::size_t>(N));
    B.resize(static_cast<std::size_t>(S.Read(B.data(), N)));
    return B;
  };
  const Row Rows[] = {
      {"read back a pending write",
       [&](TStream& S) {
         Put(S, {1, 2, 3});
         S.SetPosition(0);
         // Asking for 5 bytes of a 3-byte stream must return just the 3 pending bytes.
         EXPECT_EQ(Get(S, 5), (TBytes{1, 2, 3}));
       }},
      {"overwrite inside the read window",
       [&](TStream& S) {
         Put(S, {1, 2, 3, 4});
         S.SetPosition(0);
         EXPECT_EQ(Get(S, 1), TBytes{1});  // fills the window
         // The 9 lands at position 1, over the 2 already held in the read window. The next read
         // from position 2 must then give {3, 4}.
         Put(S, {9});
         EXPECT_EQ(Get(S, 3), (TBytes{3, 4}));
         S.SetPosition(0);
         EXPECT_EQ(Get(S, 4), (TBytes{1, 9, 3, 4}));
       }},
      {"step back and overwrite a pending byte",
       [&](TStream& S) {
         Put(S, {1, 2, 3});
         // The position goes from 3 to 1, so the 7 replaces the 2 and the size stays 3.
         S.Seek(-2, soCurrent);
         Put(S, {7});
         EXPECT_EQ(S.Size(), 3);
         EXPECT_EQ(Get(S, 1), TBytes{3});
         S.SetPosition(0);
         EXPECT_EQ(Get(S, 3), (TBytes{1, 7, 3}));
       }},
      {"size and end counted with pending writes past the file's end",
       [&](TStream& S) {
         Put(S, {1});
         // Bytes 1 to 99 are never written, so they must read as zeros once byte 100 is pending.
         S.SetPosition(100);
         Put(S, {2});
         EXPECT_EQ(S.Size(), 101);
         EXPECT_EQ(S.Seek(0, soEnd), 101);
         S.SetPosition(99);
         EXPECT_EQ(Get(S, 5), (TBytes{0, 2}));
       }},
      {"shrink drops pending bytes beyond the new end",
       [&](TStream& S) {
         Put(S, {1, 2, 3, 4, 5});
         S.SetSize(2);
         S.SetPosition(0);
         EXPECT_EQ(Get(S, 5), (TBytes{1, 2}));
         // Regrowing to 4 must give zeros, not the dropped 3 and 4.
         S.SetSize(4);
         S.SetPosition(0);
         EXPECT_EQ(Get(S, 5), (TBytes{1, 2, 0, 0}));
       }},
      {"read window does not outlive a shrink and regrowth",
       [&](TStream& S) {
         Put(S, {1, 2, 3, 4});
         S.SetPosition(0);
         EXPECT_EQ(Get(S, 1), TBytes{1});
         // The window read at position 0 still holds 2, 3 and 4. After the shrink and regrowth,
         // those positions must read as zeros.
         S.SetSize(1);
         S.SetSize(4);
         S.SetPosition(1);
         EXPECT_EQ(Get(S, 3), (TBytes{0, 0, 0}));
       }},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    TScratchDir Dir;
    TMemoryStream Mem;
    R.Steps(Mem);  // the reference passes too, or the row itself is wrong
    TFileStream File(Utf8ToString(Dir.Host("m.bin")), fmCreate);
    // The same steps run again on a file stream, and the flushed file must match the memory
    // stream's bytes.
    R.Steps(File);
    File.FlushBuffers();
    EXPECT_EQ(ReadHostFile(Dir.Host("m.bin")), StreamBytes(Mem));
  }
}

// ---------------------------------------------------------------------------------------------
// TFileStream: opening, modes and errors

TEST(TFileStream, ReopenedFileReadsBack) {
  TScratchDir Dir;
  const TBytes Data = Iota(200000);
  {
    TFileStream Out(Utf8ToString(Dir.Host("r.bin")), fmCreate);
    // 200000 single-byte writes go through the write buffer many times over.
    for (Byte B : Data) ASSERT_EQ(Out.Write(&B, 1), 1);
  }  // the destructor flushes
  {
    TFileStream In(Utf8ToString(Dir.Host("r.bin")), fmOpenRead | fmShareDenyNone);
    EXPECT_EQ(In.Size(), static_cast<Int64>(Data.size()));
    TBytes Back;
    Byte B;
    while (In.Read(&B, 1) == 1) Back.push_back(B);
    EXPECT_EQ(Back, Data);
  }
  {
    TFileStream Update(Utf8ToString(Dir.Host("r.bin")), fmOpenReadWrite);  // keeps the contents
    EXPECT_EQ(Update.Size(), static_cast<Int64>(Data.size()));
    Update.SetPosition(5);
    const Byte Patch[] = {0, 0};
    Update.WriteBuffer(Patch, 2);
  }
  TBytes Expected = Data;
  // The two-byte patch at position 5 zeroes bytes 5 and 6 and leaves the rest as written.
  Expected[5] = Expected[6] = 0;
  EXPECT_EQ(ReadHostFile(Dir.Host("r.bin")), Expected);
  {
    TFileStream Again(Utf8ToString(Dir.Host("r.bin")), fmCreate);  // truncates
    EXPECT_EQ(Again.Size(), 0);
  }
  EXPECT_TRUE(ReadHostFile(Dir.Host("r.bin")).empty());
}

TEST(TFileStream, DriveFormAndHostFormNameTheSameFile) {
  TScratchDir Dir;
  const String Drive = Dir.Name("same.bin");
  // Dir.Name gives a drive-form name under C:\tmp\, and Dir.Host gives the host path. Both must
  // open the same file.
  ASSERT_EQ(Drive.substr(0, 7), u"C:\\tmp\\");
  {
    TFileStream Out(Drive, fmCreate);
    // FileName() returns the name exactly as passed to the constructor, in whichever form it was
    // given.
    EXPECT_EQ(Out.FileName(), Drive);
    const TBytes Data{4, 5, 6};
    Out.WriteBuffer(Data.data(), 3);
  }
  TFileStream In(Utf8ToString(Dir.Host("same.bin")), fmOpenRead);
  EXPECT_EQ(In.FileName(), Utf8ToString(Dir.Host("same.bin")));
  EXPECT_EQ(StreamBytes(In), (TBytes{4, 5, 6}));
}

TEST(TFileStream, AccessModesLimitReadingAndWriting) {
  TScratchDir Dir;
  WriteHostFile(Dir.Host("m.bin"), {1, 2, 3});
  Byte B = 0xEE;
  {
    TFileStream ReadOnly(Utf8ToString(Dir.Host("m.bin")), fmOpenRead);
    // On a read-only stream, Write returns 0, while WriteBuffer and SetSize raise EWriteError.
    // None of them moves the position.
    EXPECT_EQ(ReadOnly.Write(&B, 1), 0);
    EXPECT_THROW(ReadOnly.WriteBuffer(&B, 1), EWriteError);
    EXPECT_THROW(ReadOnly.SetSize(1), EWriteError);
    EXPECT_EQ(ReadOnly.Position(), 0);
    EXPECT_EQ(ReadOnly.Read(&B, 1), 1);
    EXPECT_EQ(B, 1);
  }
  {
    TFileStream WriteOnly(Utf8ToString(Dir.Host("m.bin")), fmOpenWrite);
    B = 0xEE;
    // On a write-only stream, Read returns 0 without touching the buffer, but Size() still works.
    EXPECT_EQ(WriteOnly.Read(&B, 1), 0);
    EXPECT_EQ(B, 0xEE);
    EXPECT_EQ(WriteOnly.Size(), 3);
    WriteOnly.SetPosition(1);
    // B is still 0xEE, so the file ends up as {1, 0xEE, 3}.
    WriteOnly.WriteBuffer(&B, 1);
  }
  EXPECT_EQ(ReadHostFile(Dir.Host("m.bin")), (TBytes{1, 0xEE, 3}));
}

TEST(TFileStream, OpenAndCreateFailuresNameTheFile) {
  TScratchDir Dir;
  std::filesystem::create_directory(Dir.Host("sub"));
  struct Row {
    const char* Name;
    String FileName;
    Word Mode;
    // Chooses which of the two handlers must catch the exception, and which message prefix,
    // "create" or "open", is expected.
    bool Create;  // EFCreateError rather than EFOpenError
    String Message;
  };
  // A drive-form name appears in the message exactly as passed, including the backslash in NoDir.
  const String Missing = Dir.Name("missing.bin");
  const String NoDir = Dir.Name("nodir\\x.bin");
  const String SubDir = Utf8ToString(Dir.Host("sub"));
  const Row Rows[] = {
      {"missing file", Missing, fmOpenRead, false,
       u"Cannot open file \"" + Missing + u"\". No such file or directory"},
      {"missing file for writing", Missing, fmOpenReadWrite, false,
       u"Cannot open file \"" + Missing + u"\". No such file or directory"},
      {"create in a missing directory", NoDir, fmCreate, true,
       u"Cannot create file \"" + NoDir + u"\". No such file or directory"},
      {"a directory for reading", SubDir, fmOpenRead, false,
       u"Cannot open file \"" + SubDir + u"\". Is a directory"},
      {"a directory created over", SubDir, fmCreate, true,
       u"Cannot create file \"" + SubDir + u"\". Is a directory"},
      {"an access mode that does not exist", Missing, 0x0003, false,
       u"Cannot open file \"" + Missing + u"\". Invalid argument"},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    try {
      TFileStream S(R.FileName, R.Mode);
      ADD_FAILURE() << "no exception";
    } catch (const EFCreateError& E) {
      EXPECT_TRUE(R.Create);
      EXPECT_EQ(E.Message(), R.Message);
    } catch (const EFOpenError& E) {
      EXPECT_FALSE(R.Create);
      EXPECT_EQ(E.Message(), R.Message);
    }
  }
  // None of the failed opens may leave the missing file behind, not even the read-write one.
  EXPECT_FALSE(std::filesystem::exists(Dir.Host("missing.bin")));
}

// /dev/full takes no byte: every write fails with "No space left on device".
TEST(TFileStream, FailedFlushIsReportedOnce) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  {
    TFileStream S(u"/dev/full", fmOpenWrite);
    const TBytes Data = Iota(10);
    // Ten bytes fit in the buffer, so Write reports them as taken before anything reaches the
    // device.
    EXPECT_EQ(S.Write(Data.data(), 10), 10);  // buffered
    try {
      S.FlushBuffers();
      ADD_FAILURE() << "no exception";
    } catch (const EWriteError& E) {
      // The message joins the file name with the system's error text for the failed write.
      EXPECT_EQ(E.Message(), u"Cannot write file \"/dev/full\". No space left on device");
    }
    EXPECT_NO_THROW(S.FlushBuffers());  // the failed bytes were dropped
    const TBytes Large(100000);
    // A block this large bypasses the buffer, so the device's refusal shows directly as 0 bytes
    // written.
    EXPECT_EQ(S.Write(Large.data(), static_cast<Int64>(Large.size())), 0);  // goes straight out
    EXPECT_THROW(S.WriteBuffer(Large.data(), static_cast<Int64>(Large.size())), EWriteError);
    // A small write is buffered again. It is accepted, and it is lost when the destructor's flush
    // fails.
    EXPECT_EQ(S.Write(Data.data(), 1), 1);
  }  // the destructor's flush fails silently
  {
    // Bytes that never reached the file are not read back from the read window.
    TFileStream S(u"/dev/full", fmOpenReadWrite);
    Byte Back[3] = {0xEE, 0xEE, 0xEE};
    // This read fills the read window with zeros. The write that follows makes positions 0 to 2
    // pending.
    S.ReadBuffer(Back, 3);  // /dev/full reads as zeros
    S.SetPosition(0);
    const Byte Data[] = {1, 2, 3};
    S.WriteBuffer(Data, 3);
    EXPECT_THROW(S.FlushBuffers(), EWriteError);
    S.SetPosition(0);
    S.ReadBuffer(Back, 3);
    // After the failed flush, rereading must give the device's zeros rather than the pending {1,
    // 2, 3}.
    EXPECT_EQ(TBytes(Back, Back + 3), (TBytes{0, 0, 0}));
  }
  TMemoryStream Mem;
  Mem.WriteBuffer("abc", 3);
  // SaveToFile must report the device's refusal rather than return as if it succeeded.
  EXPECT_THROW(Mem.SaveToFile(u"/dev/full"), EWriteError);
}

// ---------------------------------------------------------------------------------------------
// Files that cannot seek, and read errors

TEST(TFileStream, PipeIsReadWholeInOrder) {
  const TBytes Data = Iota(200000, 7);  // several pipe buffers and read windows
  TFilledPipe Pipe(Data);
  TFileStream S(Pipe.Name(), fmOpenRead);
  TBytes Got(Data.size());
  // ReadByte returns an integer, which is narrowed here to a byte.
  Got[0] = static_cast<Byte>(S.ReadByte());
  // Bytes 1 to 99999 come partly from the window the first byte filled, and the rest straight from
  // the pipe.
  S.ReadBuffer(Got.data() + 1, 99999);  // from the window, then straight from the pipe
  S.ReadBuffer(Got.data() + 100000, 100000);
  EXPECT_EQ(Got, Data);
  EXPECT_EQ(S.Position(), 200000);
  Byte B = 0;
  EXPECT_EQ(S.Read(&B, 1), 0);  // the end, not an error
}

TEST(TFileStream, PipeSeeksOnlyWithinWhatWasReadLast) {
  TFilledPipe Pipe(Iota(1000));
  TFileStream S(Pipe.Name(), fmOpenRead);
  EXPECT_EQ(S.ReadByte(), 1);
  EXPECT_EQ(S.ReadByte(), 2);
  // Stepping back by one stays within the bytes last read from the pipe, so it is allowed.
  EXPECT_EQ(S.Seek(-1, soCurrent), 1);  // one byte back, as a look-ahead reader does
  EXPECT_EQ(S.ReadByte(), 2);
  // Seeking by 0 from the current position only reports the position, and works on a pipe.
  EXPECT_EQ(S.Seek(0, soCurrent), 2);
  // The end, the size and resizing are unknown on a pipe, so each of them raises EStreamError.
  EXPECT_THROW(S.Seek(0, soEnd), EStreamError);
  EXPECT_THROW(S.Size(), EStreamError);
  EXPECT_THROW(S.SetSize(0), EStreamError);
  EXPECT_EQ(S.Position(), 2);  // a refused seek leaves the position
  EXPECT_EQ(S.ReadByte(), 3);
}

// A pipe that delivers its bytes in small pieces: a reader that read a large block ahead can still
// give back all of it.
TEST(TFileStream, PipeGivesBackWhatTheLastReadTook) {
  const TBytes Data = Iota(300000, 9);
  TFilledPipe Pipe(Data, 1000);
  TFileStream S(Pipe.Name(), fmOpenRead);
  TBytes Block(65536);
  S.ReadBuffer(Block.data(), 10);
  S.ReadBuffer(Block.data(), 65536);
  // After reading 10 and then 65536 bytes, the position is 65546, and 65546-65530 is 16. Position
  // 16 lies within the last ReadBuffer's range, 10 to 65545, even though the pipe delivered it in
  // small pieces.
  EXPECT_EQ(S.Seek(-65530, soCurrent), 16);  // back into the previous read's bytes
  S.ReadBuffer(Block.data(), 4);
  EXPECT_EQ(TBytes(Block.begin(), Block.begin() + 4), TBytes(Data.begin() + 16, Data.begin() + 20));
  // Position 5 came before the last read, so it can no longer be reached.
  EXPECT_THROW(S.Seek(5, soBeginning), EStreamError);  // before the last read
  TBytes Rest(Data.size() - 20);
  S.ReadBuffer(Rest.data(), static_cast<Int64>(Rest.size()));
  EXPECT_EQ(Rest, TBytes(Data.begin() + 20, Data.end()));
}

TEST(TMemoryStream, LoadsAPipeToItsEnd) {
  const TBytes Data = Iota(150000, 5);
  TFilledPipe Pipe(Data);
  TMemoryStream Mem;
  // Loading must read the pipe until its end rather than rely on a size, which a pipe cannot
  // report.
  Mem.LoadFromFile(Pipe.Name());
  EXPECT_EQ(TBytes(Mem.Memory(), Mem.Memory() + Mem.Size()), Data);

  TFilledPipe Second(Data);
  TFileStream Source(Second.Name(), fmOpenRead);
  TMemoryStream Copy;
  // A count of 0 copies the pipe to its end, even though Size() on a pipe raises.
  EXPECT_EQ(Copy.CopyFrom(Source, 0), 150000);
  EXPECT_EQ(TBytes(Copy.Memory(), Copy.Memory() + Copy.Size()), Data);
}

// Reading /proc/self/mem at offset 0 (an unmapped address) fails with EIO.
TEST(TFileStream, ReadErrorIsRaisedNotTakenForTheEnd) {
  TFileStream S(u"/proc/self/mem", fmOpenRead);
  Byte B = 0;
  try {
    S.Read(&B, 1);
    ADD_FAILURE() << "no exception";
  } catch (const EReadError& E) {
    // The message carries the system's text for EIO, so a failing read raises instead of looking
    // like the end of the file.
    EXPECT_EQ(E.Message(), u"Cannot read file \"/proc/self/mem\". " + ErrnoText(EIO));
  }
  TMemoryStream Mem;
  EXPECT_THROW(Mem.LoadFromFile(u"/proc/self/mem"), EReadError);
  // The failed load leaves the memory stream empty, as it started.
  EXPECT_EQ(Mem.Size(), 0);
}

// ---------------------------------------------------------------------------------------------
// TMemoryStream and TStringStream

TEST(TMemoryStream, FileRoundTripAndLoadFromStream) {
  TScratchDir Dir;
  TMemoryStream Mem;
  const TBytes Data = Iota(70000, 3);
  Mem.WriteBuffer(Data.data(), static_cast<Int64>(Data.size()));
  // Saving through a drive-form name must produce the same bytes on the host path.
  Mem.SaveToFile(Dir.Name("mem.bin"));
  EXPECT_EQ(ReadHostFile(Dir.Host("mem.bin")), Data);

  TMemoryStream Loaded;
  const Byte Old[] = {1, 2, 3};
  Loaded.WriteBuffer(Old, 3);
  // Loading replaces the old {1, 2, 3} completely and rewinds to position 0.
  Loaded.LoadFromFile(Utf8ToString(Dir.Host("mem.bin")));
  EXPECT_EQ(Loaded.Position(), 0);
  EXPECT_EQ(TBytes(Loaded.Memory(), Loaded.Memory() + Loaded.Size()), Data);

  // The whole source, from its beginning, whatever its position.
  TMemoryStream Source;
  Source.WriteBuffer(Old, 3);
  // After its WriteBuffer, Source sits at its end (position 3), yet all three bytes must be
  // loaded.
  Loaded.LoadFromStream(Source);
  EXPECT_EQ(StreamBytes(Loaded), TBytes(Old, Old + 3));

  // Saving writes everything at the destination's position, whatever this stream's position.
  TMemoryStream Dest;
  Dest.WriteBuffer(Old, 1);
  Loaded.SetPosition(2);
  // Dest is at position 1 after writing one byte, so all three bytes follow it, giving {1, 1, 2,
  // 3}.
  Loaded.SaveToStream(Dest);
  EXPECT_EQ(StreamBytes(Dest), (TBytes{1, 1, 2, 3}));

  EXPECT_THROW(Loaded.LoadFromFile(Utf8ToString(Dir.Host("absent.bin"))), EFOpenError);
  // A failed open leaves the previously loaded bytes in place.
  EXPECT_EQ(StreamBytes(Loaded), TBytes(Old, Old + 3));
}

TEST(TMemoryStream, FailedLoadLeavesTheStreamUnchanged) {
  TLyingSizeStream Source;
  const TBytes Data = Iota(5);
  Source.WriteBuffer(Data.data(), 5);
  TMemoryStream Mem;
  const Byte Old[] = {9, 8};
  Mem.WriteBuffer(Old, 2);
  // The source claims 15 bytes but delivers 5, so the load raises. Mem must keep its size,
  // position and bytes.
  EXPECT_THROW(Mem.LoadFromStream(Source), EReadError);
  EXPECT_EQ(Mem.Size(), 2);
  EXPECT_EQ(Mem.Position(), 2);
  EXPECT_EQ(StreamBytes(Mem), TBytes(Old, Old + 2));
}

TEST(TMemoryStream, ClearAndMemory) {
  TMemoryStream Mem;
  EXPECT_EQ(Mem.Size(), 0);
  const TBytes Data = Iota(4);
  Mem.WriteBuffer(Data.data(), 4);
  // Memory() points at the stream's own bytes, so a store through it is seen by the next read.
  Mem.Memory()[1] = 0x55;
  Mem.SetPosition(1);
  Byte B = 0;
  Mem.ReadBuffer(&B, 1);
  EXPECT_EQ(B, 0x55);
  Mem.Clear();
  EXPECT_EQ(Mem.Size(), 0);
  EXPECT_EQ(Mem.Position(), 0);
  // After Clear, a read at position 0 finds nothing to return.
  EXPECT_EQ(Mem.Read(&B, 1), 0);
}

TEST(TStringStream, HoldsUtf8AndRoundTrips) {
  struct Row {
    const char* Name;
    String Text;
    std::string Utf8;
  };
  const Row Rows[] = {
      {"empty", u"", ""},
      {"ascii", u"abc", "abc"},
      {"latin", u"Gr\u00FC\u00DFe",
       "Gr\xC3\xBC\xC3\x9F"
       "e"},
      {"euro and emoji", u"\u20AC \U0001F600", "\xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"NUL inside", String(u"a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    TStringStream S(R.Text);
    EXPECT_EQ(S.Position(), 0);
    // Size() counts UTF-8 bytes, not UTF-16 units. For example, the euro and emoji row takes 8
    // bytes.
    EXPECT_EQ(S.Size(), static_cast<Int64>(R.Utf8.size()));
    const TBytes Bytes = StreamBytes(S);
    EXPECT_EQ(std::string(Bytes.begin(), Bytes.end()), R.Utf8);
    // DataString decodes the bytes back into the original text.
    EXPECT_EQ(S.DataString(), R.Text);
  }
}

TEST(TStringStream, WriteStringAtThePositionAndDecodeStrayBytes) {
  TStringStream S(u"abcdef");
  S.SetPosition(2);
  S.WriteString(u"\u00E9");  // two bytes over "cd"
  // The position advances by the two bytes written. The bytes after them, "ef", are kept.
  EXPECT_EQ(S.Position(), 4);
  EXPECT_EQ(S.DataString(), u"ab\u00E9ef");
  S.Seek(0, soEnd);
  // Writing at the end appends the bytes and grows the stream.
  S.WriteString(u"\u20AC");
  EXPECT_EQ(S.DataString(), u"ab\u00E9ef\u20AC");

  TStringStream Raw;
  const Byte Latin[] = {'c', 'a', 'f', 0xE9, 0x80};  // not UTF-8: read as Windows-1252
  Raw.WriteBuffer(Latin, 5);
  EXPECT_EQ(Raw.DataString(), u"caf\u00E9\u20AC");
}

}  // namespace
}  // namespace vyn
