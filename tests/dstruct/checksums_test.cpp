// CRC-16, CRC-32, base-85 and SHA-1: published check values and test vectors, bit-by-bit CRC
// references, hand-computed base-85 groups, round trips of random data, and both code paths of
// CRC-32 and SHA-1.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "vyn/dstruct/detail/checksum_paths.h"
#include "vyn/dstruct/dstruct.h"
#include "vyn/platform/strings.h"

#include "tests/support/bytes_stream.h"
#include "tests/support/pipe.h"
#include "tests/support/scratch_dir.h"

namespace vyn {
namespace {

using detail::TCodePath;

TBytes Bytes(std::string_view S) {
  // Gives the bytes of the view, without any terminator.
  return TBytes(S.begin(), S.end());
}

TBytes RandomBytes(std::mt19937& Gen, std::size_t N) {
  TBytes B(N);
  // Each byte is the low 8 bits of one generator output, so a fixed seed gives fixed data.
  for (auto& X : B) X = static_cast<Byte>(Gen());
  return B;
}

using testutil::TBytesStream;

std::string Contents(const TMemoryStream& S) {
  // Copies everything written to a memory stream into a string. Size is not const, hence the cast.
  return std::string(reinterpret_cast<const char*>(S.Memory()),
                     static_cast<std::size_t>(const_cast<TMemoryStream&>(S).Size()));
}

// A stream that hands out at most MaxRead bytes per Read and counts the calls.
class TTrickleStream : public TBytesStream {
 public:
  TTrickleStream(const TBytes& Data, Int64 MaxRead) : TBytesStream(Data), FMaxRead(MaxRead) {}
  Int64 Read(void* Buffer, Int64 Count) override {
    // Requests records the count each caller asked for, before the cap. The read itself returns at
    // most FMaxRead bytes.
    Requests.push_back(Count);
    return TBytesStream::Read(Buffer, std::min(Count, FMaxRead));
  }
  std::vector<Int64> Requests;

 private:
  Int64 FMaxRead;
};

using testutil::TScratch;

// Writes Data to the file Name of Dir and returns its host name.
std::string WriteFile(const TScratch& Dir, const std::string& Name, const TBytes& Data) {
  // Dir.Host gives the path in the host's own form. The file is written in binary, so the bytes go
  // through unchanged.
  const std::string P = Dir.Host(Name);
  std::ofstream(P, std::ios::binary)
      .write(reinterpret_cast<const char*>(Data.data()), static_cast<std::streamsize>(Data.size()));
  return P;
}

// ---------------------------------------------------------------------------------------------
// Bit-by-bit references: polynomial division one message bit at a time, no tables.

Word BitwiseCrc16(const TBytes& Data, std::size_t N, Word Crc) {
  // An MSB-first CRC with polynomial 0x1021. For each bit, from bit 7 of the byte down, the
  // register's top bit is compared with the message bit, and on a difference the shifted register
  // is XORed with the polynomial. The caller supplies the start value, and there is no final XOR.
  for (std::size_t I = 0; I < N; ++I) {
    for (int Bit = 7; Bit >= 0; --Bit) {
      const bool Top = ((Crc >> 15) & 1) != ((Data[I] >> Bit) & 1);
      // The cast drops the bit that is shifted out of the 16 bits.
      Crc = static_cast<Word>(Crc << 1);
      if (Top) Crc ^= 0x1021;
    }
  }
  return Crc;
}

// The reflected, LSB-first update with polynomial 0xEDB88320, on the raw register with no
// inversion before or after. This lets it be compared with code paths that take any register
// value.
Cardinal BitwiseCrc32Register(const Byte* Data, std::size_t N, Cardinal Crc) {
  for (std::size_t I = 0; I < N; ++I) {
    for (int Bit = 0; Bit < 8; ++Bit) {
      // Bit number Bit of the byte is brought to position 0 and compared with the register's
      // lowest bit.
      const bool Low = ((Crc ^ (Data[I] >> Bit)) & 1) != 0;
      Crc >>= 1;
      if (Low) Crc ^= 0xEDB88320;
    }
  }
  return Crc;
}

Cardinal BitwiseCrc32(const TBytes& Data, std::size_t N) {
  // The standard CRC-32: the register starts all ones and the result is inverted, so empty data
  // gives 0.
  return ~BitwiseCrc32Register(Data.data(), N, 0xFFFFFFFF);
}

// ---------------------------------------------------------------------------------------------
// CRC-16

TEST(CRC16ofBuffer, GivesTheCatalogueCheckValuesAndStartValues) {
  struct Row {
    const char* Name;
    std::string_view Data;
    Integer NumBytes;
    TCRC16Mode Mode;
    Word Expected;
  };
  // XMODEM starts from 0 and IBM-3740 from 0xFFFF, which is why empty data gives those two values.
  // Counts are cut to the buffer length, and a negative count feeds no byte.
  const Row Rows[] = {
      {"XMODEM check value", "123456789", 9, crcZModem, 0x31C3},
      {"IBM-3740 check value", "123456789", 9, crcCCITT, 0x29B1},
      {"empty, XMODEM", "", 0, crcZModem, 0x0000},
      {"empty, IBM-3740", "", 0, crcCCITT, 0xFFFF},
      {"count beyond the buffer is cut", "123456789", 1000, crcZModem, 0x31C3},
      {"negative count feeds nothing", "123456789", -5, crcCCITT, 0xFFFF},
      {"only the first bytes count", "123456789xyz", 9, crcCCITT, 0x29B1},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(CRC16ofBuffer(Bytes(R.Data), R.NumBytes, R.Mode), R.Expected);
  }
}

TEST(CRC16ofBuffer, MatchesTheBitwiseReferenceAtEveryLengthAndBothStarts) {
  std::mt19937 Gen(16);
  const TBytes Data = RandomBytes(Gen, 5000);
  // The lengths include 0, small odd counts and values around powers of two, up to the whole
  // buffer.
  for (std::size_t N : {0, 1, 2, 3, 7, 8, 9, 15, 16, 17, 63, 64, 65, 255, 1000, 4099, 5000}) {
    SCOPED_TRACE(N);
    EXPECT_EQ(CRC16ofBuffer(Data, static_cast<Integer>(N), crcZModem), BitwiseCrc16(Data, N, 0));
    EXPECT_EQ(CRC16ofBuffer(Data, static_cast<Integer>(N), crcCCITT),
              BitwiseCrc16(Data, N, 0xFFFF));
  }
}

TEST(CalcNextCRC16, ChainedOverTheBufferGivesCRC16ofBuffer) {
  std::mt19937 Gen(61);
  const TBytes Data = RandomBytes(Gen, 333);
  Word Crc = 0xFFFF;
  // Feeding the bytes one at a time from 0xFFFF must equal the buffer routine in CCITT mode, which
  // shows that the buffer routine applies no final step.
  for (Byte B : Data) Crc = CalcNextCRC16(B, Crc);
  EXPECT_EQ(Crc, CRC16ofBuffer(Data, 333, crcCCITT));
  EXPECT_EQ(CalcNextCRC16(0x01, 0x0000), 0x1021);  // the table entry of 1
}

// ---------------------------------------------------------------------------------------------
// CRC-32

TEST(CRC32ofBuffer, GivesTheCheckValueAndKnownDigests) {
  struct Row {
    const char* Name;
    std::string_view Data;
    Integer NumBytes;
    Cardinal Expected;
  };
  // Counts are cut to the buffer length, and a negative count gives 0, the result for empty data.
  const Row Rows[] = {
      {"check value", "123456789", 9, 0xCBF43926},
      {"empty", "", 0, 0},
      {"one letter", "a", 1, 0xE8B7BE43},
      {"pangram", "The quick brown fox jumps over the lazy dog", 43, 0x414FA339},
      {"count beyond the buffer is cut", "123456789", 10'000, 0xCBF43926},
      {"negative count", "123456789", -1, 0},
      {"only the first bytes count", "123456789abc", 9, 0xCBF43926},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(CRC32ofBuffer(Bytes(R.Data), R.NumBytes), R.Expected);
  }
}

TEST(CRC32ofBuffer, MatchesTheBitwiseReferenceAtEveryLength) {
  std::mt19937 Gen(32);
  const TBytes Data = RandomBytes(Gen, 70'000);
  // Every length up to 300 covers each possible tail of small blocks. The larger lengths sit at
  // and around 1024 and 65536.
  for (std::size_t N = 0; N <= 300; ++N) {
    SCOPED_TRACE(N);
    ASSERT_EQ(CRC32ofBuffer(Data, static_cast<Integer>(N)), BitwiseCrc32(Data, N));
  }
  for (std::size_t N : {1023, 1024, 4096, 65'535, 65'536, 70'000}) {
    SCOPED_TRACE(N);
    EXPECT_EQ(CRC32ofBuffer(Data, static_cast<Integer>(N)), BitwiseCrc32(Data, N));
  }
}

TEST(CalcNextCRC32, ChainedFromAllOnesAndInvertedGivesCRC32ofBuffer) {
  const TBytes Data = Bytes("123456789");
  Cardinal Crc = 0xFFFFFFFF;
  // CalcNextCRC32 works on the raw register: start from all ones, then invert at the end to get
  // the check value.
  for (Byte B : Data) Crc = CalcNextCRC32(B, Crc);
  EXPECT_EQ(~Crc, 0xCBF43926u);
  EXPECT_EQ(CalcNextCRC32(0x80, 0), 0xEDB88320u);  // the table entry of 128: the polynomial
}

// Both code paths, at every length around the folding strides and at unaligned starts.
TEST(Crc32Update, BothPathsMatchTheBitwiseReference) {
  std::mt19937 Gen(320);
  const TBytes Data = RandomBytes(Gen, 3000);
  for (TCodePath Path : {TCodePath::Portable, TCodePath::Processor}) {
    SCOPED_TRACE(Path == TCodePath::Portable ? "portable" : "processor");
    // GTEST_SKIP ends the whole test, so by the time it is reached the portable path has already
    // been checked.
    if (Path == TCodePath::Processor && !detail::HasCrc32ProcessorPath()) {
      GTEST_SKIP() << "no carry-less multiplication on this processor";
    }
    // Nonzero starts move the input off the buffer's own alignment.
    for (std::size_t Start : {0, 1, 3, 8, 15}) {
      for (std::size_t N = 0; N <= 600; ++N) {
        SCOPED_TRACE(testing::Message() << "start " << Start << ", length " << N);
        // The register varies with the length, so a path that ignored its start value could not
        // pass.
        const Cardinal Register = 0x12345678 ^ static_cast<Cardinal>(N);  // any register
        ASSERT_EQ(detail::Crc32Update(Register, Data.data() + Start, N, Path),
                  BitwiseCrc32Register(Data.data() + Start, N, Register));
      }
    }
    // The whole 3000 bytes, from the standard start value.
    EXPECT_EQ(detail::Crc32Update(0xFFFFFFFF, Data.data(), Data.size(), Path),
              BitwiseCrc32Register(Data.data(), Data.size(), 0xFFFFFFFF));
  }
}

TEST(CalcCRC32ofFile, GivesTheBufferCRCOrZeroOnFailure) {
  TScratch Dir;
  std::mt19937 Gen(4096);
  const TBytes Data = RandomBytes(Gen, 3 * 4096 + 77);  // several read blocks and a short one
  const TBytes Check = Bytes("123456789");
  struct Row {
    const char* Name;
    String FileName;
    Cardinal Expected;
  };
  // The Windows-form name puts C: in front of the path and a backslash before the file name, and
  // must still reach the check file. A missing file, a directory and an empty name all give 0.
  const Row Rows[] = {
      {"blocks of 4096 and a rest", Utf8ToString(WriteFile(Dir, "data.bin", Data)),
       BitwiseCrc32(Data, Data.size())},
      {"check value", Utf8ToString(WriteFile(Dir, "check.txt", Check)), 0xCBF43926},
      {"empty file", Utf8ToString(WriteFile(Dir, "empty.bin", {})), 0},
      {"Windows-form name", u"C:" + Utf8ToString(Dir.Path()) + u"\\check.txt", 0xCBF43926},
      {"missing file", Utf8ToString(Dir.Path() + "/missing.bin"), 0},
      {"directory", Utf8ToString(Dir.Path()), 0},
      {"empty name", u"", 0},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(CalcCRC32ofFile(R.FileName), R.Expected);
  }
}

// ---------------------------------------------------------------------------------------------
// Base-85

std::string Encode85(const std::string& Data) {
  // Encodes all of Data from a fresh stream and returns what the encoder wrote.
  TBytesStream In(Data);
  TMemoryStream Out;
  EncodeASCII85(In, Out);
  return Contents(Out);
}

// Status is optional. The decoded bytes are returned even when the status reports a problem.
std::string Decode85(const std::string& Text, Integer* Status = nullptr) {
  TBytesStream In(Text);
  TMemoryStream Out;
  const Integer S = DecodeASCII85(In, Out);
  if (Status != nullptr) *Status = S;
  return Contents(Out);
}

struct TBase85Row {
  const char* Name;
  std::string Data;
  std::string Text;
};

// Each row's Text is what Encode85 must write for Data and what Decode85 must turn back into Data.
// Every text ends with the terminator ~>.
const TBase85Row kBase85Rows[] = {
    {"one full group", "ABCD", "5sdq,~>"},
    {"four zero bytes", std::string(4, '\0'), "z~>"},
    {"empty input", "", "~>"},
    {"one byte: its own value, not zero-padded", "A", "!b~>"},
    {"a full group and one byte", "ABCDE", "5sdq,!f~>"},
    {"published group", "Man ",
     "9jqo^"
     "~>"},
    {"largest group", "\xFF\xFF\xFF\xFF", "s8W-!~>"},
    {"three zero bytes are digits, not z", std::string(3, '\0'), "!!!!~>"},
    {"zero group then a byte", std::string(4, '\0') + "A", "z!b~>"},
    // 0x4142 = 16706 = 2*85^2 + 26*85 + 46: digits 2, 26, 46
    {"two bytes: three digits", "AB", "#;O~>"},
    // 0xFFFFFF = 16777215 = 27*85^3 + 27*85^2 + 9*85 + 0: digits 27, 27, 9, 0
    {"largest final group of three", "\xFF\xFF\xFF", "<<*!~>"},
};

TEST(EncodeASCII85, WritesTheGroupsAndTheTerminator) {
  for (const TBase85Row& R : kBase85Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(Encode85(R.Data), R.Text);
  }
}

TEST(DecodeASCII85, GivesBackEveryEncodedRowWithStatus0) {
  for (const TBase85Row& R : kBase85Rows) {
    SCOPED_TRACE(R.Name);
    Integer Status = 99;
    EXPECT_EQ(Decode85(R.Text, &Status), R.Data);
    EXPECT_EQ(Status, 0);
  }
}

// Over several blocks of the codec, with zero groups and line breaks around the block edges: the
// text is the digits worked out one group at a time, and it decodes to the bytes again.
TEST(EncodeASCII85, ManyBlocksGiveTheDigitsOfEachGroup) {
  std::mt19937 Rng(85);
  std::string Data(200'003, '\0');
  for (char& C : Data) C = static_cast<char>(Rng());
  // Every 97th group is overwritten with four zero bytes, so z groups appear throughout the data.
  for (std::size_t I = 0; I + 4 <= Data.size(); I += 4 * 97) Data.replace(I, 4, 4, '\0');
  std::string Want;
  for (std::size_t I = 0; I < Data.size(); I += 4) {
    // The final group holds 200003 % 4 = 3 bytes.
    const std::size_t N = std::min<std::size_t>(4, Data.size() - I);
    std::uint32_t V = 0;
    // Bytes go into V most significant first, with no zero padding for a short group.
    for (std::size_t K = 0; K < N; ++K) V = V << 8 | static_cast<Byte>(Data[I + K]);
    if (N == 4 && V == 0) {
      Want += 'z';
      continue;
    }
    char Digits[5];
    // Five digits are filled in from the least significant end. A short group of N bytes keeps
    // only the last N + 1 of them.
    for (int K = 4; K >= 0; --K, V /= 85) Digits[K] = static_cast<char>('!' + V % 85);
    Want.append(Digits + (4 - N), N + 1);  // a short group: the digits of its own value
  }
  Want += "~>";
  EXPECT_EQ(Encode85(Data), Want);
  std::string Broken = Want;
  // The CR LF pairs are inserted from the highest position down, so each earlier insert point is
  // still where it was counted, near 128 Ki and 64 Ki characters.
  for (std::size_t At : {131'073, 65'537, 65'535}) Broken.insert(At, "\r\n");
  for (const std::string& Text : {Want, Broken}) {
    Integer Status = 99;
    EXPECT_EQ(Decode85(Text, &Status), Data);
    EXPECT_EQ(Status, 0);
  }
}

TEST(DecodeASCII85, TreatsLineBreaksBadCharactersAndEndsAsDocumented) {
  struct Row {
    const char* Name;
    std::string Text;
    std::optional<std::string> Expected;  // not compared when absent
    Integer Status;
  };
  const Row Rows[] = {
      {"line break inside a group", "5s\r\ndq,~>", "ABCD", 0},
      {"lone CR and LF anywhere", "\n5\rsdq\n,\r~>", "ABCD", 0},
      {"only line breaks", "\r\n\r\n", "", 0},
      {"space inside a group", "5s dq,~>", {}, -1},
      {"z inside a group", "5zdq,~>", {}, -2},
      {"later finding wins: z after space", "5 dq,5zdq,~>", {}, -2},
      {"later finding wins: space after z", "5zdq,5 dq,~>", {}, -1},
      // digit -1 (space, code 32) makes the value -1: the four bytes of 0xFFFFFFFF
      {"bad digit used as code - 33", "!!!! ~>", "\xFF\xFF\xFF\xFF", -1},
      // "!~b": digits 0, 93, 65 = 7970 = 0x1F22; the group ends before the last "~"
      {"only the last ~ ends the group", "!~b~>", "\x1F\x22", -1},
      {"characters after ~ are not examined", "!b~> @@", "A", 0},
      {"decoding stops after the group with ~", "!b~>!b", "A", 0},
      {"z starts a group", "zz~>", std::string(8, '\0'), 0},
      {"no terminator: last group from what is there", "5sdq,#;O", "ABCDAB", 0},
      {"single character group gives nothing", "5sdq,5", "ABCD", 0},
      {"~ at the start", "~>5sdq,", "", 0},
      // 85^5 - 1 = 0x1_0878_0EC4: the low four bytes
      {"a value beyond 32 bits keeps its low bytes", "uuuuu~>", "\x08\x78\x0E\xC4", 0},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    Integer Status = 99;
    const std::string Out = Decode85(R.Text, &Status);
    // Status 0 means clean input. -1 follows a character that is neither a digit nor z, -2 follows
    // a z inside a group, and when both occur the later finding decides.
    EXPECT_EQ(Status, R.Status);
    // Rows without expected bytes check only the status.
    if (R.Expected) {
      EXPECT_EQ(Out, *R.Expected);
    }
  }
}

TEST(DecodeASCII85, DecodesOnAfterABadCharacter) {
  Integer Status = 0;
  // The space counts as one of the five characters of the first group, which still yields four
  // bytes. The following group then decodes normally.
  const std::string Out = Decode85("5s dq5sdq,~>", &Status);
  EXPECT_EQ(Status, -1);
  ASSERT_EQ(Out.size(), 8u);  // two groups of five characters
  EXPECT_EQ(Out.substr(4), "ABCD");
}

// The input is read ahead in blocks but left where reading one character at a time would leave
// it: after the group that holds "~", which takes up to five characters.
TEST(DecodeASCII85, LeavesTheInputJustAfterTheLastCharacterTaken) {
  std::mt19937 Gen(85);
  for (std::size_t N : {0, 1, 2, 3, 4, 5, 6, 7, 1000, 200'000, 200'001, 200'003}) {
    SCOPED_TRACE(N);
    const TBytes Data = RandomBytes(Gen, N);
    const std::string Plain(Data.begin(), Data.end());
    const std::string Text = Encode85(Plain);
    // Rest is the byte count of the final short group, which is written as Rest + 1 digits. With
    // no short group, the last group starts at the terminator.
    const std::size_t Rest = N % 4;
    // LastGroupStart is where the group holding ~ begins, before ~> and before any short group's
    // digits. The decoder must stop five characters after it.
    const std::size_t LastGroupStart = Text.size() - 2 - (Rest > 0 ? Rest + 1 : 0);
    // The eight @ characters give that five-character group room to run past ~>.
    TBytesStream In(Text + "@@@@@@@@");
    TMemoryStream Out;
    EXPECT_EQ(DecodeASCII85(In, Out), 0);
    EXPECT_EQ(In.Position(), static_cast<Int64>(LastGroupStart + 5));
    EXPECT_EQ(Contents(Out), Plain);
  }
}

// On a pipe (read in pieces, no seeking) the decoder still stops just after the text, and the
// checksums see every byte.
TEST(DecodeASCII85, WorksOnAPipeAndGivesBackWhatFollows) {
  std::mt19937 Gen(850);
  const TBytes Data = RandomBytes(Gen, 100'000);
  const std::string Plain(Data.begin(), Data.end());
  const std::string Text = Encode85(Plain) + "after";
  // The text, with "after" behind it, goes through a pipe that is opened as a file stream.
  testutil::TFilledPipe Pipe(TBytes(Text.begin(), Text.end()), 4096);
  TFileStream In(Pipe.Name(), fmOpenRead);
  TMemoryStream Out;
  EXPECT_EQ(DecodeASCII85(In, Out), 0);
  EXPECT_EQ(Contents(Out), Plain);
  TBytesStream Memory(Text);  // where the decoder leaves a stream that can seek
  TMemoryStream Ignored;
  DecodeASCII85(Memory, Ignored);
  const auto Stop = static_cast<std::size_t>(Memory.Position());
  ASSERT_LT(Stop, Text.size());
  char Rest[16] = {};
  // What remains in the pipe must be exactly what follows the stop point on the seekable stream.
  EXPECT_EQ(In.Read(Rest, 16), static_cast<Int64>(Text.size() - Stop));
  EXPECT_EQ(std::string(Rest), Text.substr(Stop));

  // A second pipe carries the raw data. SHA1FromFile on its name must hash every byte and match
  // the digest of the same bytes in memory.
  testutil::TFilledPipe Second(Data, 1000);
  TMemoryStream Whole;
  Whole.WriteBuffer(Data.data(), static_cast<Int64>(Data.size()));
  Whole.SetPosition(0);
  EXPECT_EQ(SHA1DigestToHex(SHA1FromFile(Second.Name())), SHA1DigestToHex(SHA1FromStream(Whole)));
}

TEST(Base85, RoundTripsRandomDataWithZeroGroupsAndLineBreaks) {
  std::mt19937 Gen(8585);
  for (int Round = 0; Round < 200; ++Round) {
    SCOPED_TRACE(Round);
    // The lengths run from 0 to 599.
    TBytes Data = RandomBytes(Gen, Gen() % 600);
    for (auto& B : Data) {
      if (Gen() % 3 == 0) B = 0;  // many zero groups
    }
    const std::string Plain(Data.begin(), Data.end());
    std::string Text = Encode85(Plain);
    ASSERT_EQ(Text.substr(Text.size() - 2), "~>");
    // Line breaks every 75 characters change nothing.
    std::string Broken;
    for (std::size_t I = 0; I < Text.size(); ++I) {
      // Odd rounds break the lines with CR LF, even rounds with LF alone.
      if (I > 0 && I % 75 == 0) Broken += Round % 2 ? "\r\n" : "\n";
      Broken += Text[I];
    }
    Integer S1 = 9, S2 = 9;
    EXPECT_EQ(Decode85(Text, &S1), Plain);
    EXPECT_EQ(Decode85(Broken, &S2), Plain);
    EXPECT_EQ(S1, 0);
    EXPECT_EQ(S2, 0);
  }
  const TBytes Large = RandomBytes(Gen, 300'001);  // several read blocks and a final short group
  const std::string Plain(Large.begin(), Large.end());
  EXPECT_EQ(Decode85(Encode85(Plain)), Plain);
}

TEST(EncodeASCII85, ReadsFromThePositionAndAppendsAtTheOutputPosition) {
  // In starts at position 2, so only ABCD is read. Out already holds "head" and is positioned at
  // its end.
  TBytesStream In("xxABCD", 2);
  TBytesStream Out("head", 4);
  EncodeASCII85(In, Out);
  EXPECT_EQ(Contents(Out), "head5sdq,~>");
  // Reading consumed the input to its end.
  EXPECT_EQ(In.Position(), 6);
}

TEST(EncodeASCII85, AShortReadEndsTheInput) {
  // The first Read returns only 3 bytes, and the encoder takes that as the end of the input, so
  // only ABC is encoded.
  TTrickleStream In(Bytes("ABCDEFGH"), 3);
  TMemoryStream Out;
  EncodeASCII85(In, Out);
  EXPECT_EQ(Contents(Out), Encode85("ABC"));
}

// ---------------------------------------------------------------------------------------------
// SHA-1

struct TShaRow {
  const char* Name;
  std::string Data;
  const char16_t* Digest;
};

const std::vector<TShaRow>& ShaRows() {
  // The rows are built once, on first use, since one of them holds a million bytes.
  static const std::vector<TShaRow> Rows = {
      {"empty", "", u"DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
      {"FIPS abc", "abc", u"A9993E364706816ABA3E25717850C26C9CD0D89D"},
      {"FIPS 448-bit message", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       u"84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
      {"FIPS one million a", std::string(1'000'000, 'a'),
       u"34AA973CD4C4DAA4F61EEB2BDBAD27316534016F"},
      {"pangram", "The quick brown fox jumps over the lazy dog",
       u"2FD4E1C67A2D28FCED849EE1BB76E7391B93EB12"},
      // Lengths around the completion boundary (the bit length no longer fits after 55 bytes).
      {"55 bytes", std::string(55, 'a'), u"C1C8BBDC22796E28C0E15163D20899B65621D65A"},
      {"56 bytes", std::string(56, 'a'), u"C2DB330F6083854C99D4B5BFB6E8F29F201BE699"},
      {"63 bytes", std::string(63, 'a'), u"03F09F5B158A7A8CDAD920BDDC29B81C18A551F5"},
      {"64 bytes", std::string(64, 'a'), u"0098BA824B5C16427BD7A1122A5A442A25EC644D"},
      {"65 bytes", std::string(65, 'a'), u"11655326C708D70319BE2610E8A57D9A5B959D3B"},
      {"119 bytes", std::string(119, 'a'), u"EE971065AAA017E0632A8CA6C77BB3BF8B1DFC56"},
      {"120 bytes", std::string(120, 'a'), u"F34C1488385346A55709BA056DDD08280DD4C6D6"},
  };
  return Rows;
}

TEST(SHA1FromStream, GivesThePublishedDigests) {
  for (const TShaRow& R : ShaRows()) {
    SCOPED_TRACE(R.Name);
    TBytesStream S(R.Data);
    EXPECT_EQ(SHA1DigestToHex(SHA1FromStream(S)), R.Digest);
    // The stream is read to its end.
    EXPECT_EQ(S.Position(), static_cast<Int64>(R.Data.size()));
  }
}

TEST(Sha1OfBytes, BothPathsGiveThePublishedDigests) {
  for (TCodePath Path : {TCodePath::Portable, TCodePath::Processor}) {
    SCOPED_TRACE(Path == TCodePath::Portable ? "portable" : "processor");
    if (Path == TCodePath::Processor && !detail::HasSha1ProcessorPath()) {
      GTEST_SKIP() << "no SHA instructions on this processor";
    }
    for (const TShaRow& R : ShaRows()) {
      SCOPED_TRACE(R.Name);
      const auto* P = reinterpret_cast<const Byte*>(R.Data.data());
      // Sha1OfBytes hashes a raw span without going through a stream.
      EXPECT_EQ(SHA1DigestToHex(detail::Sha1OfBytes(P, R.Data.size(), Path)), R.Digest);
    }
  }
}

TEST(Sha1OfBytes, BothPathsAgreeOnRandomData) {
  if (!detail::HasSha1ProcessorPath()) GTEST_SKIP() << "no SHA instructions on this processor";
  std::mt19937 Gen(1);
  // 300 random lengths below 2000 bytes.
  for (int Round = 0; Round < 300; ++Round) {
    const TBytes Data = RandomBytes(Gen, Gen() % 2000);
    SCOPED_TRACE(Data.size());
    ASSERT_EQ(detail::Sha1OfBytes(Data.data(), Data.size(), TCodePath::Portable),
              detail::Sha1OfBytes(Data.data(), Data.size(), TCodePath::Processor));
  }
}

TEST(SHA1FromStream, StartsAtThePositionAndReadsBlocksOf1024UntilNothingComes) {
  // The first three bytes are a prefix to skip, and the digest of the remaining 2500 bytes is the
  // reference.
  const std::string Data = "xyz" + std::string(2500, 'q');
  TBytesStream Whole(Data.substr(3));
  const TSHACode Expected = SHA1FromStream(Whole);

  TBytesStream FromPosition(Data, 3);
  EXPECT_EQ(SHA1FromStream(FromPosition), Expected);

  // Short reads are not the end: only a read that returns nothing is.
  TTrickleStream Trickle(Bytes(Data.substr(3)), 7);
  EXPECT_EQ(SHA1FromStream(Trickle), Expected);
  ASSERT_FALSE(Trickle.Requests.empty());
  // SHA1FromStream asks for 1024 bytes every time, however few come back.
  for (Int64 Count : Trickle.Requests) EXPECT_EQ(Count, 1024);
  // 2500 / 7 is 357 with 1 left over, so the last read with data brings a single byte.
  EXPECT_EQ(Trickle.Requests.size(), 2500u / 7 + 2);  // 358 reads with data, one empty
}

TEST(SHA1FromString, DigestsTheUtf16LowByteFirstForm) {
  struct Row {
    const char* Name;
    String Text;
    std::string Bytes;
  };
  // Each code unit contributes its low byte and then its high byte. A character beyond the basic
  // plane goes in as its two surrogate units, unchanged.
  const Row Rows[] = {
      {"abc", u"abc", std::string("a\0b\0c\0", 6)},
      {"euro sign U+20AC", u"\u20AC", "\xAC\x20"},
      {"empty", u"", ""},
      {"surrogate pair stays two code units", u"\U0001F600", std::string("\x3D\xD8\x00\xDE", 4)},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TBytesStream S(R.Bytes);
    EXPECT_EQ(SHA1FromString(R.Text), SHA1FromStream(S));
  }
  // The digest of abc in UTF-16 differs from the digest of the three ASCII bytes shown further
  // below.
  EXPECT_EQ(SHA1DigestToHex(SHA1FromString(u"abc")), u"9F04F41A848514162050E3D68C1A7ABB441DC2B5");
}

TEST(SHA1FromFile, DigestsTheFileAndLetsTheOpenErrorThrough) {
  TScratch Dir;
  const std::string Name = WriteFile(Dir, "abc.txt", Bytes("abc"));
  EXPECT_EQ(SHA1DigestToHex(SHA1FromFile(Utf8ToString(Name))),
            u"A9993E364706816ABA3E25717850C26C9CD0D89D");
  // A missing file raises EFOpenError instead of giving a digest, whereas CalcCRC32ofFile returns
  // 0.
  EXPECT_THROW(SHA1FromFile(Utf8ToString(Dir.Path() + "/missing")), EFOpenError);
}

TEST(SHA1DigestToHex, WritesUpperCaseHighNibbleFirst) {
  // Bytes are written in order, each as two upper-case hex digits with the high nibble first, so
  // 0x0F gives 0F and 0xF0 gives F0.
  TSHACode D{};
  D[0] = 0x0F;
  D[1] = 0xF0;
  D[2] = 0xA5;
  D[19] = 0xFF;
  EXPECT_EQ(SHA1DigestToHex(D), u"0FF0A500000000000000000000000000000000FF");
}

}  // namespace
}  // namespace vyn
