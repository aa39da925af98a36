// The screen: its resolution and the installed font families.
//
//   if (Screen()->Fonts().IndexOf(u"dejavu sans") >= 0) ...   // names compare without ASCII case
//   Font.SetPixelsPerInch(Screen()->PixelsPerInch());          // 96
//   AddFontResource(u"/opt/app/fonts/Gauge.pcf");              // 1 face, listed from now on
#pragma once

#include "vyn/platform/classes.h"
#include "vyn/platform/export.h"
#include "vyn/platform/stringlist.h"
#include "vyn/platform/types.h"

namespace vyn {

class VYN_API TScreen : public TObject {
 public:
  // ScreenPixelsPerInch (96) on this platform.
  Integer PixelsPerInch() const;
  // The families of the installed scalable and bitmap fonts as fontconfig lists them, each once,
  // sorted without regard to ASCII case; a case-insensitive, sorted list. Read from fontconfig at
  // the first call and kept.
  const TStringList& Fonts();
  // Makes Fonts read the installed families anew at its next call (the list stays the same
  // object).
  void ResetFonts();

 private:
  TStringList FFonts;
  bool FFontsRead = false;
};

// The process's screen object.
VYN_API TScreen* Screen();

// Makes the fonts of the file FileName (a Windows-form or host name; TrueType, OpenType, Type 1,
// BDF, PCF: what FreeType reads) available to this process, as if installed, until it ends. The
// number of faces added; 0 when the file cannot be read or holds no font. Screen()->Fonts() is
// then read anew; a TFont already in use keeps its face until its name, size or style changes.
VYN_API Integer AddFontResource(const String& FileName);

}  // namespace vyn
