// The byte-wise readers give the same results whether a stream lends its buffer (the platform's
// memory and file streams) or is read one Read call per byte (any other stream class).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "vyn/platform/stream.h"
#include "vyn/platform/strings.h"
#include "vyn/streams/primitives.h"

namespace vyn {
namespace {

// A memory stream of a derived class: the readers must call its Read for every byte.
class TCallCountingStream : public TMemoryStream {
 public:
  Int64 Read(void* Buffer, Int64 Count) override {
    ++Calls;
    return TMemoryStream::Read(Buffer, Count);
  }
  Int64 Calls = 0;
};

struct TLineResult {
  String Line;
  bool End;
  Int64 Position;
  bool operator==(const TLineResult&) const = default;
};

std::vector<TLineResult> AllLines(TStream& S, Integer Mode) {
  std::vector<TLineResult> R;
  S.SetPosition(0);
  for (;;) {
    bool End = false;
    String Line = ReadLnStream(S, End, Mode);
    R.push_back({Line, End, S.Position()});
    if (End) return R;
  }
}

// The same, every line read into one String that keeps its capacity from line to line.
std::vector<TLineResult> AllLinesIntoOne(TStream& S, Integer Mode) {
  std::vector<TLineResult> R;
  S.SetPosition(0);
  String Line;
  for (;;) {
    bool End = false;
    ReadLnStream(S, Line, End, Mode);
    R.push_back({Line, End, S.Position()});
    if (End) return R;
  }
}

// Random text of CR, LF and letters, long enough to cross the file stream's 64 KiB window.
std::string RandomText(unsigned Seed, std::size_t Size) {
  std::mt19937 Gen(Seed);
  std::string T(Size, 'a');
  for (char& C : T) {
    const unsigned R = Gen() % 10;
    C = R == 0 ? '\r' : R == 1 ? '\n' : static_cast<char>('a' + R);
  }
  return T;
}

class ByteSources : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string Templ = (std::filesystem::temp_directory_path() / "vyn_sources_XXXXXX").string();
    ASSERT_NE(::mkdtemp(Templ.data()), nullptr);
    Dir = Templ;
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }
  String FileWith(const std::string& Bytes) {
    const String Name = Utf8ToString(Dir + "/data.bin");
    TFileStream F(Name, fmCreate);
    F.WriteBuffer(Bytes.data(), static_cast<Int64>(Bytes.size()));
    return Name;
  }
  std::string Dir;
};

TEST_F(ByteSources, LinesCountsAndSearchesAgreeOnEveryStreamKind) {
  for (unsigned Seed = 1; Seed <= 3; ++Seed) {
    std::string Bytes = RandomText(Seed, 200000);
    // Terminator pairs straddling the file stream's window boundaries (64 KiB and 128 KiB).
    Bytes.replace(65534, 4, "\r\n\r\n");
    Bytes.replace(131070, 4, "\n\r\n\r");
    TMemoryStream Memory;
    Memory.WriteBuffer(Bytes.data(), static_cast<Int64>(Bytes.size()));
    TCallCountingStream Counting;
    Counting.WriteBuffer(Bytes.data(), static_cast<Int64>(Bytes.size()));
    TFileStream File(FileWith(Bytes), fmOpenRead);
    for (Integer Mode : {0, 1, 2, 3, 4, 7}) {
      SCOPED_TRACE(::testing::Message() << "seed " << Seed << " mode " << Mode);
      const auto Expected = AllLines(Counting, Mode);
      EXPECT_EQ(AllLines(Memory, Mode), Expected);
      EXPECT_EQ(AllLines(File, Mode), Expected);
      EXPECT_EQ(AllLinesIntoOne(Counting, Mode), Expected);
      EXPECT_EQ(AllLinesIntoOne(Memory, Mode), Expected);
      EXPECT_EQ(AllLinesIntoOne(File, Mode), Expected);
    }
    Counting.SetPosition(0);
    Counting.Calls = 0;
    const Integer Lines = CountLinesInStream(Counting);
    EXPECT_EQ(Counting.Calls,
              static_cast<Int64>(Bytes.size()) + 1);  // one per byte, one at the end
    Memory.SetPosition(0);
    File.SetPosition(0);
    EXPECT_EQ(CountLinesInStream(Memory), Lines);
    EXPECT_EQ(CountLinesInStream(File), Lines);
    for (Int64 Start : {Int64{0}, Int64{65535}, Int64{199990}}) {
      Counting.SetPosition(Start);
      Memory.SetPosition(Start);
      File.SetPosition(Start);
      const bool Found = FindInStream(Counting, 'j');
      EXPECT_EQ(FindInStream(Memory, 'j'), Found);
      EXPECT_EQ(FindInStream(File, 'j'), Found);
      EXPECT_EQ(Memory.Position(), Counting.Position());
      EXPECT_EQ(File.Position(), Counting.Position());
    }
  }
}

// Lines of every length from 0 to 300 bytes, ended by LF or CR LF in turn: the terminator falls at
// every place of the blocks the buffered line search takes, and beyond them.
TEST_F(ByteSources, LinesOfEveryLengthAgreeOnEveryStreamKind) {
  std::string Bytes;
  for (std::size_t Length = 0; Length <= 300; ++Length) {
    for (std::size_t I = 0; I < Length; ++I) Bytes += static_cast<char>('a' + (Length + I) % 26);
    Bytes += Length % 2 == 0 ? "\n" : "\r\n";
  }
  TMemoryStream Memory;
  Memory.WriteBuffer(Bytes.data(), static_cast<Int64>(Bytes.size()));
  TCallCountingStream Counting;
  Counting.WriteBuffer(Bytes.data(), static_cast<Int64>(Bytes.size()));
  TFileStream File(FileWith(Bytes), fmOpenRead);
  for (Integer Mode : {0, 4}) {
    SCOPED_TRACE(::testing::Message() << "mode " << Mode);
    const auto Expected = AllLines(Counting, Mode);
    ASSERT_EQ(Expected.size(), Mode == 0 ? 302u : 151u);
    EXPECT_EQ(AllLines(Memory, Mode), Expected);
    EXPECT_EQ(AllLines(File, Mode), Expected);
    EXPECT_EQ(AllLinesIntoOne(Memory, Mode), Expected);
    EXPECT_EQ(AllLinesIntoOne(File, Mode), Expected);
  }
}

}  // namespace
}  // namespace vyn
