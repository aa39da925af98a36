// File search, file attributes and dates, and making a directory with all its parents.
//
//   TSearchRec F;
//   if (FindFirst(u"C:\\data\\*.txt", faAnyFile, F) == 0) {
//     do {
//       if ((F.Attr & faDirectory) == 0) Total += F.Size;   // F.Name: "Run1.TXT", as stored
//     } while (FindNext(F) == 0);
//     FindClose(F);
//   }
//   ForceDirectories(u"C:\\tmp\\a\\b\\c");                  // makes a, b and c as needed
//
// Names are Windows-form names mapped onto the host as paths.h describes (verbatim host names from
// HostPathName included). None of these functions throws for a bad name or a host failure: they
// answer with an error code, -1 or false.
//
// Attributes. The host has no attribute bits of the Windows kind; an entry's attribute set is made
// from what the host says of it:
//   faReadOnly  0x01  nobody may write it (no write permission bit in its mode)
//   faHidden    0x02  its name begins with "."
//   faSysFile   0x04  neither a regular file, a directory nor a symbolic link: a FIFO, socket or
//                     device (reading one may block, so copies and walks keep away from them)
//   faVolumeID  0x08  never set (the host has no volume-label entries)
//   faDirectory 0x10  a directory, not reached through a symbolic link
//   faArchive   0x20  every entry that is not a directory
//   faSymLink   0x400 a symbolic link. A link never has faDirectory, even when it points at a
//                     directory, so a walk that descends on faDirectory never follows a link (it
//                     cannot loop or leave its tree); its Size and TimeStamp are those of the entry
//                     it points at, or of the link itself when that does not exist.
// faAnyFile (0x1FF) asks for every entry.
#pragma once

#include <memory>
#include <string>

#include "vyn/platform/export.h"
#include "vyn/platform/types.h"

namespace vyn {

inline constexpr Integer faReadOnly = 0x01;
inline constexpr Integer faHidden = 0x02;
inline constexpr Integer faSysFile = 0x04;
inline constexpr Integer faVolumeID = 0x08;
inline constexpr Integer faDirectory = 0x10;
inline constexpr Integer faArchive = 0x20;
inline constexpr Integer faSymLink = 0x400;
inline constexpr Integer faAnyFile = 0x1FF;

namespace detail {
struct TFindState;
}

// One entry found by FindFirst or FindNext, and the open search. Destroying it closes the search.
struct VYN_API TSearchRec {
  TSearchRec();
  ~TSearchRec();
  TSearchRec(TSearchRec&&) noexcept;
  TSearchRec& operator=(TSearchRec&&) noexcept;

  String Name;              // the entry's name as stored (host bytes read as paths.h says)
  Int64 Size = 0;           // in bytes; 0 for a directory
  Integer Attr = 0;         // the attribute set described above
  TDateTime TimeStamp = 0;  // last modification, local time
  // The entry on the host: the directory searched (absolute, no trailing "/" except for the root)
  // and the entry's name in the host's own bytes. HostDir + "/" + HostName reaches the entry
  // exactly, whatever characters its name holds ("\" included), so a walk that goes on from host
  // names never leaves the directory it searched.
  std::string HostDir;
  std::string HostName;

  std::unique_ptr<detail::TFindState> FindHandle;  // the open search; null once closed
};

// Opens a search for the entries that Path names: a directory part and a last component that may
// hold the wildcards "*" (any run of characters) and "?" (one character), matched without regard
// to case (as paths.h compares names); "*.*" matches every name, also one without a dot. A last
// component without wildcards names one entry (found with the case lookup of paths.h: the entry of
// exactly that name, else one that differs in case). In a verbatim name (HostPathName) the
// directory is taken exactly as given and only the last component is compared so. An entry
// is found when it matches and has no bit among faHidden, faSysFile, faVolumeID and faDirectory
// that Attr lacks (so 0x20 finds the files that are neither hidden nor special, 0x10 adds the
// directories, faAnyFile finds all). "." and ".." are never reported. The entries come in the
// order of their names folded to lower case (ties in the order of their bytes), the same order on
// every run.
// Returns 0 with F holding the first entry, or a non-zero error code (an errno value: ENOENT when
// nothing matches, the host's reason when the directory cannot be read) with F closed. A search
// that was left open in F is closed first.
VYN_API Integer FindFirst(const String& Path, Integer Attr, TSearchRec& F);
// Moves F to the next entry: 0, or non-zero (ENOENT) when there is none left, F staying open until
// FindClose. An entry removed since FindFirst is passed over.
VYN_API Integer FindNext(TSearchRec& F);
// Ends the search and releases what it holds; closing a closed search does nothing.
VYN_API void FindClose(TSearchRec& F);

// True when Name matches Mask with the wildcard rules of FindFirst.
VYN_API bool MatchesMask(const String& Name, const String& Mask);

// The attribute set of the entry Name reaches (a symbolic link as itself, as FindFirst reports
// it), or -1 when there is none.
VYN_API Integer FileGetAttr(const String& FileName);
// Sets or clears faReadOnly, the only attribute the host keeps apart from the name: setting it
// removes every write permission bit, clearing it gives the owner write permission (a link's
// target is changed). The other bits are ignored. False when the entry cannot be changed.
VYN_API bool FileSetAttr(const String& FileName, Integer Attr);

// The last modification time of the file (symbolic links followed), local time; -1 when the name
// reaches nothing.
VYN_API TDateTime FileAge(const String& FileName);
// Sets the last modification time (local time, to the millisecond). False when it cannot be set.
VYN_API bool FileSetDate(const String& FileName, TDateTime Age);

// Makes the directory with every missing parent. True when it exists afterwards (also when it
// existed before); false for an empty name, when a component exists and is not a directory, or
// when one cannot be made (errno says why).
VYN_API bool ForceDirectories(const String& Directory);

}  // namespace vyn
