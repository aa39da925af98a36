// The walk of the float text test, shared by the feature matrix (which tests value texts with it)
// and the associative array (which scans numbers out of texts with it). Internal: include it from
// library sources only.
#pragma once

#include <string>
#include <string_view>

namespace vyn::detail {

// Walks Text character by character through the states of the float text test (start, after
// sign, integer, after point, fraction, exponent, exponent sign, exponent digits); blanks before
// the number are skipped, and after the last character an end counts as "other". Returns whether
// the walk accepted. Number, when given, receives the characters taken before the accepting
// character: the sign, digits, "." and "E" (either case), without blanks.
//
// Strict (Lenient false), the float text test itself: only "." is a decimal point, and exponent
// digits whose value exceeds 4200 reject the text. Lenient: "," is a decimal point too (taken as
// "."), and exponent digits beyond a value of 4200 are dropped instead of rejecting.
bool WalkFloatText(std::u16string_view Text, bool Lenient, std::string* Number);

}  // namespace vyn::detail
