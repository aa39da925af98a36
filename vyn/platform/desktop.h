// The desktop's services for files, as the freedesktop.org standards define them (through GIO): the
// trash and the program associated with a kind of file.
//
//   String Reason;
//   if (!MoveFileToTrash(u"C:\\tmp\\old.txt", &Reason)) ...   // Reason: the desktop's message
//   String Command = DefaultAppCommandLine(u"txt");           // u"gvim -f %F", as written
//
// The trash is the one the freedesktop.org trash standard assigns to the file: the user's trash
// ($XDG_DATA_HOME/Trash) for files on the same file system as it, else the trash at the top of the
// file's own file system. The associations are those of the shared MIME database and the desktop
// entries and mimeapps.list files under $XDG_DATA_HOME, $XDG_DATA_DIRS and $XDG_CONFIG_HOME, read
// the first time they are needed in the process. Neither function throws.
#pragma once

#include "vyn/platform/export.h"
#include "vyn/platform/types.h"

namespace vyn {

// Moves the file or directory FileName names (a symbolic link as itself) to the trash, where the
// desktop can restore it. False when it cannot be moved (missing, no trash on its file system,
// no permission); the file then stays where it was and Reason, when given, receives why.
VYN_API bool MoveFileToTrash(const String& FileName, String* Reason = nullptr);

// The command line of the default application for files with the extension Extension (without
// the dot: "txt"), exactly as its desktop entry writes it, field codes such as %f and %U included;
// the empty string when the extension has no known type or the type no default application.
VYN_API String DefaultAppCommandLine(const String& Extension);

}  // namespace vyn
