// Whole pages: the standard beginning and end of an HTML5 page, the body of a page, and the text
// a reader sees in it.
//
//   String Page = DefaultHTMLHead(u"Results", u"style.css", u"utf-8", u"en", true) +
//                 u"<p>Run 1 &amp; 2</p>\r\n" + DefaultHTMLFoot(true);
//   String Body = ExtractHTMLBody(Page);                  // u"\r\n<p>Run 1 &amp; 2</p>\r\n"
//   String Text = ConvertHTMLBodyToText(Body, 0);         // u"Run 1 & 2\r\n"
//
// Lines written here end with CR LF, as the lines of templates read from files do. No function
// raises; each costs time linear in the length of its texts.
#pragma once

#include "vyn/platform/export.h"
#include "vyn/platform/types.h"

namespace vyn {

// The beginning of an HTML5 page up to the end of its head, one element per line:
//   <!DOCTYPE html>
//   <html lang="Language">                           just <html> when Language is empty
//   <head>
//   <meta charset="CharSet">                         "utf-8" when CharSet is empty
//   <title>Title</title>
//   <link rel="stylesheet" href="StyleSheet">        left out when StyleSheet is empty
//   </head>
//   <body>                                           only with OpenBody
// The four texts are written through MakeStringHTMLCompatible, so any text is safe in them
// ("A & B" becomes "A &amp; B").
VYN_API String DefaultHTMLHead(const String& Title, const String& StyleSheet, const String& CharSet,
                               const String& Language, bool OpenBody);

// The end of the page: "</body>" (with CloseBody) and "</html>", each on a line of its own.
VYN_API String DefaultHTMLFoot(bool CloseBody);

// What lies between the body start tag and the body end tag of Page. The start tag is the first
// "<body" (ASCII case ignored) followed by ">", "/" or white space; the body begins after its
// ">" (a ">" inside a quoted attribute value does not end it). The end is the first "</body"
// after it, followed by ">" or white space; without an end tag the body runs to the end of Page.
// Comments and the content of script and style elements are skipped while looking for both tags
// (they end as ConvertHTMLBodyToText says), so "<!-- <body>old</body> --><body>new</body>" gives
// "new" and "<body>a<!-- </body> -->b</body>" gives "a<!-- </body> -->b".
// A page without a body start tag is all body: the text up to the end tag (if any) is returned.
VYN_API String ExtractHTMLBody(const String& Page);

// The text that a reader sees in Body, in one pass:
// - Tags are dropped; so are comments, declarations "<!...>", processing instructions "<?...>"
//   and the elements script and style with their content (up to their end tag, or the end of
//   Body). A comment "<!-- ... -->" also ends at "--!>", and "<!-->" and "<!--->" are whole
//   comments, as browsers read them; an unclosed comment runs to the end of Body. A "<" that
//   does not begin a tag ("<" followed by a letter, "/" and a letter, "!" or "?") is text: "a < b".
// - Character references are read as browsers read them in text, unlike ResolveHTMLEntities:
//   every name of the HTML5 list ("&rsquo;" is U+2019, "&NotEqualTilde;" U+2242 U+0338), the
//   legacy names also without ";" ("&copy2019" is "©2019"), and "&#...;" and "&#x...;"
//   with the ";" optional, where 128..159 give the Windows-1252 characters ("&#150;" is U+2013)
//   and 0, surrogates and values above 0x10FFFF give U+FFFD. An unknown name stays as written.
//   A referenced white-space character is white space ("a&#32;&#32;b" is "a b").
// - White space (blank, tab, CR, LF, form feed) collapses as a browser collapses it: a run of it
//   is one blank, and none stands at the start of a line or before a line break. Inside pre it
//   is kept: its line ends (CR LF, CR or LF) and "&#10;" are line breaks, "&#13;" is a blank.
//   A line end right after the pre start tag, written or referenced, is dropped, as browsers
//   drop it.
// - A line break is written for each br, and at the start and end tag of each block element
//   (address, article, aside, blockquote, caption, dd, div, dl, dt, fieldset, figcaption, figure,
//   footer, form, h1..h6, header, hr, li, main, nav, ol, p, pre, section, table, tr, ul) unless the
//   text is still empty or already ends with a line break. The cells td and th are set apart by
//   white space.
// A line break is LineBreak, or CR LF when LineBreak is 0 (u'\0').
VYN_API String ConvertHTMLBodyToText(const String& Body, WideChar LineBreak);

}  // namespace vyn
