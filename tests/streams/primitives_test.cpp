// The stream primitives: byte layout of the value writers and readers, the line reader's
// terminator modes, block sizes, the searches with their final positions, and the replacing and
// extracting copies (the number scanners are in scan_test.cpp).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "vyn/core/univconst.h"
#include "vyn/platform/strings.h"
#include "vyn/streams/streams.h"

#include "tests/support/bytes_stream.h"

namespace vyn {
namespace {

using namespace std::string_literals;

using testutil::TBytesStream;
using testutil::TRecordingStream;

// Delivers the bytes before FailAt and raises std::runtime_error when asked for more.
class TFailingStream : public TBytesStream {
 public:
  // FailAt is an absolute offset into Bytes, not a count of reads: every byte before it can be
  // read, in as many calls as the reader likes.
  TFailingStream(std::string_view Bytes, Int64 FailAt) : TBytesStream(Bytes), FFailAt(FailAt) {}
  Int64 Read(void* Buffer, Int64 Count) override {
    // The request is cut to the bytes left before FailAt. For example, FailAt 2 at position 0 with
    // Count 8 gives 2 bytes; the next call sees Allowed 0 and throws.
    const Int64 Allowed = std::min(Count, FFailAt - Position());
    if (Allowed <= 0) throw std::runtime_error("device gone");
    return TBytesStream::Read(Buffer, Allowed);
  }

 private:
  // Offset at which reading stops delivering and starts throwing; it does not change.
  Int64 FFailAt;
};

// All the bytes of S, whatever its position.
std::string Contents(TMemoryStream& S) {
  // Memory() and Size() give the whole buffer, so the stream's position is neither used nor moved.
  // TBytesStream and TRecordingStream are passed here, so both must bind to TMemoryStream&.
  return std::string(reinterpret_cast<const char*>(S.Memory()), static_cast<std::size_t>(S.Size()));
}

// The byte text of a stream as the library's strings see it.
String L1(std::string_view Bytes) {
  // Each byte becomes the code unit of the same value, so expected texts can be written as byte
  // strings.
  return Latin1ToString(Bytes);
}

// ---------------------------------------------------------------------------------------------
// Writing text

TEST(WriteStringStream, HandsTheStreamBlocksOf4096Bytes) {
  // Length of the text written, and the sizes of the Write calls the stream should see, in order.
  struct Row {
    std::size_t Length;
    std::vector<Int64> Writes;
  };
  // The lengths sit on both sides of the 4096 boundaries. An empty text must make no Write call at
  // all, not one of size 0.
  const Row Rows[] = {
      {0, {}},
      {1, {1}},
      {4095, {4095}},
      {4096, {4096}},
      {4097, {4096, 1}},
      {8192, {4096, 4096}},
      {8193, {4096, 4096, 1}},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Length);
    // Filling with a..z in turn makes the content check catch blocks written out of order or
    // twice. For example, I 27 gives 'b'.
    String Text(R.Length, u'x');
    for (std::size_t I = 0; I < R.Length; ++I) Text[I] = static_cast<WideChar>(u'a' + I % 26);
    // TRecordingStream keeps the size of each Write call in Writes, next to the bytes.
    TRecordingStream S;
    WriteStringStream(S, Text);
    EXPECT_EQ(S.Writes, R.Writes);
    EXPECT_EQ(Contents(S), StringToLatin1(Text));
  }
}

// Each UTF-16 code unit gives one byte, its low byte. U+0141 gives 0x41 'A', U+0100 gives 0x00,
// and U+FFFF gives 0xFF, so the 7 code points give 8 bytes.
TEST(WriteStringStream, KeepsTheLowByteOfEachCodeUnit) {
  TBytesStream S;
  WriteStringStream(S, u"A\u0141\u00E9\u00FF\u0100\uFFFF\U0001F600");
  // U+1F600 is the surrogate pair D83D DE00.
  EXPECT_EQ(Contents(S), "A\x41\xE9\xFF\x00\xFF\x3D\x00"s);
}

// The stream starts at position 3. "34" is overwritten, the size stays 10, and the position moves
// on by the 2 bytes written.
TEST(WriteStringStream, WritesAtThePositionOverExistingBytes) {
  TBytesStream S("0123456789", 3);
  WriteStringStream(S, u"ab");
  EXPECT_EQ(Contents(S), "012ab56789");
  EXPECT_EQ(S.Position(), 5);
}

// Text bytes, expected stream bytes, and the expected sizes of the Write calls.
TEST(WriteLnStream, AddsCrLfInOneCall) {
  struct Row {
    String Text;
    std::string Bytes;
    std::vector<Int64> Writes;
  };
  // The CR LF always goes in its own 2-byte write after the text blocks. With empty text that is
  // the only write.
  const Row Rows[] = {
      {u"", "\r\n", {2}},
      {u"ab", "ab\r\n", {2, 2}},
      {String(4096, u'z'), std::string(4096, 'z') + "\r\n", {4096, 2}},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Bytes.size());
    TRecordingStream S;
    WriteLnStream(S, R.Text);
    EXPECT_EQ(Contents(S), R.Bytes);
    EXPECT_EQ(S.Writes, R.Writes);
  }
}

// A stream that takes nothing: every write fails.
class TFullStream : public TBytesStream {
 public:
  // A write that takes 0 bytes is what the writers below must turn into EWriteError.
  Int64 Write(const void*, Int64) override { return 0; }
};

TEST(WriteStringStream, LetsTheWriteErrorPass) {
  TFullStream S;
  // WriteStringStream, WriteLnStream and WriteDoubleToStream each must raise the error, not
  // swallow it.
  EXPECT_THROW(WriteStringStream(S, u"x"), EWriteError);
  EXPECT_THROW(WriteLnStream(S, u""), EWriteError);
  EXPECT_THROW(WriteDoubleToStream(S, 1.0), EWriteError);
  EXPECT_NO_THROW(WriteStringStream(S, u""));  // nothing to write, nothing fails
}

// ---------------------------------------------------------------------------------------------
// Binary values

TEST(ValueWriters, WriteTheLittleEndianMachineForm) {
  // Expected bytes from the IEEE 754 and x87 encodings, worked out by hand.
  struct Row {
    // Label shown by SCOPED_TRACE when a row fails.
    const char* Name;
    // Plain function pointer. The table's lambdas capture nothing, so they convert to it.
    void (*Write)(TStream&);
    // Expected stream bytes, lowest-addressed first.
    std::string Bytes;
  };
  // Little-endian means the low byte comes first: 0x12345678 is stored 78 56 34 12. An Extended
  // takes 10 bytes: an 8-byte significand whose top bit is the explicit leading 1, then 2 bytes of
  // sign and exponent. That is why 1.0 ends in 80 FF 3F.
  const Row Rows[] = {
      {"longint -2", [](TStream& S) { WriteLongintToStream(S, -2); }, "\xFE\xFF\xFF\xFF"s},
      {"longint 0x12345678", [](TStream& S) { WriteLongintToStream(S, 0x12345678); },
       "\x78\x56\x34\x12"s},
      {"single 1", [](TStream& S) { WriteSingleToStream(S, 1.0f); }, "\x00\x00\x80\x3F"s},
      {"single -2.5", [](TStream& S) { WriteSingleToStream(S, -2.5f); }, "\x00\x00\x20\xC0"s},
      {"double 1", [](TStream& S) { WriteDoubleToStream(S, 1.0); },
       "\x00\x00\x00\x00\x00\x00\xF0\x3F"s},
      {"double -0.5", [](TStream& S) { WriteDoubleToStream(S, -0.5); },
       "\x00\x00\x00\x00\x00\x00\xE0\xBF"s},
      {"extended 1", [](TStream& S) { WriteExtendedToStream(S, 1.0L); },
       "\x00\x00\x00\x00\x00\x00\x00\x80\xFF\x3F"s},
      {"extended -2", [](TStream& S) { WriteExtendedToStream(S, -2.0L); },
       "\x00\x00\x00\x00\x00\x00\x00\x80\x00\xC0"s},
      {"extended 3", [](TStream& S) { WriteExtendedToStream(S, 3.0L); },
       "\x00\x00\x00\x00\x00\x00\x00\xC0\x00\x40"s},
      {"extended smallest subnormal",
       [](TStream& S) { WriteExtendedToStream(S, std::numeric_limits<Extended>::denorm_min()); },
       "\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00"s},
      {"extended -infinity",
       [](TStream& S) { WriteExtendedToStream(S, -std::numeric_limits<Extended>::infinity()); },
       "\x00\x00\x00\x00\x00\x00\x00\x80\xFF\xFF"s},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TRecordingStream S;
    R.Write(S);
    // The value's bytes only, with nothing before or after them.
    EXPECT_EQ(Contents(S), R.Bytes);
    // Each value must go out in one Write call of exactly its size.
    EXPECT_EQ(S.Writes, std::vector<Int64>{static_cast<Int64>(R.Bytes.size())});
  }
}

// The 10 stream bytes of an Extended.
std::string ExtendedBytes(Extended V) {
  // The buffer has the full object size, which may be more than the 10 bytes a stream holds.
  char B[sizeof(Extended)];
  std::memcpy(B, &V, sizeof V);
  // Only the first 10 bytes are kept. Any bytes beyond them in the object stay out of the
  // comparison.
  return std::string(B, 10);
}

TEST(ExtendedValues, RoundTripBitForBit) {
  using L = std::numeric_limits<Extended>;
  // Zeros of both signs, extremes, subnormals, infinities and a NaN. Comparing bytes rather than
  // values lets -0 and NaN be checked exactly.
  const Extended Values[] = {
      0.0L,
      -0.0L,
      1.0L,
      -1.5L,
      uc_MaxDouble,
      uc_ln10,
      L::max(),
      L::lowest(),
      L::min(),                  // smallest normal
      L::min() / 3,              // a subnormal
      L::denorm_min(),           // smallest subnormal
      -L::denorm_min() * 12345,  // a negative subnormal
      L::infinity(),
      -L::infinity(),
      L::quiet_NaN(),
      1e4000L,
      1e-4000L,
  };
  TBytesStream S;
  for (const Extended V : Values) WriteExtendedToStream(S, V);
  // Each value takes exactly 10 stream bytes.
  EXPECT_EQ(S.Size(), 10 * static_cast<Int64>(std::size(Values)));
  S.SetPosition(0);
  for (const Extended V : Values) {
    SCOPED_TRACE(static_cast<double>(V));
    // Failed starts true, so a reader that leaves the flag alone would be caught.
    bool Failed = true;
    const Extended Back = ReadExtendedFromStream(S, Failed);
    EXPECT_FALSE(Failed);
    // NaN never equals itself, and -0 equals +0, so the bits are compared instead of the values.
    EXPECT_EQ(ExtendedBytes(Back), ExtendedBytes(V));
  }
  // The stream is now at its end. The read gets no bytes, returns 0 and sets the flag.
  bool Failed = false;
  EXPECT_EQ(ReadExtendedFromStream(S, Failed), 0.0L);
  EXPECT_TRUE(Failed);
}

TEST(ValueReaders, RoundTripEachType) {
  TBytesStream S;
  // The most negative Integer checks that the sign bit survives the round trip.
  WriteLongintToStream(S, std::numeric_limits<Integer>::min());
  WriteLongintToStream(S, -1);
  WriteSingleToStream(S, std::numeric_limits<Single>::denorm_min());
  WriteSingleToStream(S, -std::numeric_limits<Single>::infinity());
  WriteDoubleToStream(S, 0.1);
  WriteDoubleToStream(S, std::numeric_limits<Double>::denorm_min());
  S.SetPosition(0);
  // Each flag starts true and must be cleared by its own successful read.
  bool F1 = true, F2 = true, F3 = true, F4 = true, F5 = true, F6 = true;
  EXPECT_EQ(ReadLongintFromStream(S, F1), std::numeric_limits<Integer>::min());
  EXPECT_EQ(ReadLongintFromStream(S, F2), -1);
  EXPECT_EQ(ReadSingleFromStream(S, F3), std::numeric_limits<Single>::denorm_min());
  EXPECT_EQ(ReadSingleFromStream(S, F4), -std::numeric_limits<Single>::infinity());
  EXPECT_EQ(ReadDoubleFromStream(S, F5), 0.1);
  EXPECT_EQ(ReadDoubleFromStream(S, F6), std::numeric_limits<Double>::denorm_min());
  EXPECT_FALSE(F1 || F2 || F3 || F4 || F5 || F6);
  // 4 + 4 + 4 + 4 + 8 + 8 = 32 bytes were read, which is the whole stream.
  EXPECT_EQ(S.Position(), S.Size());
}

// A value made of the given bytes in its low-order places and zero bytes above them.
template <typename T>
T FromLowBytes(std::string_view Bytes) {
  // Zero-filled, so the places that Bytes does not cover read as 0. Bytes must not be longer than
  // T.
  unsigned char B[sizeof(T)] = {};
  std::memcpy(B, Bytes.data(), Bytes.size());
  T V;
  // Copying through a byte buffer gives T's bit pattern without a cast from a char pointer.
  std::memcpy(&V, B, sizeof(T));
  return V;
}

// Each row has fewer bytes than the type needs. The reader must keep what arrived, make the rest
// zero, and set the flag.
TEST(ValueReaders, ShortReadKeepsTheBytesThatArrivedAndSetsTheFlag) {
  struct Row {
    const char* Name;
    std::string Bytes;
    // The value's bytes are compared rather than the value, so a NaN or subnormal from a partial
    // read still compares.
    std::string (*Read)(TStream&, bool&);  // the value read, as its bytes
  };
  // Each lambda reads one value and returns its object bytes, for comparison with the bytes that
  // arrived.
  auto Longint = [](TStream& S, bool& F) {
    const Integer V = ReadLongintFromStream(S, F);
    return std::string(reinterpret_cast<const char*>(&V), 4);
  };
  auto Single_ = [](TStream& S, bool& F) {
    const Single V = ReadSingleFromStream(S, F);
    return std::string(reinterpret_cast<const char*>(&V), 4);
  };
  auto Double_ = [](TStream& S, bool& F) {
    const Double V = ReadDoubleFromStream(S, F);
    return std::string(reinterpret_cast<const char*>(&V), 8);
  };
  // ExtendedBytes keeps the 10 stream bytes, since the object may be larger.
  auto Extended_ = [](TStream& S, bool& F) { return ExtendedBytes(ReadExtendedFromStream(S, F)); };
  const Row Rows[] = {
      {"longint, 2 of 4", "\x34\x12", Longint},
      {"longint, none", "", Longint},
      {"single, 3 of 4", "\x01\x02\x03", Single_},
      {"double, 3 of 8", "\xAA\xBB\xCC", Double_},
      {"double, 7 of 8", "\x01\x02\x03\x04\x05\x06\x07", Double_},
      {"double, none", "", Double_},
      {"extended, 9 of 10", "\x00\x00\x00\x00\x00\x00\x00\x80\xFF", Extended_},
      {"extended, 1 of 10", "\x05", Extended_},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TBytesStream S(R.Bytes);
    // Failed starts false, so only the reader can set it.
    bool Failed = false;
    const std::string Got = R.Read(S, Failed);
    EXPECT_TRUE(Failed);
    std::string Expected = R.Bytes;
    // The expected value is the bytes that arrived followed by zeros up to the value's size. With
    // none arrived it is all zeros.
    Expected.resize(Got.size(), '\0');
    EXPECT_EQ(Got, Expected);
    // The position moves past every byte that was available, even though the value is incomplete.
    EXPECT_EQ(S.Position(), static_cast<Int64>(R.Bytes.size()));
  }
}

TEST(ValueReaders, ThreeBytesOfADouble) {
  TBytesStream S("\x11\x22\x33");
  bool Failed = false;
  // The zero-padded bytes, not 0.0, are what a 3-byte double must give.
  EXPECT_EQ(ReadDoubleFromStream(S, Failed), FromLowBytes<Double>("\x11\x22\x33"));
  EXPECT_TRUE(Failed);
  // The value is the tiny subnormal 0x332211 * 2^-1074, not 0.
  EXPECT_EQ(FromLowBytes<Double>("\x11\x22\x33"), std::ldexp(static_cast<double>(0x332211), -1074));
}

TEST(ValueReaders, AbsorbAnyErrorOfTheStream) {
  // Two bytes arrive, then the next Read throws. The reader catches the error and reports a
  // partial value instead of letting it through.
  TFailingStream S("\x01\x02\x03\x04\x05\x06\x07\x08", 2);
  bool Failed = false;
  EXPECT_EQ(ReadDoubleFromStream(S, Failed), FromLowBytes<Double>("\x01\x02"));
  EXPECT_TRUE(Failed);
  // FailAt 4 lets the first Longint through in full. The read after it throws at once.
  TFailingStream T("\x01\x02\x03\x04", 4);
  // The bytes 01 02 03 04, read little-endian.
  EXPECT_EQ(ReadLongintFromStream(T, Failed), 0x04030201);
  EXPECT_FALSE(Failed);  // a success clears the flag
  // The throw comes before any byte arrives, so the value is all zeros.
  EXPECT_EQ(ReadLongintFromStream(T, Failed), 0);
  EXPECT_TRUE(Failed);
}

// ---------------------------------------------------------------------------------------------
// Lines

struct LineRow {
  // Label shown by SCOPED_TRACE.
  const char* Name;
  // The stream's contents; the reading starts at position 0.
  std::string Bytes;
  // Terminator mode passed to ReadLnStream.
  Integer Mode;
  // The successive results: the line and the end-of-stream flag; the last one has the flag set.
  std::vector<std::pair<std::string, bool>> Lines;
};

TEST(ReadLnStream, TerminatorModes) {
  // Going by the rows: mode 0 ends lines at LF and drops one CR before it. Mode 1 ends at CR and
  // drops one LF before it. Mode 2 ends at either one alone. Mode 3 ends at LF CR, and mode 4 at
  // CR LF. Modes -1, 5 and 7 return the rest of the stream.
  const LineRow Rows[] = {
      {"mode 4 CR LF", "ab\r\ncd", 4, {{"ab", false}, {"cd", true}}},
      {"mode 2: the LF after a CR is a line of its own",
       "a\r\nb\r\n",
       2,
       {{"a", false}, {"", false}, {"b", false}, {"", false}, {"", true}}},
      {"mode 0 on a lone LF", "\n", 0, {{"", false}, {"", true}}},
      {"mode 7 returns everything", "a\r\nb\n\rc\r", 7, {{"a\r\nb\n\rc\r", true}}},
      {"mode -1 returns everything", "\n\n", -1, {{"\n\n", true}}},
      {"mode 5 returns everything", "x\r\n", 5, {{"x\r\n", true}}},
      {"mode 0 strips a CR before the LF", "a\r\nb", 0, {{"a", false}, {"b", true}}},
      {"mode 0 strips at most two", "a\r\r\nb", 0, {{"a\r", false}, {"b", true}}},
      {"mode 0 keeps a lone CR inside", "a\rb\nc", 0, {{"a\rb", false}, {"c", true}}},
      {"mode 0 ending in LF", "ab\n", 0, {{"ab", false}, {"", true}}},
      {"mode 0 two LF", "\n\n", 0, {{"", false}, {"", false}, {"", true}}},
      {"mode 0 successive LF", "a\n\nb", 0, {{"a", false}, {"", false}, {"b", true}}},
      {"mode 1 CR", "a\rb\r", 1, {{"a", false}, {"b", false}, {"", true}}},
      {"mode 1 strips an LF before the CR", "a\n\rb", 1, {{"a", false}, {"b", true}}},
      {"mode 1 leaves the LF after the CR", "a\r\nb", 1, {{"a", false}, {"\nb", true}}},
      {"mode 2 LF CR", "a\n\rb", 2, {{"a", false}, {"", false}, {"b", true}}},
      {"mode 3 LF CR", "a\n\rb\n\r", 3, {{"a", false}, {"b", false}, {"", true}}},
      {"mode 3 ignores CR LF", "a\r\nb", 3, {{"a\r\nb", true}}},
      {"mode 3 strips at most two", "a\r\n\rb", 3, {{"a\r", false}, {"b", true}}},
      {"mode 4 ignores LF CR", "a\n\rb", 4, {{"a\n\rb", true}}},
      {"mode 4 keeps lone LF and CR", "a\nb\rc\r\nd", 4, {{"a\nb\rc", false}, {"d", true}}},
      {"mode 4 strips at most two", "a\n\r\nb", 4, {{"a\n", false}, {"b", true}}},
      {"mode 4 CR CR LF", "a\r\r\n", 4, {{"a\r", false}, {"", true}}},
      {"empty stream, mode 0", "", 0, {{"", true}}},
      {"empty stream, mode 4", "", 4, {{"", true}}},
      {"bytes above 127 are Latin-1", "\xE9\xFF\x80\n", 0, {{"\xE9\xFF\x80", false}, {"", true}}},
      {"NUL is an ordinary byte", "a\0b\n"s, 0, {{"a\0b"s, false}, {"", true}}},
  };
  for (const LineRow& R : Rows) {
    SCOPED_TRACE(R.Name);
    TBytesStream S(R.Bytes);
    Int64 Consumed = 0;
    for (std::size_t I = 0; I < R.Lines.size(); ++I) {
      SCOPED_TRACE(I);
      // AtEnd starts as the opposite of the expected result, so the call must set it either way.
      bool AtEnd = !R.Lines[I].second;
      const String Line = ReadLnStream(S, AtEnd, R.Mode);
      EXPECT_EQ(Line, L1(R.Lines[I].first));
      EXPECT_EQ(AtEnd, R.Lines[I].second);
      // The position never moves back from one line to the next.
      EXPECT_GE(S.Position(), Consumed);
      Consumed = S.Position();
    }
    // After the last expected line, every byte has been consumed.
    EXPECT_EQ(S.Position(), S.Size());
    // Read into one String, which holds a longer stale text at first: the same lines.
    TBytesStream T(R.Bytes);
    // The stale text is longer than any line. A result that only overwrote a prefix, or appended,
    // would fail the check.
    String Line = u"stale text longer than any line of the table";
    for (std::size_t I = 0; I < R.Lines.size(); ++I) {
      SCOPED_TRACE(I);
      bool AtEnd = !R.Lines[I].second;
      // The overload that fills Line by reference must give the same lines and flags as the one
      // that returns a String.
      ReadLnStream(T, Line, AtEnd, R.Mode);
      EXPECT_EQ(Line, L1(R.Lines[I].first));
      EXPECT_EQ(AtEnd, R.Lines[I].second);
    }
    EXPECT_EQ(T.Position(), T.Size());
  }
}

TEST(ReadLnStream, StopsJustAfterTheTerminator) {
  TBytesStream S("ab\r\ncd\r\n");
  bool AtEnd = true;
  // Mode 4 consumes "ab\r\n", both terminator bytes, and stops at 4.
  ReadLnStream(S, AtEnd, 4);
  EXPECT_EQ(S.Position(), 4);
  ReadLnStream(S, AtEnd, 2);  // "cd" ends at the CR
  // Mode 2 stops after the CR at offset 6, which leaves the LF at offset 7 unread.
  EXPECT_EQ(S.Position(), 7);
}

TEST(ReadLnStream, ThePreviousCharacterIsNotCarriedBetweenCalls) {
  TBytesStream S("a\r\nb\r\n");
  bool AtEnd = true;
  EXPECT_EQ(ReadLnStream(S, AtEnd, 1), u"a");  // stops after the CR
  // The LF that follows does not complete a CR LF pair in the next call.
  EXPECT_EQ(ReadLnStream(S, AtEnd, 4), u"\nb");
  EXPECT_FALSE(AtEnd);
  // The second call ended at the CR LF and consumed it, so the whole stream is read. The end was
  // not met, so AtEnd stays false.
  EXPECT_EQ(S.Position(), 6);
}

TEST(ReadLnStream, AsksForOneByteAtATime) {
  // TRecordingStream keeps the Count of each Read call in Reads.
  TRecordingStream S("ab\ncd");
  bool AtEnd = false;
  ReadLnStream(S, AtEnd, 0);
  ReadLnStream(S, AtEnd, 0);
  // "ab\n" takes 3 reads, "cd" takes 2, and one more read comes back empty and ends the second
  // line.
  EXPECT_EQ(S.Reads, std::vector<Int64>(6, 1));  // 5 bytes and the read that met the end
}

// ---------------------------------------------------------------------------------------------
// Whole-stream reads and single-byte searches

TEST(StreamAsString, ReadsTheRestIn256ByteBlocks) {
  struct Row {
    // Bytes in the stream.
    std::size_t Size;
    // Starting position. It may lie past the end of the data.
    Int64 From;
    // Counts passed to each Read call, in order.
    std::vector<Int64> Reads;
  };
  // Reading goes in 256-byte blocks until one comes back short. So exactly 256 bytes need a
  // second, empty read. Size 600 from 88 leaves 512 bytes, which gives 256, 256, then an empty
  // read.
  const Row Rows[] = {
      {0, 0, {256}},
      {255, 0, {256}},
      {256, 0, {256, 256}},
      {257, 0, {256, 256}},
      {600, 88, {256, 256, 256}},
      {10, 20, {256}},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(testing::Message() << R.Size << " from " << R.From);
    std::string Bytes(R.Size, '\0');
    // I * 7 wraps within a byte, so the data covers high bytes and NUL as well as ASCII.
    for (std::size_t I = 0; I < R.Size; ++I) Bytes[I] = static_cast<char>(I * 7);
    TRecordingStream S(Bytes, R.From);
    const String Text = StreamAsString(S);
    // std::string_view::substr throws when the start is past the size, so From is clamped. The row
    // 10 from 20 expects an empty text.
    const std::size_t From = std::min(R.Size, static_cast<std::size_t>(R.From));
    EXPECT_EQ(Text, L1(std::string_view(Bytes).substr(From)));
    EXPECT_EQ(S.Reads, R.Reads);
    // A position already past the end is not moved back. Otherwise the position ends at the size.
    EXPECT_EQ(S.Position(), std::max<Int64>(R.From, static_cast<Int64>(R.Size)));
  }
}

TEST(FindInStream, StopsJustAfterTheByteOrAtTheEnd) {
  // Stream contents.
  struct Row {
    std::string Bytes;
    // Starting position of the search.
    Int64 From;
    // Byte searched for.
    Byte Wanted;
    // Expected result of FindInStream.
    bool Found;
    // Expected position afterwards.
    Int64 Position;
  };
  // When found, the position ends just after the byte. For example, 'a' from 1 in "abcabc" is
  // found at offset 3, leaving position 4. When not found, the position ends at the stream's end.
  // NUL and 0xFF are searched like any other byte.
  const Row Rows[] = {
      {"abcabc", 0, 'c', true, 3}, {"abcabc", 3, 'c', true, 6},  {"abcabc", 0, 'a', true, 1},
      {"abcabc", 1, 'a', true, 4}, {"abcabc", 0, 'x', false, 6}, {"", 0, 'a', false, 0},
      {"a\0b"s, 0, 0, true, 2},    {"\xFF", 0, 0xFF, true, 1},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(testing::Message() << R.Bytes << " from " << R.From << " for " << int(R.Wanted));
    TBytesStream S(R.Bytes, R.From);
    EXPECT_EQ(FindInStream(S, R.Wanted), R.Found);
    EXPECT_EQ(S.Position(), R.Position);
  }
}

TEST(CountLinesInStream, CountsLineFeedsFromThePosition) {
  struct Row {
    std::string Bytes;
    Int64 From;
    // Expected count of LF bytes from the starting position to the end.
    Integer Lines;
  };
  // Only LF bytes count: a CR alone adds nothing, and a final line without an LF is not counted.
  // "\n\n\n" from 1 sees two LFs.
  const Row Rows[] = {
      {"a\nb", 0, 1},   {"", 0, 0},       {"\n", 0, 1},  {"a\r\nb\r\n", 0, 2},
      {"a\rb\r", 0, 0}, {"\n\n\n", 1, 2}, {"abc", 0, 0}, {"\n\r\n\r", 0, 2},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(testing::Message() << R.Bytes.size() << " bytes from " << R.From);
    TBytesStream S(R.Bytes, R.From);
    EXPECT_EQ(CountLinesInStream(S), R.Lines);
    // Counting consumes the rest of the stream.
    EXPECT_EQ(S.Position(), S.Size());
  }
}

// ---------------------------------------------------------------------------------------------
// ReadStreamUntil

TEST(ReadStreamUntil, ReturnsUpToTheOccurrenceAndStopsJustAfterIt) {
  // "xEnDy" sits at offsets 254..258, so "EnDy" starts in the first 256-byte block and ends in the
  // second.
  const std::string Long = std::string(254, '.') + "xEnDy" + std::string(300, '-');
  struct Row {
    const char* Name;
    // Stream contents.
    std::string Bytes;
    // Starting position.
    Int64 From;
    // Text to search for, matched without regard to ASCII case.
    String EndText;
    // Expected result: the bytes from the start up to and including the match, as they appear in
    // the stream.
    std::string Text;
    // Expected Status: 0 when found, -1 when not.
    Integer Status;
    // Expected position afterwards.
    Int64 Position;
  };
  // Worked example for "from a later position": reading starts at offset 3 with "1 end2 end3".
  // "end" is found at offsets 5..7, so the result is "1 end" and the position 8. When nothing is
  // found, the whole rest is returned and the position is at the end.
  const Row Rows[] = {
      {"example", "abc end xyz", 0, u"END", "abc end", 0, 7},
      {"at the start", "END of it", 0, u"end", "END", 0, 3},
      {"at the very end", "a b END", 0, u"end", "a b END", 0, 7},
      {"from a later position", "end1 end2 end3", 3, u"END", "1 end", 0, 8},
      {"straddling the 256-byte block boundary", Long, 0, u"endy", std::string(254, '.') + "xEnDy",
       0, 259},
      {"ending exactly at byte 256", std::string(253, '.') + "END" + "tail", 0, u"end",
       std::string(253, '.') + "END", 0, 256},
      {"starting at byte 256", std::string(256, '.') + "END" + "tail", 0, u"end",
       std::string(256, '.') + "END", 0, 259},
      {"in the third block", std::string(600, 'e') + "nd!", 0, u"END!",
       std::string(599, 'e') + "end!", 0, 603},
      {"first of several", "x<A>y<a>z", 0, u"<a>", "x<A>", 0, 4},
      {"an end text longer than a block", std::string(300, 'a') + "b" + std::string(50, 'a'), 0,
       String(299, u'A') + u"b", std::string(300, 'a') + "b", 0, 301},
      {"not found: the whole rest", "abc end xyz", 2, u"ende", "c end xyz", -1, 11},
      {"empty end text: the whole rest", "abc", 0, u"", "abc", -1, 3},
      {"empty stream", "", 0, u"x", "", -1, 0},
      {"Latin-1 letters are not folded", "\xC9t\xE9", 0, u"\u00E9", "\xC9t\xE9", 0, 3},
      {"characters above U+00FF never occur", "abc", 0, u"\u0161", "abc", -1, 3},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TBytesStream S(R.Bytes, R.From);
    // 42 is neither 0 nor -1, so the call must write Status in both outcomes.
    Integer Status = 42;
    EXPECT_EQ(ReadStreamUntil(S, R.EndText, Status), L1(R.Text));
    EXPECT_EQ(Status, R.Status);
    EXPECT_EQ(S.Position(), R.Position);
  }
}

TEST(ReadStreamUntil, ReadsNoBlockAfterTheOneThatCompletesTheOccurrence) {
  struct Row {
    // Offset of "end" in the data.
    std::size_t At;  // where the end text begins
    // Counts passed to each Read call, in order.
    std::vector<Int64> Reads;
  };
  // The blocks cover 0..255, 256..511 and 512..767. "end" at 600..602 is completed by the third
  // block. At 253 its last byte is 255, still in the first block.
  const Row Rows[] = {
      {10, {256}},
      {254, {256, 256}},  // "end" straddles: the second block completes it
      {253, {256}},       // ends at byte 256: the first block holds it all
      {600, {256, 256, 256}},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.At);
    // 1000 bytes follow the match, so more blocks could be read if the search did not stop.
    TRecordingStream S(std::string(R.At, '.') + "end" + std::string(1000, '.'));
    Integer Status = -1;
    ReadStreamUntil(S, u"END", Status);
    EXPECT_EQ(Status, 0);
    EXPECT_EQ(S.Reads, R.Reads);
    // The position ends just after the match, although the last block read went further into the
    // data.
    EXPECT_EQ(S.Position(), static_cast<Int64>(R.At + 3));
  }
}

TEST(ReadStreamUntil, PeriodicTextAndEndText) {
  // Every position is a near miss; the result must still be exact.
  const std::string Bytes = std::string(200000, 'a') + "b" + "tail";
  TBytesStream S(Bytes);
  Integer Status = -1;
  const String Text = ReadStreamUntil(S, String(1000, u'a') + u"B", Status);
  EXPECT_EQ(Status, 0);
  EXPECT_EQ(Text.size(), 200001u);
  // 200000 'a' plus the 'b' were consumed. "tail" is left unread.
  EXPECT_EQ(S.Position(), 200001);
}

// ---------------------------------------------------------------------------------------------
// SearchAndReplace

// An unknown-command handler that records what it saw and answers Command(Substring).
std::vector<std::pair<String, String>> GUnknownCalls;
// The handler receives the command name and the matched text. Whatever it leaves in Substring is
// what gets written for the command.
void RecordUnknown(String Command, String& Substring) {
  GUnknownCalls.emplace_back(Command, Substring);
  Substring = Command + u"(" + Substring + u")";
}

TEST(SearchAndReplace, ReplacesPerTheArguments) {
  struct Row {
    // Label shown by SCOPED_TRACE.
    const char* Name;
    std::string In;
    // Text to search for.
    String Search;
    // Replacement text, with commands when Brackets has two characters.
    String Replace;
    // Whether ASCII letters match regardless of case.
    bool IgnoreCase;
    // Offset in the input where searching begins.
    Integer Start;
    // Maximum number of replacements; 0 and negative values mean all.
    Integer Max;
    // Opening and closing characters for commands; any length other than 2 makes the replacement
    // literal.
    String Brackets;
    // Expected output bytes.
    std::string Out;
    // Expected number of replacements.
    Integer Count;
  };
  // Text before Start is copied unchanged. Searching resumes after each replacement, so
  // occurrences never overlap and inserted text is never searched again. The known commands are
  // match, upper, lower and count. A doubled opening bracket gives one literal bracket, and an
  // unclosed or unhandled command stays literal.
  const Row Rows[] = {
      {"every occurrence", "a-b-c", u"-", u"+", false, 0, 0, u"", "a+b+c", 2},
      {"case kept", "Hello hello", u"hello", u"X", false, 0, 0, u"", "Hello X", 1},
      {"case folded", "Hello hELLo", u"hello", u"X", true, 0, 0, u"", "X X", 2},
      {"start offset", "aXaXaX", u"a", u"b", false, 2, 0, u"", "aXbXbX", 2},
      {"start offset inside an occurrence", "abab", u"ab", u"-", false, 1, 0, u"", "ab-", 1},
      {"negative start counts as 0", "aa", u"a", u"b", false, -5, 0, u"", "bb", 2},
      {"start at the end", "aa", u"a", u"b", false, 2, 0, u"", "aa", 0},
      {"start beyond the end", "aa", u"a", u"b", false, 99, 0, u"", "aa", 0},
      {"at most one", "aaa", u"a", u"b", false, 0, 1, u"", "baa", 1},
      {"at most two", "aaa", u"a", u"b", false, 0, 2, u"", "bba", 2},
      {"negative count means all", "aaa", u"a", u"b", false, 0, -1, u"", "bbb", 3},
      {"no overlap", "aaaaa", u"aa", u"x", false, 0, 0, u"", "xxa", 2},
      {"inserted text is not searched", "aa", u"a", u"aa", false, 0, 0, u"", "aaaa", 2},
      {"deleting", "a--b", u"-", u"", false, 0, 0, u"", "ab", 2},
      {"empty search", "abc", u"", u"x", false, 0, 0, u"", "abc", 0},
      {"not found", "abc", u"x", u"y", false, 0, 0, u"", "abc", 0},
      {"empty input", "", u"x", u"y", false, 0, 0, u"", "", 0},
      {"search above U+00FF never occurs", "A\x41", u"\u0141", u"x", false, 0, 0, u"", "AA", 0},
      {"replacement keeps the low byte", "x", u"x", u"\u0141\u00E9", false, 0, 0, u"", "A\xE9", 1},
      {"Latin-1 letters are not folded", "\xC9\xE9", u"\u00E9", u"e", true, 0, 0, u"",
       "\xC9"
       "e",
       1},
      {"commands", "one Two", u"two", u"[{match}|{upper}|{lower}|{count}]", true, 0, 0, u"{}",
       "one [Two|TWO|two|1]", 1},
      {"count numbers the replacements", "a a a", u"a", u"{count}", false, 0, 0, u"{}", "1 2 3", 3},
      {"command names fold case", "ab", u"ab", u"{UpPeR}", false, 0, 0, u"{}", "AB", 1},
      {"doubled opening bracket", "ab", u"ab", u"{{upper}", false, 0, 0, u"{}", "{upper}", 1},
      {"unclosed command", "ab", u"ab", u"<{upper", false, 0, 0, u"{}", "<{upper", 1},
      {"unknown command without handler", "ab", u"ab", u"{x}{}", false, 0, 0, u"{}", "{x}{}", 1},
      {"no brackets: literal", "ab", u"ab", u"{upper}", false, 0, 0, u"", "{upper}", 1},
      {"one bracket character: literal", "ab", u"ab", u"{upper}", false, 0, 0, u"{", "{upper}", 1},
      {"three bracket characters: literal", "ab", u"ab", u"{upper}", false, 0, 0, u"{}}", "{upper}",
       1},
      {"same opening and closing bracket", "ab", u"ab", u"%upper%-%%", false, 0, 0, u"%%", "AB-%",
       1},
      {"other brackets", "ab", u"ab", u"<upper>{lower}", false, 0, 0, u"<>", "AB{lower}", 1},
      {"upper folds ASCII only", "\xE9x", u"\u00E9x", u"{upper}", false, 0, 0, u"{}", "\xE9X", 1},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    // In starts at position 1, yet the output holds the input from its first byte. The whole
    // stream is used whatever the position.
    TBytesStream In(R.In, 1);
    // Out starts with other bytes and a nonzero position. The check that follows shows they are
    // replaced, not kept or appended to.
    TBytesStream Out("old contents", 5);
    EXPECT_EQ(SearchAndReplace(In, Out, R.Search, R.Replace, R.IgnoreCase, R.Start, R.Max,
                               R.Brackets, nullptr),
              R.Count);
    EXPECT_EQ(Contents(Out), R.Out);
    EXPECT_EQ(Out.Position(), 0);
    // The input's position is restored and its bytes are left untouched.
    EXPECT_EQ(In.Position(), 1);
    EXPECT_EQ(Contents(In), R.In);
  }
}

TEST(SearchAndReplace, UnknownCommandsGoToTheHandler) {
  GUnknownCalls.clear();
  TBytesStream In("x Ab y aB");
  TMemoryStream Out;
  // "{rev}" and the empty command "{}" are both unknown, so the handler gets them. "{upper}" is
  // done by the function itself.
  EXPECT_EQ(SearchAndReplace(In, Out, u"ab", u"{rev}/{upper}/{}", true, 0, 0, u"{}", RecordUnknown),
            2);
  EXPECT_EQ(Contents(Out), "x rev(Ab)/AB/(Ab) y rev(aB)/AB/(aB)");
  const std::vector<std::pair<String, String>> Expected = {
      {u"rev", u"Ab"}, {u"", u"Ab"}, {u"rev", u"aB"}, {u"", u"aB"}};
  EXPECT_EQ(GUnknownCalls, Expected);
}

TEST(SearchAndReplace, InAndOutMayBeTheSameStream) {
  // The position 3 is not where the work starts. The whole stream is read and then replaced.
  TBytesStream S("a.b.c", 3);
  EXPECT_EQ(SearchAndReplace(S, S, u".", u"::", false, 0, 0, u"", nullptr), 2);
  // The stream grows by one byte for each of the 2 replacements.
  EXPECT_EQ(Contents(S), "a::b::c");
  EXPECT_EQ(S.Position(), 0);
}

TEST(SearchAndReplace, PeriodicWorstCase) {
  // Every window of 3000 'a' matches the start of the search text and fails only at 'b'.
  const std::string Bytes = std::string(300000, 'a') + "b";
  TBytesStream In(Bytes);
  TMemoryStream Out;
  EXPECT_EQ(SearchAndReplace(In, Out, String(3000, u'A') + u"B", u"!", true, 0, 0, u"", nullptr),
            1);
  // The only match covers the last 3001 bytes. 300001 - 3001 leaves 297000 'a' ahead of the '!'.
  EXPECT_EQ(Contents(Out), std::string(297000, 'a') + "!");
}

// ---------------------------------------------------------------------------------------------
// ExtractFromStream

TEST(ExtractFromStream, CopiesThePartsBetweenTheMarkers) {
  struct Row {
    const char* Name;
    // Stream contents.
    std::string In;
    // Starting position.
    Int64 From;
    // Start and end markers in pairs. Items after the last full pair are ignored.
    std::vector<String> Markers;
    // Expected output: the text between each start and its end marker, joined.
    std::string Out;
    // Expected number of parts copied.
    Integer Count;
  };
  // The earliest start marker wins, and on a tie the first pair in the list wins. The end search
  // begins after the start marker, so "abc" then "cd" finds nothing. A start without an end is not
  // copied, and a pair with an empty marker never matches. Any pair whose end is missing gives way
  // to the others, as "[" with "X" shows.
  const Row Rows[] = {
      {"two pairs", "a<b>1</b>c<i>2</i><b>3</b>", 0, {u"<b>", u"</b>", u"<i>", u"</i>"}, "123", 3},
      {"no markers", "a<b>1</b>", 0, {}, "", 0},
      {"odd last item ignored", "a<b>1</b>[2]", 0, {u"<b>", u"</b>", u"["}, "1", 1},
      {"empty start marker ignored", "a1b", 0, {u"", u"b"}, "", 0},
      {"empty end marker ignored", "a1b", 0, {u"a", u""}, "", 0},
      {"unclosed last part", "<b>1</b><b>2", 0, {u"<b>", u"</b>"}, "1", 1},
      {"nesting is not understood", "<b>1<b>2</b>3</b>", 0, {u"<b>", u"</b>"}, "1<b>2", 1},
      {"empty part counts", "<b></b>", 0, {u"<b>", u"</b>"}, "", 1},
      {"the earlier start wins", "[a]{b}", 0, {u"{", u"}", u"[", u"]"}, "ab", 2},
      {"on a tie the first pair wins", "[a)]", 0, {u"[", u"]", u"[", u")"}, "a)", 1},
      {"on a tie the first pair wins, swapped", "[a)]", 0, {u"[", u")", u"[", u"]"}, "a", 1},
      {"an unclosed pair leaves its start to the others",
       "[a]",
       0,
       {u"[", u"X", u"[", u"]"},
       "a",
       1},
      {"markers are case-sensitive", "<B>1</B><b>2</b>", 0, {u"<b>", u"</b>"}, "2", 1},
      {"start and end marker the same", "|a|b|c|", 0, {u"|", u"|"}, "ac", 2},
      {"from the position on", "<b>1</b><b>2</b>", 2, {u"<b>", u"</b>"}, "2", 1},
      {"Latin-1 bytes kept", "<\xE9\xFF>", 0, {u"<", u">"}, "\xE9\xFF", 1},
      {"markers above U+00FF never occur", "<A>", 0, {u"<\u0141", u">"}, "", 0},
      {"end marker overlapping the start", "abcd", 0, {u"abc", u"cd"}, "", 0},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TBytesStream In(R.In, R.From);
    TStringList Markers;
    // The markers go into a TStringList, the form ExtractFromStream takes.
    for (const String& M : R.Markers) Markers.Add(M);
    // Out's old bytes and position must be replaced: only the extracted text remains, with the
    // position at 0.
    TBytesStream Out("old", 2);
    EXPECT_EQ(ExtractFromStream(In, Out, Markers), R.Count);
    EXPECT_EQ(Contents(Out), R.Out);
    EXPECT_EQ(Out.Position(), 0);
    // Extraction consumes the input to its end, even after the last part.
    EXPECT_EQ(In.Position(), In.Size());
    // The marker list keeps its count.
    EXPECT_EQ(Markers.Count(), static_cast<Integer>(R.Markers.size()));
  }
}

TEST(ExtractFromStream, StreamMayBeOutItself) {
  TBytesStream S("x(1)y(22)z");
  TStringList Markers;
  Markers.Add(u"(");
  Markers.Add(u")");
  EXPECT_EQ(ExtractFromStream(S, S, Markers), 2);
  // The stream ends up holding only the parts, "1" and "22".
  EXPECT_EQ(Contents(S), "122");
}

TEST(ExtractFromStream, ManyPartsOnALongStream) {
  std::string Bytes;
  std::string Expected;
  for (int I = 0; I < 20000; ++I) {
    const std::string Part = std::to_string(I);
    // Each round adds one "<n>" part and one "[n]" part, so 20000 rounds give 40000 parts.
    Bytes += "..<" + Part + ">..[" + Part + "]";
    Expected += Part + Part;
  }
  TBytesStream In(Bytes);
  TStringList Markers;
  // The "{" and "}" pair never occurs and must not disturb the other two.
  for (const char16_t* M : {u"<", u">", u"[", u"]", u"{", u"}"}) Markers.Add(M);
  TMemoryStream Out;
  EXPECT_EQ(ExtractFromStream(In, Out, Markers), 40000);
  EXPECT_EQ(Contents(Out), Expected);
}

// ---------------------------------------------------------------------------------------------
// On a file stream, whose buffer lies under the byte-wise reads

class TScratchFile {
 public:
  TScratchFile() {
    // mkdtemp replaces the XXXXXX in place, so the array must be writable and is read back after
    // the call.
    char Template[] = "/tmp/vyn-streamprim-XXXXXX";
    if (::mkdtemp(Template) == nullptr) throw std::runtime_error("mkdtemp failed");
    // The directory now exists. The destructor removes it with everything in it.
    FDir = Template;
  }
  ~TScratchFile() {
    // remove_all with an error_code reports failure there instead of throwing from the destructor.
    std::error_code Ignored;
    std::filesystem::remove_all(FDir, Ignored);
  }
  // The file lives in the directory, so removing the directory removes the file too.
  String Name() const { return Utf8ToString(FDir + "/data.txt"); }

 private:
  std::string FDir;
};

TEST(StreamPrimitives, WorkOnAFileStream) {
  TScratchFile Scratch;
  {
    // The block ends this writing stream's life before the same file is opened for reading.
    TFileStream File(Scratch.Name(), fmCreate);
    // 5000 lines, each ended by CR LF.
    for (int I = 0; I < 5000; ++I) WriteLnStream(File, u"line " + Utf8ToString(std::to_string(I)));
    // The last line has no line end; the scanners below read it.
    WriteStringStream(File, u"END 17 2.5e1 tail");
  }
  TFileStream File(Scratch.Name(), fmOpenRead);
  // The final line has no LF, so only the 5000 CR LF lines are counted.
  EXPECT_EQ(CountLinesInStream(File), 5000);
  // Counting left the position at the end, so it is rewound before reading lines.
  File.SetPosition(0);
  bool AtEnd = false;
  for (int I = 0; I < 5000; ++I) {
    // ASSERT stops at the first bad line, so a fault does not produce 5000 failures.
    ASSERT_EQ(ReadLnStream(File, AtEnd, 4), u"line " + Utf8ToString(std::to_string(I)));
    ASSERT_FALSE(AtEnd);
  }
  // The position where "END 17 2.5e1 tail" begins.
  const Int64 Tail = File.Position();
  File.SetPosition(0);
  Integer Status = -1;
  // No "line n" text contains "end", so the first match is the "END" of the last line.
  const String Text = ReadStreamUntil(File, u"end", Status);
  EXPECT_EQ(Status, 0);
  EXPECT_EQ(File.Position(), Tail + 3);
  EXPECT_EQ(Text.substr(Text.size() - 3), u"END");
  // Scanning continues from just after "END" and reads the 17.
  EXPECT_EQ(ScanStreamDecimal(File), 17);
  EXPECT_EQ(ScanStreamFPNum(File, true, 1), 25.0);
  // The scanners consumed everything up to "tail", which is all that remains.
  EXPECT_EQ(StreamAsString(File), u"tail");
}

}  // namespace
}  // namespace vyn
