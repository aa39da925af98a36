// What the name mapping (paths.cpp) shares with the file search (findfile.cpp).
#pragma once

#include <string>
#include <string_view>

namespace vyn::detail {

// Simple case folding of whole characters, the comparison of names without regard to case: two
// names are the same name when their foldings are equal.
std::u32string FoldName(std::u16string_view S);

}  // namespace vyn::detail
