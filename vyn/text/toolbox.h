// The character-level toolbox of the string unit: character classes, stripping, padding and
// cutting, replacing, removing and counting, case changes, reduction of texts to safe character
// sets, and a keyed character substitution.
//
//   String S = ReplaceStringInString(u"a-b-c", u"-", u"+", false);   // u"a+b+c"
//   Integer N = CountStringInString(u"AB", u"abXab", false);          // 2
//
// Every function takes its inputs by value and returns a new result; none raises an error. A
// blank is U+0020 only. "Folding ASCII case" maps A..Z and a..z onto each other and leaves every
// other character as it is. Every search here is linear in the length of the text.
#pragma once

#include "vyn/platform/export.h"
#include "vyn/platform/types.h"

namespace vyn {

// Every occurrence of Old in Text replaced by New. The search runs left to right and resumes right
// behind each replacement, so replacements never overlap and a New that contains Old does not
// loop: ("aaa", "a", "aa") gives "aaaaaa". With IgnoreCase the search folds ASCII case; the
// inserted text keeps its own case. An empty Old replaces nothing.
VYN_API String ReplaceStringInString(const String& Text, const String& Old, const String& New,
                                     bool IgnoreCase);

// The number of non-overlapping occurrences of Pattern in Text ("aa" occurs once in "aaa"). When
// CaseSensitive is false both are compared with ASCII case folded. An empty Pattern counts 0.
VYN_API Integer CountStringInString(const String& Pattern, const String& Text, bool CaseSensitive);

}  // namespace vyn
