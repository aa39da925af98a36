// A tiny bitmap font for the font tests: the family "VynTinyBitmap", one BDF strike of 8 pixels
// (ascent 7, descent 1) with a blank and the letter A (4 by 8 pixels, advance 4), written into a
// scratch directory and added to the process's fonts once (fontconfig is set up once per process,
// so the font goes in through AddFontResource, not through a configuration file).
#pragma once

#include <string>

#include "vyn/platform/paths.h"
#include "vyn/platform/screen.h"
#include "vyn/platform/types.h"

#include "tests/support/scratch_dir.h"

namespace vyn::testutil {

inline constexpr char16_t kBitmapFontFamily[] = u"VynTinyBitmap";

// The rows of the letter A, from the top of the cell ('#' a set pixel).
inline constexpr const char* kBitmapFontA[] = {"....", ".##.", "#..#", "#..#",
                                               "####", "#..#", "#..#", "...."};

inline constexpr const char kBitmapFontBdf[] =
    "STARTFONT 2.1\n"
    "FONT -vyn-VynTinyBitmap-Medium-R-Normal--8-80-75-75-C-40-ISO10646-1\n"
    "SIZE 8 75 75\n"
    "FONTBOUNDINGBOX 4 8 0 -1\n"
    "STARTPROPERTIES 7\n"
    "FAMILY_NAME \"VynTinyBitmap\"\n"
    "WEIGHT_NAME \"Medium\"\n"
    "PIXEL_SIZE 8\n"
    "FONT_ASCENT 7\n"
    "FONT_DESCENT 1\n"
    "CHARSET_REGISTRY \"ISO10646\"\n"
    "CHARSET_ENCODING \"1\"\n"
    "ENDPROPERTIES\n"
    "CHARS 2\n"
    "STARTCHAR space\nENCODING 32\nSWIDTH 500 0\nDWIDTH 4 0\nBBX 4 8 0 -1\nBITMAP\n"
    "00\n00\n00\n00\n00\n00\n00\n00\nENDCHAR\n"
    "STARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 4 0\nBBX 4 8 0 -1\nBITMAP\n"
    "00\n60\n90\n90\nF0\n90\n90\n00\nENDCHAR\n"
    "ENDFONT\n";

// Adds the font on the first call; the number of faces AddFontResource reported then (1).
inline Integer AddBitmapFont() {
  static const Integer Added = [] {
    static TScratch Dir;  // the file stays while the process may open it
    WriteBytes(Dir.Host("VynTinyBitmap.bdf"), kBitmapFontBdf);
    return AddFontResource(Dir.Name("VynTinyBitmap.bdf"));
  }();
  return Added;
}

}  // namespace vyn::testutil
