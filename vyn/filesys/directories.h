// Directories, drives, the host's standard directories, the environment, file associations,
// finding a file in a tree, and pronounceable passwords.
//
//   if (DirExists(u"C:\\data") && !DirIsReadOnly(u"C:\\data")) ...
//   Extended Free = DiskFreeExtended(2);                 // bytes free on C:, or -1
//   String Found = FileDetect(u"C:\\data\\run1.txt");    // u"C:\\DATA\\SUB\\run1.txt" or u""
//   String Pass = InventPassword(9, true, false);        // e.g. u"aKoVeti42u"
//
// Names are Windows-form names mapped onto the host as vyn/platform/paths.h describes. Drives are
// numbered 0 for A: to 25 for Z:; C: is the host root and further letters are the ones mapped with
// MapDrive (drive kinds and space: vyn/platform/drives.h). No function here raises its own error:
// failures give -1, false or the empty string, as each says.
#pragma once

#include "vyn/platform/export.h"
#include "vyn/platform/stringlist.h"
#include "vyn/platform/sysdirs.h"
#include "vyn/platform/types.h"

namespace vyn {

// The name of the scratch file the read-only tests create and remove again.
inline constexpr const char16_t* kReadOnlyProbeName = u"$%$LO%$.$$$";

// True when Directory names a directory (symbolic links followed); false for "".
VYN_API bool DirExists(const String& Directory);

// True when the directory holds no entry ("." and ".." do not count), and when it does not exist.
VYN_API bool DirEmpty(const String& Directory);

// True when no file can be created in the directory (also when it does not exist): a probe file
// named kReadOnlyProbeName is created there and removed. The probe never replaces a file of that
// name: when one exists, a fresh name beginning with "$%$LO%$." is used. A failure to remove the
// probe raises EInOutError.
VYN_API bool DirIsReadOnly(const String& Directory);

// True when no file can be created in the root of drive Drive (0 = A:), as DirIsReadOnly tests it;
// here a failure to remove the probe also gives true.
VYN_API bool DiskIsReadOnly(Byte Drive);

// The kind of drive Drive (the DRIVE_... numbers of drives.h); 0 for a Drive above 25.
VYN_API Integer GetDiskDriveType(Byte Drive);

// Clears List and adds "A:" ... "Z:" for every drive present, in order of the letter. A null List
// does nothing.
VYN_API void BuildDriveList(TStringList* List);

// The bytes this process may still write on drive Drive; -1 when the drive does not exist or
// cannot be asked.
VYN_API Extended DiskFreeExtended(Byte Drive);

// The size of the first entry FileName matches (wildcards allowed, faAnyFile), cut to its low 32
// bits as the result type holds them (so 4 GiB + 5 bytes gives 5); -1 when nothing matches.
VYN_API Integer GetFileSize(const String& FileName);

// The value of the environment variable Name, its name compared without regard to case (the
// locale's case mapping); of several matching entries the last one counts. "" when there is none:
// "PAT" does not find "Path".
VYN_API String GetEnviroVar(const String& Name);

// The command line of the program associated with files of the extension Extension (without the
// dot), as its desktop entry writes it, field codes such as "%f" included; "" when there is none.
// See vyn/platform/desktop.h.
VYN_API String GetProgAssoc(const String& Extension);

// Looks for the file FileName in its directory and then, depth first, in the subdirectories, each
// directory's subdirectories in the order of FindFirst. The name is upper-cased (A..Z) first; the
// result is the directory where it was found (upper case) followed by the file's name as stored,
// or "" when it is nowhere. Only ordinary, not hidden files are found (FindFirst mask faArchive),
// and only directories whose attribute set is exactly faDirectory are entered: no hidden or
// read-only directory, and no symbolic link, so the search never loops.
VYN_API String FileDetect(const String& FileName);

// A pronounceable password of Length characters, Length clamped to 4..14: for an odd length a
// vowel, then consonant-vowel pairs, and two decimal digits after the sixth letter (at the end
// when there are fewer letters). Vowels "aeiouy", consonants "bcdfghjklmnpqrstvwxz". Every draw
// comes from the operating system's cryptographic generator (getrandom), never from the seeded
// process-wide generator, so passwords cannot be foretold from a seed.
VYN_API String InventPassword(Integer Length);
// The same, then over positions 1 to the smaller of Length (as given, so 0 and below change
// nothing) and the password's length: with MixedCase each letter a..z becomes upper case with
// probability 1/2; with Special each position becomes, with probability 1/5, one of the sixteen
// characters "_!$%#=" and "0".."9" (each alike).
VYN_API String InventPassword(Integer Length, bool MixedCase, bool Special);

}  // namespace vyn
