#include "vyn/platform/screen.h"

#include "vyn/platform/canvas.h"
#include "vyn/platform/detail/fontengine.h"

namespace vyn {

Integer TScreen::PixelsPerInch() const {
  return ScreenPixelsPerInch;
}

const TStringList& TScreen::Fonts() {
  if (!FFontsRead) {
    FFontsRead = true;
    FFonts.SetSorted(false);
    for (const String& Family : detail::InstalledFontFamilies()) FFonts.Add(Family);
    FFonts.SetSorted(true);
  }
  return FFonts;
}

TScreen* Screen() {
  static TScreen S;
  return &S;
}

}  // namespace vyn
