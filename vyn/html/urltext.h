// Web texts: counting the words of HTML outside its markup, the directory part of an "http://"
// address, and the percent-encoding of URL texts.
//
//   bool InTag = false;
//   Integer Words = CountWordsHTML(u"<p>Hello world</p> ", false, InTag);  // 2, InTag false
//   String Dir = ExtractHTTPPath(u"http://host/dir/page.htm");             // u"host/dir/"
//   String Query = URLEncode(u"a b&c");                                     // u"a%20b%26c"
//   String Back = URLDecode(Query);                                         // u"a b&c"
//
// No function here raises; every one costs time linear in the length of its text. Characters are
// UTF-16 code units; no function encodes or decodes bytes.
#pragma once

#include "vyn/platform/export.h"
#include "vyn/platform/types.h"

namespace vyn {

// The number of words of Text outside markup. A "<" sets InsideTag and a ">" clears it; the
// characters from the "<" up to, not including, the ">" are skipped. Outside tags words are counted
// as CountWords counts them: a run of two or more characters outside WordSeps counts when a
// separator follows it, and ">" always ends a run as a separator does. A tag does not end a run
// by its "<": "wo<b>rd " counts "wo" at the ">" and "rd" at the blank. A run at the very end of
// Text is not counted (nor carried into the next call). With IgnoreNumbers a run whose first
// character is a digit 0..9 is not counted. InsideTag is read at the start and left as the text
// ends, so a tag that spans several calls (several lines) is followed across them.
//   CountWordsHTML(u"12 apples ", true, InTag) == 1
VYN_API Integer CountWordsHTML(const String& Text, bool IgnoreNumbers, bool& InsideTag);

// The directory part of an address: everything up to and including the first "http://" (in any
// ASCII case) is removed, then everything after the last "/". "http://host/dir/page.htm" gives
// "host/dir/", "HTTP://Host/a" gives "Host/". Other schemes stay: "ftp://x/y" gives "ftp://x/".
// An address that names a host without a path ("http://host") gives that host as a directory,
// "host/"; a text without "/" and without "http://" (a bare file name) gives "", as does "".
VYN_API String ExtractHTTPPath(const String& Address);

// Text with each of these 20 characters written as "%" and two upper-case hexadecimal digits of
// its code: ! * ' ( ) ; : @ & = + $ , / ? % # [ ] and the blank ("%20"). Every other character,
// those above code 127 included, is copied unchanged.
//   URLEncode(u"100%") == u"100%25"
VYN_API String URLEncode(const String& Text);

// Text with the decoding step applied twice, the second time to the result of the first. One
// step replaces each "%" that is followed by two hexadecimal digits (either case) by the character
// of that code, 0..255, and goes on after the digits; every other "%" and every other character is
// copied ("+" stays "+"). So "%41" and "%2541" both give "A", and "%G1" and a trailing "%4" stay
// as they are.
// Because of the second step URLDecode(URLEncode(T)) gives T back for every single character and
// for every text without "%" followed by two hexadecimal digits, but not for such a text: "%41"
// encodes to "%2541", which decodes to "A".
VYN_API String URLDecode(const String& Text);

}  // namespace vyn
