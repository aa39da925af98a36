// Byte streams: the abstract TStream and three concrete streams.
//
//   TFileStream File(u"C:\\data\\run1.bin", fmCreate);
//   File.WriteBuffer(&Header, sizeof Header);       // exactly sizeof Header bytes, or EWriteError
//   File.SetPosition(0);
//   Byte B;
//   while (File.Read(&B, 1) == 1) { ... }            // one byte per call costs no system call
//
//   TMemoryStream Mem;
//   Mem.LoadFromFile(u"C:\\data\\run1.bin");
//   TStringStream Text(u"Grüße");                    // holds the UTF-8 bytes of the text
//   String Back = Text.DataString();
//
// Rules shared by every stream of this header:
// - A position is a 64-bit byte offset from the beginning, never negative. Seeking past the end is
//   allowed; reading there returns 0 bytes, and a write there first fills the gap with zero bytes.
// - A seek that would give a negative position (or one beyond the 64-bit range) raises EStreamError
//   "Invalid stream position" and leaves the position where it was. An unknown Origin raises the
//   same error.
// - Read and Write with a Count of 0 or less do nothing and return 0.
// - SetSize keeps the position, except that a position beyond the new end moves to the new end.
//   Growth is filled with zero bytes. A negative size raises EStreamError "Invalid stream size"
//   and changes nothing.
// - Streams are not copyable; the caller that creates a stream frees it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "vyn/platform/classes.h"
#include "vyn/platform/exceptions.h"
#include "vyn/platform/export.h"
#include "vyn/platform/types.h"

namespace vyn {

// Where the offset of Seek counts from.
enum TSeekOrigin : uint8_t { soBeginning, soCurrent, soEnd };

// The opening modes of TFileStream: one access mode, or'ed with one share mode, or fmCreate.
// The share modes are accepted and ignored on this platform: other openers are never locked out.
inline constexpr Word fmCreate = 0xFF00;  // create the file, or truncate it to 0; read and write
inline constexpr Word fmOpenRead = 0x0000;
inline constexpr Word fmOpenWrite = 0x0001;
inline constexpr Word fmOpenReadWrite = 0x0002;
inline constexpr Word fmShareCompat = 0x0000;
inline constexpr Word fmShareExclusive = 0x0010;
inline constexpr Word fmShareDenyWrite = 0x0020;
inline constexpr Word fmShareDenyRead = 0x0030;
inline constexpr Word fmShareDenyNone = 0x0040;

class VYN_API TStream : public TObject {
 public:
  TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;

  // Reads up to Count bytes at the position into Buffer and moves the position past them.
  // Returns the number of bytes read: fewer than Count only at the end of the stream (0 there) or
  // when the stream cannot be read.
  virtual Int64 Read(void* Buffer, Int64 Count) = 0;
  // Writes Count bytes from Buffer at the position and moves the position past them. Returns the
  // number of bytes written: fewer than Count when the stream cannot take more.
  virtual Int64 Write(const void* Buffer, Int64 Count) = 0;
  // Moves the position to Offset counted from Origin and returns the new position.
  virtual Int64 Seek(Int64 Offset, TSeekOrigin Origin) = 0;

  // Reads exactly Count bytes. When the stream ends first, the bytes that did arrive are in Buffer
  // (nothing beyond them is touched), the position has moved past them, and EReadError "Stream
  // read error" is raised.
  void ReadBuffer(void* Buffer, Int64 Count);
  // Writes exactly Count bytes; raises EWriteError "Stream write error" when the stream took fewer
  // (the ones it took stay written).
  void WriteBuffer(const void* Buffer, Int64 Count);

  // The position in bytes from the beginning.
  Int64 Position() { return Seek(0, soCurrent); }
  // Same as Seek(Pos, soBeginning); a negative Pos raises EStreamError.
  void SetPosition(Int64 Pos) { Seek(Pos, soBeginning); }

  // The size in bytes. The base version seeks to the end and back.
  virtual Int64 Size();
  // Makes the stream NewSize bytes long (see the shared rules above). The base version raises
  // EStreamError "Stream size cannot be changed"; streams that can change their size override it.
  virtual void SetSize(Int64 NewSize);

  // Copies bytes from Source's position to this stream's position and returns how many were
  // copied. Count 0 copies all of Source from its beginning (Source is moved to position 0 first);
  // a negative Count copies nothing. A Source whose Size raises EStreamError (one that cannot seek)
  // is copied to its end for Count 0. When Source ends before Count bytes, the bytes that did
  // arrive are written and EReadError is raised; a short write raises EWriteError. Source must be
  // another stream.
  Int64 CopyFrom(TStream& Source, Int64 Count);
};

// A stream held in memory. Memory() points at Size() bytes; the pointer is valid until the next
// call that changes the size (Write past the end, SetSize, Clear, LoadFrom...).
class VYN_API TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;

  Int64 Read(void* Buffer, Int64 Count) override;
  // Grows the stream when the write goes past its end. Raises EStreamError "Out of memory while
  // expanding memory stream" (and writes nothing) when the memory cannot be had.
  Int64 Write(const void* Buffer, Int64 Count) override;
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  Int64 Size() override { return static_cast<Int64>(FData.size()); }
  // Raises EStreamError "Out of memory while expanding memory stream" and changes nothing when the
  // memory cannot be had.
  void SetSize(Int64 NewSize) override;

  // Reads one byte and returns it (0..255), or -1 at the end: the same as Read(&B, 1), without a
  // virtual call, for readers that take a stream byte by byte.
  int ReadByte() {
    if (FPosition >= static_cast<Int64>(FData.size())) return -1;
    return FData[static_cast<std::size_t>(FPosition++)];
  }
  // The bytes from the position to the end, for readers that scan byte by byte; Skip(N) then moves
  // the position past N (at most Buffered().size()) of them, as N one-byte reads would.
  std::span<const Byte> Buffered() const {
    const auto Size = static_cast<Int64>(FData.size());
    if (FPosition >= Size) return {};
    return {FData.data() + FPosition, static_cast<std::size_t>(Size - FPosition)};
  }
  void Skip(std::size_t N) { FPosition += static_cast<Int64>(N); }

  Byte* Memory() { return FData.data(); }
  const Byte* Memory() const { return FData.data(); }
  // Empties the stream: size and position 0.
  void Clear();

  // Replaces the contents with all of Stream, read from its beginning to its end (a file whose size
  // is 0 or unknown, such as a pipe or a /proc file, is read until it ends); the position becomes
  // 0. A Stream that gives fewer bytes than its Size raises EReadError. When Stream cannot be read
  // whole (EReadError or any other error), the error passes on and this stream is unchanged.
  void LoadFromStream(TStream& Stream);
  // Writes the whole contents (whatever this stream's position) at Stream's position.
  void SaveToStream(TStream& Stream) const;
  // LoadFromStream of the file opened with fmOpenRead; EFOpenError when it cannot be opened.
  void LoadFromFile(const String& FileName);
  // Creates or truncates the file and writes the whole contents to it; EFCreateError when it
  // cannot be created, EWriteError when it cannot be written.
  void SaveToFile(const String& FileName) const;

 protected:
  const TBytes& Data() const { return FData; }

 private:
  void Resize(Int64 NewSize);

  TBytes FData;
  Int64 FPosition = 0;
};

// A stream on a host file, named in Windows form (see paths.h for the mapping).
//
// The stream is buffered: reading or writing a few bytes per call does not cost a system call per
// call. Buffering never shows: every position, size and byte read is what an unbuffered stream on
// the same file gives, whatever the order of reads, writes, seeks and size changes through this
// stream. Written bytes reach the file when the pending-write buffer is flushed: by FlushBuffers,
// by the destructor, and whenever a call needs the file itself (a read outside the buffered
// window, a write that does not continue the pending bytes, a large write, SetSize). Another
// stream or process on the same file sees them only after that, and changes it makes to the file
// are not seen in the bytes this stream already holds in its read window.
//
// Files that cannot seek (pipes, FIFOs, sockets, terminals; "/dev/stdin" on any of them) are read
// and written sequentially: the position counts the bytes moved, Read and Write work at the
// position only, and Seek may only stay put or go back over the bytes the last Read gave (up to
// 1 MiB of them), so a reader can give back what it read ahead; any other seek, Size and SetSize
// raise EStreamError "Cannot seek in file "FileName". reason". TMemoryStream::LoadFromStream and
// CopyFrom with Count 0 read such a stream to its end.
//
// A read that fails raises EReadError "Cannot read file "FileName". reason"; it never looks like
// the end of the file.
//
// A flush that fails raises EWriteError "Cannot write file "FileName". reason" from the call that
// flushed (which may be Read or SetSize), and the bytes that could not be written are dropped, so
// the failure is reported once. The destructor flushes and swallows the error; call FlushBuffers
// before letting a written stream go when the failure matters.
class VYN_API TFileStream : public TStream {
 public:
  // Opens FileName. Mode is fmCreate (create, or truncate an existing file; the stream reads and
  // writes) or one of fmOpenRead, fmOpenWrite, fmOpenReadWrite or'ed with a share mode (ignored).
  // Raises EFCreateError(FileName) when fmCreate fails, EFOpenError(FileName) when opening fails,
  // with the reason from the system; a directory, and an access mode other than the three, cannot
  // be opened. The position starts at 0.
  TFileStream(const String& FileName, Word Mode);
  // Flushes pending writes (errors are swallowed) and closes the file.
  ~TFileStream() override;

  // Returns 0 on a stream opened with fmOpenWrite; raises EReadError at a read error.
  Int64 Read(void* Buffer, Int64 Count) override;
  // Returns 0 on a stream opened with fmOpenRead. Small writes are buffered and return Count; a
  // large write goes to the file at once and returns what the file took.
  Int64 Write(const void* Buffer, Int64 Count) override;
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  // The file's size including the bytes not yet flushed.
  Int64 Size() override;
  // Flushes, then truncates or extends the file. Raises EWriteError "Cannot write file
  // "FileName". reason" when the file cannot change its size (for instance opened with
  // fmOpenRead).
  void SetSize(Int64 NewSize) override;

  // Reads one byte and returns it (0..255), or -1 at the end: the same as Read(&B, 1), without a
  // virtual call when the byte lies in the read window, for readers that take a stream byte by
  // byte.
  int ReadByte() {
    if (FPosition >= FWindowStart && FPosition - FWindowStart < FWindowLength) {
      return FWindow[static_cast<std::size_t>(FPosition++ - FWindowStart)];
    }
    Byte B = 0;
    return Read(&B, 1) == 1 ? B : -1;
  }
  // The bytes from the position that the read window already holds (possibly none: ReadByte then
  // fills the window), for readers that scan byte by byte; Skip(N) then moves the position past N
  // (at most Buffered().size()) of them, as N one-byte reads would.
  std::span<const Byte> Buffered() const {
    if (FPosition < FWindowStart || FPosition - FWindowStart >= FWindowLength) return {};
    const auto Offset = static_cast<std::size_t>(FPosition - FWindowStart);
    return {FWindow.data() + Offset, static_cast<std::size_t>(FWindowLength) - Offset};
  }
  void Skip(std::size_t N) { FPosition += static_cast<Int64>(N); }

  // Hands the pending writes to the system (this is not a sync to the disk).
  void FlushBuffers();
  // The name as the caller gave it.
  const String& FileName() const { return FFileName; }

 private:
  // One read of at most Count bytes at Offset (0 at the end); EReadError on failure.
  Int64 ReadOnce(Byte* Buffer, Int64 Count, Int64 Offset);
  Int64 ReadAt(Byte* Buffer, Int64 Count, Int64 Offset);
  Int64 ReadSequential(Byte* Out, Int64 Count);
  Int64 WriteAt(const Byte* Buffer, Int64 Count, Int64 Offset, int& Error);
  void PatchWindow(Int64 Offset, const Byte* Source, Int64 Count);
  [[noreturn]] void RaiseWriteError(int ErrorCode) const;
  [[noreturn]] void RaiseCannotSeek() const;

  String FFileName;
  int FHandle = -1;
  bool FCanRead = false;
  bool FCanWrite = false;
  bool FSequential = false;  // a pipe, FIFO, socket or character device: no offsets
  Int64 FDeviceOffset = 0;   // sequential files: the bytes read or written through the handle
  Int64 FPosition = 0;
  // The read window: FWindowLength bytes of the file (pending writes included) from FWindowStart.
  TBytes FWindow;
  Int64 FWindowStart = 0;
  Int64 FWindowLength = 0;
  // The pending writes: FPendingLength bytes that belong at FPendingStart.
  TBytes FPending;
  Int64 FPendingStart = 0;
  Int64 FPendingLength = 0;
};

// A memory stream whose bytes are the UTF-8 of a text.
class VYN_API TStringStream : public TMemoryStream {
 public:
  // A stream holding the UTF-8 of Data, positioned at 0.
  explicit TStringStream(const String& Data = {});
  // All the bytes of the stream (whatever the position) decoded as UTF-8; a byte that is not valid
  // UTF-8 is taken as its Windows-1252 character, so no byte is lost.
  String DataString() const;
  // Writes the UTF-8 of S at the position (growing the stream as needed).
  void WriteString(const String& S);
};

}  // namespace vyn
