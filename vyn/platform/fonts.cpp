// The font engine: fontconfig finds the face file for a family and style, FreeType opens it once
// per pixel size and renders each glyph once.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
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
  bool Bitmap = false;    // a face of fixed bitmap sizes only (BDF, PCF, bitmap-only sfnt)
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
  std::string Family;  // the face's first family name
  int Index = 0;
  bool Embolden = false;
  bool Slant = false;
};

bool SameFamily(const std::string& A, const char* B) {
  return SameTextAscii(Utf8ToString(A), Utf8ToString(B));
}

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
    const auto Key = std::make_tuple(StringToUtf8(Name), Bold, Italic, Height, FGeneration);
    auto It = FSized.find(Key);
    if (It != FSized.end()) return *It->second;
    const TFaceFile File = Match(std::get<0>(Key), Bold, Italic);
    auto Face = Open(File, Height);
    auto Sized = std::make_unique<TSizedFont>(std::move(Face), Height);
    return *FSized.emplace(Key, std::move(Sized)).first->second;
  }

  // Adds the faces of a font file to the fonts this process sees; the number added.
  Integer AddFile(const std::string& Path) {
    if (FConfig == nullptr) return 0;
    FcFontSet* Before = FcConfigGetFonts(FConfig, FcSetApplication);
    const int Old = Before != nullptr ? Before->nfont : 0;
    if (FcConfigAppFontAddFile(FConfig, reinterpret_cast<const FcChar8*>(Path.c_str())) == 0) {
      return 0;
    }
    FcFontSet* After = FcConfigGetFonts(FConfig, FcSetApplication);
    const int Added = (After != nullptr ? After->nfont : 0) - Old;
    if (Added > 0) ++FGeneration;  // names are matched anew from now on
    return Added;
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
  // A scalable face of the family, or when the family has none, its bitmap face; failing both,
  // the scalable face fontconfig offers in its place.
  TFaceFile Match(const std::string& Family, bool Bold, bool Italic) {
    TFaceFile File = Match(Family, Bold, Italic, true);
    if (!File.Path.empty() && !SameFamily(Family, File.Family.c_str())) {
      TFaceFile Any = Match(Family, Bold, Italic, false);
      if (!Any.Path.empty() && SameFamily(Family, Any.Family.c_str())) File = std::move(Any);
    }
    return File;
  }

  TFaceFile Match(const std::string& Family, bool Bold, bool Italic, bool Scalable) {
    TFaceFile File;
    if (FConfig == nullptr) return File;
    FcPattern* Pattern = FcPatternCreate();
    FcPatternAddString(Pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(Family.c_str()));
    FcPatternAddInteger(Pattern, FC_WEIGHT, Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(Pattern, FC_SLANT, Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    if (Scalable) FcPatternAddBool(Pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(FConfig, Pattern, FcMatchPattern);
    FcDefaultSubstitute(Pattern);
    FcResult Result = FcResultNoMatch;
    FcPattern* Found = FcFontMatch(FConfig, Pattern, &Result);
    if (Found != nullptr) {
      FcChar8* Path = nullptr;
      FcChar8* Name = nullptr;
      if (FcPatternGetString(Found, FC_FAMILY, 0, &Name) == FcResultMatch) {
        File.Family = reinterpret_cast<const char*>(Name);
      }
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
    if (!FT_IS_SCALABLE(Face->Face)) {
      if (Face->Face->num_fixed_sizes < 1) return nullptr;
      Face->Bitmap = true;
      Error = FT_Select_Size(Face->Face, NearestStrike(Face->Face, Height));
    } else if (Height < 0) {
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

  // The strike of a bitmap face whose em size (Height < 0) or cell height (Height > 0) comes
  // nearest to Height; of two as near, the smaller.
  static FT_Int NearestStrike(FT_Face Face, Integer Height) {
    FT_Int Best = 0;
    long BestGap = -1, BestSize = 0;
    for (FT_Int I = 0; I < Face->num_fixed_sizes; ++I) {
      const FT_Bitmap_Size& S = Face->available_sizes[I];
      const long Size = Height < 0 ? (S.y_ppem + 32) >> 6 : S.height;
      const long Gap = std::labs(Size - std::labs(Height));
      if (BestGap < 0 || Gap < BestGap || (Gap == BestGap && Size < BestSize)) {
        Best = I;
        BestGap = Gap;
        BestSize = Size;
      }
    }
    return Best;
  }

  FT_Library FLibrary = nullptr;
  FcConfig* FConfig = nullptr;
  Integer FGeneration = 0;  // counts the font files added; part of every key
  std::map<std::tuple<std::string, bool, bool, Integer, Integer>, std::unique_ptr<TSizedFont>>
      FSized;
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
  Scalable = !FFace->Bitmap;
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
    const FT_Int32 Load = FFace->Bitmap ? FT_LOAD_DEFAULT : FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP;
    if (FT_Load_Glyph(F, Index, Load) == 0) {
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
          std::uint8_t* Dst = G->Coverage.data() + static_cast<std::size_t>(Row) * B.width;
          if (B.pixel_mode == FT_PIXEL_MODE_MONO) {  // a bitmap face's glyph: one bit a pixel
            for (unsigned Col = 0; Col < B.width; ++Col) {
              Dst[Col] = (Src[Col >> 3] & (0x80 >> (Col & 7))) != 0 ? 255 : 0;
            }
          } else {
            std::copy_n(Src, B.width, Dst);
          }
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

Integer AddFontFile(const std::string& HostPath) {
  return Engine().AddFile(HostPath);
}

std::vector<String> InstalledFontFamilies() {
  return Engine().Families();
}

std::uint64_t GlyphRenderCount() {
  return RenderCount;
}

}  // namespace vyn::detail
