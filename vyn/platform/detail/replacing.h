// The replacing write (see WriteTextFileReplacing in textfile.h) for writers that put bytes on a
// file descriptor: the new content goes to a temporary file beside the real target (symbolic links
// followed) and replaces the target only when it is complete. A target that is neither a regular
// file nor a directory (a device such as /dev/null, a named pipe) cannot be replaced: it is
// written to directly, as it goes.
//
//   detail::TReplacingFile Out(Name, CreateMode);  // EInOutError when it cannot be created
//   ... write(Out.Fd(), ...) ...
//   Out.Commit(true);                              // synced, then renamed over the target
//   // leaving without Commit removes the temporary file; the target stays as it was
#pragma once

#include <sys/types.h>

#include <string>

#include "vyn/platform/types.h"

namespace vyn::detail {

class TReplacingFile {
 public:
  // Creates the temporary file beside FName's target. It gets the permission bits of the file it
  // will replace, else Mode (masked by the umask), else the bits of a new file (0666 masked) when
  // Mode is 0. Raises EInOutError "Cannot create file" naming FName.
  explicit TReplacingFile(const String& FName, mode_t Mode = 0);
  ~TReplacingFile();
  TReplacingFile(const TReplacingFile&) = delete;
  TReplacingFile& operator=(const TReplacingFile&) = delete;

  int Fd() const { return FFd; }
  // The temporary file's host path (the target's own for a device or a pipe).
  const std::string& TempPath() const { return FTemp; }
  // True when the target exists (and will be replaced).
  bool Replaces() const { return FExists; }

  // Puts the content in place: synced to the disk first when Sync is set or a file is replaced,
  // then renamed over the target; a target with several hard links is overwritten in place
  // instead, so it stays one file under every name. Raises EInOutError naming FName; the target
  // is then unchanged (except a hard-linked one, which may be partly written).
  void Commit(bool Sync);

 private:
  String FName;
  std::string FTarget;
  std::string FTemp;
  int FFd = -1;
  bool FExists = false;
  bool FLinked = false;   // the target has several hard links
  bool FSpecial = false;  // the target is a device or a pipe, written to directly
  bool FDone = false;
};

}  // namespace vyn::detail
