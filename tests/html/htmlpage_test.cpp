// Whole pages: the head and foot written line by line as HTML5 wants them, the body cut out of
// pages of several shapes, and the text of bodies compared with what a browser shows for them.
#include "vyn/html/htmlpage.h"

#include <gtest/gtest.h>

#include <string>

#include "vyn/platform/strings.h"

namespace vyn {
namespace {

std::string U8(const String& S) {
  return StringToUtf8(S);
}

TEST(DefaultHTMLHead, WritesACompleteHead) {
  struct Row {
    const char* Name;
    const char16_t *Title, *StyleSheet, *CharSet, *Language;
    bool OpenBody;
    const char* Expected;
  };
  const Row Rows[] = {
      {"everything given", u"Results", u"style.css", u"iso-8859-1", u"en", true,
       "<!DOCTYPE html>\r\n<html lang=\"en\">\r\n<head>\r\n<meta charset=\"iso-8859-1\">\r\n"
       "<title>Results</title>\r\n<link rel=\"stylesheet\" href=\"style.css\">\r\n</head>\r\n"
       "<body>\r\n"},
      {"defaults", u"", u"", u"", u"", false,
       "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title></title>\r\n"
       "</head>\r\n"},
      {"texts made safe", u"A & <B>", u"a\"b.css", u"utf-8", u"de", false,
       "<!DOCTYPE html>\r\n<html lang=\"de\">\r\n<head>\r\n<meta charset=\"utf-8\">\r\n"
       "<title>A &amp; &lt;B&gt;</title>\r\n<link rel=\"stylesheet\" href=\"a&quot;b.css\">\r\n"
       "</head>\r\n"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(U8(DefaultHTMLHead(R.Title, R.StyleSheet, R.CharSet, R.Language, R.OpenBody)),
              R.Expected);
  }
}

TEST(DefaultHTMLFoot, ClosesBodyAndPage) {
  EXPECT_EQ(U8(DefaultHTMLFoot(true)), "</body>\r\n</html>\r\n");
  EXPECT_EQ(U8(DefaultHTMLFoot(false)), "</html>\r\n");
}

TEST(ExtractHTMLBody, CutsOutTheBody) {
  struct Row {
    const char* Name;
    const char16_t* Page;
    const char16_t* Expected;
  };
  const Row Rows[] = {
      {"whole page", u"<html><head><title>t</title></head><body>\r\n<p>x</p>\r\n</body></html>",
       u"\r\n<p>x</p>\r\n"},
      {"capitals and attributes", u"<BODY class=\"a>b\" id=c>text</Body >", u"text"},
      {"no body tag: all body", u"<p>x</p>", u"<p>x</p>"},
      {"no start tag: up to the end tag", u"<bodyx>a</body>b", u"<bodyx>a"},
      {"no end tag: to the end", u"<body>rest", u"rest"},
      {"tbody is not body", u"<table><tbody>x</tbody></table>", u"<table><tbody>x</tbody></table>"},
      {"self-closing form", u"a<body/>b</body>", u"b"},
      {"start tag not closed", u"a<body class=x", u""},
      {"first body end tag", u"<body>a</body>b</body>", u"a"},
      {"empty", u"", u""},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(U8(ExtractHTMLBody(R.Page)), U8(R.Expected));
  }
}

TEST(ExtractHTMLBody, OfADefaultPage) {
  const String Page = DefaultHTMLHead(u"T", u"", u"", u"", true) + u"<p>Run 1 &amp; 2</p>\r\n" +
                      DefaultHTMLFoot(true);
  EXPECT_EQ(U8(ExtractHTMLBody(Page)), "\r\n<p>Run 1 &amp; 2</p>\r\n");
  EXPECT_EQ(U8(ConvertHTMLBodyToText(ExtractHTMLBody(Page), 0)), "Run 1 & 2\r\n");
}

TEST(ConvertHTMLBodyToText, ShowsWhatAReaderSees) {
  struct Row {
    const char* Name;
    const char16_t* Body;
    const char16_t* Expected;
  };
  const Row Rows[] = {
      {"tags dropped", u"<b>bold</b> text", u"bold text"},
      {"inline tags do not split words", u"wo<b>rd</b>", u"word"},
      {"entities resolved", u"&lt;b&gt; &amp; &eacute; &#65;", u"<b> & \u00E9 A"},
      {"unknown entity stays", u"&foo; &", u"&foo; &"},
      {"no-break space is kept", u"a&nbsp;&nbsp;b", u"a\u00A0\u00A0b"},
      {"a lone < is text", u"a < b", u"a < b"},
      {"< before a digit is text", u"x<3", u"x<3"},
      {"white space collapses", u"  a \r\n\t b  ", u"a b"},
      {"paragraphs end with a break", u"<p>one</p><p>two</p>", u"one\r\ntwo\r\n"},
      {"unclosed paragraphs", u"<p>a<p>b", u"a\r\nb"},
      {"nested blocks break once", u"<div><p>a</p></div>", u"a\r\n"},
      {"block after text", u"text<h1>Title</h1>more", u"text\r\nTitle\r\nmore"},
      {"br in any form", u"a<br>b<BR/>c<br class=x>d", u"a\r\nb\r\nc\r\nd"},
      {"br always breaks", u"<br><br>a", u"\r\n\r\na"},
      {"no blank before a break", u"a <br> b", u"a\r\nb"},
      {"pre keeps white space", u"<pre>a  b\n c\r\n</pre>d", u"a  b\r\n c\r\nd"},
      {"comment dropped", u"a<!-- <p>x</p> -->b", u"ab"},
      {"unclosed comment runs to the end", u"a<!-- b", u"a"},
      {"declaration dropped", u"<!DOCTYPE html>x", u"x"},
      {"processing instruction dropped", u"<?xml version=\"1.0\"?>x", u"x"},
      {"script and style dropped", u"a<script>if (x<y) {}</script>b<STYLE>p{}</style >c", u"abc"},
      {"unclosed script runs to the end", u"a<script>b", u"a"},
      {"table cells set apart", u"<table><tr><td>1</td><td>2</td></tr><tr><td>3</td></tr></table>",
       u"1 2\r\n3\r\n"},
      {"list items", u"<ul><li>a</li><li>b</li></ul>", u"a\r\nb\r\n"},
      {"quoted > in an attribute", u"<a title=\"x>y\">link</a>", u"link"},
      {"apostrophe in an unquoted value", u"<a title=it's>x</a>'", u"x'"},
      {"empty", u"", u""},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(U8(ConvertHTMLBodyToText(R.Body, 0)), U8(R.Expected));
  }
}

TEST(ConvertHTMLBodyToText, GivenCharacterForLineBreaks) {
  EXPECT_EQ(U8(ConvertHTMLBodyToText(u"<p>a</p><p>b</p>", u'|')), "a|b|");
  EXPECT_EQ(U8(ConvertHTMLBodyToText(u"a<br>b<pre>c\r\nd</pre>", u'\n')), "a\nb\nc\nd\n");
}

}  // namespace
}  // namespace vyn
