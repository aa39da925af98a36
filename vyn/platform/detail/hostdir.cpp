/*
 * Implements the descriptor-based directory helpers: fresh random names for new files and links,
 * listing and sorting of entries, renames that never replace, and TDirStack, the stack of open
 * directories a walk goes down and up. Each helper takes a directory descriptor and a name in it,
 * and gives 0 or errno (or -1 with errno for a descriptor). TDirStack keeps at most kMaxOpen
 * descriptors open. A level whose descriptor was closed is reopened through ".." only when Leave
 * reaches it, and it must then still have the device and inode it had.
 */
#include "vyn/platform/detail/hostdir.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <ctime>
#include <string_view>

#include "vyn/platform/detail/hostnames.h"
#include "vyn/platform/strings.h"

namespace vyn::detail {

namespace {

// Fresh names tried before giving up (each one taken already).
constexpr int kUniqueAttempts = 100;

// Six characters of a name no one can foretell: a key drawn once from the system's generator,
// mixed with a count (splitmix64), so a fresh name costs no system call.
std::string RandomSuffix() {
  static constexpr std::string_view kChars =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static const std::uint64_t Key = [] {
    std::uint64_t K = 0;
    // Falls back to the process id and the clock only when getrandom cannot fill all eight bytes.
    if (::getrandom(&K, sizeof K, 0) != static_cast<ssize_t>(sizeof K)) {
      K = static_cast<std::uint64_t>(::getpid()) << 32 ^
          static_cast<std::uint64_t>(::time(nullptr));
    }
    return K;
  }();
  static std::atomic<std::uint64_t> Count{0};
  // Each call uses the next count, so no two calls in the process mix the same input.
  std::uint64_t Z = Key + (Count.fetch_add(1, std::memory_order_relaxed) + 1) * 0x9E3779B97F4A7C15u;
  Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9u;
  Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBu;
  Z ^= Z >> 31;
  std::string S(6, '\0');
  for (char& C : S) {
    // Takes six base-62 digits from the low end of Z, which gives 62^6, about 5.7e10, possible
    // suffixes.
    C = kChars[Z % kChars.size()];
    Z /= kChars.size();
  }
  return S;
}

// Makes something under a fresh name beginning with Prefix: Make(Name) gives 0 or errno; EEXIST
// tries another name.
template <typename TMake>
int MakeUnique(const std::string& Prefix, std::string& Name, TMake Make) {
  for (int Attempt = 0; Attempt < kUniqueAttempts; ++Attempt) {
    Name = Prefix + RandomSuffix();
    const int Error = Make(Name);
    // Success or any error other than EEXIST ends the loop at once; only a name that is already
    // taken leads to another try.
    if (Error != EEXIST) return Error;
  }
  return EEXIST;
}

}  // namespace

mode_t CurrentUmask() {
  // The umask can only be read by setting it, so it is set to 0 and put back straight away.
  const mode_t Mask = ::umask(0);
  ::umask(Mask);
  return Mask;
}

int OpenWalkRoot(const std::string& Host) {
  if (Host.empty()) {
    errno = ENOENT;
    return -1;
  }
  return RetryOnEintr([&] { return ::open(Host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
}

int OpenDirAt(int At, const char* Name) {
  return RetryOnEintr(
      [&] { return ::openat(At, Name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); });
}

int ListDirectory(int Fd, std::vector<TDirEntry>& Entries) {
  Entries.clear();
  // Reads through a duplicate so that closedir closes only the copy and Fd stays open for the
  // caller.
  const int ListFd = ::dup(Fd);
  if (ListFd < 0) return errno;
  DIR* D = ::fdopendir(ListFd);
  if (D == nullptr) {
    const int Error = errno;
    ::close(ListFd);
    return Error;
  }
  ::rewinddir(D);
  int Error = 0;
  for (;;) {
    // errno is cleared before each readdir, so a null return with errno still 0 means the end of
    // the listing, not a read error.
    errno = 0;
    const dirent* E = ::readdir(D);
    if (E == nullptr) {
      Error = errno;
      break;
    }
    const std::string_view Name = E->d_name;
    if (Name == "." || Name == "..") continue;
    Entries.push_back({std::string(Name), E->d_type});
  }
  ::closedir(D);
  return Error;
}

void SortByFoldedName(std::vector<TDirEntry>& Entries) {
  struct TKeyed {
    std::u32string Folded;
    std::size_t Index;
  };
  std::vector<TKeyed> Keys;
  Keys.reserve(Entries.size());
  for (std::size_t I = 0; I < Entries.size(); ++I) {
    // Each name is folded once here rather than on every comparison.
    Keys.push_back({FoldName(Utf8ToString(Entries[I].Name)), I});
  }
  std::sort(Keys.begin(), Keys.end(), [&Entries](const TKeyed& A, const TKeyed& B) {
    // Ties go to the raw bytes, which gives a total order: "A" (0x41) comes before "a" (0x61).
    return A.Folded != B.Folded ? A.Folded < B.Folded
                                : Entries[A.Index].Name < Entries[B.Index].Name;
  });
  std::vector<TDirEntry> Sorted;
  Sorted.reserve(Entries.size());
  for (const TKeyed& K : Keys) Sorted.push_back(std::move(Entries[K.Index]));
  Entries = std::move(Sorted);
}

unsigned char EntryType(int DirFd, const TDirEntry& E) {
  if (E.Type != DT_UNKNOWN) return E.Type;
  struct stat St;
  // AT_SYMLINK_NOFOLLOW makes a link report DT_LNK rather than the type of its target.
  if (::fstatat(DirFd, E.Name.c_str(), &St, AT_SYMLINK_NOFOLLOW) != 0) return DT_UNKNOWN;
  return IFTODT(St.st_mode);
}

int CreateUniqueAt(int DirFd, const std::string& Prefix, std::string& Name, mode_t Mode) {
  int Fd = -1;
  const int Error = MakeUnique(Prefix, Name, [&](const std::string& Try) {
    Fd = RetryOnEintr([&] {
      // O_EXCL makes a name that is already taken fail with EEXIST, which makes MakeUnique try
      // another name.
      return ::openat(DirFd, Try.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, Mode);
    });
    return Fd < 0 ? errno : 0;
  });
  // errno is set again from Error because the calls made after the failing open may have changed
  // it.
  if (Error != 0) errno = Error;
  return Error != 0 ? -1 : Fd;
}

int SymlinkUniqueAt(const std::string& Target, int DirFd, const std::string& Prefix,
                    std::string& Name) {
  return MakeUnique(Prefix, Name, [&](const std::string& Try) {
    return ::symlinkat(Target.c_str(), DirFd, Try.c_str()) == 0 ? 0 : errno;
  });
}

int RenameNoReplaceAt(int DirFd, const std::string& From, const std::string& To) {
  if (::renameat2(DirFd, From.c_str(), DirFd, To.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // EINVAL or ENOSYS means the file system or kernel does not support RENAME_NOREPLACE; any other
  // error is final.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // File systems that cannot rename without replacing: look first.
  struct stat St;
  if (::fstatat(DirFd, To.c_str(), &St, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  return ::renameat(DirFd, From.c_str(), DirFd, To.c_str()) == 0 ? 0 : errno;
}

// ---- TDirStack --------------------------------------------------------------------------------

TDirStack::TDirStack(int RootFd) {
  struct stat St {};
  // A failed root is still pushed as a level with Fd -1, so Fd() and Depth() keep working, and
  // Error() reports the cause.
  if (RootFd < 0) {
    FError = errno != 0 ? errno : EBADF;
    St.st_dev = 0;
    St.st_ino = 0;
  } else if (::fstat(RootFd, &St) != 0) {
    FError = errno;
  }
  FLevels.push_back({RootFd, St.st_dev, St.st_ino});
}

TDirStack::~TDirStack() {
  for (const TLevel& L : FLevels) {
    if (L.Fd >= 0) ::close(L.Fd);
  }
}

int TDirStack::Enter(const std::string& Name) {
  const int Fd = OpenDirAt(this->Fd(), Name.c_str());
  if (Fd < 0) return errno;
  struct stat St;
  if (::fstat(Fd, &St) != 0) {
    const int Error = errno;
    ::close(Fd);
    return Error;
  }
  FLevels.push_back({Fd, St.st_dev, St.st_ino});
  // After the 64th Enter there are 65 levels, and 65 - 0 > 64, so the root's descriptor is closed
  // and FFirstOpen becomes 1.
  if (FLevels.size() - FFirstOpen > kMaxOpen) {
    ::close(FLevels[FFirstOpen].Fd);
    FLevels[FFirstOpen].Fd = -1;
    ++FFirstOpen;
  }
  return 0;
}

int TDirStack::Leave() {
  // The root level can never be left.
  if (FLevels.size() < 2) return EINVAL;
  TLevel& Parent = FLevels[FLevels.size() - 2];
  if (Parent.Fd < 0) {
    const int Fd = OpenDirAt(FLevels.back().Fd, "..");
    if (Fd < 0) return errno;
    struct stat St;
    // The reopened ".." must have the recorded device and inode; otherwise the parent has moved
    // and the walk stops with ESTALE.
    if (::fstat(Fd, &St) != 0 || St.st_dev != Parent.Dev || St.st_ino != Parent.Ino) {
      ::close(Fd);
      return ESTALE;
    }
    Parent.Fd = Fd;
    // Only the parent has been reopened, so the levels below it keep their closed descriptors.
    FFirstOpen = FLevels.size() - 2;
  }
  ::close(FLevels.back().Fd);
  FLevels.pop_back();
  return 0;
}

}  // namespace vyn::detail
