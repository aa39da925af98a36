// The walks that delete, trash, list, count and rename: each on directory descriptors
// (platform/detail/hostdir.h), so none can be led out of its tree and none is bounded by PATH_MAX.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "vyn/filesys/detail/names.h"
#include "vyn/filesys/treeops.h"
#include "vyn/platform/desktop.h"
#include "vyn/platform/detail/hostdir.h"
#include "vyn/platform/exceptions.h"
#include "vyn/platform/paths.h"
#include "vyn/platform/strings.h"

namespace vyn {

namespace {

using detail::TDirEntry;
using detail::TWalkStep;

// True for a file Windows would not delete: no write permission bit at all (a link never is).
bool IsReadOnly(const struct stat& St) {
  return !S_ISLNK(St.st_mode) && (St.st_mode & 0222) == 0;
}

// ---- DelDirTree -----------------------------------------------------------------------------

// Deletes depth first; stops at the first entry that stays, whose name becomes Result.
struct TDeleteWalk {
  TFileOpFailure* Failure;
  detail::TWalkName Path;
  String Result;

  bool Fail(const String& Name, int Error) {
    Result = Name;
    detail::NoteFailure(Failure, Name, Error);
    return false;
  }
  bool List(int, std::vector<TDirEntry>& Entries, int Error) {
    if (Error != 0) return Fail(Path.Dir(), Error);
    detail::SortByFoldedName(Entries);
    return true;
  }
  TWalkStep Visit(int DirFd, TDirEntry& E) {
    struct stat St;
    int Error = 0;
    if (::fstatat(DirFd, E.Name.c_str(), &St, AT_SYMLINK_NOFOLLOW) != 0) {
      Error = errno;
    } else if (S_ISDIR(St.st_mode)) {
      Path.Push(Path.Name(E.Name));
      return TWalkStep::Descend;
    } else if (IsReadOnly(St)) {
      Error = EACCES;
    } else if (::unlinkat(DirFd, E.Name.c_str(), 0) != 0) {
      Error = errno;
    }
    if (Error == 0 || Error == ENOENT) return TWalkStep::Next;  // gone already counts as gone
    Fail(Path.Entry(Path.Name(E.Name)), Error);
    return TWalkStep::Stop;
  }
  bool EnterFailed(const TDirEntry&, int Error) { return Fail(Path.Dir(), Error); }
  bool Leave(int DirFd, const TDirEntry& E) {
    if (::unlinkat(DirFd, E.Name.c_str(), AT_REMOVEDIR) != 0) return Fail(Path.Dir(), errno);
    Path.Pop();
    return true;
  }
};

// ---- ScanFilesToStrList and CountFiles ------------------------------------------------------

// Lists or counts the files of each directory, then goes into its subdirectories in order.
struct TScanWalk {
  String Pattern;
  bool Recursive;
  bool Verbatim;
  TStringList* Listed;
  TScanFilesFeedback Callback;
  TFileOpFailure* Failure;
  detail::TWalkName Path;
  Integer Count = 0;

  bool List(int DirFd, std::vector<TDirEntry>& Entries, int Error) {
    const String& Dir = Path.Dir();
    if (Callback != nullptr) Callback(Dir, Count);
    if (Error != 0) detail::NoteFailure(Failure, Dir, Error);
    // Only a list or a callback shows the order; a bare count takes the entries as they come.
    if (Listed != nullptr || Callback != nullptr) detail::SortByFoldedName(Entries);
    std::vector<TDirEntry> Files, Subdirs;
    for (TDirEntry& E : Entries) {
      const unsigned char Type = detail::EntryType(DirFd, E);
      if (Type == DT_DIR) {
        if (Recursive && E.Name[0] != '.') Subdirs.push_back(std::move(E));  // hidden: not entered
      } else if (Type != DT_UNKNOWN) {
        Files.push_back(std::move(E));
      }
    }
    detail::KeepMatching(Files, Pattern, Path.Verbatim());
    Count += static_cast<Integer>(Files.size());
    if (Listed != nullptr) {
      for (const TDirEntry& E : Files) Listed->Add(Path.Entry(Path.Name(E.Name)));
    }
    Entries = std::move(Subdirs);
    return true;
  }
  TWalkStep Visit(int, TDirEntry& E) {
    // Each level's directory part is upper-cased, as the mask was (a verbatim one keeps its case).
    const String Name = Path.Name(E.Name);
    Path.Push(Verbatim ? Name : UpperCase(Name));
    return TWalkStep::Descend;
  }
  bool EnterFailed(const TDirEntry&, int Error) {
    detail::NoteFailure(Failure, Path.Dir(), Error);
    Path.Pop();
    return true;
  }
  bool Leave(int, const TDirEntry&) {
    Path.Pop();
    return true;
  }
};

Integer ScanMask(const String& Mask, bool Recursive, TStringList* List, TScanFilesFeedback Callback,
                 TFileOpFailure* Failure) {
  String Dir, Name;
  detail::SplitMask(Mask, UpperCase, Dir, Name);
  TScanWalk W{Name,     Recursive, detail::IsVerbatim(Dir), List,
              Callback, Failure,   detail::TWalkName(Dir)};
  detail::TDirStack Dirs(detail::OpenWalkRoot(detail::MaskDirHost(Dir)));
  if (Dirs.Error() != 0) {
    if (Callback != nullptr) Callback(Dir, 0);
    detail::NoteFailure(Failure, Dir, Dirs.Error());
    return 0;
  }
  if (const int Error = detail::WalkTree(Dirs, W); Error != 0) {
    detail::NoteFailure(Failure, W.Path.Dir(), Error);
  }
  return W.Count;
}

// ---- SetAllFilenameCase ---------------------------------------------------------------------

// The host name with its ASCII letters in upper or lower case: what UpperCase or LowerCase makes
// of the name, byte for byte (no other byte of UTF-8 or of a legacy encoding is touched).
std::string ChangeCase(std::string Name, bool Upper) {
  for (char& C : Name) {
    if (Upper && C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
    if (!Upper && C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
  }
  return Name;
}

struct TCaseWalk {
  String Pattern;
  bool Upper;
  detail::TWalkName Path;

  bool List(int, std::vector<TDirEntry>& Entries, int) {
    detail::SortByFoldedName(Entries);
    detail::KeepMatching(Entries, Pattern, Path.Verbatim());
    return true;
  }
  TWalkStep Visit(int DirFd, TDirEntry& E) {
    const std::string NewName = ChangeCase(E.Name, Upper);
    if (NewName != E.Name) {
      if (const int Error = detail::RenameNoReplaceAt(DirFd, E.Name, NewName); Error != 0) {
        throw EInOutError(Error, u"Cannot rename file \"" + Path.Entry(Path.Name(E.Name)) +
                                     u"\" to \"" + Path.Entry(Path.Name(NewName)) + u"\": " +
                                     ErrnoText(Error));
      }
      E.Name = NewName;
    }
    // Only a directory with no other attribute is descended: not hidden, not read-only.
    struct stat St;
    if (E.Name[0] == '.' || ::fstatat(DirFd, E.Name.c_str(), &St, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISDIR(St.st_mode) || (St.st_mode & 0222) == 0) {
      return TWalkStep::Next;
    }
    Path.Push(Path.Name(E.Name));
    return TWalkStep::Descend;
  }
  bool EnterFailed(const TDirEntry&, int) {
    Path.Pop();
    return true;
  }
  bool Leave(int, const TDirEntry&) {
    Path.Pop();
    return true;
  }
};

// ---- DeleteFiles and MoveToRecycleBin -------------------------------------------------------

// Calls Visit(DirFd, entry, name, host directory) for every file the mask matches as DeleteFiles
// chooses them: not hidden, no directory. The name is the mask's directory part and the entry's.
template <typename FVisit>
void ForEachDeletable(const String& Mask, TFileOpFailure* Failure, FVisit Visit) {
  const String Full = detail::IsVerbatim(Mask) ? Mask : ExpandFileName(Mask);
  String Dir, Name;
  detail::SplitMask(Full, nullptr, Dir, Name);
  const std::string Host = detail::MaskDirHost(Dir);
  const detail::TFdCloser DirFd{detail::OpenWalkRoot(Host)};
  if (DirFd.Fd < 0) {
    if (errno != ENOENT) detail::NoteFailure(Failure, Dir, errno);
    return;
  }
  std::vector<TDirEntry> Entries;
  if (const int Error = detail::ListDirectory(DirFd.Fd, Entries); Error != 0) {
    detail::NoteFailure(Failure, Dir, Error);
    return;
  }
  detail::SortByFoldedName(Entries);
  detail::KeepMatching(Entries, Name, detail::IsVerbatim(Dir));
  for (const TDirEntry& E : Entries) {
    if (E.Name[0] == '.' || detail::EntryType(DirFd.Fd, E) == DT_DIR) continue;
    Visit(DirFd.Fd, E, detail::JoinName(Dir, detail::EntryName(E.Name, detail::IsVerbatim(Dir))),
          Host);
  }
}

}  // namespace

String DelDirTree(const String& Directory, TFileOpFailure* Failure) {
  if (Directory.empty()) return {};
  const String Dir = detail::WithSeparator(Directory);
  std::string Host = HostPath(Directory);
  while (Host.size() > 1 && Host.back() == '/') Host.pop_back();
  TDeleteWalk W{Failure, detail::TWalkName(Dir), {}};
  struct stat St;
  if (Host.empty() || ::lstat(Host.c_str(), &St) != 0) {
    W.Fail(Dir, Host.empty() ? ENOENT : errno);
    return W.Result;
  }
  if (S_ISLNK(St.st_mode)) {  // the link goes, never what it points at
    if (::unlink(Host.c_str()) != 0) W.Fail(Dir, errno);
    return W.Result;
  }
  if (!S_ISDIR(St.st_mode)) {
    W.Fail(Dir, ENOTDIR);
    return W.Result;
  }
  detail::TDirStack Dirs(detail::OpenDirAt(AT_FDCWD, Host.c_str()));
  if (Dirs.Error() != 0) {
    W.Fail(Dir, Dirs.Error());
    return W.Result;
  }
  if (const int Error = detail::WalkTree(Dirs, W); Error != 0) W.Fail(W.Path.Dir(), Error);
  if (W.Result.empty() && ::rmdir(Host.c_str()) != 0) W.Fail(Dir, errno);
  return W.Result;
}

Integer DeleteFiles(const String& Mask, TFileOpFailure* Failure) {
  Integer Deleted = 0;
  ForEachDeletable(Mask, Failure,
                   [&](int DirFd, const TDirEntry& E, const String& Name, const std::string&) {
                     struct stat St;
                     int Error = 0;
                     if (::fstatat(DirFd, E.Name.c_str(), &St, AT_SYMLINK_NOFOLLOW) != 0) {
                       Error = errno;
                     } else if (IsReadOnly(St)) {
                       Error = EACCES;
                     } else if (::unlinkat(DirFd, E.Name.c_str(), 0) != 0) {
                       Error = errno;
                     }
                     if (Error != 0) {
                       detail::NoteFailure(Failure, Name, Error);
                     } else {
                       ++Deleted;
                     }
                   });
  return Deleted;
}

Integer MoveToRecycleBin(const String& Mask, TFileOpFailure* Failure) {
  Integer Moved = 0;
  ForEachDeletable(Mask, Failure,
                   [&](int, const TDirEntry& E, const String& Name, const std::string& Host) {
                     // The desktop's trash takes a path: the entry in the directory just listed.
                     String Reason;
                     const std::string Path = (Host == "/" ? std::string() : Host) + "/" + E.Name;
                     if (MoveFileToTrash(HostPathName(Path), &Reason)) {
                       ++Moved;
                     } else {
                       detail::NoteFailure(Failure, Name, EIO, Reason);
                     }
                   });
  return Moved;
}

void ScanFilesToStrList(const String& Mask, bool Recursive, TStringList* List,
                        TScanFilesFeedback Callback, TFileOpFailure* Failure) {
  if (List == nullptr) return;
  ScanMask(Mask, Recursive, List, Callback, Failure);
}

Integer CountFiles(const String& Mask, bool Recursive, TScanFilesFeedback Callback,
                   TFileOpFailure* Failure) {
  return ScanMask(Mask, Recursive, nullptr, Callback, Failure);
}

void SetAllFilenameCase(const String& Mask, bool UpperCase) {
  String Dir, Name;
  detail::SplitMask(Mask, LowerCase, Dir, Name);
  detail::TDirStack Dirs(detail::OpenWalkRoot(detail::MaskDirHost(Dir)));
  if (Dirs.Error() != 0) return;
  TCaseWalk W{Name, UpperCase, detail::TWalkName(Dir)};
  detail::WalkTree(Dirs, W);
}

}  // namespace vyn
