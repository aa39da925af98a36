// The colour array: a palette of colours (1000 by default) for colour-coded displays. It fills
// itself by interpolating through a short list of key colours, optionally in discrete bands, maps
// a colour back to the index of its nearest entry, mirrors and inverts itself, copies ranges from
// another palette, and reads and writes a small plain-text palette file.
//
//   TColorArray Palette(nullptr);                        // 1000 entries through the rainbow
//   Palette.SetSize(256);
//   Palette.FillByInterpolation(0, ColorArray_Geo1);     // every entry computed on its own
//   Palette.FillByInterpolation(8, {0x000000, 0xFFFFFF});  // 9 bands from black to white
//   Double Distance;
//   Integer Ix = Palette.ColorToIndex(0x808080, Distance);
//   Palette.StoreOnFile(1, 256, u"C:\\tmp\\gray.pal");   // true when written
//   Palette.LoadFromFile(u"C:\\tmp\\gray.pal", true);    // true when read
//
// Indexes run 1..Size. Out-of-range indexes never raise: reading clamps to the first or last
// entry, writing ignores them. Every operation that changes entries fires OnChange (Assign does
// not). The size is at least 1 at all times.
//
// Palette file: plain text, each line ended by CR LF. The header line holds the first index, one
// blank and the last index in decimal ("1 1000"); then one line per index from first to last
// with the colour as exactly 8 upper-case hexadecimal digits, most significant first, no prefix
// ("00FF8000", as ColorToHexStr writes it). Readers also take colour lines with blanks around
// them, lower-case digits and a "$" in front; a colour ends at the first character that is not a
// hexadecimal digit (HexStrToColor reads each line).
#pragma once

#include <initializer_list>
#include <span>
#include <vector>

#include "vyn/core/changenotify.h"
#include "vyn/platform/classes.h"
#include "vyn/platform/export.h"
#include "vyn/platform/textfile.h"
#include "vyn/platform/types.h"

namespace vyn {

// Key-colour lists for FillByInterpolation, indexed from 0 ($00BBGGRR values).
extern VYN_API const TStaticArray<TColor, 0, 10> ColorArray_Geo1;
extern VYN_API const TStaticArray<TColor, 0, 10> ColorArray_Geo2;
extern VYN_API const TStaticArray<TColor, 0, 10> ColorArray_Geo3;
// Dark purple through blue, green, yellow and red to dark red: $400020 ... $000040.
extern VYN_API const TStaticArray<TColor, 0, 10> ColorArray_Rainbow;
// Red, yellow, lime, aqua, blue, fuchsia and red again.
extern VYN_API const TStaticArray<TColor, 0, 6> ColorArray_Circle;
// Black through dark blue, purple, red and yellow to white.
extern VYN_API const TStaticArray<TColor, 0, 6> ColorArray_MorgenStemning;
// Sixteen colours that stand well apart.
extern VYN_API const TStaticArray<TColor, 0, 15> ColorArray_Contrast;

class VYN_API TColorArray : public TChangeNotifier<TComponent> {
 public:
  // The size of a new palette.
  static constexpr Integer DefaultSize = 1000;
  // The largest size that the header of a palette file can set by itself (see
  // ReadFromOpenTextFile); a larger one needs the file to hold all its colour lines.
  static constexpr Integer HeaderGrowthLimit = 1 << 20;

  // DefaultSize entries filled by FillByInterpolation(0, ColorArray_Rainbow), no OnChange
  // handler. Raises EVYNColArrayError "not enough memory on heap" behind the component prefix
  // when the entries cannot be allocated.
  explicit TColorArray(TComponent* AOwner);

  // The number of entries.
  Integer Size() const { return FNColors; }
  // Resize(n) when n > 0 and n differs from Size; otherwise nothing.
  void SetSize(Integer n);
  // To n entries: those that remain keep their values, new ones are $00000000; fires OnChange and
  // returns true. n equal to Size returns true with no change and no event; n below 1 returns
  // false. On memory shortage raises EVYNColArrayError "not enough memory" and leaves the palette
  // as it was.
  bool Resize(Integer n);

  // Entry ix, with ix below 1 read as 1 and ix above Size as Size.
  TColor GetColorElem(Integer ix) const;
  TColor ColorElem(Integer ix) const { return GetColorElem(ix); }
  // Stores Value in entry ix and fires OnChange; ix outside 1..Size does nothing (no event).
  void SetColorElem(Integer ix, TColor Value);

  // Every entry set to Color; fires OnChange.
  void Fill(TColor Color);
  // The palette as a blend through the key Colors (counted from 0, H = count - 1), then OnChange.
  // With N = Size, entry i (1..N) is InterpolateColor(key k, key k + 1, f) with
  //   b = i when DiscreteLevels <= 0, else c = round(i / N * DiscreteLevels) and
  //       b = round(c * (N / DiscreteLevels)) (halves to even), which quantises the palette into
  //       bands of equal colour: c runs 0..DiscreteLevels, so there are DiscreteLevels + 1 bands,
  //       the first and the last about half as wide as the others (4 levels on 1000 entries
  //       give bands of 125, 249, 251, 249 and 126 entries);
  //   k = truncate(H * (b - 1) / N), f = H * b / N - k (InterpolateColor clamps f to 0..1).
  // A position before the first key colour (b = 0 with H >= N, from DiscreteLevels > 0 and more
  // key colours than entries) takes k = 0 and f = 0, the first key colour. One key colour fills
  // every entry with it. No key colours change nothing and fire nothing. With 1000 entries and the
  // 11 rainbow colours, entry 1 lies 1/100 of the way from the first key colour to the second and
  // entry 1000 is the last key colour.
  void FillByInterpolation(Integer DiscreteLevels, std::span<const TColor> Colors);
  void FillByInterpolation(Integer DiscreteLevels, std::initializer_list<TColor> Colors) {
    FillByInterpolation(DiscreteLevels, std::span<const TColor>(Colors.begin(), Colors.size()));
  }

  // The index of the entry nearest to cl by RGBColorDistance, and that distance. Only an entry
  // nearer than 1.0 is taken, the first of equally near ones; when none is, the answer is 1 with
  // distance 1.0 (so black is never matched to white).
  Integer ColorToIndex(TColor cl, Double& distance) const;
  // True when OtherColorArray has the same size and the same entries; a null one equals nothing.
  bool IsEqual(const TColorArray* OtherColorArray) const;

  // Copies the source entries SourceElemLo..SourceElemHi (each clamped to 1..source size, the two
  // swapped when the high one is then the lower) to the entries from DestElem on; destination
  // indexes outside 1..Size are skipped. Fires OnChange. A null source does nothing. The source may
  // be this palette: the range is copied as it was before the copy began, so overlapping ranges
  // shift intact.
  void CopyFrom(const TColorArray* ColArraySource, Integer SourceElemLo, Integer SourceElemHi,
                Integer DestElem);
  // Entry j swapped with entry Size + 1 - j; fires OnChange.
  void MirrorColors();
  // Every entry replaced by InvertColor of it; fires OnChange.
  void InvertColors();

  // Reads a palette file at the current position of F (open for input), never raising:
  // 1. The header: two integers first and last (TryStrToInt forms) separated by blanks, tabs or
  //    line ends; the rest of the line holding last is skipped. A missing integer, a text that is
  //    not one, or an input error give false with the palette unchanged and no event.
  // 2. With AdjustSize the size becomes last (a last below 1 is ignored). Beyond
  //    max(Size, HeaderGrowthLimit) entries this needs a colour line for each index 1..last in
  //    the file; otherwise the read gives false with the palette unchanged and no event, as it
  //    does when memory runs short.
  // 3. A last above Size (without AdjustSize) gives false: no entry is read or changed, but
  //    OnChange fires.
  // 4. Otherwise the colour lines for first..last are read and stored in entries 1..Size (lines for
  //    other indexes are read and dropped); an empty line gives $00000000, and so does every line
  //    missing at the end of the file, so a short file clears the entries it lacks. Returns true;
  //    OnChange fires for the resize (if any) and once at the end.
  //    An input error while reading the colour lines gives false with the palette unchanged and no
  //    event: the entries not yet read are not taken for missing ones.
  bool ReadFromOpenTextFile(TextFile& F, bool AdjustSize);
  // Opens FileName, reads it with ReadFromOpenTextFile and closes it; false when it cannot be
  // opened. Never raises.
  bool LoadFromFile(const String& FileName, bool AdjustSize);

  // Writes the entries first..last as a palette file at the current position of F (open for
  // output) and flushes it. first and last are swapped when first is the greater; then first is
  // raised to 1 and last lowered to Size, and the header shows them so: 5..3 writes "3 5" and
  // three lines, 0..2000 of 1000 entries writes "1 1000" and 1000 lines. Returns false when a
  // write raised an error (which does not escape), else true.
  bool WriteToOpenTextFile(TextFile& F, Integer first, Integer last) const;
  // Writes FirstElem..LastElem (as WriteToOpenTextFile) to the file FileName through
  // WriteTextFileReplacing: the new file replaces an existing one whole, a symbolic link keeps
  // pointing to the file that receives the content, and a failure leaves an existing file as it
  // was. Returns false, without raising, when the file cannot be written.
  bool StoreOnFile(Integer FirstElem, Integer LastElem, const String& FileName) const;

  // From a TColorArray: its size and entries; the OnChange handler is not copied and no event
  // fires. On memory shortage raises EVYNColArrayError "not enough memory" and changes nothing.
  // Otherwise as TPersistent::Assign.
  void Assign(const TPersistent* Source) override;
  // Into a TColorArray Dest: Dest takes this palette as by Dest->Assign(this). Otherwise as
  // TPersistent::AssignTo.
  void AssignTo(TPersistent* Dest) const override;

 private:
  void CopyEntries(const TColorArray& Source);
  // The palette file of first..last (clamped as WriteToOpenTextFile says) written to F; raises
  // what the writes raise.
  void WritePalette(TextFile& F, Integer first, Integer last) const;

  Integer FNColors = 0;
  std::vector<TColor> FColArray;  // element k is entry k + 1
};

}  // namespace vyn
