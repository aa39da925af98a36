// The file-system unit: Windows-form names taken apart (filenames.h); directories, drives, the
// standard directories, the environment, file associations, finding a file and passwords
// (directories.h); copying, deleting, trashing, listing and renaming trees (treeops.h); and the
// text-file helpers (textfiles.h); and the universal save dialog TUnivSaveDialog (savedialog.h).
// It stands on the platform's name mapping, file search, drives, desktop services and save dialog
// (vyn/platform/paths.h, findfile.h, drives.h, desktop.h, dialogs.h).
//
//   #include "vyn/filesys/filesys.h"
//
//   String Dir = ParentDir(u"C:\\data\\run1\\");                  // u"C:\\data\\"
//   Integer Rc = FileCopyFeedBk(u"C:\\data\\a.bin", u"C:\\backup", false, nullptr);
//   Integer Lines = CountLinesInTextFile(u"C:\\data\\log.txt", nullptr);
//
// The unit's exception class, EVYNFileSysError, is in vyn/core/errors.h; only the save dialog
// raises it. Their failures are results, or the platform's EInOutError where each says so.
#pragma once

#include "vyn/core/errors.h"
#include "vyn/filesys/directories.h"
#include "vyn/filesys/filenames.h"
#include "vyn/filesys/savedialog.h"
#include "vyn/filesys/textfiles.h"
#include "vyn/filesys/treeops.h"
#include "vyn/platform/desktop.h"
#include "vyn/platform/drives.h"
#include "vyn/platform/findfile.h"
