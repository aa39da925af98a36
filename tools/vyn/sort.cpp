// vyn sort: the rows of a CSV or tab-separated file, sorted by one column with TStringArray::Sort.
//
//   vyn sort [--column N] [--descending] [--numeric] [--header] [FILE]
//
// Reading. FILE ("-" or none: standard input) is read whole. When it is valid UTF-8 it is read and
// written as UTF-8 (a byte-order mark is skipped and written again in front of the output);
// otherwise every byte is its Windows-1252 character, and the output is Windows-1252 again, so a
// file in the Windows code page comes back byte for byte. Lines end at CR LF, LF or CR. The
// delimiter is a tab when the first non-empty line holds one, a comma otherwise. Both kinds quote
// alike: a field that begins with a double quote runs to the next lone double quote, a doubled
// quote inside stands for one, and it may span lines (each line break inside it becomes LF); any
// text between the closing quote and the next delimiter is kept as it stands. A double quote
// elsewhere is an ordinary character. Empty lines are skipped; every other line is a row. With
// --header the first row is kept aside and printed first.
//
// The table. Field i of a row goes to column i; the table has as many columns as the widest row,
// and column 0 holds the row's own number of fields, so every row is printed as wide as it was
// read. A cell holds at most 255 Windows-1252 characters. A field that a cell cannot hold unchanged
// (a character outside Windows-1252, more than 255 characters) stops the command: nothing is
// printed, and the message names the first such field by line and column.
//
// Sorting. By column N (1-based, default 1), ascending or with --descending descending, comparing
// UTF-16 code units with A..Z folded, a prefix before its extensions. With --numeric the keys go
// through the table's sort hook (OnBeforeSortExchange), which turns a field that reads as a number
// (as TStringArray::GetAsNumber reads a cell: blanks around it ignored, a comma taken as a point,
// empty or blank as 0) into a key whose text order is the numeric order, after every field that is
// not a number. There is no secondary key, and the sort is not stable: rows whose keys are equal
// apart from the case of A..Z come out in no fixed order.
//
// Output. Every row on standard output in sorted order, its fields joined by the input's
// delimiter, each line ended by LF. A field is quoted (its double quotes doubled) when it holds the
// delimiter, a double quote, CR or LF, and so is a row's only field when it is empty, so the output
// reads back as the same table. A file without rows prints nothing (or its header).
//
// Exit codes: 0 sorted and printed; 1 the file cannot be read, a field cannot be held unchanged,
// the table does not fit in memory or standard output cannot be written; 2 bad arguments: more
// than one FILE, an unknown option, a column that is not an integer of at least 1, or one beyond
// the widest row.
#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "vyn/dstruct/strarray.h"
#include "vyn/platform/convert.h"
#include "vyn/platform/strings.h"

#include "cli.h"

namespace vyn::cli {

namespace {

constexpr WideChar kQuote = u'"';
constexpr Integer kMaxInteger = std::numeric_limits<Integer>::max();
constexpr std::size_t kCellChars = ShortString::Capacity;
constexpr std::string_view kBom = "\xEF\xBB\xBF";

constexpr OptionSpec kOptions[] = {
    {"column", 0, true}, {"descending", 'r'}, {"numeric", 'n'}, {"header"}};

struct TSortOptions {
  std::string FileName = "-";
  Integer Column = 1;
  bool Ascending = true;
  bool Numeric = false;
  bool Header = false;
};

// The command stops: Message says why (after the file's name).
struct TSortFailure {
  std::string Message;
};

TSortOptions ParseSortArgs(std::span<const std::string> Args) {
  const ParsedArgs Parsed = ParseArgs(Args, kOptions);
  TSortOptions Options;
  if (Parsed.Operands.size() > 1) {
    throw UsageError{"takes one FILE, not also '" + Parsed.Operands[1] + "'"};
  }
  if (!Parsed.Operands.empty()) Options.FileName = Parsed.Operands[0];
  if (const std::string* Column = Parsed.Value("column")) {
    const long long N = ParseInteger(*Column, "--column");
    if (N < 1 || N > kMaxInteger) {
      throw UsageError{"--column must lie in 1.." + std::to_string(kMaxInteger) + ", not " +
                       *Column};
    }
    Options.Column = static_cast<Integer>(N);
  }
  Options.Ascending = !Parsed.Has("descending");
  Options.Numeric = Parsed.Has("numeric");
  Options.Header = Parsed.Has("header");
  return Options;
}

// The bytes of the input and the encoding its text is read and written in.
struct TInputText {
  TMemoryStream Bytes;
  bool Utf8 = true;  // else Windows-1252
  bool Bom = false;  // a UTF-8 byte-order mark stood in front

  String Decode(std::string_view Line) const {
    return Utf8 ? Utf8ToString(Line) : Win1252ToString(Line);
  }
  std::string Encode(const String& Text) const {
    return Utf8 ? StringToUtf8(Text) : StringToWin1252(Text);
  }
};

// Reads In whole; positions the bytes at the first character of the text.
void ReadInput(TStream& In, TInputText& Text) {
  std::vector<Byte> Block(TLineReader::kBlock);
  for (;;) {
    const Int64 Got = In.Read(Block.data(), static_cast<Int64>(Block.size()));
    if (Got <= 0) break;
    Text.Bytes.WriteBuffer(Block.data(), Got);
  }
  const std::string_view All(reinterpret_cast<const char*>(Text.Bytes.Memory()),
                             static_cast<std::size_t>(Text.Bytes.Size()));
  // Valid UTF-8 is exactly what decodes and encodes back to the same bytes.
  Text.Utf8 = StringToUtf8(Utf8ToString(All)) == All;
  Text.Bom = Text.Utf8 && All.starts_with(kBom);
  Text.Bytes.SetPosition(Text.Bom ? static_cast<Int64>(kBom.size()) : 0);
}

// One field and the line it begins on.
struct TField {
  String Text;
  long Line = 0;
};

// Reads the rows of delimited text one at a time.
class TDelimitedReader {
 public:
  TDelimitedReader(const TInputText& Text, TLineReader& Lines) : FText(Text), FLines(Lines) {}

  // The fields of the next row; false at the end of the text. The delimiter is chosen at the
  // first non-empty line.
  bool ReadRow(std::vector<TField>& Fields) {
    Fields.clear();
    do {
      if (!NextLine()) return false;
    } while (FLine.empty());
    if (FDelimiter == 0) FDelimiter = FLine.find(u'\t') != String::npos ? u'\t' : u',';

    std::size_t I = 0;
    for (;;) {
      Fields.push_back({String(), FLineNo});
      String& Field = Fields.back().Text;
      if (I < FLine.size() && FLine[I] == kQuote) I = ReadQuoted(I + 1, Field);
      const std::size_t End = std::min(FLine.find(FDelimiter, I), FLine.size());
      Field.append(FLine, I, End - I);
      if (End == FLine.size()) return true;
      I = End + 1;
    }
  }

  WideChar Delimiter() const { return FDelimiter; }
  // True when the text ended inside a quoted field.
  bool Unclosed() const { return FUnclosed; }

 private:
  bool NextLine() {
    if (!FLines.Next()) return false;
    FLine = FText.Decode(FLines.Line());
    ++FLineNo;
    return true;
  }

  // Appends the quoted text that starts at FLine[I] to Field, reading further lines while the
  // quote is open; returns the position behind the closing quote (in the line then current).
  std::size_t ReadQuoted(std::size_t I, String& Field) {
    for (;;) {
      const std::size_t Quote = FLine.find(kQuote, I);
      if (Quote == String::npos) {
        Field.append(FLine, I);
        if (!NextLine()) {
          FUnclosed = true;
          return FLine.size();
        }
        Field += u'\n';
        I = 0;
        continue;
      }
      Field.append(FLine, I, Quote - I);
      if (Quote + 1 < FLine.size() && FLine[Quote + 1] == kQuote) {
        Field += kQuote;
        I = Quote + 2;
        continue;
      }
      return Quote + 1;
    }
  }

  const TInputText& FText;
  TLineReader& FLines;
  String FLine;
  long FLineNo = 0;
  WideChar FDelimiter = 0;
  bool FUnclosed = false;
};

// Stops the command when a cell cannot hold Field as it is.
void RequireCellHolds(const TField& Field, Integer Column) {
  const String& Text = Field.Text;
  const std::string Where =
      "line " + std::to_string(Field.Line) + ", column " + std::to_string(Column) + ": ";
  for (std::size_t I = 0; I < Text.size(); ++I) {
    if (CharToWin1252(Text[I]) >= 0) continue;
    char32_t Code = Text[I];
    std::size_t Units = 1;
    if (Code >= 0xD800 && Code <= 0xDBFF && I + 1 < Text.size() && Text[I + 1] >= 0xDC00 &&
        Text[I + 1] <= 0xDFFF) {
      Code = 0x10000 + ((Code - 0xD800) << 10) + (Text[I + 1] - 0xDC00);
      Units = 2;
    }
    char Hex[16];
    std::snprintf(Hex, sizeof Hex, "U+%04X", static_cast<unsigned>(Code));
    throw TSortFailure{Where + "a cell cannot hold " + Hex + " (" +
                       StringToUtf8(Text.substr(I, Units)) + "), which is not in Windows-1252"};
  }
  if (Text.size() > kCellChars) {
    throw TSortFailure{Where + "a cell cannot hold the field's " + std::to_string(Text.size()) +
                       " characters (" + std::to_string(kCellChars) + " at most)"};
  }
}

void GrowOrFail(TStringArray& Table, Integer Columns, Integer Rows) {
  if (!Table.Resize(Columns, Rows)) {
    throw TSortFailure{"not enough memory for a table of " + std::to_string(Rows) + " rows and " +
                       std::to_string(Columns) + " columns"};
  }
}

// Loads every row of Reader into Table (column 0: the row's number of fields) and returns the
// number of rows; Widest grows to the widest row. Rows and columns grow by doubling, so the table
// is reallocated O(log n) times.
Integer LoadRows(TDelimitedReader& Reader, TStringArray& Table, Integer& Widest) {
  std::vector<TField> Fields;
  Integer Rows = 0;
  while (Reader.ReadRow(Fields)) {
    if (Rows == kMaxInteger || Fields.size() > static_cast<std::size_t>(kMaxInteger - 1)) {
      throw TSortFailure{"the input holds more rows or fields than a table can"};
    }
    const Integer Width = static_cast<Integer>(Fields.size());
    for (Integer C = 1; C <= Width; ++C) {
      RequireCellHolds(Fields[static_cast<std::size_t>(C - 1)], C);
    }
    ++Rows;
    Widest = std::max(Widest, Width);
    if (Rows > Table.NrOfRows() || Width > Table.NrOfColumns()) {
      const auto Grown = [](Integer Have, Integer Need) {
        return Need <= Have ? Have
                            : std::max(Need, Have > kMaxInteger / 2 ? kMaxInteger : Have * 2);
      };
      GrowOrFail(Table, Grown(Table.NrOfColumns(), Width), Grown(Table.NrOfRows(), Rows));
    }
    Table.SetString(0, Rows, ShortString(Utf8ToString(std::to_string(Width))));
    for (Integer C = 1; C <= Width; ++C) {
      const String& Field = Fields[static_cast<std::size_t>(C - 1)].Text;
      if (!Field.empty()) Table.SetString(C, Rows, ShortString(Field));
    }
  }
  if (Rows > 0) GrowOrFail(Table, std::max<Integer>(Widest, 1), Rows);
  return Rows;
}

// Key becomes the key under which --numeric sorts Field. A field that reads as a number the way the
// table reads a cell (GetAsNumber: blanks around it ignored, a comma taken as a point, empty or
// blank as 0) gives "1" and 16 hexadecimal digits of the number's bits, arranged so that the text
// order of the keys is the numeric order (-0 as 0). Any other field gives "0" and the field itself,
// so such fields sort before every number, in text order.
void NumericKey(const String& Field, String& Key) {
  double Value = 0;
  bool Number = true;
  if (Field.find_first_not_of(u' ') == String::npos) {
    Value = 0;
  } else if (Field.find(u',') == String::npos) {
    Number = TryStrToFloat(Field, Value);
  } else {
    String Text = Field;
    std::replace(Text.begin(), Text.end(), u',', u'.');
    Number = TryStrToFloat(Text, Value);
  }
  if (!Number) {
    Key.assign(1, u'0');
    Key += Field;
    return;
  }
  if (Value == 0) Value = 0;
  auto Bits = std::bit_cast<std::uint64_t>(Value);
  Bits = (Bits >> 63) != 0 ? ~Bits : Bits | (std::uint64_t{1} << 63);
  Key.assign(1, u'1');
  for (int Shift = 60; Shift >= 0; Shift -= 4) Key += u"0123456789abcdef"[(Bits >> Shift) & 0xF];
}

// Fields in the output's quoting: a field is quoted when it holds Delimiter, a quote or a line
// break, or when it is a row's only field and empty.
std::string RowText(const std::vector<String>& Fields, WideChar Delimiter, const TInputText& Text) {
  String Line;
  for (std::size_t C = 0; C < Fields.size(); ++C) {
    const String& Field = Fields[C];
    if (C > 0) Line += Delimiter;
    const bool Quoted =
        (Fields.size() == 1 && Field.empty()) ||
        Field.find_first_of(String{Delimiter, kQuote, u'\r', u'\n'}) != String::npos;
    if (!Quoted) {
      Line += Field;
      continue;
    }
    Line += kQuote;
    for (const WideChar Ch : Field) {
      if (Ch == kQuote) Line += kQuote;
      Line += Ch;
    }
    Line += kQuote;
  }
  Line += u'\n';
  return Text.Encode(Line);
}

void PrintRows(const TStringArray& Table, Integer Rows, WideChar Delimiter,
               const TInputText& Text) {
  std::vector<String> Fields;
  for (Integer R = 1; R <= Rows; ++R) {
    const ShortString Count = Table.GetString(0, R);
    Integer Width = 0;
    std::from_chars(Count.Bytes().data(), Count.Bytes().data() + Count.Length(), Width);
    Fields.clear();
    for (Integer C = 1; C <= Width; ++C) Fields.push_back(Table.GetString(C, R));
    Out(RowText(Fields, Delimiter, Text));
  }
}

std::vector<String> TextsOf(const std::vector<TField>& Fields) {
  std::vector<String> Texts;
  for (const TField& F : Fields) Texts.push_back(F.Text);
  return Texts;
}

}  // namespace

int RunSort(std::span<const std::string> Args) {
  const TSortOptions Options = ParseSortArgs(Args);
  const std::string& Name = Options.FileName;

  TInputText Text;
  try {
    const std::unique_ptr<TStream> In = OpenInput(Name);
    ReadInput(*In, Text);
  } catch (const EStreamError& E) {
    ComplainAbout(Name, E);
    return kExitFailure;
  }
  TLineReader Lines(Text.Bytes);
  TDelimitedReader Reader(Text, Lines);
  std::vector<TField> Header;
  if (Options.Header) Reader.ReadRow(Header);
  TStringArray Table(nullptr);
  Integer Widest = static_cast<Integer>(std::min<std::size_t>(Header.size(), kMaxInteger));
  Integer Rows = 0;
  try {
    Rows = LoadRows(Reader, Table, Widest);
  } catch (const TSortFailure& E) {
    Complain(Name + ": " + E.Message);
    return kExitFailure;
  }
  if (Reader.Unclosed()) Complain(Name + ": warning: the last quoted field is not closed");
  if (Rows > 0 && Options.Column > Widest) {
    throw UsageError{"--column " + std::to_string(Options.Column) +
                     " lies beyond the widest row (" + std::to_string(Widest) + " fields)"};
  }

  if (Text.Bom) Out(kBom);
  if (!Header.empty()) Out(RowText(TextsOf(Header), Reader.Delimiter(), Text));
  if (Rows == 0) return kExitOk;
  if (Options.Numeric) {
    Table.SetOnBeforeSortExchange(
        [](TObject*, const String& Field, String& Key) { NumericKey(Field, Key); });
  }
  Table.Sort(Options.Column, 0, Options.Ascending);
  PrintRows(Table, Rows, Reader.Delimiter(), Text);
  return kExitOk;
}

}  // namespace vyn::cli
