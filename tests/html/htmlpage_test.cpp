// Whole pages: the head and foot written line by line as HTML5 wants them, the body cut out of
// pages of several shapes, and the text of bodies compared with what a browser shows for them.
#include "vyn/html/htmlpage.h"

#include <gtest/gtest.h>

#include <string>

#include "vyn/platform/strings.h"

namespace vyn {
namespace {

// Compares through UTF-8 so failures print readable text.
std::string U8(const String& S) {
  return StringToUtf8(S);
}

// Lines end with CR LF. An empty language drops the lang attribute, an empty style sheet drops the
// link, an empty character set becomes utf-8, the title is written even when empty, and OpenBody
// adds the body start tag. Title and style sheet are escaped as entities, so & becomes &amp; and
// the " in the href becomes &quot;.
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

// Pass the same flag as OpenBody in DefaultHTMLHead, so that a body opened by the head is closed
// here.
TEST(DefaultHTMLFoot, ClosesBodyAndPage) {
  EXPECT_EQ(U8(DefaultHTMLFoot(true)), "</body>\r\n</html>\r\n");
  EXPECT_EQ(U8(DefaultHTMLFoot(false)), "</html>\r\n");
}

// The result lies between the first real body start tag and the first body end tag after it. Names
// match in any case and must end at a blank, / or >, so <bodyx> and <tbody> don't count, and text
// inside comments, script and style is skipped while searching. Without a start tag the body
// starts at the beginning of the page, and without an end tag it runs to the end. A start tag
// missing its > gives an empty result.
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
      {"body tags in a comment", u"<!-- <body>old</body> --><body>real</body>", u"real"},
      {"end tag in a comment", u"<body>A<!-- </body> -->B</body>", u"A<!-- </body> -->B"},
      {"start tag in a head script",
       u"<head><script>var s=\"<body>\";</script></head><body>x</body>", u"x"},
      {"end tag in a body script", u"<body>a<script>w('</body>')</script>b</body>c",
       u"a<script>w('</body>')</script>b"},
      {"start tag in a style", u"<STYLE media=x>/* <body> */</style ><body>x</body>", u"x"},
      {"empty comment hides nothing", u"<!--><body>x</body>", u"x"},
      {"empty comment with a dash", u"<!---><body>x</body>", u"x"},
      {"comment closed by --!>", u"<!-- <body>a --!><body>x</body>", u"x"},
      {"unclosed comment hides the end tag", u"<body>a<!-- </body>", u"a<!-- </body>"},
      {"unclosed script hides the end tag", u"<body>a<script></body>", u"a<script></body>"},
      {"scripts is no script", u"<scripts><body>x</body>", u"x"},
      {"empty", u"", u""},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(U8(ExtractHTMLBody(R.Page)), U8(R.Expected));
  }
}

// The CR LF after <body> belongs to the extracted body. In the text conversion it is dropped as
// leading white space, &amp; is resolved and the paragraph end becomes a line break.
TEST(ExtractHTMLBody, OfADefaultPage) {
  const String Page = DefaultHTMLHead(u"T", u"", u"", u"", true) + u"<p>Run 1 &amp; 2</p>\r\n" +
                      DefaultHTMLFoot(true);
  EXPECT_EQ(U8(ExtractHTMLBody(Page)), "\r\n<p>Run 1 &amp; 2</p>\r\n");
  EXPECT_EQ(U8(ConvertHTMLBodyToText(ExtractHTMLBody(Page), 0)), "Run 1 & 2\r\n");
}

// Tags are removed without splitting words, and runs of blanks, tabs and line ends collapse to one
// blank, with none at the start or end or before a break. Block elements such as p, div, h1, li
// and tr start and end lines without doubling breaks, td cells are set apart by a blank, br always
// breaks and pre keeps its white space. Comments, declarations, processing instructions and script
// and style contents are dropped. A < that cannot start a tag, such as one before a blank or a
// digit, stays text.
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
    // A 0 line-break character gives CR LF, as the last test of the file contrasts.
    EXPECT_EQ(U8(ConvertHTMLBodyToText(R.Body, 0)), U8(R.Expected));
  }
}

// Expected characters from the HTML standard's reference list and its numeric rules.
TEST(ConvertHTMLBodyToText, ReadsCharacterReferencesAsBrowsersDo) {
  struct Row {
    const char* Name;
    const char16_t* Body;
    const char16_t* Expected;
  };
  // Unlike ResolveHTMLEntities, this reader knows the HTML5 names, some giving two code points or
  // one past U+FFFF. Only legacy names such as amp, copy, lt and not may lack the ;, and the
  // longest legacy name at the start is taken, so &notit; gives ¬ followed by it;. Numbers
  // 128..159 go through Windows-1252 except the codes it leaves undefined, invalid numbers give
  // U+FFFD and the ; is optional. Referenced white space collapses like written white space, while
  // the no-break space stays.
  const Row Rows[] = {
      {"names beyond Latin-1", u"I&rsquo;ll 2008&ndash;2019", u"I\u2019ll 2008\u20132019"},
      {"first and last names of the list", u"&AElig;&zwnj;", u"\u00C6\u200C"},
      {"two code points", u"&NotEqualTilde;", u"\u2242\u0338"},
      {"beyond U+FFFF", u"&Afr;", u"\U0001D504"},
      {"longest name", u"&CounterClockwiseContourIntegral;", u"\u2233"},
      {"legacy names without ;", u"&copy2019 &amp &ltx", u"\u00A92019 & <x"},
      {"legacy capitals", u"&AMP; &COPY", u"& \u00A9"},
      {"longest legacy name at the start", u"&notit; &notin;", u"\u00ACit; \u2209"},
      {"other names need their ;", u"&rsquo x &hellip", u"&rsquo x &hellip"},
      {"names keep their case", u"&Amp; &RSQUO;", u"&Amp; &RSQUO;"},
      {"unknown names stay", u"&bogus; &; & x", u"&bogus; &; & x"},
      {"name longer than any", u"&CounterClockwiseContourIntegralX;",
       u"&CounterClockwiseContourIntegralX;"},
      {"128..159 as Windows-1252", u"&#150; &#x80; &#153; &#X9f;", u"\u2013 \u20AC \u2122 \u0178"},
      {"codes Windows-1252 leaves undefined", u"&#129;&#x8D;", u"\u0081\u008D"},
      {"just outside 128..159", u"&#127;&#160;", u"\u007F\u00A0"},
      {"invalid numbers give U+FFFD", u"&#0;&#xD800;&#xDFFF;&#x110000;&#99999999999999;",
       u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"largest code point", u"&#x10FFFF;", u"\U0010FFFF"},
      {"numbers without ;", u"&#65B &#x41g", u"AB Ag"},
      {"no digits, no reference", u"&#; &#x; &#", u"&#; &#x; &#"},
      {"referenced white space collapses", u"a&#32;&#32;b&#10; c&Tab;", u"a b c"},
      {"referenced no-break space stays", u"a&nbsp;&#160;b", u"a\u00A0\u00A0b"},
      {"referenced line end in pre", u"<pre>a&#10;&NewLine;b</pre>", u"a\r\n\r\nb\r\n"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(U8(ConvertHTMLBodyToText(R.Body, 0)), U8(R.Expected));
  }
}

TEST(ConvertHTMLBodyToText, EndsCommentsAsBrowsersDo) {
  struct Row {
    const char* Name;
    const char16_t* Body;
    const char16_t* Expected;
  };
  // Comment ends follow the HTML standard: <!--> and <!---> are whole empty comments, and --!> or
  // any run of dashes before > also closes one. A -- > with a blank between, or a > alone, does
  // not.
  const Row Rows[] = {
      {"empty comment <!-->", u"a<!-->b<p>c", u"ab\r\nc"},
      {"empty comment <!--->", u"a<!--->b", u"ab"},
      {"<!----> is empty too", u"a<!---->b", u"ab"},
      {"closed by --!>", u"a<!-- x --!>b", u"ab"},
      {"more dashes before >", u"a<!-- x --->b", u"ab"},
      {"-- > does not close", u"a<!-- -- >b -->c", u"ac"},
      {"> alone does not close", u"a<!-- x > y -->b", u"ab"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(U8(ConvertHTMLBodyToText(R.Body, 0)), U8(R.Expected));
  }
}

// Only one line end (LF, CR LF or CR) is dropped, and only when it directly follows the pre start
// tag; a referenced LF counts, while a referenced CR is read as a blank.
TEST(ConvertHTMLBodyToText, DropsTheLineEndAfterThePreStartTag) {
  struct Row {
    const char* Name;
    const char16_t* Body;
    const char16_t* Expected;
  };
  const Row Rows[] = {
      {"LF", u"<pre>\nx</pre>", u"x\r\n"},
      {"CR LF", u"<pre>\r\nx</pre>", u"x\r\n"},
      {"CR", u"<pre>\rx</pre>", u"x\r\n"},
      {"only the first", u"<pre>\n\nx</pre>", u"\r\nx\r\n"},
      {"with attributes", u"<PRE class=\"a>b\">\nx</pre>", u"x\r\n"},
      {"not after other text", u"<pre>a\nb\n</pre>", u"a\r\nb\r\n"},
      {"not after a tag inside", u"<pre><b>\nx</b></pre>", u"\r\nx\r\n"},
      {"not after the end tag", u"<pre>a</pre>\nb", u"a\r\nb"},
      {"referenced LF", u"<pre>&#10;x</pre>", u"x\r\n"},
      {"referenced CR is a blank", u"<pre>&#13;&lt;x</pre>", u" <x\r\n"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(U8(ConvertHTMLBodyToText(R.Body, 0)), U8(R.Expected));
  }
}

// The given character replaces CR LF at every break, from p and br and from line ends inside pre,
// so c\r\nd in pre gives c\nd.
TEST(ConvertHTMLBodyToText, GivenCharacterForLineBreaks) {
  EXPECT_EQ(U8(ConvertHTMLBodyToText(u"<p>a</p><p>b</p>", u'|')), "a|b|");
  EXPECT_EQ(U8(ConvertHTMLBodyToText(u"a<br>b<pre>c\r\nd</pre>", u'\n')), "a\nb\nc\nd\n");
}

}  // namespace
}  // namespace vyn
