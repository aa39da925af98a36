// The font engine: fontconfig finds the face file for a family and style, FreeType opens it once
// per pixel size and renders each glyph once.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "vyn/platform/detail/fontengine.h"
#include "vyn/platform/strings.h"

namespace vyn::detail {

struct TSizedFont::TFace {
  FT_Face Face = nullptr;
  bool Embolden = false;  // the family has no bold face: bold is made from the regular one
  bool Slant = false;     // likewise for italic
  ~TFace() {
    if (Face != nullptr) FT_Done_Face(Face);
  }
};

namespace {

std::uint64_t RenderCount = 0;

// Rounds a 26.6 fixed-point value to whole pixels, halves up.
Integer Round26(FT_Pos V) {
  return static_cast<Integer>((V + 32) >> 6);
}

// The face file fontconfig chooses for a family and style.
struct TFaceFile {
  std::string Path;
  int Index = 0;
  bool Embolden = false;
  bool Slant = false;
};

class TEngine {
 public:
  TEngine() {
    if (FT_Init_FreeType(&FLibrary) != 0) FLibrary = nullptr;
    FConfig = FcInitLoadConfigAndFonts();
  }
  ~TEngine() {
    FSized.clear();  // the faces go before the library
    if (FLibrary != nullptr) FT_Done_FreeType(FLibrary);
    if (FConfig != nullptr) FcConfigDestroy(FConfig);
  }
  TEngine(const TEngine&) = delete;
  TEngine& operator=(const TEngine&) = delete;

  const TSizedFont& Find(const String& Name, TFontStyles Style, Integer Height) {
    const bool Bold = Style.Contains(fsBold), Italic = Style.Contains(fsItalic);
    const auto Key = std::make_tuple(StringToUtf8(Name), Bold, Italic, Height);
    auto It = FSized.find(Key);
    if (It != FSized.end()) return *It->second;
    const TFaceFile File = Match(std::get<0>(Key), Bold, Italic);
    auto Face = Open(File, Height);
    auto Sized = std::make_unique<TSizedFont>(std::move(Face), Height);
    return *FSized.emplace(Key, std::move(Sized)).first->second;
  }

  std::vector<String> Families() {
    std::vector<String> Names;
    if (FConfig == nullptr) return Names;
    FcPattern* Pattern = FcPatternCreate();
    FcObjectSet* Objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* Set = FcFontList(FConfig, Pattern, Objects);
    if (Set != nullptr) {
      for (int I = 0; I < Set->nfont; ++I) {
        FcChar8* Family = nullptr;
        if (FcPatternGetString(Set->fonts[I], FC_FAMILY, 0, &Family) == FcResultMatch) {
          Names.push_back(Utf8ToString(reinterpret_cast<const char*>(Family)));
        }
      }
      FcFontSetDestroy(Set);
    }
    FcObjectSetDestroy(Objects);
    FcPatternDestroy(Pattern);
    std::sort(Names.begin(), Names.end(), [](const String& A, const String& B) {
      return std::lexicographical_compare(
          A.begin(), A.end(), B.begin(), B.end(),
          [](char16_t X, char16_t Y) { return AsciiLower(X) < AsciiLower(Y); });
    });
    Names.erase(std::unique(Names.begin(), Names.end(),
                            [](const String& A, const String& B) { return SameTextAscii(A, B); }),
                Names.end());
    return Names;
  }

 private:
  TFaceFile Match(const std::string& Family, bool Bold, bool Italic) {
    TFaceFile File;
    if (FConfig == nullptr) return File;
    FcPattern* Pattern = FcPatternCreate();
    FcPatternAddString(Pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(Family.c_str()));
    FcPatternAddInteger(Pattern, FC_WEIGHT, Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(Pattern, FC_SLANT, Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(Pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(FConfig, Pattern, FcMatchPattern);
    FcDefaultSubstitute(Pattern);
    FcResult Result = FcResultNoMatch;
    FcPattern* Found = FcFontMatch(FConfig, Pattern, &Result);
    if (Found != nullptr) {
      FcChar8* Path = nullptr;
      int Index = 0, Weight = FC_WEIGHT_REGULAR, Slant = FC_SLANT_ROMAN;
      if (FcPatternGetString(Found, FC_FILE, 0, &Path) == FcResultMatch) {
        File.Path = reinterpret_cast<const char*>(Path);
      }
      FcPatternGetInteger(Found, FC_INDEX, 0, &Index);
      FcPatternGetInteger(Found, FC_WEIGHT, 0, &Weight);
      FcPatternGetInteger(Found, FC_SLANT, 0, &Slant);
      File.Index = Index;
      File.Embolden = Bold && Weight < FC_WEIGHT_DEMIBOLD;
      File.Slant = Italic && Slant == FC_SLANT_ROMAN;
      FcPatternDestroy(Found);
    }
    FcPatternDestroy(Pattern);
    return File;
  }

  std::unique_ptr<TSizedFont::TFace> Open(const TFaceFile& File, Integer Height) {
    if (FLibrary == nullptr || File.Path.empty()) return nullptr;
    auto Face = std::make_unique<TSizedFont::TFace>();
    if (FT_New_Face(FLibrary, File.Path.c_str(), File.Index, &Face->Face) != 0) {
      Face->Face = nullptr;
      return nullptr;
    }
    Face->Embolden = File.Embolden;
    Face->Slant = File.Slant;
    FT_Error Error;
    if (Height < 0) {
      Error = FT_Set_Pixel_Sizes(Face->Face, 0, static_cast<FT_UInt>(-Height));
    } else {
      FT_Size_RequestRec Request{};
      Request.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;  // ascender - descender
      Request.height = static_cast<FT_Long>(Height) * 64;
      Error = FT_Request_Size(Face->Face, &Request);
    }
    if (Error != 0) return nullptr;
    return Face;
  }

  FT_Library FLibrary = nullptr;
  FcConfig* FConfig = nullptr;
  std::map<std::tuple<std::string, bool, bool, Integer>, std::unique_ptr<TSizedFont>> FSized;
};

TEngine& Engine() {
  static TEngine E;
  return E;
}

}  // namespace

TSizedFont::TSizedFont(std::unique_ptr<TFace> Face, Integer Height)
    : FFace(std::move(Face)), FLatin(256, nullptr) {
  if (FFace == nullptr) {
    // No font: text measures 0 wide, and the cell keeps the requested height.
    EmPixels = std::abs(Height);
    Ascent = EmPixels - EmPixels / 5;
    Descent = EmPixels / 5;
    return;
  }
  const FT_Face F = FFace->Face;
  const FT_Size_Metrics& M = F->size->metrics;
  EmPixels = M.y_ppem;
  Ascent = static_cast<Integer>((M.ascender + 63) >> 6);
  Descent = static_cast<Integer>((-M.descender + 63) >> 6);
  ExternalLeading = std::max<Integer>(0, Round26(M.height) - Ascent - Descent);
  MaxAdvance = static_cast<Integer>((M.max_advance + 63) >> 6);
  Sfnt = FT_IS_SFNT(F);
  FixedPitch = FT_IS_FIXED_WIDTH(F);
  const FT_Fixed YScale = M.y_scale;
  UnderlineThickness = std::max(1, Round26(FT_MulFix(F->underline_thickness, YScale)));
  // underline_position is the bar's centre, negative below the baseline.
  UnderlineTop =
      std::max(1, Round26(-FT_MulFix(F->underline_position, YScale)) - UnderlineThickness / 2);
  const auto* Os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(F, FT_SFNT_OS2));
  if (Os2 != nullptr && Os2->yStrikeoutSize > 0) {
    StrikeThickness = std::max(1, Round26(FT_MulFix(Os2->yStrikeoutSize, YScale)));
    StrikeTop = Round26(FT_MulFix(Os2->yStrikeoutPosition, YScale));
  } else {
    StrikeThickness = UnderlineThickness;
    StrikeTop = EmPixels * 3 / 10 + StrikeThickness;
  }
}

TSizedFont::~TSizedFont() = default;

const TGlyph& TSizedFont::Glyph(char32_t C) const {
  if (C < 256) {
    const TGlyph*& Slot = FLatin[C];
    if (Slot == nullptr) Slot = &Render(C);
    return *Slot;
  }
  auto It = FGlyphs.find(C);
  if (It != FGlyphs.end()) return *It->second;
  return Render(C);
}

const TGlyph& TSizedFont::Render(char32_t C) const {
  auto G = std::make_unique<TGlyph>();
  if (FFace != nullptr) {
    const FT_Face F = FFace->Face;
    const FT_UInt Index = FT_Get_Char_Index(F, C);
    if (FT_Load_Glyph(F, Index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0) {
      FT_GlyphSlot Slot = F->glyph;
      if (FFace->Slant) FT_GlyphSlot_Oblique(Slot);
      if (FFace->Embolden) FT_GlyphSlot_Embolden(Slot);
      if (FT_Render_Glyph(Slot, FT_RENDER_MODE_NORMAL) == 0) {
        ++RenderCount;
        const FT_Bitmap& B = Slot->bitmap;
        G->Left = Slot->bitmap_left;
        G->Top = Slot->bitmap_top;
        G->Width = static_cast<Integer>(B.width);
        G->Rows = static_cast<Integer>(B.rows);
        G->Coverage.resize(static_cast<std::size_t>(B.width) * B.rows);
        for (unsigned Row = 0; Row < B.rows; ++Row) {
          const unsigned char* Src = B.buffer + static_cast<std::ptrdiff_t>(Row) * B.pitch;
          std::copy_n(Src, B.width, G->Coverage.data() + static_cast<std::size_t>(Row) * B.width);
        }
      }
      G->Advance = Round26(Slot->advance.x);
    }
  }
  const TGlyph& Ref = *G;
  FGlyphs.emplace(C, std::move(G));
  return Ref;
}

const TSizedFont& FindSizedFont(const String& Name, TFontStyles Style, Integer Height) {
  return Engine().Find(Name, Style, Height);
}

std::vector<String> InstalledFontFamilies() {
  return Engine().Families();
}

std::uint64_t GlyphRenderCount() {
  return RenderCount;
}

}  // namespace vyn::detail
