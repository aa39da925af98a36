// The colour tables and ObtainColorName: the telling entries, the order and byte layout of the
// database entries (values converted by hand from rgb.txt), and the invariants between the tables.
#include "vyn/colors/colornames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>

#include "vyn/colors/conversions.h"
#include "vyn/platform/strings.h"

namespace vyn {
namespace {

// Puts red in the low byte, green in the next and blue in the third, so RGB(255, 99, 71) is
// 0x004763FF. It assumes each component is below 256, because a larger one would spill into the
// next component's byte.
constexpr TColor RGB(unsigned R, unsigned G, unsigned B) {
  return R | G << 8 | B << 16;
}

// Converts names to UTF-8 so that a failed comparison prints both sides as readable text instead
// of UTF-16 code units.
std::string U8(std::u16string_view S) {
  return StringToUtf8(S);
}

// The index of Name in AllVYNColorNames; 0 when absent.
Integer IndexOf(std::u16string_view Name) {
  // Scans from the table's own Low to High and stops at the first match. A name that is not in the
  // table gives 0.
  for (auto I = AllVYNColorNames.Low; I <= AllVYNColorNames.High; ++I) {
    if (AllVYNColorNames[I] == Name) return static_cast<Integer>(I);
  }
  return 0;
}

// Index is a 1-based position shared by AllVYNColorNames and AllVYNColors. Rows whose position is
// not fixed look it up by name through IndexOf, so they still check the value when the order
// shifts.
TEST(ColorTables, TellingEntries) {
  struct Row {
    const char* Name;
    Integer Index;
    const char16_t* ColorName;
    TColor Value;
  };
  const Row Rows[] = {
      {"first basic colour", 1, u"Black", 0x00000000},
      {"basic gray", 8, u"Gray", 0x00808080},
      {"last basic colour", 16, u"White", 0x00FFFFFF},
      {"MoneyGreen", 17, u"MoneyGreen", 0x00C0DCC0},
      {"MedGray", 19, u"MedGray", 0x00A4A0A0},
      {"first database entry", 20, u"AliceBlue", RGB(240, 248, 255)},
      {"blanks in the database name", 42, u"BlanchedAlmond", RGB(255, 235, 205)},
      {"fixed Bronze", 48, u"Bronze", 0x00778899},
      {"fixed SkyBlue", 396, u"SkyBlue", 0x00F0CAA6},
      {"fixed SkyBlue1 is the database's SkyBlue", 397, u"SkyBlue1", RGB(135, 206, 235)},
      {"database SkyBlue2", 398, u"SkyBlue2", RGB(126, 192, 238)},
      {"database Tomato", IndexOf(u"Tomato"), u"Tomato", RGB(255, 99, 71)},
      {"fixed WebGray", IndexOf(u"WebGray"), u"WebGray", 0x00808080},
      {"fixed Crimson", IndexOf(u"Crimson"), u"Crimson", RGB(220, 20, 60)},
      {"last entry", 466, u"YellowGreen", RGB(154, 205, 50)},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    // A name missing from the table makes IndexOf give 0, and this assertion stops the row before
    // it reads the tables at that index.
    ASSERT_GE(R.Index, 1);
    EXPECT_EQ(U8(AllVYNColorNames[R.Index]), U8(R.ColorName));
    EXPECT_EQ(AllVYNColors[R.Index], R.Value);
  }
}

TEST(ColorTables, DatabaseEntriesAreSortedWithoutCaseAndDistinct) {
  // Lower-cases byte by byte with std::tolower, so only ASCII letters fold. "SkyBlue1" and
  // "skyblue1" therefore compare the same.
  const auto Folded = [](std::u16string_view S) {
    std::string F = U8(S);
    std::transform(F.begin(), F.end(), F.begin(), [](unsigned char C) { return std::tolower(C); });
    return F;
  };
  // The order check begins at entry 20 (21 compared with 20), so the basic block 1..19 is not
  // ordered. Strict less-than after folding also rejects two database names that differ only in
  // case.
  for (Integer I = 21; I <= 466; ++I) {
    ASSERT_LT(Folded(AllVYNColorNames[I - 1]), Folded(AllVYNColorNames[I])) << I;
  }
  // A set of 466 names means no exact name appears twice anywhere in the table, the basic block
  // included.
  std::set<std::u16string_view> Names(AllVYNColorNames.begin(), AllVYNColorNames.end());
  EXPECT_EQ(Names.size(), 466u);
  // Every table value keeps its top byte zero, so none of them can collide with the system values
  // that carry 0xFF there.
  for (const TColor C : AllVYNColors) ASSERT_EQ(C >> 24, 0u) << C;
}

TEST(ColorTables, X11ColorsAreTableValuesByName) {
  struct Row {
    const char* Name;
    Integer Index;
    const char16_t* ColorName;
  };
  // Each row checks that X11 position Index holds the same value AllVYNColors has under ColorName.
  // The X11 table and the big table number their entries differently.
  const Row Rows[] = {
      {"first", 1, u"AliceBlue"},          {"a basic colour", 3, u"Aqua"},
      {"gray as basic", 51, u"Gray"},      {"green as basic", 52, u"Green"},
      {"sky blue fixed", 126, u"SkyBlue"}, {"web gray", 137, u"WebGray"},
      {"last", 145, u"YellowGreen"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(X11Colors[R.Index], AllVYNColors[IndexOf(R.ColorName)]);
  }
  EXPECT_EQ(X11Colors[51], X11Colors[137]);  // Gray and WebGray
  EXPECT_EQ(X11Colors[126], 0x00F0CAA6u);
  const std::set<TColor> Values(AllVYNColors.begin(), AllVYNColors.end());
  // Every X11 value is also present somewhere in AllVYNColors.
  for (const TColor C : X11Colors) EXPECT_TRUE(Values.count(C)) << C;
}

TEST(ColorTables, PredefinedColors) {
  for (Integer I = 1; I <= 16; ++I) EXPECT_EQ(PredefinedColors[I], AllVYNColors[I]) << I;
  EXPECT_EQ(PredefinedColors[17], 0x00C0DCC0u);
  EXPECT_EQ(PredefinedColors[18], 0x00F0CAA6u);
  EXPECT_EQ(PredefinedColors[19], 0x00F0FBFFu);
  EXPECT_EQ(PredefinedColors[20], 0x00A4A0A0u);
  EXPECT_EQ(PredefinedColors[21], 0xFF00000Au);
  EXPECT_EQ(PredefinedColors[30], 0x20000000u);
  EXPECT_EQ(PredefinedColors[41], 0x1FFFFFFFu);
  EXPECT_EQ(PredefinedColors[42], 0xFF000000u);
  EXPECT_EQ(PredefinedColors[47], 0xFF000008u);
  // The system colours 0..24 each occur once.
  std::set<TColor> System;
  // A top byte of 0xFF marks a system colour, and its low byte is the number. Twenty-five distinct
  // numbers whose largest is 24 must be exactly 0..24.
  for (const TColor C : PredefinedColors) {
    if (C >> 24 == 0xFF) System.insert(C & 0xFF);
  }
  EXPECT_EQ(System.size(), 25u);
  EXPECT_EQ(*System.rbegin(), 24u);
}

// The rows show that matching uses all 32 bits, so 0xFF000000 is not read as black. A value found
// in no table comes back as eight upper-case hex digits.
TEST(ObtainColorName, FirstNameOrHexText) {
  struct Row {
    const char* Name;
    TColor Color;
    const char* Expected;
  };
  const Row Rows[] = {
      {"shared value gives the earliest name", 0x00808080, "Gray"},
      {"fixed value", 0x00F0CAA6, "SkyBlue"},
      {"database value", RGB(255, 99, 71), "Tomato"},
      {"in no table", 0x00123456, "00123456"},
      {"the whole 32 bits count", 0xFF000000, "FF000000"},
      {"no colour", 0x1FFFFFFF, "1FFFFFFF"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(U8(ObtainColorName(R.Color)), R.Expected);
  }
  // Every entry names itself or an earlier entry of the same value.
  for (Integer I = 1; I <= 466; ++I) {
    const Integer Named = IndexOf(ObtainColorName(AllVYNColors[I]));
    ASSERT_GE(Named, 1) << I;
    ASSERT_LE(Named, I) << I;
    ASSERT_EQ(AllVYNColors[Named], AllVYNColors[I]) << I;
  }
}

}  // namespace
}  // namespace vyn
