// What the file-system unit's sources share: the split of a name into its parts and the walk of a
// directory on the host.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "vyn/filesys/treeops.h"
#include "vyn/platform/detail/hostdir.h"
#include "vyn/platform/findfile.h"
#include "vyn/platform/types.h"

namespace vyn::detail {

// The directory part of a name: up to and including its last "\" or ":"; "" when it has neither.
String DirPart(const String& FileName);
// The file-name part: what follows the last "\" or ":".
String NamePart(const String& FileName);

// True for a verbatim host name (HostPathName): its separator is "/" and its case is the host's.
bool IsVerbatim(const String& Name);
// Name inside the directory Dir: joined with "/" for a verbatim Dir, else with "" (none added
// when Dir is empty or ends with its separator).
String JoinName(const String& Dir, const String& Name);
// Dir with its trailing separator ("/" for a verbatim name, else ""); "" stays "".
String WithSeparator(const String& Dir);
// Splits a search mask into its directory part (with its separator) and its last component; a
// mask that is not verbatim is first cased by Fold (UpperCase, LowerCase, or null to keep it).
void SplitMask(const String& Mask, String (*Fold)(std::u16string_view), String& Dir, String& Name);

// The name of the host entry Host as a walk reports it: in a verbatim walk with its bytes kept as
// HostPathName keeps them (so that the name opens that very entry), else read as paths.h reads
// host names.
String EntryName(const std::string& Host, bool Verbatim);

// The name of the directory a walk stands in (with its trailing separator), grown and cut back as
// the walk goes down and up: one string, so a deep walk costs no more than its depth in names.
class TWalkName {
 public:
  explicit TWalkName(const String& Root)
      : FName(WithSeparator(Root)), FVerbatim(IsVerbatim(Root)) {}
  const String& Dir() const { return FName; }
  bool Verbatim() const { return FVerbatim; }
  // Dir() joined with an entry's name.
  String Entry(const String& Name) const { return JoinName(FName, Name); }
  // The name of the host entry Host as this walk reports it (see EntryName).
  String Name(const std::string& Host) const { return EntryName(Host, FVerbatim); }
  void Push(const String& Sub) {
    // Dir() is "", the verbatim prefix alone, or ends with its separator.
    FLengths.push_back(FName.size());
    FName += Sub;  // in place: a new string each level would cost the square of the depth
    FName.push_back(Separator());
  }
  void Pop() {
    FName.resize(FLengths.back());
    FLengths.pop_back();
  }

 private:
  char16_t Separator() const { return FVerbatim ? u'/' : u'\\'; }

  String FName;
  bool FVerbatim;
  std::vector<std::size_t> FLengths;
};

// Text with blanks (U+0020) removed at both ends.
String TrimBlanks(const String& Text);

// The host directory of a mask's directory part Dir (as SplitMask gives it): the working
// directory "." when Dir is empty or only the verbatim prefix; no trailing "/" but for the root.
// "" when Dir names no host directory.
std::string MaskDirHost(const String& Dir);

// Keeps of Entries (in FindFirst order) those that the last component Pattern of a mask finds as
// FindFirst would: with wildcards every match, without them the entry of exactly that name, else
// its first case twin. Entry names are read as EntryName reads them.
void KeepMatching(std::vector<TDirEntry>& Entries, const String& Pattern, bool Verbatim);

// Records a failure in Failure (may be null): the first one in its fields, every one in its
// count and through its OnFailure. Reason "" stands for the errno's text.
void NoteFailure(TFileOpFailure* Failure, const String& Name, int Error, const String& Reason = {});

// The search mask for the entries matching Pattern in the host directory HostDir, exactly there
// (a verbatim name: no case lookup, no name mapping).
String HostMask(const std::string& HostDir, const String& Pattern);
// The host path of the entry F found.
std::string EntryHostPath(const TSearchRec& F);

}  // namespace vyn::detail
