// TStringArray: the XML file.
#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>

#include "vyn/core/errors.h"
#include "vyn/dstruct/detail/memorybudget.h"
#include "vyn/dstruct/detail/strpool.h"
#include "vyn/dstruct/detail/xmltext.h"
#include "vyn/dstruct/strarray.h"
#include "vyn/platform/convert.h"
#include "vyn/platform/exceptions.h"
#include "vyn/platform/strings.h"
#include "vyn/streams/tagreader.h"
#include "vyn/text/toolbox.h"

namespace vyn {
namespace {

using detail::Ix;

// The tags inside a strarray element; the last entry stands for every other tag.
const std::vector<String> kXMLTags = {u"numcols", u"numrows", u"cell", u"/strarray", u"dummy"};
enum : Integer { tgNumCols, tgNumRows, tgCell, tgEndStrArray };

// Whether Line opens one of our strarray elements; Id then receives its id, trimmed and
// lower-cased.
bool OpensElement(const String& Line, String& Id) {
  const String Lower = LowerCase(Line);
  const std::size_t At = Lower.find(u"<strarray");
  if (At == String::npos) return false;
  const std::size_t After = At + 9;
  if (After < Lower.size() && Lower[After] != u' ' && Lower[After] != u'>') return false;
  const std::size_t Close = Line.find(u'>', After);
  const String Attributes =
      Line.substr(After, Close == String::npos ? String::npos : Close - After);
  if (LowerCase(ScanForXMLAttrib(Attributes, u"sig")) != LowerCase(detail::kXMLSignature) ||
      ScanForXMLAttrib(Attributes, u"vers") != detail::kXMLVersion) {
    return false;
  }
  Id = LowerCase(StripLTBlanks(detail::UnescapeXML(ScanForXMLAttrib(Attributes, u"id"))));
  return true;
}

// The value of attribute Name as a number of at least Min.
bool ReadAttribute(const String& Attributes, const char16_t* Name, Integer Min, Integer& Value) {
  return TryStrToInt(ScanForXMLAttrib(Attributes, Name), Value) && Value >= Min;
}

// The bytes a table of Cols columns (plus column 0) by Rows rows holds whatever its cells: a cell
// address per cell, a sort index entry and an attribute per row, a column's own share; saturated
// rather than overflowing.
std::uint64_t TableBytes(Integer Cols, Integer Rows) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  const std::uint64_t C = static_cast<std::uint64_t>(Cols) + 1;
  const auto R = static_cast<std::uint64_t>(Rows);
  const std::uint64_t PerRow = C * sizeof(Cardinal) + sizeof(Integer) + 1;
  const std::uint64_t PerTable = C * (sizeof(std::vector<Cardinal>) + 1);
  if (R > (kMax - PerTable) / PerRow) return kMax;
  return R * PerRow + PerTable;
}

// The next size of a dimension that must reach Needed (at most Declared): doubled at least, so
// that a table growing cell by cell is reshaped a logarithmic number of times.
Integer GrownTo(Integer Now, Integer Needed, Integer Declared) {
  if (Needed <= Now) return Now;
  return static_cast<Integer>(std::min<Int64>(Declared, std::max<Int64>(Needed, Int64{2} * Now)));
}

}  // namespace

// ---- XML file -----------------------------------------------------------------------------------

void TStringArray::WriteToOpenXMLFile(TextFile& F, bool CreateHeader, const String& DataID) const {
  if (CreateHeader) F.WriteLn(u"<?xml version=\"1.0\"?>");
  F.WriteLn();
  F.WriteLn(u"<!-- TStringArray / VYN Component Suite -->");
  F.WriteLn(u"<strarray sig=\"" + String(detail::kXMLSignature) + u"\" vers=\"" +
            String(detail::kXMLVersion) + u"\" id=\"" + detail::EscapeXML(DataID) + u"\">");
  F.WriteLn(u"  <numcols val=\"" + IntToStr(FTable.NCol) + u"\" />");
  F.WriteLn(u"  <numrows val=\"" + IntToStr(FTable.NRow) + u"\" />");
  String Line;
  for (Integer r = 1; r <= FTable.NRow; ++r) {
    const Integer p = PhysicalRow(r);
    for (Integer c = 0; c <= FTable.NCol; ++c) {
      const std::string_view Text = CellBytes(c, p);
      if (Text.empty()) continue;
      Line = u"  <cell col=\"" + IntToStr(c) + u"\" row=\"" + IntToStr(r) + u"\">";
      Line += detail::EscapeXML(Win1252ToString(Text));
      Line += u"</cell>";
      F.WriteLn(Line);
    }
  }
  F.WriteLn(u"</strarray>");
}

void TStringArray::SaveAsXMLFile(const String& FName, const String& DataID) const {
  WriteTextFileReplacing(FName, [&](TextFile& F) { WriteToOpenXMLFile(F, true, DataID); });
}

bool TStringArray::ReadElement(TextFile& F) {
  // The declared size is checked against the memory the process can get before the first cell;
  // the table then grows with the cells read and takes the declared size at the end.
  const std::uint64_t Budget = detail::TMemoryBudget().Left();
  Integer Cols = 0, Rows = 0;
  bool Declared = false;
  const auto Declare = [&] {
    if (!Declared && Cols != 0 && Rows != 0) Declared = TableBytes(Cols, Rows) <= Budget;
    return Declared;
  };
  String Attributes, Contents;
  while (!F.Eof()) {
    switch (ReadNextTagInTextFile(F, kXMLTags, Attributes, Contents)) {
      case tgNumCols:
        if (Declared || Cols != 0 || !ReadAttribute(Attributes, u"val", 1, Cols)) return false;
        break;
      case tgNumRows:
        if (Declared || Rows != 0 || !ReadAttribute(Attributes, u"val", 1, Rows)) return false;
        break;
      case tgCell: {
        Integer c, r;
        if (!Declare() || !ReadAttribute(Attributes, u"col", 0, c) || c > Cols ||
            !ReadAttribute(Attributes, u"row", 1, r) || r > Rows) {
          return false;
        }
        if ((c > FTable.NCol || r > FTable.NRow) &&
            !Resize(GrownTo(FTable.NCol, c, Cols), GrownTo(FTable.NRow, r, Rows))) {
          return false;
        }
        const ShortString Text = detail::UnescapeXML(Contents);
        StoreBytes(c, r, Text.Bytes());
        break;
      }
      case tgEndStrArray:
        return Declare() && Resize(Cols, Rows);
      default:
        break;  // any other tag is stepped over
    }
  }
  return false;
}

bool TStringArray::ReadFromOpenXMLFile(TextFile& F, const String& DataID) {
  const String Wanted = LowerCase(StripLTBlanks(DataID));
  String Line, Id;
  for (;;) {
    if (F.Eof()) return false;
    F.ReadLn(Line);
    if (OpensElement(Line, Id) && (Wanted.empty() || Id == Wanted)) break;
  }
  try {
    TStringArray Table(nullptr);
    Table.SetAllocRowsBy(FAllocRowsBy);
    if (!Table.ReadElement(F)) return false;
    SwapContents(Table.FTable);
  } catch (const EVYNDStructError&) {
    return false;  // memory or pool exhausted
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  Changed();
  return true;
}

bool TStringArray::LoadFromXMLFile(const String& FName, const String& DataID) {
  try {
    TextFile F;
    F.AssignFile(FName);
    F.Reset();
    return ReadFromOpenXMLFile(F, DataID);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace vyn
