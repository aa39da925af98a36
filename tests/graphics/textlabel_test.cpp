// The text label: its defaults, the notification rule of every setter, Assign, and the
// custtextlbl element checked byte for byte against hand-written lines and read back from written
// and hand-written files (conversions, refused and truncated elements, markup in the caption).
#include "vyn/graphics/textlabel.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "vyn/core/univconst.h"
#include "vyn/graphics/overlays.h"
#include "vyn/platform/bitmap.h"
#include "vyn/platform/exceptions.h"
#include "vyn/platform/strings.h"
#include "vyn/platform/textfile.h"

#include "tests/support/scratch_dir.h"
#include "tests/support/texts.h"

namespace vyn {
namespace {

using testutil::ReadBytes;
using testutil::Show;
using testutil::TScratch;
using testutil::WriteBytes;

// A label whose notifications are counted.
struct TCounted {
  // The handler captures this and checks that the sender is the wrapped label, then counts the
  // call.
  TCounted() {
    Label.SetOnChange([this](TObject* Sender) {
      EXPECT_EQ(Sender, &Label);
      ++Events;
    });
  }
  TCustomTextLabel Label;
  // Counts the notifications since construction; tests that set up a label first reset it to 0
  // before the call under test.
  int Events = 0;
};

// The lines, each ended by CR LF.
std::string Lines(const std::vector<std::string>& L) {
  // Each line is followed by CR LF, matching the line ends the writer produces, so expected files
  // compare byte for byte; an empty list gives an empty text.
  std::string Text;
  for (const std::string& Line : L) Text += Line + "\r\n";
  return Text;
}

// Writes each label with its identifier into the file Name (the first with the header).
void WriteLabels(const String& Name, const std::vector<const TCustomTextLabel*>& Labels,
                 const std::vector<String>& Ids, Integer Indentation = 0) {
  // Rewrite creates or empties the file. Labels and Ids are paired by index, so Ids must have at
  // least as many entries as Labels. Only the label at index 0 is written with the header flag
  // set.
  TextFile F;
  F.AssignFile(Name);
  F.Rewrite();
  for (std::size_t I = 0; I < Labels.size(); ++I)
    Labels[I]->WriteToOpenXMLFile(F, I == 0, Ids[I], Indentation);
  F.CloseFile();
}

// A label unlike the default in every setting.
void MakeDistinct(TCustomTextLabel& L) {
  L.SetTxtLblPosX(-1235.0);  // four digits, so that it reads back exactly
  // 0.000125 has only three significant digits, so it also survives the four-digit form
  // 1.250E-0004 exactly.
  L.SetTxtLblPosY(0.000125);
  L.SetTxtLblLayer(7);
  L.SetTxtLblShadowDx(-3);
  L.SetTxtLblShadowDy(4);
  L.SetTxtLblColorShadow(0x00123456);
  L.SetTxtLblColorBkg(0x00ABCDEF);
  L.SetTxtLblColorBrd(0x00FEDCBA);
  L.SetTxtLblAlignment(taRightJustify);
  L.SetTxtLblVertAlignment(vaTop);
  L.SetTxtLblScreenPos(tlamYOnly);
  L.SetTxtLblTranspar(true);
  L.SetTxtLblVisible(false);
  L.SetTxtLblMode(tlShadow);
  // The caption holds a line feed, which the setter keeps, and a non-ASCII letter, which the
  // writer emits as the UTF-8 bytes C3 A9.
  L.SetTxtLblCaption(u"Peak 1\nsecond line \u00E9");
  // The font is local; SetTxtLblFont copies its name, size, colour and style into the label's own
  // font.
  TFont Font;
  Font.SetName(u"DejaVu Serif");
  Font.SetSize(14);
  Font.SetColor(0x000080FF);
  Font.SetStyle({fsBold, fsStrikeOut});
  L.SetTxtLblFont(Font);
}

// Every setting of A equals that of B (the font by its written attributes).
void ExpectSameSettings(const TCustomTextLabel& A, const TCustomTextLabel& B) {
  // Compares setting by setting. The fonts are compared by name, size, colour and style rather
  // than by identity, because each label owns a separate font object.
  EXPECT_EQ(A.PosX(), B.PosX());
  EXPECT_EQ(A.PosY(), B.PosY());
  EXPECT_EQ(A.Layer(), B.Layer());
  EXPECT_EQ(A.ShadowDx(), B.ShadowDx());
  EXPECT_EQ(A.ShadowDy(), B.ShadowDy());
  EXPECT_EQ(A.ColorShadow(), B.ColorShadow());
  EXPECT_EQ(A.ColorBkg(), B.ColorBkg());
  EXPECT_EQ(A.ColorBrd(), B.ColorBrd());
  EXPECT_EQ(A.Alignment(), B.Alignment());
  EXPECT_EQ(A.VertAlignment(), B.VertAlignment());
  EXPECT_EQ(A.AttachMode(), B.AttachMode());
  EXPECT_EQ(A.Transparent(), B.Transparent());
  EXPECT_EQ(A.Visible(), B.Visible());
  EXPECT_EQ(A.Mode(), B.Mode());
  EXPECT_EQ(Show(A.Caption()), Show(B.Caption()));
  EXPECT_EQ(Show(A.Font().Name()), Show(B.Font().Name()));
  EXPECT_EQ(A.Font().Size(), B.Font().Size());
  EXPECT_EQ(A.Font().Color(), B.Font().Color());
  EXPECT_TRUE(A.Font().Style() == B.Font().Style());
}

// ---------------------------------------------------------------------------------------------------
// Construction, setters and Assign

TEST(TCustomTextLabel, NewLabel) {
  // Defaults: position (100, 10), layer 1, no shadow offset, grey shadow and background, black
  // border, centred horizontally and at the bottom vertically, not attached, opaque, visible,
  // simple mode, empty caption and no handler.
  const TCustomTextLabel L;
  EXPECT_EQ(L.PosX(), 100.0);
  EXPECT_EQ(L.PosY(), 10.0);
  EXPECT_EQ(L.Layer(), 1);
  EXPECT_EQ(L.ShadowDx(), 0);
  EXPECT_EQ(L.ShadowDy(), 0);
  EXPECT_EQ(L.ColorShadow(), 0x00808080u);
  EXPECT_EQ(L.Alignment(), taCenter);
  EXPECT_EQ(L.VertAlignment(), vaBottom);
  EXPECT_EQ(L.AttachMode(), tlamNone);
  EXPECT_EQ(L.ColorBkg(), 0x00C0C0C0u);
  EXPECT_EQ(L.ColorBrd(), 0x00000000u);
  EXPECT_FALSE(L.Transparent());
  EXPECT_TRUE(L.Visible());
  EXPECT_EQ(L.Mode(), tlsimple);
  EXPECT_TRUE(L.Caption().empty());
  EXPECT_FALSE(L.OnChange());
  // The label's font is compared with a fresh TFont, so its defaults follow TFont's own; the
  // written defaults show name DejaVu Sans and size 10.
  const TFont Fresh;
  EXPECT_EQ(Show(L.Font().Name()), Show(Fresh.Name()));
  EXPECT_EQ(L.Font().Height(), Fresh.Height());
  EXPECT_EQ(L.Font().Color(), Fresh.Color());
  EXPECT_TRUE(L.Font().Style().Empty());
}

// Every accepted setter call notifies, even with an unchanged value. Layers outside 1 to 16 and
// enumeration values outside their range are refused without notification and without change. The
// caption setter replaces control characters other than the line feed with blanks.
TEST(TCustomTextLabel, SettersNotifyAsTheirRuleSays) {
  struct Row {
    const char* Name;
    std::function<void(TCustomTextLabel&)> Set;
    std::function<bool(const TCustomTextLabel&)> Holds;  // the label afterwards
    int Events;
  };
  // The control-character caption is built with an explicit length of 7, so its leading U+0000
  // stays in the string instead of ending it. U+0000, U+0001, CR and U+001F each become a blank,
  // which with the existing blank gives five; U+007F and U+0085 are kept. Among the tested code
  // points, only those below U+0020 are replaced.
  const Row Rows[] = {
      {"PosX always, even unchanged", [](auto& L) { L.SetTxtLblPosX(100.0); },
       [](auto& L) { return L.PosX() == 100.0; }, 1},
      {"PosY", [](auto& L) { L.SetTxtLblPosY(-2.5); }, [](auto& L) { return L.PosY() == -2.5; }, 1},
      {"layer 0 ignored", [](auto& L) { L.SetTxtLblLayer(0); },
       [](auto& L) { return L.Layer() == 1; }, 0},
      {"layer 17 ignored", [](auto& L) { L.SetTxtLblLayer(17); },
       [](auto& L) { return L.Layer() == 1; }, 0},
      {"layer -1 ignored", [](auto& L) { L.SetTxtLblLayer(-1); },
       [](auto& L) { return L.Layer() == 1; }, 0},
      {"layer 16 taken", [](auto& L) { L.SetTxtLblLayer(16); },
       [](auto& L) { return L.Layer() == 16; }, 1},
      {"layer 1 unchanged still notifies", [](auto& L) { L.SetTxtLblLayer(1); },
       [](auto& L) { return L.Layer() == 1; }, 1},
      {"shadow dx", [](auto& L) { L.SetTxtLblShadowDx(-7); },
       [](auto& L) { return L.ShadowDx() == -7; }, 1},
      {"shadow dy unchanged", [](auto& L) { L.SetTxtLblShadowDy(0); },
       [](auto& L) { return L.ShadowDy() == 0; }, 1},
      {"shadow colour", [](auto& L) { L.SetTxtLblColorShadow(0xFF00000F); },
       [](auto& L) { return L.ColorShadow() == 0xFF00000Fu; }, 1},
      {"background colour", [](auto& L) { L.SetTxtLblColorBkg(0x00C0C0C0); },
       [](auto& L) { return L.ColorBkg() == 0x00C0C0C0u; }, 1},
      {"border colour", [](auto& L) { L.SetTxtLblColorBrd(0x00010203); },
       [](auto& L) { return L.ColorBrd() == 0x00010203u; }, 1},
      {"alignment", [](auto& L) { L.SetTxtLblAlignment(taLeftJustify); },
       [](auto& L) { return L.Alignment() == taLeftJustify; }, 1},
      {"alignment outside the enumeration",
       [](auto& L) { L.SetTxtLblAlignment(static_cast<TAlignment>(3)); },
       [](auto& L) { return L.Alignment() == taCenter; }, 0},
      {"vertical alignment unchanged", [](auto& L) { L.SetTxtLblVertAlignment(vaBottom); },
       [](auto& L) { return L.VertAlignment() == vaBottom; }, 1},
      {"vertical alignment outside",
       [](auto& L) { L.SetTxtLblVertAlignment(static_cast<TVerticalAlignment>(9)); },
       [](auto& L) { return L.VertAlignment() == vaBottom; }, 0},
      {"attach mode", [](auto& L) { L.SetTxtLblScreenPos(tlamBoth); },
       [](auto& L) { return L.AttachMode() == tlamBoth; }, 1},
      {"attach mode outside",
       [](auto& L) { L.SetTxtLblScreenPos(static_cast<TTxtLblAttachMode>(4)); },
       [](auto& L) { return L.AttachMode() == tlamNone; }, 0},
      {"transparent", [](auto& L) { L.SetTxtLblTranspar(true); },
       [](auto& L) { return L.Transparent(); }, 1},
      {"visible unchanged", [](auto& L) { L.SetTxtLblVisible(true); },
       [](auto& L) { return L.Visible(); }, 1},
      {"mode", [](auto& L) { L.SetTxtLblMode(tlOff); }, [](auto& L) { return L.Mode() == tlOff; },
       1},
      {"mode outside", [](auto& L) { L.SetTxtLblMode(static_cast<TTxtLblMode>(5)); },
       [](auto& L) { return L.Mode() == tlsimple; }, 0},
      {"caption: tab to blank, line feed kept", [](auto& L) { L.SetTxtLblCaption(u"a\tb\nc"); },
       [](auto& L) { return L.Caption() == u"a b\nc"; }, 1},
      {"caption: every control but the line feed",
       [](auto& L) { L.SetTxtLblCaption(String(u"\u0000\u0001\r\u001F \u007F\u0085", 7)); },
       [](auto& L) { return L.Caption() == u"     \u007F\u0085"; }, 1},
      {"caption unchanged still notifies", [](auto& L) { L.SetTxtLblCaption(u""); },
       [](auto& L) { return L.Caption().empty(); }, 1},
  };
  // A fresh counted label for each row, so every expectation starts from the defaults.
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TCounted C;
    R.Set(C.Label);
    EXPECT_TRUE(R.Holds(C.Label));
    EXPECT_EQ(C.Events, R.Events);
  }
}

// The label keeps its own font: the addresses differ, and renaming the passed font afterwards
// leaves the label's font untouched. The copy notifies once.
TEST(TCustomTextLabel, SetTxtLblFontCopiesAttributesIntoTheOwnedFont) {
  TCounted C;
  TFont Font;
  Font.SetName(u"DejaVu Serif");
  Font.SetSize(15);
  Font.SetColor(0x00336699);
  Font.SetStyle({fsItalic, fsUnderline});
  C.Label.SetTxtLblFont(Font);
  EXPECT_EQ(C.Events, 1);
  EXPECT_NE(&C.Label.Font(), &Font);
  Font.SetName(u"Changed later");  // the label keeps its own copy
  EXPECT_EQ(Show(C.Label.Font().Name()), "DejaVu Serif");
  EXPECT_EQ(C.Label.Font().Size(), 15);
  EXPECT_EQ(C.Label.Font().Color(), 0x00336699u);
  EXPECT_TRUE(C.Label.Font().Style() == (TFontStyles{fsItalic, fsUnderline}));
}

// Assign copies every setting into the target's own font object and takes the source's handler,
// notifying neither label while it does so.
TEST(TCustomTextLabel, AssignCopiesEverySettingTheFontAndTheHandler) {
  TCustomTextLabel Source;
  MakeDistinct(Source);
  int SourceEvents = 0;
  Source.SetOnChange([&SourceEvents](TObject*) { ++SourceEvents; });
  TCounted Target;
  // The target's counting handler is overwritten by Source's here.
  Target.Label.Assign(&Source);
  EXPECT_EQ(Target.Events, 0);
  EXPECT_EQ(SourceEvents, 0);
  ExpectSameSettings(Target.Label, Source);
  // Different addresses show that the font attributes were copied into the target's font, not
  // shared.
  EXPECT_NE(&Target.Label.Font(), &Source.Font());
  // The handler came along: the target's next change calls the source's handler.
  Target.Label.SetTxtLblLayer(2);
  // Layer 2 is accepted, so the setter notifies, and the notification goes to the handler copied
  // from Source.
  EXPECT_EQ(SourceEvents, 1);
  EXPECT_EQ(Target.Events, 0);

  TCustomTextLabel Other;
  // AssignTo copies in the other direction, from Source into Other, with the same result.
  Source.AssignTo(&Other);
  ExpectSameSettings(Other, Source);
}

// A crosshair, a null pointer and AssignTo a crosshair each raise EConvertError. L must end with
// the settings it had before the three calls.
TEST(TCustomTextLabel, AssignFromAnotherClassRaisesAndChangesNothing) {
  TCustomTextLabel L;
  MakeDistinct(L);
  TCustomTextLabel Before;
  // The snapshot is taken through Assign, which the test above shows copies every compared
  // setting.
  Before.Assign(&L);
  const TCrossHair Hair;
  EXPECT_THROW(L.Assign(&Hair), EConvertError);
  // A null source raises the same EConvertError as a source of another class.
  EXPECT_THROW(L.Assign(nullptr), EConvertError);
  TCrossHair Target;
  EXPECT_THROW(L.AssignTo(&Target), EConvertError);
  ExpectSameSettings(L, Before);
}

// ---------------------------------------------------------------------------------------------------
// Writing

TEST(TCustomTextLabel, WritesTheDefaultsLineByLine) {
  TScratch Dir;
  const TCustomTextLabel L;
  WriteLabels(Dir.Name("l.xml"), {&L}, {u"t1"});
  // Expected default output. The header lines appear because the first-label flag is set.
  // Indentation 0 is written as one blank, and child tags get two blanks more. Numbers take the
  // form d.dddE+dddd, with a blank where a minus sign would go. Colours are written as six
  // hexadecimal digits after $.
  EXPECT_EQ(
      ReadBytes(Dir.Host("l.xml")),
      Lines({" <?xml version=\"1.0\"?>", "", " <!-- TCustomTextLabel / VYN Component Suite -->",
             " <custtextlbl sig=\"VYNCSuite\" vers=\"1.0\" id=\"t1\">",
             "   <posxy x= 1.000E+0002 y= 1.000E+0001 />", "   <caption></caption>",
             "   <colors brd=$000000 bg=$C0C0C0 shdw=$808080 />", "   <shadowofs dx=0 dy=0 />",
             "   <layer val=1 />", "   <transparent val=0 />", "   <visible val=1 />",
             "   <alignment horiz=taCenter vert=vaBottom />", "   <attachmode val=tlamNone />",
             "   <font name=\"DejaVu Sans\" size=10 color=$000000 style=\"\" />",
             "   <style val=tlsimple />", " </custtextlbl>"}));
}

// With the header flag off, the output starts with the empty line and the comment, at indentation
// 2. The font set at 518 is a fresh TFont with only style and colour changed, so it replaces
// MakeDistinct's font: the written name and size are the defaults, DejaVu Sans and 10.
TEST(TCustomTextLabel, WritesEverySettingInItsForm) {
  TScratch Dir;
  TCustomTextLabel L;
  MakeDistinct(L);
  L.SetTxtLblColorBkg(0xFFABCDEF);  // only the low 24 bits are written
  TFont Font;
  Font.SetStyle({fsBold, fsItalic, fsUnderline, fsStrikeOut});
  Font.SetColor(0x00010203);
  L.SetTxtLblFont(Font);
  TextFile F;
  F.AssignFile(Dir.Name("l.xml"));
  F.Rewrite();
  // The identifier is written as given, blank included, inside the id attribute.
  L.WriteToOpenXMLFile(F, false, u"Plot A", 2);
  F.CloseFile();
  EXPECT_EQ(
      ReadBytes(Dir.Host("l.xml")),
      Lines({"", "  <!-- TCustomTextLabel / VYN Component Suite -->",
             "  <custtextlbl sig=\"VYNCSuite\" vers=\"1.0\" id=\"Plot A\">",
             "    <posxy x=-1.235E+0003 y= 1.250E-0004 />",
             "    <caption>Peak 1\nsecond line \xC3\xA9</caption>",
             "    <colors brd=$FEDCBA bg=$ABCDEF shdw=$123456 />", "    <shadowofs dx=-3 dy=4 />",
             "    <layer val=7 />", "    <transparent val=1 />", "    <visible val=0 />",
             "    <alignment horiz=taRightJustify vert=vaTop />",
             "    <attachmode val=tlamYOnly />",
             "    <font name=\"DejaVu Sans\" size=10 color=$010203 "
             "style=\"fsBold fsItalic fsUnderline fsStrikeOut\" />",
             "    <style val=tlShadow />", "  </custtextlbl>"}));
}

// The indentation argument is clamped to 1 to 255 blanks: negative values and 0 give one blank;
// 256 and the largest int give 255.
TEST(TCustomTextLabel, IndentationIsClampedToOneTo255) {
  struct Row {
    const char* Name;
    Integer Indentation;
    std::size_t Blanks;
  };
  const Row Rows[] = {{"negative", -5, 1}, {"zero", 0, 1},    {"one", 1, 1},
                      {"255", 255, 255},   {"256", 256, 255}, {"largest", 0x7FFFFFFF, 255}};
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TScratch Dir;
    const TCustomTextLabel L;
    WriteLabels(Dir.Name("l.xml"), {&L}, {u"x"}, R.Indentation);
    const std::string Text = ReadBytes(Dir.Host("l.xml"));
    const std::string I(R.Blanks, ' ');
    // Taking Blanks + 2 characters checks that the file begins with exactly that many spaces
    // followed by "<?"; one space more or fewer would change the compared text.
    EXPECT_EQ(Text.substr(0, I.size() + 2), I + "<?");
    // The comment line follows the empty line written after the header, at the same indentation.
    EXPECT_NE(Text.find("\r\n\r\n" + I + "<!--"), std::string::npos);
    // Child tags are indented two blanks deeper than the element.
    EXPECT_NE(Text.find("\r\n" + I + "  <layer val=1 />\r\n"), std::string::npos);
    // "</custtextlbl>" plus CR LF is 16 characters, so this suffix is the indentation and the
    // closing line, with nothing after them.
    EXPECT_EQ(Text.substr(Text.size() - I.size() - 16), I + "</custtextlbl>\r\n");
  }
}

// The caption is escaped only where it would read otherwise; every caption reads back as it was.
TEST(TCustomTextLabel, CaptionMarkupIsEscapedOnlyWhereItWouldReadOtherwise) {
  struct Row {
    const char* Name;
    const char16_t* Caption;
    const char* Written;
  };
  // Writing turns < and > into &lt; and &gt;. An & becomes &amp; only where it begins one of the
  // lower-case references &lt;, &gt; or &amp;; quotes and other ampersands stay as they are. For
  // example, "&<&>" gives "&&lt;&&gt;", and "&&lt;" gives "&&amp;lt;", because only the second &
  // starts &lt;.
  const Row Rows[] = {
      {"quotes stand as they are", u"a \"quoted\" 'b'", "a \"quoted\" 'b'"},
      {"an ampersand stands as it is", u"R&D", "R&D"},
      {"ampersands that begin no reference", u"R&D &amp &#65; &quot; a&&b &",
       "R&D &amp &#65; &quot; a&&b &"},
      {"plain text", u"Maximum 3.5 V", "Maximum 3.5 V"},
      {"angle brackets", u"a<b>", "a&lt;b&gt;"},
      {"a reference in the caption is escaped", u"&amp;", "&amp;amp;"},
      {"each of the three references", u"&lt;&gt;&amp;", "&amp;lt;&amp;gt;&amp;amp;"},
      {"an ampersand before a bracket", u"&<&>", "&&lt;&&gt;"},
      {"an ampersand before an escaped reference", u"&&lt;", "&&amp;lt;"},
      {"references in either case", u"&AMP; &Lt;", "&AMP; &Lt;"},
      {"closing tag text", u"</caption>", "&lt;/caption&gt;"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TScratch Dir;
    TCustomTextLabel L;
    L.SetTxtLblCaption(R.Caption);
    WriteLabels(Dir.Name("l.xml"), {&L}, {u"c"});
    // The search includes the three-blank indentation and the trailing CR LF, so the caption must
    // be written whole on its one line.
    EXPECT_NE(ReadBytes(Dir.Host("l.xml"))
                  .find(std::string("   <caption>") + R.Written + "</caption>\r\n"),
              std::string::npos);
    TextFile F;
    F.AssignFile(Dir.Name("l.xml"));
    F.Reset();
    TCustomTextLabel Back;
    // Reading back must reproduce the caption exactly, so the writer's escaping and the reader's
    // decoding of the three references undo each other.
    ASSERT_TRUE(Back.ReadFromOpenXMLFile(F, u"c"));
    EXPECT_EQ(Show(Back.Caption()), Show(R.Caption));
  }
}

// Inside the quoted font name, quotes become &quot; and brackets become &lt; and &gt;. The bare &
// before > is left alone, since it begins no reference.
TEST(TCustomTextLabel, FontNameStaysInsideItsQuotes) {
  TScratch Dir;
  TCustomTextLabel L;
  TFont Font;
  Font.SetName(u"Odd \"Name\" <&>");
  L.SetTxtLblFont(Font);
  WriteLabels(Dir.Name("l.xml"), {&L}, {u"f"});
  EXPECT_NE(
      ReadBytes(Dir.Host("l.xml")).find("<font name=\"Odd &quot;Name&quot; &lt;&&gt;\" size=10 "),
      std::string::npos);
  TextFile F;
  F.AssignFile(Dir.Name("l.xml"));
  F.Reset();
  TCustomTextLabel Back;
  ASSERT_TRUE(Back.ReadFromOpenXMLFile(F, u""));
  EXPECT_EQ(Show(Back.Font().Name()), "Odd \"Name\" <&>");
}

// In the font name "&" is escaped where it begins any of the four references read there.
TEST(TCustomTextLabel, FontNameReferencesReadBack) {
  // Each name contains an & that would begin a reference the reader decodes in the font name;
  // every one must read back unchanged.
  for (const char16_t* Name : {u"R&D Sans", u"&quot;", u"&amp;&lt;&gt;", u"a&&quot;"}) {
    SCOPED_TRACE(Show(Name));
    TScratch Dir;
    TCustomTextLabel L;
    TFont Font;
    Font.SetName(Name);
    L.SetTxtLblFont(Font);
    WriteLabels(Dir.Name("l.xml"), {&L}, {u"f"});
    TextFile F;
    F.AssignFile(Dir.Name("l.xml"));
    F.Reset();
    TCustomTextLabel Back;
    ASSERT_TRUE(Back.ReadFromOpenXMLFile(F, u""));
    EXPECT_EQ(Show(Back.Font().Name()), Show(Name));
  }
}

// ---------------------------------------------------------------------------------------------------
// Reading back

TEST(TCustomTextLabel, TwoLabelsReadBackByIdentifierInAnyCase) {
  // Identifiers are matched without regard to letter case, and an empty identifier takes the first
  // custtextlbl element in the file.
  TScratch Dir;
  TCustomTextLabel First, Second;
  MakeDistinct(Second);
  First.SetTxtLblCaption(u"first");
  WriteLabels(Dir.Name("two.xml"), {&First, &Second}, {u"Alpha", u"beta"});

  struct Row {
    const char* Name;
    const char16_t* Id;
    const TCustomTextLabel* Expected;
  };
  const Row Rows[] = {
      {"first as written", u"Alpha", &First},  {"first lower case", u"alpha", &First},
      {"second upper case", u"BETA", &Second}, {"second mixed case", u"bEtA", &Second},
      {"empty: the first one", u"", &First},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TextFile F;
    F.AssignFile(Dir.Name("two.xml"));
    F.Reset();
    TCounted Back;
    // A caption is set and the count reset, so the single expected notification belongs to the
    // read alone, and a caption that was read can be told from one left over.
    Back.Label.SetTxtLblCaption(u"not yet read");
    Back.Events = 0;
    ASSERT_TRUE(Back.Label.ReadFromOpenXMLFile(F, R.Id));
    EXPECT_EQ(Back.Events, 1);
    ExpectSameSettings(Back.Label, *R.Expected);
  }
}

// A read leaves the file positioned after the element it consumed. A second read with an empty
// identifier therefore takes the next label, and a third finds none, returning false without
// notifying.
TEST(TCustomTextLabel, SuccessiveReadsWithoutIdentifierTakeTheLabelsInTurn) {
  TScratch Dir;
  TCustomTextLabel First, Second;
  MakeDistinct(Second);
  First.SetTxtLblCaption(u"first");
  WriteLabels(Dir.Name("two.xml"), {&First, &Second}, {u"a", u"b"});
  TextFile F;
  F.AssignFile(Dir.Name("two.xml"));
  F.Reset();
  TCustomTextLabel Back;
  ASSERT_TRUE(Back.ReadFromOpenXMLFile(F, u""));
  ExpectSameSettings(Back, First);
  ASSERT_TRUE(Back.ReadFromOpenXMLFile(F, u""));
  ExpectSameSettings(Back, Second);
  TCounted Third;
  EXPECT_FALSE(Third.Label.ReadFromOpenXMLFile(F, u""));
  EXPECT_EQ(Third.Events, 0);
}

// Positions are written with four significant digits, rounding halves away from zero. For example,
// 98765.4 is written 9.877E+0004 and reads 98770, and the exactly representable 1.0625 is written
// 1.063. PosY gets the negated value so that the minus sign is tested too. The largest double
// reads back as uc_MaxDouble, and infinity, written INF, reads back as 0.
TEST(TCustomTextLabel, PositionIsRestoredToTheWrittenPrecision) {
  struct Row {
    const char* Name;
    double Written;
    double Read;
  };
  const Row Rows[] = {
      {"four digits kept", 1234.0, 1234.0},
      {"fifth digit rounded", 98765.4, 98770.0},
      {"sixth digit rounds up", -0.000123456, -0.0001235},
      {"exact half rounds away from zero", 1.0625, 1.063},
      {"zero", 0.0, 0.0},
      {"largest double reads back as uc_MaxDouble", std::numeric_limits<double>::max(),
       static_cast<double>(uc_MaxDouble)},
      {"infinity is written INF and reads 0", std::numeric_limits<double>::infinity(), 0.0},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TScratch Dir;
    TCustomTextLabel L;
    L.SetTxtLblPosX(R.Written);
    L.SetTxtLblPosY(-R.Written);
    WriteLabels(Dir.Name("l.xml"), {&L}, {u"p"});
    TextFile F;
    F.AssignFile(Dir.Name("l.xml"));
    F.Reset();
    TCustomTextLabel Back;
    ASSERT_TRUE(Back.ReadFromOpenXMLFile(F, u"p"));
    EXPECT_DOUBLE_EQ(Back.PosX(), R.Read);
    EXPECT_DOUBLE_EQ(Back.PosY(), -R.Read);
  }
}

// A failed search returns false, sends no notification and changes nothing. The requested
// identifier is not trimmed, and a prefix of the written identifier does not match.
TEST(TCustomTextLabel, UnknownIdentifierReturnsFalseAndChangesNothing) {
  TScratch Dir;
  TCustomTextLabel Written;
  MakeDistinct(Written);
  WriteLabels(Dir.Name("l.xml"), {&Written}, {u"t1"});
  struct Row {
    const char* Name;
    const char16_t* Id;
  };
  const Row Rows[] = {
      {"other name", u"t2"}, {"identifier with blanks is not trimmed", u" t1"}, {"prefix", u"t"}};
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TextFile F;
    F.AssignFile(Dir.Name("l.xml"));
    F.Reset();
    TCounted Back;
    EXPECT_FALSE(Back.Label.ReadFromOpenXMLFile(F, R.Id));
    EXPECT_EQ(Back.Events, 0);
    // The comparison is against a fresh temporary label, so every setting must still be at its
    // default.
    ExpectSameSettings(Back.Label, TCustomTextLabel());
  }
}

// The file of one element: the start line, then Body, then the end line.
std::string Element(const std::string& Body, const std::string& Start = {}) {
  // The body must carry its own line ends; only the empty first line, the start line and the
  // closing line get CR LF here. An empty Start selects a start line with id "x".
  return Lines({"",
                Start.empty() ? "<custtextlbl sig=\"VYNCSuite\" vers=\"1.0\" id=\"x\">" : Start}) +
         Body + Lines({"</custtextlbl>"});
}

TEST(TCustomTextLabel, ReaderTakesEachTagAsItsRuleSays) {
  struct Row {
    const char* Name;
    std::string Body;
    std::function<bool(const TCustomTextLabel&)> Holds;
  };
  // Each row's body is read through identifier "X", which finds id "x" because case is ignored.
  // Numbers accept a comma as the decimal point and stop at the first character that cannot
  // continue them, so "12abc" reads 12, "abc" reads 0, and "1e" is rejected as 0. For a repeated
  // attribute the first occurrence wins (Y=5 beats y=6), and a malformed attribute stops the scan,
  // leaving both values 0. U+0131 has low byte 0x31, the digit 1, so reading its low byte would
  // have given 41 instead of 4.
  const Row Rows[] = {
      {"tag names in any case", "<POSXY X=1 Y=2 />",
       [](auto& L) { return L.PosX() == 1 && L.PosY() == 2; }},
      {"number with comma and exponent", "<posxy x=-1,5e+3 y=\".25\" />",
       [](auto& L) { return L.PosX() == -1500 && L.PosY() == 0.25; }},
      {"number: exponent letter without digits is rejected", "<posxy x=1e y=7. />",
       [](auto& L) { return L.PosX() == 0 && L.PosY() == 7; }},
      {"number: clamped to uc_MaxDouble", "<posxy x=1E400 y=-1E400 />",
       [](auto& L) {
         // 1E400 is beyond the double range; the reader stores plus or minus uc_MaxDouble instead
         // of an infinity.
         return L.PosX() == static_cast<double>(uc_MaxDouble) &&
                L.PosY() == -static_cast<double>(uc_MaxDouble);
       }},
      {"number: text after the number", "<posxy x=\"12abc\" y=abc />",
       [](auto& L) { return L.PosX() == 12 && L.PosY() == 0; }},
      {"number: a Latin-1 character is OTHER", "<posxy x=\"3\u00A0\" y=\"\u00B95\" />",
       [](auto& L) { return L.PosX() == 3 && L.PosY() == 0; }},
      {"number: a wide character is OTHER, not its low byte", "<posxy x=\"4\u0131\" />",
       [](auto& L) { return L.PosX() == 4; }},
      {"missing attribute reads 0", "<posxy y=5 />",
       [](auto& L) { return L.PosX() == 0 && L.PosY() == 5; }},
      {"attribute names in any case, the first one wins", "<posxy Y=5 y=6 X=7 />",
       [](auto& L) { return L.PosX() == 7 && L.PosY() == 5; }},
      {"malformed attribute text stops the scan", "<posxy x\"=1 y=2 />",
       [](auto& L) { return L.PosX() == 0 && L.PosY() == 0; }},
      {"hexadecimal in either case, with and without $",
       "<colors brd=$00ff00 bg=abcdef shdw=$FF00000F />",
       [](auto& L) {
         // On reading, all 32 bits of a colour are kept (0xFF00000F), though the writer writes
         // only 24. In the next row, $ counts only as the first character: " $12" reads 0, while
         // leading blanks before a digit are skipped and "7g" stops at g, giving 7. Integers wrap
         // modulo 2^32, so 4294967297 reads 1. The reader takes layer 99 as written, unlike the
         // setter's 1 to 16. Only a value reading as 1 is true, so "01" and " +1" count as true,
         // and a later tag overrides an earlier one. Enumeration names are case-sensitive, and
         // tlSimple maps to tlsimple.
         return L.ColorBrd() == 0x00FF00u && L.ColorBkg() == 0xABCDEFu &&
                L.ColorShadow() == 0xFF00000Fu;
       }},
      {"hexadecimal: $ only as the first character", "<colors brd=\" $12\" bg=\"  7g\" />",
       [](auto& L) { return L.ColorBrd() == 0u && L.ColorBkg() == 7u && L.ColorShadow() == 0u; }},
      {"integers with signs and blanks", "<shadowofs dx=\"  -12x\" dy=+8 />",
       [](auto& L) { return L.ShadowDx() == -12 && L.ShadowDy() == 8; }},
      {"integer wraps modulo 2^32", "<shadowofs dx=4294967297 dy=-2147483648 />",
       [](auto& L) { return L.ShadowDx() == 1 && L.ShadowDy() == -2147483647 - 1; }},
      {"layer taken as read", "<layer val=99 />", [](auto& L) { return L.Layer() == 99; }},
      {"transparent for 1 with leading zeros", "<transparent val=01 /><visible val=0 />",
       [](auto& L) { return L.Transparent() && !L.Visible(); }},
      {"only 1 is true", "<transparent val=1 /><transparent val=2 /><visible val=\" +1\" />",
       [](auto& L) { return !L.Transparent() && L.Visible(); }},
      {"alignment names", "<alignment horiz=taLeftJustify vert=vaCenter />",
       [](auto& L) { return L.Alignment() == taLeftJustify && L.VertAlignment() == vaCenter; }},
      {"alignment names are case-sensitive", "<alignment horiz=taleftjustify vert=VATOP />",
       [](auto& L) { return L.Alignment() == taCenter && L.VertAlignment() == vaBottom; }},
      {"attach mode", "<attachmode val=tlamXOnly />",
       [](auto& L) { return L.AttachMode() == tlamXOnly; }},
      {"unknown attach mode", "<attachmode val=tlamAll />",
       [](auto& L) { return L.AttachMode() == tlamNone; }},
      {"frame mode", "<style val=tlBox />", [](auto& L) { return L.Mode() == tlBox; }},
      {"frame mode spelled with the capital S of the others", "<style val=tlSimple />",
       [](auto& L) { return L.Mode() == tlsimple; }},
      {"caption as read", "<caption>  a \"b\" </caption>",
       [](auto& L) { return L.Caption() == u"  a \"b\" "; }},
      {"caption decodes exactly three entities",
       "<caption>&amp;&lt;&gt;&quot;&#65;&amp;lt;&AMP;</caption>",
       [](auto& L) { return L.Caption() == u"&<>&quot;&#65;&lt;&AMP;"; }},
      {"caption of the earlier writer, every & escaped", "<caption>R&amp;D &amp; Co</caption>",
       [](auto& L) { return L.Caption() == u"R&D & Co"; }},
      {"caption keeps control characters", "<caption>a\tb\r\nc</caption>",
       [](auto& L) { return L.Caption() == u"a\tb\r\nc"; }},
      {"caption without closing tag ends at the next >", "<caption>ab> <layer val=3 />",
       [](auto& L) { return L.Caption() == u"ab" && L.Layer() == 3; }},
      {"raw < in a caption survives, as the content runs to </", "<caption>a<b</caption>",
       [](auto& L) { return L.Caption() == u"a<b"; }},
      {"font", "<font name=\"DejaVu Serif\" size=12 color=$0000FF style=\"fsItalic fsBold\" />",
       [](auto& L) {
         // The style list may come in any order and still compares equal to the set of bold and
         // italic.
         return L.Font().Name() == u"DejaVu Serif" && L.Font().Size() == 12 &&
                L.Font().Color() == 0x0000FFu &&
                L.Font().Style() == (TFontStyles{fsBold, fsItalic});
       }},
      {"font: empty name and size 0 keep them, unknown styles skipped",
       "<font name=\"\" size=0 color=$000001 style=\"fsbold  fsUnderline x\" />",
       [](auto& L) {
         // An empty name and size 0 leave the default name and size. "fsbold" is not an exact
         // style name, so it is skipped, along with "x". The colour is still taken. In the next
         // rows, 1610612736 is cut to MaxFontSize, and size -12 gives a height of 16, which is 12
         // * 96 / 72. The text inside an unknown tag is skipped with it. A comment swallows the
         // following layer tag, so the layer stays 1 while shadowofs is read. "<layer val=6/>"
         // without a blank before the slash is still read.
         return L.Font().Name() == u"DejaVu Sans" && L.Font().Size() == 10 &&
                L.Font().Color() == 1u && L.Font().Style() == TFontStyles{fsUnderline};
       }},
      {"font: a size beyond the bound is taken as the bound", "<font size=1610612736 />",
       [](auto& L) { return L.Font().Size() == TCustomTextLabel::MaxFontSize; }},
      {"font: negative size is a cell height", "<font size=-12 />",
       [](auto& L) { return L.Font().Size() == -12 && L.Font().Height() == 16; }},
      {"unknown tags are skipped with their content", "<extra a=1>text</extra><layer val=4 />",
       [](auto& L) { return L.Layer() == 4; }},
      {"a comment takes the next tag as its content", "<!-- c --><layer val=4 /><shadowofs dx=2 />",
       [](auto& L) { return L.Layer() == 1 && L.ShadowDx() == 2; }},
      {"several tags on one line, any blanks between",
       "  <layer val=5 />\t<visible val=0 />   <layer val=6/>",
       [](auto& L) { return L.Layer() == 6 && !L.Visible(); }},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TScratch Dir;
    // The body gets its own CR LF, and Element wraps it in the start and closing lines.
    WriteBytes(Dir.Host("l.xml"), Element(R.Body + "\r\n"));
    TextFile F;
    F.AssignFile(Dir.Name("l.xml"));
    F.Reset();
    TCounted Back;
    ASSERT_TRUE(Back.Label.ReadFromOpenXMLFile(F, u"X"));
    // A successful read notifies exactly once, however many tags it applies.
    EXPECT_EQ(Back.Events, 1);
    EXPECT_TRUE(R.Holds(Back.Label));
  }
}

// The start line is matched without regard to case and needs the VYNCSuite signature. The id is
// trimmed of blanks. A missing id matches only an empty requested identifier, and an id missing
// its closing quote is still read. An id in single quotes counts as absent.
TEST(TCustomTextLabel, FindsTheElementLineAsItsRuleSays) {
  struct Row {
    const char* Name;
    std::string Start;
    const char16_t* Id;
    bool Found;
  };
  const Row Rows[] = {
      {"any letter case", "<CUSTTEXTLBL SIG=\"vyncsuite\" ID=\"Mixed\">", u"mIXED", true},
      {"id trimmed of blanks", "<custtextlbl sig=\"VYNCSuite\" id=\"  x  \">", u"x", true},
      {"no signature", "<custtextlbl sig=\"Other\" id=\"x\">", u"x", false},
      {"no signature, empty identifier", "<custtextlbl id=\"x\">", u"", false},
      {"no id", "<custtextlbl sig=\"VYNCSuite\">", u"x", false},
      {"no id, empty identifier", "<custtextlbl sig=\"VYNCSuite\">", u"", true},
      {"id without its closing quote", "<custtextlbl sig=\"VYNCSuite\" id=\"x", u"x", true},
      {"id in single quotes is none", "<custtextlbl sig=\"VYNCSuite\" id='x'>", u"x", false},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TScratch Dir;
    WriteBytes(Dir.Host("l.xml"), Element("<layer val=9 />\r\n", R.Start));
    TextFile F;
    F.AssignFile(Dir.Name("l.xml"));
    F.Reset();
    TCounted Back;
    EXPECT_EQ(Back.Label.ReadFromOpenXMLFile(F, R.Id), R.Found);
    EXPECT_EQ(Back.Events, R.Found ? 1 : 0);
    // Layer 9 comes from the body, so it shows that the element was applied; a refused element
    // leaves the default 1.
    EXPECT_EQ(Back.Label.Layer(), R.Found ? 9 : 1);
  }
}

// An element with no closing tag is refused: false, no notification, and no setting applied, even
// tags already read. The closing tag only has to be present; text after it, or a missing line end,
// does not matter. In every case the read consumes the file to its end.
TEST(TCustomTextLabel, TruncatedElementIsRefusedAndChangesNothing) {
  const std::string Start = Lines({"<custtextlbl sig=\"VYNCSuite\" id=\"x\">"});
  struct Row {
    const char* Name;
    std::string Text;
    bool Result;
  };
  const Row Rows[] = {
      {"ends after the start line", Start, false},
      {"ends between tags", Start + "<layer val=9 />\r\n", false},
      {"ends inside a tag", Start + "<layer val=9 />\r\n<visible val", false},
      {"ends inside a content", Start + "<layer val=9 />\r\n<caption>abc", false},
      {"ends inside the closing tag", Start + "<layer val=9 />\r\n</custtextlbl", false},
      {"closing tag at the very end is enough", Start + "<layer val=9 /></custtextlbl>", true},
      {"closing tag with text after it but no >", Start + "<layer val=9 /></custtextlbl> x", true},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TScratch Dir;
    WriteBytes(Dir.Host("l.xml"), R.Text);
    TextFile F;
    F.AssignFile(Dir.Name("l.xml"));
    F.Reset();
    TCounted Back;
    EXPECT_EQ(Back.Label.ReadFromOpenXMLFile(F, u"x"), R.Result);
    EXPECT_EQ(Back.Events, R.Result ? 1 : 0);
    EXPECT_EQ(Back.Label.Layer(), R.Result ? 9 : 1);
    // Even a refused read leaves the file at its end, since the search for the closing tag ran
    // through the whole file.
    EXPECT_TRUE(F.Eof());
  }
}

// Only tags present in the element are applied; every other setting keeps the value MakeDistinct
// gave both labels.
TEST(TCustomTextLabel, ReadingLeavesUnmentionedSettingsAsTheyWere) {
  TScratch Dir;
  WriteBytes(Dir.Host("l.xml"), Element("<caption>only this</caption>\r\n"));
  TCustomTextLabel Expected;
  MakeDistinct(Expected);
  TCustomTextLabel Back;
  MakeDistinct(Back);
  Expected.SetTxtLblCaption(u"only this");
  TextFile F;
  F.AssignFile(Dir.Name("l.xml"));
  F.Reset();
  ASSERT_TRUE(Back.ReadFromOpenXMLFile(F, u""));
  ExpectSameSettings(Back, Expected);
}

// Lines before the label, including another element's start line with the same id and a caption
// tag, are skipped because the search looks for the custtextlbl start line.
TEST(TCustomTextLabel, ReadAfterOtherLinesOfTheFile) {
  // A label written after other text: the search skips every line before it.
  TScratch Dir;
  TCustomTextLabel L;
  MakeDistinct(L);
  {
    TextFile F;
    F.AssignFile(Dir.Name("l.xml"));
    F.Rewrite();
    F.WriteLn(u"<strarray sig=\"VYNCSuite\" id=\"x\">");
    F.WriteLn(u"<caption>not ours</caption>");
    // Written with the header flag and indentation 4 after two other lines, so header text and
    // deeper indentation do not hinder the search.
    L.WriteToOpenXMLFile(F, true, u"x", 4);
    F.CloseFile();
  }
  TextFile F;
  F.AssignFile(Dir.Name("l.xml"));
  F.Reset();
  TCustomTextLabel Back;
  ASSERT_TRUE(Back.ReadFromOpenXMLFile(F, u"x"));
  ExpectSameSettings(Back, L);
}

// ---------------------------------------------------------------------------------------------------
// Font sizes: kept to MaxFontSize points wherever they enter, so what is written reads back

TEST(TCustomTextLabel, ReadFontSizeIsKeptToTheBound) {
  constexpr Integer kMax = TCustomTextLabel::MaxFontSize;
  // Pins the bound to 4096 so that the literal sizes in the rows below and in the next test match
  // it.
  static_assert(kMax == 4096);
  struct Row {
    const char* Name;
    std::string Size;
    Integer Expected;
  };
  // Read sizes beyond the bound in either direction are cut to plus or minus kMax, keeping their
  // sign; a size within the bound, such as 72, is kept.
  const Row Rows[] = {
      {"the reported size", "24000", kMax},
      {"its cell-height form", "-24000", -kMax},
      {"the bound itself", "4096", kMax},
      {"the negative bound", "-4096", -kMax},
      {"one beyond", "4097", kMax},
      {"one beyond, negative", "-4097", -kMax},
      {"the largest integer", "2147483647", kMax},
      {"the smallest integer", "-2147483648", -kMax},
      {"a real size stays", "72", 72},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TScratch Dir;
    WriteBytes(Dir.Host("l.xml"), Element("<font size=" + R.Size + " />\r\n"));
    TextFile F;
    F.AssignFile(Dir.Name("l.xml"));
    F.Reset();
    TCustomTextLabel Back;
    ASSERT_TRUE(Back.ReadFromOpenXMLFile(F, u""));
    EXPECT_EQ(Back.Font().Size(), R.Expected);
  }
}

// The setter keeps the size to the same bound, so the writer never writes a size the reader would
// change: a label with a font set too large writes and reads back its bounded size.
TEST(TCustomTextLabel, FontSizeSetBeyondTheBoundWritesAndReadsBack) {
  // The setter applies the same bound as the reader, so a size set too large is written as 4096 or
  // -4096 and reads back unchanged.
  constexpr Integer kMax = TCustomTextLabel::MaxFontSize;
  struct Row {
    const char* Name;
    Integer Size, Expected;
    const char* Written;
  };
  const Row Rows[] = {
      {"too large", 5000, kMax, " size=4096 "},
      {"too large, cell height", -5000, -kMax, " size=-4096 "},
      {"the bound", kMax, kMax, " size=4096 "},
      {"a real size", 11, 11, " size=11 "},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TCounted L;
    TFont Font;
    Font.SetSize(R.Size);
    L.Label.SetTxtLblFont(Font);
    // Setting the font notifies once, including when the size has to be cut.
    EXPECT_EQ(L.Events, 1);
    EXPECT_EQ(L.Label.Font().Size(), R.Expected);
    TScratch Dir;
    WriteLabels(Dir.Name("l.xml"), {&L.Label}, {u"s"});
    // The search includes the surrounding blanks, so "size=4096" cannot match inside a longer
    // number.
    EXPECT_NE(ReadBytes(Dir.Host("l.xml")).find(R.Written), std::string::npos);
    TextFile F;
    F.AssignFile(Dir.Name("l.xml"));
    F.Reset();
    TCustomTextLabel Back;
    ASSERT_TRUE(Back.ReadFromOpenXMLFile(F, u"s"));
    EXPECT_EQ(Back.Font().Size(), R.Expected);
  }
}

// The reported file: a caption at 24000 points. Read, its text is at most MaxFontSize points, so
// the cell a chart draws is bounded, and drawing it on a small bitmap succeeds.
TEST(TCustomTextLabel, HugeFontSizeFileIsReadBoundedAndDraws) {
  TScratch Dir;
  // A caption and a font of 24000 points; the reader cuts the font to MaxFontSize.
  WriteBytes(Dir.Host("l.xml"), Element("<caption>WM@QHK</caption>\r\n<font size=24000 />\r\n"));
  TextFile F;
  F.AssignFile(Dir.Name("l.xml"));
  F.Reset();
  TCustomTextLabel L;
  ASSERT_TRUE(L.ReadFromOpenXMLFile(F, u""));
  ASSERT_EQ(L.Font().Size(), TCustomTextLabel::MaxFontSize);

  TBitmap B;
  B.SetSize(64, 32);
  TCanvas& C = *B.Canvas();
  // The canvas font takes the label's bounded font, so the measurements below are made at 4096
  // points.
  C.Font().Assign(&L.Font());
  // 4096 points at 96 pixels per inch: an em of 5461 pixels; the cell adds the face's leading.
  const Integer Em = TCustomTextLabel::MaxFontSize * ScreenPixelsPerInch / 72;
  const Integer H = C.TextHeight(L.Caption()), W = C.TextWidth(L.Caption());
  // The cell is at least one em high and at most two; the six characters are wider than one em,
  // and none is wider than two.
  EXPECT_GE(H, Em);
  EXPECT_LE(H, 2 * Em);
  EXPECT_GT(W, Em);
  EXPECT_LE(W, 6 * 2 * Em) << "six characters of at most two ems";
  // A solid brush paints the whole text cell, not only the glyphs, so the red background fills
  // whatever the cell covers.
  C.Brush().SetColor(clRed);
  C.Brush().SetStyle(bsSolid);
  C.Font().SetColor(clBlue);
  // The caption is centred on the 64 by 32 bitmap, so a cell thousands of pixels wide and high
  // extends past every edge.
  C.TextOut(32 - W / 2, 16 - H / 2, L.Caption());
  // After TextOut the pen is expected to stand at the start x plus the measured width W.
  EXPECT_EQ(C.PenPos().X, 32 - W / 2 + W) << "the whole caption was drawn";
  // Counts every pixel that is no longer white; with the cell covering the bitmap, all 64 * 32 =
  // 2048 pixels must be painted.
  Integer Painted = 0;
  for (Integer Y = 0; Y < 32; ++Y) {
    for (Integer X = 0; X < 64; ++X) Painted += C.Pixels(X, Y) != clWhite;
  }
  EXPECT_EQ(Painted, 64 * 32) << "the cell covers the bitmap";
}

}  // namespace
}  // namespace vyn
