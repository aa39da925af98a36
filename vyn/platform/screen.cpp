/*
 * Holds the process's single screen object, whose font-family list is filled from the installed
 * fonts on first use and emptied when a font file adds faces, so the next Fonts call reads it
 * again.
 */
#include "vyn/platform/screen.h"

#include "vyn/platform/canvas.h"
#include "vyn/platform/detail/fontengine.h"
#include "vyn/platform/paths.h"

namespace vyn {

Integer TScreen::PixelsPerInch() const {
  return ScreenPixelsPerInch;
}

const TStringList& TScreen::Fonts() {
  if (!FFontsRead) {
    FFontsRead = true;
    // The families are added unsorted, and the list is sorted once at the end.
    FFonts.SetSorted(false);
    for (const String& Family : detail::InstalledFontFamilies()) FFonts.Add(Family);
    FFonts.SetSorted(true);
  }
  return FFonts;
}

void TScreen::ResetFonts() {
  FFontsRead = false;
  FFonts.Clear();
}

TScreen* Screen() {
  static TScreen S;
  return &S;
}

}  // namespace vyn

namespace vyn {

Integer AddFontResource(const String& FileName) {
  const std::string Path = HostPath(FileName);
  // A name with no host path gives 0, and the font engine is not asked.
  if (Path.empty()) return 0;
  const Integer Added = detail::AddFontFile(Path);
  if (Added > 0) Screen()->ResetFonts();
  return Added;
}

}  // namespace vyn
