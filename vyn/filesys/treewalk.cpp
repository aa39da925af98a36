// The walks that delete, trash, list, count and rename.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "vyn/filesys/detail/names.h"
#include "vyn/filesys/treeops.h"
#include "vyn/platform/desktop.h"
#include "vyn/platform/exceptions.h"
#include "vyn/platform/findfile.h"
#include "vyn/platform/paths.h"
#include "vyn/platform/strings.h"

namespace vyn {

namespace {

void Note(TFileOpFailure* Failure, const String& Name, int Error, const String& Reason = {}) {
  if (Failure == nullptr || Failure->ErrorCode != 0) return;
  Failure->FileName = Name;
  Failure->ErrorCode = Error;
  Failure->Reason = Reason.empty() ? ErrnoText(Error) : Reason;
}

// Removes the entry at host path Host that is not a directory, as Windows deletes a file: a
// read-only file stays (EACCES). Gives 0 or an errno value.
int EraseEntry(const std::string& Host, Integer Attr) {
  if ((Attr & faReadOnly) != 0) return EACCES;
  return ::unlink(Host.c_str()) == 0 ? 0 : errno;
}

// DelDirTree of the host directory Host, named Dir (ending in "\") in results.
String DelTree(const std::string& Host, const String& Dir, TFileOpFailure* Failure) {
  TSearchRec F;
  String Result;
  Integer Rc = FindFirst(detail::HostMask(Host, u"*.*"), faAnyFile, F);
  if (Rc != 0 && Rc != ENOENT) {
    Note(Failure, Dir, Rc);
    return Dir;
  }
  for (; Rc == 0 && Result.empty(); Rc = FindNext(F)) {
    const std::string Entry = detail::EntryHostPath(F);
    if ((F.Attr & faDirectory) != 0) {
      Result = DelTree(Entry, detail::WithSeparator(detail::JoinName(Dir, F.Name)), Failure);
    } else if (const int Error = EraseEntry(Entry, F.Attr); Error != 0) {
      Result = detail::JoinName(Dir, F.Name);
      Note(Failure, Result, Error);
    }
  }
  FindClose(F);
  if (Result.empty() && ::rmdir(Host.c_str()) != 0) {
    Result = Dir;
    Note(Failure, Dir, errno);
  }
  return Result;
}

// Calls Visit(F, name) for every file the mask matches as DeleteFiles chooses them: not hidden,
// no directory, no volume label. The name is the mask's directory part and the entry's name.
template <typename FVisit>
void ForEachDeletable(const String& Mask, FVisit Visit) {
  const String Full = detail::IsVerbatim(Mask) ? Mask : ExpandFileName(Mask);
  String Dir, Name;
  detail::SplitMask(Full, nullptr, Dir, Name);
  TSearchRec F;
  for (Integer Rc = FindFirst(Full, faAnyFile, F); Rc == 0; Rc = FindNext(F)) {
    if (F.Name.starts_with(u'.') || (F.Attr & (faVolumeID | faDirectory)) != 0) continue;
    Visit(F, detail::JoinName(Dir, F.Name));
  }
}

// The walk of ScanFilesToStrList and CountFiles below the host directory Host, named Dir (upper
// case, ending in "\"), for entries matching Name.
void Scan(const std::string& Host, const String& Dir, const String& Name, bool Recursive,
          TStringList* List, TScanFilesFeedback Callback, Integer& Count, TFileOpFailure* Failure) {
  if (Callback != nullptr) Callback(Dir, Count);
  const auto Found = [&](const TSearchRec& F) {
    if (List != nullptr) List->Add(detail::JoinName(Dir, F.Name));
    ++Count;
  };
  TSearchRec F;
  std::vector<std::pair<std::string, String>> Subdirs;  // host path, name
  if (Name.find_first_of(u"*?") != String::npos) {
    // One pass over the directory gives its matching files and, in the same order as a search
    // of its own would, its subdirectories (the hidden ones are not entered).
    Integer Rc = FindFirst(detail::HostMask(Host, u"*.*"), faAnyFile, F);
    if (Rc != 0 && Rc != ENOENT) Note(Failure, Dir, Rc);
    for (; Rc == 0; Rc = FindNext(F)) {
      if ((F.Attr & faDirectory) == 0) {
        if (MatchesMask(F.Name, Name)) Found(F);
      } else if (Recursive && (F.Attr & faHidden) == 0) {
        Subdirs.emplace_back(detail::EntryHostPath(F), F.Name);
      }
    }
  } else {
    Integer Rc = FindFirst(detail::HostMask(Host, Name), faAnyFile, F);
    if (Rc != 0 && Rc != ENOENT) Note(Failure, Dir, Rc);
    for (; Rc == 0; Rc = FindNext(F)) {
      if ((F.Attr & faDirectory) == 0) Found(F);
    }
    for (Rc = Recursive ? FindFirst(detail::HostMask(Host, u"*.*"), faDirectory, F) : ENOENT;
         Rc == 0; Rc = FindNext(F)) {
      if ((F.Attr & faDirectory) != 0) Subdirs.emplace_back(detail::EntryHostPath(F), F.Name);
    }
  }
  FindClose(F);
  for (const auto& [SubHost, SubName] : Subdirs) {
    // Each level's directory part is upper-cased, as the mask was (a verbatim one keeps its case).
    const String Sub = detail::IsVerbatim(Dir) ? SubName : UpperCase(SubName);
    Scan(SubHost, detail::WithSeparator(detail::JoinName(Dir, Sub)), Name, Recursive, List,
         Callback, Count, Failure);
  }
}

// The walk of ScanFilesToStrList and CountFiles from a mask.
Integer ScanMask(const String& Mask, bool Recursive, TStringList* List, TScanFilesFeedback Callback,
                 TFileOpFailure* Failure) {
  String Dir, Name;
  detail::SplitMask(Mask, UpperCase, Dir, Name);
  Integer Count = 0;
  // The directory, found with the case lookup; below it the walk goes by host names.
  std::string Host = HostPath(Dir.empty() ? String(u".") : Dir);
  while (Host.size() > 1 && Host.back() == '/') Host.pop_back();
  struct stat St;
  if (Host.empty() || ::stat(Host.c_str(), &St) != 0 || !S_ISDIR(St.st_mode)) {
    if (Callback != nullptr) Callback(Dir, Count);
    Note(Failure, Dir, Host.empty() ? ENOENT : (errno != 0 ? errno : ENOTDIR));
    return Count;
  }
  Scan(Host, Dir, Name, Recursive, List, Callback, Count, Failure);
  return Count;
}

String ChangeCase(const String& S, bool Upper) {
  return Upper ? UpperCase(S) : LowerCase(S);
}

// SetAllFilenameCase in the host directory Host, named Dir in messages.
void SetCase(const std::string& Host, const String& Dir, const String& Name, bool Upper) {
  TSearchRec F;
  for (Integer Rc = FindFirst(detail::HostMask(Host, Name), faAnyFile, F); Rc == 0;
       Rc = FindNext(F)) {
    const std::string Old = detail::EntryHostPath(F);
    const String NewName = ChangeCase(F.Name, Upper);
    std::string New = Old;
    if (NewName != F.Name) {
      New = (F.HostDir == "/" ? std::string() : F.HostDir) + "/" + StringToUtf8(NewName);
      if (!RenameFile(HostPathName(Old), HostPathName(New))) {
        const int Error = errno;
        throw EInOutError(Error, u"Cannot rename file \"" + detail::JoinName(Dir, F.Name) +
                                     u"\" to \"" + detail::JoinName(Dir, NewName) + u"\": " +
                                     ErrnoText(Error));
      }
    }
    if (F.Attr == faDirectory) {
      SetCase(New, detail::WithSeparator(detail::JoinName(Dir, NewName)), Name, Upper);
    }
  }
}

}  // namespace

String DelDirTree(const String& Directory, TFileOpFailure* Failure) {
  if (Directory.empty()) return {};
  const String Dir = detail::WithSeparator(Directory);
  std::string Host = HostPath(Directory);
  while (Host.size() > 1 && Host.back() == '/') Host.pop_back();
  struct stat St;
  if (Host.empty() || ::lstat(Host.c_str(), &St) != 0) {
    Note(Failure, Dir, Host.empty() ? ENOENT : errno);
    return Dir;
  }
  if (S_ISLNK(St.st_mode)) {  // the link goes, never what it points at
    if (::unlink(Host.c_str()) == 0) return {};
    Note(Failure, Dir, errno);
    return Dir;
  }
  if (!S_ISDIR(St.st_mode)) {
    Note(Failure, Dir, ENOTDIR);
    return Dir;
  }
  return DelTree(Host, Dir, Failure);
}

Integer DeleteFiles(const String& Mask, TFileOpFailure* Failure) {
  Integer Deleted = 0;
  ForEachDeletable(Mask, [&](const TSearchRec& F, const String& Name) {
    if (const int Error = EraseEntry(detail::EntryHostPath(F), F.Attr); Error != 0) {
      Note(Failure, Name, Error);
    } else {
      ++Deleted;
    }
  });
  return Deleted;
}

Integer MoveToRecycleBin(const String& Mask, TFileOpFailure* Failure) {
  Integer Moved = 0;
  ForEachDeletable(Mask, [&](const TSearchRec& F, const String& Name) {
    String Reason;
    if (MoveFileToTrash(HostPathName(detail::EntryHostPath(F)), &Reason)) {
      ++Moved;
    } else {
      Note(Failure, Name, EIO, Reason);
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
  std::string Host = HostPath(Dir.empty() ? String(u".") : Dir);
  while (Host.size() > 1 && Host.back() == '/') Host.pop_back();
  if (Host.empty()) return;
  SetCase(Host, Dir, Name, UpperCase);
}

}  // namespace vyn
