// The screen: its resolution and the installed font families.
//
//   if (Screen()->Fonts().IndexOf(u"dejavu sans") >= 0) ...   // names compare without ASCII case
//   Font.SetPixelsPerInch(Screen()->PixelsPerInch());          // 96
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

 private:
  TStringList FFonts;
  bool FFontsRead = false;
};

// The process's screen object.
VYN_API TScreen* Screen();

}  // namespace vyn
