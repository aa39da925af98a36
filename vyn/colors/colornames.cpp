// The name lookup and the table of predefined colours; the named tables are generated into
// colortables.cpp.
#include "vyn/colors/colornames.h"

#include "vyn/colors/conversions.h"

namespace vyn {

namespace {

// The platform's special colour values: a system colour is this mark plus its index.
constexpr TColor kSystemColor = 0xFF000000;
constexpr TColor kDefaultColor = 0x20000000;
constexpr TColor kNoColor = 0x1FFFFFFF;

constexpr TColor Sys(TColor Index) {
  return kSystemColor | Index;
}

}  // namespace

// clang-format off
constexpr TStaticArray<TColor, 1, 47> PredefinedColors = {{
    0x00000000, 0x00000080, 0x00008000, 0x00008080, 0x00800000, 0x00800080, 0x00808000, 0x00808080,
    0x00C0C0C0, 0x000000FF, 0x0000FF00, 0x0000FFFF, 0x00FF0000, 0x00FF00FF, 0x00FFFF00, 0x00FFFFFF,
    0x00C0DCC0, 0x00F0CAA6, 0x00F0FBFF, 0x00A4A0A0,
    Sys(10), Sys(2), Sys(12), Sys(1), Sys(15), Sys(20), Sys(16), Sys(18), Sys(9),
    kDefaultColor,
    Sys(17), Sys(13), Sys(14), Sys(11), Sys(3), Sys(19), Sys(24), Sys(23), Sys(4), Sys(7),
    kNoColor,
    Sys(0), Sys(21), Sys(22), Sys(5), Sys(6), Sys(8),
}};
// clang-format on

String ObtainColorName(TColor Color) {
  for (auto I = AllVYNColors.Low; I <= AllVYNColors.High; ++I) {
    if (AllVYNColors[I] == Color) return String(AllVYNColorNames[I]);
  }
  return ColorToHexStr(Color);
}

}  // namespace vyn
