// HTML character references: a character written as an entity, an entity read back, and texts
// made safe for HTML or freed of their entities.
//
//   String E = AnsiToHTMLEntity(u'\u00E9');                     // u"&eacute;"
//   String C = HTMLEntityToAnsi(u"&#x41;");                     // u"A"
//   String S = MakeStringHTMLCompatible(u"a < b & \u00FC");     // u"a &lt; b &amp; &uuml;"
//   String T = ResolveHTMLEntities(S);                          // u"a < b & \u00FC"
//
// The entities read here are those this unit writes and the numeric forms:
// - the HTML 4 Latin-1 names of the characters 160..255 (HTMLLat1Entities), "&amp;", "&lt;",
//   "&gt;", "&quot;" and "&apos;", compared with their case ("&Eacute;" is U+00C9, "&eacute;"
//   U+00E9, "&AMP;" is no entity);
// - "&#" decimal digits ";" and "&#x" or "&#X" hexadecimal digits (either case) ";" for every
//   Unicode scalar value: 1..0x10FFFF without the surrogates U+D800..U+DFFF. A value beyond
//   U+FFFF gives its surrogate pair.
// Everything else that starts with "&" is text: a name this unit does not know, a missing ";",
// "&#0;", "&#xD800;" or a value above 0x10FFFF stays as it is written. No function here raises;
// each costs time linear in the length of its text.
#pragma once

#include "vyn/platform/export.h"
#include "vyn/platform/types.h"

namespace vyn {

// The HTML form of C: the HTMLLat1Entities name for 160..255 ("&nbsp;" .. "&yuml;"), "&amp;",
// "&lt;", "&gt;" and "&quot;" for & < > and the double quote, and C itself for every other
// character (the apostrophe included).
VYN_API String AnsiToHTMLEntity(WideChar C);

// The character that Entity, one whole entity of the forms above, stands for: "&eacute;" gives
// "\u00E9", "&#8364;" gives "\u20AC" and "&#x1F600;" a surrogate pair. Any other text (a single
// character, an unknown name, text around the entity) is returned unchanged, so
// HTMLEntityToAnsi(AnsiToHTMLEntity(C)) == C for every character C.
VYN_API String HTMLEntityToAnsi(const String& Entity);

// Text with every entity of the forms above replaced by its character, in one pass from left to
// right: "&amp;lt;" gives "&lt;", not "<". Everything else is copied.
VYN_API String ResolveHTMLEntities(const String& Text);

// Text with every character written as AnsiToHTMLEntity writes it, so it can stand as HTML text
// or as the value of an attribute in double quotes. Characters above 255 stay as they are.
// ResolveHTMLEntities(MakeStringHTMLCompatible(T)) == T for every text T.
VYN_API String MakeStringHTMLCompatible(const String& Text);

}  // namespace vyn
