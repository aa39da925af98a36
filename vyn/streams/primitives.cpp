#include "vyn/streams/primitives.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <typeinfo>
#include <vector>

#if defined(__GLIBCXX__)
#include <cxxabi.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "vyn/core/univconst.h"
#include "vyn/platform/detail/extended.h"
#include "vyn/platform/detail/utf8.h"
#include "vyn/platform/strings.h"
#include "vyn/streams/detail/numbertext.h"
#include "vyn/text/detail/find.h"

namespace vyn {

namespace {

static_assert(std::endian::native == std::endian::little,
              "binary values are stored in little-endian machine form");
static_assert(sizeof(Integer) == 4 && sizeof(Single) == 4 && sizeof(Double) == 8);
// WriteStringStream hands the stream blocks of this size.
constexpr std::size_t kWriteBlockSize = 4096;
// StreamAsString and ReadStreamUntil read blocks of this size.
constexpr Int64 kReadBlockSize = 256;
// Reading a whole stream for ExtractFromStream.
constexpr Int64 kBulkBlockSize = 64 * 1024;
// ScanStreamFPNum stops taking exponent digits into the number text beyond this exponent.
constexpr Int64 kExponentCutOff = 4200;

constexpr Byte kLF = 10;
constexpr Byte kCR = 13;

constexpr Integer SaturatedCount(Int64 N) {
  return static_cast<Integer>(std::min<Int64>(N, std::numeric_limits<Integer>::max()));
}

// Reads the N bytes of one value with the rule of the value readers: the bytes that arrived,
// zero-filled, and ReadFailed when ReadBuffer raised anything.
template <std::size_t N>
std::array<Byte, N> ReadValueBytes(TStream& Stream, bool& ReadFailed) {
  std::array<Byte, N> Bytes{};
  try {
    Stream.ReadBuffer(Bytes.data(), static_cast<Int64>(N));
    ReadFailed = false;
  }
#if defined(__GLIBCXX__)
  catch (const abi::__forced_unwind&) {
    throw;  // thread cancellation must go on unwinding
  }
#endif
  catch (...) {
    ReadFailed = true;
  }
  return Bytes;
}

template <typename T>
T ReadValue(TStream& Stream, bool& ReadFailed) {
  const std::array<Byte, sizeof(T)> Bytes = ReadValueBytes<sizeof(T)>(Stream, ReadFailed);
  T Value;
  std::memcpy(&Value, Bytes.data(), sizeof(T));
  return Value;
}

template <typename T>
void WriteValue(TStream& Stream, T Value) {
  std::array<Byte, sizeof(T)> Bytes;
  std::memcpy(Bytes.data(), &Value, sizeof(T));
  Stream.WriteBuffer(Bytes.data(), static_cast<Int64>(sizeof(T)));
}

// A byte source for the readers that take a stream byte by byte. Buffered() gives bytes that can
// be taken without a call (Skip(N) takes N of them), ReadByte() takes one byte by a call (-1 at the
// end). The platform's own file and memory streams lend their buffers, which is the same reading
// without a virtual call per byte; any other stream, a derived class included (it may count or
// change its reads), gets one Read call per byte.
template <typename S>
struct TBufferedSource {
  S& Stream;
  std::span<const Byte> Buffered() const { return Stream.Buffered(); }
  void Skip(std::size_t N) { Stream.Skip(N); }
  int ReadByte() { return Stream.ReadByte(); }
};

struct TByteByByteSource {
  TStream& Stream;
  std::span<const Byte> Buffered() const { return {}; }
  void Skip(std::size_t) {}
  int ReadByte() {
    Byte B = 0;
    return Stream.Read(&B, 1) > 0 ? int{B} : -1;
  }
};

// Calls Body with the best byte source for Stream.
template <typename F>
decltype(auto) WithByteSource(TStream& Stream, F&& Body) {
  const std::type_info& Type = typeid(Stream);
  if (Type == typeid(TFileStream)) {
    return Body(TBufferedSource<TFileStream>{static_cast<TFileStream&>(Stream)});
  }
  if (Type == typeid(TMemoryStream) || Type == typeid(TStringStream)) {
    return Body(TBufferedSource<TMemoryStream>{static_cast<TMemoryStream&>(Stream)});
  }
  return Body(TByteByByteSource{Stream});
}

// The terminator rules "the line ends at byte B" and "... at byte B right after byte P", which the
// line reader searches for directly.
template <Byte B>
struct TEndsAt {
  static constexpr int kByte = B;
  bool operator()(char16_t Current, char16_t) const { return Current == B; }
};
template <Byte B, Byte P>
struct TEndsAtAfter {
  static constexpr int kByte = B;
  bool operator()(char16_t Current, char16_t Previous) const {
    return Current == B && Previous == P;
  }
};

// The first byte C of Bytes, or null. Lines are short: the first 128 bytes are searched here, 16 at
// a time, without the call and set-up of memchr, which takes the rest.
const Byte* FindByte(std::span<const Byte> Bytes, Byte C) {
  const Byte* P = Bytes.data();
  std::size_t N = Bytes.size();
#if defined(__SSE2__)
  const __m128i Wanted = _mm_set1_epi8(static_cast<char>(C));
  for (int Block = 0; Block < 8 && N >= 16; ++Block, P += 16, N -= 16) {
    const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
    const auto Mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(V, Wanted)));
    if (Mask != 0) return P + std::countr_zero(Mask);
  }
#endif
  return N == 0 ? nullptr : static_cast<const Byte*>(std::memchr(P, C, N));
}

// Appends Count bytes to Text, each as the character of its code (the stream text rule).
void AppendBytes(String& Text, const Byte* Bytes, std::size_t Count) {
  const std::size_t Old = Text.size();
  Text.resize(Old + Count);
  detail::WidenLatin1(Bytes, Count, Text.data() + Old);
}

// Text becomes the Count bytes, each as the character of its code. Unlike clearing Text and
// appending, this fills no room that it then overwrites, up to the length Text had; the line
// reader uses it where Text has the room, and else makes a new String of the line.
void AssignBytes(String& Text, const Byte* Bytes, std::size_t Count) {
  Text.resize(Count);
  detail::WidenLatin1(Bytes, Count, Text.data());
}

// The line reader for one terminator rule; IsEnd(Current, Previous) says whether Current ends the
// line. The line replaces the contents of Line.
template <typename Source, typename EndTest>
void ReadLine(Source Src, String& Line, bool& EndOfStream, EndTest IsEnd) {
  EndOfStream = false;
  if constexpr (requires { EndTest::kByte; }) {
    // The common case: the whole line lies in the buffer; it is copied in one piece.
    const std::span<const Byte> Bytes = Src.Buffered();
    const Byte* Hit = FindByte(Bytes, EndTest::kByte);
    if (Hit != nullptr) {
      const auto At = static_cast<std::size_t>(Hit - Bytes.data());
      if (IsEnd(Bytes[At], At > 0 ? char16_t{Bytes[At - 1]} : char16_t{0})) {
        std::size_t Length = At;  // without the terminator and a CR or LF before it
        if (Length > 0 && (Bytes[Length - 1] == kCR || Bytes[Length - 1] == kLF)) --Length;
        if (Length <= Line.capacity()) {
          AssignBytes(Line, Bytes.data(), Length);
        } else {
          Line =
              Latin1ToString(std::string_view(reinterpret_cast<const char*>(Bytes.data()), Length));
        }
        Src.Skip(At + 1);
        return;
      }
    }
  }
  Line.clear();
  char16_t Previous = 0;
  for (;;) {
    const std::span<const Byte> Bytes = Src.Buffered();
    if (Bytes.empty()) {
      const int B = Src.ReadByte();
      if (B < 0) {
        EndOfStream = true;
        return;
      }
      const auto Current = static_cast<char16_t>(B);
      Line.push_back(Current);
      if (IsEnd(Current, Previous)) break;
      Previous = Current;
      continue;
    }
    std::size_t Taken = 0;
    bool Found = false;
    if constexpr (requires { EndTest::kByte; }) {
      // A terminator byte, perhaps after a given byte: search for the byte, test what precedes it.
      Taken = Bytes.size();
      for (std::size_t From = 0; From < Bytes.size();) {
        const void* Hit = std::memchr(Bytes.data() + From, EndTest::kByte, Bytes.size() - From);
        if (Hit == nullptr) break;
        const auto At = static_cast<std::size_t>(static_cast<const Byte*>(Hit) - Bytes.data());
        if (IsEnd(Bytes[At], At > 0 ? char16_t{Bytes[At - 1]} : Previous)) {
          Found = true;
          Taken = At + 1;
          break;
        }
        From = At + 1;
      }
      if (!Found) Previous = Bytes.back();
    } else {
      while (Taken < Bytes.size()) {
        const char16_t Current = Bytes[Taken++];
        if (IsEnd(Current, Previous)) {
          Found = true;
          break;
        }
        Previous = Current;
      }
    }
    AppendBytes(Line, Bytes.data(), Taken);
    Src.Skip(Taken);
    if (Found) break;
  }
  Line.pop_back();  // the terminator
  if (!Line.empty() && (Line.back() == kCR || Line.back() == kLF)) Line.pop_back();
}

// The bytes of a result stream: the low byte of every code unit appended to Out.
void AppendNarrowed(std::string& Out, std::u16string_view Text) {
  for (const WideChar C : Text) Out.push_back(static_cast<char>(C & 0xFF));
}

// Replaces Out's contents by Bytes and rewinds it; Out is unchanged when it cannot grow.
void ReplaceContents(TMemoryStream& Out, const std::string& Bytes) {
  Out.SetSize(static_cast<Int64>(Bytes.size()));
  if (!Bytes.empty()) std::memcpy(Out.Memory(), Bytes.data(), Bytes.size());
  Out.SetPosition(0);
}

// ---------------------------------------------------------------------------------------------
// The number scanner

enum TCharClass : Byte { ccSep, ccWs, ccSign, ccDigit, ccExp, ccOther };

constexpr int8_t kRejected = -1;
constexpr int8_t kAccepted = 9;
// In the table: the exponent state when an exponent is allowed, else accepted.
constexpr int8_t kExpOrAccept = 69;

// kTransitions[State][Class] for states 1..8; row 0 is unused.
constexpr int8_t kTransitions[9][6] = {
    {kRejected, kRejected, kRejected, kRejected, kRejected, kRejected},
    // SEP      WS         SIGN       DIGIT EXP           OTHER
    {4, 1, 2, 3, kRejected, kRejected},                             // 1 start
    {4, kRejected, kRejected, 3, kRejected, kRejected},             // 2 after the leading sign
    {4, kAccepted, kAccepted, 3, kExpOrAccept, kAccepted},          // 3 integer digits
    {kRejected, kAccepted, kAccepted, 5, kExpOrAccept, kAccepted},  // 4 after the separator
    {kRejected, kAccepted, kAccepted, 5, kExpOrAccept, kAccepted},  // 5 fraction digits
    {kRejected, kRejected, 7, 8, kRejected, kRejected},             // 6 after the exponent letter
    {kRejected, kRejected, kRejected, 8, kRejected, kRejected},     // 7 after the exponent sign
    {kAccepted, kAccepted, kAccepted, 8, kAccepted, kAccepted},     // 8 exponent digits
};

TCharClass ClassOf(Byte C, Integer SepMode) {
  switch (SepMode) {
    case 1:
      if (C == '.') return ccSep;
      break;
    case 2:
      if (C == ',') return ccSep;
      break;
    case 3:
      if (C == '.' || C == ',') return ccSep;
      break;
    default:
      break;
  }
  if (C == 9 || C == kLF || C == kCR || C == ' ') return ccWs;
  if (C == '+' || C == '-') return ccSign;
  if (C >= '0' && C <= '9') return ccDigit;
  if (C == 'E') return ccExp;
  return ccOther;
}

// ---------------------------------------------------------------------------------------------
// SearchAndReplace: the replacement text, parsed once into pieces.

enum TPieceKind : Byte { pkLiteral, pkMatch, pkUpper, pkLower, pkCount, pkUnknown };

struct TPiece {
  TPieceKind Kind;
  String Text;  // the literal text, or the unknown command's name
  String Raw;   // an unknown command as written, brackets included
};

std::vector<TPiece> ParseReplacement(const String& Replace, const String& Brackets) {
  std::vector<TPiece> Pieces;
  auto AddLiteral = [&Pieces](std::u16string_view S) {
    if (S.empty()) return;
    if (Pieces.empty() || Pieces.back().Kind != pkLiteral) Pieces.push_back({pkLiteral, {}, {}});
    Pieces.back().Text.append(S);
  };
  if (Brackets.size() != 2) {
    AddLiteral(Replace);
    return Pieces;
  }
  const WideChar Open = Brackets[0];
  const WideChar Close = Brackets[1];
  const std::u16string_view R = Replace;
  std::size_t I = 0;
  while (I < R.size()) {
    const std::size_t At = R.find(Open, I);
    if (At == std::u16string_view::npos) {
      AddLiteral(R.substr(I));
      break;
    }
    AddLiteral(R.substr(I, At - I));
    if (At + 1 < R.size() && R[At + 1] == Open) {
      AddLiteral(R.substr(At, 1));
      I = At + 2;
      continue;
    }
    const std::size_t Closing = R.find(Close, At + 1);
    if (Closing == std::u16string_view::npos) {
      AddLiteral(R.substr(At));
      break;
    }
    const String Name(R.substr(At + 1, Closing - At - 1));
    const String Key = LowerCase(Name);
    if (Key == u"match") {
      Pieces.push_back({pkMatch, {}, {}});
    } else if (Key == u"upper") {
      Pieces.push_back({pkUpper, {}, {}});
    } else if (Key == u"lower") {
      Pieces.push_back({pkLower, {}, {}});
    } else if (Key == u"count") {
      Pieces.push_back({pkCount, {}, {}});
    } else {
      Pieces.push_back({pkUnknown, Name, String(R.substr(At, Closing - At + 1))});
    }
    I = Closing + 1;
  }
  return Pieces;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Writing

void WriteStringStream(TStream& Stream, const String& Text) {
  std::array<Byte, kWriteBlockSize> Block;
  std::size_t Done = 0;
  while (Done < Text.size()) {
    const std::size_t N = std::min(kWriteBlockSize, Text.size() - Done);
    for (std::size_t I = 0; I < N; ++I) Block[I] = static_cast<Byte>(Text[Done + I] & 0xFF);
    Stream.WriteBuffer(Block.data(), static_cast<Int64>(N));
    Done += N;
  }
}

void WriteLnStream(TStream& Stream, const String& Text) {
  WriteStringStream(Stream, Text);
  const Byte LineEnd[2] = {kCR, kLF};
  Stream.WriteBuffer(LineEnd, 2);
}

void WriteLongintToStream(TStream& Stream, Integer Value) {
  WriteValue(Stream, Value);
}
void WriteSingleToStream(TStream& Stream, Single Value) {
  WriteValue(Stream, Value);
}
void WriteDoubleToStream(TStream& Stream, Double Value) {
  WriteValue(Stream, Value);
}
// An Extended on a stream is the x87 80-bit form (platform/detail/extended.h): on x86 the first 10
// bytes of the object, the rest being padding; a wider long double is rounded to x87 precision, so
// every target writes and reads the same bytes.
void WriteExtendedToStream(TStream& Stream, Extended Value) {
  const detail::TX87Bytes Bytes = detail::ToX87Bytes(Value);
  Stream.WriteBuffer(Bytes.data(), static_cast<Int64>(Bytes.size()));
}

// ---------------------------------------------------------------------------------------------
// Reading values

Integer ReadLongintFromStream(TStream& Stream, bool& ReadFailed) {
  return ReadValue<Integer>(Stream, ReadFailed);
}
Single ReadSingleFromStream(TStream& Stream, bool& ReadFailed) {
  return ReadValue<Single>(Stream, ReadFailed);
}
Double ReadDoubleFromStream(TStream& Stream, bool& ReadFailed) {
  return ReadValue<Double>(Stream, ReadFailed);
}
Extended ReadExtendedFromStream(TStream& Stream, bool& ReadFailed) {
  return detail::FromX87Bytes(ReadValueBytes<detail::kX87Size>(Stream, ReadFailed));
}

// ---------------------------------------------------------------------------------------------
// Reading text

void ReadLnStream(TStream& Stream, String& Line, bool& EndOfStream, Integer Mode) {
  WithByteSource(Stream, [&](auto Src) {
    switch (Mode) {
      case 0:
        return ReadLine(Src, Line, EndOfStream, TEndsAt<kLF>{});
      case 1:
        return ReadLine(Src, Line, EndOfStream, TEndsAt<kCR>{});
      case 2:
        return ReadLine(Src, Line, EndOfStream,
                        [](char16_t C, char16_t) { return C == kCR || C == kLF; });
      case 3:
        return ReadLine(Src, Line, EndOfStream, TEndsAtAfter<kCR, kLF>{});
      case 4:
        return ReadLine(Src, Line, EndOfStream, TEndsAtAfter<kLF, kCR>{});
      default:
        return ReadLine(Src, Line, EndOfStream, [](char16_t, char16_t) { return false; });
    }
  });
}

String ReadLnStream(TStream& Stream, bool& EndOfStream, Integer Mode) {
  String Line;
  ReadLnStream(Stream, Line, EndOfStream, Mode);
  return Line;
}

String StreamAsString(TStream& Stream) {
  String Text;
  Byte Block[kReadBlockSize];
  for (;;) {
    const Int64 N = Stream.Read(Block, kReadBlockSize);
    if (N > 0) AppendBytes(Text, Block, static_cast<std::size_t>(N));
    if (N < kReadBlockSize) return Text;
  }
}

bool FindInStream(TStream& Stream, Byte Wanted) {
  return WithByteSource(Stream, [Wanted](auto Src) {
    for (;;) {
      const std::span<const Byte> Bytes = Src.Buffered();
      if (Bytes.empty()) {
        const int B = Src.ReadByte();
        if (B < 0) return false;
        if (B == Wanted) return true;
        continue;
      }
      const auto Hit = std::find(Bytes.begin(), Bytes.end(), Wanted);
      Src.Skip(static_cast<std::size_t>(Hit - Bytes.begin()) + (Hit != Bytes.end()));
      if (Hit != Bytes.end()) return true;
    }
  });
}

String ReadStreamUntil(TStream& Stream, const String& EndText, Integer& Status) {
  Status = -1;
  const String Wanted = LowerCase(EndText);
  const std::size_t M = Wanted.size();
  const detail::TTextFinder Finder(Wanted);
  const Int64 Start = Stream.Position();

  String Text;
  // The lower-cased end of Text from WindowStart on: the characters an occurrence completed by
  // the next block can start at.
  String Window;
  std::size_t WindowStart = 0;
  std::size_t Hit = detail::TTextFinder::npos;
  Byte Block[kReadBlockSize];
  for (;;) {
    const Int64 N = Stream.Read(Block, kReadBlockSize);
    if (N > 0) {
      AppendBytes(Text, Block, static_cast<std::size_t>(N));
      if (M > 0) Window.append(LowerCase(std::u16string_view(Text).substr(Text.size() - N)));
    }
    if (M > 0) {
      const std::size_t At = Finder.Find(Window, 0);
      if (At != detail::TTextFinder::npos) {
        Hit = WindowStart + At;
        break;
      }
    }
    if (N < kReadBlockSize) break;
    if (M > 0 && Window.size() >= M) {
      WindowStart += Window.size() - (M - 1);
      Window.erase(0, Window.size() - (M - 1));
    }
  }
  if (Hit == detail::TTextFinder::npos) return Text;
  Status = 0;
  Text.resize(Hit + M);
  Stream.SetPosition(Start + static_cast<Int64>(Hit + M));
  return Text;
}

Integer CountLinesInStream(TStream& Stream) {
  return WithByteSource(Stream, [](auto Src) {
    Int64 Lines = 0;
    for (;;) {
      const std::span<const Byte> Bytes = Src.Buffered();
      if (Bytes.empty()) {
        const int B = Src.ReadByte();
        if (B < 0) break;
        Lines += B == kLF;
        continue;
      }
      Lines += std::count(Bytes.begin(), Bytes.end(), kLF);
      Src.Skip(Bytes.size());
    }
    return SaturatedCount(Lines);
  });
}

// ---------------------------------------------------------------------------------------------
// Scanning numbers

Integer ScanStreamDecimal(TStream& Stream) {
  Byte C = ' ';
  bool Ok = true;  // whether the last read brought a byte
  auto Next = [&Stream, &C, &Ok] {
    Byte B = 0;
    Ok = Stream.Read(&B, 1) > 0;
    if (Ok) C = B;
  };
  while (Ok && (C == ' ' || C == kLF || C == kCR)) Next();
  bool Negative = false;
  if (C == '-') {
    Negative = true;
    Next();
  } else if (C == '+') {
    Next();
  }
  uint32_t Value = 0;  // wraps on overflow, as 32-bit two's complement does
  while (Ok && C >= '0' && C <= '9') {
    const uint32_t Digit = C - '0';
    Next();
    Value = Value * 10 + Digit;
  }
  return static_cast<Integer>(Negative ? 0u - Value : Value);
}

namespace {

// The number scanner of ScanStreamFPNum over the characters Next() gives (-1 at the end, which
// reads as OTHER), with the differences of the text form (detail::ScanNumberString) when
// TextForm is set.
template <typename NextChar>
Double ScanFPNumber(NextChar Next, bool ExpAllowed, Integer SepMode, bool TextForm) {
  std::string Text;
  Int64 ExpValue = 0;  // the exponent digits so far, saturated just above the cut-off
  int State = 1;
  while (State != kAccepted && State != kRejected) {
    const int Got = Next();
    // The end reads as a letter (OTHER); so does any character beyond one byte.
    const Byte C = Got < 0 || Got > 0xFF ? Byte{'Z'} : static_cast<Byte>(AsciiUpper(char16_t(Got)));
    TCharClass Class = ClassOf(C, SepMode);
    if (TextForm && Class == ccWs && C != ' ') Class = ccOther;
    const int From = State;
    State = kTransitions[From][Class];
    if (State == kExpOrAccept) State = ExpAllowed ? 6 : kAccepted;
    if (TextForm && Class == ccOther && (From == 6 || From == 7)) State = kAccepted;
    if (Class == ccDigit && From >= 6) {
      ExpValue = std::min(ExpValue * 10 + (C - '0'), kExponentCutOff + 1);
    }
    if (State == kAccepted || State == kRejected) break;
    if (C <= ' ' || ExpValue > kExponentCutOff) continue;
    Text.push_back(C == ',' ? '.' : static_cast<char>(C));
  }
  if (State == kRejected) return 0;
  // An exponent without digits (the text form accepts it) counts as no exponent.
  if (const auto E = Text.find('E'); E != std::string::npos && E + 2 >= Text.size() &&
                                     Text.find_first_of("0123456789", E) == std::string::npos) {
    Text.resize(E);
  }
  const Double Max = static_cast<Double>(uc_MaxDouble);
  return std::clamp(detail::ConvertNumberText(Text), -Max, Max);
}

}  // namespace

Double ScanStreamFPNum(TStream& Stream, bool ExpAllowed, Integer SepMode) {
  const auto Next = [&Stream]() -> int {
    Byte C = 0;
    return Stream.Read(&C, 1) > 0 ? C : -1;
  };
  return ScanFPNumber(Next, ExpAllowed, SepMode, false);
}

namespace detail {

Double ScanNumberString(std::u16string_view Text) {
  std::size_t I = 0;
  const auto Next = [&]() -> int { return I < Text.size() ? Text[I++] : -1; };
  return ScanFPNumber(Next, true, 3, true);
}

Integer ScanDecimalString(std::u16string_view Text) {
  std::size_t I = 0;
  while (I < Text.size() && Text[I] == u' ') ++I;
  bool Negative = false;
  if (I < Text.size() && (Text[I] == u'-' || Text[I] == u'+')) Negative = Text[I++] == u'-';
  Cardinal V = 0;
  for (; I < Text.size() && Text[I] >= u'0' && Text[I] <= u'9'; ++I) V = V * 10 + (Text[I] - u'0');
  return static_cast<Integer>(Negative ? 0u - V : V);
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Copying with replacements and extracting parts

Integer SearchAndReplace(TMemoryStream& In, TMemoryStream& Out, const String& Search,
                         const String& Replace, bool IgnoreCase, Integer StartOffset,
                         Integer MaxCount, const String& Brackets,
                         TSRUnknownModifierEvent OnUnknown) {
  const String Text = Latin1ToString(std::string_view(reinterpret_cast<const char*>(In.Memory()),
                                                      static_cast<std::size_t>(In.Size())));
  // ASCII folding keeps every length, so positions found in the folded copy hold in Text.
  const String Folded = IgnoreCase ? LowerCase(Text) : String();
  const String Wanted = IgnoreCase ? LowerCase(Search) : Search;
  const std::u16string_view Haystack = IgnoreCase ? std::u16string_view(Folded) : Text;
  const detail::TTextFinder Finder(Wanted);
  const std::vector<TPiece> Pieces = ParseReplacement(Replace, Brackets);

  std::string Result;
  Result.reserve(Text.size());
  std::size_t Done = 0;  // Text[0, Done) is in Result
  Int64 Count = 0;
  std::size_t Hit = StartOffset <= 0 ? 0 : static_cast<std::size_t>(StartOffset);
  while (MaxCount <= 0 || Count < MaxCount) {
    Hit = Finder.Find(Haystack, Hit);
    if (Hit == detail::TTextFinder::npos) break;
    ++Count;
    AppendNarrowed(Result, std::u16string_view(Text).substr(Done, Hit - Done));
    const std::u16string_view Match = std::u16string_view(Text).substr(Hit, Wanted.size());
    for (const TPiece& Piece : Pieces) {
      switch (Piece.Kind) {
        case pkLiteral:
          AppendNarrowed(Result, Piece.Text);
          break;
        case pkMatch:
          AppendNarrowed(Result, Match);
          break;
        case pkUpper:
          AppendNarrowed(Result, UpperCase(Match));
          break;
        case pkLower:
          AppendNarrowed(Result, LowerCase(Match));
          break;
        case pkCount:
          Result += std::to_string(Count);
          break;
        case pkUnknown:
          if (OnUnknown == nullptr) {
            AppendNarrowed(Result, Piece.Raw);
          } else {
            String Substring(Match);
            OnUnknown(Piece.Text, Substring);
            AppendNarrowed(Result, Substring);
          }
          break;
      }
    }
    Done = Hit + Wanted.size();
    Hit = Done;
  }
  AppendNarrowed(Result, std::u16string_view(Text).substr(Done));
  ReplaceContents(Out, Result);
  return SaturatedCount(Count);
}

Integer ExtractFromStream(TStream& Stream, TMemoryStream& Out, TStringList& Markers) {
  String Text;
  std::vector<Byte> Block(static_cast<std::size_t>(kBulkBlockSize));
  for (;;) {
    const Int64 N = Stream.Read(Block.data(), kBulkBlockSize);
    if (N <= 0) break;
    AppendBytes(Text, Block.data(), static_cast<std::size_t>(N));
  }

  struct TPair {
    std::size_t Index;  // of the start marker in Markers
    detail::TTextFinder StartFinder;
    detail::TTextFinder EndFinder;
    std::size_t NextStart = 0;  // the first start marker at or after the scan position
    bool Known = false;         // NextStart is valid
  };
  // The finders keep views of the markers, so the markers are copied first and stay put.
  const std::vector<String> Marks(Markers.begin(), Markers.end());
  std::vector<TPair> Pairs;
  for (std::size_t I = 0; I + 1 < Marks.size(); I += 2) {
    if (Marks[I].empty() || Marks[I + 1].empty()) continue;
    Pairs.push_back({I, detail::TTextFinder(Marks[I]), detail::TTextFinder(Marks[I + 1])});
  }

  std::string Result;
  Int64 Parts = 0;
  std::size_t Pos = 0;
  while (!Pairs.empty()) {
    // The earliest start marker; pairs whose start marker no longer occurs are dropped.
    TPair* Best = nullptr;
    for (auto It = Pairs.begin(); It != Pairs.end();) {
      if (!It->Known || It->NextStart < Pos) {
        It->NextStart = It->StartFinder.Find(Text, Pos);
        It->Known = true;
      }
      if (It->NextStart == detail::TTextFinder::npos) {
        It = Pairs.erase(It);
        continue;
      }
      if (Best == nullptr || It->NextStart < Best->NextStart) Best = &*It;
      ++It;
    }
    if (Best == nullptr) break;
    const std::size_t Body = Best->NextStart + Marks[Best->Index].size();
    const std::size_t End = Best->EndFinder.Find(Text, Body);
    if (End == detail::TTextFinder::npos) {
      // No end marker after this start, so none after any later start of the pair either: the
      // pair is done, and the other pairs are looked for from the same place.
      Pairs.erase(Pairs.begin() + (Best - Pairs.data()));
      continue;
    }
    AppendNarrowed(Result, std::u16string_view(Text).substr(Body, End - Body));
    ++Parts;
    Pos = End + Marks[Best->Index + 1].size();
  }
  ReplaceContents(Out, Result);
  return SaturatedCount(Parts);
}

namespace detail {

// The decimal power of the leading nonzero digit of Mantissa ("[-]digits[.digits]") times
// 10^Exponent; only its sign matters, so that an out-of-range conversion can tell overflow from
// underflow. Mantissa has a nonzero digit.
static Int64 DecimalMagnitude(std::string_view Mantissa, Int64 Exponent) {
  const std::size_t Point = std::min(Mantissa.find('.'), Mantissa.size());
  const std::size_t Lead = Mantissa.find_first_of("123456789");
  const Int64 Power =
      Lead < Point ? static_cast<Int64>(Point - Lead) - 1 : -static_cast<Int64>(Lead - Point);
  return Power + Exponent;
}

Double ConvertNumberText(std::string_view Accepted) {
  if (!Accepted.empty() && Accepted[0] == '+') Accepted.remove_prefix(1);
  std::string Text(Accepted);
  std::size_t ExpAt = Text.find('E');
  if (ExpAt == std::string::npos) ExpAt = Text.size();
  // A mantissa ending in "." reads as if a 0 followed.
  if (ExpAt > 0 && Text[ExpAt - 1] == '.') Text.insert(ExpAt++, 1, '0');

  Double Value = 0;
  const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  (void)End;
  if (Error == std::errc::result_out_of_range) {
    Int64 Exponent = 0;
    if (ExpAt < Text.size()) {
      std::size_t I = ExpAt + 1;
      const bool Minus = I < Text.size() && Text[I] == '-';
      if (I < Text.size() && (Text[I] == '-' || Text[I] == '+')) ++I;
      for (; I < Text.size(); ++I) Exponent = Exponent * 10 + (Text[I] - '0');
      if (Minus) Exponent = -Exponent;
    }
    const bool Negative = Text[0] == '-';
    const std::size_t From = Negative ? 1 : 0;
    const std::string_view Mantissa = std::string_view(Text).substr(From, ExpAt - From);
    const bool Overflow = DecimalMagnitude(Mantissa, Exponent) >= 0;
    Value = Overflow ? std::numeric_limits<Double>::infinity() : 0.0;
    if (Negative) Value = -Value;
  } else if (Error != std::errc()) {
    Value = 0;  // not reached for texts the machine accepts
  }
  return Value;
}

}  // namespace detail

}  // namespace vyn
