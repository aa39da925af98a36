// TCustomTextLabel: a caption that a chart places at a position in its own coordinates, with
// colours, a shadow, a frame mode, alignment and a font, and that writes itself to and reads itself
// from an XML-like text file (the custtextlbl element). The label holds settings and raises
// OnChange; the chart components draw it.
//
//   TCustomTextLabel Label;                      // at (100, 10), layer 1, silver on black
//   Label.SetTxtLblCaption(u"Peak\tA");          // stored as u"Peak A"
//   Label.SetOnChange([](TObject* Sender) { ... });
//
//   TextFile F;
//   F.AssignFile(u"C:\\tmp\\labels.xml");
//   F.Rewrite();
//   Label.WriteToOpenXMLFile(F, true, u"t1", 0);
//   F.CloseFile();
//   F.Reset();
//   TCustomTextLabel Back;
//   Back.ReadFromOpenXMLFile(F, u"T1");          // true: identifiers match in any letter case
//
// Every setter stores its value and then calls Changed, which fires OnChange, unless its comment
// says otherwise. Assign copies every setting and the OnChange handler and fires nothing.
//
// The element, one line each, every line ended by CR LF; I is the indentation, a run of blanks as
// long as the indentation argument clamped to 1..255 (with 0 and the defaults, identifier t1):
//
//   <?xml version="1.0"?>                       only when the header is asked for, after I
//                                               an empty line, without I
//   I<!-- TCustomTextLabel / VYN Component Suite -->
//   I<custtextlbl sig="VYNCSuite" vers="1.0" id="t1">
//   I  <posxy x= 1.000E+0002 y= 1.000E+0001 />
//   I  <caption></caption>
//   I  <colors brd=$000000 bg=$C0C0C0 shdw=$808080 />
//   I  <shadowofs dx=0 dy=0 />
//   I  <layer val=1 />
//   I  <transparent val=0 />
//   I  <visible val=1 />
//   I  <alignment horiz=taCenter vert=vaBottom />
//   I  <attachmode val=tlamNone />
//   I  <font name="DejaVu Sans" size=10 color=$000000 style="" />
//   I  <style val=tlsimple />
//   I</custtextlbl>
//
// Coordinates are the field conversion FieldStr(Value, 12, -1) (format.h): four significant
// digits and a four-digit exponent, so reading restores them to that precision (an infinite or
// not-a-number coordinate is written "INF", "-INF" or "NAN" and reads back as 0). Colours are the
// six upper-case hexadecimal digits of their low 24 bits. The font size is in points; its styles
// are the xmlFontStyle names of the styles set, in the order bold, italic, underline, strike-out,
// one blank apart. Enumerations are written by their names in nametables.h.
//
// Markup characters. The caption is written so that the element reads as it stands: "<" and ">"
// are written as "&lt;" and "&gt;" (a raw ">" would end the caption early), and "&" is written as
// "&amp;" only where it begins one of the three references the reader decodes ("&amp;", "&lt;",
// "&gt;"); every other "&" stands as it is, so "R&D" is written R&D. Reading decodes exactly these
// three, from left to right in one pass ("&amp;lt;" gives "&lt;"), so every caption reads back as
// it was written, and files that wrote every "&" as "&amp;" read as before. The font name is
// written by the same rule with the double quote added: it is written as "&quot;", and "&" also
// where it begins "&quot;" (decoded in the name only), so that any name stays inside its quotes.
// The identifier is written as given: one holding a double quote or a line break is written but
// cannot be found again.
//
// Font sizes. A label's font size is kept to -MaxFontSize..MaxFontSize points, far above any size
// a chart shows, so that a file cannot make the label's text cost more memory or time than such
// a size does: SetTxtLblFont and reading take a size beyond as the nearest end of that range. So
// the writer never writes a size that the reader would change.
#pragma once

#include "vyn/core/changenotify.h"
#include "vyn/core/sharedtypes.h"
#include "vyn/platform/canvas.h"
#include "vyn/platform/classes.h"
#include "vyn/platform/export.h"
#include "vyn/platform/textfile.h"
#include "vyn/platform/types.h"

namespace vyn {

class VYN_API TCustomTextLabel : public TChangeNotifier<TPersistent> {
 public:
  // The layers a label may be placed on through SetTxtLblLayer.
  static constexpr Integer MinLayer = 1;
  static constexpr Integer MaxLayer = 16;
  // The largest font size of a label, in points (5461 pixels at the screen's 96 pixels per
  // inch); negative sizes (cell heights) are kept to -MaxFontSize.
  static constexpr Integer MaxFontSize = 4096;

  // A label at (100, 10) on layer 1, no shadow offset, gray shadow ($808080), centred and aligned
  // to the bottom, attached to nothing, silver background ($C0C0C0), black border, opaque,
  // visible, frame mode tlsimple, empty caption, a new TFont (canvas.h) and no OnChange handler.
  TCustomTextLabel();
  ~TCustomTextLabel() override;
  TCustomTextLabel(const TCustomTextLabel&) = delete;
  TCustomTextLabel& operator=(const TCustomTextLabel&) = delete;

  // From another TCustomTextLabel: every setting, the font's attributes (as TFont::Assign copies
  // them) and the OnChange handler; no notification. Other sources as TPersistent.
  void Assign(const TPersistent* Source) override;
  // Into another TCustomTextLabel as its Assign does; other targets as TPersistent.
  void AssignTo(TPersistent* Dest) const override;

  Double PosX() const { return FPosX; }
  Double PosY() const { return FPosY; }
  Integer Layer() const { return FLayer; }
  Integer ShadowDx() const { return FXShadow; }
  Integer ShadowDy() const { return FYShadow; }
  TColor ColorShadow() const { return FColorShadow; }
  TAlignment Alignment() const { return FAlignment; }
  TVerticalAlignment VertAlignment() const { return FVertAlign; }
  // Which coordinates follow the data the label is attached to (set by SetTxtLblScreenPos).
  TTxtLblAttachMode AttachMode() const { return FAttachDat; }
  TColor ColorBkg() const { return FColorBkg; }
  TColor ColorBrd() const { return FColorBrd; }
  bool Transparent() const { return FTransPar; }
  // The caption's font. It belongs to the label; change it through SetTxtLblFont.
  const TFont& Font() const { return FFont; }
  const String& Caption() const { return FCaption; }
  TTxtLblMode Mode() const { return FMode; }
  bool Visible() const { return FVisible; }

  void SetTxtLblPosX(Double Value);
  void SetTxtLblPosY(Double Value);
  // Takes layers MinLayer..MaxLayer; any other value is ignored and nothing is notified.
  void SetTxtLblLayer(Integer Value);
  void SetTxtLblShadowDx(Integer Value);
  void SetTxtLblShadowDy(Integer Value);
  void SetTxtLblColorShadow(TColor Value);
  void SetTxtLblColorBkg(TColor Value);
  void SetTxtLblColorBrd(TColor Value);
  // The three enumeration setters ignore a value outside their enumeration (nothing is notified).
  void SetTxtLblAlignment(TAlignment Value);
  void SetTxtLblVertAlignment(TVerticalAlignment Value);
  void SetTxtLblScreenPos(TTxtLblAttachMode Value);
  void SetTxtLblTranspar(bool Value);
  void SetTxtLblVisible(bool Value);
  // A value outside TTxtLblMode is ignored (nothing is notified).
  void SetTxtLblMode(TTxtLblMode Value);
  // Copies the name, style, colour and size of Value into the label's own font (TFont::Assign;
  // the label's font keeps its resolution), its size kept to -MaxFontSize..MaxFontSize points.
  void SetTxtLblFont(const TFont& Value);
  // Stores Value with every character below code 32 other than the line feed replaced by a
  // blank: u"a\tb\nc" is stored as u"a b\nc".
  void SetTxtLblCaption(const String& Value);

  // Writes the element shown above to F, open for writing: the header line only when
  // CreateHeader, the identifier as given, the indentation clamped to 1..255. Raises the text
  // file's EInOutError when a line cannot be written (lines written until then stay written).
  void WriteToOpenXMLFile(TextFile& F, bool CreateHeader, const String& Identifier,
                          Integer Indentation) const;

  // Reads the next custtextlbl element from F, open for reading, and returns true after taking
  // its values and calling Changed once.
  //
  // Finding the element. F is read line by line; the element starts at the first line that holds
  // "<custtextlbl" and "vyncsuite" in any letter case and, when Identifier is not empty, an
  // id="..." whose text, trimmed of blanks, equals Identifier with ASCII case folded. Reading
  // resumes on the line after it. When no line qualifies, F is at its end and the result is false.
  //
  // Reading the element, tag by tag, character by character: a tag is the text after the next
  // "<" up to and including the next ">". A tag holding "/>" is empty; its name runs to the first
  // blank and its attribute text follows that blank, without the "/>" and trimmed. Any other tag
  // is named by the text before its first blank (or the whole tag without its ">"), its attribute
  // text lies between that blank and the ">", trimmed, and its content follows: the characters up
  // to and including the next ">", taken up to the first "</" among them (or without the ">" when
  // they hold none). So <caption>x</caption> has the content x, and the closing </custtextlbl>
  // consumes the characters after it up to the next ">" (the end of the next label's comment
  // line when labels are written one after another, so that the next read finds that label).
  // Tag names are compared with ASCII case folded and select:
  //   posxy        x and y as numbers            colors      brd, bg, shdw as hexadecimal
  //   shadowofs    dx and dy as integers         layer       val as an integer, taken as read
  //   transparent  true when val reads 1         visible     true when val reads 1
  //   alignment    horiz in xmlAlignment, vert in xmlVerticalAlignment
  //   attachmode   val in xmlTxtLblAttachMode    style       val in xmlTxtLblMode
  //   caption      the content with &amp; &lt; &gt; decoded and nothing else changed
  //   font         name (&quot; decoded too) and size in points when given (not empty, not 0;
  //                kept to -MaxFontSize..MaxFontSize); color as hexadecimal and style as the
  //                xmlFontStyle names it lists always (unknown names are skipped, so the empty
  //                list is no style)
  //   /custtextlbl the end of the element
  // and every other tag is skipped with its content (a comment "<!-- -->" is such a tag, so it
  // takes the tag after it as its content). Names of the enumerations must match exactly (case
  // counts); a name that matches none leaves the setting as it was. Settings that the element does
  // not mention keep their values.
  //
  // Attribute values: the first name=value pair of the attribute text whose name equals the
  // wanted one with ASCII case folded (ScanForXMLAttrib, streams/tagreader.h); a missing attribute
  // reads as the empty value, and the empty value as 0 in every conversion.
  // - number: the grammar of ScanStreamFPNum (streams/primitives.h) with the exponent allowed and
  //   "." or "," as the separator, over the characters of the value, its end taken as the end of
  //   the stream; clamped to +-uc_MaxDouble; a rejected text is 0 ("1e" is rejected). A
  //   character beyond one byte is an ordinary non-number character there, never its low byte.
  // - hexadecimal: ParseHexNumber (text/search.h) from the first character: blanks skipped, a "$"
  //   only as the very first character, then hexadecimal digits of either case, kept modulo 2^32.
  // - integer: blanks skipped, an optional "-" or "+", then decimal digits up to the first other
  //   character, kept modulo 2^32.
  //
  // Refusal. When the file ends before the closing </custtextlbl> (inside a tag, inside a content
  // or between tags), or the element cannot be held in memory, the result is false and the label
  // is unchanged with nothing notified; F is then left where reading stopped. The text file's
  // EInOutError passes through, also leaving the label unchanged.
  bool ReadFromOpenXMLFile(TextFile& F, const String& Identifier);

 private:
  // Copies every setting of Source but the OnChange handler.
  void CopySettings(const TCustomTextLabel& Source);
  // Reads tags into this label up to the closing tag; false when the file ends first.
  bool ReadElement(TextFile& F);
  // Takes the values of one tag into this label.
  void ApplyTag(const String& Name, const String& Attributes, const String& Content);

  Double FPosX = 100.0;
  Double FPosY = 10.0;
  Integer FLayer = 1;
  Integer FXShadow = 0;
  Integer FYShadow = 0;
  TColor FColorShadow = 0x00808080;
  TAlignment FAlignment = taCenter;
  TVerticalAlignment FVertAlign = vaBottom;
  TTxtLblAttachMode FAttachDat = tlamNone;
  TColor FColorBkg = 0x00C0C0C0;
  TColor FColorBrd = 0x00000000;
  bool FTransPar = false;
  TFont FFont;
  String FCaption;
  TTxtLblMode FMode = tlsimple;
  bool FVisible = true;
};

}  // namespace vyn
