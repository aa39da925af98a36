// Copying a file or a directory tree with progress feedback, deleting files and trees, moving files
// to the trash, listing and counting the files of a tree, and changing the case of its names.
//
//   void Progress(Integer Done, Integer Size) { ... }      // may call AbortAnyFileCopying()
//   Integer Rc = FileCopyFeedBk(u"C:\\data\\big.bin", u"D:\\backup", true, Progress);
//
//   TFileOpFailure Why;
//   String Stuck = DelDirTree(u"C:\\tmp\\old", &Why);     // "" when all is gone
//   TStringList Files;
//   ScanFilesToStrList(u"C:\\data\\*.txt", true, &Files, nullptr);
//
// Names are Windows-form names (vyn/platform/paths.h), verbatim host names (HostPathName) included;
// a verbatim name without a directory part ("*.tmp") is relative to the working directory. The
// directory a walk starts from is found as its name says (links on the way followed); below it,
// every walk goes from directory descriptor to directory descriptor, in the order FindFirst
// reports names, as rm, cp and find do: it never follows a symbolic link (a link is an entry of
// its own, copied as a link and deleted as a link), a directory swapped for a link while the walk
// runs is not entered, so no walk loops or leaves the tree it was given, and neither PATH_MAX nor
// the descriptors a process may hold bound the depth of a tree. Names in any bytes, UTF-8 or not,
// are walked alike. FIFOs, sockets and devices are never opened.
//
// Destinations. A copy looks at what is under the destination's name before it writes: a
// regular file is replaced (see FileCopyFeedBk), unless the process may not write it (as cp
// refuses it); a FIFO, socket or device is refused without being opened; a tree copy replaces a
// symbolic link by the new entry and never writes through it (a link, or a file, where a
// directory must go is a failure for that directory).
//
// Failures. Every operation that can meet a file it cannot handle takes an optional TFileOpFailure
// that receives the first one by name and reason, counts them all and hands each one to its
// OnFailure; what the operation returns is as each says. Nothing outside the named tree is
// touched, a failed copy never removes anything from its source, and the only names a copy ever
// removes are the temporary ones it made itself.
//
// Threads. The operations run on the caller's thread. The abort flag is the one piece of unit
// state that another thread may touch (through AbortAnyFileCopying); a copy started from inside
// the callback of another clears it.
#pragma once

#include <functional>

#include "vyn/platform/classes.h"
#include "vyn/platform/export.h"
#include "vyn/platform/stringlist.h"
#include "vyn/platform/types.h"

namespace vyn {

// The progress of one file copy: the bytes copied so far and the file's size. Byte counts beyond
// 2147483647 are reported as 2147483647.
using TFileCopyFeedBack = void (*)(Integer BytesCopied, Integer SizeOfFile);
// The progress of a tree copy: the current file's bytes and size (as above), its destination
// name, and the number of files started so far.
using TTreeCopyFeedBack = void (*)(Integer BytesCopied, Integer SizeOfCurrentFile,
                                   const String& NameOfCurrentFile, Integer NrOfFilesCopiedSoFar);
// A walk enters the directory CurrentDir, having found Count files so far.
using TScanFilesFeedback = void (*)(const String& CurrentDir, Integer Count);
// Progress reports for applications (the library does not raise them itself).
using TNumericFeedback = std::function<void(TObject* Sender, double num)>;
using TStringFeedback = std::function<void(TObject* Sender, const String& msg)>;

// The entries an operation could not handle. FileName, ErrorCode and Reason describe the first:
// its name (in the form the operation builds names in), the errno value, and the reason in words;
// ErrorCode 0: there was none. Count counts them all, and OnFailure (when set) is called with each
// one as it happens, the first included, so a caller can show every failure and not just one.
struct TFileOpFailure {
  using TOnFailure =
      std::function<void(const String& FileName, Integer ErrorCode, const String& Reason)>;

  String FileName;
  Integer ErrorCode = 0;
  String Reason;
  Integer Count = 0;
  TOnFailure OnFailure;
};

// Results of FileCopyFeedBk.
inline constexpr Integer kCopyOk = 0;            // copied, or stopped by AbortAnyFileCopying
inline constexpr Integer kCopySourceError = -1;  // the source cannot be opened for copying
inline constexpr Integer kCopyCreateError = -2;  // the destination cannot be created
inline constexpr Integer kCopyWriteError = -3;   // a write failed (or putting the copy in place)
inline constexpr Integer kCopyReadError = -4;    // a read failed
// Bytes per block; the callback is called once per block.
inline constexpr Integer kCopyBlockSize = 8192;

// Copies the file Source to Dest; when Dest is an existing directory, into it under Source's file
// name. Callback (may be null) is called with (0, size) before the copy, with (bytes so far, size)
// before each block of up to kCopyBlockSize bytes, and with (bytes copied, size) at the end: a file
// of s > 0 bytes gives floor(s / 8192) + 3 calls, an empty file 3.
// The copy is written under a fresh temporary name beside Dest and takes Dest's name only when
// complete, so a failed or aborted copy leaves no partial file under Dest's name and an existing
// Dest as it was. An existing Dest keeps its permission bits and, where the process may give them,
// its owner and group; one with several hard links, or in a directory that takes no new name while
// the file itself may be written, is written over in place once the copy is complete. A symbolic
// link Dest is followed to its file, as cp follows it. A Dest that is a FIFO, socket or device, or
// a file the process may not write, gives kCopyCreateError without being opened.
// Holes of a sparse Source stay holes in the copy.
// Stopped by AbortAnyFileCopying (from the callback or another thread) after the current block, it
// returns kCopyOk with the temporary file removed; the final callback shows the bytes copied.
// A complete copy gets Source's modification time and, with CopyAttributes, Source's permission
// bits with write permission for the owner (the read-only attribute cleared); the set-user-ID and
// set-group-ID bits only where the copy belongs to Source's owner and group, as cp keeps them.
// Source is opened first to learn its size: when it cannot be opened (missing, a directory) that
// raises EInOutError before any callback. A source that is no regular file (a FIFO, socket or
// device) gives kCopySourceError. The other failures give the codes above, with Failure (when
// given) naming the file and the reason.
VYN_API Integer FileCopyFeedBk(const String& Source, const String& Dest, bool CopyAttributes,
                               TFileCopyFeedBack Callback, TFileOpFailure* Failure = nullptr);

// Asks the copy in progress (file or tree) to stop; safe from any thread. The flag is cleared when
// the next FileCopyFeedBk or CopyFileTree starts.
VYN_API void AbortAnyFileCopying();

// Copies the tree SourceDir into DestDir (made with every missing parent), files as FileCopyFeedBk
// copies them, in FindFirst order, subdirectories as they come; a symbolic link is made again as
// the same link. For each file Callback is called with what FileCopyFeedBk reports (and the
// destination name and the count of files started) and once more after it. A directory the copy
// makes stays private to the owner while it is filled and then gets the source's permission bits:
// with CopyAttributes all of them (set-ID bits as for files), else as cp gives them, less the
// umask, so no directory arrives less private than its source; an existing directory keeps its
// own. An entry that fails is skipped and the copy goes on; Failure hears of each. Nothing happens
// when the two names are equal but for the case of A..Z, or when DestDir is SourceDir itself or
// lies inside it on the host (Failure then says so), so a copy never copies into itself. A
// SourceDir that is no directory is a failure, and DestDir is then not made (there is nothing to
// copy into it). AbortAnyFileCopying stops it before the next entry.
VYN_API void CopyFileTree(const String& SourceDir, const String& DestDir, bool CopyAttributes,
                          TTreeCopyFeedBack Callback, TFileOpFailure* Failure = nullptr);

// Deletes everything in Directory, then Directory itself. Stops at the first entry it cannot
// delete and returns its name (a directory's with its trailing "\"); "" when all is gone and for
// an empty Directory. As on Windows a read-only file is not deleted, so it stops the deletion.
// When Directory itself is a symbolic link, only the link is removed; a directory below that is
// swapped for a link while the deletion runs stops it there, and nothing it points at is touched.
VYN_API String DelDirTree(const String& Directory, TFileOpFailure* Failure = nullptr);

// Deletes the files Mask matches (wildcards allowed), never directories and never names that begin
// with "." (hidden); a read-only file is not deleted. Returns how many were deleted.
VYN_API Integer DeleteFiles(const String& Mask, TFileOpFailure* Failure = nullptr);

// Moves the files Mask matches, chosen as DeleteFiles chooses them, to the desktop's trash (see
// vyn/platform/desktop.h; names of any length). Returns how many were moved.
VYN_API Integer MoveToRecycleBin(const String& Mask, TFileOpFailure* Failure = nullptr);

// Adds to List the full names of the files (every entry that is not a directory) matching Mask
// and, when Recursive, those in every subdirectory below: a directory's files first, then each
// subdirectory in FindFirst order. Mask is upper-cased (A..Z) first, so the directory parts in the
// list are upper case and the names as stored. Hidden directories (names beginning with ".") are
// not entered. Callback (may be null) is called with (directory, files so far) on entering each
// directory. List is not cleared; a null List does nothing.
VYN_API void ScanFilesToStrList(const String& Mask, bool Recursive, TStringList* List,
                                TScanFilesFeedback Callback, TFileOpFailure* Failure = nullptr);

// The number of files ScanFilesToStrList would list, calling Callback alike.
VYN_API Integer CountFiles(const String& Mask, bool Recursive, TScanFilesFeedback Callback,
                           TFileOpFailure* Failure = nullptr);

// Renames every entry Mask matches, directories included, to its name in upper (UpperCase set) or
// lower case (A..Z), and does the same in each matching directory whose attribute set is exactly
// faDirectory. A rename that fails (another entry has the new name, ...) raises EInOutError naming
// both names; the entries renamed before keep their new names.
VYN_API void SetAllFilenameCase(const String& Mask, bool UpperCase);

}  // namespace vyn
