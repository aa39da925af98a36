// The attribute scanner of the tag syntax, shared by ScanForXMLAttrib and the readers of the
// library's XML-like formats. Internal: include it from library sources only.
#pragma once

#include <cstddef>
#include <string_view>

#include "vyn/platform/types.h"

namespace vyn::detail {

// What one call of ScanAttribute found.
enum class TAttrOutcome { Attribute, Malformed, NothingLeft };

// Scans one attribute (name=value, name="value") of Text from the 0-based index I, which is left
// after the character that ended it (the closing quote or the blank). Name comes back trimmed of
// blanks, Value as it stands (no escapes; single quotes are ordinary characters). Malformed: a
// double quote in a name, or "=" where a value or its end is due. NothingLeft: I is past the text.
TAttrOutcome ScanAttribute(std::u16string_view Text, std::size_t& I, String& Name, String& Value);

}  // namespace vyn::detail
