// Colour arithmetic: blending, gray, HSI, CMY/CMYK, wavelengths, hexadecimal text, distance and
// random colours, checked against hand calculations, round trips and the generator's own draws.
#include "vyn/colors/conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "vyn/platform/random.h"
#include "vyn/platform/strings.h"

namespace vyn {
namespace {

// NaN compares false with everything, so the rows that use it show whether each function treats it
// as 0, as a clamp or as black.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A colour from its components, written out as the layout $00BBGGRR says.
constexpr TColor RGB(unsigned R, unsigned G, unsigned B) {
  // RGB(200, 100, 50), for example, gives 0x003264C8.
  return R | G << 8 | B << 16;
}

// ---------------------------------------------------------------------------------------------------
// Blending

TEST(InterpolateColor, ClampsAndTruncates) {
  struct Row {
    const char* Name;
    TColor C1, C2;
    double Fraction;
    TColor Expected;
  };
  // Each component blends on its own and is truncated. In "each component on its own", red is 0 +
  // 0.25·100 = 25, green is 100 − 25 = 75, and blue is 200 + 0.25·55 = 213.75, which becomes 213.
  const Row Rows[] = {
      {"fraction above 1 is colour 2", RGB(10, 20, 30), RGB(200, 100, 50), 2.0, RGB(200, 100, 50)},
      {"fraction below 0 is colour 1", RGB(10, 20, 30), RGB(200, 100, 50), -1.0, RGB(10, 20, 30)},
      {"not a number counts as 0", RGB(10, 20, 30), RGB(200, 100, 50), kNaN, RGB(10, 20, 30)},
      {"infinity clamps to 1", RGB(10, 20, 30), RGB(200, 100, 50), kInf, RGB(200, 100, 50)},
      {"127.5 truncates to 127", 0x00000000, 0x000000FF, 0.5, RGB(127, 0, 0)},
      {"falling 127.5 truncates to 127", 0x000000FF, 0x00000000, 0.5, RGB(127, 0, 0)},
      {"each component on its own", RGB(0, 100, 200), RGB(100, 0, 255), 0.25, RGB(25, 75, 213)},
      // 10 times the double nearest 0.3 is 2.99999999999999988898 exactly; the product is not
      // rounded to 3 before it is truncated.
      {"exact product of the double fraction", 0x00000000, RGB(10, 0, 0), 0.3, RGB(2, 0, 0)},
      {"top bytes dropped at 0", 0xFF00000F, 0x00000000, 0.0, RGB(15, 0, 0)},
      {"top bytes dropped at 1", 0x00000000, 0x1FFFFFFF, 1.0, RGB(255, 255, 255)},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    // The NaN row expects colour 1, so a NaN fraction must end at 0 and not go through the
    // arithmetic.
    EXPECT_EQ(InterpolateColor(R.C1, R.C2, R.Fraction), R.Expected);
  }
}

TEST(Interpolate3Colors, BlendsThroughTheMiddleColour) {
  const TColor C1 = RGB(0, 0, 0), C2 = RGB(100, 200, 50), C3 = RGB(255, 0, 150);
  struct Row {
    const char* Name;
    double Fraction;
    TColor Expected;
  };
  // Fractions up to 0.5 blend C1 toward C2 with 2f. Above 0.5 they blend C2 toward C3 with g = 2f
  // − 1. At 0.75, g = 0.5: red is 100 + 77.5 = 177.5, which becomes 177; green is 200 − 100 = 100;
  // blue is 50 + 50 = 100.
  const Row Rows[] = {
      {"0 is colour 1", 0.0, C1},
      {"0.5 is colour 2", 0.5, C2},
      {"1 is colour 3", 1.0, C3},
      {"below 0 clamps", -3.0, C1},
      {"above 1 clamps", 7.0, C3},
      {"not a number counts as 0", kNaN, C1},
      {"first half: 2 * f * (c2 - c1) + c1", 0.25, RGB(50, 100, 25)},
      {"second half: g * (c3 - c2) + c2", 0.75, RGB(177, 100, 100)},  // 177.5 truncated
      // g = 0.6000000000000000888: green 200 - 120.0000000000000178 truncates to 79.
      {"second half truncates a falling component", 0.8, RGB(193, 79, 110)},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(Interpolate3Colors(C1, C2, C3, R.Fraction), R.Expected);
  }
}

TEST(MeanColor, IsTheTruncatedMiddle) {
  // The mean is truncated whichever argument comes first: (0 + 255) / 2 = 127.5 gives 0x7F, and
  // (20 + 41) / 2 = 30.5 gives 30.
  EXPECT_EQ(MeanColor(0x00000000, 0x00FFFFFF), 0x007F7F7Fu);
  EXPECT_EQ(MeanColor(0x00FFFFFF, 0x00000000), 0x007F7F7Fu);
  EXPECT_EQ(MeanColor(RGB(10, 20, 30), RGB(20, 41, 30)), RGB(15, 30, 30));
}

TEST(SimpleTransforms, SwapAndInvertDropTheTopByte) {
  // ReverseRGBColor swaps red and blue, and InvertColor takes each component from 255. Both leave
  // a zero top byte even when the input has 0xFF there.
  EXPECT_EQ(ReverseRGBColor(RGB(1, 2, 3)), RGB(3, 2, 1));
  EXPECT_EQ(ReverseRGBColor(0xFF000005), RGB(0, 0, 5));
  EXPECT_EQ(InvertColor(RGB(0, 100, 255)), RGB(255, 155, 0));
  EXPECT_EQ(InvertColor(0xFF000000), 0x00FFFFFFu);
}

// ---------------------------------------------------------------------------------------------------
// Gray

TEST(RGBtoGray, RoundsTheWeightedSumHalvesToEven) {
  struct Row {
    const char* Name;
    Integer R, G, B;
    Integer Expected;
  };
  // The weights are the 80-bit values nearest 0.3, 0.59 and 0.11; where a product lies a hair off
  // a half, that hair decides (checked against the same sums in the x87 format).
  const Row Rows[] = {
      {"white", 255, 255, 255, 255},
      {"ones", 1, 1, 1, 1},
      {"0.55 rounds up", 0, 0, 5, 1},
      {"black", 0, 0, 0, 0},
      {"pure red: 76.5 to the even 76", 255, 0, 0, 76},
      {"pure green", 0, 255, 0, 150},  // 150.45
      {"pure blue", 0, 0, 255, 28},    // 28.05
      {"0.3 * 5 is not below 1.5", 5, 0, 0, 2},
      {"0.59 * 50 lies below 29.5", 0, 50, 0, 29},
      {"0.3 * 15 rounds to the even 4", 15, 0, 0, 4},
      {"0.3 * 35 rounds to the even 10", 35, 0, 0, 10},
      {"components beyond 255 count whole", 1000, 0, 0, 300},
      {"negative components count too", -10, 0, 0, -3},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    // Inputs are not clamped to 0..255, so the weighted sum can go above 255 or below 0.
    EXPECT_EQ(RGBtoGray(R.R, R.G, R.B), R.Expected);
  }
}

TEST(RGBtoGray, GrayColorsPackTheLowByte) {
  EXPECT_EQ(RGBtoGrayColor(255, 255, 255), 0x00FFFFFFu);
  // 300 is 0x12C, and only 0x2C = 44 lands in each component byte. In the next line, 76.5 + 0.59 ·
  // 127 = 151.43 rounds to 151.
  EXPECT_EQ(RGBtoGrayColor(1000, 0, 0), RGB(44, 44, 44));  // 300 keeps its low 8 bits
  EXPECT_EQ(ColorToGray(RGB(255, 127, 0)), 151);
  EXPECT_EQ(ColorToGray(0xFF0000FF), 76);  // the top byte is not a component
  EXPECT_EQ(ColorToGrayColor(RGB(0, 0, 5)), RGB(1, 1, 1));
}

// ---------------------------------------------------------------------------------------------------
// HSI

TEST(RGBtoHSI, EdgeCases) {
  struct Row {
    const char* Name;
    Integer R, G, B;
    double Hue, Sat, Intens;
  };
  // In these rows intensity is the largest component over 255, and saturation is (largest −
  // smallest) / largest; 200, 100, 100 gives 200/255 and 0.5. With red largest, 255, 0, 51 gives
  // hue 60 · (0 − 51) / 255 = −12, which wraps to 348.
  const Row Rows[] = {
      {"gray has no hue", 128, 128, 128, -1, 0, 128 / 255.0},
      {"black", 0, 0, 0, 0, 0, 0},
      {"fuchsia", 255, 0, 255, 300, 1, 1},
      {"red", 255, 0, 0, 0, 1, 1},
      {"red wins a tie with green", 255, 255, 0, 60, 1, 1},
      {"green wins a tie with blue", 0, 255, 255, 180, 1, 1},
      {"blue", 0, 0, 255, 240, 1, 1},
      {"negative hue wraps", 255, 0, 51, 348, 1, 1},
      {"half saturation", 200, 100, 100, 0, 0.5, 200 / 255.0},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    // Starting every output at 99 shows that each one is written, including black's hue of 0.
    double Hue = 99, Sat = 99, Intens = 99;
    RGBtoHSI(R.R, R.G, R.B, Hue, Sat, Intens);
    EXPECT_DOUBLE_EQ(Hue, R.Hue);
    EXPECT_DOUBLE_EQ(Sat, R.Sat);
    EXPECT_DOUBLE_EQ(Intens, R.Intens);
  }
}

TEST(HSItoRGB, ClampsAndRounds) {
  struct Row {
    const char* Name;
    double Hue, Sat, Intens;
    Integer R, G, B;
  };
  const Row Rows[] = {
      {"hue 360 is hue 0", 360, 1, 1, 255, 0, 0},
      {"negative hue is hue 0", -1, 1, 1, 255, 0, 0},
      {"hue not a number is hue 0", kNaN, 1, 1, 255, 0, 0},
      {"gray 127.5 rounds to the even 128", 200, 0, 0.5, 128, 128, 128},
      {"saturation above 1 clamps", 120, 5, 1, 0, 255, 0},
      {"intensity above 1 clamps", 240, 1, 9, 0, 0, 255},
      {"negative saturation is gray", 240, -1, 1, 255, 255, 255},
      {"saturation not a number is gray", 240, kNaN, 1, 255, 255, 255},
      {"intensity not a number is black", 240, 1, kNaN, 0, 0, 0},
      {"sector 1", 90, 1, 1, 128, 255, 0},  // q = 0.5: 127.5 to even
      {"sector 3", 210, 1, 1, 0, 128, 255},
      {"sector 5", 330, 1, 1, 255, 0, 128},
      {"sector 4 at half intensity", 270, 0.5, 0.5, 96, 64, 128},  // 95.625, 63.75, 127.5
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    // Starting at −1 shows that all three outputs are written on every path, the NaN rows
    // included.
    Integer Red = -1, Green = -1, Blue = -1;
    HSItoRGB(R.Hue, R.Sat, R.Intens, Red, Green, Blue);
    EXPECT_EQ(Red, R.R);
    EXPECT_EQ(Green, R.G);
    EXPECT_EQ(Blue, R.B);
  }
}

// Every colour of a grid through the RGB cube comes back from its HSI form, grays (hue -1)
// included: HSItoRGB takes the hue -1 as 0, which a saturation of 0 does not use.
TEST(HSI, RoundTripsEveryGridColour) {
  int Failures = 0;
  // The steps give 18 reds, 16 greens and 52 blues, 14976 colours in all, with both ends 0 and 255
  // on every axis.
  for (Integer R = 0; R <= 255; R += 15) {
    for (Integer G = 0; G <= 255; G += 17) {
      for (Integer B = 0; B <= 255; B += 5) {
        double Hue, Sat, Intens;
        RGBtoHSI(R, G, B, Hue, Sat, Intens);
        if (R == G && G == B) {
          EXPECT_EQ(Hue, R == 0 ? 0.0 : -1.0);
        }
        Integer R2, G2, B2;
        HSItoRGB(Hue, Sat, Intens, R2, G2, B2);
        // Every mismatch is counted, but only the first five are reported, so a broken conversion
        // cannot flood the log.
        if ((R2 != R || G2 != G || B2 != B) && ++Failures <= 5) {
          ADD_FAILURE() << R << "," << G << "," << B << " came back as " << R2 << "," << G2 << ","
                        << B2;
        }
      }
    }
  }
  EXPECT_EQ(Failures, 0);
}

// ---------------------------------------------------------------------------------------------------
// CMY and CMYK

TEST(CMY, ConvertsAndClamps) {
  struct Row {
    const char* Name;
    double C, M, Y;
    Byte R, G, B;
  };
  // Each component becomes round(255 · (1 − value)) after clamping to 0..1. The out-of-range
  // yellow 0.2 gives 204, and 0.5 gives 127.5, which rounds to the even 128.
  const Row Rows[] = {
      {"white", 0, 0, 0, 255, 255, 255},
      {"black", 1, 1, 1, 0, 0, 0},
      {"127.5 rounds to the even 128", 0.5, 0.5, 0.5, 128, 128, 128},
      {"out of range clamps", -2, 3, 0.2, 255, 0, 204},
      {"not a number counts as 0", kNaN, kNaN, kNaN, 255, 255, 255},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    Byte Red, Green, Blue;
    CMYtoRGB(R.C, R.M, R.Y, Red, Green, Blue);
    EXPECT_EQ(Red, R.R);
    EXPECT_EQ(Green, R.G);
    EXPECT_EQ(Blue, R.B);
  }
  double C, M, Y;
  // RGBtoCMY is 1 − component / 255: 51 gives 0.8.
  RGBtoCMY(255, 0, 51, C, M, Y);
  EXPECT_DOUBLE_EQ(C, 0);
  EXPECT_DOUBLE_EQ(M, 1);
  EXPECT_DOUBLE_EQ(Y, 0.8);
  // Every component comes back through CMY.
  for (int V = 0; V <= 255; ++V) {
    // Only red varies here, over every value 0..255, which checks that the rounding in CMYtoRGB
    // undoes the division exactly.
    RGBtoCMY(static_cast<Byte>(V), 0, 255, C, M, Y);
    Byte Red, Green, Blue;
    CMYtoRGB(C, M, Y, Red, Green, Blue);
    ASSERT_EQ(Red, V);
  }
}

TEST(CMYK, TakesOutTheCommonBlackWithoutScaling) {
  // The black K is the smallest of C, M and Y, and it is subtracted from each without dividing by
  // 1 − K. The 1e-15 tolerance is needed because 0.5 − 0.2 is not exactly 0.3 in binary.
  double C = 0.2, M = 0.5, Y = 0.9, K = 0;
  CMYtoCMYK(C, M, Y, K);
  EXPECT_NEAR(C, 0.0, 1e-15);
  EXPECT_NEAR(M, 0.3, 1e-15);
  EXPECT_NEAR(Y, 0.7, 1e-15);
  EXPECT_DOUBLE_EQ(K, 0.2);
  CMYKtoCMY(C, M, Y, K);
  EXPECT_NEAR(C, 0.2, 1e-15);
  EXPECT_NEAR(M, 0.5, 1e-15);
  EXPECT_NEAR(Y, 0.9, 1e-15);

  // Clamped in place first: the smallest after clamping is the black.
  C = -1, M = 2, Y = 0.4;
  // After clamping to 0, 1 and 0.4, the smallest is cyan's 0, so K is 0 and nothing is subtracted.
  CMYtoCMYK(C, M, Y, K);
  EXPECT_EQ(K, 0.0);
  EXPECT_EQ(C, 0.0);
  EXPECT_EQ(M, 1.0);
  EXPECT_DOUBLE_EQ(Y, 0.4);
  // Magenta, then yellow, replaces the smallest.
  C = 0.9, M = 0.6, Y = 0.3;
  // Here yellow is the smallest, so K is 0.3.
  CMYtoCMYK(C, M, Y, K);
  EXPECT_DOUBLE_EQ(K, 0.3);

  // Adding black clamps each sum to 0..1.
  C = 0.7, M = 0.1, Y = -0.5;
  // The sums are 1.2, 0.6 and exactly 0, so only cyan is clamped.
  CMYKtoCMY(C, M, Y, 0.5);
  EXPECT_EQ(C, 1.0);
  EXPECT_DOUBLE_EQ(M, 0.6);
  EXPECT_EQ(Y, 0.0);
}

// ---------------------------------------------------------------------------------------------------
// Distance

TEST(RGBColorDistance, RunsFromZeroToOne) {
  // The distance is the Euclidean length of the component differences divided by 255·√3. Red alone
  // gives 255 / (255·√3) = √(1/3), and a one-step difference gives √(1/195075).
  EXPECT_EQ(RGBColorDistance(RGB(1, 2, 3), RGB(1, 2, 3)), 0.0);
  EXPECT_EQ(RGBColorDistance(0x00000000, 0x00FFFFFF), 1.0);
  EXPECT_DOUBLE_EQ(RGBColorDistance(RGB(255, 0, 0), 0x00000000), std::sqrt(1.0 / 3));
  EXPECT_EQ(RGBColorDistance(0xFF000000, 0x00000000), 0.0);  // the top byte does not count
}

// ---------------------------------------------------------------------------------------------------
// Wavelengths

TEST(WavelengthToColor, RangesBoundariesAndDimming) {
  struct Row {
    const char* Name;
    Integer Nm;
    double Gamma;
    TColor Expected;
  };
  // Components are raised to the power Gamma before scaling to 255. At 420 nm red is 1/3, so gamma
  // 2 gives 255/9 = 28.3, which becomes 28. Gamma −1 gives 765, and 765 = 0x2FD keeps 0xFD.
  const Row Rows[] = {
      {"379 nm is black", 379, 1, 0},
      {"379 nm is black at any gamma", 379, 0.8, 0},
      {"780 nm is black", 780, 1, 0},
      {"780 nm is black at any gamma", 780, 0.3, 0},
      {"far outside", -2000000000, 1, 0},
      {"410 nm dimmed", 410, 1, RGB(105, 0, 210)},  // a = 0.825: 105.1875, 210.375
      {"420 nm is undimmed", 420, 1, RGB(85, 0, 255)},
      {"420 nm with gamma 2", 420, 2, RGB(28, 0, 255)},  // 255 / 9
      {"440 nm is pure blue", 440, 1, 0x00FF0000},
      {"490 nm is aqua", 490, 1, RGB(0, 255, 255)},
      {"510 nm is pure green", 510, 1, 0x0000FF00},
      {"580 nm is yellow", 580, 1, RGB(255, 255, 0)},
      {"645 nm is pure red", 645, 1, 0x000000FF},
      {"700 nm is pure red", 700, 1, 0x000000FF},
      {"779 nm dimmed", 779, 1, RGB(79, 0, 0)},  // a = 0.30875
      // The power is exact for gamma 1, so halves meet the even rule: exp(ln(x)) would miss them.
      {"434 nm: 25.5 to the even 26", 434, 1, RGB(26, 0, 255)},
      {"426 nm: 59.5 to the even 60", 426, 1, RGB(60, 0, 255)},
      {"445 nm: green 25.5 to 26", 445, 1, RGB(0, 26, 255)},
      {"gamma 0 makes every lit component full", 500, 0, RGB(0, 255, 255)},
      {"negative gamma wraps above 255", 420, -1, RGB(253, 0, 255)},  // 765 keeps 253
      {"gamma not a number gives black", 500, kNaN, 0},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(WavelengthToColor(R.Nm, R.Gamma), R.Expected);
  }
}

// ---------------------------------------------------------------------------------------------------
// Hexadecimal text

TEST(ColorToHexStr, EightUpperCaseDigits) {
  // All 32 bits are written, top byte included, zero-padded to eight digits.
  EXPECT_EQ(StringToUtf8(ColorToHexStr(0x00FF8000)), "00FF8000");
  EXPECT_EQ(StringToUtf8(ColorToHexStr(0xFF00000F)), "FF00000F");
  EXPECT_EQ(StringToUtf8(ColorToHexStr(0)), "00000000");
  EXPECT_EQ(StringToUtf8(ColorToHexStr(0xFFFFFFFF)), "FFFFFFFF");
  EXPECT_EQ(StringToUtf8(ColorToHexStr(0x0ABCDEF1)), "0ABCDEF1");
}

TEST(HexStrToColor, ReadsTheTolerantForm) {
  struct Row {
    const char* Name;
    const char16_t* Text;
    TColor Expected;
  };
  // Digits build up four bits at a time and bits above 32 fall off, so 0x123456789 keeps
  // 0x23456789. Reading stops at the first character that is not a hex digit, and text with no
  // leading digit gives 0.
  const Row Rows[] = {
      {"dollar, lower case, blanks around", u"  $ff8000  ", 0x00FF8000},
      {"empty", u"", 0},
      {"blanks only", u"   ", 0},
      {"no digit first", u"xyz", 0},
      {"stops at a blank", u"12 34", 0x12},
      {"blanks after the dollar", u"$  7f", 0x7F},
      {"upper case", u"00FF8000", 0x00FF8000},
      {"stops at a non-digit", u"1Fg7", 0x1F},
      {"more than 8 digits keep the last 8", u"123456789", 0x23456789},
      {"all bits", u"FFFFFFFF", 0xFFFFFFFF},
      {"dollar alone", u"$", 0},
      {"a second dollar is no digit", u"$$12", 0},
      {"a tab is no blank", u"\t12", 0},
      {"0x prefix stops at the x", u"0x12", 0},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(HexStrToColor(R.Text), R.Expected);
  }
}

TEST(HexStrToColor, ReadsBackEveryWrittenForm) {
  // A fixed seed makes the 2000 draws the same on every run.
  RandSeed = 20240601;
  for (int I = 0; I < 2000; ++I) {
    // Two 16-bit draws fill all 32 bits, so top bytes such as 0xFF also round-trip.
    const TColor C = static_cast<TColor>(Random(65536)) << 16 | static_cast<TColor>(Random(65536));
    ASSERT_EQ(HexStrToColor(ColorToHexStr(C)), C) << C;
    ASSERT_EQ(HexStrToColor(u" $" + ColorToHexStr(C) + u" "), C) << C;
  }
}

// ---------------------------------------------------------------------------------------------------
// Random colours

TEST(RandomColor, DrawsBlueGreenRedInThatOrder) {
  RandSeed = 12345;
  // Reseeding and drawing blue, green, then red replays RandomColor's own draws, which fixes both
  // the order of the draws and the byte each one lands in.
  const Integer B = Random(256), G = Random(256), R = Random(256);
  RandSeed = 12345;
  EXPECT_EQ(RandomColor(), RGB(R, G, B));

  RandSeed = 777;
  // The bounds go red low/high, green low/high, blue low/high. Each component is low + Random(high
  // − low + 1), so the fixed green still costs a Random(1) draw.
  const Integer B2 = 10 + Random(11), G2 = 100 + Random(1), R2 = 0 + Random(256);
  RandSeed = 777;
  EXPECT_EQ(RandomColor(0, 255, 100, 100, 10, 20), RGB(R2, G2, B2));
}

TEST(RandomColor, StaysWithinTheBounds) {
  RandSeed = 99;
  for (int I = 0; I < 1000; ++I) {
    const TColor C = RandomColor(10, 20, 200, 255, 0, 0);
    ASSERT_GE(C & 0xFF, 10u);
    ASSERT_LE(C & 0xFF, 20u);
    ASSERT_GE(C >> 8 & 0xFF, 200u);
    // Shifting by 16 checks the zero blue range and the zero top byte together.
    ASSERT_EQ(C >> 16, 0u);
  }
  // A highest bound below the lowest gives the lowest, and the draw still advances the generator.
  RandSeed = 5;
  // With reversed bounds the lowest bound is used: 50, then 7, then 9.
  EXPECT_EQ(RandomColor(50, 40, 7, 7, 9, 3), RGB(50, 7, 9));
  RandSeed = 5;
  // Matching RandSeed after three Random(1) calls shows that RandomColor moves the generator as
  // far as three draws do, even when its bounds leave no choice.
  Random(1), Random(1), Random(1);
  const Integer After = RandSeed;
  RandSeed = 5;
  RandomColor(50, 40, 7, 7, 9, 3);
  EXPECT_EQ(RandSeed, After);
}

}  // namespace
}  // namespace vyn
