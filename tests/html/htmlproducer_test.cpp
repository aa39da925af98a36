// THtmlProducer: template tags found and split as the tag rules say (checked against templates
// built piece by piece), the handler's view of each tag, and the template and page moving through
// strings, streams and files byte for byte.
#include "vyn/html/htmlproducer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "vyn/platform/exceptions.h"
#include "vyn/platform/strings.h"

#include "tests/support/scratch_dir.h"

namespace vyn {
namespace {

using testutil::ReadBytes;
using testutil::TScratch;
using testutil::WriteBytes;

std::string U8(const String& S) {
  return StringToUtf8(S);
}

// Writes every tag as [name|params], except tags named "keep", which it leaves alone.
void Bracket(TObject*, String TagName, String Params, String& Replacement) {
  if (TagName != u"keep") Replacement = u"[" + TagName + u"|" + Params + u"]";
}

TEST(THtmlProducer, WorkedExample) {
  THtmlProducer P(nullptr);
  P.SetOnHTMLTag([](TObject*, String TagName, String, String& Replacement) {
    if (TagName == u"date") Replacement = u"7.12.2026";
  });
  P.SetTemplate(u"Today: <#date> ok");
  EXPECT_EQ(U8(P.Convert()), "Today: 7.12.2026 ok");
  EXPECT_EQ(U8(P.ConvertedHTML()), "Today: 7.12.2026 ok");
}

TEST(THtmlProducer, TagsAndOrdinaryText) {
  struct Row {
    const char* Name;
    const char16_t* Template;
    const char16_t* Expected;
  };
  const Row Rows[] = {
      {"no tag converts to itself", u"<p>plain</p>", u"<p>plain</p>"},
      {"empty template", u"", u""},
      {"a lone < is text", u"a < b", u"a < b"},
      {"a < at the end is text", u"x<", u"x<"},
      {"only a <", u"<", u"<"},
      {"< not followed by #", u"< #a>", u"< #a>"},
      {"# without <", u"#a>", u"#a>"},
      {"name folded to lower case", u"<#DaTe>", u"[date|]"},
      {"only A..Z are folded", u"<#\u00C4B>", u"[\u00C4b|]"},
      {"parameters without end blanks", u"<#x   a=1  b  >", u"[x|a=1  b]"},
      {"name ends at the first blank only", u"<#a\tb c>", u"[a\tb|c]"},
      {"blank before > gives no parameters", u"<#a >", u"[a|]"},
      {"tag ends at the first >", u"<#a <b>c>", u"[a|<b]c>"},
      {"adjacent tags", u"<#a><#b>", u"[a|][b|]"},
      {"empty name", u"<#>", u"[|]"},
      {"unclosed tag runs to the end", u"text <#Tag  p q ", u"text [tag|p q]"},
      {"unclosed bare mark at the end", u"ab<#", u"ab[|]"},
      {"text after an unclosed tag is part of it", u"<#a b\nc", u"[a|b\nc]"},
      {"handler may keep a tag as written", u"1<#Keep X >2", u"1<#Keep X >2"},
      {"<<# finds the second <", u"<<#a>", u"<[a|]"},
      {"ordinary tags around", u"<p><#a></p>", u"<p>[a|]</p>"},
  };
  THtmlProducer P(nullptr);
  P.SetOnHTMLTag(Bracket);
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    P.SetTemplate(R.Template);
    EXPECT_EQ(U8(P.Convert()), U8(R.Expected));
  }
}

// A tag at every offset of texts long enough to cross the blocks the search compares at once,
// and a "<" or "#" alone at every offset; the expected page is built piece by piece.
TEST(THtmlProducer, TagsAtEveryOffset) {
  THtmlProducer P(nullptr);
  P.SetOnHTMLTag(Bracket);
  for (std::size_t Len = 0; Len <= 40; ++Len) {
    for (std::size_t At = 0; At <= Len; ++At) {
      SCOPED_TRACE("length " + std::to_string(Len) + ", offset " + std::to_string(At));
      const String Before(At, u'a');
      const String After(Len - At, u'b');
      P.SetTemplate(Before + u"<#t>" + After);
      EXPECT_EQ(U8(P.Convert()), U8(Before + u"[t|]" + After));
      P.SetTemplate(Before + u"<x" + After + u"#");
      EXPECT_EQ(U8(P.Convert()), U8(Before + u"<x" + After + u"#"));
      P.SetTemplate(Before + u"<#");
      EXPECT_EQ(U8(P.Convert()), U8(Before + u"[|]"));
    }
  }
}

TEST(THtmlProducer, HandlerSeesSenderAndTagText) {
  THtmlProducer P(nullptr);
  std::vector<std::string> Seen;
  P.SetOnHTMLTag([&](TObject* Sender, String TagName, String Params, String& Replacement) {
    EXPECT_EQ(Sender, &P);
    Seen.push_back(U8(TagName) + "/" + U8(Params) + "/" + U8(Replacement));
  });
  P.SetTemplate(u"<#One a > x <#TWO>< #no><#three");
  EXPECT_EQ(U8(P.Convert()), "<#One a > x <#TWO>< #no><#three");
  const std::vector<std::string> Expected = {"one/a/<#One a >", "two//<#TWO>", "three//<#three"};
  EXPECT_EQ(Seen, Expected);
}

TEST(THtmlProducer, WithoutHandlerEveryTagStays) {
  THtmlProducer P(nullptr);
  P.SetTemplate(u"a<#b c>d<#e");
  EXPECT_EQ(U8(P.Convert()), "a<#b c>d<#e");
}

TEST(THtmlProducer, EachConvertStartsAfresh) {
  THtmlProducer P(nullptr);
  P.SetOnHTMLTag(Bracket);
  P.SetTemplate(u"<#a>");
  EXPECT_EQ(U8(P.Convert()), "[a|]");
  P.SetTemplate(u"x");
  EXPECT_EQ(U8(P.Convert()), "x");
  EXPECT_EQ(U8(P.ConvertedHTML()), "x");
  EXPECT_EQ(U8(P.Template()), "x");
}

// A handler that replaces the template and itself while Convert runs: the running conversion goes
// on with what it started with (under ASan this also shows that nothing freed is read).
TEST(THtmlProducer, HandlerReplacingTemplateAndHandler) {
  THtmlProducer P(nullptr);
  int Calls = 0;
  P.SetOnHTMLTag([&](TObject*, String TagName, String, String& Replacement) {
    ++Calls;
    P.SetTemplate(String(1000, u'z') + u"<#new>");
    P.SetOnHTMLTag([](TObject*, String, String, String& R) { R = u"second"; });
    Replacement = u"first-" + TagName;
  });
  P.SetTemplate(u"<#a>-<#b>");
  EXPECT_EQ(U8(P.Convert()), "first-a-first-b");
  EXPECT_EQ(Calls, 2);
  EXPECT_EQ(U8(P.Convert()), std::string(1000, 'z') + "second");
}

TEST(THtmlProducer, HandlerConvertingAgain) {
  THtmlProducer P(nullptr);
  P.SetOnHTMLTag([&](TObject*, String TagName, String, String& Replacement) {
    if (TagName == u"outer") {
      P.SetTemplate(u"<#inner>");
      Replacement = u"(" + P.Convert() + u")";
    } else {
      Replacement = u"in";
    }
  });
  P.SetTemplate(u"a<#outer>b");
  EXPECT_EQ(U8(P.Convert()), "a(in)b");
  EXPECT_EQ(U8(P.ConvertedHTML()), "a(in)b");
}

TEST(THtmlProducer, HandlerExceptionKeepsTheLastPage) {
  THtmlProducer P(nullptr);
  P.SetTemplate(u"ok");
  P.Convert();
  P.SetOnHTMLTag([](TObject*, String, String, String&) { throw std::runtime_error("handler"); });
  P.SetTemplate(u"a<#b>");
  EXPECT_THROW(P.Convert(), std::runtime_error);
  EXPECT_EQ(U8(P.ConvertedHTML()), "ok");
}

TEST(THtmlProducer, ReadTemplateFromFileEndsEveryLineWithCrLf) {
  struct Row {
    const char* Name;
    std::string Bytes;
    const char16_t* Expected;
  };
  const Row Rows[] = {
      {"LF, CR LF and CR", "a\nb\r\nc\rd", u"a\r\nb\r\nc\r\nd\r\n"},
      {"last line ended", "x\r\n", u"x\r\n"},
      {"empty lines", "\n\n", u"\r\n\r\n"},
      {"empty file", "", u""},
      {"UTF-8 and its byte-order mark", "\xEF\xBB\xBF<#t>\xC3\xA9", u"<#t>\u00E9\r\n"},
      {"a byte that is not UTF-8", "\xE9t\xE9", u"\u00E9t\u00E9\r\n"},
  };
  TScratch Dir;
  THtmlProducer P(nullptr);
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    WriteBytes(Dir.Host("t.htm"), R.Bytes);
    P.ReadTemplateFromFile(Dir.Name("t.htm"));
    EXPECT_EQ(U8(P.Template()), U8(R.Expected));
  }
}

TEST(THtmlProducer, ReadTemplateFromMissingFileRaises) {
  TScratch Dir;
  THtmlProducer P(nullptr);
  P.SetTemplate(u"kept");
  EXPECT_THROW(P.ReadTemplateFromFile(Dir.Name("missing.htm")), EInOutError);
  EXPECT_EQ(U8(P.Template()), "kept");
}

TEST(THtmlProducer, ReadTemplateFromStreamTakesBytesFromTheStart) {
  TMemoryStream S;
  const std::string Bytes = "ab\r\n\xE9\xC3\xA9<#x>";
  S.WriteBuffer(Bytes.data(), static_cast<Int64>(Bytes.size()));
  S.SetPosition(3);
  THtmlProducer P(nullptr);
  P.ReadTemplateFromStream(S);
  // One character per byte: the two bytes of the UTF-8 "é" are two characters.
  EXPECT_EQ(U8(P.Template()), U8(u"ab\r\n\u00E9\u00C3\u00A9<#x>"));
  EXPECT_EQ(S.Position(), S.Size());
}

TEST(THtmlProducer, ConvertedHTMLAsStreamHoldsThePageAsUtf8) {
  THtmlProducer P(nullptr);
  P.SetOnHTMLTag([](TObject*, String, String, String& R) { R = u"\u00E9\u20AC"; });
  P.SetTemplate(u"a<#x>b");
  P.Convert();
  TStringStream* S = P.ConvertedHTMLAsStream();
  ASSERT_NE(S, nullptr);
  EXPECT_EQ(S->Position(), 0);
  EXPECT_EQ(U8(S->DataString()),
            "a\xC3\xA9\xE2\x82\xAC"
            "b");
  EXPECT_EQ(S->Size(), 7);
  // The next call hands out a new stream with the page as it is then.
  P.SetTemplate(u"new");
  P.Convert();
  TStringStream* T = P.ConvertedHTMLAsStream();
  EXPECT_EQ(U8(T->DataString()), "new");
  EXPECT_EQ(T->Position(), 0);
}

// The page stream holds UTF-8 and the stream reader takes bytes: the header's way of reading
// UTF-8 gives the page back, ReadTemplateFromStream does not.
TEST(THtmlProducer, PageStreamReadsBackAsTheHeaderSays) {
  THtmlProducer P(nullptr);
  P.SetTemplate(u"caf\u00E9 \u20AC <#x>");
  P.Convert();
  TStringStream* S = P.ConvertedHTMLAsStream();

  THtmlProducer ByBytes(nullptr);
  ByBytes.ReadTemplateFromStream(*S);
  EXPECT_EQ(U8(ByBytes.Template()), U8(u"caf\u00C3\u00A9 \u00E2\u0082\u00AC <#x>"));

  S->SetPosition(5);
  TMemoryStream Bytes;
  Bytes.LoadFromStream(*S);
  THtmlProducer ByUtf8(nullptr);
  ByUtf8.SetTemplate(Utf8ToString(std::string_view(reinterpret_cast<const char*>(Bytes.Memory()),
                                                   static_cast<std::size_t>(Bytes.Size()))));
  EXPECT_EQ(U8(ByUtf8.Template()), U8(P.ConvertedHTML()));
  ByUtf8.SetTemplate(S->DataString());
  EXPECT_EQ(U8(ByUtf8.Template()), U8(P.ConvertedHTML()));
}

TEST(THtmlProducer, WriteConvertedHTMLToFileWritesThePageExactly) {
  TScratch Dir;
  WriteBytes(Dir.Host("page.htm"), "an older and longer page\r\n");
  THtmlProducer P(nullptr);
  P.SetOnHTMLTag([](TObject*, String, String, String& R) { R = u"\u00FC"; });
  P.SetTemplate(u"<p>\r\n<#x></p>");
  P.Convert();
  P.WriteConvertedHTMLToFile(Dir.Name("page.htm"));
  EXPECT_EQ(ReadBytes(Dir.Host("page.htm")), "<p>\r\n\xC3\xBC</p>");
  // What is written reads back as the template it came from, plus the line end reading adds.
  THtmlProducer Q(nullptr);
  Q.ReadTemplateFromFile(Dir.Name("page.htm"));
  EXPECT_EQ(U8(Q.Template()), U8(P.ConvertedHTML() + u"\r\n"));
}

TEST(THtmlProducer, WriteConvertedHTMLToFileRaisesAndKeepsTheOldFile) {
  TScratch Dir;
  THtmlProducer P(nullptr);
  P.SetTemplate(u"x");
  P.Convert();
  EXPECT_THROW(P.WriteConvertedHTMLToFile(Dir.Name("no/such/dir/page.htm")), EInOutError);
  EXPECT_TRUE(Dir.Entries().empty());
}

TEST(THtmlProducer, OwnerFreesProducerAndItsStream) {
  auto* Owner = new TComponent(nullptr);
  auto* P = new THtmlProducer(Owner);
  P->SetTemplate(u"page");
  P->Convert();
  ASSERT_NE(P->ConvertedHTMLAsStream(), nullptr);
  EXPECT_EQ(Owner->ComponentCount(), 1);
  delete Owner;  // frees the producer and its stream (LeakSanitizer checks)
}

}  // namespace
}  // namespace vyn
