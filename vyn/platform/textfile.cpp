/*
 * Implements TextFile over a POSIX file descriptor and one byte buffer, FBuf, whose cursors depend
 * on FMode: for input FPos..FEnd are bytes read but not yet decoded, for output 0..FEnd are UTF-8
 * bytes waiting for WriteOut. OpenHost is the one place that opens the descriptor, allocates the
 * buffer and sets the mode; CloseFile, or Reset's failure path, releases them. Reading scans for
 * CR, LF and non-ASCII bytes, copies ASCII runs in bulk and decodes only the rest. Surrogate
 * halves that span calls are carried in FPendingLow and FPendingHigh.
 */
#include "vyn/platform/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "vyn/platform/detail/replacing.h"
#include "vyn/platform/detail/utf8.h"
#include "vyn/platform/exceptions.h"
#include "vyn/platform/paths.h"
#include "vyn/platform/strings.h"

namespace vyn {

namespace {

constexpr int kNotAssigned = 102;
constexpr int kNotOpen = 103;
constexpr int kNotInput = 104;
constexpr int kNotOutput = 105;
constexpr int kBadNumber = 106;

constexpr unsigned char kCR = 13;
constexpr unsigned char kLF = 10;
constexpr unsigned char kBlank = 32;  // Read(Integer&) skips and ends tokens at codes up to this
constexpr char16_t kEofChar = 0x1A;
constexpr unsigned char kBom[] = {0xEF, 0xBB, 0xBF};

// The default branch serves kBadNumber.
[[noreturn]] void Fail(int Code) {
  switch (Code) {
    case kNotAssigned:
      throw EInOutError(Code, u"File not assigned");
    case kNotOpen:
      throw EInOutError(Code, u"File not open");
    case kNotInput:
      throw EInOutError(Code, u"File not open for input");
    case kNotOutput:
      throw EInOutError(Code, u"File not open for output");
    default:
      throw EInOutError(Code, u"Invalid numeric format");
  }
}

using detail::AppendCodePoint;
using detail::IsHighSurrogate;
using detail::IsLowSurrogate;

// Scanning and widening take 16 bytes at a time where the processor offers SSE2 (every x86-64);
// elsewhere one byte at a time.
#if defined(__SSE2__)
constexpr std::size_t kBlock = 16;

// A mask of the bytes of the 16 at P that are CR or LF or, with NonAscii, above 0x7F (bit i for
// byte i).
unsigned SpecialBytes(const unsigned char* P, bool NonAscii) {
  // The unaligned load lets callers pass any offset into FBuf.
  const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
  __m128i Hit =
      _mm_or_si128(_mm_cmpeq_epi8(V, _mm_set1_epi8(kCR)), _mm_cmpeq_epi8(V, _mm_set1_epi8(kLF)));
  if (NonAscii) Hit = _mm_or_si128(Hit, V);  // the high bit of a byte above 0x7F
  // Equality hits are 0xFF bytes and non-ASCII bytes keep their own high bit, so movemask's
  // top-bit gather marks every special byte.
  return static_cast<unsigned>(_mm_movemask_epi8(Hit));
}
#endif

// The first index in [I, E) whose byte is CR or LF or, with NonAscii, above 0x7F; E when none.
// (CR and LF never occur inside a UTF-8 sequence, so line ends can be found without decoding.)
std::size_t Scan(const unsigned char* B, std::size_t I, std::size_t E, bool NonAscii) {
#if defined(__SSE2__)
  // Only whole blocks inside [I, E) are loaded, so nothing past E is read. With I=0 and E=20,
  // bytes 0..15 go through SSE2 and 16..19 through the byte loop.
  for (; E - I >= kBlock; I += kBlock) {
    if (const unsigned Mask = SpecialBytes(B + I, NonAscii); Mask != 0) {
      // The lowest set bit is the earliest special byte: mask 0b1000 gives I+3.
      return I + static_cast<std::size_t>(std::countr_zero(Mask));
    }
  }
#endif
  while (I < E && B[I] != kCR && B[I] != kLF && !(NonAscii && B[I] >= 0x80)) ++I;
  return I;
}

// Appends N ASCII bytes to S as UTF-16 code units.
void AppendAscii(String& S, const unsigned char* P, std::size_t N) {
  // S is grown first and the bytes are widened straight into its new tail. Callers pass only bytes
  // below 0x80, for which widening matches decoding.
  const std::size_t Old = S.size();
  S.resize(Old + N);
  detail::WidenLatin1(P, N, S.data() + Old);
}

}  // namespace

TextFile::~TextFile() {
  if (!IsOpen()) return;
  try {
    CloseFile();
  } catch (...) {  // a destructor cannot report; CloseFile has released the handle
  }
}

// fstat on the open descriptor measures the file actually open; otherwise stat goes through the
// mapped name, and an empty mapped path gives -1 without calling stat.
Int64 TextFile::FileSize() const noexcept {
  struct stat St {};
  if (FHandle >= 0) {
    if (::fstat(FHandle, &St) == 0) return St.st_size;
  } else {
    const std::string Host = HostPath(FName);
    if (!Host.empty() && ::stat(Host.c_str(), &St) == 0) return St.st_size;
  }
  return -1;
}

bool TextFile::IsOpen() const noexcept {
  return FMode == TMode::Input || FMode == TMode::Output;
}

void TextFile::CheckOpen() const {
  if (!IsOpen()) Fail(kNotOpen);
}

void TextFile::CheckInput() const {
  // A closed or unassigned file reports 103; 104 is only for a file open in the other direction.
  if (FMode != TMode::Input) Fail(FMode == TMode::Output ? kNotInput : kNotOpen);
}

void TextFile::CheckOutput() const {
  if (FMode != TMode::Output) Fail(FMode == TMode::Input ? kNotOutput : kNotOpen);
}

void TextFile::CheckClosedAndAssigned(const char16_t* Action) const {
  if (FMode == TMode::Unassigned) Fail(kNotAssigned);
  if (IsOpen()) throw EInOutError::FromErrno(EBUSY, Action, FName);
}

// ---- Opening and closing ----------------------------------------------------------------------

void TextFile::AssignFile(const String& FileName) {
  // FName takes the new name even when closing the old file raises. The mode is then Closed, as
  // CloseFile sets it before throwing.
  try {
    if (IsOpen()) CloseFile();
  } catch (...) {
    FName = FileName;
    throw;
  }
  FName = FileName;
  FMode = TMode::Closed;
}

void TextFile::OpenHost(int Flags, const char16_t* Action, TMode Mode) {
  // Unlike Erase and Rename, an open file is closed rather than refused, and errors from that
  // close propagate before anything is opened.
  if (FMode == TMode::Unassigned) Fail(kNotAssigned);
  if (IsOpen()) CloseFile();
  const std::string Host = HostPath(FName);
  int Fd;
  do {
    // The open is retried on EINTR. O_CLOEXEC keeps the descriptor out of child processes.
    Fd = ::open(Host.c_str(), Flags | O_CLOEXEC, 0666);
  } while (Fd < 0 && errno == EINTR);
  if (Fd < 0) throw EInOutError::FromErrno(errno, Action, FName);
  if (Mode == TMode::Input) {
    // Reading a directory would fail only at the first read.
    struct stat St;
    if (::fstat(Fd, &St) == 0 && S_ISDIR(St.st_mode)) {
      ::close(Fd);
      throw EInOutError::FromErrno(EISDIR, Action, FName);
    }
  }
  // The buffer is allocated only after every check passed, so a failed open leaves none behind.
  FBuf.resize(BufferSize);
  FHandle = Fd;
  FMode = Mode;
  // The cursors and surrogate halves are cleared so a reopened file starts with no leftovers.
  FPos = FEnd = 0;
  FPendingLow = FPendingHigh = 0;
}

void TextFile::Reset() {
  OpenHost(O_RDONLY, u"Cannot open file", TMode::Input);
  try {
    // Fill may return fewer bytes than asked, so this loops until three bytes are held or the file
    // ends.
    EnsureBytes(sizeof kBom);
  } catch (...) {
    ::close(FHandle);
    FHandle = -1;
    FMode = TMode::Closed;
    FBuf = {};
    throw;
  }
  // A file shorter than three bytes, or one not starting with the mark, keeps FPos at 0.
  if (FEnd - FPos >= sizeof kBom && std::memcmp(FBuf.data() + FPos, kBom, sizeof kBom) == 0) {
    FPos += sizeof kBom;
  }
}

void TextFile::Rewrite() {
  OpenHost(O_WRONLY | O_CREAT | O_TRUNC, u"Cannot create file", TMode::Output);
}

void TextFile::Append() {
  OpenHost(O_WRONLY | O_APPEND, u"Cannot open file for appending", TMode::Output);
}

void TextFile::CloseFile() {
  CheckOpen();
  int Err = 0;
  const char16_t* Action = u"Cannot write file";
  if (FMode == TMode::Output) {
    if (FPendingHigh != 0) {  // a first half that never met its second
      FPendingHigh = 0;
      // Room is made here first, because PutCodePoint would throw on a failed flush. Keeping the
      // error in Err lets the cleanup below still run.
      if (BufferSize - FEnd < detail::kMaxUtf8Sequence) Err = WriteOut();
      if (Err == 0) PutCodePoint(detail::kReplacementChar);
    }
    if (Err == 0) Err = WriteOut();
  }
  // All state is cleared before close and before any throw, so the object ends Closed whatever
  // happens.
  const int Fd = FHandle;
  FHandle = -1;
  FMode = TMode::Closed;
  FPos = FEnd = 0;
  FPendingLow = FPendingHigh = 0;
  FBuf = {};
  // EINTR from close is ignored, and an earlier write error takes precedence over a close error.
  if (::close(Fd) != 0 && Err == 0 && errno != EINTR) {
    Err = errno;
    Action = u"Cannot close file";
  }
  if (Err != 0) throw EInOutError::FromErrno(Err, Action, FName);
}

void TextFile::Flush() {
  CheckOutput();
  if (const int Err = WriteOut(); Err != 0) {
    throw EInOutError::FromErrno(Err, u"Cannot write file", FName);
  }
}

void TextFile::Erase() {
  CheckClosedAndAssigned(u"Cannot erase file");
  const std::string Host = HostPath(FName);
  // An empty mapped path is reported as ENOENT rather than passed to unlink.
  if (Host.empty()) throw EInOutError::FromErrno(ENOENT, u"Cannot erase file", FName);
  if (::unlink(Host.c_str()) != 0) throw EInOutError::FromErrno(errno, u"Cannot erase file", FName);
}

void TextFile::Rename(const String& NewName) {
  CheckClosedAndAssigned(u"Cannot rename file");
  if (!RenameFile(FName, NewName)) {
    // errno is captured before the message is built.
    const int Err = errno;
    throw EInOutError(
        Err, u"Cannot rename file \"" + FName + u"\" to \"" + NewName + u"\": " + ErrnoText(Err));
  }
  // FName changes only after a successful rename.
  FName = NewName;
}

// ---- Reading ------------------------------------------------------------------------------------

bool TextFile::Fill() {
  // Keeps the bytes not yet decoded (at most the start of one UTF-8 sequence) and reads after them.
  const std::size_t Rest = FEnd - FPos;
  // Moving the tail to the front keeps a partial sequence next to the bytes read after it. With
  // FPos=65534 and FEnd=65536, two bytes move to 0 and up to 65534 new bytes follow them.
  if (Rest != 0 && FPos != 0) std::memmove(FBuf.data(), FBuf.data() + FPos, Rest);
  FPos = 0;
  FEnd = Rest;
  for (;;) {
    const ssize_t N = ::read(FHandle, FBuf.data() + FEnd, BufferSize - FEnd);
    if (N > 0) {
      FEnd += static_cast<std::size_t>(N);
      return true;
    }
    // A read that returns data ends the call at once, so FEnd can grow by less than the free
    // space; 0 means end of file.
    if (N == 0) return false;
    if (errno != EINTR) throw EInOutError::FromErrno(errno, u"Cannot read file", FName);
  }
}

void TextFile::EnsureBytes(std::size_t N) {
  while (FEnd - FPos < N && Fill()) {
  }
}

char32_t TextFile::DecodeNext() {
  // A whole sequence is buffered unless the file ends, so the decoder sees a sequence cut only by
  // the end of the file. DecodeUtf8's result advances FPos.
  if (FEnd - FPos < detail::kMaxUtf8Sequence) EnsureBytes(detail::kMaxUtf8Sequence);
  char32_t Cp;
  FPos += detail::DecodeUtf8(FBuf.data() + FPos, FEnd - FPos, Cp);
  return Cp;
}

void TextFile::ReadLine(String& S, bool Consume) {
  CheckInput();
  // A low half left by Read(WideChar&) is the first unit of the rest of the line.
  if (FPendingLow != 0) {
    S.push_back(FPendingLow);
    FPendingLow = 0;
  }
  for (;;) {
    if (FPos == FEnd && !Fill()) return;
    const unsigned char* B = FBuf.data();
    // Scan stops at a line end or the first non-ASCII byte, and the ASCII run before it is copied
    // in one call.
    const std::size_t Stop = Scan(B, FPos, FEnd, true);
    if (Stop != FPos) {
      AppendAscii(S, B + FPos, Stop - FPos);
      FPos = Stop;
    }
    // The run reached the buffer's end, so the loop refills with nothing kept.
    if (FPos == FEnd) continue;
    const unsigned char C = B[FPos];
    if (C == kCR || C == kLF) {
      if (Consume) {
        ++FPos;
        // CR followed by LF is one line end, even when the LF arrives with the next read. At end
        // of file, Fill fails and the CR stands alone.
        if (C == kCR && (FPos < FEnd || Fill()) && FBuf[FPos] == kLF) ++FPos;
      }
      return;
    }
    AppendCodePoint(S, DecodeNext());
  }
}

void TextFile::ReadLn(String& S) {
  S.clear();
  ReadLine(S, true);
}

void TextFile::ReadLnAppend(String& S) {
  ReadLine(S, true);
}

void TextFile::Read(String& S) {
  S.clear();
  ReadLine(S, false);
}

void TextFile::ReadLn() {
  CheckInput();
  // The pending low half belongs to the skipped line, so it is dropped.
  FPendingLow = 0;
  for (;;) {
    if (FPos == FEnd && !Fill()) return;
    // Skipping needs only line ends, so non-ASCII bytes are passed over without decoding.
    FPos = Scan(FBuf.data(), FPos, FEnd, false);
    if (FPos == FEnd) continue;
    const unsigned char C = FBuf[FPos++];
    if (C == kCR && (FPos < FEnd || Fill()) && FBuf[FPos] == kLF) ++FPos;
    return;
  }
}

void TextFile::Read(WideChar& C) {
  CheckInput();
  if (FPendingLow != 0) {
    C = FPendingLow;
    FPendingLow = 0;
    return;
  }
  if (FPos == FEnd && !Fill()) {
    C = kEofChar;
    return;
  }
  if (FBuf[FPos] < 0x80) {
    C = FBuf[FPos++];
    return;
  }
  const char32_t Cp = DecodeNext();
  // Beyond U+FFFF the high half is returned now and the low half on the next call: U+1F600 gives
  // D83D, then DE00.
  if (Cp < 0x10000) {
    C = static_cast<WideChar>(Cp);
  } else {
    C = detail::HighSurrogateOf(Cp);
    FPendingLow = detail::LowSurrogateOf(Cp);
  }
}

void TextFile::Read(Integer& I) {
  CheckInput();
  bool Valid = true;
  bool First = true;
  if (FPendingLow != 0) {  // the token began with a character beyond U+FFFF
    FPendingLow = 0;
    // The character's bytes were consumed with its high half; the rest of the token is still
    // skipped below.
    Valid = First = false;
  } else {
    for (;;) {
      if (FPos == FEnd && !Fill()) {
        I = 0;
        return;
      }
      if (FBuf[FPos] > kBlank) break;
      ++FPos;
    }
  }
  // Every byte of a character above U+007F is above 32, so the token ends at the first byte of 32
  // or less whatever the encoding.
  bool Negative = false;
  bool Digits = false;
  std::int64_t Value = 0;
  // kLimit is 2147483648, the magnitude of INT32_MIN, so "-2147483648" parses. Once Value passes
  // it, Valid turns false and later digits are skipped, so Value*10 never overflows int64.
  constexpr std::int64_t kLimit = std::int64_t{INT32_MAX} + 1;
  for (;;) {
    if (FPos == FEnd && !Fill()) break;
    const unsigned char B = FBuf[FPos];
    if (B <= kBlank) break;
    ++FPos;
    if (!Valid) continue;
    // A sign counts only as the token's first character; a sign anywhere else invalidates the
    // token.
    if (First && (B == '+' || B == '-')) {
      Negative = B == '-';
    } else if (B >= '0' && B <= '9') {
      Value = Value * 10 + (B - '0');
      Digits = true;
      Valid = Value <= kLimit;
    } else {
      Valid = false;
    }
    First = false;
  }
  // A lone sign has no digits and fails. "2147483648" fails only here, at the positive kLimit
  // test.
  if (!Valid || !Digits || (!Negative && Value == kLimit)) Fail(kBadNumber);
  I = static_cast<Integer>(Negative ? -Value : Value);
}

bool TextFile::Eof() {
  CheckInput();
  // Eof may have to read ahead to answer, which is why it is not const.
  return FPendingLow == 0 && FPos == FEnd && !Fill();
}

bool TextFile::Eoln() {
  CheckInput();
  if (FPendingLow != 0) return false;
  if (FPos == FEnd && !Fill()) return true;
  return FBuf[FPos] == kCR || FBuf[FPos] == kLF;
}

// ---- Writing ------------------------------------------------------------------------------------

int TextFile::WriteOut() noexcept {
  std::size_t Done = 0;
  int Err = 0;
  // The loop continues across partial writes. A write of 0 bytes becomes EIO so the loop cannot
  // spin.
  while (Done < FEnd) {
    const ssize_t N = ::write(FHandle, FBuf.data() + Done, FEnd - Done);
    if (N > 0) {
      Done += static_cast<std::size_t>(N);
    } else if (N == 0) {
      Err = EIO;
      break;
    } else if (errno != EINTR) {
      Err = errno;
      break;
    }
  }
  FEnd = 0;  // on failure the held-back text is lost; the error says so
  return Err;
}

void TextFile::PutCodePoint(char32_t Cp) {
  // Room for the longest sequence is made first, so EncodeUtf8 writes straight into FBuf.
  if (BufferSize - FEnd < detail::kMaxUtf8Sequence) {
    if (const int Err = WriteOut(); Err != 0) {
      throw EInOutError::FromErrno(Err, u"Cannot write file", FName);
    }
  }
  FEnd += detail::EncodeUtf8(Cp, FBuf.data() + FEnd);
}

void TextFile::Put(const char16_t* P, std::size_t N) {
  std::size_t I = 0;
  while (I < N) {
    const char16_t C = P[I];
    // A held high half is settled by the next unit, which may come in a later call. A low half
    // completes the pair; anything else emits U+FFFD and is then handled as usual.
    if (FPendingHigh != 0) {
      const char32_t High = FPendingHigh;
      FPendingHigh = 0;
      if (IsLowSurrogate(C)) {
        PutCodePoint(detail::CombineSurrogates(High, C));
        ++I;
        continue;
      }
      PutCodePoint(detail::kReplacementChar);
    }
    if (C < 0x80) {
      std::size_t J = I;
      while (J < N && P[J] < 0x80) ++J;
      while (I < J) {
        if (FEnd == BufferSize) {
          if (const int Err = WriteOut(); Err != 0) {
            throw EInOutError::FromErrno(Err, u"Cannot write file", FName);
          }
        }
        const std::size_t K = std::min(J - I, BufferSize - FEnd);
        unsigned char* D = FBuf.data() + FEnd;
        for (std::size_t X = 0; X < K; ++X) D[X] = static_cast<unsigned char>(P[I + X]);
        FEnd += K;
        I += K;
      }
      continue;
    }
    // A lone low half becomes U+FFFD.
    if (IsHighSurrogate(C)) {
      FPendingHigh = C;
    } else {
      PutCodePoint(IsLowSurrogate(C) ? detail::kReplacementChar : C);
    }
    ++I;
  }
}

void TextFile::Write(const String& S) {
  CheckOutput();
  Put(S.data(), S.size());
}

void TextFile::Write(WideChar C) {
  CheckOutput();
  Put(&C, 1);
}

void TextFile::WriteLn(const String& S) {
  CheckOutput();
  Put(S.data(), S.size());
  // The line end goes through Put, so a high half left at the end of S becomes U+FFFD before the
  // CR.
  Put(u"\r\n", 2);
}

void WriteTextFileReplacing(const String& FName, const std::function<void(TextFile& F)>& Write) {
  detail::TReplacingFile Out(FName);
  // F is declared after Out, so it is destroyed, closing its file, before Out.
  TextFile F;
  F.AssignFile(HostPathName(Out.TempPath()));
  F.Rewrite();
  Write(F);
  F.CloseFile();
  // Commit is reached only when Write and CloseFile returned, so any exception skips it.
  Out.Commit(true);
}

void WriteFileReplacing(const String& FName, std::span<const Byte> Bytes) {
  detail::TReplacingFile Out(FName);
  for (std::size_t Done = 0; Done < Bytes.size();) {
    const ssize_t Put = ::write(Out.Fd(), Bytes.data() + Done, Bytes.size() - Done);
    if (Put < 0 && errno == EINTR) continue;
    // EINTR is retried, and a write of 0 bytes is reported as ENOSPC so the loop cannot spin.
    if (Put <= 0) {
      throw EInOutError::FromErrno(Put < 0 ? errno : ENOSPC, u"Cannot write file", FName);
    }
    Done += static_cast<std::size_t>(Put);
  }
  Out.Commit(true);
}

}  // namespace vyn
