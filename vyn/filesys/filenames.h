// Windows-form file names taken apart and put together, as text: nothing here asks the host.
//
//   StripExtension(u"C:\\x\\a.b.c");                 // u"C:\\x\\a.b"
//   ParentDir(u"C:\\a\\b\\");                        // u"C:\\a\\"
//   AbridgeFilePath(u"C:\\dir1\\dir2\\file.txt", 20);  // u"C:\\..\\dir2\\file.txt"
//   InsertBeforeFileExt(u"_old", u"C:\\x\\data.tar.gz");  // u"C:\\x\\data_old.tar.gz"
//
// The directory part of a name runs up to and including its last "\" or ":", the file-name part is
// the rest; "/" is an ordinary character here, except for ParentDir and AbridgeFilePath, which also
// take it as a separator. The extension is the file-name part from its last "." on. Case folding
// is ASCII-only. None of these functions throws; strange input gives the results stated.
#pragma once

#include "vyn/platform/export.h"
#include "vyn/platform/types.h"

namespace vyn {

// The name without its extension: the directory part, then the file-name part up to its last "."
// with 255 characters removed from that "." on (so an extension longer than 255 characters, dot
// included, keeps its tail). "C:\a.b\file" stays as it is; ".profile" leaves the directory part.
VYN_API String StripExtension(const String& FileName);

// The file-name part: what follows the last "\" or ":".
VYN_API String StripPath(const String& FileName);

// The directory above Path, with its trailing separator: "C:\a\b\" and "C:\a\b" give "C:\a\",
// "a/b/c" gives "a/b/". A trailing separator of Path is ignored; "" when no separator is left
// ("C:\" and "name" give "").
VYN_API String ParentDir(const String& Path);

// True when Path, trimmed of blanks, is a drive root of three characters: "c:\" (not "c:", not
// "c:\x").
VYN_API bool IsRootDir(const String& Path);

// The drive number of a path whose second character is ":": 0 for A up to 25 for Z (either case),
// and 0 also when the first character is no letter ("1:\x"). -1 for every other path, the empty
// one and UNC names included.
VYN_API Integer ExtractDrive(const String& Path);

// Path shortened below Limit characters by replacing its components with "..", from the left: the
// separator is "\" when Path holds one, else "/" (a path with neither is returned as it is). The
// first component (the drive) and the file name are never replaced, and a component already
// replaced is not touched again, so the result may stay at Limit or above. A component of one
// character grows to "..". A limit above the length returns Path unchanged.
VYN_API String AbridgeFilePath(const String& Path, Integer Limit);

// The expanded path with each component as it is stored on the host, found component by component
// (the host has no short 8.3 names, so this gives each component its stored case). A component
// that does not exist, or holds a wildcard, ends the conversion: the part converted so far is
// followed by the rest as given, so the result still names what Path names. A path without a
// drive (a UNC name) is returned expanded.
VYN_API String DOSToWinPath(const String& Path);

// True when Path can be a short (8.3) path: every character within U+0021..U+007E and none of
// " * + , / ; < = > ? [ ] |, and every piece at most 9 characters with its delimiter, the pieces
// cut from the left at each "\" or, with no "\" left, at each ".". The empty string is true.
VYN_API bool IsDOS83Path(const String& Path);

// FileName with Insertion put before the first "." of its file-name part, or appended when that
// part has no ".".
VYN_API String InsertBeforeFileExt(const String& Insertion, const String& FileName);

// FileName with DefaultExt as its extension when it has none: StripExtension(FileName), a "."
// unless DefaultExt begins with one, and DefaultExt. Unchanged when DefaultExt is empty or
// FileName has an extension already.
VYN_API String EnsureDefaultFileExt(const String& FileName, const String& DefaultExt);

}  // namespace vyn
