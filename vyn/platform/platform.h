// The runtime the library stands on, a header per topic:
//   types.h       basic types, TSet and TStaticArray
//   strings.h     String, UTF-8 and Windows-1252, case folding, short strings
//   exceptions.h  Exception and the platform's errors
//   classes.h     TObject, TPersistent, TComponent
//   stream.h      TStream and the memory, file and string streams
//   textfile.h    TextFile and the replacing save
//   stringlist.h  TStringList
//   variant.h     Variant
//   convert.h     text to numbers and back
//   random.h      the seeded process-wide generator
//   paths.h       Windows-form names on the host, verbatim host paths, file operations
//   findfile.h    file search, attributes and dates, making directories
//   drives.h      drive letters, drive kinds from the mount table, free space
//   sysdirs.h     the temporary, system and Windows directories
//   desktop.h     the freedesktop.org trash and program associations
//   dialogs.h     the file-save dialog and its back ends (GTK module, terminal, script)
//   canvas.h      pen, brush, font and the canvas with its pixel rules; text via FreeType
//   bitmap.h      TBitmap: a 32-bit raster with its canvas, PNG files
//   printer.h     the printer: page rasters written as a PDF file or PNG files
//   screen.h      the screen's resolution and installed font families
#pragma once

#include "vyn/platform/bitmap.h"
#include "vyn/platform/canvas.h"
#include "vyn/platform/classes.h"
#include "vyn/platform/convert.h"
#include "vyn/platform/desktop.h"
#include "vyn/platform/dialogs.h"
#include "vyn/platform/drives.h"
#include "vyn/platform/exceptions.h"
#include "vyn/platform/findfile.h"
#include "vyn/platform/paths.h"
#include "vyn/platform/printer.h"
#include "vyn/platform/random.h"
#include "vyn/platform/screen.h"
#include "vyn/platform/stream.h"
#include "vyn/platform/stringlist.h"
#include "vyn/platform/strings.h"
#include "vyn/platform/sysdirs.h"
#include "vyn/platform/textfile.h"
#include "vyn/platform/types.h"
#include "vyn/platform/variant.h"
