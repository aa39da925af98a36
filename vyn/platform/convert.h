// Conversions between text and numbers, as the runtime offers them to every part of the library.
//
//   String S = FloatToStr(0.1);            // u"0.1"
//   Double D = StrToFloat(u" 1.5E-7 ");    // 1.5e-7
//   Integer I = StrToInt(u"$FF");          // 255
//   Integer J;
//   if (!TryStrToInt(u"12x", J)) { ... }   // rejected, J unchanged
//   String T = DateTimeToStr(36526.75);    // u"2000-01-01 18:00:00"
//
// The decimal separator is always "." and the conversions never depend on the process locale.
// A blank is U+0020 only; other white space (tab, line breaks, no-break space) is an ordinary
// character and makes a text invalid. Digits are the ASCII digits only.
//
// Failures: the Str* functions raise EConvertError with the text quoted in the message; the Try*
// functions answer false and leave their result variable unchanged.
#pragma once

#include "vyn/platform/export.h"
#include "vyn/platform/types.h"

namespace vyn {

// The decimal text of Value: an optional "-" and the digits without leading zeros ("0" for 0).
VYN_API String IntToStr(Int64 Value);

// Integer texts. Accepted: optional leading blanks, an optional "+" or "-", then either decimal
// digits or hexadecimal digits (either case) after "$" or "0x"/"0X"; nothing may follow, not even
// a blank. Leading zeros are allowed.
// Range: a decimal text must lie in the result's range (-2147483648..2147483647 for Integer).
// A hexadecimal text is a bit pattern of the result's width: up to $FFFFFFFF for Integer, where
// $80000000..$FFFFFFFF are the negative values ("$FFFFFFFF" is -1); a "-" before it negates that
// value with two's-complement wrap-around ("-$FF" is -255). More significant digits overflow.
//
// StrToInt raises EConvertError "'<Text>' is not a valid integer value" for a rejected text.
VYN_API Integer StrToInt(const String& Text);
VYN_API bool TryStrToInt(const String& Text, Integer& Value);
// The same rules with the 64-bit range (hexadecimal up to $FFFFFFFFFFFFFFFF) and the same message.
VYN_API Int64 StrToInt64(const String& Text);
VYN_API bool TryStrToInt64(const String& Text, Int64& Value);

// Floating-point texts. Accepted, with optional leading and trailing blanks: an optional "+" or
// "-", decimal digits with an optional "." and fraction (at least one digit in all: "1.", ".5"
// and "1.5" are accepted, "." is not), then an optional exponent: "E" or "e", an optional sign and
// at least one digit. Rejected: anything else, in particular a "," as separator, trailing
// characters, "INF", "NAN", hexadecimal forms, and a value whose magnitude is too large for a
// Double ("1E400").
// The result is the Double nearest to the decimal value (halves to even). Values too small for
// a Double become 0 with the text's sign ("1E-400" gives 0). One exception to the overflow rule
// keeps every text that FloatToStr writes readable: a value above the largest Double that still
// shows as 1.79769313486232E308 at 15 significant digits (below 1.797693134862325E308) reads
// as the largest Double.
//
// StrToFloat raises EConvertError "'<Text>' is not a valid floating point value" for a rejected
// text.
VYN_API Double StrToFloat(const String& Text);
VYN_API bool TryStrToFloat(const String& Text, Double& Value);

// The general form of Value with 15 significant digits, decimal digits rounded from the exact
// binary value with halves away from zero and trailing zeros removed:
// - fixed notation when the rounded value's decimal exponent lies in -5..14:
//   "0.1", "-3", "100000000000000", "0.00001", "0.333333333333333";
// - otherwise scientific notation, one digit before the point and the exponent without "+" or
//   leading zeros: "1E15", "1.5E-7", "-2.5E-300", "1.79769313486232E308".
// Zero of either sign is "0". Not-a-number is "NAN", the infinities "INF" and "-INF" (StrToFloat
// rejects these three). FloatToStr(StrToFloat(FloatToStr(X))) == FloatToStr(X) for every finite X.
VYN_API String FloatToStr(Double Value);

// The date and time of Value (days since 1899-12-30; the fraction's magnitude is the time of day,
// also for negative values: -1.25 is 1899-12-29 06:00) in the fixed form "yyyy-mm-dd hh:nn:ss"
// with the 24-hour clock, e.g. "2000-01-01 18:00:00". The time is taken to the nearest
// millisecond and shown to the second (milliseconds are cut off); when it shows as 00:00:00 it is
// left out: "2000-01-01". Years are those of the Gregorian calendar, 0001 to 9999; a Value
// outside that range, not-a-number or infinite raises EConvertError
// "'<FloatToStr(Value)>' is not a valid date and time".
VYN_API String DateTimeToStr(TDateTime Value);

}  // namespace vyn
