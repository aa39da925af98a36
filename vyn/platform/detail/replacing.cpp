#include "vyn/platform/detail/replacing.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "vyn/platform/detail/hostdir.h"
#include "vyn/platform/exceptions.h"
#include "vyn/platform/paths.h"

namespace vyn::detail {

namespace {

// Most symbolic links followed from one name before giving up (as the kernel's ELOOP limit).
constexpr int kMaxLinkHops = 40;
// Bytes moved per call when a file is written over in place.
constexpr std::size_t kCopyOverBlock = 64 * 1024;

// Target with the symbolic links of its last component followed, so that a save through a link
// writes the file the link points to (which may not exist yet). ELOOP after kMaxLinkHops links.
std::string FollowLinks(std::string Target, int& Error) {
  Error = 0;
  for (int Hop = 0; Hop < kMaxLinkHops; ++Hop) {
    struct stat St {};
    if (::lstat(Target.c_str(), &St) != 0 || !S_ISLNK(St.st_mode)) return Target;
    std::string Link(static_cast<std::size_t>(St.st_size > 0 ? St.st_size : 255) + 1, '\0');
    const ssize_t N = ::readlink(Target.c_str(), Link.data(), Link.size());
    if (N < 0) {
      Error = errno;
      return Target;
    }
    if (static_cast<std::size_t>(N) == Link.size()) continue;  // grew meanwhile: read it again
    Link.resize(static_cast<std::size_t>(N));
    if (Link.empty() || Link.front() != '/') {
      const std::size_t Slash = Target.rfind('/');
      Link.insert(0, Slash == std::string::npos ? std::string() : Target.substr(0, Slash + 1));
    }
    Target = std::move(Link);
  }
  Error = ELOOP;
  return Target;
}

// Writes Fd's whole content over the entry Name of DirFd in place (never through a link): it is
// overwritten from its start and cut to the new length. 0 or errno.
int CopyOver(int Fd, int DirFd, const std::string& Name) {
  const int Out = RetryOnEintr(
      [&] { return ::openat(DirFd, Name.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC); });
  if (Out < 0) return errno;
  int Error = 0;
  std::vector<unsigned char> Block(kCopyOverBlock);
  off_t Length = 0;
  for (;;) {
    const ssize_t Got =
        RetryOnEintr([&] { return ::pread(Fd, Block.data(), Block.size(), Length); });
    if (Got <= 0) {
      if (Got < 0) Error = errno;
      break;
    }
    for (ssize_t Done = 0; Done < Got && Error == 0;) {
      const ssize_t Put = RetryOnEintr([&] {
        return ::pwrite(Out, Block.data() + Done, static_cast<std::size_t>(Got - Done),
                        Length + Done);
      });
      if (Put <= 0) Error = Put < 0 ? errno : ENOSPC;
      Done += Put > 0 ? Put : 0;
    }
    if (Error != 0) break;
    Length += Got;
  }
  if (Error == 0 && ::ftruncate(Out, Length) != 0) Error = errno;
  if (Error == 0 && ::fsync(Out) != 0) Error = errno;
  if (::close(Out) != 0 && Error == 0) Error = errno;
  return Error;
}

// A temporary file without a name, for content that will be written over its target in place:
// in the temporary directory, else in memory. -1 with errno.
int UnnamedTempFile() {
  const char* Dir = std::getenv("TMPDIR");
  int Fd =
      ::open(Dir != nullptr && *Dir != '\0' ? Dir : "/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (Fd < 0) Fd = ::memfd_create("vyn-replacing", MFD_CLOEXEC);
  return Fd;
}

[[noreturn]] void Refuse(int Error, const String& Shown, const String& Reason = {}) {
  if (Reason.empty()) throw EInOutError::FromErrno(Error, u"Cannot create file", Shown);
  throw EInOutError(Error, u"Cannot create file \"" + Shown + u"\": " + Reason);
}

}  // namespace

int SetModeForOwner(int Fd, mode_t Mode, uid_t Owner, gid_t Group) {
  struct stat St;
  if (::fstat(Fd, &St) != 0) return errno;
  if (St.st_uid != Owner) Mode &= ~mode_t{S_ISUID};
  if (St.st_gid != Group) Mode &= ~mode_t{S_ISGID};
  return ::fchmod(Fd, Mode) == 0 ? 0 : errno;
}

TReplacingFile::TReplacingFile(const String& Target, mode_t Mode, TTargetRule Rule)
    : FShown(Target) {
  const std::string Host = HostPath(Target);
  struct stat Special {};
  if (::stat(Host.c_str(), &Special) == 0 && !S_ISREG(Special.st_mode) &&
      !S_ISDIR(Special.st_mode)) {
    if (Rule == TTargetRule::Copy) Refuse(ENOTSUP, FShown, u"not a regular file");
    // A device or a pipe cannot be replaced (that would put a file in its place): it is written
    // to directly, and there is no temporary file to remove.
    FTempPath = Host;
    FFd = ::open(Host.c_str(), O_WRONLY | O_CLOEXEC);
    if (FFd < 0) Refuse(errno, FShown);
    FSpecial = FDone = true;
    return;
  }
  int Error = 0;
  const std::string Followed = FollowLinks(Host, Error);
  if (Followed.empty()) Error = ENOENT;
  if (Error != 0) Refuse(Error, FShown);
  const std::size_t Slash = Followed.rfind('/');
  const std::string Dir = Slash == std::string::npos ? std::string(".")
                          : Slash == 0               ? std::string("/")
                                                     : Followed.substr(0, Slash);
  FName = Slash == std::string::npos ? Followed : Followed.substr(Slash + 1);
  FDir = RetryOnEintr([&] { return ::open(Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (FDir < 0) Refuse(errno, FShown);
  Open(Mode, Rule);
  if (!FTemp.empty()) FTempPath = (Dir == "/" ? std::string() : Dir) + "/" + FTemp;
}

TReplacingFile::TReplacingFile(int DirFd, const std::string& Name, const String& ShownName,
                               mode_t Mode, TTargetRule Rule)
    : FShown(ShownName), FDir(DirFd), FOwnsDir(false), FName(Name) {
  Open(Mode, Rule);
}

void TReplacingFile::Open(mode_t Mode, TTargetRule Rule) {
  if (FName.empty() || FName == "." || FName == "..") Refuse(EISDIR, FShown);
  struct stat St {};
  if (::fstatat(FDir, FName.c_str(), &St, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISDIR(St.st_mode)) Refuse(EISDIR, FShown);
    if (S_ISREG(St.st_mode)) {
      FExists = true;
      FLinked = St.st_nlink > 1;
      if (Rule == TTargetRule::Copy && ::faccessat(FDir, FName.c_str(), W_OK, AT_EACCESS) != 0) {
        Refuse(errno, FShown);
      }
    } else if (!S_ISLNK(St.st_mode)) {
      Refuse(ENOTSUP, FShown, u"not a regular file");
    }
    // A link (reached here only by a copy's descriptor form) is replaced like a new name.
  } else if (errno != ENOENT) {
    Refuse(errno, FShown);
  }
  // A new file is made with its bits at once (the umask applies); a replacement is made private
  // until it gets the bits of the file it replaces below.
  FFd = CreateUniqueAt(FDir, ".vyn-", FTemp, FExists ? 0600 : Mode != 0 ? Mode : 0666);
  if (FFd < 0) {
    const int Error = errno;
    // The directory takes no new name, but the file may be written: it is, in place, once the
    // new content is complete.
    if (!FExists || (Error != EACCES && Error != EPERM) ||
        ::faccessat(FDir, FName.c_str(), W_OK, AT_EACCESS) != 0) {
      Refuse(Error, FShown);
    }
    FTemp.clear();
    FFd = UnnamedTempFile();
    if (FFd < 0) Refuse(errno, FShown);
    FInPlace = true;
    FTempPath = "/proc/self/fd/" + std::to_string(FFd);
    return;
  }
  if (!FExists) return;
  // The replacement belongs to the file's owner and group where this process may say so.
  if ((St.st_uid != ::geteuid() || St.st_gid != ::getegid()) &&
      ::fchown(FFd, St.st_uid, St.st_gid) != 0) {
    ::fchown(FFd, static_cast<uid_t>(-1), St.st_gid);
  }
  SetModeForOwner(FFd, St.st_mode & 07777, St.st_uid, St.st_gid);
}

TReplacingFile::~TReplacingFile() {
  if (FFd >= 0) ::close(FFd);
  if (!FDone && !FTemp.empty()) ::unlinkat(FDir, FTemp.c_str(), 0);
  if (FDir >= 0 && FOwnsDir) ::close(FDir);
}

void TReplacingFile::Commit(bool Sync) {
  if (FSpecial) {
    const int Fd = std::exchange(FFd, -1);
    if (::close(Fd) != 0) throw EInOutError::FromErrno(errno, u"Cannot write file", FShown);
    return;
  }
  // The new content is complete and on the disk before the old one goes.
  if ((Sync || FExists) && !FInPlace && ::fsync(FFd) != 0) {
    throw EInOutError::FromErrno(errno, u"Cannot write file", FShown);
  }
  if (FLinked || FInPlace) {
    const int Error = CopyOver(FFd, FDir, FName);
    if (Error != 0) throw EInOutError::FromErrno(Error, u"Cannot write file", FShown);
    return;  // the destructor removes the temporary file
  }
  if (::renameat(FDir, FTemp.c_str(), FDir, FName.c_str()) != 0) {
    throw EInOutError::FromErrno(errno, u"Cannot replace file", FShown);
  }
  FDone = true;
}

}  // namespace vyn::detail
