// FileCopyFeedBk, CopyFileTree and the abort flag.
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <vector>

#include "vyn/filesys/detail/names.h"
#include "vyn/filesys/directories.h"
#include "vyn/filesys/filenames.h"
#include "vyn/filesys/treeops.h"
#include "vyn/platform/detail/replacing.h"
#include "vyn/platform/exceptions.h"
#include "vyn/platform/findfile.h"
#include "vyn/platform/paths.h"
#include "vyn/platform/strings.h"
#include "vyn/text/toolbox.h"

namespace vyn {

namespace {

// Blocks read from the source in one call: the callback still sees every kCopyBlockSize block
// before it is written, but the host is asked for many at a time.
constexpr std::size_t kBlocksPerRead = 128;
// Bytes the kernel is asked to copy in one call; the blocks of a batch are handed out after it, so
// an abort waits for at most one batch.
constexpr std::size_t kKernelBatch = std::size_t{16} << 20;

std::atomic<bool> GAbort{false};

// The tree copy in progress.
struct TTreeCopyState {
  TTreeCopyFeedBack Callback = nullptr;
  String CurrentName;
  Integer Count = 0;
  Integer Bytes = 0;
  Integer Size = 0;
};
TTreeCopyState GTree;

Integer Clamp32(Int64 N) {
  return N > INT_MAX ? INT_MAX : static_cast<Integer>(N);
}

void Note(TFileOpFailure* Failure, const String& Name, int Error, const String& Reason = {}) {
  if (Failure == nullptr || Failure->ErrorCode != 0) return;
  Failure->FileName = Name;
  Failure->ErrorCode = Error;
  Failure->Reason = Reason.empty() ? ErrnoText(Error) : Reason;
}

// The reason in an EInOutError's message (after the quoted name), or the whole message.
String ReasonOf(const EInOutError& E) {
  const String& M = E.Message();
  const auto Quote = M.rfind(u'"');
  if (Quote != String::npos && M.compare(Quote, 3, u"\": ") == 0) return M.substr(Quote + 3);
  return M;
}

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
// destination is a temporary file that an unfinished copy removes).
class TBlockCopy {
 public:
  static constexpr ssize_t kReadFailed = -1;
  static constexpr ssize_t kWriteFailed = -2;

  // SizeHint (the file's size) keeps the buffer of a small file small.
  // A file that says it is empty may still give bytes when read (/proc, /sys): it is read.
  TBlockCopy(int In, int Out, Int64 SizeHint)
      : FIn(In), FOut(Out), FSize(BufferSize(SizeHint)), FKernel(SizeHint > 0) {}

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
      const ssize_t W = ::write(FOut, FBuf.get() + FWritten, FPos - FWritten);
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

 private:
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
      const ssize_t K = ::copy_file_range(FIn, nullptr, FOut, nullptr, kKernelBatch, 0);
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
  std::unique_ptr<unsigned char[]> FBuf;
  std::size_t FWritten = 0, FPos = 0, FEnd = 0;  // written < handed out < read
  bool FEof = false;
  int FError = 0;
  bool FCopiedInKernel = false;
  std::size_t FPending = 0;  // bytes the kernel copied that were not handed out yet
};

// Closes a descriptor on leaving.
struct TFd {
  int Fd = -1;
  ~TFd() {
    if (Fd >= 0) ::close(Fd);
  }
};

}  // namespace

void AbortAnyFileCopying() {
  GAbort.store(true, std::memory_order_relaxed);
}

Integer FileCopyFeedBk(const String& Source, const String& Dest, bool CopyAttributes,
                       TFileCopyFeedBack Callback, TFileOpFailure* Failure) {
  GAbort.store(false, std::memory_order_relaxed);
  String Target = Dest;
  if (DirExists(Dest)) Target = detail::JoinName(Dest, FilePart(Source));

  // The size: opening the source may not wait for a writer (a FIFO), and a directory is no file.
  TFd In;
  const std::string Host = HostPath(Source);
  do {
    In.Fd = Host.empty() ? -1 : ::open(Host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  } while (In.Fd < 0 && errno == EINTR);
  struct stat St {};
  if (In.Fd < 0)
    throw EInOutError::FromErrno(Host.empty() ? ENOENT : errno, u"Cannot open file", Source);
  if (::fstat(In.Fd, &St) != 0) throw EInOutError::FromErrno(errno, u"Cannot open file", Source);
  if (S_ISDIR(St.st_mode)) throw EInOutError::FromErrno(EISDIR, u"Cannot open file", Source);
  const Integer Size = Clamp32(St.st_size);
  const auto Report = [Callback, Size](Int64 Done) {
    if (Callback != nullptr) Callback(Clamp32(Done), Size);
  };
  Report(0);

  Integer Result = kCopyOk;
  Int64 Copied = 0;
  std::unique_ptr<detail::TReplacingFile> Out;
  if (!S_ISREG(St.st_mode)) {
    Result = kCopySourceError;
    Note(Failure, Source, ENOTSUP, u"not a regular file");
  } else {
    ::fcntl(In.Fd, F_SETFL, ::fcntl(In.Fd, F_GETFL) & ~O_NONBLOCK);
    try {
      Out = std::make_unique<detail::TReplacingFile>(Target);
    } catch (const EInOutError& E) {
      Result = kCopyCreateError;
      Note(Failure, Target, E.ErrorCode(), ReasonOf(E));
    }
  }
  if (Result == kCopyOk) {
    TBlockCopy Copy(In.Fd, Out->Fd(), St.st_size);
    for (;;) {
      const ssize_t N = Copy.Next();
      if (N == TBlockCopy::kReadFailed) {
        Result = kCopyReadError;
        Note(Failure, Source, Copy.Error());
      } else if (N == TBlockCopy::kWriteFailed) {
        Result = kCopyWriteError;
        Note(Failure, Target, Copy.Error());
        break;
      }
      Report(Copied);
      if (N > 0) Copied += N;
      if (N < kCopyBlockSize || Result != kCopyOk || GAbort.load(std::memory_order_relaxed)) break;
    }
    if (Result == kCopyOk && !Copy.Flush()) {
      Result = kCopyWriteError;
      Note(Failure, Target, Copy.Error());
    }
    if (Result == kCopyOk && !GAbort.load(std::memory_order_relaxed)) {
      // The copy is complete: date, attributes, then it takes the destination's name.
      const struct timespec Times[2] = {St.st_atim, St.st_mtim};
      ::futimens(Out->Fd(), Times);
      if (CopyAttributes) ::fchmod(Out->Fd(), (St.st_mode & 07777) | S_IWUSR);
      try {
        Out->Commit(false);
      } catch (const EInOutError& E) {
        Result = kCopyWriteError;
        Note(Failure, Target, E.ErrorCode(), ReasonOf(E));
      }
    }
  }
  Out.reset();  // an unfinished copy's temporary file goes
  Report(Copied);
  return Result;
}

// ---- The tree copy --------------------------------------------------------------------------

namespace {

void TreeFileProgress(Integer Bytes, Integer Size) {
  GTree.Bytes = Bytes;
  GTree.Size = Size;
  if (GTree.Callback != nullptr) GTree.Callback(Bytes, Size, GTree.CurrentName, GTree.Count);
}

// The absolute host path of a directory that may not exist yet: the longest existing part with
// its symbolic links resolved, followed by the rest.
std::string RealHostPath(std::string Host) {
  while (Host.size() > 1 && Host.back() == '/') Host.pop_back();
  std::string Rest;
  for (;;) {
    std::unique_ptr<char, void (*)(void*)> Real(::realpath(Host.c_str(), nullptr), std::free);
    if (Real) return std::string(Real.get()) + Rest;
    const auto Slash = Host.rfind('/');
    if (Slash == std::string::npos || Slash == 0) return Host + Rest;
    Rest = Host.substr(Slash) + Rest;
    Host.resize(Slash);
  }
}

// Makes a symbolic link at host path To with the target of the link at From (a temporary name
// first, renamed into place). Gives 0 or an errno value.
int CopyLink(const std::string& From, const std::string& To) {
  std::string Target(PATH_MAX, '\0');
  const ssize_t N = ::readlink(From.c_str(), Target.data(), Target.size());
  if (N < 0) return errno;
  Target.resize(static_cast<std::size_t>(N));
  const std::string Temp = To + ".vyn-link";
  ::unlink(Temp.c_str());
  if (::symlink(Target.c_str(), Temp.c_str()) != 0) return errno;
  if (::rename(Temp.c_str(), To.c_str()) != 0) {
    const int Error = errno;
    ::unlink(Temp.c_str());
    return Error;
  }
  return 0;
}

// Copies the host directory Src into the host directory Dst (both exist), Dst's entries named
// DstName + name for the callback.
void CopyTree(const std::string& Src, const std::string& Dst, const String& DstName,
              bool CopyAttributes, TFileOpFailure* Failure) {
  TSearchRec F;
  const Integer Rc = FindFirst(detail::HostMask(Src, u"*.*"), faAnyFile, F);
  if (Rc != 0) {
    if (Rc != ENOENT) Note(Failure, HostPathName(Src), Rc);
    return;
  }
  do {
    if (GAbort.load(std::memory_order_relaxed)) return;
    const std::string From = detail::EntryHostPath(F);
    const std::string To = (Dst == "/" ? std::string() : Dst) + "/" + F.HostName;
    const String Name = detail::JoinName(DstName, F.Name);
    if ((F.Attr & faDirectory) != 0) {
      if (::mkdir(To.c_str(), 0777) != 0 && errno != EEXIST) {
        Note(Failure, Name, errno);
        continue;
      }
      struct stat St;
      if (::lstat(To.c_str(), &St) != 0 || !S_ISDIR(St.st_mode)) {
        Note(Failure, Name, ENOTDIR);
        continue;
      }
      CopyTree(From, To, Name, CopyAttributes, Failure);
    } else if ((F.Attr & faSymLink) != 0) {
      GTree.CurrentName = Name;
      ++GTree.Count;
      if (const int Error = CopyLink(From, To); Error != 0) Note(Failure, Name, Error);
      if (GTree.Callback != nullptr) GTree.Callback(0, 0, Name, GTree.Count);
    } else if ((F.Attr & faSysFile) != 0) {
      Note(Failure, HostPathName(From), ENOTSUP, u"not a regular file");
    } else {
      GTree.CurrentName = Name;
      ++GTree.Count;
      GTree.Bytes = GTree.Size = 0;
      try {
        FileCopyFeedBk(HostPathName(From), HostPathName(To), CopyAttributes, TreeFileProgress,
                       Failure);
      } catch (const EInOutError& E) {  // the source went away or cannot be read
        Note(Failure, HostPathName(From), E.ErrorCode(), ReasonOf(E));
      }
      if (GTree.Callback != nullptr) {
        GTree.Callback(GTree.Bytes, GTree.Size, GTree.CurrentName, GTree.Count);
      }
    }
  } while (FindNext(F) == 0);
}

}  // namespace

void CopyFileTree(const String& SourceDir, const String& DestDir, bool CopyAttributes,
                  TTreeCopyFeedBack Callback, TFileOpFailure* Failure) {
  GTree = TTreeCopyState{};
  GTree.Callback = Callback;
  GAbort.store(false, std::memory_order_relaxed);
  const String Src = detail::WithSeparator(SourceDir);
  const String Dst = detail::WithSeparator(DestDir);
  if (LowerCase(Src) == LowerCase(Dst)) return;

  const std::string SrcHost = RealHostPath(HostPath(Src));
  const std::string DstHost = RealHostPath(HostPath(Dst));
  struct stat St;
  if (SrcHost.empty() || ::stat(SrcHost.c_str(), &St) != 0 || !S_ISDIR(St.st_mode)) {
    Note(Failure, SourceDir, SrcHost.empty() ? ENOENT : (errno != 0 ? errno : ENOTDIR));
    return;
  }
  if (DstHost.empty()) {
    Note(Failure, DestDir, ENOENT);
    return;
  }
  if (DstHost == SrcHost ||
      (DstHost.starts_with(SrcHost) && (SrcHost == "/" || DstHost[SrcHost.size()] == '/'))) {
    Note(Failure, DestDir, EINVAL, u"the destination lies inside the source");
    return;
  }
  if (!ForceDirectories(Dst)) {
    Note(Failure, DestDir, errno);
    return;
  }
  CopyTree(SrcHost, DstHost, Dst, CopyAttributes, Failure);
}

}  // namespace vyn
