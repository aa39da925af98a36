// The entity reader shared by the HTML unit's entity functions and its HTML-to-text conversion.
#pragma once

#include <cstddef>
#include <string_view>

#include "vyn/platform/types.h"

namespace vyn::detail {

// When an entity of the forms entities.h reads starts at Text[At] (an "&"), its length up to and
// including the ";" and, in Code, the character it stands for; 0 (Code untouched) otherwise. Reads
// at most the entity's own characters, so scanning a text entity by entity stays linear.
std::size_t MatchEntity(std::u16string_view Text, std::size_t At, char32_t& Code);

// Appends the Unicode scalar value Code: one code unit, or the surrogate pair of a value above
// U+FFFF.
void AppendCodePoint(String& Out, char32_t Code);

}  // namespace vyn::detail
