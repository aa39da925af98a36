// The host's standard directories in Windows form.
//
//   String Temp = GetTempDir();   // u"C:\\tmp\\", or the directory $TMPDIR names
#pragma once

#include "vyn/platform/export.h"
#include "vyn/platform/types.h"

namespace vyn {

// The directory for temporary files, with a trailing "\": the one $TMPDIR names when it is set to
// an absolute path, else /tmp ("C:\tmp\"). The directory is not checked for existence.
VYN_API String GetTempDir();

// The host's counterpart of the Windows system directory (which holds the system's libraries):
// /usr/lib, "C:\usr\lib". No trailing "\".
VYN_API String GetSystemDir();

// The host's counterpart of the Windows directory (where the operating system is installed): /usr,
// "C:\usr". No trailing "\".
VYN_API String GetWindowsDir();

}  // namespace vyn
