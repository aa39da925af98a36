// What FileCopyFeedBk shares with the tree copy: the copy of one open file's content with its
// progress, the abort flag, and how their failures are told.
#pragma once

#include <sys/stat.h>

#include <functional>

#include "vyn/filesys/treeops.h"
#include "vyn/platform/detail/replacing.h"
#include "vyn/platform/exceptions.h"
#include "vyn/platform/types.h"

namespace vyn::detail {

// A byte count as the 32-bit callbacks see it: saturated at 2147483647.
Integer Clamp32(Int64 N);

// The reason in an EInOutError's message (after the quoted name), or the whole message.
String ReasonOf(const EInOutError& E);

// True once AbortAnyFileCopying was called since the last ClearCopyAbort.
bool CopyAborted();
void ClearCopyAbort();

// Copies the open regular file In (its status St) into Out as FileCopyFeedBk copies: Report is
// called with the bytes copied so far before each block of kCopyBlockSize bytes (not at the start
// nor at the end: the caller reports those), holes of a sparse source stay holes, and a complete
// copy gets St's dates and, with CopyAttributes, St's permission bits with write permission for
// the owner (set-user/group-ID only where the copy keeps St's owner/group), then takes its name
// (Out.Commit). Copied receives the bytes copied. The result is one of the kCopy... codes, with
// Failure told of a failure under Source's or Target's name.
Integer CopyOpenFile(int In, const struct stat& St, TReplacingFile& Out, bool CopyAttributes,
                     const std::function<void(Int64)>& Report, const String& Source,
                     const String& Target, Int64& Copied, TFileOpFailure* Failure);

}  // namespace vyn::detail
