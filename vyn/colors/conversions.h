// Colour arithmetic: blending two or three colours, inverting and reversing, hexadecimal text,
// conversions between RGB and the HSI, CMY, CMYK and gray models, a colour distance, the colour
// of a light wavelength and random colours.
//
//   TColor Orange = InterpolateColor(0x000000FF, 0x0000FFFF, 0.5);   // $00007FFF
//   String Hex = ColorToHexStr(Orange);                               // u"00007FFF"
//   TColor Back = HexStrToColor(u"  $7fff ");                         // $00007FFF
//   Double Hue, Sat, Intens;
//   RGBtoHSI(255, 127, 0, Hue, Sat, Intens);                          // 29.88..., 1, 1
//   Integer Gray = ColorToGray(Orange);                               // 151
//
// Colours are TColor values $00BBGGRR: red in bits 0..7, green in 8..15, blue in 16..23. A top
// byte of $FF marks a system colour of the windowing platform; these functions never resolve it:
// where they take a colour apart they read its three low bytes as red, green and blue, and every
// colour they build has a top byte of 0. Building a colour from integer components keeps the low
// 8 bits of each, so 256 becomes 0 and -1 becomes 255.
//
// Rounding: "rounded" is to the nearest integer with halves to the even neighbour (127.5 gives
// 128, 126.5 gives 126); "truncated" drops the fraction (toward zero). Intermediate values are
// 80-bit Extended, and the weights 0.3, 0.59, 0.11 and the factor 0.7 are the Extended values
// nearest those decimals.
//
// No function raises. Fractions, saturations, intensities and CMY components outside their
// ranges are clamped as each states; a not-a-number in their place counts as 0.
#pragma once

#include "vyn/platform/export.h"
#include "vyn/platform/types.h"

namespace vyn {

// -------------------------------------------------------------------------------------------------
// Blending.

// Color1 blended toward Color2: each component is c1 + (c2 - c1) * Fraction, truncated. Fraction
// is clamped to 0..1, so 0 gives Color1 and 1 gives Color2 (top bytes dropped). Blending black
// toward $000000FF by 0.5 gives red 127.
VYN_API TColor InterpolateColor(TColor Color1, TColor Color2, Double Fraction);
// A blend along Color1, Color2, Color3 with Fraction clamped to 0..1: up to 0.5 Color1 toward
// Color2 (component c1 + 2 * Fraction * (c2 - c1)), above it Color2 toward Color3 (component
// c2 + g * (c3 - c2) with g = (Fraction - 0.5) * 2), each truncated. 0.5 gives Color2.
VYN_API TColor Interpolate3Colors(TColor Color1, TColor Color2, TColor Color3, Double Fraction);
// InterpolateColor(Color1, Color2, 0.5): black and white give $007F7F7F.
VYN_API TColor MeanColor(TColor Color1, TColor Color2);

// -------------------------------------------------------------------------------------------------
// Simple transforms.

// Red and blue swapped, green kept.
VYN_API TColor ReverseRGBColor(TColor Color);
// Each component c replaced by 255 - c.
VYN_API TColor InvertColor(TColor Color);

// The gray value 0.3 * Red + 0.59 * Green + 0.11 * Blue, rounded. The components are not limited
// to 0..255 (a result beyond the 32-bit range wraps). (0, 0, 5) gives 1: 0.55 rounds up.
VYN_API Integer RGBtoGray(Integer Red, Integer Green, Integer Blue);
// The colour whose three components are RGBtoGray of the arguments (its low 8 bits).
VYN_API TColor RGBtoGrayColor(Integer Red, Integer Green, Integer Blue);
// RGBtoGray and RGBtoGrayColor of the colour's components.
VYN_API Integer ColorToGray(TColor Color);
VYN_API TColor ColorToGrayColor(TColor Color);

// The distance sqrt((dr^2 + dg^2 + db^2) / (3 * 255^2)) of the component differences: 0 for equal
// colours, 1 for black against white.
VYN_API Double RGBColorDistance(TColor Color1, TColor Color2);

// -------------------------------------------------------------------------------------------------
// Hexadecimal text.

// All 32 bits as exactly 8 hexadecimal digits, most significant first, upper-case, no prefix:
// $00FF8000 gives u"00FF8000", the system colour $FF00000F gives u"FF00000F".
VYN_API String ColorToHexStr(TColor Color);
// The colour in Text: blanks at both ends are removed (the empty text gives 0); a "$" as the
// first character is skipped, then any blanks; then hexadecimal digits of either case are read up
// to the first other character, the value kept to its last 8 digits. A text that starts with no
// digit gives 0; u"12 34" gives $12.
VYN_API TColor HexStrToColor(const String& Text);

// -------------------------------------------------------------------------------------------------
// HSI: hue in degrees 0..360, saturation and intensity in 0..1; the intensity is the largest
// component divided by 255.

// The components of the HSI colour, each 0..255. The saturation and intensity are clamped to
// 0..1; a hue below 0, at least 360 or not a number counts as 0. A saturation of 0 gives three
// equal components 255 * Intensity, rounded (0.5 gives 128). Otherwise, with h = Hue / 60,
// i = truncated h, f = h - i, s the saturation and v the intensity: p = (1 - s) * v,
// q = (1 - s * f) * v, t = (1 - (1 - f) * s) * v, and (red, green, blue) is (v, t, p), (q, v, p),
// (p, v, t), (p, q, v), (t, p, v) or (v, p, q) for i = 0..5, each 255 * value, rounded.
VYN_API void HSItoRGB(Double Hue, Double Saturation, Double Intensity, Integer& Red, Integer& Green,
                      Integer& Blue);
// The HSI form of the components (any integers, though 0..255 is the model's range). The largest
// component (red on ties, then green) gives the intensity largest / 255. All components 0 give
// hue 0, saturation 0. Otherwise the saturation is (largest - smallest) / largest; a saturation
// of 0 (a gray) gives hue -1, which stands for "no hue". Otherwise the hue is 60 times
// (green - blue) / delta, (blue - red) / delta + 2 or (red - green) / delta + 4 as red, green or
// blue is the largest, plus 360 when negative.
VYN_API void RGBtoHSI(Integer Red, Integer Green, Integer Blue, Double& Hue, Double& Saturation,
                      Double& Intensity);

// -------------------------------------------------------------------------------------------------
// CMY and CMYK, all components in 0..1.

// Each of Cyan, Magenta, Yellow clamped to 0..1; red = (1 - Cyan) * 255, rounded, green from
// Magenta and blue from Yellow alike.
VYN_API void CMYtoRGB(Double Cyan, Double Magenta, Double Yellow, Byte& Red, Byte& Green,
                      Byte& Blue);
// Cyan = 1 - Red / 255, Magenta = 1 - Green / 255, Yellow = 1 - Blue / 255.
VYN_API void RGBtoCMY(Byte Red, Byte Green, Byte Blue, Double& Cyan, Double& Magenta,
                      Double& Yellow);
// Black added to each of Cyan, Magenta, Yellow, each then clamped to 0..1.
VYN_API void CMYKtoCMY(Double& Cyan, Double& Magenta, Double& Yellow, Double Black);
// Cyan, Magenta, Yellow clamped to 0..1 in place; Black becomes the smallest of them and is
// subtracted from each (no division by 1 - Black): (0.2, 0.5, 0.9) gives (0, 0.3, 0.7), 0.2.
VYN_API void CMYtoCMYK(Double& Cyan, Double& Magenta, Double& Yellow, Double& Black);

// -------------------------------------------------------------------------------------------------
// Light and chance.

// The colour of light of Wavelength nanometres, scaled by Gamma: black below 380 and from 780 on.
// The base components (each range includes its lower bound):
//   380..439: ((440 - w) / 60, 0, 1)     510..579: ((w - 510) / 70, 1, 0)
//   440..489: (0, (w - 440) / 50, 1)     580..644: (1, (645 - w) / 65, 0)
//   490..509: (0, 1, (510 - w) / 20)     645..779: (1, 0, 0)
// are dimmed toward the ends by a = (780 - w) * 0.7 / 80 + 0.3 above 700 and
// a = (w - 380) * 0.7 / 40 + 0.3 below 420 (else a = 1), and each is 255 * (a * base)^Gamma,
// rounded, or 0 where a or the base is 0. 700 nm with Gamma 1 is $000000FF, 440 nm $00FF0000.
// The power is taken as one operation, so with Gamma 1 a component is exactly 255 * a * base
// rounded (434 nm: 25.5 gives 26). A negative Gamma gives values above 255, which wrap as packing
// does; a component that comes out infinite or beyond 2^63 is 0, and a Gamma that is not a number
// gives black.
VYN_API TColor WavelengthToColor(Integer Wavelength, Double Gamma);

// A colour drawn from the process-wide generator (random.h): blue, green, red, in that order,
// each Random(256).
VYN_API TColor RandomColor();
// A colour whose components are drawn, in the order blue, green, red, as Lowest + Random(Highest -
// Lowest + 1), each kept to 8 bits. A Highest below its Lowest gives that Lowest (the draw still
// advances the generator).
VYN_API TColor RandomColor(Byte LowestRed, Byte HighestRed, Byte LowestGreen, Byte HighestGreen,
                           Byte LowestBlue, Byte HighestBlue);

}  // namespace vyn
