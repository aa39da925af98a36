// File names in Windows form, their parts, and the file operations on them.
//
//   String Full = ExpandFileName(u"data\\..\\run1.txt");   // u"C:\\home\\ann\\run1.txt"
//   ExtractFileExt(Full);                                  // u".txt"
//   ChangeFileExt(Full, u".bak");                          // u"C:\\home\\ann\\run1.bak"
//   if (FileExists(u"C:\\TMP\\Run1.TXT")) ...              // finds /tmp/run1.txt
//   std::string Host = HostPath(u"C:\\TMP\\Run1.TXT");     // "/tmp/run1.txt" if that file exists
//
// The library's API speaks Windows-form names ("C:\data\run1.txt", "\" and "/" both separators).
// They are mapped onto the host's file system like this:
// - drive C: is the host root "/"; further drives name host directories given with MapDrive;
// - a leading separator means the root of the current drive, so "/tmp/x", "\tmp\x" and
//   "C:\tmp\x" name the same host file; a name without drive or leading separator is relative to
//   the working directory; "X:name" (a drive without separator) is relative to the working
//   directory when X is the current drive and to the root of X otherwise;
// - the current drive is the drive of the working directory (see GetCurrentDir);
// - "." and ".." are resolved on the text of the name, as on Windows: "C:\a\link\.." is "C:\a"
//   whatever "link" is on the host; ".." above a root stays at the root;
// - each component that does not exist under its exact name is looked up without regard to case,
//   as on Windows. Case is compared by Unicode simple case folding of whole characters (so "Ä"
//   matches "ä" and "K" the Kelvin sign), not only of A..Z. If several host names match, the one
//   whose characters equal the component exactly is taken (a host name in a legacy 8-bit encoding
//   reads as its Windows-1252 characters), else the one whose bytes sort first. A component missing
//   in every case is kept as written, so new files can be named. Creating a file whose name
//   differs only in case from an existing one therefore reaches the existing one, as on Windows;
// - names the host gives back (ExpandFileName, GetCurrentDir) are in Windows form: "C:\tmp\x",
//   or "D:\x" when the host path lies in the directory mapped to D:.
// Host names are UTF-8; a host byte that is not valid UTF-8 reads as its Windows-1252 character.
//
// A name made by HostPathName ("\\?\" followed by a host path, as Windows writes a name that
// must not be parsed) opens that host path exactly as it is: no drive mapping, no case lookup, no
// "." or ".." resolution, "\" an ordinary character, a relative path relative to the working
// directory. Names typed on a command line and other host paths take this form; the functions
// that take names apart see it as text only.
//
// UNC names ("\\server\share\x") are taken apart and expanded like other names but name no host
// file: HostPath gives the empty string and the file operations answer false.
//
// None of these functions throws for a bad name: they answer false or the empty string. The file
// operations that answer false leave the host's reason in errno (ENOENT for a name that names no
// host file at all).
#pragma once

#include <string>
#include <string_view>

#include "vyn/platform/export.h"
#include "vyn/platform/types.h"

namespace vyn {

// ---- Mapping onto the host
// ------------------------------------------------------------------------

// The absolute host path of a Windows-form name, with the case lookup described above. A trailing
// separator is kept ("C:\tmp\" gives "/tmp/"). A verbatim name gives its host path as it stands.
// The empty string for an empty name, a name holding U+0000, a UNC name, a drive that is not
// mapped, or a relative name when the working directory cannot be determined.
VYN_API std::string HostPath(const String& FileName);

// The prefix of the names HostPathName makes.
inline constexpr std::u16string_view kHostPathPrefix = u"\\\\?\\";

// The name under which the file operations reach HostPath exactly as given (see above): the
// verbatim prefix "\\?\" and the path's characters, each host byte that is not valid UTF-8 kept
// as U+DC80..U+DCFF, so every host path, valid UTF-8 or not, comes back byte for byte:
// HostPath(HostPathName(P)) == P for every P without a zero byte.
VYN_API String HostPathName(const std::string& HostPath);

// The Windows form of a host path: "/tmp/x" gives "C:\tmp\x", a path inside a mapped drive's
// directory gives that drive (the drive with the longest directory wins; of equal ones the first
// letter). A relative host path is taken from the working directory. Repeated "/" and "." are
// dropped and ".." resolved on the text. The empty string for an empty path.
VYN_API String WindowsPath(const std::string& HostPath);

// The name that reaches exactly the host path HostPath (made absolute from the working directory,
// trailing "/" dropped): its Windows form when HostPath of that form gives this very path back,
// else HostPathName of the path. So "/tmp/out/run1.txt" gives "C:\tmp\out\run1.txt", but a host
// name holding "\" ("/tmp/out/a\b.txt"), one that the case lookup would take to another file
// ("/tmp/Plot.png" beside an existing "/tmp/plot.png"), one whose ".." the mapping would resolve on
// the text, or one whose bytes are not UTF-8 gives "\\?\/tmp/...". The empty string for "".
// This is the form for names the host hands back to the application (a chooser's answer, a
// directory named on a command line).
VYN_API String ExactWindowsPath(const std::string& HostPath);

// Maps drive letter Drive (A..Z, either case) onto the absolute host directory HostDir (trailing
// "/" ignored; the directory need not exist yet); an empty HostDir removes the mapping. C: cannot
// be remapped. Returns false for an invalid letter, C:, or a relative HostDir.
VYN_API bool MapDrive(WideChar Drive, const std::string& HostDir);

// ---- Taking names apart (text only, the host is not consulted)
// ------------------------------------

// The full name: drive letter upper-case ("C:\..."), "\" separators, "." and ".." resolved,
// relative names completed with the working directory. The names themselves keep their case, and
// the file need not exist. A trailing separator is kept ("C:\tmp\" stays so; "C:\tmp\." gives
// "C:\tmp"). The empty string for an empty name, a name holding U+0000, or a relative name when the
// working directory cannot be determined.
VYN_API String ExpandFileName(const String& FileName);

// The directory part: up to and including the last "\", "/" or ":"; "" when there is none.
VYN_API String ExtractFilePath(const String& FileName);

// The directory part without its trailing separator, except where that separator makes a root:
// "C:\a\b" gives "C:\a", "C:\a" gives "C:\", "\a" gives "\", "C:a" gives "C:", "a" gives "".
// A separator right after another separator or ":" is kept.
VYN_API String ExtractFileDir(const String& FileName);

// The file-name part: what follows the last "\", "/" or ":".
VYN_API String ExtractFileName(const String& FileName);

// The extension: the file-name part from its last "." on, the dot included; "" when the
// file-name part holds no ".". ".profile" is all extension; "a.b\c" has none.
VYN_API String ExtractFileExt(const String& FileName);

// The drive: the first two characters when they are a letter A..Z or a..z and ":" (case kept);
// "" otherwise, UNC names included.
VYN_API String ExtractFileDrive(const String& FileName);

// The name with its extension (as ExtractFileExt finds it) replaced by Extension, which should
// begin with "." and may be empty to remove the extension; a name without extension gets
// Extension appended.
VYN_API String ChangeFileExt(const String& FileName, const String& Extension);

// ---- File operations (the host is consulted)
// ------------------------------------------------------

// True when the name reaches a host entry that is not a directory (symbolic links followed).
VYN_API bool FileExists(const String& FileName);

// True when the name reaches a directory (symbolic links followed).
VYN_API bool DirectoryExists(const String& Directory);

// Removes the file; false when it does not exist, is a directory, or cannot be removed.
VYN_API bool DeleteFile(const String& FileName);

// Renames or moves a file or directory. As on Windows an existing NewName is never replaced
// (false, errno EEXIST), but a name may be renamed to itself in another case ("run1.txt" to
// "RUN1.TXT"); renaming a name to exactly itself succeeds without effect.
VYN_API bool RenameFile(const String& OldName, const String& NewName);

// Creates one directory (its parent must exist); false when it exists already or cannot be made.
VYN_API bool CreateDir(const String& Directory);

// Removes an empty directory; false when it does not exist, is not empty or cannot be removed.
VYN_API bool RemoveDir(const String& Directory);

// The working directory in Windows form without trailing separator (except for a root "C:\");
// the empty string when the host cannot tell it (for example when it has been removed).
VYN_API String GetCurrentDir();

// Makes Directory the working directory; false when it cannot be entered.
VYN_API bool SetCurrentDir(const String& Directory);

}  // namespace vyn
