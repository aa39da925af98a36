// TStringArray: a two-dimensional table of short texts addressed by column and row, with one
// attribute byte per row and per column, a display order of the rows that sorting changes without
// moving any text, change notification, and an XML-like file of its own.
//
//   TStringArray Table(nullptr);              // 1 column (plus column 0), 1 row
//   Table.Resize(3, 100);                     // columns 0..3, rows 1..100, all cells empty
//   Table.SetString(1, 1, u"Zinc");
//   Table.SetString(2, 1, u" 3,5 ");
//   Table.AsNumber(2, 1);                     // 3.5
//   Table.Sort(1, 2, true);                   // display order by column 1, then column 2
//   Table.Elem(1, 1);                         // the smallest text of column 1 (A..Z folded)
//   Table.CommitSorting();                    // the physical rows now follow the display order
//   Table.SaveAsXMLFile(u"C:\\data\\table.xml", u"run1");
//
// Cells. A cell holds a short string: up to 255 characters of Windows-1252 (longer texts are cut to
// 255, characters the code page lacks become "?"). Columns are 0..NrOfColumns: column 0 always
// exists beside the NrOfColumns columns and every cell operation accepts it; column attributes
// exist for 1..NrOfColumns only. Rows are 1..NrOfRows and are display rows everywhere: the sort
// index maps display row r to the physical row that holds its cells and its row attribute.
// Out-of-range coordinates never raise: reads give the empty text, 0, or -1 (GetSortOrder), writes
// are ignored and fire no event.
//
// Storage. Texts live in a string pool of pages of StringPoolSize (32,768) bytes, packed as a
// length byte followed by the characters; each cell holds a 32-bit address into the pool (see
// CellAddress), so a table costs four bytes per cell plus the bytes of its texts, with no heap
// object per cell. A text placed into a cell:
// - overwrites the cell's old text in place when the old one is at least as long (the bytes
//   behind the new text stay unused until GarbageCollection);
// - otherwise goes to the first page, counting from page 1, whose free space 32768 - FirstFree is
//   larger than the text's length, at that page's FirstFree offset, which advances by length + 1;
// - otherwise goes to offset 1 of a new page.
// The old slot of a text that moved is not reused; pages are given back only by Clear (to one
// page). GarbageCollection packs every page in place. The pool holds at most 65,535 pages (2 GiB);
// a text that finds no room then raises EVYNDStructError and leaves the cell unchanged.
//
// Rows. Row storage grows in steps of AllocRowsBy rows (RowsAllocated is always a multiple of it
// after a reallocation) and is not given back when the table shrinks. Every successful Resize
// (AddRow, SetNrRows and SetNrCols included) resets the display order to the physical order.
//
// Display order. SortOrder maps display rows to physical rows. Every operation but SetSortOrder
// keeps it a permutation of 1..NrOfRows, also when event handlers change the table while an
// operation runs: Sort owns the order while it runs, and a handler that sets the order itself
// ends the sort (see Sort). Operations that reset the order may skip the work when it is the
// physical order already; the table only believes that while it is true.
//
// Events. OnChange fires after every change of a cell, an attribute, the dimensions or the display
// order, as each operation states; Clear, GarbageCollection, CommitSorting, SetSortOrder and
// Assign fire none. Fill, CopyRow, InsertRow and RemoveRow fire once for each cell and attribute
// they write; InsertRow and RemoveRow fire their events when they are done, so a handler never
// sees a row half moved and may change the table.
//
// Case. Every case-insensitive comparison of this class folds the letters A..Z only.
//
// XML file. WriteToOpenXMLFile writes the table as one element, one line each, ended by CR LF:
//
//   <?xml version="1.0"?>                                  only when CreateHeader is true
//                                                          an empty line
//   <!-- TStringArray / VYN Component Suite -->
//   <strarray sig="VYNCSuite" vers="1.0" id="run1">
//     <numcols val="3" />
//     <numrows val="100" />
//     <cell col="1" row="1">Zinc</cell>
//     <cell col="2" row="1"> 3,5 </cell>
//     <cell col="0" row="7">a &lt;b&gt; &amp; &quot;c&quot;&#13;&#10;&#233;</cell>
//   </strarray>
//
// - One "cell" element per non-empty cell, display rows from 1 and, within a row, columns from 0,
//   so the file holds what the table shows; row numbers are display rows. Row and column
//   attributes are not written.
// - The id and the cell texts are escaped: "&" "<" ">" and the double quote as &amp; &lt; &gt;
//   &quot;, every other character outside U+0020..U+007E as a decimal reference &#N;. The file is
//   therefore plain ASCII and every text (blanks at its ends, line breaks, "<", ">") survives.
//
// ReadFromOpenXMLFile finds the element line by line: a line holding a strarray tag (any letter
// case) with sig "VYNCSuite" and vers "1.0" opens it, and what follows that tag on its line is not
// read. Inside, it reads tag by tag with the tag reader, so line breaks between the inner tags, the
// order of attributes and the letter case of names are free (inside a tag, only blanks separate the
// name from its attributes, as the tag reader requires). See its comment for the rules.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "vyn/core/changenotify.h"
#include "vyn/core/sharedtypes.h"
#include "vyn/platform/classes.h"
#include "vyn/platform/export.h"
#include "vyn/platform/strings.h"
#include "vyn/platform/textfile.h"
#include "vyn/platform/types.h"

namespace vyn {

// Bytes of one page of the string pool; offsets in a page run from 1 to StringPoolSize. 32 KiB: an
// offset fits the 16 low bits of a cell address, a page holds at least 128 texts of the longest
// length (255 characters and the length byte), and an empty table costs one such page.
inline constexpr Integer StringPoolSize = 32768;
// One page of the string pool.
using TStringPool = std::array<Byte, StringPoolSize>;

// The key transformation hook of sorting: OutString arrives holding InString and may be replaced.
using TBeforeSortExchgEvent =
    std::function<void(TObject* Sender, const String& InString, String& OutString)>;

class VYN_API TStringArray : public TChangeNotifier<TComponent> {
 public:
  // One column (cells of columns 0 and 1), one row, AllocRowsBy 10 with 10 rows allocated, every
  // cell empty and every attribute 0, one empty pool page, no event handlers. Raises
  // EVYNDStructError "Class TStringArray: failed to initialize (out of memory)" when memory runs
  // out.
  explicit TStringArray(TComponent* AOwner);
  ~TStringArray() override;

  // --- Cells -------------------------------------------------------------------------------------

  // The text of display cell (c, r); empty out of range and for an empty cell.
  ShortString GetString(Integer c, Integer r) const;
  ShortString Elem(Integer c, Integer r) const { return GetString(c, r); }
  // Stores s in display cell (c, r) as described above and fires OnChange. Out of range does
  // nothing.
  void SetString(Integer c, Integer r, const ShortString& s);

  // The cell as a number: the text with blanks (U+0020) trimmed from both ends and every comma
  // taken as a point, converted as a whole (optional sign, digits, optional point and fraction,
  // optional exponent); an empty or all-blank cell, and a cell out of range, give 0. Any other
  // text raises EVYNDStructError "Class TStringArray: invalid numeric string: [c,r]: text", with
  // the cell's text as it stands.
  Double GetAsNumber(Integer c, Integer r) const;
  Double AsNumber(Integer c, Integer r) const { return GetAsNumber(c, r); }
  // GetAsNumber clamped to -2147483647..2147483647 (the lower bound is not -2147483648) and
  // rounded to the nearest integer, halves to the even neighbour (2.5 gives 2, 3.5 gives 4). Same
  // error as GetAsNumber.
  Integer GetAsInteger(Integer c, Integer r) const;
  Integer AsInteger(Integer c, Integer r) const { return GetAsInteger(c, r); }

  // The attribute of the row shown at display row r (it travels with the row's cells); 0 out of
  // range. A write out of range does nothing; a write in range fires OnChange.
  Byte GetRowAttrib(Integer r) const;
  Byte RowAttrib(Integer r) const { return GetRowAttrib(r); }
  void SetRowAttrib(Integer r, Byte b);
  // The attribute of column c, 1..NrOfColumns; column 0 and other columns read 0 and ignore
  // writes. A write in range fires OnChange.
  Byte GetColAttrib(Integer c) const;
  Byte ColAttrib(Integer c) const { return GetColAttrib(c); }
  void SetColAttrib(Integer c, Byte b);

  // --- Dimensions --------------------------------------------------------------------------------

  Integer NrOfColumns() const { return FTable.NCol; }
  Integer NrOfRows() const { return FTable.NRow; }
  // Resize(Nc, NrOfRows) / Resize(NrOfColumns, Nr); the result is dropped.
  void SetNrCols(Integer Nc);
  void SetNrRows(Integer Nr);
  // The growth step of row storage; takes effect at the next reallocation. Values below 1 count
  // as 1 when rows are reallocated.
  Integer AllocRowsBy() const { return FAllocRowsBy; }
  void SetAllocRowsBy(Integer Value) { FAllocRowsBy = Value; }
  // The number of rows storage exists for: at least NrOfRows.
  Integer RowsAllocated() const { return FTable.RAllocated; }

  // Makes the table Nc columns (plus column 0) by Nr rows. The current size gives true and
  // changes nothing (no event); Nc or Nr below 1 gives false and changes nothing. Otherwise the
  // cells of the columns and rows that remain keep their texts, new cells are empty and new
  // attributes 0, the display order becomes the physical order, OnChange fires and the result is
  // true. Rows are reallocated, to Nr rounded up to a multiple of AllocRowsBy, when the column
  // count changes or Nr exceeds RowsAllocated; when memory runs out the result is false and the
  // table is unchanged. The pool is untouched: texts of cells that were cut off stay as dead space.
  bool Resize(Integer Nc, Integer Nr);
  // SetNrRows(NrOfRows + 1); returns the new NrOfRows.
  Integer AddRow();
  // Inserts an empty row (attribute 0) at display row r, 1..NrOfRows (otherwise nothing happens).
  // The other rows keep their display order, the sorted order included. Cells move by their pool
  // addresses; no text is copied. Then OnChange fires once for the growth of the table and once
  // for each cell and attribute written: those of the physical rows that moved down and of the
  // emptied one. When the table cannot grow for lack of memory, raises EVYNDStructError and
  // changes nothing.
  void InsertRow(Integer r);
  // Removes display row r, 1..NrOfRows (otherwise nothing happens); the other rows keep their
  // display order. Then OnChange fires once for each cell and attribute of the physical rows that
  // moved up and once for the shrinking of the table. The only row of a one-row table is not
  // removed but emptied (cells through SetString, attribute 0 through SetRowAttrib).
  void RemoveRow(Integer r);
  // Writes every cell (columns 0..NrOfColumns) and the attribute of display row Source to display
  // row Target through SetString and SetRowAttrib, when both are in 1..NrOfRows.
  void CopyRow(Integer Source, Integer Target);
  // Empties every cell, sets every row and column attribute to 0, makes the display order the
  // physical one and gives the pool back down to one empty page. The dimensions stay. No event.
  void Clear();
  // An empty s: Clear. Otherwise SetString(c, r, s) for every column 0..NrOfColumns and, inside,
  // every row 1..NrOfRows.
  void Fill(const ShortString& s);

  // True when every cell of column ACol in rows 1..NrOfRows is empty or blanks (U+0020) only;
  // a column out of range reads as empty cells (true).
  bool ColumnEmpty(Integer ACol) const;
  // True when every cell of display row ARow in columns 1..NrOfColumns is empty or blanks only;
  // column 0 is not examined. A row out of range gives true.
  bool RowEmpty(Integer ARow) const;

  // --- Searching ---------------------------------------------------------------------------------

  // Searches display rows RowLow..RowHigh and, inside each row, columns ColLow..ColHigh for a
  // cell that contains FindStr (FindCell) or equals it (FindCellExact), with A..Z folded unless
  // MatchCase. A ColLow or ColHigh of -1 means every column 0..NrOfColumns; RowLow and RowHigh both
  // -1 mean every row. The bounds are clamped into the table and taken in either order. The first
  // match sets Col and row and gives true; without one, Col and row stay as they were. An empty
  // FindStr is contained in every cell.
  bool FindCell(const String& FindStr, bool MatchCase, Integer ColLow, Integer ColHigh,
                Integer RowLow, Integer RowHigh, Integer& Col, Integer& row) const;
  bool FindCellExact(const String& FindStr, bool MatchCase, Integer ColLow, Integer ColHigh,
                     Integer RowLow, Integer RowHigh, Integer& Col, Integer& row) const;
  // The search behind both: whole cells when Exact, substrings otherwise.
  bool FindCellIntern(const String& FindStr, bool MatchCase, Integer ColLow, Integer ColHigh,
                      Integer RowLow, Integer RowHigh, Integer& Col, Integer& row,
                      bool Exact) const;
  // Binary search for a cell equal to FindStr in column ColIx, which the caller keeps sorted
  // (ascending or descending by UTF-16 code units, A..Z folded unless MatchCase) over display rows
  // RowLow..RowHigh (both -1: every row; clamped, either order). On a match, row is the first row
  // of the run of equal cells that holds it (which may lie above RowLow) and the result is true;
  // otherwise the result is false and row is the last midpoint the search took (the single row of
  // a one-row range). Cost: about log2(n) comparisons over the n rows of the range, plus one for
  // each equal cell above the match when the search walks back to the first of the run, so a column
  // of n equal cells costs n comparisons; each comparison converts the cell to UTF-16 (and folds
  // it).
  bool FindCellInSortedColumn(const String& FindStr, bool MatchCase, Integer ColIx, Integer RowLow,
                              Integer RowHigh, bool ColIsAscending, Integer& row) const;

  // --- Pool --------------------------------------------------------------------------------------

  // The number of pool pages, at least 1.
  Integer NumBuffers() const { return static_cast<Integer>(FTable.StgPool.size()); }
  // Packs every page in place: the texts of the cells in page p are copied one after another from
  // offset 1 (columns 0..NrOfColumns, rows in physical order) and the cells follow them; the page
  // count stays. Every cell keeps its text. No event. Time is linear in the cells and pages; the
  // work takes one page image and an index of 8 bytes per non-empty cell (without the index, when
  // memory is short, every page scans all cells). Raises EVYNDStructError, with nothing changed,
  // when not even the page image can be had.
  void GarbageCollection();
  // The pool address of display cell (c, r): page number (from 1) in bits 31..16, the offset of
  // the text's length byte (from 1) in bits 15..0; 0 for an empty cell and out of range.
  Cardinal CellAddress(Integer c, Integer r) const;
  // The first free offset of pool page Page (1..NumBuffers): 1 for an empty page, 32769 for a
  // full one; 0 out of range.
  Integer FirstFree(Integer Page) const;

  // --- Display order and sorting -----------------------------------------------------------------

  // Sorts the display order by column Col and, for rows whose Col keys are equal with A..Z folded,
  // by column ColSec (when ColSec > 0), ascending or descending. Cells do not move; only the sort
  // index is permuted. The keys are the cells' texts passed through BeforeSortExchange, compared
  // by UTF-16 code units with A..Z folded, a prefix before its extensions. The method is a comb
  // sort (shrink factor 1.3) starting from the current display order and is not stable. Cost: about
  // N log N comparisons on ordinary data (the passes down to gap 1 make about log_1.3 N passes of
  // fewer than N comparisons each, and the passes of gap 1 that follow are few), but no bound
  // better than N^2 in the worst case; no memory beyond the sort index, and without a hook 8 bytes
  // per row for the packed key prefixes (skipped when memory is short). With a hook every
  // comparison calls it twice (four times when ColSec decides) and builds the keys anew. Progress:
  // OnPercentDone receives 0 first, the share of comparisons made after each pass (which can
  // exceed 100 when several passes of gap 1 are needed) and 100 last. OnChange fires once after
  // the passes when the table has more than one row. A column out of range reads empty keys.
  // Handlers may change the table while the sort runs:
  // - A handler that only writes cells or attributes leaves the order to the sort, which goes on
  //   with the new texts.
  // - A handler that sets the display order itself ends the sort at once, before the sort makes
  //   another exchange, and the order stays as the handler left it; OnChange and the report of 100
  //   then follow as after a finished sort. Setting the order means UnSort, Clear, CommitSorting,
  //   SetSortOrder, InsertRow, RemoveRow, every successful Resize (so every change of the
  //   dimensions), Assign, reading a file, and another Sort.
  // - An exception from a handler ends the sort and keeps the exchanges made so far.
  // - A handler replaced while the sort runs (by itself too) is kept alive until it returns; the
  //   new one takes over from the next call.
  void Sort(Integer Col, Integer ColSec, bool Ascending);
  // The display order becomes the physical order; fires OnChange.
  void UnSort();
  // Moves the cells and attributes of every row to the physical row of its display position, so
  // the display order becomes the physical one while every display row shows what it showed. The
  // texts stay where they are in the pool. No event. An order set by SetSortOrder that shows a
  // row twice gives the second display row copies of the texts (no two cells share a slot); rows
  // it does not show are dropped. Raises EVYNDStructError when memory runs out.
  void CommitSorting();
  // The physical row shown at display row ix; -1 outside 1..NrOfRows.
  Integer GetSortOrder(Integer ix) const;
  Integer SortOrder(Integer ix) const { return GetSortOrder(ix); }
  // Shows physical row position at display row ix when both lie in 1..NrOfRows, without checking
  // that the display order stays a permutation; no event. Out of range does nothing.
  void SetSortOrder(Integer ix, Integer position);
  // OutString := InString, then OnBeforeSortExchange, when set, may replace it. A handler that
  // replaces itself is kept alive until it returns.
  void BeforeSortExchange(const String& InString, String& OutString);

  const TOnPercentDoneEvent& OnPercentDone() const { return FOnPercentDone; }
  void SetOnPercentDone(TOnPercentDoneEvent Handler) { FOnPercentDone = std::move(Handler); }
  const TBeforeSortExchgEvent& OnBeforeSortExchange() const { return FOnBefSortExc; }
  void SetOnBeforeSortExchange(TBeforeSortExchgEvent Handler) {
    FOnBefSortExc = std::move(Handler);
    ++FHookEdits;
  }

  // --- XML file ----------------------------------------------------------------------------------

  // Writes the table as one strarray element (format above) to F, open for output, with DataID as
  // its id; CreateHeader puts the <?xml version="1.0"?> line first. The text file's errors pass to
  // the caller.
  void WriteToOpenXMLFile(TextFile& F, bool CreateHeader, const String& DataID) const;
  // Writes the element, with the header line, to the file FName through a temporary file in the
  // same directory that then replaces FName, so a failed save leaves an existing file as it was.
  // Raises EInOutError on failure.
  void SaveAsXMLFile(const String& FName, const String& DataID) const;
  // Reads from F, open for input, from where it stands: the first strarray element whose opening
  // tag carries sig "VYNCSuite", vers "1.0" and, when DataID is not empty, an id equal to DataID
  // with blanks trimmed and A..Z folded (an empty DataID takes the first element). Inside,
  // numcols and numrows (val of at least 1) must come before the cells, each cell lies in the table
  // they give, and the element ends with </strarray>; other tags are stepped over. Then the table
  // takes exactly those dimensions and cells (attributes 0, physical display order, the pool
  // packed anew, AllocRowsBy kept), fires OnChange once and the result is true. A file that is
  // not ours, a broken element, dimensions whose table is larger than the memory the process can
  // get (4 bytes per cell, column 0 counted, and 5 per row, whether the cells are set or not) or
  // a shortage of memory give false and leave the table unchanged. The dimensions are checked
  // before anything is allocated for them; the table is built apart, grows with the cells read
  // and takes the full dimensions only at the closing tag, so a broken element costs no more than
  // the cells it held. The content never raises; errors of the text file itself pass to the
  // caller.
  // F is left after the element read (after a failure, where reading stopped).
  bool ReadFromOpenXMLFile(TextFile& F, const String& DataID);
  // ReadFromOpenXMLFile on the file FName; a file that cannot be opened or read gives false.
  // Never raises.
  bool LoadFromXMLFile(const String& FName, const String& DataID);

  // --- Copying -----------------------------------------------------------------------------------

  // From a TStringArray: its dimensions, AllocRowsBy, cells, pool, sort index, attributes and the
  // handlers of OnChange, OnBeforeSortExchange and OnPercentDone; no event. Otherwise as
  // TPersistent::Assign.
  void Assign(const TPersistent* Source) override;
  // Into a TStringArray Dest: Dest->Assign(this). Otherwise as TPersistent::AssignTo.
  void AssignTo(TPersistent* Dest) const override;

 private:
  using TColumn = std::vector<Cardinal>;
  struct TTable;  // below

  std::string_view CellBytes(Integer c, Integer p) const;  // p: physical row
  void StoreBytes(Integer c, Integer p, std::string_view s);
  void ClearRows(Integer From, Integer To);  // physical rows, every column, attributes too
  bool Reshape(Integer Nc, Integer Nr);      // Resize without the event (and without its shortcut)
  void FireChanged(Int64 Count);
  bool GrowStorage(Integer Nc, Integer Alloc);
  void FitStorage(Integer Nc, Integer Alloc) noexcept;
  void ResetSortIndex() noexcept;  // and counts a change of the order
  void ReportProgress(Integer PercentDone);
  void ResetFreeSearch() noexcept { FTable.FreeFrom.fill(0); }
  // What a sort keeps for its hook: a copy of OnBeforeSortExchange as it stood at replacement
  // count Edits (so that a handler may replace itself) and key buffers reused across comparisons.
  struct TSortHook {
    TBeforeSortExchgEvent Call;
    std::uint64_t Edits = 0;
    String Text, KeyA, KeyB;
  };
  void FollowHook(TSortHook& H);  // H.Call becomes the current OnBeforeSortExchange
  int CompareByHook(Integer Pa, Integer Pb, Integer Col, Integer ColSec, TSortHook& H);
  // The key of cell (c, p) through the current hook as BeforeSortExchange applies it, A..Z
  // folded; H.Text holds the cell's text.
  void SortKey(Integer c, Integer p, TSortHook& H, String& Key);
  bool ReadElement(TextFile& F);
  void SwapContents(TTable& Other) noexcept;  // and counts a change of everything

  // The pool's pages; a copy copies every page.
  struct TPages : std::vector<std::unique_ptr<TStringPool>> {
    TPages() = default;
    TPages(const TPages& Other);
    TPages& operator=(const TPages& Other);
    TPages(TPages&&) noexcept = default;
    TPages& operator=(TPages&&) noexcept = default;
    ~TPages() = default;
  };
  // Everything that makes up the table's contents, so that a copy (Assign) and a swap (a file
  // read, Assign) take all of it: the defaulted copy and std::swap see every member.
  struct TTable {
    Integer NCol = 1;
    Integer NRow = 1;
    Integer RAllocated = 0;
    std::vector<Integer> FirstFree;  // per page
    std::vector<TColumn> PoiArray;   // columns 0..NCol, a cell address per physical row
    std::vector<Integer> SortIx;     // display row - 1 -> physical row
    TPages StgPool;
    std::vector<Byte> RowAttrib;  // per physical row
    std::vector<Byte> ColAttrib;  // columns 1..NCol
    // Bookkeeping that only saves time. The vectors may hold more than RowsAllocated rows; rows
    // beyond NrOfRows are always empty with attribute 0 and show themselves in the sort index.
    bool SortIdentity = true;  // the display order is known to be the physical one
    // FreeFrom[n]: no page before it (0-based) has room for a text of length n. Free space only
    // shrinks between Clear and GarbageCollection, so each search for room starts there.
    std::array<Integer, 256> FreeFrom{};
  };

  // The index arithmetic: display rows r and physical rows p run from 1, columns c from 0.
  bool ValidRow(Integer r) const { return r >= 1 && r <= FTable.NRow; }
  bool ValidCell(Integer c, Integer r) const { return c >= 0 && c <= FTable.NCol && ValidRow(r); }
  // The physical row shown at display row r (ValidRow(r)), and its entry in the sort index.
  Integer PhysicalRow(Integer r) const { return FTable.SortIx[static_cast<std::size_t>(r - 1)]; }
  Integer& SortEntry(Integer r) { return FTable.SortIx[static_cast<std::size_t>(r - 1)]; }
  // The pool address of cell (c, p) and the attributes of physical row p and column c (1..NCol).
  Cardinal CellAt(Integer c, Integer p) const {
    return FTable.PoiArray[static_cast<std::size_t>(c)][static_cast<std::size_t>(p - 1)];
  }
  Cardinal& CellAt(Integer c, Integer p) {
    return FTable.PoiArray[static_cast<std::size_t>(c)][static_cast<std::size_t>(p - 1)];
  }
  Byte& RowAttribAt(Integer p) { return FTable.RowAttrib[static_cast<std::size_t>(p - 1)]; }
  Byte RowAttribAt(Integer p) const { return FTable.RowAttrib[static_cast<std::size_t>(p - 1)]; }
  Byte& ColAttribAt(Integer c) { return FTable.ColAttrib[static_cast<std::size_t>(c - 1)]; }
  Byte ColAttribAt(Integer c) const { return FTable.ColAttrib[static_cast<std::size_t>(c - 1)]; }

  TTable FTable;
  // A setting, not contents (a file read keeps it). 10 rows by default: small tables stay small,
  // and the storage grows amortised anyway (see GrowTo).
  Integer FAllocRowsBy = 10;
  TBeforeSortExchgEvent FOnBefSortExc;
  TOnPercentDoneEvent FOnPercentDone;
  // Counts the settings of the display order by anything but a running sort (every reset,
  // SetSortOrder, InsertRow, RemoveRow, replaced contents, the start of a sort): a sort whose
  // count moved has lost the order to a handler and ends.
  std::uint64_t FOrderEdits = 0;
  std::uint64_t FHookEdits = 0;  // counts replacements of OnBeforeSortExchange
  std::uint64_t FEdits = 0;      // counts changes of cells, pool and storage, so a sort sees them
};

}  // namespace vyn
