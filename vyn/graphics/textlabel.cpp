#include "vyn/graphics/textlabel.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string_view>

#include "vyn/colors/conversions.h"
#include "vyn/core/nametables.h"
#include "vyn/platform/convert.h"
#include "vyn/platform/stream.h"
#include "vyn/platform/strings.h"
#include "vyn/streams/detail/numbertext.h"
#include "vyn/streams/primitives.h"
#include "vyn/streams/tagreader.h"
#include "vyn/text/detail/tagsyntax.h"
#include "vyn/text/format.h"
#include "vyn/text/search.h"
#include "vyn/text/toolbox.h"

namespace vyn {
namespace {

// The most blanks the indentation of a written element has.
constexpr Integer kMaxIndentation = 255;
// Field width and decimals of the written coordinates: " 1.000E+0002".
constexpr Integer kCoordWidth = 12;
constexpr Integer kCoordDecimals = -1;

constexpr std::u16string_view kElementTag = u"<custtextlbl";
constexpr std::u16string_view kSignature = u"vyncsuite";
constexpr std::u16string_view kIdPrefix = u"id=\"";
constexpr std::u16string_view kEndTag = u"/custtextlbl";

// ---- Markup characters ------------------------------------------------------------------------

struct TMarkup {
  char16_t Char;
  std::u16string_view Entity;
};
// The references the reader decodes in every text of the element; the double quote only where the
// text stands in quotes (the font name).
constexpr TMarkup kMarkup[] = {{u'&', u"&amp;"}, {u'<', u"&lt;"}, {u'>', u"&gt;"}};
constexpr TMarkup kQuote = {u'"', u"&quot;"};

// Whether Rest begins with a reference that UnescapeMarkup decodes.
bool StartsReference(std::u16string_view Rest, bool Quoted) {
  return std::any_of(std::begin(kMarkup), std::end(kMarkup),
                     [Rest](const TMarkup& M) { return Rest.starts_with(M.Entity); }) ||
         (Quoted && Rest.starts_with(kQuote.Entity));
}

// Text written so that the element reads it back as it is: "<" and ">" (and the double quote, when
// Quoted) as their references, and "&" as "&amp;" only where it begins a reference; every other
// character, "&" included, stands as it is. UnescapeMarkup gives Text back: its one pass from the
// left never meets a reference that was not written as one.
String EscapeMarkup(std::u16string_view Text, bool Quoted) {
  String Out;
  Out.reserve(Text.size());
  for (std::size_t I = 0; I < Text.size(); ++I) {
    const char16_t C = Text[I];
    const bool Escaped = C == u'&' ? StartsReference(Text.substr(I), Quoted)
                                   : C == u'<' || C == u'>' || (Quoted && C == kQuote.Char);
    if (!Escaped) {
      Out.push_back(C);
      continue;
    }
    for (const TMarkup& M : kMarkup) {
      if (C == M.Char) Out.append(M.Entity);
    }
    if (C == kQuote.Char) Out.append(kQuote.Entity);
  }
  return Out;
}

// The text EscapeMarkup wrote, decoded in one pass from left to right; every other "&" stays.
String UnescapeMarkup(std::u16string_view Text, bool Quoted) {
  String Out;
  Out.reserve(Text.size());
  std::size_t I = 0;
  while (I < Text.size()) {
    const std::u16string_view Rest = Text.substr(I);
    const TMarkup* Found = nullptr;
    if (Rest.front() == u'&') {
      for (const TMarkup& M : kMarkup) {
        if (Rest.starts_with(M.Entity)) Found = &M;
      }
      if (Quoted && Rest.starts_with(kQuote.Entity)) Found = &kQuote;
    }
    if (Found == nullptr) {
      Out.push_back(Text[I++]);
    } else {
      Out.push_back(Found->Char);
      I += Found->Entity.size();
    }
  }
  return Out;
}

// ---- Writing ----------------------------------------------------------------------------------

// The low 24 bits of Color as six upper-case hexadecimal digits.
String ColorDigits(TColor Color) {
  return ColorToHexStr(Color).substr(2);
}

// The xmlFontStyle names of the styles set, in table order, one blank apart.
String StyleList(TFontStyles Styles) {
  String Out;
  for (TFontStyle S = fsBold; S <= fsStrikeOut; S = static_cast<TFontStyle>(S + 1)) {
    if (!Styles.Contains(S)) continue;
    if (!Out.empty()) Out.push_back(u' ');
    Out.append(xmlFontStyle[S]);
  }
  return Out;
}

// ---- Value conversions ------------------------------------------------------------------------

// The number the stream scanner reads from Value. A character beyond one byte is OTHER to the
// scanner and OTHER ends its scan, as the end of the stream does, so the value is cut there.
Double NumberValue(const String& Value) {
  if (Value.empty()) return 0;
  const auto Wide = std::find_if(Value.begin(), Value.end(), [](char16_t C) { return C > 0xFF; });
  TMemoryStream Stream;
  WriteStringStream(Stream, String(Value.begin(), Wide));
  Stream.SetPosition(0);
  return ScanStreamFPNum(Stream, true, 3);
}

TColor HexValue(const String& Value) {
  Integer Pos = 1;
  return static_cast<TColor>(ParseHexNumber(Value, Pos));
}

// Sets Value to the entry of Table equal to Token (case counts); false, leaving Value, when none
// is.
template <typename TTable, typename TEnum>
bool LookupName(const TTable& Table, std::u16string_view Token, TEnum& Value) {
  for (auto E = TTable::Low; E <= TTable::High; ++E) {
    if (Table[E] == Token) {
      Value = static_cast<TEnum>(E);
      return true;
    }
  }
  return false;
}

// Whether Value is a member of the enumeration that Table names.
template <typename TTable, typename TEnum>
bool InTable(const TTable&, TEnum Value) {
  return Ord(Value) >= TTable::Low && Ord(Value) <= TTable::High;
}

// The styles a blank-separated list of xmlFontStyle names gives; unknown names are skipped.
TFontStyles StylesOf(const String& List) {
  TFontStyles Styles;
  std::size_t I = 0;
  while (I < List.size()) {
    const std::size_t End = std::min(List.find(u' ', I), List.size());
    TFontStyle S{};
    if (LookupName(xmlFontStyle, std::u16string_view(List).substr(I, End - I), S)) {
      Styles.Include(S);
    }
    I = End + 1;
  }
  return Styles;
}

// Keeps the size of F to -MaxFontSize..MaxFontSize points (its sign, and so whether it is an em
// size or a cell height, stays).
void BoundFontSize(TFont& F) {
  constexpr Integer kMax = TCustomTextLabel::MaxFontSize;
  const Integer Size = F.Size();
  if (Size < -kMax || Size > kMax) F.SetSize(std::clamp(Size, -kMax, kMax));
}

// ---- Reading ----------------------------------------------------------------------------------

// Whether the lower-cased Line opens an element with the identifier Wanted (lower-cased; empty
// takes any).
bool OpensElement(const String& Line, const String& Wanted) {
  if (Line.find(kElementTag) == String::npos || Line.find(kSignature) == String::npos) {
    return false;
  }
  if (Wanted.empty()) return true;
  const std::size_t At = Line.find(kIdPrefix);
  if (At == String::npos) return false;
  const std::size_t Start = At + kIdPrefix.size();
  const std::size_t End = Line.find(u'"', Start);
  return StripLTBlanks(Line.substr(Start, End == String::npos ? String::npos : End - Start)) ==
         Wanted;
}

// Reads the characters of F up to and including the next Stop, appending them to Text unless it is
// null; false when the file ends first.
bool ReadThrough(TextFile& F, char16_t Stop, String* Text) {
  WideChar C = 0;
  while (!F.Eof()) {
    F.Read(C);
    if (Text != nullptr) Text->push_back(C);
    if (C == Stop) return true;
  }
  return false;
}

}  // namespace

TCustomTextLabel::TCustomTextLabel() = default;

TCustomTextLabel::~TCustomTextLabel() = default;

void TCustomTextLabel::CopySettings(const TCustomTextLabel& Source) {
  FPosX = Source.FPosX;
  FPosY = Source.FPosY;
  FLayer = Source.FLayer;
  FXShadow = Source.FXShadow;
  FYShadow = Source.FYShadow;
  FColorShadow = Source.FColorShadow;
  FAlignment = Source.FAlignment;
  FVertAlign = Source.FVertAlign;
  FAttachDat = Source.FAttachDat;
  FColorBkg = Source.FColorBkg;
  FColorBrd = Source.FColorBrd;
  FTransPar = Source.FTransPar;
  FFont.Assign(&Source.FFont);
  FCaption = Source.FCaption;
  FMode = Source.FMode;
  FVisible = Source.FVisible;
}

void TCustomTextLabel::Assign(const TPersistent* Source) {
  if (const auto* L = dynamic_cast<const TCustomTextLabel*>(Source)) {
    if (L == this) return;
    CopySettings(*L);
    SetOnChange(L->OnChange());
    return;
  }
  TPersistent::Assign(Source);
}

void TCustomTextLabel::AssignTo(TPersistent* Dest) const {
  if (auto* L = dynamic_cast<TCustomTextLabel*>(Dest)) {
    L->Assign(this);
    return;
  }
  TPersistent::AssignTo(Dest);
}

void TCustomTextLabel::SetTxtLblPosX(Double Value) {
  FPosX = Value;
  Changed();
}

void TCustomTextLabel::SetTxtLblPosY(Double Value) {
  FPosY = Value;
  Changed();
}

void TCustomTextLabel::SetTxtLblLayer(Integer Value) {
  if (Value < MinLayer || Value > MaxLayer) return;
  FLayer = Value;
  Changed();
}

void TCustomTextLabel::SetTxtLblShadowDx(Integer Value) {
  FXShadow = Value;
  Changed();
}

void TCustomTextLabel::SetTxtLblShadowDy(Integer Value) {
  FYShadow = Value;
  Changed();
}

void TCustomTextLabel::SetTxtLblColorShadow(TColor Value) {
  FColorShadow = Value;
  Changed();
}

void TCustomTextLabel::SetTxtLblColorBkg(TColor Value) {
  FColorBkg = Value;
  Changed();
}

void TCustomTextLabel::SetTxtLblColorBrd(TColor Value) {
  FColorBrd = Value;
  Changed();
}

void TCustomTextLabel::SetTxtLblAlignment(TAlignment Value) {
  if (!InTable(xmlAlignment, Value)) return;
  FAlignment = Value;
  Changed();
}

void TCustomTextLabel::SetTxtLblVertAlignment(TVerticalAlignment Value) {
  if (!InTable(xmlVerticalAlignment, Value)) return;
  FVertAlign = Value;
  Changed();
}

void TCustomTextLabel::SetTxtLblScreenPos(TTxtLblAttachMode Value) {
  if (!InTable(xmlTxtLblAttachMode, Value)) return;
  FAttachDat = Value;
  Changed();
}

void TCustomTextLabel::SetTxtLblTranspar(bool Value) {
  FTransPar = Value;
  Changed();
}

void TCustomTextLabel::SetTxtLblVisible(bool Value) {
  FVisible = Value;
  Changed();
}

void TCustomTextLabel::SetTxtLblMode(TTxtLblMode Value) {
  if (!InTable(xmlTxtLblMode, Value)) return;
  FMode = Value;
  Changed();
}

void TCustomTextLabel::SetTxtLblFont(const TFont& Value) {
  FFont.Assign(&Value);
  BoundFontSize(FFont);
  Changed();
}

void TCustomTextLabel::SetTxtLblCaption(const String& Value) {
  FCaption = Value;
  for (char16_t& C : FCaption) {
    if (C < u' ' && C != u'\n') C = u' ';
  }
  Changed();
}

// ---- The custtextlbl element ------------------------------------------------------------------

void TCustomTextLabel::WriteToOpenXMLFile(TextFile& F, bool CreateHeader, const String& Identifier,
                                          Integer Indentation) const {
  const String I(static_cast<std::size_t>(std::clamp(Indentation, 1, kMaxIndentation)), u' ');
  const auto Int = [](Integer V) { return IntToStr(V); };
  const auto Flag = [](bool B) { return String(B ? u"1" : u"0"); };

  if (CreateHeader) F.WriteLn(I + u"<?xml version=\"1.0\"?>");
  F.WriteLn();
  F.WriteLn(I + u"<!-- TCustomTextLabel / VYN Component Suite -->");
  F.WriteLn(I + u"<custtextlbl sig=\"VYNCSuite\" vers=\"1.0\" id=\"" + Identifier + u"\">");
  F.WriteLn(I + u"  <posxy x=" + FieldStr(FPosX, kCoordWidth, kCoordDecimals) + u" y=" +
            FieldStr(FPosY, kCoordWidth, kCoordDecimals) + u" />");
  F.WriteLn(I + u"  <caption>" + EscapeMarkup(FCaption, false) + u"</caption>");
  F.WriteLn(I + u"  <colors brd=$" + ColorDigits(FColorBrd) + u" bg=$" + ColorDigits(FColorBkg) +
            u" shdw=$" + ColorDigits(FColorShadow) + u" />");
  F.WriteLn(I + u"  <shadowofs dx=" + Int(FXShadow) + u" dy=" + Int(FYShadow) + u" />");
  F.WriteLn(I + u"  <layer val=" + Int(FLayer) + u" />");
  F.WriteLn(I + u"  <transparent val=" + Flag(FTransPar) + u" />");
  F.WriteLn(I + u"  <visible val=" + Flag(FVisible) + u" />");
  F.WriteLn(I + u"  <alignment horiz=" + String(xmlAlignment[FAlignment]) + u" vert=" +
            String(xmlVerticalAlignment[FVertAlign]) + u" />");
  F.WriteLn(I + u"  <attachmode val=" + String(xmlTxtLblAttachMode[FAttachDat]) + u" />");
  F.WriteLn(I + u"  <font name=\"" + EscapeMarkup(FFont.Name(), true) + u"\" size=" +
            Int(FFont.Size()) + u" color=$" + ColorDigits(FFont.Color()) + u" style=\"" +
            StyleList(FFont.Style()) + u"\" />");
  F.WriteLn(I + u"  <style val=" + String(xmlTxtLblMode[FMode]) + u" />");
  F.WriteLn(I + u"</custtextlbl>");
}

bool TCustomTextLabel::ReadFromOpenXMLFile(TextFile& F, const String& Identifier) {
  try {
    const String Wanted = LowerCase(Identifier);
    String Line;
    for (;;) {
      if (F.Eof()) return false;
      F.ReadLn(Line);
      if (OpensElement(LowerCase(Line), Wanted)) break;
    }
    // The element is read into a copy, so that a refused element changes nothing.
    TCustomTextLabel Work;
    Work.CopySettings(*this);
    if (!Work.ReadElement(F)) return false;
    CopySettings(Work);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  Changed();
  return true;
}

bool TCustomTextLabel::ReadElement(TextFile& F) {
  String Tag, Rest;
  for (;;) {
    Tag.clear();
    if (!ReadThrough(F, u'<', nullptr) || !ReadThrough(F, u'>', &Tag)) return false;
    const detail::TTagHead Head = detail::SplitRawTag(Tag);
    const bool End = Head.Name == kEndTag;
    String Content;
    if (!Head.EmptyElement) {
      // The characters after the tag up to its content's end; after the closing tag they are
      // only stepped over, and the end of the file may come first.
      Rest.clear();
      const bool Closed = ReadThrough(F, u'>', End ? nullptr : &Rest);
      if (End) return true;
      if (!Closed) return false;
      const std::size_t Close = Rest.find(u"</");
      Content = Rest.substr(0, Close == String::npos ? Rest.size() - 1 : Close);
    }
    if (End) return true;
    ApplyTag(Head.Name, Head.Attributes, Content);
  }
}

void TCustomTextLabel::ApplyTag(const String& Name, const String& Attributes,
                                const String& Content) {
  const auto Attr = [&Attributes](const char16_t* Wanted) {
    return ScanForXMLAttrib(Attributes, Wanted);
  };
  if (Name == u"posxy") {
    FPosX = NumberValue(Attr(u"x"));
    FPosY = NumberValue(Attr(u"y"));
  } else if (Name == u"colors") {
    FColorBrd = HexValue(Attr(u"brd"));
    FColorBkg = HexValue(Attr(u"bg"));
    FColorShadow = HexValue(Attr(u"shdw"));
  } else if (Name == u"shadowofs") {
    FXShadow = detail::ScanDecimalString(Attr(u"dx"));
    FYShadow = detail::ScanDecimalString(Attr(u"dy"));
  } else if (Name == u"layer") {
    FLayer = detail::ScanDecimalString(Attr(u"val"));
  } else if (Name == u"transparent") {
    FTransPar = detail::ScanDecimalString(Attr(u"val")) == 1;
  } else if (Name == u"visible") {
    FVisible = detail::ScanDecimalString(Attr(u"val")) == 1;
  } else if (Name == u"alignment") {
    LookupName(xmlAlignment, Attr(u"horiz"), FAlignment);
    LookupName(xmlVerticalAlignment, Attr(u"vert"), FVertAlign);
  } else if (Name == u"attachmode") {
    LookupName(xmlTxtLblAttachMode, Attr(u"val"), FAttachDat);
  } else if (Name == u"style") {
    LookupName(xmlTxtLblMode, Attr(u"val"), FMode);
  } else if (Name == u"caption") {
    FCaption = UnescapeMarkup(Content, false);
  } else if (Name == u"font") {
    const String FontName = UnescapeMarkup(Attr(u"name"), true);
    if (!FontName.empty()) FFont.SetName(FontName);
    const Integer Size = detail::ScanDecimalString(Attr(u"size"));
    if (Size != 0) FFont.SetSize(std::clamp(Size, -MaxFontSize, MaxFontSize));
    FFont.SetColor(HexValue(Attr(u"color")));
    FFont.SetStyle(StylesOf(Attr(u"style")));
  }
}

}  // namespace vyn
