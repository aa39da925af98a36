// The font engine: fontconfig finds the face file for a family and style, FreeType opens it at a
// pixel size and renders its glyphs. Sized fonts, open faces and glyphs are kept in caches of
// their own, each bounded and emptied least recently used first (see fontengine.h).
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <list>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

#include "vyn/platform/detail/fontengine.h"
#include "vyn/platform/strings.h"

namespace vyn::detail {

namespace {

std::uint64_t RenderCount = 0;
bool EngineGone = false;  // the engine has been destroyed (the process is ending)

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

// A glyph in the cache.
struct TGlyphEntry {
  TSizedFont::TState* Owner;
  char32_t Code;
  bool Drawn;         // Glyph is complete; false: only its advance is known
  std::size_t Bytes;  // what it counts against the bound
  TGlyph Glyph;
};
using TGlyphList = std::list<TGlyphEntry>;

// The pixel box a glyph's coverage covers: columns Left.., rows from Top down.
struct TBox {
  Int64 Left = 0, Top = 0, Width = 0, Rows = 0;
};

// Where the rasteriser's spans of a glyph part go: Rows rows of Width bytes at Out, for the box
// columns Column.. and rows Row.. (rows counted downwards from the top of a box BoxRows high).
struct TPartTarget {
  std::uint8_t* Out;
  Int64 Column, Row, Width, Rows, BoxRows;

  static void Spans(int Y, int Count, const FT_Span* Spans, void* User) {
    const auto& T = *static_cast<const TPartTarget*>(User);
    const Int64 R = T.BoxRows - 1 - Y - T.Row;  // Y counts upwards from the box's bottom
    if (R < 0 || R >= T.Rows) return;
    for (const FT_Span* S = Spans; S != Spans + Count; ++S) {
      const Int64 C0 = std::max<Int64>(S->x - T.Column, 0);
      const Int64 C1 = std::min<Int64>(S->x + S->len - T.Column, T.Width);
      if (C0 < C1) std::fill(T.Out + R * T.Width + C0, T.Out + R * T.Width + C1, S->coverage);
    }
  }
};

}  // namespace

struct TSizedFont::TFace {
  FT_Face Face = nullptr;
  bool Embolden = false;  // the family has no bold face: bold is made from the regular one
  bool Slant = false;     // likewise for italic
  bool Bitmap = false;    // a face of fixed bitmap sizes only (BDF, PCF, bitmap-only sfnt)
  TFace() = default;
  TFace(const TFace&) = delete;
  TFace& operator=(const TFace&) = delete;
  ~TFace() {
    if (Face != nullptr) FT_Done_Face(Face);
  }
};

struct TSizedFont::TState {
  TFaceFile File;
  Integer Height = 0;  // as requested, within -MaxFontPixels..MaxFontPixels
  std::uint64_t Serial = 0;
  bool Loaded = false;
  // This font's glyphs in the cache: code points below 256 by table, the others by map.
  std::array<TGlyphList::iterator, 256> Latin{};
  std::bitset<256> HasLatin;
  std::unordered_map<char32_t, TGlyphList::iterator> Others;
};

namespace {

class TEngine {
 public:
  TEngine() {
    if (FT_Init_FreeType(&FLibrary) != 0) FLibrary = nullptr;
    FConfig = FcInitLoadConfigAndFonts();
  }
  ~TEngine() {
    EngineGone = true;  // sized fonts that go from now on leave the caches alone
    FSizedIndex.clear();
    FSized.clear();
    FGlyphs.clear();
    FFaceIndex.clear();
    FFaces.clear();  // the faces go before the library
    if (FLibrary != nullptr) FT_Done_FreeType(FLibrary);
    if (FConfig != nullptr) FcConfigDestroy(FConfig);
  }
  TEngine(const TEngine&) = delete;
  TEngine& operator=(const TEngine&) = delete;

  std::shared_ptr<const TSizedFont> Find(const String& Name, TFontStyles Style, Integer Height) {
    Height = std::clamp(Height, -MaxFontPixels, MaxFontPixels);
    const bool Bold = Style.Contains(fsBold), Italic = Style.Contains(fsItalic);
    TKey Key = std::make_tuple(StringToUtf8(Name), Bold, Italic, Height, FGeneration);
    const auto It = FSizedIndex.find(Key);
    if (It != FSizedIndex.end()) {
      FSized.splice(FSized.begin(), FSized, It->second);
      return It->second->second;
    }
    auto State = std::make_unique<TSizedFont::TState>();
    State->File = Match(std::get<0>(Key), Bold, Italic);
    State->Height = Height;
    State->Serial = ++FSerial;
    const TSizedFont::TFace* Face = FaceOf(*State);
    auto Sized = std::make_shared<const TSizedFont>(std::move(State), Face);
    FSized.emplace_front(Key, Sized);
    FSizedIndex.emplace(std::move(Key), FSized.begin());
    if (FSized.size() > kMaxSizedFonts) {
      // Goes at the end of this block, with its glyphs and face, unless a TFont holds it.
      const std::shared_ptr<const TSizedFont> Oldest = std::move(FSized.back().second);
      FSizedIndex.erase(FSized.back().first);
      FSized.pop_back();
    }
    return Sized;
  }

  // The open face of a sized font, opened again when it was closed; null when it cannot be.
  // Valid until the next call.
  const TSizedFont::TFace* FaceOf(const TSizedFont::TState& S) {
    const auto It = FFaceIndex.find(S.Serial);
    if (It != FFaceIndex.end()) {
      FFaces.splice(FFaces.begin(), FFaces, It->second);
      return It->second->second.get();
    }
    auto Face = Open(S.File, S.Height);
    if (Face == nullptr) return nullptr;
    if (FFaces.size() >= kMaxOpenFaces) Close(std::prev(FFaces.end()));
    FFaces.emplace_front(S.Serial, std::move(Face));
    FFaceIndex.emplace(S.Serial, FFaces.begin());
    return FFaces.front().second.get();
  }

  // The glyph of C loaded into its face's slot and emboldened or slanted as the face asks; null
  // when it cannot be loaded. Valid until the next call.
  FT_GlyphSlot LoadSlot(const TSizedFont::TState& S, char32_t C) {
    if (!S.Loaded) return nullptr;
    const TSizedFont::TFace* Face = FaceOf(S);
    if (Face == nullptr) return nullptr;
    const FT_Face F = Face->Face;
    const FT_Int32 Load = Face->Bitmap ? FT_LOAD_DEFAULT : FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP;
    if (FT_Load_Glyph(F, FT_Get_Char_Index(F, C), Load) != 0) return nullptr;
    FT_GlyphSlot Slot = F->glyph;
    if (Face->Slant) FT_GlyphSlot_Oblique(Slot);
    if (Face->Embolden) FT_GlyphSlot_Embolden(Slot);
    return Slot;
  }

  // The box of the loaded glyph's coverage, as FreeType renders it: an outline's control box
  // widened to whole pixels, or the bitmap's own.
  static TBox BoxOf(FT_GlyphSlot Slot) {
    if (Slot->format != FT_GLYPH_FORMAT_OUTLINE) {
      return {Slot->bitmap_left, Slot->bitmap_top, Slot->bitmap.width, Slot->bitmap.rows};
    }
    FT_BBox C;
    FT_Outline_Get_CBox(&Slot->outline, &C);
    const Int64 Left = C.xMin >> 6, Right = (C.xMax + 63) >> 6;
    const Int64 Bottom = C.yMin >> 6, Top = (C.yMax + 63) >> 6;
    return {Left, Top, Right - Left, Top - Bottom};
  }

  // The glyph of C: its advance only, or (Draw) complete, rendered unless it is too large to keep.
  TGlyph Load(const TSizedFont::TState& S, char32_t C, bool Draw) {
    TGlyph G;
    const FT_GlyphSlot Slot = LoadSlot(S, C);
    if (Slot == nullptr) return G;
    G.Advance = Round26(Slot->advance.x);
    if (!Draw) return G;
    const TBox Box = BoxOf(Slot);
    if (Box.Width * Box.Rows > static_cast<Int64>(FBound / 16)) {
      G.Oversized = true;
      G.Left = static_cast<Integer>(Box.Left);
      G.Top = static_cast<Integer>(Box.Top);
      G.Width = static_cast<Integer>(Box.Width);
      G.Rows = static_cast<Integer>(Box.Rows);
      return G;
    }
    if (FT_Render_Glyph(Slot, FT_RENDER_MODE_NORMAL) != 0) return G;
    ++RenderCount;
    const FT_Bitmap& B = Slot->bitmap;
    G.Left = Slot->bitmap_left;
    G.Top = Slot->bitmap_top;
    G.Width = static_cast<Integer>(B.width);
    G.Rows = static_cast<Integer>(B.rows);
    G.Coverage.resize(static_cast<std::size_t>(B.width) * B.rows);
    CopyCoverage(B, 0, 0, B.width, B.rows, G.Coverage.data());
    return G;
  }

  // Rows Row.. and columns Column.. of the loaded glyph's box, Rows by Width, into Out (zeroed).
  void RenderPart(const TSizedFont::TState& S, char32_t C, Int64 Column, Int64 Row, Int64 Width,
                  Int64 Rows, std::uint8_t* Out) {
    const FT_GlyphSlot Slot = LoadSlot(S, C);
    if (Slot == nullptr) return;
    if (Slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      // The outline is moved to put the box's bottom-left corner at the origin (the rasteriser
      // gives the same coverage for a shift by whole pixels), and rendered clipped to the part;
      // the rasteriser hands over the part's spans, row by row upwards.
      const TBox Box = BoxOf(Slot);
      FT_Outline_Translate(&Slot->outline, -Box.Left * 64, -(Box.Top - Box.Rows) * 64);
      TPartTarget Target{Out, Column, Row, Width, Rows, Box.Rows};
      FT_Raster_Params Params{};
      Params.source = &Slot->outline;
      Params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
      Params.gray_spans = &TPartTarget::Spans;
      Params.user = &Target;
      Params.clip_box = {static_cast<FT_Pos>(Column), static_cast<FT_Pos>(Box.Rows - Row - Rows),
                         static_cast<FT_Pos>(Column + Width), static_cast<FT_Pos>(Box.Rows - Row)};
      if (FT_Outline_Render(FLibrary, &Slot->outline, &Params) == 0) ++RenderCount;
      return;
    }
    if (FT_Render_Glyph(Slot, FT_RENDER_MODE_NORMAL) != 0) return;  // a bitmap stays as it is
    ++RenderCount;
    const FT_Bitmap& B = Slot->bitmap;
    const Int64 R0 = std::max<Int64>(Row, 0), R1 = std::min<Int64>(Row + Rows, B.rows);
    const Int64 C0 = std::max<Int64>(Column, 0), C1 = std::min<Int64>(Column + Width, B.width);
    for (Int64 R = R0; R < R1 && C0 < C1; ++R) {
      CopyCoverage(B, static_cast<unsigned>(C0), static_cast<unsigned>(R),
                   static_cast<unsigned>(C1 - C0), 1, Out + (R - Row) * Width + (C0 - Column));
    }
  }

  // Copies Rows rows of Width columns of B from column Column, row Row to Out (Width a row), as
  // 8-bit coverage.
  static void CopyCoverage(const FT_Bitmap& B, unsigned Column, unsigned Row, unsigned Width,
                           unsigned Rows, std::uint8_t* Out) {
    for (unsigned R = 0; R < Rows; ++R) {
      const unsigned char* Src = B.buffer + static_cast<std::ptrdiff_t>(Row + R) * B.pitch;
      std::uint8_t* Dst = Out + static_cast<std::size_t>(R) * Width;
      if (B.pixel_mode == FT_PIXEL_MODE_MONO) {  // a bitmap face's glyph: one bit a pixel
        for (unsigned Col = 0; Col < Width; ++Col) {
          const unsigned X = Column + Col;
          Dst[Col] = (Src[X >> 3] & (0x80 >> (X & 7))) != 0 ? 255 : 0;
        }
      } else {
        std::copy_n(Src + Column, Width, Dst);
      }
    }
  }

  // The cached glyph of C, made the most recently used; null when it is not kept.
  TGlyphEntry* Cached(TSizedFont::TState& S, char32_t C) {
    TGlyphList::iterator It;
    if (C < 256) {
      if (!S.HasLatin[C]) return nullptr;
      It = S.Latin[C];
    } else {
      const auto Found = S.Others.find(C);
      if (Found == S.Others.end()) return nullptr;
      It = Found->second;
    }
    FGlyphs.splice(FGlyphs.begin(), FGlyphs, It);
    return &*It;
  }

  // Keeps G as the glyph of C (in place of what was kept), after making room for it.
  TGlyphEntry& Keep(TSizedFont::TState& S, char32_t C, TGlyph&& G, bool Drawn) {
    if (C < 256 ? S.HasLatin[C] : S.Others.count(C) != 0) {
      Erase(C < 256 ? S.Latin[C] : S.Others.find(C)->second);
    }
    const std::size_t Bytes = kGlyphEntryBytes + G.Coverage.size();
    Trim(FBound > Bytes ? FBound - Bytes : 0);
    FGlyphs.push_front({&S, C, Drawn, Bytes, std::move(G)});
    FBytes += Bytes;
    if (C < 256) {
      S.Latin[C] = FGlyphs.begin();
      S.HasLatin.set(C);
    } else {
      S.Others.emplace(C, FGlyphs.begin());
    }
    return FGlyphs.front();
  }

  // Drops a sized font's glyphs and closes its face.
  void Forget(TSizedFont::TState& S) {
    for (std::size_t C = 0; C < S.Latin.size(); ++C) {
      if (S.HasLatin[C]) Erase(S.Latin[C]);
    }
    while (!S.Others.empty()) Erase(S.Others.begin()->second);
    const auto It = FFaceIndex.find(S.Serial);
    if (It != FFaceIndex.end()) Close(It->second);
  }

  std::size_t Bound() const { return FBound; }
  std::size_t SetBound(std::size_t Bytes) {
    const std::size_t Old = FBound;
    FBound = Bytes;
    Trim(Bytes);
    return Old;
  }
  TFontEngineStats Stats() const { return {FBytes, FGlyphs.size(), FFaces.size(), FSized.size()}; }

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
    const FT_Face F = Face->Face;
    FT_Error Error;
    // A cell height asks for the em size that gives it; where that em would lie beyond
    // MaxFontPixels, the em is MaxFontPixels.
    const Int64 Cell = Int64{F->ascender} - F->descender;
    if (!FT_IS_SCALABLE(F)) {
      if (F->num_fixed_sizes < 1) return nullptr;
      Face->Bitmap = true;
      Error = FT_Select_Size(F, NearestStrike(F, Height));
    } else if (Height < 0) {
      Error = FT_Set_Pixel_Sizes(F, 0, static_cast<FT_UInt>(-Height));
    } else if (Cell > 0 && Int64{Height} * F->units_per_EM > Int64{MaxFontPixels} * Cell) {
      Error = FT_Set_Pixel_Sizes(F, 0, static_cast<FT_UInt>(MaxFontPixels));
    } else {
      FT_Size_RequestRec Request{};
      Request.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;  // ascender - descender
      Request.height = static_cast<FT_Long>(Height) * 64;
      Error = FT_Request_Size(F, &Request);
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

  // Removes a glyph from the cache and from its font's index.
  void Erase(TGlyphList::iterator It) {
    TSizedFont::TState& S = *It->Owner;
    if (It->Code < 256) {
      S.HasLatin.reset(It->Code);
    } else {
      S.Others.erase(It->Code);
    }
    FBytes -= It->Bytes;
    FGlyphs.erase(It);
  }

  // Drops the glyphs used least recently until no more than Bytes are kept.
  void Trim(std::size_t Bytes) {
    while (FBytes > Bytes && !FGlyphs.empty()) Erase(std::prev(FGlyphs.end()));
  }

  void Close(std::list<std::pair<std::uint64_t, std::unique_ptr<TSizedFont::TFace>>>::iterator It) {
    FFaceIndex.erase(It->first);
    FFaces.erase(It);
  }

  using TKey = std::tuple<std::string, bool, bool, Integer, Integer>;

  FT_Library FLibrary = nullptr;
  FcConfig* FConfig = nullptr;
  Integer FGeneration = 0;  // counts the font files added; part of every key
  std::uint64_t FSerial = 0;
  // The sized fonts kept, most recently used first.
  std::list<std::pair<TKey, std::shared_ptr<const TSizedFont>>> FSized;
  std::map<TKey, decltype(FSized)::iterator> FSizedIndex;
  // The open faces by sized font, most recently used first.
  std::list<std::pair<std::uint64_t, std::unique_ptr<TSizedFont::TFace>>> FFaces;
  std::unordered_map<std::uint64_t, decltype(FFaces)::iterator> FFaceIndex;
  // The glyphs of all sized fonts, most recently used first, and the bytes they count.
  TGlyphList FGlyphs;
  std::size_t FBytes = 0;
  std::size_t FBound = kGlyphCacheBytes;
};

TEngine& Engine() {
  static TEngine E;
  return E;
}

}  // namespace

TSizedFont::TSizedFont(std::unique_ptr<TState> State, const TFace* Face)
    : FState(std::move(State)) {
  FState->Loaded = Face != nullptr;
  if (Face == nullptr) {
    // No font: text measures 0 wide, and the cell keeps the requested height.
    EmPixels = std::abs(FState->Height);
    Ascent = EmPixels - EmPixels / 5;
    Descent = EmPixels / 5;
    return;
  }
  const FT_Face F = Face->Face;
  const FT_Size_Metrics& M = F->size->metrics;
  EmPixels = M.y_ppem;
  Ascent = static_cast<Integer>((M.ascender + 63) >> 6);
  Descent = static_cast<Integer>((-M.descender + 63) >> 6);
  ExternalLeading = std::max<Integer>(0, Round26(M.height) - Ascent - Descent);
  MaxAdvance = static_cast<Integer>((M.max_advance + 63) >> 6);
  Sfnt = FT_IS_SFNT(F);
  Scalable = !Face->Bitmap;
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

TSizedFont::~TSizedFont() {
  if (!EngineGone) Engine().Forget(*FState);
}

bool TSizedFont::Loaded() const {
  return FState->Loaded;
}

Integer TSizedFont::Advance(char32_t C) const {
  TEngine& E = Engine();
  if (const TGlyphEntry* Entry = E.Cached(*FState, C)) return Entry->Glyph.Advance;
  return E.Keep(*FState, C, E.Load(*FState, C, false), false).Glyph.Advance;
}

const TGlyph& TSizedFont::Glyph(char32_t C) const {
  TEngine& E = Engine();
  if (const TGlyphEntry* Entry = E.Cached(*FState, C); Entry != nullptr && Entry->Drawn) {
    return Entry->Glyph;
  }
  return E.Keep(*FState, C, E.Load(*FState, C, true), true).Glyph;
}

void TSizedFont::RenderPart(char32_t C, Integer Column, Integer Row, Integer Width, Integer Rows,
                            std::vector<std::uint8_t>& Coverage) const {
  Width = std::max(Width, 0);
  Rows = std::max(Rows, 0);
  Coverage.assign(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Rows), 0);
  if (Coverage.empty()) return;
  Engine().RenderPart(*FState, C, Column, Row, Width, Rows, Coverage.data());
}

std::shared_ptr<const TSizedFont> FindSizedFont(const String& Name, TFontStyles Style,
                                                Integer Height) {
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

TFontEngineStats FontEngineStats() {
  return Engine().Stats();
}

std::size_t GlyphCacheBound() {
  return Engine().Bound();
}

std::size_t SetGlyphCacheBound(std::size_t Bytes) {
  return Engine().SetBound(Bytes);
}

}  // namespace vyn::detail
