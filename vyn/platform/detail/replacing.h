// The replacing write (see WriteTextFileReplacing in textfile.h) for writers that put bytes on a
// file descriptor: the new content goes to a temporary file beside the target and replaces the
// target only when it is complete.
//
//   detail::TReplacingFile Out(Name, CreateMode);  // EInOutError when it cannot be created
//   ... write(Out.Fd(), ...) ...
//   Out.Commit(true);                              // synced, then renamed over the target
//   // leaving without Commit removes the temporary file; the target stays as it was
//
// What it finds under the target's name is looked at (fstatat) before anything is opened:
// - a directory is refused (EISDIR);
// - a regular file is replaced, keeping its permission bits and, where the process may give them
//   (fchown), its owner and group; the set-user-ID and set-group-ID bits stay only with the owner
//   and group they belong to. A file with several hard links, or one in a directory where no new
//   name may be made while the file itself may be written, is overwritten in place once the new
//   content is complete (it stays one file under every name, with its owner);
// - the rest depends on the rule (TTargetRule).
// The temporary file has a fresh name beginning with ".vyn-" made with O_EXCL; only that name is
// ever removed.
#pragma once

#include <sys/types.h>

#include <string>

#include "vyn/platform/types.h"

namespace vyn::detail {

// What a replacing write does with a target that is not a plain regular file.
enum class TTargetRule : unsigned char {
  // A save: the name form follows symbolic links to the file they point at (which may not exist
  // yet); a device or a named pipe is written to directly, as it goes; a file whose permission
  // bits forbid writing is replaced all the same when its directory allows it.
  Save,
  // A copy: the name form follows links as a save does; the descriptor form replaces a link by
  // the new file, never writing through it. Anything that is no regular file (a device, pipe or
  // socket) is refused without being opened (ENOTSUP, "not a regular file"), and so is a file
  // that the process may not write (EACCES), as cp refuses it.
  Copy,
};

class TReplacingFile {
 public:
  // The target FName (a Windows-form or verbatim name). The temporary file gets the permission
  // bits of the file it will replace, else Mode (masked by the umask), else those of a new file
  // (0666 masked) when Mode is 0. Raises EInOutError "Cannot create file" naming FName.
  explicit TReplacingFile(const String& FName, mode_t Mode = 0,
                          TTargetRule Rule = TTargetRule::Save);
  // The target is the entry Name of the open directory DirFd (which must stay open while this
  // lives), never reached through a link (only the directory matters, however it was reached);
  // ShownName names it in errors.
  TReplacingFile(int DirFd, const std::string& Name, const String& ShownName, mode_t Mode,
                 TTargetRule Rule);
  ~TReplacingFile();
  TReplacingFile(const TReplacingFile&) = delete;
  TReplacingFile& operator=(const TReplacingFile&) = delete;

  int Fd() const { return FFd; }
  // A host path that opens the temporary file (the target's own for a device or a pipe).
  const std::string& TempPath() const { return FTempPath; }
  // True when the target exists (and will be replaced).
  bool Replaces() const { return FExists; }
  // True when the new content goes over the target in place (see above): the temporary file's
  // permission bits and dates then do not reach the target.
  bool InPlace() const { return FInPlace || FLinked; }

  // Puts the content in place: synced to the disk first when Sync is set or a file is replaced,
  // then renamed over the target, or written over it in place. Raises EInOutError naming the
  // target; the target is then unchanged (except one written in place, which may be partly
  // written).
  void Commit(bool Sync);

 private:
  void Open(mode_t Mode, TTargetRule Rule);

  String FShown;
  int FDir = -1;         // the directory of the target, held open
  bool FOwnsDir = true;  // the name form opened it; the descriptor form's belongs to the caller
  std::string FName;     // the target's name in it
  std::string FTemp;     // the temporary file's name in it ("" when it has none)
  std::string FTempPath;
  int FFd = -1;
  bool FExists = false;
  bool FLinked = false;   // the target has several hard links
  bool FInPlace = false;  // no new name can be made beside the target
  bool FSpecial = false;  // the target is a device or a pipe, written to directly
  bool FDone = false;
};

// Gives the open file Fd the permission bits Mode, less the set-user-ID bit unless the file
// belongs to Owner and the set-group-ID bit unless it belongs to Group. 0 or errno.
int SetModeForOwner(int Fd, mode_t Mode, uid_t Owner, gid_t Group);

}  // namespace vyn::detail
