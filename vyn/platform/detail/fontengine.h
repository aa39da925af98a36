// The font engine behind TFont and TCanvas: faces found by fontconfig, opened with FreeType once
// per size, and every glyph rendered once per size and kept (the glyph cache). Everything it
// opens lives until the process ends. Like the rest of the library it is used from one thread at
// a time.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "vyn/core/sharedtypes.h"
#include "vyn/platform/export.h"
#include "vyn/platform/types.h"

namespace vyn::detail {

// One rendered glyph: 8-bit coverage rows, placed relative to the pen on the baseline.
struct TGlyph {
  Integer Left = 0;                    // columns from the pen position to the first coverage column
  Integer Top = 0;                     // rows from the first coverage row up to the baseline
  Integer Width = 0;                   // coverage columns
  Integer Rows = 0;                    // coverage rows
  Integer Advance = 0;                 // pixels the pen moves on
  std::vector<std::uint8_t> Coverage;  // Rows * Width bytes, 0 (none) .. 255 (full)
};

// A face at one pixel size, with its metrics in whole pixels.
class TSizedFont {
 public:
  struct TFace;  // the FreeType face, private to the engine
  TSizedFont(std::unique_ptr<TFace> Face, Integer Height);
  ~TSizedFont();
  TSizedFont(const TSizedFont&) = delete;
  TSizedFont& operator=(const TSizedFont&) = delete;

  // The glyph of code point C, rendered on the first request and kept.
  const TGlyph& Glyph(char32_t C) const;

  bool Loaded() const { return FFace != nullptr; }  // false: no font could be opened
  Integer Ascent = 0;
  Integer Descent = 0;
  Integer EmPixels = 0;
  Integer ExternalLeading = 0;
  Integer MaxAdvance = 0;
  bool Sfnt = false;         // TrueType or OpenType
  bool Scalable = false;     // false: a face of fixed bitmap sizes, drawn at its nearest size
  bool FixedPitch = false;   // every glyph has the same advance
  Integer UnderlineTop = 0;  // rows below the baseline
  Integer UnderlineThickness = 1;
  Integer StrikeTop = 0;  // rows above the baseline to the bar's top
  Integer StrikeThickness = 1;

 private:
  const TGlyph& Render(char32_t C) const;

  std::unique_ptr<TFace> FFace;
  mutable std::vector<const TGlyph*> FLatin;  // code points 0..255, null until rendered
  mutable std::unordered_map<char32_t, std::unique_ptr<TGlyph>> FGlyphs;
};

// The face for a family name and style at Height pixels (the TFont sign rule: negative the em
// size, positive the cell height; never 0). Found once per combination and kept. A scalable face
// of the family is preferred; a family of bitmap faces only is drawn at the size of its strike
// nearest to Height.
const TSizedFont& FindSizedFont(const String& Name, TFontStyles Style, Integer Height);

// Makes the faces of the font file at HostPath known to the engine; the number of faces added
// (0 when the file holds none or cannot be read). Names are matched anew from then on.
Integer AddFontFile(const std::string& HostPath);

// The installed font families (fontconfig), sorted without regard to ASCII case, each once.
std::vector<String> InstalledFontFamilies();

// The number of glyphs rendered so far in the process (each glyph once per face and size), for
// the checks of the glyph cache.
VYN_API std::uint64_t GlyphRenderCount();

}  // namespace vyn::detail
