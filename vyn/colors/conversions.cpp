/*
 * Colour helpers working on packed RGB values: blends of two or three colours, gray values, a
 * normalised RGB distance, eight-digit hexadecimal text, and conversions between RGB and HSI, CMY,
 * CMYK and visible wavelengths, plus random colours. Each function stands alone and is built from
 * the channel accessors and PackRGB. Fractions are clamped to 0..1 before use. Intermediate values
 * are Extended and go back to channels by Truncate or by rounding half to even. The only state in
 * play is the generator behind Random.
 */
#include "vyn/colors/conversions.h"

#include <algorithm>
#include <cmath>

#include "vyn/colors/detail/colormath.h"
#include "vyn/platform/random.h"
#include "vyn/text/search.h"
#include "vyn/text/toolbox.h"

namespace vyn {

namespace {

using detail::BlueOf;
using detail::GreenOf;
using detail::PackRGB;
using detail::RedOf;
using detail::RoundHalfEven;
using detail::Truncate;

// The weights of the gray value and the factor of the wavelength dimming, as Extended literals.
constexpr Extended kRedWeight = 0.3L;
// The three weights sum to 1, so a gray input keeps its level: (100, 100, 100) gives 100 and white
// gives 255.
constexpr Extended kGreenWeight = 0.59L;
constexpr Extended kBlueWeight = 0.11L;
constexpr Extended kDimFactor = 0.7L;
constexpr Extended kDimFloor = 0.3L;

constexpr Extended kFull = 255;
// The largest possible squared difference, white against black, so RGBColorDistance runs from 0 to
// exactly 1.
constexpr Extended kDistanceScale = 3 * 255 * 255;  // 195075

// X clamped to 0..1; not-a-number gives 0.
Extended Clamp01(Extended X) {
  // A not-a-number fails both comparisons and so ends here.
  if (X > 1) return 1;
  if (X >= 0) return X;
  return 0;
}

}  // namespace

// ---- Blending

TColor InterpolateColor(TColor Color1, TColor Color2, Double Fraction) {
  const Extended F = Clamp01(Fraction);
  // Truncation, not rounding: blending 0 with 255 at 0.5 gives 127.5, stored as 127.
  const auto Blend = [F](Integer C1, Integer C2) { return Truncate(C1 + (C2 - C1) * F); };
  return PackRGB(Blend(RedOf(Color1), RedOf(Color2)), Blend(GreenOf(Color1), GreenOf(Color2)),
                 Blend(BlueOf(Color1), BlueOf(Color2)));
}

TColor Interpolate3Colors(TColor Color1, TColor Color2, TColor Color3, Double Fraction) {
  const Extended F = Clamp01(Fraction);
  // Up to 0.5 the blend runs from Color1 to Color2 at twice the speed; above it, from Color2 to
  // Color3. Exactly 0.5 takes the lower branch with 2F = 1 and gives Color2.
  if (F > 0.5L) {
    const Extended G = (F - 0.5L) * 2;
    const auto Blend = [G](Integer C2, Integer C3) { return Truncate(G * (C3 - C2) + C2); };
    return PackRGB(Blend(RedOf(Color2), RedOf(Color3)), Blend(GreenOf(Color2), GreenOf(Color3)),
                   Blend(BlueOf(Color2), BlueOf(Color3)));
  }
  const auto Blend = [F](Integer C1, Integer C2) { return Truncate(2 * F * (C2 - C1) + C1); };
  return PackRGB(Blend(RedOf(Color1), RedOf(Color2)), Blend(GreenOf(Color1), GreenOf(Color2)),
                 Blend(BlueOf(Color1), BlueOf(Color2)));
}

TColor MeanColor(TColor Color1, TColor Color2) {
  // Truncating, so the mean of 0 and 255 in a channel is 127.
  return InterpolateColor(Color1, Color2, 0.5);
}

// ---- Simple transforms

TColor ReverseRGBColor(TColor Color) {
  // Red and blue trade places; green stays.
  return PackRGB(BlueOf(Color), GreenOf(Color), RedOf(Color));
}

TColor InvertColor(TColor Color) {
  // Each channel is mirrored, so black becomes white and 0x123456 becomes 0xEDCBA9.
  return PackRGB(255 - RedOf(Color), 255 - GreenOf(Color), 255 - BlueOf(Color));
}

Integer RGBtoGray(Integer Red, Integer Green, Integer Blue) {
  const Extended Gray = kRedWeight * Red + kGreenWeight * Green + kBlueWeight * Blue;
  return static_cast<Integer>(RoundHalfEven(Gray));
}

TColor RGBtoGrayColor(Integer Red, Integer Green, Integer Blue) {
  const Integer Gray = RGBtoGray(Red, Green, Blue);
  return PackRGB(Gray, Gray, Gray);
}

Integer ColorToGray(TColor Color) {
  return RGBtoGray(RedOf(Color), GreenOf(Color), BlueOf(Color));
}

TColor ColorToGrayColor(TColor Color) {
  return RGBtoGrayColor(RedOf(Color), GreenOf(Color), BlueOf(Color));
}

Double RGBColorDistance(TColor Color1, TColor Color2) {
  const Integer DR = RedOf(Color1) - RedOf(Color2);
  const Integer DG = GreenOf(Color1) - GreenOf(Color2);
  const Integer DB = BlueOf(Color1) - BlueOf(Color2);
  // Each squared difference is at most 65025, so the integer sum cannot overflow. A colour
  // differing only in one channel by 255 lies sqrt(1/3), about 0.577, away.
  return static_cast<Double>(std::sqrt((DR * DR + DG * DG + DB * DB) / kDistanceScale));
}

// ---- Hexadecimal text

String ColorToHexStr(TColor Color) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  String Text(8, u'0');
  // Digits are filled from the right, four bits per pass, so the top byte is written too:
  // 0x00FF8000 gives "00FF8000".
  for (int I = 7; I >= 0; --I, Color >>= 4) Text[static_cast<std::size_t>(I)] = kDigits[Color & 15];
  return Text;
}

TColor HexStrToColor(const String& Text) {
  const String Stripped = StripLTBlanks(Text);
  if (Stripped.empty()) return 0;
  // The hexadecimal parser skips the blanks at Pos and reads the digits that follow them.
  Integer Pos = Stripped[0] == u'$' ? 2 : 1;
  return static_cast<TColor>(ParseHexNumber(Stripped, Pos));
}

// ---- HSI

void HSItoRGB(Double Hue, Double Saturation, Double Intensity, Integer& Red, Integer& Green,
              Integer& Blue) {
  const Extended S = Clamp01(Saturation);
  const Extended V = Clamp01(Intensity);
  // A hue of 360 or more, or below 0, is read as 0, the red sector.
  const Extended H = Hue >= 0 && Hue < 360 ? Hue : 0;  // a not-a-number fails both tests
  const auto Out = [](Extended X) { return static_cast<Integer>(RoundHalfEven(kFull * X)); };
  // Without saturation every channel is the intensity: 0.5 gives 128 (127.5 rounded to even).
  if (S == 0) {
    Red = Green = Blue = Out(V);
    return;
  }
  const Extended Sector = H / 60;
  // The sector index is 0..5 and F is the position within it: hue 90 gives sector 1.5, so I = 1
  // and F = 0.5, and green is full.
  const Int64 I = Truncate(Sector);
  const Extended F = Sector - I;
  const Extended P = (1 - S) * V;
  const Extended Q = (1 - S * F) * V;
  const Extended T = (1 - (1 - F) * S) * V;
  Extended R, G, B;
  switch (I) {
    case 0:
      R = V, G = T, B = P;
      break;
    case 1:
      R = Q, G = V, B = P;
      break;
    case 2:
      R = P, G = V, B = T;
      break;
    case 3:
      R = P, G = Q, B = V;
      break;
    case 4:
      R = T, G = P, B = V;
      break;
    default:
      R = V, G = P, B = Q;
      break;  // 5: a hue below 360 stays below sector 6
  }
  Red = Out(R);
  Green = Out(G);
  Blue = Out(B);
}

void RGBtoHSI(Integer Red, Integer Green, Integer Blue, Double& Hue, Double& Saturation,
              Double& Intensity) {
  // Ties go to the first channel in red, green, blue order: (255, 0, 255) is treated as red-led.
  enum { kRed, kGreen, kBlue } Largest = kRed;
  Int64 Max = Red;
  if (Max < Green) Max = Green, Largest = kGreen;
  if (Max < Blue) Max = Blue, Largest = kBlue;
  const Int64 Min = std::min({Int64{Red}, Int64{Green}, Int64{Blue}});
  const Int64 Delta = Max - Min;
  // Intensity is the largest channel over 255, not the mean of the channels.
  Intensity = static_cast<Double>(Max / kFull);
  if (Max == 0) {
    Saturation = 0;
    Hue = 0;
    return;
  }
  Saturation = static_cast<Double>(static_cast<Extended>(Delta) / Max);
  // Grays other than black report hue -1, while black reports hue 0.
  if (Saturation == 0) {
    Hue = -1;
    return;
  }
  Extended H;
  switch (Largest) {
    case kRed:
      // Pure red gives 0, pure green 2·60 = 120, pure blue 4·60 = 240. (255, 0, 255) gives -1·60,
      // which wraps to 300.
      H = static_cast<Extended>(Int64{Green} - Blue) / Delta;
      break;
    case kGreen:
      H = static_cast<Extended>(Int64{Blue} - Red) / Delta + 2;
      break;
    default:
      H = static_cast<Extended>(Int64{Red} - Green) / Delta + 4;
      break;
  }
  H *= 60;
  if (H < 0) H += 360;
  Hue = static_cast<Double>(H);
}

// ---- CMY and CMYK

void CMYtoRGB(Double Cyan, Double Magenta, Double Yellow, Byte& Red, Byte& Green, Byte& Blue) {
  const auto Out = [](Double X) {
    // Red is the complement of cyan: cyan 0.25 gives round(191.25) = 191.
    return static_cast<Byte>(RoundHalfEven((1 - Clamp01(X)) * kFull));
  };
  Red = Out(Cyan);
  Green = Out(Magenta);
  Blue = Out(Yellow);
}

void RGBtoCMY(Byte Red, Byte Green, Byte Blue, Double& Cyan, Double& Magenta, Double& Yellow) {
  // The result is not rounded: red 191 gives cyan 1 - 191/255, about 0.251.
  Cyan = static_cast<Double>(1 - Red / kFull);
  Magenta = static_cast<Double>(1 - Green / kFull);
  Yellow = static_cast<Double>(1 - Blue / kFull);
}

void CMYKtoCMY(Double& Cyan, Double& Magenta, Double& Yellow, Double Black) {
  // Black is added back to each ink and the sum is capped at 1.
  Cyan = static_cast<Double>(Clamp01(Extended{Cyan} + Black));
  Magenta = static_cast<Double>(Clamp01(Extended{Magenta} + Black));
  Yellow = static_cast<Double>(Clamp01(Extended{Yellow} + Black));
}

void CMYtoCMYK(Double& Cyan, Double& Magenta, Double& Yellow, Double& Black) {
  Cyan = static_cast<Double>(Clamp01(Cyan));
  Magenta = static_cast<Double>(Clamp01(Magenta));
  Yellow = static_cast<Double>(Clamp01(Yellow));
  // Black is the smallest of the three inks and is taken from each of them, so at least one ink
  // ends at 0: (0.5, 0.7, 0.9) gives black 0.5 and inks (0, 0.2, 0.4).
  Black = Cyan;
  if (Magenta < Black) Black = Magenta;
  if (Yellow < Black) Black = Yellow;
  Cyan -= Black;
  Magenta -= Black;
  Yellow -= Black;
}

// ---- Light and chance

TColor WavelengthToColor(Integer Wavelength, Double Gamma) {
  const Int64 W = Wavelength;
  Extended R = 0, G = 0, B = 0;
  // A piecewise-linear spectrum over 380..779 nm: 465 nm gives green 0.5 and blue 1. Any other
  // wavelength stays black.
  if (W >= 380 && W < 440) {
    R = (440 - W) / 60.0L, B = 1;
  } else if (W >= 440 && W < 490) {
    G = (W - 440) / 50.0L, B = 1;
  } else if (W >= 490 && W < 510) {
    G = 1, B = (510 - W) / 20.0L;
  } else if (W >= 510 && W < 580) {
    R = (W - 510) / 70.0L, G = 1;
  } else if (W >= 580 && W < 645) {
    R = 1, G = (645 - W) / 65.0L;
  } else if (W >= 645 && W < 780) {
    R = 1;
  }
  Extended A = 1;
  if (W > 700) {
    A = (780 - W) * kDimFactor / 80 + kDimFloor;
  } else if (W < 420) {
    A = (W - 380) * kDimFactor / 40 + kDimFloor;
  }
  // Far beyond 780 nm the dimming formula turns negative.
  if (A < 0) A = 0;
  // (a * base) raised to Gamma as one power rather than exp(Gamma * ln(a * base)), whose two
  // rounding errors would decide halves at random: with Gamma 1 the value is exactly a * base.
  const auto Out = [A, Gamma](Extended Base) -> Int64 {
    if (A == 0 || Base == 0 || std::isnan(Gamma)) return 0;
    const Extended V = kFull * std::pow(A * Base, static_cast<Extended>(Gamma));
    // A power that is not finite, or too large for Int64, gives 0 for that channel.
    return std::isfinite(V) && V < 9223372036854775808.0L ? RoundHalfEven(V) : 0;
  };
  return PackRGB(Out(R), Out(G), Out(B));
}

TColor RandomColor() {
  // The draws are made in blue, green, red order, so reordering them changes which colour a given
  // random sequence yields.
  const Integer Blue = Random(256);
  const Integer Green = Random(256);
  const Integer Red = Random(256);
  return PackRGB(Red, Green, Blue);
}

TColor RandomColor(Byte LowestRed, Byte HighestRed, Byte LowestGreen, Byte HighestGreen,
                   Byte LowestBlue, Byte HighestBlue) {
  // Highest - Lowest + 1 values are requested, so both bounds can be drawn: 10..20 gives eleven
  // choices.
  const auto Draw = [](Byte Lowest, Byte Highest) { return Lowest + Random(Highest - Lowest + 1); };
  const Integer Blue = Draw(LowestBlue, HighestBlue);
  const Integer Green = Draw(LowestGreen, HighestGreen);
  const Integer Red = Draw(LowestRed, HighestRed);
  return PackRGB(Red, Green, Blue);
}

}  // namespace vyn
