// Texts in the XML files of the unit's containers: the signature their elements carry, and the
// escaping that lets any text stand in an attribute value or between tags.
#pragma once

#include <string_view>

#include "vyn/platform/types.h"

namespace vyn::detail {

// The sig and vers attributes of every container element.
inline constexpr std::u16string_view kXMLSignature = u"VYNCSuite";
inline constexpr std::u16string_view kXMLVersion = u"1.0";

// Text as it stands in our files, plain ASCII: printable ASCII apart from & < > and the double
// quote stays; those four become &amp; &lt; &gt; &quot;, every other character a decimal reference
// &#N; (a surrogate pair one reference to its code point, a lone surrogate its own code unit).
String EscapeXML(std::u16string_view Text);
// The text of an escaped one: the five named references (&amp; &lt; &gt; &quot; &apos;) and
// decimal or hexadecimal character references up to U+10FFFF are decoded; an "&" that starts no
// known reference stays as it is.
String UnescapeXML(std::u16string_view Text);

}  // namespace vyn::detail
