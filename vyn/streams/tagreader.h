// The tag reader: steps through XML-like text in a byte stream or an open text file one tag at a
// time, picks attribute values out of a tag's attribute text, finds the next element of a given
// name, and copies the text that lies before the next tag of a list.
//
//   TMemoryStream S;
//   WriteStringStream(S, u"<strarray><CELL row=\"1\" col=\"2\">abc</Cell></strarray>");
//   S.SetPosition(0);
//   const std::vector<String> Tags = {u"strarray", u"cell", u"/strarray", u"dummy"};
//   String Attributes, Contents;
//   ReadNextTagInStream(S, Tags, Attributes, Contents);    // 0, Contents == u"<CELL ... </Cell>"
//
//   S.SetPosition(0);
//   ScanStreamForXMLTag(S, u"cell", Attributes, Contents);   // true, Contents == u"abc"
//   ScanForXMLAttrib(Attributes, u"col");                    // u"2"
//
// The tag syntax, shared by every reader here and by ReadNextTagInString of the string unit:
// - A reader skips to the next "<" and takes the raw tag: the characters after it up to and
//   including the next ">", or to the end of the input when no ">" follows. A raw tag beginning
//   with "!" (comments, document-type declarations) is skipped up to that first ">" and the search
//   goes on, so a comment holding a ">" is skipped only up to it.
// - A raw tag holding "/>" is an empty element: its name runs to the first blank (or to the "/>"),
//   its attribute text is what lies between that blank and the "/>", trimmed. Otherwise the name
//   runs to the first blank (or to the last character, normally the ">"), and the attribute text
//   lies between the blank and the last character, trimmed. "<?xml version=\"1.0\"?>" is therefore
//   an opening tag named "?xml" with the attribute text u"version=\"1.0\"?".
// - The name of an opening tag (not empty, not beginning with "/", closed by a ">") is followed by
//   its contents: every character up to, not including, the first "</" + name + ">" compared with
//   ASCII case folded, or to the end of the input. The closing tag is consumed. Contents keep the
//   case, line breaks and inner tags of the input; elements of the same name are not counted, so
//   for "<a><a>x</a></a>" the contents are "<a>x" and the next tag read is "/a".
// - Names are lower-cased (ASCII A..Z only) and looked up in the caller's tag list: the index
//   (0-based) of the first entry equal to the name, else the last index, so that a last entry
//   such as u"dummy" stands for every unlisted tag. Entries are compared exactly: only entries in
//   lower case can match; closing tags are listed with their slash (u"/strarray"). An empty list
//   gives -1.
// - A blank is U+0020 only: a tab, CR or LF after a name belongs to the name, so "<cell\tx=\"1\">"
//   is looked up whole and is not found. Nothing is unescaped or validated, and a ">" inside a
//   quoted attribute value ends the raw tag there.
// - Stream text is one byte per character (byte b is U+00bb); text files are read with the text
//   file's character read, so their CR and LF arrive as characters like any other.
// - Readers raise nothing of their own: the end of the input ends the search. Errors of the stream
//   or of the text file (EInOutError, EReadError, ...) pass to the caller, with the attribute and
//   contents texts assigned as far as they got.
// - Each reader asks a stream for one byte per Read call, so it reads exactly as far as it says;
//   a TFileStream buffers, which keeps that cheap. Time is linear in the characters read: the
//   closing-tag search looks only at the end of the contents each time a ">" arrives.
#pragma once

#include <vector>

#include "vyn/platform/export.h"
#include "vyn/platform/stream.h"
#include "vyn/platform/textfile.h"
#include "vyn/platform/types.h"

namespace vyn {

// Reads the next tag from the stream's position and returns its index in Tags (see above).
// Attributes and Contents are cleared first; Attributes receives the tag's attribute text and, for
// an opening tag, Contents its contents. At the end of the input the result is the lookup of the
// empty name (the last index, unless the list holds an empty entry; -1 for an empty list) and
// both texts are empty. The stream is left just after the ">" of an empty-element or closing tag,
// just after the closing tag of an element whose contents were read, or at its end.
//   "<CELL row=\"1\" col=\"2\">abc</Cell>" with {u"cell", u"/strarray", u"other"}
//       gives 0, Attributes u"row=\"1\" col=\"2\"", Contents u"abc"
//   "</strarray>" gives 1; "<foo/>" gives 2 (unlisted: the last index)
VYN_API Integer ReadNextTagInStream(TStream& Stream, const std::vector<String>& Tags,
                                    String& Attributes, String& Contents);

// ReadNextTagInStream on the characters of a text file open for input (Reset), from where it
// stands: same results, same position afterwards. The end of the file is tested before each
// character is read. A file that is not open for input raises the text file's EInOutError.
VYN_API Integer ReadNextTagInTextFile(TextFile& F, const std::vector<String>& Tags,
                                      String& Attributes, String& Contents);

// The value of the attribute Name in an attribute text such as u"row=\"1\" col = 2", or the empty
// string when it is absent (an attribute with an empty value gives the empty string too).
// Attributes are scanned left to right, one at a time, with this state table (a blank is U+0020):
//
//   state      blank            double quote     "="              any other character
//   NAME       add to name      ERROR            AFTER_EQ         add to name
//   AFTER_EQ   skip             QUOTED           ERROR            add to value, UNQUOTED
//   QUOTED     add to value     DONE             add to value     add to value
//   UNQUOTED   DONE             DONE             ERROR            add to value
//
// The character that ends an attribute (closing quote, blank) is consumed; when the text runs out
// the attribute ends as if DONE, so a value cut off inside its quotes is kept as far as it goes.
// A scanned name is trimmed of blanks; a value is kept as it stands (no escapes; single quotes are
// ordinary characters). Names are compared with ASCII case folded and the first attribute of that
// name wins. An ERROR ends the whole scan, as does the end of the text: the result is then the
// empty string.
// An attribute without "=" takes the following ones into its name: in u"flag b=\"2\"" the only
// name is u"flag b". An empty Name finds an attribute written with an empty name (u"=5").
//   ScanForXMLAttrib(u"a=1 b=\"x y\" c = z", u"A")   // u"1"
//   ScanForXMLAttrib(u"a=1 b=\"x y\" c = z", u"b")   // u"x y"
//   ScanForXMLAttrib(u"x\"y=1 a=2", u"a")            // u"": the quote in a name ends the scan
VYN_API String ScanForXMLAttrib(const String& Attributes, const String& Name);

// Reads tags from the stream's position until one whose name equals TagName (ASCII case folded)
// and returns true with that tag's attribute text and, for an opening tag, its contents, read as
// ReadNextTagInStream does; the stream is then left where ReadNextTagInStream would leave it.
// Tags of other names are stepped over without reading their contents, so an element is found
// inside any other element. A TagName beginning with "/" finds a closing tag (contents empty).
// Comments and declarations ("<!...>") are never found. Only a tag closed by its ">" counts: when
// the input ends first, the result is false, both texts are empty and the stream is at its end.
// An empty TagName finds nothing and reads nothing (false). Each byte is read once, one per Read.
//   "<list><item id=\"1\"/><Item id=\"2\">two</item></list>"
//   ScanStreamForXMLTag(S, u"item", A, C)   // true, A == u"id=\"1\"", C == u""
//   ScanStreamForXMLTag(S, u"item", A, C)   // true, A == u"id=\"2\"", C == u"two"
//   ScanStreamForXMLTag(S, u"item", A, C)   // false, A and C empty, S at its end
VYN_API bool ScanStreamForXMLTag(TStream& Stream, const String& TagName, String& Attributes,
                                 String& Contents);

// Returns the text from the stream's position up to, not including, the "<" of the next tag that
// is listed in Tags (its lower-cased name equals an entry; there is no fallback to the last
// entry), one character per byte and exactly as it stands: unlisted tags, comments and line
// breaks included. Index receives that tag's index in Tags (the first equal entry) and the
// stream is set back to the tag's "<", so that ReadNextTagInStream reads it next. When no listed
// tag follows, the whole rest of the stream is returned, Index is -1 and the stream is at its
// end. Only a tag closed by its ">" counts; a comment or declaration ("<!...>") is never a tag,
// even with a listed name after its "!", and a "<" inside one starts no tag. An empty list finds
// nothing. Each byte is read once, one per Read; the stream must be seekable.
//   "Total: <b>12</b> items<br/>" with {u"br", u"/b"}
//   ReadStreamUntilTagList(S, Tags, Ix)   // u"Total: <b>12", Ix == 1, S before "</b>"
//   ReadNextTagInStream(S, Tags, A, C)    // 1
//   ReadStreamUntilTagList(S, Tags, Ix)   // u" items", Ix == 0
VYN_API String ReadStreamUntilTagList(TStream& Stream, const std::vector<String>& Tags,
                                      Integer& Index);

}  // namespace vyn
