// The conversion of a scanned number text to a double, shared by the stream scanner, the
// associative array's number scan and the save dialog's parameters, and the plain integer scan of
// the save dialog's parameters and the text label's attributes. Internal: include it from
// library sources only.
#pragma once

#include <string_view>

#include "vyn/platform/types.h"

namespace vyn::detail {

// The double nearest to a number text "[+|-][digits][.[digits]][E[+|-]digits]" (ASCII, "." as
// the point, a digit or a "." in the mantissa). A mantissa ending in "." reads as if a 0
// followed. Magnitudes beyond the double range give ±infinity, below it ±0; the caller clamps.
Double ConvertNumberText(std::string_view Text);

// The number at the start of Text read with the grammar of ScanStreamFPNum (exponent allowed,
// SepMode 3), the end of Text taken as the end of the stream, with three differences: only the
// blank is white space (tab, CR and LF are OTHER); after the exponent letter and after the
// exponent sign an OTHER character accepts instead of rejecting, the exponent then counting as
// absent ("1e" and "1e+" read as 1); characters beyond one byte are OTHER. 0 when rejected.
Double ScanNumberString(std::u16string_view Text);

// The integer at the start of Text: blanks skipped, an optional "-" or "+", then the decimal
// digits up to the first other character, in 32-bit arithmetic that wraps (no overflow check).
// 0 when no digit follows.
Integer ScanDecimalString(std::u16string_view Text);

}  // namespace vyn::detail
