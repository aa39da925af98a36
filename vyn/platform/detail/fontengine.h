// The font engine behind TFont and TCanvas: faces found by fontconfig, opened with FreeType at one
// pixel size each, and the glyphs rendered from them. What it keeps is bounded, so that no text,
// however large or in however many sizes, makes the process grow without end:
//
// - Glyphs are kept in one cache for all fonts, up to kGlyphCacheBytes in all: each glyph counts
//   its coverage bytes plus kGlyphEntryBytes of bookkeeping, and the glyph used least recently
//   goes first. A glyph whose coverage would take more than GlyphCacheBound() / 16 bytes
//   (kMaxKeptGlyphBytes, a glyph of about 1450 by 1450 pixels) is never rendered whole and never
//   kept: its size and place come from its outline, and the canvas renders only the part of it
//   that falls on the raster, each time it draws it.
// - Measuring needs no coverage: Advance loads the glyph's outline and keeps only its advance.
// - At most kMaxOpenFaces FreeType faces are open at a time (one per face and size); the one used
//   least recently is closed first and opened again when it is next needed.
// - The engine keeps the kMaxSizedFonts sized fonts used last; a TFont holds on to its own sized
//   font for as long as it keeps its name, style and height.
// - No face is asked for more than MaxFontPixels (canvas.h) pixels.
//
// Like the rest of the library it is used from one thread at a time: nothing here is locked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vyn/core/sharedtypes.h"
#include "vyn/platform/canvas.h"
#include "vyn/platform/export.h"
#include "vyn/platform/types.h"

namespace vyn::detail {

// The bound of the glyph cache in bytes, and the largest glyph it keeps.
inline constexpr std::size_t kGlyphCacheBytes = std::size_t{32} << 20;
inline constexpr std::size_t kMaxKeptGlyphBytes = kGlyphCacheBytes / 16;
// What a kept glyph costs besides its coverage (its record, its place in the cache and index).
inline constexpr std::size_t kGlyphEntryBytes = 192;
// The FreeType faces open at a time, and the sized fonts the engine keeps for reuse.
inline constexpr std::size_t kMaxOpenFaces = 16;
inline constexpr std::size_t kMaxSizedFonts = 64;

// One glyph: 8-bit coverage rows, placed relative to the pen on the baseline.
struct TGlyph {
  Integer Left = 0;                    // columns from the pen position to the first coverage column
  Integer Top = 0;                     // rows from the first coverage row up to the baseline
  Integer Width = 0;                   // coverage columns
  Integer Rows = 0;                    // coverage rows
  Integer Advance = 0;                 // pixels the pen moves on
  bool Oversized = false;              // too large to keep: no Coverage, see RenderPart
  std::vector<std::uint8_t> Coverage;  // Rows * Width bytes, 0 (none) .. 255 (full)
};

// A face at one pixel size, with its metrics in whole pixels.
class TSizedFont {
 public:
  struct TState;  // the face file, size and glyph index, private to the engine
  struct TFace;   // an open FreeType face, private to the engine
  TSizedFont(std::unique_ptr<TState> State, const TFace* Face);
  ~TSizedFont();
  TSizedFont(const TSizedFont&) = delete;
  TSizedFont& operator=(const TSizedFont&) = delete;

  // The advance of code point C in pixels, from its outline; no coverage is rendered. The same
  // value as Glyph(C).Advance.
  Integer Advance(char32_t C) const;
  // The glyph of code point C, rendered when it is not in the cache. For a glyph larger than
  // kMaxKeptGlyphBytes, Oversized is set, Coverage is empty and Left, Top, Width and Rows give the
  // box the whole glyph would cover. The reference stays valid until the next call of Advance,
  // Glyph or RenderPart on any sized font, or until this one goes.
  const TGlyph& Glyph(char32_t C) const;
  // Renders the columns Column..Column+Width-1 and rows Row..Row+Rows-1 of the box of Glyph(C)
  // into Coverage (Rows * Width bytes, replaced), exactly as those pixels of the whole glyph;
  // outside the box, and where FreeType cannot render the glyph, the coverage is 0. Width and
  // Rows are at least 0.
  void RenderPart(char32_t C, Integer Column, Integer Row, Integer Width, Integer Rows,
                  std::vector<std::uint8_t>& Coverage) const;

  bool Loaded() const;  // false: no font could be opened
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
  std::unique_ptr<TState> FState;
};

// The face for a family name and style at Height pixels (the TFont sign rule: negative the em
// size, positive the cell height; never 0), Height kept to -MaxFontPixels..MaxFontPixels. Found
// once per combination and kept while it is among the kMaxSizedFonts used last, and as long as
// the caller holds it. A scalable face of the family is preferred; a family of bitmap faces only
// is drawn at the size of its strike nearest to Height.
std::shared_ptr<const TSizedFont> FindSizedFont(const String& Name, TFontStyles Style,
                                                Integer Height);

// Makes the faces of the font file at HostPath known to the engine; the number of faces added
// (0 when the file holds none or cannot be read). Names are matched anew from then on.
Integer AddFontFile(const std::string& HostPath);

// The installed font families (fontconfig), sorted without regard to ASCII case, each once.
std::vector<String> InstalledFontFamilies();

// The number of glyphs rendered so far in the process (whole glyphs and parts), for the checks
// of the glyph cache.
VYN_API std::uint64_t GlyphRenderCount();

// What the engine holds now, for the checks of its bounds.
struct TFontEngineStats {
  std::size_t GlyphBytes = 0;  // counted against the bound: coverage plus kGlyphEntryBytes each
  std::size_t Glyphs = 0;
  std::size_t OpenFaces = 0;
  std::size_t SizedFonts = 0;  // kept by the engine; TFonts may hold others
};
VYN_API TFontEngineStats FontEngineStats();

// The bound of the glyph cache in bytes (kGlyphCacheBytes unless set). Setting it drops glyphs at
// once down to the new bound and gives the old one; glyphs beyond Bytes / 16 are not kept from
// then on. The glyph last handed out is always kept, so a bound below one glyph keeps one. For
// the checks of the cache; the library never changes it.
VYN_API std::size_t GlyphCacheBound();
VYN_API std::size_t SetGlyphCacheBound(std::size_t Bytes);

}  // namespace vyn::detail
