// Number and value formatting of the string unit: numbers in fixed and exponent notation, numbers
// with a given count of significant digits, truth values, tri-states, durations and bracketed
// lists, each in a form that is fixed character by character.
//
//   String A = strff(3.14159L, 8, 2);          // u"    3.14"
//   String B = strff(-1.5L, -8, 2);            // u"-0001.50"   (negative width: zero padding)
//   String C = strff(1234.5L, 12, -2);         // u" 1.23450E+03"
//   String D = FormatData(1E10, 12, 0);        // u" 1.00000000000E+10"
//   String E = AutoFormatData(1234.567, 5);    // u"1234.6"
//   String F = TimeString(3723.5, 0);          // u"01:02:03.50"
//   String G = CreateParList({1, 2, 3}, false); // u"[1,2,3]"
//
// Common rules of every number form here:
// - Digits are computed from the exact binary value of the number and rounded to the last shown
//   digit with halves away from zero: 0.125 to two decimals is "0.13" and 2.5 to none is "3".
//   A decimal half is rarely one in binary: the double 0.15 lies just below 0.15, so to one
//   decimal it is "0.1". Every finite 80-bit value, subnormals included, converts exactly;
//   where long double is wider than the x87 type, a value is first rounded to x87 precision.
// - The decimal separator is always "." whatever the locale; there are no thousands separators.
// - A text never exceeds 255 characters, for every value, width and decimals, zero included;
//   widths above 255 count as 255.
// - A value that rounds to zero in fixed notation shows no "-": -0.001 to two decimals is "0.00",
//   as is -0.0. The text shows the rounded value, and zero has one text, so equal numbers in a
//   column compare and sort as equal texts.
// - Infinities and not-a-number are written "INF", "-INF" and "NAN" (never with a sign on NAN),
//   right-aligned in the width the call asks for and never zero-padded; functions that remove
//   blanks give the bare word. 80-bit encodings that the x87 unit refuses as operands (unnormals,
//   pseudo-infinities, pseudo-NaNs) are "NAN" too; a pseudo-denormal is the value it encodes.
// - No function raises an error; out-of-range arguments fall back to the forms stated below.
#pragma once

#include <initializer_list>
#include <vector>

#include "vyn/core/sharedtypes.h"
#include "vyn/platform/export.h"
#include "vyn/platform/types.h"

namespace vyn {

// The field conversion under all number formatting: Value in a field of Width characters with
// Decimals decimals.
//
// Decimals >= 0, fixed notation: an optional "-", the integer digits (at least "0") and, when
// Decimals > 0, "." and exactly Decimals digits, padded on the left with blanks to Width
// characters. A longer text is never cut: Width <= 1 adds no blanks. FieldStr(3.14159, 8, 2) is
// "    3.14", FieldStr(-2.5, 0, 0) is "-3".
//
// Decimals < 0, exponent notation: a sign slot (" " or "-"), one digit, ".", Width - 9 further
// digits, "E", the exponent's sign and exactly four exponent digits (an 80-bit value always has
// one to four): FieldStr(1234.5, 14, -1) is " 1.23450E+0003", zero in 12 is " 0.000E+0000".
// A Width below 10 still shows one digit after the point, so the field grows to 10 characters.
// Mantissas of any length show the exact digits of the binary value, e.g. the double 0.1 in a
// field of 30 is " 1.000000000000000055511E-0001"; the 255-character limit allows 246 digits after
// the point.
//
// A fixed-notation text that would be longer than 255 characters (a value with more than about 250
// integer digits, or more than 253 decimals, zero included) is given in exponent notation of the
// same Width instead, so the value is never cut: FieldStr(0, 0, 253) is "0." and 253 zeros,
// FieldStr(0, 0, 254) is " 0.0E+0000".
VYN_API String FieldStr(Extended Value, Integer Width, Integer Decimals);

// Value formatted in a field of |Width| characters.
// - Decimals = -2: the exponent form with a two-digit exponent: |Width| - 7 digits after the point
//   (at least one, so the field is at least 8 wide). strff(1234.5, 12, -2) is " 1.23450E+03". An
//   exponent that needs more than two digits (|Value| >= 1E100 or < 1E-99 after rounding) gives a
//   field of stars of the same length: strff(1.0E150, 10, -2) is "**********".
// - Any other negative Decimals: the field conversion's four-digit exponent form (|Width| - 9
//   digits after the point).
// - Decimals >= 0: fixed notation as the field conversion.
// - Width < 0 asks for zero padding: the leading blanks become "0", and a "-" behind them moves to
//   the front: strff(-1.5, -8, 2) is "-0001.50", strff(1.5, -12, -2) is "01.50000E+00".
VYN_API String strff(Extended Value, Integer Width, Integer Decimals);

// strff with a "+" on values >= 0 (infinity included): the last leading blank becomes "+"
// ("   +3.14"); else a leading padding zero (a "0" followed by a digit) becomes "+" ("+0001.50");
// else "+" is put in front ("+0.50", "+0", "+*****"). A fixed text of 255 characters has no room
// for the "+" and is given in the exponent form of the same width, as a longer one is:
// strffForcePlus(1.5, 0, 253) is "+1.5E+0000". Negative values (also those that round to zero)
// and NAN are returned as strff gives them.
VYN_API String strffForcePlus(Extended Value, Integer Width, Integer Decimals);

// Value in fixed notation with Decimals (0..8) decimals in a field of Width, when its magnitude
// suits the decimals: Value = 0, or L <= |Value| <= H with
//   Decimals  H           L
//   0         999999999   1
//   1         9999999.9   0.1
//   2         999999.99   0.01
//   3         99999.999   0.001
//   4         9999.9999   0.0001
//   5         999.99999   0.00001
//   6         99.999999   0.000001
//   7         9.9999999   0.0000001
//   8         0.99999999  0.00000001
// Each bound is the double nearest the decimal shown, so a bound itself stays fixed and the next
// double beyond it does not.
// Otherwise, and for any Decimals outside 0..8, the exponent form strff(Value, Width + 6, -2):
// Width - 1 digits after the point. A negative Width gives no padding in fixed notation, and in
// the exponent form asks strff for zero padding when Width + 6 is negative. Infinities and NAN are
// right-aligned in Width.
VYN_API String FormatData(double Value, Integer Width, Integer Decimals);

// Value with SigDigits significant digits in a field of Width. With e = floor(log10 |Value| + 1),
// the count of integer digits (0 or negative below 1):
// - Value = 0: the field conversion with Decimals = SigDigits - 1 ("0.00" for 3 digits);
// - SigDigits < e: the integer part whole (not rounded to SigDigits digits) when e <= Width - 1,
//   else the exponent form;
// - SigDigits >= e: fixed notation with SigDigits - e decimals when e >= SigDigits - Width + 3,
//   else the exponent form;
// - the exponent form is strff(Value, max(Width, SigDigits + 6), -2).
// (123.456, 8, 4) gives "   123.5", (0.000123, 10, 3) "  0.000123", (123456, 10, 3) "    123456".
// The logarithm is ln |Value| / ln 10 in 80-bit arithmetic. Infinities and NAN are right-aligned
// in Width. Arguments that make the decimals negative fall to the field conversion's exponent form,
// and so do those that make the fixed text longer than 255 characters: SigDigStr(0, 8, 1000) is
// " 0.0E+0000".
VYN_API String SigDigStr(double Value, Integer Width, Integer SigDigits);
// As above; with Strip, leading and trailing blanks are removed.
VYN_API String SigDigStr(double Value, Integer Width, Integer SigDigits, bool Strip);

// Value in a compact form with SigDigits (clamped to 2..16) significant digits and no blanks.
// Zero is strff(0, 1, SigDigits - 1) ("0.000" for 4 digits). Otherwise, with q = log10 |Value|
// rounded to a double: when -1 < q < SigDigits - 1, strff(Value, 1, SigDigits - 1 - trunc(q)),
// which shows SigDigits significant digits for |Value| >= 1 and SigDigits - 1 decimals for 0.1 <
// |Value| < 1; else the exponent form strff(Value, SigDigits + 6, -2). (1234.567, 5) gives
// "1234.6", (0.5, 3) "0.50", (123456, 3) "1.23E+05", (0.01, 3) "1.00E-02". Infinities and NAN give
// "INF", "-INF", "NAN".
VYN_API String AutoFormatData(double Value, Integer SigDigits);
// As above; with DecimalComma every "." becomes ",".
VYN_API String AutoFormatData(double Value, Integer SigDigits, bool DecimalComma);

// The truth value in one of eight styles (true / false):
//   0 "TRUE"/"FALSE"  1 "T"/"F"  2 ".T."/".F."  3 "1"/"0"  4 "-1"/"0"  5 "FF"/"00"
//   6 "YES"/"NO"  7 "GOOD"/"BAD"
// Any other style, negative ones included, gives style 0.
VYN_API String BoolToStr(bool Value, Integer Style);

// TrueText when Value is true, else FalseText.
VYN_API String BinString(bool Value, const String& TrueText, const String& FalseText);

// The tri-state a text stands for. The text is stripped of leading and trailing blanks and
// compared whole with ASCII case folded: "true", "1", "+1", "yes" give tsTrue; "false", "-1", "no"
// give tsFalse; anything else, the empty text and "0" included, gives tsUndefined.
VYN_API TTriState StrToTriState(const String& Text);

// The text of a tri-state in one of three styles (tsFalse / tsTrue / tsUndefined):
//   0 "false"/"true"/""  1 "-1"/"1"/"0"  2 "no"/"yes"/"unknown"
// Any other style gives style 0. The texts of styles 1 and 2 read back through StrToTriState.
VYN_API String TriStateToStr(TTriState Value, Integer Style);

// The duration Seconds as clock text. Hours are not reduced modulo 24; minutes, seconds and
// hundredths are truncated, not rounded. Fields are two digits ("07", "123" for more) except the
// blank-padded hours of formats 2, 3 and 5 (" 7"). For 3723.5 seconds:
//   0 "01:02:03.50"  1 "01:02:03"  2 " 1h02"  3 " 1h02'03\""  4 "01:02"  5 " 1:02a"
// Format 5 is the twelve-hour clock: "a" below 12 hours, "p" from 12 on; hour 0 shows as 12 and
// hours above 12 less 12 (0:05 is "12:05a", 12:00 "12:00p", 13:30 " 1:30p").
// Any other format gives an empty text. Negative durations and NAN count as 0. Hours are counted
// up to 65535: a duration of 65536 hours or more, and infinity, shows as 65535:59:59.99.
VYN_API String TimeString(double Seconds, Byte Format);

// Text stripped of leading and trailing blanks and then, when the first occurrence of C lies
// before position Position, moved right by blanks in front so that C stands at Position; a text
// without C gets Position blanks in front. A text whose C stands at or beyond Position, and any
// Position <= 0, leave the stripped text as it is. Position counts at most 65535 (a larger value
// acts as 65535), which keeps a runaway argument from asking for gigabytes of blanks.
VYN_API String SortableNumericString(const String& Text, WideChar C, Integer Position);

// The values as a bracketed list, each followed by ",", the last "," replaced by "]":
// "[1,2,3]"; with TrailingComma a "," follows: "[1,2,3],". An empty list gives "[]" ("[],").
// When 0 < MaxCount < the count of values, only the first MaxCount values are written, followed by
// "...": "[1,2,...]"; any other MaxCount writes all.
VYN_API String CreateParList(const TIntArray& Values, bool TrailingComma, Integer MaxCount);
// All values.
VYN_API String CreateParList(const TIntArray& Values, bool TrailingComma);
// Doubles are written by AutoFormatData with SigDigits significant digits:
// ({0.5, 1234.567}, false, 0, 3) gives "[0.50,1.23E+03]".
VYN_API String CreateParList(const TDoubleArray& Values, bool TrailingComma, Integer MaxCount,
                             Integer SigDigits);
// All values, with 3 significant digits.
VYN_API String CreateParList(const TDoubleArray& Values, bool TrailingComma);
// Brace lists: CreateParList({1, 2, 3}, false) takes the integer form and
// CreateParList({0.5, 1234.567}, false) the double form. A list that mixes integer and floating
// literals ({1, 2.5}) matches neither better and does not compile: write 1.0. An empty brace list
// is ambiguous too: pass TIntArray{}.
VYN_API String CreateParList(std::initializer_list<Integer> Values, bool TrailingComma);
VYN_API String CreateParList(std::initializer_list<double> Values, bool TrailingComma);

// C repeated Count times, Count clamped to 1..255: MultiChar(u'x', 0) is "x".
VYN_API String MultiChar(WideChar C, Integer Count);

}  // namespace vyn
