// File names in Windows form and their host files.
//
// The library's API speaks Windows-form names ("C:\data\run1.txt", "\" and "/" both separators).
// They are mapped onto the host's file system like this:
// - drive C: is the host root "/"; further drives name host directories given with MapDrive;
// - a leading separator means the root of the current drive (C:), so "/tmp/x", "\tmp\x" and
//   "C:\tmp\x" name the same host file; a name without drive or leading separator is relative to
//   the working directory;
// - each component that does not exist under its exact name is looked up without regard to case,
//   as on Windows (a component missing in any case is kept as written, so new files can be named);
// - names the host gives back (ExpandFileName, GetCurrentDir) are in Windows form: "C:\tmp\x".
//
//   std::string Host = HostPath(u"C:\\TMP\\Run1.TXT");   // "/tmp/run1.txt" if that file exists
#pragma once

#include <string>

#include "vyn/platform/export.h"
#include "vyn/platform/types.h"

namespace vyn {

// The host path of a Windows-form name; the empty string for an empty name or an unmapped drive.
VYN_API std::string HostPath(const String& FileName);
// The Windows form of an absolute host path: "/tmp/x" gives "C:\tmp\x", a path inside a mapped
// drive's directory gives that drive.
VYN_API String WindowsPath(const std::string& HostPath);
// Maps drive letter Drive (A..Z, either case) onto the host directory HostDir; an empty HostDir
// removes the mapping. C: cannot be remapped. Returns false for an invalid letter or C:.
VYN_API bool MapDrive(WideChar Drive, const std::string& HostDir);

}  // namespace vyn
