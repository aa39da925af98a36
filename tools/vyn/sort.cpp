// vyn sort: the rows of a CSV or tab-separated file, sorted by one column with TStringArray::Sort.
//
//   vyn sort FILE [--column N] [--descending]
//
// Reading. FILE is read as UTF-8 (a byte that is not valid UTF-8 reads as its Windows-1252
// character, a byte-order mark is skipped); lines end at CR LF, LF or CR. The delimiter is a tab
// when the first non-empty line holds one, a comma otherwise. Both kinds quote alike: a field that
// begins with a double quote runs to the next lone double quote, a doubled quote inside stands for
// one, and it may span lines (each line break inside it becomes LF); any text between the closing
// quote and the next delimiter is kept as it stands. A double quote elsewhere is an ordinary
// character. Empty lines are skipped; every other line is a row, a header line included.
//
// The table. Field i of a row goes to column i; the table has as many columns as the widest row,
// and column 0 holds the row's own number of fields, so every row is printed as wide as it was
// read. A cell holds at most 255 Windows-1252 characters: a longer field keeps its first 255
// UTF-16 code units and a character the code page lacks becomes "?" (a character beyond U+FFFF
// becomes "??"); a warning on standard error counts the fields so changed, and the sort goes on.
//
// Sorting. By column N (1-based, default 1), ascending or with --descending descending, comparing
// UTF-16 code units with A..Z folded, a prefix before its extensions. There is no secondary key,
// and the sort is not stable: rows whose keys are equal apart from the case of A..Z come out in no
// fixed order.
//
// Output. Every row on standard output in sorted order, UTF-8, its fields joined by the input's
// delimiter, each line ended by LF. A field is quoted (its double quotes doubled) when it holds the
// delimiter, a double quote, CR or LF, and so is a row's only field when it is empty, so the output
// reads back as the same table. A file without rows prints nothing.
//
// Exit codes: 0 sorted and printed; 1 the file cannot be read, the table does not fit in memory or
// standard output cannot be written; 2 bad arguments: no FILE or more than one, an unknown option,
// a column that is not an integer of at least 1, or one beyond the widest row.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "vyn/dstruct/strarray.h"
#include "vyn/platform/strings.h"
#include "vyn/platform/textfile.h"

#include "cli.h"

namespace vyn::cli {

namespace {

constexpr WideChar kQuote = u'"';
constexpr Integer kMaxInteger = std::numeric_limits<Integer>::max();
constexpr std::size_t kCellChars = ShortString::Capacity;

struct TSortOptions {
  std::string FileName;
  Integer Column = 1;
  bool Ascending = true;
};

TSortOptions ParseSortArgs(std::span<const std::string> Args) {
  TSortOptions Options;
  bool HaveFile = false;
  bool OptionsEnded = false;
  for (std::size_t I = 0; I < Args.size(); ++I) {
    const std::string& Arg = Args[I];
    if (!OptionsEnded && Arg.size() > 1 && Arg[0] == '-') {
      if (Arg == "--") {
        OptionsEnded = true;
      } else if (Arg == "--descending") {
        Options.Ascending = false;
      } else if (Arg == "--column") {
        if (++I == Args.size()) throw UsageError{"--column needs a value"};
        const long long N = ParseInteger(Args[I], "--column");
        if (N < 1 || N > kMaxInteger) {
          throw UsageError{"--column must lie in 1.." + std::to_string(kMaxInteger) + ", not " +
                           Args[I]};
        }
        Options.Column = static_cast<Integer>(N);
      } else {
        throw UsageError{"unknown option '" + Arg + "'"};
      }
      continue;
    }
    if (HaveFile) throw UsageError{"takes one FILE, not also '" + Arg + "'"};
    Options.FileName = Arg;
    HaveFile = true;
  }
  if (!HaveFile) throw UsageError{"takes a FILE"};
  return Options;
}

// Reads the rows of a delimited text file one at a time.
class TDelimitedReader {
 public:
  explicit TDelimitedReader(TextFile& F) : FFile(F) {}

  // The fields of the next row; false at the end of the file. The delimiter is chosen at the
  // first non-empty line.
  bool ReadRow(std::vector<String>& Fields) {
    Fields.clear();
    do {
      if (FFile.Eof()) return false;
      FFile.ReadLn(FLine);
    } while (FLine.empty());
    if (FDelimiter == 0) FDelimiter = FLine.find(u'\t') != String::npos ? u'\t' : u',';

    std::size_t I = 0;
    for (;;) {
      Fields.emplace_back();
      String& Field = Fields.back();
      if (I < FLine.size() && FLine[I] == kQuote) I = ReadQuoted(I + 1, Field);
      const std::size_t End = std::min(FLine.find(FDelimiter, I), FLine.size());
      Field.append(FLine, I, End - I);
      if (End == FLine.size()) return true;
      I = End + 1;
    }
  }

  WideChar Delimiter() const { return FDelimiter; }
  // True when the file ended inside a quoted field.
  bool Unclosed() const { return FUnclosed; }

 private:
  // Appends the quoted text that starts at FLine[I] to Field, reading further lines while the
  // quote is open; returns the position behind the closing quote (in the line then current).
  std::size_t ReadQuoted(std::size_t I, String& Field) {
    for (;;) {
      const std::size_t Quote = FLine.find(kQuote, I);
      if (Quote == String::npos) {
        Field.append(FLine, I);
        if (FFile.Eof()) {
          FUnclosed = true;
          return FLine.size();
        }
        Field += u'\n';
        FFile.ReadLn(FLine);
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

  TextFile& FFile;
  String FLine;
  WideChar FDelimiter = 0;
  bool FUnclosed = false;
};

// Counts of the fields that a cell could not hold as they were.
struct TCellLosses {
  long Cut = 0;       // longer than a cell
  long Unmapped = 0;  // characters outside Windows-1252
};

void NoteLosses(const String& Field, TCellLosses& Losses) {
  if (Field.size() > kCellChars) ++Losses.Cut;
  const std::size_t Kept = std::min(Field.size(), kCellChars);
  for (std::size_t I = 0; I < Kept; ++I) {
    if (CharToWin1252(Field[I]) < 0) {
      ++Losses.Unmapped;
      return;
    }
  }
}

void GrowOrFail(TStringArray& Table, Integer Columns, Integer Rows) {
  if (!Table.Resize(Columns, Rows)) {
    throw std::runtime_error("not enough memory for a table of " + std::to_string(Rows) +
                             " rows and " + std::to_string(Columns) + " columns");
  }
}

// Loads every row of F into Table (column 0: the row's number of fields) and returns the number
// of rows. Rows and columns grow by doubling, so the table is reallocated O(log n) times.
Integer LoadRows(TDelimitedReader& Reader, TStringArray& Table, Integer& Widest,
                 TCellLosses& Losses) {
  std::vector<String> Fields;
  Integer Rows = 0;
  Widest = 0;
  while (Reader.ReadRow(Fields)) {
    if (Rows == kMaxInteger || Fields.size() > static_cast<std::size_t>(kMaxInteger - 1)) {
      throw std::runtime_error("the file holds more rows or fields than a table can");
    }
    const Integer Width = static_cast<Integer>(Fields.size());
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
      const String& Field = Fields[static_cast<std::size_t>(C - 1)];
      NoteLosses(Field, Losses);
      if (!Field.empty()) Table.SetString(C, Rows, ShortString(Field));
    }
  }
  if (Rows > 0) GrowOrFail(Table, Widest, Rows);
  return Rows;
}

// Field in the output's quoting: quoted when it holds Delimiter, a quote or a line break, or when
// Alone (the row's only field) and empty.
void AppendField(std::string& Out, const String& Field, WideChar Delimiter, bool Alone) {
  const bool Quoted = (Alone && Field.empty()) ||
                      Field.find_first_of(String{Delimiter, kQuote, u'\r', u'\n'}) != String::npos;
  if (!Quoted) {
    Out += StringToUtf8(Field);
    return;
  }
  String Doubled;
  Doubled.reserve(Field.size() + 2);
  Doubled += kQuote;
  for (const WideChar C : Field) {
    if (C == kQuote) Doubled += kQuote;
    Doubled += C;
  }
  Doubled += kQuote;
  Out += StringToUtf8(Doubled);
}

void PrintRows(const TStringArray& Table, Integer Rows, WideChar Delimiter) {
  std::string Line;
  for (Integer R = 1; R <= Rows; ++R) {
    const ShortString Count = Table.GetString(0, R);
    Integer Width = 0;
    std::from_chars(Count.Bytes().data(), Count.Bytes().data() + Count.Length(), Width);
    Line.clear();
    for (Integer C = 1; C <= Width; ++C) {
      if (C > 1) Line += static_cast<char>(Delimiter);
      AppendField(Line, Table.GetString(C, R), Delimiter, Width == 1);
    }
    Line += '\n';
    std::fwrite(Line.data(), 1, Line.size(), stdout);
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    throw std::runtime_error("cannot write to standard output");
  }
}

void WarnLosses(const TCellLosses& Losses, bool Unclosed) {
  if (Losses.Cut > 0) {
    std::fprintf(stderr, "vyn sort: warning: %ld field(s) longer than %zu characters were cut\n",
                 Losses.Cut, kCellChars);
  }
  if (Losses.Unmapped > 0) {
    std::fprintf(stderr,
                 "vyn sort: warning: %ld field(s) held characters outside Windows-1252, "
                 "stored as \"?\"\n",
                 Losses.Unmapped);
  }
  if (Unclosed) {
    std::fprintf(stderr, "vyn sort: warning: the last quoted field is not closed\n");
  }
}

}  // namespace

int RunSort(std::span<const std::string> Args) {
  const TSortOptions Options = ParseSortArgs(Args);

  TextFile F;
  F.AssignFile(Utf8ToString(Options.FileName));
  F.Reset();
  TDelimitedReader Reader(F);
  TStringArray Table(nullptr);
  Integer Widest = 0;
  TCellLosses Losses;
  const Integer Rows = LoadRows(Reader, Table, Widest, Losses);
  F.CloseFile();
  WarnLosses(Losses, Reader.Unclosed());
  if (Rows == 0) return kExitOk;
  if (Options.Column > Widest) {
    throw UsageError{"--column " + std::to_string(Options.Column) +
                     " lies beyond the widest row (" + std::to_string(Widest) + " fields)"};
  }

  Table.Sort(Options.Column, 0, Options.Ascending);
  PrintRows(Table, Rows, Reader.Delimiter());
  return kExitOk;
}

}  // namespace vyn::cli
