#include "vyn/colors/colorarray.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "vyn/colors/conversions.h"
#include "vyn/colors/detail/colormath.h"
#include "vyn/core/errors.h"
#include "vyn/platform/convert.h"

namespace vyn {

// clang-format off
constexpr TStaticArray<TColor, 0, 10> ColorArray_Geo1 = {{
    0xDED2BD, 0x639F63, 0x89BA88, 0xA7CFAD, 0xC5E5D2, 0xCBF1F5, 0x96CEEA, 0x6CAED8, 0x3586BD,
    0x426594, 0xF0FAFC}};
constexpr TStaticArray<TColor, 0, 10> ColorArray_Geo2 = {{
    0xDFAE7F, 0xDEB68C, 0xE3BE9B, 0xE2C9AD, 0xDCCCBB, 0x90BBAC, 0x99C9C6, 0xA4D7DA, 0xA1C8DA,
    0x9AB6C5, 0x96ACC8}};
constexpr TStaticArray<TColor, 0, 10> ColorArray_Geo3 = {{
    0xFF8A2B, 0xFF9C43, 0xFFAF61, 0xFFCA89, 0xF9D1A8, 0x4AA885, 0x5DCAC2, 0x74EDF4, 0x6DC7F4,
    0x5F9CC0, 0x5685C7}};
constexpr TStaticArray<TColor, 0, 10> ColorArray_Rainbow = {{
    0x400020, 0x800060, 0xEF1200, 0xF56E00, 0xFFF400, 0x00FF18, 0x00F6FF, 0x00C1FF, 0x0013FF,
    0x00008D, 0x000040}};
constexpr TStaticArray<TColor, 0, 6> ColorArray_Circle = {{
    0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFF00FF, 0x0000FF}};
constexpr TStaticArray<TColor, 0, 6> ColorArray_MorgenStemning = {{
    0x000000, 0x4E2F0E, 0x742880, 0x711BC2, 0x4C61EF, 0x2AFBFF, 0xFFFFFF}};
constexpr TStaticArray<TColor, 0, 15> ColorArray_Contrast = {{
    0x000000, 0xFF0000, 0x008000, 0x0000FF, 0x0080FF, 0x808080, 0x404080, 0xFF00FF, 0x800000,
    0x00FF00, 0xC5CD18, 0x808000, 0xFF0080, 0x41E1EE, 0x800080, 0x8000FF}};
// clang-format on

namespace {

using detail::RoundHalfEven;
using detail::Truncate;

// The header of a palette file: two integers among the blank-separated tokens of its first lines.
// False at the end of the file before both, or on a token that is not an integer.
bool ReadHeader(TextFile& F, Integer& First, Integer& Last) {
  Integer* Next = &First;
  String Line;
  while (Next != nullptr) {
    if (F.Eof()) return false;
    F.ReadLn(Line);
    std::size_t I = 0;
    while (Next != nullptr) {
      while (I < Line.size() && Line[I] <= u' ') ++I;
      if (I == Line.size()) break;
      const std::size_t Start = I;
      while (I < Line.size() && Line[I] > u' ') ++I;
      if (!TryStrToInt(Line.substr(Start, I - Start), *Next)) return false;
      Next = Next == &First ? &Last : nullptr;
    }
  }
  return true;
}

}  // namespace

// ---- Construction and size

TColorArray::TColorArray(TComponent* AOwner) : TChangeNotifier<TComponent>(AOwner) {
  GuardAllocation<EVYNColArrayError>(*this, u"not enough memory on heap",
                                     [this] { FColArray.assign(DefaultSize, 0); });
  FNColors = DefaultSize;
  FillByInterpolation(0, ColorArray_Rainbow);
}

void TColorArray::SetSize(Integer n) {
  if (n > 0 && n != FNColors) Resize(n);
}

bool TColorArray::Resize(Integer n) {
  if (n == FNColors) return true;
  if (n < 1) return false;
  GuardAllocation<EVYNColArrayError>(*this, u"not enough memory", [this, n] {
    // Shrinking copies too, so that the memory of the dropped entries is given back.
    std::vector<TColor> Entries(static_cast<std::size_t>(n), 0);
    std::copy_n(FColArray.begin(), std::min(n, FNColors), Entries.begin());
    FColArray.swap(Entries);
  });
  FNColors = n;
  Changed();
  return true;
}

// ---- Entries

TColor TColorArray::GetColorElem(Integer ix) const {
  if (FColArray.empty()) return 0;
  return FColArray[static_cast<std::size_t>(std::clamp(ix, 1, FNColors) - 1)];
}

void TColorArray::SetColorElem(Integer ix, TColor Value) {
  if (FColArray.empty() || ix < 1 || ix > FNColors) return;
  FColArray[static_cast<std::size_t>(ix - 1)] = Value;
  Changed();
}

void TColorArray::Fill(TColor Color) {
  std::fill(FColArray.begin(), FColArray.end(), Color);
  Changed();
}

void TColorArray::FillByInterpolation(Integer DiscreteLevels, std::span<const TColor> Colors) {
  if (Colors.empty()) return;
  const Int64 H = static_cast<Int64>(Colors.size()) - 1;
  const Int64 N = FNColors;
  for (Int64 I = 1; I <= N; ++I) {
    Int64 B = I;
    if (DiscreteLevels > 0) {
      const Int64 C = RoundHalfEven(static_cast<Extended>(I) / N * DiscreteLevels);
      B = RoundHalfEven(C * (static_cast<Extended>(N) / DiscreteLevels));
    }
    const Int64 K = std::clamp<Int64>(Truncate(static_cast<Extended>(H * (B - 1)) / N), 0, H);
    const Extended F = static_cast<Extended>(H * B) / N - K;
    const TColor Second = Colors[static_cast<std::size_t>(std::min(K + 1, H))];
    FColArray[static_cast<std::size_t>(I - 1)] =
        InterpolateColor(Colors[static_cast<std::size_t>(K)], Second, static_cast<Double>(F));
  }
  Changed();
}

void TColorArray::MirrorColors() {
  if (FColArray.empty()) return;
  std::reverse(FColArray.begin(), FColArray.end());
  Changed();
}

void TColorArray::InvertColors() {
  if (FColArray.empty()) return;
  for (TColor& C : FColArray) C = InvertColor(C);
  Changed();
}

// ---- Queries

Integer TColorArray::ColorToIndex(TColor cl, Double& distance) const {
  distance = 1.0;
  Integer Result = 1;
  for (Integer I = 1; I <= FNColors; ++I) {
    const Double D = RGBColorDistance(cl, FColArray[static_cast<std::size_t>(I - 1)]);
    if (D < distance) {
      distance = D;
      Result = I;
    }
  }
  return Result;
}

bool TColorArray::IsEqual(const TColorArray* OtherColorArray) const {
  return OtherColorArray != nullptr && OtherColorArray->FNColors == FNColors &&
         OtherColorArray->FColArray == FColArray;
}

// ---- Copies

void TColorArray::CopyFrom(const TColorArray* ColArraySource, Integer SourceElemLo,
                           Integer SourceElemHi, Integer DestElem) {
  if (ColArraySource == nullptr) return;
  const Integer SourceSize = ColArraySource->FNColors;
  Integer Lo = std::clamp(SourceElemLo, 1, SourceSize);
  Integer Hi = std::clamp(SourceElemHi, 1, SourceSize);
  if (Hi < Lo) std::swap(Lo, Hi);
  const auto From = ColArraySource->FColArray.begin();
  // The range as it stands before anything is written, so a copy within this palette that
  // overlaps itself does not read entries it has already overwritten.
  const std::vector<TColor> Range(From + (Lo - 1), From + Hi);
  for (Int64 S = Lo; S <= Hi; ++S) {
    const Int64 D = S - Lo + DestElem;
    if (D >= 1 && D <= FNColors) {
      FColArray[static_cast<std::size_t>(D - 1)] = Range[static_cast<std::size_t>(S - Lo)];
    }
  }
  Changed();
}

void TColorArray::CopyEntries(const TColorArray& Source) {
  if (&Source == this) return;
  std::vector<TColor> Entries;
  GuardAllocation<EVYNColArrayError>(*this, u"not enough memory",
                                     [&] { Entries = Source.FColArray; });
  FColArray.swap(Entries);
  FNColors = Source.FNColors;
}

void TColorArray::Assign(const TPersistent* Source) {
  if (const auto* Palette = dynamic_cast<const TColorArray*>(Source)) {
    CopyEntries(*Palette);
  } else {
    TChangeNotifier<TComponent>::Assign(Source);
  }
}

void TColorArray::AssignTo(TPersistent* Dest) const {
  // Copying directly rather than through Dest->Assign keeps a class whose Assign defers to this
  // one from recursing.
  if (auto* Palette = dynamic_cast<TColorArray*>(Dest)) {
    Palette->CopyEntries(*this);
  } else {
    TChangeNotifier<TComponent>::AssignTo(Dest);
  }
}

// ---- Files

bool TColorArray::ReadFromOpenTextFile(TextFile& F, bool AdjustSize) {
  Integer First = 0, Last = 0;
  try {
    if (!ReadHeader(F, First, Last)) return false;
  } catch (...) {
    return false;  // an input error
  }
  const Integer NewSize = AdjustSize && Last >= 1 ? Last : FNColors;
  if (Last > NewSize) {
    Changed();
    return false;
  }

  // The colours of the entries max(First, 1)..Last that the file holds, read before anything
  // changes. Lines for indexes below 1 are read and dropped; reading ends with the file.
  const Int64 Low = std::max(First, 1);
  std::vector<TColor> Lines;
  try {
    String Line;
    for (Int64 Index = First; Index <= Last && !F.Eof(); ++Index) {
      F.ReadLn(Line);
      if (Index >= Low) Lines.push_back(HexStrToColor(Line));
    }
  } catch (...) {
    return false;  // an input error, or no memory for the lines
  }
  if (NewSize > std::max(FNColors, HeaderGrowthLimit) && static_cast<Int64>(Lines.size()) < NewSize)
    return false;
  try {
    Resize(NewSize);
  } catch (const EVYNColArrayError&) {
    return false;
  }

  // Stored as SetColorElem stores them, within the size the palette has now (an OnChange handler
  // of the resize may have changed it), but with one event for all of them.
  for (Int64 Index = Low; Index <= Last && Index <= FNColors; ++Index) {
    const auto J = static_cast<std::size_t>(Index - Low);
    FColArray[static_cast<std::size_t>(Index - 1)] = J < Lines.size() ? Lines[J] : 0;
  }
  Changed();
  return true;
}

bool TColorArray::LoadFromFile(const String& FileName, bool AdjustSize) {
  TextFile F;
  try {
    F.AssignFile(FileName);
    F.Reset();
  } catch (...) {
    return false;
  }
  // The palette is read (or refused) whole before the file is closed; closing a file that was
  // only read loses nothing, so its failure does not change the result.
  const bool Result = ReadFromOpenTextFile(F, AdjustSize);
  try {
    F.CloseFile();
  } catch (...) {
  }
  return Result;
}

void TColorArray::WritePalette(TextFile& F, Integer first, Integer last) const {
  if (first > last) std::swap(first, last);
  first = std::max(first, 1);
  last = std::min(last, FNColors);
  F.WriteLn(IntToStr(first) + u" " + IntToStr(last));
  for (Int64 I = first; I <= last; ++I) {
    F.WriteLn(ColorToHexStr(FColArray[static_cast<std::size_t>(I - 1)]));
  }
}

bool TColorArray::WriteToOpenTextFile(TextFile& F, Integer first, Integer last) const {
  try {
    WritePalette(F, first, last);
    F.Flush();
  } catch (...) {
    return false;
  }
  return true;
}

bool TColorArray::StoreOnFile(Integer FirstElem, Integer LastElem, const String& FileName) const {
  try {
    WriteTextFileReplacing(FileName, [&](TextFile& F) { WritePalette(F, FirstElem, LastElem); });
  } catch (...) {
    return false;
  }
  return true;
}

}  // namespace vyn
