// FileCopyFeedBk, the copy of one file's content that the tree copy shares, and the abort flag.
#include "vyn/filesys/detail/filecopy.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>

#include "vyn/filesys/detail/names.h"
#include "vyn/filesys/directories.h"
#include "vyn/filesys/filenames.h"
#include "vyn/filesys/treeops.h"
#include "vyn/platform/detail/hostdir.h"
#include "vyn/platform/detail/replacing.h"
#include "vyn/platform/exceptions.h"
#include "vyn/platform/paths.h"
#include "vyn/platform/strings.h"

namespace vyn {

namespace {

// Blocks read from the source in one call: the callback still sees every kCopyBlockSize block
// before it is written, but the host is asked for many at a time.
constexpr std::size_t kBlocksPerRead = 128;
// Bytes the kernel is asked to copy in one call; the blocks of a batch are handed out after it, so
// an abort waits for at most one batch.
constexpr std::size_t kKernelBatch = std::size_t{16} << 20;
// The unit in which the host counts a file's allocated blocks (st_blocks).
constexpr Int64 kStatBlock = 512;

std::atomic<bool> GAbort{false};

// The file-name part of a name (of a verbatim name: what follows its last "/").
String FilePart(const String& Name) {
  if (!detail::IsVerbatim(Name)) return StripPath(Name);
  const auto Slash = Name.rfind(u'/');
  return Slash == String::npos ? Name.substr(kHostPathPrefix.size()) : Name.substr(Slash + 1);
}

// Copies a file block by block while moving many blocks per call: the kernel copies a batch, or
// (where it cannot) the batch is read and the blocks handed out by Next are written in one go
// before the buffer is filled again, and by Flush. Either way a block handed out is copied once
// the copy is flushed, and none after the last one handed out reaches the destination's name (the
// destination is a temporary file that an unfinished copy removes). A sparse source keeps its
// holes: the kernel is only asked for its data (SEEK_DATA, SEEK_HOLE), reading and writing pass
// over blocks of zeros, and Finish gives the copy its length.
class TBlockCopy {
 public:
  static constexpr ssize_t kReadFailed = -1;
  static constexpr ssize_t kWriteFailed = -2;

  // SizeHint (the file's size) keeps the buffer of a small file small.
  // A file that says it is empty may still give bytes when read (/proc, /sys): it is read.
  TBlockCopy(int In, int Out, Int64 SizeHint, bool Sparse)
      : FIn(In), FOut(Out), FSize(BufferSize(SizeHint)), FKernel(SizeHint > 0), FSparse(Sparse) {}

  // The next block of up to kCopyBlockSize bytes (the blocks before it are taken as written): its
  // length, 0 at the end of the file, kReadFailed or kWriteFailed (see Error()). Only the end of
  // the file gives a block shorter than a whole one.
  ssize_t Next() {
    if (FKernel) {
      const ssize_t N = NextInKernel();
      if (FKernel) return N;
    }
    if (FEnd - FPos < static_cast<std::size_t>(kCopyBlockSize) && !FEof && FError == 0) {
      if (!Flush()) return kWriteFailed;
      Fill();
    }
    const std::size_t N = std::min<std::size_t>(kCopyBlockSize, FEnd - FPos);
    if (N == 0 && FError != 0) return kReadFailed;
    FPos += N;
    return static_cast<ssize_t>(N);
  }
  // Writes the blocks handed out and not yet written; false when a write failed.
  bool Flush() {
    while (FWritten < FPos) {
      if (FSparse && SkipZeros()) continue;
      std::size_t Length = FPos - FWritten;
      if (FSparse) Length = std::min<std::size_t>(Length, kCopyBlockSize);
      const ssize_t W = ::write(FOut, FBuf.get() + FWritten, Length);
      if (W < 0 && errno == EINTR) continue;
      if (W <= 0) {
        FError = W < 0 ? errno : ENOSPC;
        return false;
      }
      FWritten += static_cast<std::size_t>(W);
    }
    return true;
  }
  int Error() const { return FError; }
  // Ends the copy of Length bytes: a sparse copy that ends in a hole gets its length. False when
  // that fails (see Error()).
  bool Finish(Int64 Length) {
    if (!FSparse || ::ftruncate(FOut, static_cast<off_t>(Length)) == 0) return true;
    FError = errno;
    return false;
  }

 private:
  // Passes over the next block to write when it holds only zeros, leaving a hole; true when so.
  bool SkipZeros() {
    const std::size_t N = std::min<std::size_t>(kCopyBlockSize, FPos - FWritten);
    const unsigned char* B = FBuf.get() + FWritten;
    if (N == 0 || B[0] != 0 || std::memcmp(B, B + 1, N - 1) != 0) return false;
    if (::lseek(FOut, static_cast<off_t>(N), SEEK_CUR) < 0) return false;
    FWritten += N;
    return true;
  }
  // Before a kernel batch of a sparse file: passes over the hole at the source's position (the
  // destination's position follows, leaving a hole there too) and gives the bytes of data before
  // the next hole; -1 when the rest of the file is a hole (then at its end), 0 when the host
  // cannot tell holes apart.
  Int64 SkipHole() {
    const off_t Pos = ::lseek(FIn, 0, SEEK_CUR);
    off_t Data = ::lseek(FIn, Pos, SEEK_DATA);
    if (Data < 0 && errno == ENXIO) Data = ::lseek(FIn, 0, SEEK_END);
    if (Pos < 0 || Data < 0) {
      FSparse = false;
      return 0;
    }
    FPending += static_cast<std::size_t>(Data - Pos);
    ::lseek(FOut, Data, SEEK_SET);
    const off_t Hole = ::lseek(FIn, Data, SEEK_HOLE);
    ::lseek(FIn, Data, SEEK_SET);
    if (Hole <= Data) return Hole == Data ? -1 : 0;
    return static_cast<Int64>(Hole - Data);
  }

  void Fill() {
    if (!FBuf) FBuf = std::make_unique_for_overwrite<unsigned char[]>(FSize);
    // Keeps the bytes not handed out yet at the front.
    std::copy(FBuf.get() + FPos, FBuf.get() + FEnd, FBuf.get());
    FEnd -= FPos;
    FPos = FWritten = 0;
    while (FEnd < FSize) {
      const ssize_t R = ::read(FIn, FBuf.get() + FEnd, FSize - FEnd);
      if (R > 0) {
        FEnd += static_cast<std::size_t>(R);
      } else if (R == 0) {
        FEof = true;
        break;
      } else if (errno != EINTR) {
        FError = errno;
        break;
      }
    }
  }

  // The kernel copies the bytes (copy_file_range) without passing them through this process: a
  // batch at a time, handed out block by block afterwards. Where it cannot (another file system,
  // an old kernel), FKernel goes false before anything was copied and reading and writing take
  // over.
  ssize_t NextInKernel() {
    while (FPending < static_cast<std::size_t>(kCopyBlockSize) && !FEof) {
      std::size_t Batch = kKernelBatch;
      if (FSparse) {
        const Int64 Data = SkipHole();
        if (Data < 0) {
          FEof = true;
          break;
        }
        if (Data > 0) Batch = static_cast<std::size_t>(std::min<Int64>(Data, kKernelBatch));
      }
      const ssize_t K = ::copy_file_range(FIn, nullptr, FOut, nullptr, Batch, 0);
      if (K > 0) {
        FPending += static_cast<std::size_t>(K);
        FCopiedInKernel = true;
      } else if (K == 0) {
        FEof = true;
      } else if (errno == EINTR) {
        continue;
      } else if (!FCopiedInKernel && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP ||
                                      errno == EINVAL || errno == EBADF)) {
        FKernel = false;
        return 0;
      } else {
        // Which side failed: a read of the next byte tells.
        const int Error = errno;
        unsigned char Probe;
        const bool ReadFails = ::pread(FIn, &Probe, 1, ::lseek(FIn, 0, SEEK_CUR)) < 0;
        FError = ReadFails ? errno : Error;
        return ReadFails ? kReadFailed : kWriteFailed;
      }
    }
    const std::size_t N = std::min<std::size_t>(kCopyBlockSize, FPending);
    FPending -= N;
    return static_cast<ssize_t>(N);
  }

  // Whole blocks enough for the file and one more read (that finds its end), at most a full batch.
  static std::size_t BufferSize(Int64 SizeHint) {
    const auto Blocks =
        SizeHint < 0 ? kBlocksPerRead : static_cast<std::size_t>(SizeHint / kCopyBlockSize) + 2;
    return std::min(Blocks, kBlocksPerRead) * kCopyBlockSize;
  }

  int FIn, FOut;
  std::size_t FSize;
  bool FKernel;
  bool FSparse;
  std::unique_ptr<unsigned char[]> FBuf;
  std::size_t FWritten = 0, FPos = 0, FEnd = 0;  // written < handed out < read
  bool FEof = false;
  int FError = 0;
  bool FCopiedInKernel = false;
  std::size_t FPending = 0;  // bytes the kernel copied that were not handed out yet
};

}  // namespace

Integer detail::Clamp32(Int64 N) {
  return N > INT_MAX ? INT_MAX : static_cast<Integer>(N);
}

String detail::ReasonOf(const EInOutError& E) {
  const String& M = E.Message();
  const auto Quote = M.rfind(u'"');
  if (Quote != String::npos && M.compare(Quote, 3, u"\": ") == 0) return M.substr(Quote + 3);
  return M;
}

bool detail::CopyAborted() {
  return GAbort.load(std::memory_order_relaxed);
}

void detail::ClearCopyAbort() {
  GAbort.store(false, std::memory_order_relaxed);
}

void AbortAnyFileCopying() {
  GAbort.store(true, std::memory_order_relaxed);
}

Integer detail::CopyOpenFile(int In, const struct stat& St, TReplacingFile& Out,
                             bool CopyAttributes, const std::function<void(Int64)>& Report,
                             const String& Source, const String& Target, Int64& Copied,
                             TFileOpFailure* Failure) {
  Copied = 0;
  Integer Result = kCopyOk;
  // Fewer blocks allocated than the size needs: the file has holes.
  const bool Sparse = St.st_size > 0 && St.st_blocks * kStatBlock < St.st_size;
  TBlockCopy Copy(In, Out.Fd(), St.st_size, Sparse);
  for (;;) {
    const ssize_t N = Copy.Next();
    if (N == TBlockCopy::kReadFailed) {
      Result = kCopyReadError;
      NoteFailure(Failure, Source, Copy.Error());
    } else if (N == TBlockCopy::kWriteFailed) {
      Result = kCopyWriteError;
      NoteFailure(Failure, Target, Copy.Error());
      break;
    }
    Report(Copied);
    if (N > 0) Copied += N;
    if (N < kCopyBlockSize || Result != kCopyOk || CopyAborted()) break;
  }
  if (Result == kCopyOk && (!Copy.Flush() || !Copy.Finish(Copied))) {
    Result = kCopyWriteError;
    NoteFailure(Failure, Target, Copy.Error());
  }
  if (Result != kCopyOk || CopyAborted()) return Result;
  // The copy is complete: dates, attributes, then it takes the destination's name.
  if (!Out.InPlace()) {
    const struct timespec Times[2] = {St.st_atim, St.st_mtim};
    ::futimens(Out.Fd(), Times);
    if (CopyAttributes) {
      SetModeForOwner(Out.Fd(), (St.st_mode & 07777) | S_IWUSR, St.st_uid, St.st_gid);
    }
  }
  try {
    Out.Commit(false);
  } catch (const EInOutError& E) {
    Result = kCopyWriteError;
    NoteFailure(Failure, Target, E.ErrorCode(), ReasonOf(E));
  }
  return Result;
}

Integer FileCopyFeedBk(const String& Source, const String& Dest, bool CopyAttributes,
                       TFileCopyFeedBack Callback, TFileOpFailure* Failure) {
  detail::ClearCopyAbort();
  String Target = Dest;
  if (DirExists(Dest)) Target = detail::JoinName(Dest, FilePart(Source));

  // The size: opening the source may not wait for a writer (a FIFO), and a directory is no file.
  // O_NONBLOCK stays on: it changes nothing for the regular file that alone is copied.
  const std::string Host = HostPath(Source);
  const int Fd = Host.empty() ? -1 : detail::RetryOnEintr([&] {
    return ::open(Host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  });
  if (Fd < 0)
    throw EInOutError::FromErrno(Host.empty() ? ENOENT : errno, u"Cannot open file", Source);
  const detail::TFdCloser In{Fd};
  struct stat St {};
  if (::fstat(Fd, &St) != 0) throw EInOutError::FromErrno(errno, u"Cannot open file", Source);
  if (S_ISDIR(St.st_mode)) throw EInOutError::FromErrno(EISDIR, u"Cannot open file", Source);
  const Integer Size = detail::Clamp32(St.st_size);
  const auto Report = [Callback, Size](Int64 Done) {
    if (Callback != nullptr) Callback(detail::Clamp32(Done), Size);
  };
  Report(0);
  if (!S_ISREG(St.st_mode)) {
    detail::NoteFailure(Failure, Source, ENOTSUP, u"not a regular file");
    Report(0);
    return kCopySourceError;
  }
  Int64 Copied = 0;
  Integer Result;
  try {
    detail::TReplacingFile Out(Target, 0, detail::TTargetRule::Copy);
    Result =
        detail::CopyOpenFile(Fd, St, Out, CopyAttributes, Report, Source, Target, Copied, Failure);
  } catch (const EInOutError& E) {  // the destination cannot be created
    Result = kCopyCreateError;
    detail::NoteFailure(Failure, Target, E.ErrorCode(), detail::ReasonOf(E));
  }
  Report(Copied);  // an unfinished copy's temporary file is gone by now
  return Result;
}

}  // namespace vyn
