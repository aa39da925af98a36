#include "vyn/platform/stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <string_view>

#include "vyn/platform/paths.h"
#include "vyn/platform/strings.h"

namespace vyn {

namespace {

constexpr Int64 kMaxPosition = std::numeric_limits<Int64>::max();
// The block size of CopyFrom.
constexpr Int64 kCopyBlockSize = 64 * 1024;
// The size of a file stream's read window and of its pending-write buffer; writes and reads of at
// least this size go straight to the file.
constexpr Int64 kFileBufferSize = 64 * 1024;
// How far back a reader of a file that cannot seek may go: the bytes of its last read, up to this
// many (a codec reads ahead in blocks of 64 KiB and gives back what follows its end).
constexpr Int64 kMaxLookBack = 1 << 20;
// The most one pread/pwrite is asked to move (Linux moves at most about 2 GiB per call anyway).
constexpr Int64 kMaxTransfer = Int64{1} << 30;

// Base + Offset as a stream position; EStreamError when that is negative or overflows.
Int64 CheckedPosition(Int64 Base, Int64 Offset) {
  Int64 Result = 0;
  if (__builtin_add_overflow(Base, Offset, &Result) || Result < 0) {
    throw EStreamError(u"Invalid stream position");
  }
  return Result;
}

// The position Seek(Offset, Origin) moves to from Current; End() gives the stream's size and is
// asked only for soEnd. EStreamError for an unknown Origin or an invalid result.
template <typename SizeOf>
Int64 SeekTarget(Int64 Offset, TSeekOrigin Origin, Int64 Current, SizeOf End) {
  switch (Origin) {
    case soBeginning:
      return CheckedPosition(0, Offset);
    case soCurrent:
      return CheckedPosition(Current, Offset);
    case soEnd:
      return CheckedPosition(End(), Offset);
  }
  throw EStreamError(u"Invalid stream position");
}

[[noreturn]] void RaiseInvalidSize() {
  throw EStreamError(u"Invalid stream size");
}

[[noreturn]] void RaiseOutOfMemory() {
  throw EStreamError(u"Out of memory while expanding memory stream");
}

// Bytes resized to Size, raising EStreamError "Out of memory while expanding memory stream" (and
// leaving Bytes as it was) when the memory cannot be had.
void ResizeOrRaise(TBytes& Bytes, UInt64 Size) {
  if (Size > Bytes.max_size()) RaiseOutOfMemory();
  try {
    Bytes.resize(static_cast<std::size_t>(Size));
  } catch (const std::bad_alloc&) {
    RaiseOutOfMemory();
  } catch (const std::length_error&) {
    RaiseOutOfMemory();
  }
}

// Count cut so that Position + Count stays within the 64-bit range.
Int64 ClampCount(Int64 Position, Int64 Count) {
  return std::min(Count, kMaxPosition - Position);
}

// Reads into Buffer until Count bytes arrived or Source.Read returns nothing more.
Int64 ReadAvailable(TStream& Source, Byte* Buffer, Int64 Count) {
  Int64 Done = 0;
  while (Done < Count) {
    const Int64 N = Source.Read(Buffer + Done, Count - Done);
    if (N <= 0) break;
    Done += N;
  }
  return Done;
}

// The size of Stream, or -1 when it has none to tell (a stream that cannot seek raises
// EStreamError from Size).
Int64 KnownSize(TStream& Stream) {
  try {
    return Stream.Size();
  } catch (const EStreamError&) {
    return -1;
  }
}

// Appends what Source has left to Out, in blocks, until its end.
void ReadToEnd(TStream& Source, TBytes& Out) {
  for (;;) {
    const std::size_t Old = Out.size();
    ResizeOrRaise(Out, Old + kCopyBlockSize);
    const Int64 Got = ReadAvailable(Source, Out.data() + Old, kCopyBlockSize);
    Out.resize(Old + static_cast<std::size_t>(Got));
    if (Got < kCopyBlockSize) return;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TStream

void TStream::ReadBuffer(void* Buffer, Int64 Count) {
  if (Count <= 0) return;
  if (ReadAvailable(*this, static_cast<Byte*>(Buffer), Count) < Count) throw EReadError();
}

void TStream::WriteBuffer(const void* Buffer, Int64 Count) {
  const auto* Bytes = static_cast<const Byte*>(Buffer);
  Int64 Done = 0;
  while (Done < Count) {
    const Int64 N = Write(Bytes + Done, Count - Done);
    if (N <= 0) throw EWriteError();
    Done += N;
  }
}

Int64 TStream::Size() {
  const Int64 Pos = Seek(0, soCurrent);
  const Int64 End = Seek(0, soEnd);
  Seek(Pos, soBeginning);
  return End;
}

void TStream::SetSize(Int64) {
  throw EStreamError(u"Stream size cannot be changed");
}

Int64 TStream::CopyFrom(TStream& Source, Int64 Count) {
  if (Count < 0) return 0;
  if (Count == 0) {
    Source.SetPosition(0);
    Count = KnownSize(Source);
    if (Count < 0) {  // a stream without a size is copied to its end
      TBytes Block(static_cast<std::size_t>(kCopyBlockSize));
      Int64 Copied = 0;
      for (;;) {
        const Int64 Got = ReadAvailable(Source, Block.data(), kCopyBlockSize);
        WriteBuffer(Block.data(), Got);
        Copied += Got;
        if (Got < kCopyBlockSize) return Copied;
      }
    }
  }
  std::vector<Byte> Block(static_cast<std::size_t>(std::min(Count, kCopyBlockSize)));
  Int64 Copied = 0;
  while (Copied < Count) {
    const Int64 Want = std::min(Count - Copied, kCopyBlockSize);
    const Int64 Got = ReadAvailable(Source, Block.data(), Want);
    WriteBuffer(Block.data(), Got);
    Copied += Got;
    if (Got < Want) throw EReadError();
  }
  return Copied;
}

// ---------------------------------------------------------------------------------------------
// TMemoryStream

Int64 TMemoryStream::Read(void* Buffer, Int64 Count) {
  const Int64 Available = static_cast<Int64>(FData.size()) - FPosition;
  if (Count <= 0 || Available <= 0) return 0;
  const Int64 N = std::min(Count, Available);
  std::memcpy(Buffer, FData.data() + FPosition, static_cast<std::size_t>(N));
  FPosition += N;
  return N;
}

Int64 TMemoryStream::Write(const void* Buffer, Int64 Count) {
  Count = ClampCount(FPosition, Count);
  if (Count <= 0) return 0;
  const Int64 End = FPosition + Count;
  // Growing zero-fills any gap between the old end and the position.
  if (End > static_cast<Int64>(FData.size())) Resize(End);
  std::memcpy(FData.data() + FPosition, Buffer, static_cast<std::size_t>(Count));
  FPosition = End;
  return Count;
}

Int64 TMemoryStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  FPosition = SeekTarget(Offset, Origin, FPosition, [this] { return Int64(FData.size()); });
  return FPosition;
}

void TMemoryStream::SetSize(Int64 NewSize) {
  if (NewSize < 0) RaiseInvalidSize();
  Resize(NewSize);
  FPosition = std::min(FPosition, NewSize);
}

// The memory changes size here only, never through the virtual SetSize or Size, so that a derived
// stream cannot make Write copy past the end of the memory.
void TMemoryStream::Resize(Int64 NewSize) {
  ResizeOrRaise(FData, static_cast<UInt64>(NewSize));
}

void TMemoryStream::Clear() {
  FData.clear();
  FData.shrink_to_fit();
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& Stream) {
  Stream.SetPosition(0);
  const Int64 Count = KnownSize(Stream);
  TBytes Loaded;
  if (Count > 0) {
    ResizeOrRaise(Loaded, static_cast<UInt64>(Count));
    Stream.ReadBuffer(Loaded.data(), Count);
  }
  // Whatever follows: files that grew, and files whose size says nothing (/proc).
  ReadToEnd(Stream, Loaded);
  FData.swap(Loaded);
  FPosition = 0;
}

void TMemoryStream::SaveToStream(TStream& Stream) const {
  Stream.WriteBuffer(FData.data(), static_cast<Int64>(FData.size()));
}

void TMemoryStream::LoadFromFile(const String& FileName) {
  TFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(File);
}

void TMemoryStream::SaveToFile(const String& FileName) const {
  TFileStream File(FileName, fmCreate);
  SaveToStream(File);
  File.FlushBuffers();
}

// ---------------------------------------------------------------------------------------------
// TFileStream
//
// The read window always shows the file as this stream has written it: a write that lands in the
// window is copied into it as well, so the window is never stale. Before the file itself is read
// (filling the window) or changed behind the pending buffer (a direct write, SetSize), the pending
// bytes are flushed; that keeps the order of writes and makes every pread see them.

TFileStream::TFileStream(const String& FileName, Word Mode) : FFileName(FileName) {
  const std::string Host = HostPath(FileName);
  if ((Mode & fmCreate) == fmCreate) {
    FHandle = ::open(Host.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (FHandle < 0) throw EFCreateError(FileName, errno);
    FCanRead = FCanWrite = true;
  } else {
    int Flags = 0;
    switch (Mode & 0x0003) {
      case fmOpenRead:
        Flags = O_RDONLY;
        break;
      case fmOpenWrite:
        Flags = O_WRONLY;
        break;
      case fmOpenReadWrite:
        Flags = O_RDWR;
        break;
      default:
        throw EFOpenError(FileName, EINVAL);
    }
    FHandle = ::open(Host.c_str(), Flags | O_CLOEXEC);
    if (FHandle < 0) throw EFOpenError(FileName, errno);
    FCanRead = Flags != O_WRONLY;
    FCanWrite = Flags != O_RDONLY;
  }
  // A directory opens read-only on this platform, but it is not a file to stream.
  struct stat St;
  int Error = 0;
  if (::fstat(FHandle, &St) != 0) {
    Error = errno;
  } else if (S_ISDIR(St.st_mode)) {
    Error = EISDIR;
  } else {
    // Pipes, FIFOs, sockets and terminals cannot be read or written at an offset.
    FSequential = S_ISFIFO(St.st_mode) || S_ISSOCK(St.st_mode) || ::lseek(FHandle, 0, SEEK_CUR) < 0;
  }
  if (Error != 0) {
    ::close(FHandle);
    if ((Mode & fmCreate) == fmCreate) throw EFCreateError(FileName, Error);
    throw EFOpenError(FileName, Error);
  }
}

TFileStream::~TFileStream() {
  try {
    FlushBuffers();
  } catch (...) {
    // Nothing can be reported from here; FlushBuffers is the way to see the error.
  }
  ::close(FHandle);
}

Int64 TFileStream::ReadOnce(Byte* Buffer, Int64 Count, Int64 Offset) {
  if (FSequential && Offset != FDeviceOffset) RaiseCannotSeek();
  const auto Want = static_cast<std::size_t>(std::min(Count, kMaxTransfer));
  for (;;) {
    const ssize_t N = FSequential ? ::read(FHandle, Buffer, Want)
                                  : ::pread(FHandle, Buffer, Want, static_cast<off_t>(Offset));
    if (N >= 0) {
      FDeviceOffset += N;
      return N;
    }
    if (errno != EINTR) {
      throw EReadError(FileErrorText(u"Cannot read file", FFileName, errno));
    }
  }
}

Int64 TFileStream::ReadAt(Byte* Buffer, Int64 Count, Int64 Offset) {
  Int64 Done = 0;
  while (Done < Count) {
    const Int64 N = ReadOnce(Buffer + Done, Count - Done, Offset + Done);
    if (N == 0) break;
    Done += N;
  }
  return Done;
}

Int64 TFileStream::WriteAt(const Byte* Buffer, Int64 Count, Int64 Offset, int& Error) {
  if (FSequential && Offset != FDeviceOffset) RaiseCannotSeek();
  Error = 0;
  Int64 Done = 0;
  while (Done < Count) {
    const auto Want = static_cast<std::size_t>(std::min(Count - Done, kMaxTransfer));
    const ssize_t N =
        FSequential ? ::write(FHandle, Buffer + Done, Want)
                    : ::pwrite(FHandle, Buffer + Done, Want, static_cast<off_t>(Offset + Done));
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) {
      Error = N < 0 ? errno : ENOSPC;
      break;
    }
    Done += N;
    FDeviceOffset += N;
  }
  return Done;
}

void TFileStream::PatchWindow(Int64 Offset, const Byte* Source, Int64 Count) {
  const Int64 From = std::max(Offset, FWindowStart);
  const Int64 To = std::min(Offset + Count, FWindowStart + FWindowLength);
  if (From < To) {
    std::memcpy(FWindow.data() + (From - FWindowStart), Source + (From - Offset),
                static_cast<std::size_t>(To - From));
  }
}

void TFileStream::RaiseWriteError(int ErrorCode) const {
  throw EWriteError(FileErrorText(u"Cannot write file", FFileName, ErrorCode));
}

void TFileStream::FlushBuffers() {
  if (FPendingLength == 0) return;
  int Error = 0;
  const Int64 Written = WriteAt(FPending.data(), FPendingLength, FPendingStart, Error);
  const bool Failed = Written < FPendingLength;
  FPendingLength = 0;
  if (Failed) {
    // The window may hold bytes that never reached the file.
    FWindowLength = 0;
    RaiseWriteError(Error);
  }
}

Int64 TFileStream::Read(void* Buffer, Int64 Count) {
  // The common case of byte-wise readers: one byte that the window holds.
  if (Count == 1 && FPosition >= FWindowStart && FPosition - FWindowStart < FWindowLength) {
    *static_cast<Byte*>(Buffer) = FWindow[static_cast<std::size_t>(FPosition - FWindowStart)];
    ++FPosition;
    return 1;
  }
  Count = ClampCount(FPosition, Count);
  if (Count <= 0 || !FCanRead) return 0;
  auto* Out = static_cast<Byte*>(Buffer);
  if (FSequential) return ReadSequential(Out, Count);
  Int64 Done = 0;
  while (Done < Count) {
    if (FPosition >= FWindowStart && FPosition < FWindowStart + FWindowLength) {
      const Int64 N = std::min(Count - Done, FWindowStart + FWindowLength - FPosition);
      std::memcpy(Out + Done, FWindow.data() + (FPosition - FWindowStart),
                  static_cast<std::size_t>(N));
      FPosition += N;
      Done += N;
      continue;
    }
    FlushBuffers();
    if (Count - Done >= kFileBufferSize) {
      const Int64 N = ReadAt(Out + Done, Count - Done, FPosition);
      FPosition += N;
      Done += N;
      break;
    }
    if (FWindow.empty()) FWindow.resize(static_cast<std::size_t>(kFileBufferSize));
    const Int64 N = ReadOnce(FWindow.data(), kFileBufferSize, FPosition);
    if (N == 0) break;
    FWindowStart = FPosition;
    FWindowLength = N;
  }
  return Done;
}

// A file that cannot seek keeps every byte of the last read (up to kMaxLookBack) in its window, so
// that a reader can give back what it read ahead by seeking back.
Int64 TFileStream::ReadSequential(Byte* Out, Int64 Count) {
  const Int64 Start = FPosition;
  const Int64 WindowEnd = FWindowStart + FWindowLength;
  Int64 Done = 0;
  if (FPosition >= FWindowStart && FPosition < WindowEnd) {
    Done = std::min(Count, WindowEnd - FPosition);
    std::memcpy(Out, FWindow.data() + (FPosition - FWindowStart), static_cast<std::size_t>(Done));
    FPosition += Done;
    if (Done == Count) return Done;
  }
  FlushBuffers();
  if (Count > kMaxLookBack) {
    FWindowLength = 0;
    const Int64 N = ReadAt(Out + Done, Count - Done, FPosition);
    FPosition += N;
    return Done + N;
  }
  // The new window: the bytes this call took from the old one, then fresh ones, at least as many
  // as asked for (or up to the end) and as many more as the file has ready.
  const auto Capacity = static_cast<std::size_t>(std::max(Count, kFileBufferSize));
  if (FWindow.size() < Capacity) FWindow.resize(Capacity);
  if (Done > 0) {
    std::memmove(FWindow.data(), FWindow.data() + (Start - FWindowStart),
                 static_cast<std::size_t>(Done));
  }
  FWindowStart = Start;
  FWindowLength = Done;
  while (FWindowLength < Count) {
    const Int64 N = ReadOnce(FWindow.data() + FWindowLength,
                             static_cast<Int64>(Capacity) - FWindowLength, Start + FWindowLength);
    if (N == 0) break;
    FWindowLength += N;
  }
  const Int64 N = std::min(Count, FWindowLength) - Done;
  std::memcpy(Out + Done, FWindow.data() + Done, static_cast<std::size_t>(N));
  FPosition += N;
  return Done + N;
}

Int64 TFileStream::Write(const void* Buffer, Int64 Count) {
  Count = ClampCount(FPosition, Count);
  if (Count <= 0 || !FCanWrite) return 0;
  if (FSequential &&
      FPosition != (FPendingLength > 0 ? FPendingStart + FPendingLength : FDeviceOffset)) {
    RaiseCannotSeek();
  }
  const auto* In = static_cast<const Byte*>(Buffer);
  if (Count >= kFileBufferSize) {
    FlushBuffers();
    int Error = 0;
    const Int64 N = WriteAt(In, Count, FPosition, Error);
    PatchWindow(FPosition, In, N);
    FPosition += N;
    return N;
  }
  // The pending bytes are one run; a write that starts inside the run or right at its end, and
  // ends within the buffer, joins it. Any other write starts a new run.
  const bool Joins = FPendingLength > 0 && FPosition >= FPendingStart &&
                     FPosition <= FPendingStart + FPendingLength &&
                     FPosition + Count <= FPendingStart + kFileBufferSize;
  if (!Joins) {
    FlushBuffers();
    FPendingStart = FPosition;
  }
  if (FPending.empty()) FPending.resize(static_cast<std::size_t>(kFileBufferSize));
  std::memcpy(FPending.data() + (FPosition - FPendingStart), In, static_cast<std::size_t>(Count));
  FPendingLength = std::max(FPendingLength, FPosition + Count - FPendingStart);
  PatchWindow(FPosition, In, Count);
  FPosition += Count;
  return Count;
}

Int64 TFileStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  if (FSequential) {
    // Only the position itself and the bytes the read window still holds, up to what has been
    // read from the file, can be reached.
    const Int64 Target = SeekTarget(Offset, Origin, FPosition, [this] { return Size(); });
    const bool InWindow = FPendingLength == 0 && FWindowStart + FWindowLength == FDeviceOffset &&
                          Target >= FWindowStart && Target <= FDeviceOffset;
    if (Target != FPosition && !InWindow) RaiseCannotSeek();
    FPosition = Target;
    return FPosition;
  }
  FPosition = SeekTarget(Offset, Origin, FPosition, [this] { return Size(); });
  return FPosition;
}

void TFileStream::RaiseCannotSeek() const {
  throw EStreamError(FileErrorText(u"Cannot seek in file", FFileName, ESPIPE));
}

Int64 TFileStream::Size() {
  if (FSequential) RaiseCannotSeek();
  struct stat St;
  if (::fstat(FHandle, &St) != 0) {
    throw EStreamError(FileErrorText(u"Cannot read the size of file", FFileName, errno));
  }
  Int64 Result = St.st_size;
  if (FPendingLength > 0) Result = std::max(Result, FPendingStart + FPendingLength);
  return Result;
}

void TFileStream::SetSize(Int64 NewSize) {
  if (NewSize < 0) RaiseInvalidSize();
  if (FSequential) RaiseCannotSeek();
  FlushBuffers();
  int Result;
  do {
    Result = ::ftruncate(FHandle, static_cast<off_t>(NewSize));
  } while (Result != 0 && errno == EINTR);
  if (Result != 0) RaiseWriteError(errno);
  FWindowLength = 0;
  FPosition = std::min(FPosition, NewSize);
}

// ---------------------------------------------------------------------------------------------
// TStringStream

TStringStream::TStringStream(const String& Data) {
  WriteString(Data);
  SetPosition(0);
}

String TStringStream::DataString() const {
  const TBytes& Bytes = Data();
  return Utf8ToString(std::string_view(reinterpret_cast<const char*>(Bytes.data()), Bytes.size()));
}

void TStringStream::WriteString(const String& S) {
  const std::string Utf8 = StringToUtf8(S);
  WriteBuffer(Utf8.data(), static_cast<Int64>(Utf8.size()));
}

}  // namespace vyn
