// Directories walked and changed through descriptors, as rm, cp and find do: every entry is reached
// from the open directory that holds it (openat, fstatat, unlinkat, mkdirat), never by a path
// string joined again, so a directory swapped for a symbolic link while a walk runs cannot lead
// the walk out of its tree, and the depth of a tree is bounded neither by PATH_MAX nor by the
// number of descriptors a process may hold.
//
//   detail::TDirStack Dirs(detail::OpenDirAt(AT_FDCWD, "/tmp/tree"));
//   struct TCounter {
//     Integer Files = 0;
//     bool List(int, std::vector<detail::TDirEntry>&, int Error) { return Error == 0; }
//     detail::TWalkStep Visit(int DirFd, detail::TDirEntry& E) {
//       if (detail::EntryType(DirFd, E) == DT_DIR) return detail::TWalkStep::Descend;
//       ++Files;
//       return detail::TWalkStep::Next;
//     }
//     bool EnterFailed(const detail::TDirEntry&, int) { return true; }
//     bool Leave(int, const detail::TDirEntry&) { return true; }
//   } Counter;
//   int Error = detail::WalkTree(Dirs, Counter);
#pragma once

#include <dirent.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace vyn::detail {

// Calls Call again for as long as a signal interrupts it (-1 with errno EINTR).
template <typename TCall>
auto RetryOnEintr(TCall Call) -> decltype(Call()) {
  for (;;) {
    const auto Result = Call();
    if (Result != -1 || errno != EINTR) return Result;
  }
}

// Closes a descriptor on leaving (-1: nothing to close).
struct TFdCloser {
  int Fd;
  ~TFdCloser() {
    if (Fd >= 0) ::close(Fd);
  }
};

// The process's file-mode creation mask (read without changing it for more than an instant).
mode_t CurrentUmask();

// Opens the directory a walk starts from: Host is a path of the caller's, so links on the way, its
// last component included, are followed as the caller's own. -1 with errno (ENOENT for "").
int OpenWalkRoot(const std::string& Host);

// Opens the directory Name in the directory At (a descriptor or AT_FDCWD) for reading, never
// through a symbolic link as its last component. The descriptor, or -1 with errno (ELOOP or
// ENOTDIR when Name is a link or no directory).
int OpenDirAt(int At, const char* Name);

// One entry of a directory: its name in the host's bytes and its d_type (DT_UNKNOWN where the file
// system does not tell).
struct TDirEntry {
  std::string Name;
  unsigned char Type = DT_UNKNOWN;
};

// Reads every entry of the directory Fd but "." and ".." into Entries (replacing what it held).
// Fd stays open where it was (a duplicate is read). errno is read right after each readdir call,
// so nothing done meanwhile can make a read error look like the end of the listing. 0 or errno.
int ListDirectory(int Fd, std::vector<TDirEntry>& Entries);

// Puts Entries in the order in which FindFirst reports names: by their names compared without
// regard to case (paths.h), names that compare equal in the order of their bytes.
void SortByFoldedName(std::vector<TDirEntry>& Entries);

// The type (DT_DIR, DT_REG, DT_LNK, ...) of the entry E of the directory DirFd: its d_type, else
// what fstatat says of the entry itself (a link is a link). DT_UNKNOWN when it is gone.
unsigned char EntryType(int DirFd, const TDirEntry& E);

// Creates a new empty file in the directory DirFd under a fresh name that begins with Prefix
// (O_EXCL, close-on-exec, permission bits Mode less the umask; Name receives the name). The
// descriptor, or -1 with errno. Whoever makes a name this way is the only one who may remove it.
int CreateUniqueAt(int DirFd, const std::string& Prefix, std::string& Name, mode_t Mode = 0600);
// The same for a symbolic link to Target: 0 or errno.
int SymlinkUniqueAt(const std::string& Target, int DirFd, const std::string& Prefix,
                    std::string& Name);

// Renames From to To, both in the directory DirFd, never replacing an entry To: 0 or errno
// (EEXIST when To exists).
int RenameNoReplaceAt(int DirFd, const std::string& From, const std::string& To);

// The open directories from the root of a walk down to where the walk stands. At most kMaxOpen
// of them are held open; a directory whose descriptor was given up is opened again through ".."
// of the one below it when the walk comes back, and must then be the very directory it was (same
// device and inode), or the walk has to stop.
class TDirStack {
 public:
  static constexpr std::size_t kMaxOpen = 64;

  // Takes RootFd (an open directory, or -1: then Error() tells why it could not be opened).
  explicit TDirStack(int RootFd);
  ~TDirStack();
  TDirStack(const TDirStack&) = delete;
  TDirStack& operator=(const TDirStack&) = delete;

  // The errno that kept the root from opening; 0 when the stack stands.
  int Error() const { return FError; }
  // The directory where the walk stands.
  int Fd() const { return FLevels.back().Fd; }
  // 0 at the root.
  std::size_t Depth() const { return FLevels.size() - 1; }
  // Goes down into the subdirectory Name of the current directory (never through a link): 0 or
  // errno, the stack unchanged.
  int Enter(const std::string& Name);
  // Goes back up to the parent: 0, or errno (ESTALE when the parent is no longer where it was).
  int Leave();

 private:
  struct TLevel {
    int Fd;
    dev_t Dev;
    ino_t Ino;
  };
  std::vector<TLevel> FLevels;
  std::size_t FFirstOpen = 0;  // levels below this one have given up their descriptors
  int FError = 0;
};

// What a walker wants done after visiting an entry.
enum class TWalkStep { Next, Descend, Stop };

// Walks the tree below the root of Dirs depth first, asking the walker W:
//   bool W.List(int DirFd, std::vector<TDirEntry>& Entries, int Error)  the entries of the
//       directory DirFd as listed (Error: why it could not be listed; Entries then empty). It may
//       sort or filter them, and returns false to stop the walk.
//   TWalkStep W.Visit(int DirFd, TDirEntry& E)  each entry of the current directory DirFd in
//       turn: Descend enters E by its Name (which the walker may have changed: a rename), Stop
//       ends the walk.
//   bool W.EnterFailed(const TDirEntry& E, int Error)  E could not be entered; false stops.
//   bool W.Leave(int DirFd, const TDirEntry& E)  after the entries of E, back in its parent
//       DirFd; false stops.
// Returns 0 when the walk went through or the walker stopped it, else the errno that ended it (a
// parent that could not be found again).
template <typename TWalker>
int WalkTree(TDirStack& Dirs, TWalker& W) {
  struct TLevel {
    std::vector<TDirEntry> Entries;
    std::size_t Next = 0;
    TDirEntry Self;
  };
  std::vector<TLevel> Levels(1);
  const auto ListHere = [&Dirs, &W](TLevel& L) {
    const int Error = ListDirectory(Dirs.Fd(), L.Entries);
    if (Error != 0) L.Entries.clear();
    return W.List(Dirs.Fd(), L.Entries, Error);
  };
  if (!ListHere(Levels.back())) return 0;
  for (;;) {
    TLevel& L = Levels.back();
    if (L.Next < L.Entries.size()) {
      TDirEntry& E = L.Entries[L.Next++];
      const TWalkStep Step = W.Visit(Dirs.Fd(), E);
      if (Step == TWalkStep::Stop) return 0;
      if (Step == TWalkStep::Next) continue;
      if (const int Error = Dirs.Enter(E.Name); Error != 0) {
        if (!W.EnterFailed(E, Error)) return 0;
        continue;
      }
      TLevel Sub;
      Sub.Self = std::move(E);
      Levels.push_back(std::move(Sub));
      if (!ListHere(Levels.back())) return 0;
      continue;
    }
    if (Levels.size() == 1) return 0;
    const TDirEntry Self = std::move(L.Self);
    Levels.pop_back();
    if (const int Error = Dirs.Leave(); Error != 0) return Error;
    if (!W.Leave(Dirs.Fd(), Self)) return 0;
  }
}

}  // namespace vyn::detail
