// CopyFileTree: the source and the destination walked side by side on directory descriptors.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "vyn/filesys/detail/filecopy.h"
#include "vyn/filesys/detail/names.h"
#include "vyn/filesys/treeops.h"
#include "vyn/platform/detail/hostdir.h"
#include "vyn/platform/detail/replacing.h"
#include "vyn/platform/findfile.h"
#include "vyn/platform/paths.h"
#include "vyn/platform/strings.h"

namespace vyn {

namespace {

using detail::TDirEntry;
using detail::TWalkStep;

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

// Makes a symbolic link Name in DstFd with the target of the link Name in SrcFd: under a fresh
// name first, then renamed over whatever file or link is in the way. 0 or errno.
int CopyLink(int SrcFd, const std::string& Name, Int64 Size, int DstFd) {
  std::string Target(static_cast<std::size_t>(Size > 0 ? Size : PATH_MAX) + 1, '\0');
  const ssize_t N = ::readlinkat(SrcFd, Name.c_str(), Target.data(), Target.size());
  if (N < 0) return errno;
  if (static_cast<std::size_t>(N) == Target.size()) return ENAMETOOLONG;  // grew meanwhile
  Target.resize(static_cast<std::size_t>(N));
  std::string Temp;
  if (const int Error = detail::SymlinkUniqueAt(Target, DstFd, ".vyn-link-", Temp); Error != 0) {
    return Error;
  }
  if (::renameat(DstFd, Temp.c_str(), DstFd, Name.c_str()) != 0) {
    const int Error = errno;
    ::unlinkat(DstFd, Temp.c_str(), 0);
    return Error;
  }
  return 0;
}

// The tree copy: the walk goes through the source; the destination directory that matches the
// one the walk stands in is held in Dst.
struct TCopyWalk {
  // A destination directory on the way down, with what it gets when its copy is complete.
  struct TLevel {
    bool Made;  // made by the copy: it gets the source's permission bits at the end
    mode_t Mode;
    uid_t Owner;
    gid_t Group;
  };

  bool CopyAttributes;
  TTreeCopyFeedBack Callback;
  TFileOpFailure* Failure;
  detail::TDirStack& Dst;
  detail::TWalkName SrcPath, DstPath;
  std::vector<TLevel> Levels;
  mode_t Umask = detail::CurrentUmask();
  Integer Count = 0;  // files started

  bool List(int, std::vector<TDirEntry>& Entries, int Error) {
    if (Error != 0) detail::NoteFailure(Failure, SrcPath.Dir(), Error);
    detail::SortByFoldedName(Entries);
    return true;
  }

  TWalkStep Visit(int SrcFd, TDirEntry& E) {
    if (detail::CopyAborted()) return TWalkStep::Stop;
    const String Name = SrcPath.Name(E.Name);
    if (E.Type == DT_REG) {  // what the file is, CopyFile finds out on the open file
      CopyFile(SrcFd, E.Name, SrcPath.Entry(Name), DstPath.Entry(DstPath.Name(E.Name)));
      return TWalkStep::Next;
    }
    struct stat St;
    if (::fstatat(SrcFd, E.Name.c_str(), &St, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) detail::NoteFailure(Failure, SrcPath.Entry(Name), errno);
      return TWalkStep::Next;
    }
    if (S_ISDIR(St.st_mode)) return EnterDirectory(E, St, Name);
    const String SrcName = SrcPath.Entry(Name);
    const String DstName = DstPath.Entry(DstPath.Name(E.Name));
    if (S_ISLNK(St.st_mode)) {
      ++Count;
      if (const int Error = CopyLink(SrcFd, E.Name, St.st_size, Dst.Fd()); Error != 0) {
        detail::NoteFailure(Failure, DstName, Error);
      }
      if (Callback != nullptr) Callback(0, 0, DstName, Count);
    } else if (S_ISREG(St.st_mode)) {
      CopyFile(SrcFd, E.Name, SrcName, DstName);
    } else {
      detail::NoteFailure(Failure, SrcName, ENOTSUP, u"not a regular file");
    }
    return TWalkStep::Next;
  }

  // Makes or finds the destination directory and stands in it; the source follows.
  TWalkStep EnterDirectory(const TDirEntry& E, const struct stat& St, const String& Name) {
    bool Made = false;
    struct stat D;
    if (::fstatat(Dst.Fd(), E.Name.c_str(), &D, AT_SYMLINK_NOFOLLOW) != 0) {
      // Made private, whatever the umask: it gets its own bits once it is filled.
      if (errno != ENOENT || ::mkdirat(Dst.Fd(), E.Name.c_str(), S_IRWXU) != 0) {
        detail::NoteFailure(Failure, DstPath.Entry(DstPath.Name(E.Name)), errno);
        return TWalkStep::Next;
      }
      Made = true;
    } else if (!S_ISDIR(D.st_mode)) {  // a file or a link in the way: never written through
      detail::NoteFailure(Failure, DstPath.Entry(DstPath.Name(E.Name)), ENOTDIR);
      return TWalkStep::Next;
    }
    if (const int Error = Dst.Enter(E.Name); Error != 0) {
      detail::NoteFailure(Failure, DstPath.Entry(DstPath.Name(E.Name)), Error);
      return TWalkStep::Next;
    }
    const mode_t Mode = CopyAttributes ? St.st_mode & 07777 : St.st_mode & 0777 & ~Umask;
    Levels.push_back({Made, Mode, St.st_uid, St.st_gid});
    SrcPath.Push(Name);
    DstPath.Push(DstPath.Name(E.Name));
    return TWalkStep::Descend;
  }

  // Copies the regular file Name of SrcFd, reporting as FileCopyFeedBk does and once more.
  void CopyFile(int SrcFd, const std::string& Name, const String& SrcName, const String& DstName) {
    ++Count;
    Integer Bytes = 0, Size = 0;
    const auto Report = [&](Int64 Done) {
      Bytes = detail::Clamp32(Done);
      if (Callback != nullptr) Callback(Bytes, Size, DstName, Count);
    };
    const int Fd = detail::RetryOnEintr([&] {
      return ::openat(SrcFd, Name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    });
    const detail::TFdCloser In{Fd};
    struct stat St;
    if (Fd < 0 || ::fstat(Fd, &St) != 0) {
      detail::NoteFailure(Failure, SrcName, errno);
    } else if (!S_ISREG(St.st_mode)) {  // changed since it was listed
      detail::NoteFailure(Failure, SrcName, ENOTSUP, u"not a regular file");
    } else {
      Size = detail::Clamp32(St.st_size);
      Report(0);  // O_NONBLOCK stays: it changes nothing for a regular file
      Int64 Copied = 0;
      try {
        detail::TReplacingFile Out(Dst.Fd(), Name, DstName, 0, detail::TTargetRule::Copy);
        detail::CopyOpenFile(Fd, St, Out, CopyAttributes, Report, SrcName, DstName, Copied,
                             Failure);
      } catch (const EInOutError& E) {
        detail::NoteFailure(Failure, DstName, E.ErrorCode(), detail::ReasonOf(E));
      }
      Report(Copied);
    }
    if (Callback != nullptr) Callback(Bytes, Size, DstName, Count);
  }

  // Gives the destination directory its bits and goes back up to its parent.
  bool CloseDirectory() {
    const TLevel& Here = Levels.back();
    if (Here.Made) detail::SetModeForOwner(Dst.Fd(), Here.Mode, Here.Owner, Here.Group);
    Levels.pop_back();
    if (const int Error = Dst.Leave(); Error != 0) {
      detail::NoteFailure(Failure, DstPath.Dir(), Error);
      return false;
    }
    SrcPath.Pop();
    DstPath.Pop();
    return true;
  }

  bool EnterFailed(const TDirEntry&, int Error) {
    detail::NoteFailure(Failure, SrcPath.Dir(), Error);
    return CloseDirectory();
  }
  bool Leave(int, const TDirEntry&) { return CloseDirectory(); }
};

}  // namespace

void CopyFileTree(const String& SourceDir, const String& DestDir, bool CopyAttributes,
                  TTreeCopyFeedBack Callback, TFileOpFailure* Failure) {
  detail::ClearCopyAbort();
  const String Src = detail::WithSeparator(SourceDir);
  const String Dst = detail::WithSeparator(DestDir);
  if (LowerCase(Src) == LowerCase(Dst)) return;

  const std::string SrcHost = RealHostPath(HostPath(Src));
  const std::string DstHost = RealHostPath(HostPath(Dst));
  detail::TDirStack SrcDirs(detail::OpenWalkRoot(SrcHost));
  if (SrcDirs.Error() != 0) {
    detail::NoteFailure(Failure, SourceDir, SrcDirs.Error());
    return;
  }
  if (DstHost.empty()) {
    detail::NoteFailure(Failure, DestDir, ENOENT);
    return;
  }
  if (DstHost == SrcHost ||
      (DstHost.starts_with(SrcHost) && (SrcHost == "/" || DstHost[SrcHost.size()] == '/'))) {
    detail::NoteFailure(Failure, DestDir, EINVAL, u"the destination lies inside the source");
    return;
  }
  if (!ForceDirectories(Dst)) {
    detail::NoteFailure(Failure, DestDir, errno);
    return;
  }
  detail::TDirStack DstDirs(detail::OpenWalkRoot(DstHost));
  if (DstDirs.Error() != 0) {
    detail::NoteFailure(Failure, DestDir, DstDirs.Error());
    return;
  }
  TCopyWalk W{CopyAttributes,         Callback, Failure, DstDirs, detail::TWalkName(Src),
              detail::TWalkName(Dst), {}};
  if (const int Error = detail::WalkTree(SrcDirs, W); Error != 0) {
    detail::NoteFailure(Failure, W.SrcPath.Dir(), Error);
  }
}

}  // namespace vyn
