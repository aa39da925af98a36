// TStringArray: the pool and its cells, the dimensions, searching and copying. Sorting lives in
// strarray_sort.cpp, the XML file in strarray_xml.cpp.
#include "vyn/dstruct/strarray.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

#include "vyn/core/errors.h"
#include "vyn/dstruct/detail/strpool.h"
#include "vyn/platform/convert.h"
#include "vyn/platform/exceptions.h"
#include "vyn/platform/strings.h"

namespace vyn {
namespace {

using detail::AddressOf;
using detail::FoldInPlace;
using detail::Ix;
using detail::kStrArrayNoMemory;
using detail::OffsetOf;
using detail::PageOf;
using detail::SlotAt;
using detail::TextAt;

constexpr Integer kMaxInteger = std::numeric_limits<Integer>::max();
constexpr const char16_t* kInitFailed = u"Class TStringArray: failed to initialize (out of memory)";
constexpr const char16_t* kPoolFull = u"Class TStringArray: the string pool is full";

// Grows V to N elements (value-initialised), by at least half its capacity when it must move, so
// that growing a table row by row costs amortised constant time per row.
template <typename T>
void GrowTo(std::vector<T>& V, std::size_t N) {
  if (N <= V.size()) return;
  // Example: capacity 100 and N 101 reserve 150, so the next 49 rows need no move.
  if (N > V.capacity()) V.reserve(std::max(N, V.capacity() + V.capacity() / 2));
  V.resize(N);
}

bool BlanksOnly(std::string_view S) {
  // An empty view counts as blank as well, so unset cells read as empty.
  return std::all_of(S.begin(), S.end(), [](char C) { return C == ' '; });
}

}  // namespace

// ---- Life cycle ---------------------------------------------------------------------------------

TStringArray::TStringArray(TComponent* AOwner) : TChangeNotifier<TComponent>(AOwner) {
  // PoiArray holds NCol + 1 columns, column 0 included, each of RAllocated zero addresses, and a
  // zero address is an empty cell. SortIx maps visible row i to physical row SortIx[i - 1] and
  // starts as the identity. One pool page is created, and its free offset is 1 because offsets
  // count from 1.
  GuardAllocation<EVYNDStructError>(kInitFailed, [this] {
    FTable.RAllocated = FAllocRowsBy;
    FTable.PoiArray.assign(Ix(FTable.NCol) + 1, TColumn(Ix(FTable.RAllocated), 0));
    FTable.SortIx.resize(Ix(FTable.RAllocated));
    for (Integer I = 0; I < FTable.RAllocated; ++I) FTable.SortIx[Ix(I)] = I + 1;
    FTable.RowAttrib.assign(Ix(FTable.RAllocated), 0);
    FTable.ColAttrib.assign(Ix(FTable.NCol), 0);
    FTable.StgPool.push_back(std::make_unique_for_overwrite<TStringPool>());
    FTable.FirstFree.assign(1, 1);
  });
}

TStringArray::~TStringArray() = default;

// ---- Pool ---------------------------------------------------------------------------------------

std::string_view TStringArray::CellBytes(Integer c, Integer p) const {
  if (c < 0 || c > FTable.NCol || p > FTable.NRow) return {};  // p >= 1 always
  return TextAt(FTable.StgPool, CellAt(c, p));
}

void TStringArray::StoreBytes(Integer c, Integer p, std::string_view s) {
  // Counted before any early return, so even a write that changes nothing is an edit.
  ++FEdits;
  Cardinal& A = CellAt(c, p);
  const auto Len = static_cast<Integer>(s.size());  // at most 255: a short string
  // An existing slot is reused when its length byte is at least the new length. It keeps its
  // place, and the spare bytes after a shorter text stay unused until GarbageCollection.
  if (A != 0) {
    Byte* Slot = SlotAt(FTable.StgPool, A);
    if (*Slot >= Len) {
      *Slot = static_cast<Byte>(Len);
      std::copy_n(s.data(), s.size(), Slot + 1);
      return;
    }
  } else if (Len == 0) {
    return;  // an empty text keeps an empty cell empty
  }
  // Otherwise the text gets a fresh slot of Len + 1 bytes (length byte, then text) on the first
  // page with room, and any old slot is abandoned.
  const Integer Pages = NumBuffers();
  Integer Page = FTable.FreeFrom[Ix(Len)];
  while (Page < Pages && StringPoolSize - FTable.FirstFree[Ix(Page)] <= Len) ++Page;
  FTable.FreeFrom[Ix(Len)] = Page;
  if (Page == Pages) {
    if (Pages >= detail::kMaxPoolPages) throw EVYNDStructError(kPoolFull);
    GuardAllocation<EVYNDStructError>(kStrArrayNoMemory, [&] {
      // Reserving first keeps the later push_back into FirstFree from failing after the page was
      // added, so StgPool and FirstFree keep the same length.
      FTable.FirstFree.reserve(Ix(Pages) + 1);
      FTable.StgPool.push_back(std::make_unique_for_overwrite<TStringPool>());
    });
    FTable.FirstFree.push_back(1);
  }
  Integer& First = FTable.FirstFree[Ix(Page)];
  // First counts from 1, hence First - 1 as the byte index.
  Byte* Slot = FTable.StgPool[Ix(Page)]->data() + (First - 1);
  *Slot = static_cast<Byte>(Len);
  std::copy_n(s.data(), s.size(), Slot + 1);
  // The page number in an address counts from 1, like the offsets.
  A = AddressOf(Page + 1, First);
  First += Len + 1;
}

// Compacts every page in place. Its live slots are copied in order into the scratch page Image,
// their addresses are rewritten to the new offsets, and the packed bytes are copied back, so
// abandoned slots are reclaimed.
void TStringArray::GarbageCollection() {
  const Integer Pages = NumBuffers();
  // The cells of each page in the order they are packed (column by column, rows in physical
  // order), found by one counting pass; should that index not fit in memory, every page scans all
  // cells instead.
  std::vector<std::size_t> Start;
  std::vector<Cardinal*> Cells;
  bool Indexed = true;
  try {
    Start.assign(Ix(Pages) + 1, 0);
    for (Integer c = 0; c <= FTable.NCol; ++c) {
      for (Integer p = 1; p <= FTable.NRow; ++p) {
        const Cardinal A = CellAt(c, p);
        if (A != 0) ++Start[Ix(PageOf(A))];
      }
    }
    // Example: pages with 3 and 2 live cells give Start = 0, 3, 5.
    for (std::size_t I = 1; I < Start.size(); ++I) Start[I] += Start[I - 1];
    // Start[k - 1] .. Start[k] - 1 now index the cells of page k.
    Cells.resize(Start.back());
    // Next[k - 1] is the next free index into Cells for page k.
    std::vector<std::size_t> Next(Start.begin(), Start.end() - 1);
    for (Integer c = 0; c <= FTable.NCol; ++c) {
      for (Integer p = 1; p <= FTable.NRow; ++p) {
        Cardinal& A = CellAt(c, p);
        // These pointers into PoiArray stay valid because nothing resizes the columns while they
        // are in use.
        if (A != 0) Cells[Next[Ix(PageOf(A) - 1)]++] = &A;
      }
    }
  } catch (const std::bad_alloc&) {
    // Start and Cells may be partly filled, but the packing loop ignores them once Indexed is
    // false.
    Indexed = false;
  }
  // A failure here raises before any page has changed.
  const auto Image = GuardAllocation<EVYNDStructError>(
      kStrArrayNoMemory, [] { return std::make_unique_for_overwrite<TStringPool>(); });
  for (Integer Page = 1; Page <= Pages; ++Page) {
    TStringPool& Old = *FTable.StgPool[Ix(Page - 1)];
    Integer Next = 1;
    const auto Pack = [&](Cardinal& A) {
      const Byte* Slot = Old.data() + (OffsetOf(A) - 1);
      // Copies the length byte and the text together.
      std::copy_n(Slot, *Slot + 1, Image->data() + (Next - 1));
      A = AddressOf(Page, Next);
      Next += *Slot + 1;
    };
    if (Indexed) {
      for (std::size_t I = Start[Ix(Page - 1)]; I < Start[Ix(Page)]; ++I) Pack(*Cells[I]);
    } else {
      for (Integer c = 0; c <= FTable.NCol; ++c) {
        for (Cardinal& A : FTable.PoiArray[Ix(c)]) {
          if (A != 0 && PageOf(A) == Page) Pack(A);
        }
      }
    }
    // Only the packed prefix is copied back; the bytes after it are left as they are and count as
    // free from now on.
    std::copy_n(Image->data(), Next - 1, Old.data());
    FTable.FirstFree[Ix(Page - 1)] = Next;
  }
  // Pages have gained room, so the pages remembered by StoreBytes no longer hold.
  ResetFreeSearch();
  ++FEdits;
}

Cardinal TStringArray::CellAddress(Integer c, Integer r) const {
  // An invalid cell gives 0, the same as the address of an empty cell.
  if (!ValidCell(c, r)) return 0;
  return CellAt(c, PhysicalRow(r));
}

Integer TStringArray::FirstFree(Integer Page) const {
  // 0 for a page out of range.
  return Page >= 1 && Page <= NumBuffers() ? FTable.FirstFree[Ix(Page - 1)] : 0;
}

// ---- Cells --------------------------------------------------------------------------------------

ShortString TStringArray::GetString(Integer c, Integer r) const {
  if (!ValidRow(r)) return {};
  // The row is checked here; CellBytes checks the column.
  return ShortString::FromBytes(CellBytes(c, PhysicalRow(r)));
}

void TStringArray::SetString(Integer c, Integer r, const ShortString& s) {
  if (!ValidCell(c, r)) return;
  StoreBytes(c, PhysicalRow(r), s.Bytes());
  Changed();
}

Double TStringArray::GetAsNumber(Integer c, Integer r) const {
  const String Cell = GetString(c, r);
  String Text = Cell;
  const std::size_t First = Text.find_first_not_of(u' ');
  // An empty or all-blank cell reads as 0 instead of raising.
  if (First == String::npos) return 0;
  Text = Text.substr(First, Text.find_last_not_of(u' ') - First + 1);
  // A comma counts as the decimal separator: "3,5" reads as 3.5.
  std::replace(Text.begin(), Text.end(), u',', u'.');
  Double Value;
  if (!TryStrToFloat(Text, Value)) {
    // The message quotes the cell untrimmed.
    throw EVYNDStructError(u"Class TStringArray: invalid numeric string: [" + IntToStr(c) + u"," +
                           IntToStr(r) + u"]: " + Cell);
  }
  return Value;
}

Integer TStringArray::GetAsInteger(Integer c, Integer r) const {
  constexpr Double Bound = 2147483647.0;
  const Double V = GetAsNumber(c, r);
  // Values beyond the range are clamped; the lower bound is -kMaxInteger, one above the smallest
  // Integer.
  if (V < -Bound) return -kMaxInteger;
  if (V > Bound) return kMaxInteger;
  const Double Floor = std::floor(V);
  const Double Rest = V - Floor;
  // Rounds half to even: 2.5 gives 2, 3.5 gives 4, and -2.5 gives -2 (Floor -3 is odd, so it
  // rounds up).
  const bool Up = Rest > 0.5 || (Rest == 0.5 && std::fmod(Floor, 2.0) != 0.0);
  return static_cast<Integer>(Up ? Floor + 1 : Floor);
}

Byte TStringArray::GetRowAttrib(Integer r) const {
  return ValidRow(r) ? RowAttribAt(PhysicalRow(r)) : 0;
}

void TStringArray::SetRowAttrib(Integer r, Byte b) {
  if (!ValidRow(r)) return;
  RowAttribAt(PhysicalRow(r)) = b;
  Changed();
}

Byte TStringArray::GetColAttrib(Integer c) const {
  // ColAttrib holds NCol entries, for columns 1..NCol; column 0 has no attribute.
  return c >= 1 && c <= FTable.NCol ? ColAttribAt(c) : 0;
}

void TStringArray::SetColAttrib(Integer c, Byte b) {
  if (c < 1 || c > FTable.NCol) return;
  ColAttribAt(c) = b;
  Changed();
}

bool TStringArray::ColumnEmpty(Integer ACol) const {
  for (Integer r = 1; r <= FTable.NRow; ++r) {
    // An out-of-range ACol yields empty views from CellBytes, so such a column reports empty.
    if (!BlanksOnly(CellBytes(ACol, PhysicalRow(r)))) return false;
  }
  return true;
}

bool TStringArray::RowEmpty(Integer ARow) const {
  if (!ValidRow(ARow)) return true;
  const Integer p = PhysicalRow(ARow);
  // Only columns 1..NCol count; column 0 is not checked.
  for (Integer c = 1; c <= FTable.NCol; ++c) {
    if (!BlanksOnly(CellBytes(c, p))) return false;
  }
  return true;
}

// ---- Dimensions ---------------------------------------------------------------------------------

void TStringArray::ClearRows(Integer From, Integer To) {
  if (From > To) return;
  ++FEdits;
  for (TColumn& Column : FTable.PoiArray) {
    // From and To are physical rows, 1-based and inclusive. The slots stay in the pool until
    // GarbageCollection or Clear, and no Changed is fired.
    std::fill(Column.begin() + (From - 1), Column.begin() + To, 0);
  }
  std::fill(FTable.RowAttrib.begin() + (From - 1), FTable.RowAttrib.begin() + To, 0);
}

void TStringArray::ResetSortIndex() noexcept {
  // Counted even when the index is already the identity.
  ++FOrderEdits;
  if (FTable.SortIdentity) return;
  for (Integer I = 0; I < FTable.NRow; ++I) FTable.SortIx[Ix(I)] = I + 1;
  FTable.SortIdentity = true;
}

bool TStringArray::GrowStorage(Integer Nc, Integer Alloc) {
  // Only growth here, so that a shortage leaves the table as it was (vectors that grew keep their
  // contents and their new rows are empty). Columns may move even then.
  ++FEdits;
  try {
    // Nc + 1 columns are stored, column 0 included.
    const std::size_t Cols = Ix(Nc) + 1;
    if (Cols > FTable.PoiArray.size()) {
      FTable.ColAttrib.reserve(Ix(Nc));
      FTable.PoiArray.reserve(Cols);
    }
    for (TColumn& Column : FTable.PoiArray) GrowTo(Column, Ix(Alloc));
    GrowTo(FTable.RowAttrib, Ix(Alloc));
    const auto Had = static_cast<Integer>(FTable.SortIx.size());
    GrowTo(FTable.SortIx, Ix(Alloc));
    // New entries map to themselves: growing from 4 to 8 rows appends 5, 6, 7 and 8.
    for (Integer I = Had; I < Alloc; ++I) FTable.SortIx[Ix(I)] = I + 1;
    while (FTable.PoiArray.size() < Cols) FTable.PoiArray.emplace_back(Ix(Alloc), 0);
    return true;
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  // Drops any column the loop had already appended.
  FTable.PoiArray.resize(Ix(FTable.NCol) + 1);
  return false;
}

void TStringArray::FitStorage(Integer Nc, Integer Alloc) noexcept {
  // Only shrinks, because GrowStorage did all growth; shrinking a vector allocates nothing, which
  // lets this be noexcept.
  FTable.PoiArray.resize(Ix(Nc) + 1);
  FTable.ColAttrib.resize(Ix(Nc));  // reserved by GrowStorage when it grows
  if (Alloc < FTable.RAllocated) {
    for (TColumn& Column : FTable.PoiArray) Column.resize(Ix(Alloc));
    FTable.RowAttrib.resize(Ix(Alloc));
    FTable.SortIx.resize(Ix(Alloc));
  }
  FTable.RAllocated = Alloc;
}

bool TStringArray::Resize(Integer Nc, Integer Nr) {
  if (Nc == FTable.NCol && Nr == FTable.NRow) return true;
  if (!Reshape(Nc, Nr)) return false;
  Changed();
  return true;
}

bool TStringArray::Reshape(Integer Nc, Integer Nr) {
  // Nc == kMaxInteger is refused because Nc + 1 columns are stored.
  if (Nc <= 0 || Nr <= 0 || Nc == kMaxInteger) return false;
  // A new column count always reallocates, and rows reallocate only when more are needed than
  // allocated; a smaller row count alone keeps the allocation and only clears.
  const bool Reallocate = Nc != FTable.NCol || Nr > FTable.RAllocated;
  Integer Alloc = FTable.RAllocated;
  if (Reallocate) {
    const Int64 Step = std::max<Integer>(1, FAllocRowsBy);
    // Rounds Nr up to a multiple of the step: with step 100, Nr 250 and Nr 300 both give 300.
    // Int64 keeps the product from overflowing before the check.
    const Int64 Rows = Step * ((Nr - 1) / Step + 1);
    if (Rows > kMaxInteger) return false;
    Alloc = static_cast<Integer>(Rows);
    if (!GrowStorage(Nc, Alloc)) return false;
  }
  // Rows beyond NrOfRows are empty already, so only shrinking clears.
  ClearRows(Nr + 1, std::min(FTable.NRow, Alloc));
  // Every reshape returns the sort order to the identity.
  ResetSortIndex();
  if (Reallocate) FitStorage(Nc, Alloc);
  ++FEdits;
  FTable.NCol = Nc;
  FTable.NRow = Nr;
  return true;
}

void TStringArray::FireChanged(Int64 Count) {
  // A Count of zero or below fires nothing.
  for (; Count > 0; --Count) Changed();
}

void TStringArray::SetNrCols(Integer Nc) {
  Resize(Nc, FTable.NRow);
}

void TStringArray::SetNrRows(Integer Nr) {
  Resize(FTable.NCol, Nr);
}

Integer TStringArray::AddRow() {
  // At kMaxInteger rows nothing is added. The current count is returned even when Resize refused.
  if (FTable.NRow < kMaxInteger) SetNrRows(FTable.NRow + 1);
  return FTable.NRow;
}

void TStringArray::InsertRow(Integer r) {
  if (!ValidRow(r) || FTable.NRow == kMaxInteger) return;
  const Integer P = PhysicalRow(r);
  const Integer OldRows = FTable.NRow;
  std::vector<Integer> Order(FTable.SortIx.begin(), FTable.SortIx.begin() + OldRows);
  // The new visible row r takes physical row P, the one that showed r; physical rows P and above
  // shift down one, so every other entry >= P grows by one. Example: SortIx 3 1 2 with r = 2 (P =
  // 1) gives 3 1 1 2, then 4 1 2 3.
  Order.insert(Order.begin() + (r - 1), P);
  for (Integer I = 0; I <= OldRows; ++I) {
    if (I != r - 1 && Order[Ix(I)] >= P) ++Order[Ix(I)];
  }
  // Order is built first because Reshape resets SortIx to the identity; a shortage raises before
  // any row has moved.
  if (!Reshape(FTable.NCol, OldRows + 1)) throw EVYNDStructError(kStrArrayNoMemory);
  // Physical rows P..OldRows move one place down, starting from the last; row P becomes empty.
  for (TColumn& Column : FTable.PoiArray) {
    // copy_backward, because the ranges overlap and move down.
    std::copy_backward(Column.begin() + (P - 1), Column.begin() + OldRows,
                       Column.begin() + (OldRows + 1));
    Column[Ix(P - 1)] = 0;
  }
  std::copy_backward(FTable.RowAttrib.begin() + (P - 1), FTable.RowAttrib.begin() + OldRows,
                     FTable.RowAttrib.begin() + (OldRows + 1));
  RowAttribAt(P) = 0;
  std::copy(Order.begin(), Order.end(), FTable.SortIx.begin());
  // Set even if the new order happens to be the identity.
  FTable.SortIdentity = false;
  // One event for the growth and one for each cell and attribute written (rows P..OldRows + 1),
  // fired once the table is whole again, so that no handler sees it half moved.
  FireChanged(1 + Int64{OldRows - P + 2} * (FTable.NCol + 2));
}

void TStringArray::RemoveRow(Integer r) {
  if (!ValidRow(r)) return;
  // A single row is emptied instead, since Reshape refuses zero rows; each SetString fires its own
  // Changed.
  if (FTable.NRow == 1) {
    for (Integer c = 0; c <= FTable.NCol; ++c) SetString(c, 1, ShortString());
    SetRowAttrib(1, 0);
    return;
  }
  const Integer P = PhysicalRow(r);
  const Integer NewRows = FTable.NRow - 1;
  std::vector<Integer> Order(FTable.SortIx.begin(), FTable.SortIx.begin() + FTable.NRow);
  Order.erase(Order.begin() + (r - 1));
  // Entries above the removed row move up one; min() keeps an order set by SetSortOrder that
  // names a row twice inside the table.
  for (Integer& E : Order) E = std::min(E > P ? E - 1 : E, NewRows);
  for (TColumn& Column : FTable.PoiArray) {
    // Physical rows P + 1..NRow move up one place; a forward copy suits this overlap.
    std::copy(Column.begin() + P, Column.begin() + FTable.NRow, Column.begin() + (P - 1));
  }
  std::copy(FTable.RowAttrib.begin() + P, FTable.RowAttrib.begin() + FTable.NRow,
            FTable.RowAttrib.begin() + (P - 1));
  Reshape(FTable.NCol, NewRows);  // empties the last physical row, whose cells moved up
  // Written after Reshape, which reset SortIx to the identity.
  std::copy(Order.begin(), Order.end(), FTable.SortIx.begin());
  FTable.SortIdentity = false;
  // One event for each cell and attribute written (rows P..NewRows) and one for the shrinking.
  FireChanged(Int64{NewRows - P + 1} * (FTable.NCol + 2) + 1);
}

void TStringArray::CopyRow(Integer Source, Integer Target) {
  if (!ValidRow(Source) || !ValidRow(Target)) return;
  // Column 0 is copied too, and every SetString fires Changed.
  for (Integer c = 0; c <= FTable.NCol; ++c) SetString(c, Target, GetString(c, Source));
  SetRowAttrib(Target, GetRowAttrib(Source));
}

void TStringArray::Clear() {
  // Keeps the dimensions and fires no Changed.
  ClearRows(1, FTable.NRow);
  ResetSortIndex();
  std::fill(FTable.ColAttrib.begin(), FTable.ColAttrib.end(), 0);
  // Every page but the first is dropped, and the first page's free offset returns to 1, so all
  // slots are reclaimed.
  FTable.StgPool.resize(1);
  FTable.FirstFree.assign(1, 1);
  ResetFreeSearch();
}

void TStringArray::Fill(const ShortString& s) {
  if (s.Empty()) {
    // An empty text reads the same as a cleared cell, so Clear does it at once and also frees the
    // pool, but it fires no Changed.
    Clear();
    return;
  }
  for (Integer c = 0; c <= FTable.NCol; ++c) {
    for (Integer r = 1; r <= FTable.NRow; ++r) SetString(c, r, s);
  }
}

// ---- Searching ----------------------------------------------------------------------------------

bool TStringArray::FindCell(const String& FindStr, bool MatchCase, Integer ColLow, Integer ColHigh,
                            Integer RowLow, Integer RowHigh, Integer& Col, Integer& row) const {
  return FindCellIntern(FindStr, MatchCase, ColLow, ColHigh, RowLow, RowHigh, Col, row, false);
}

bool TStringArray::FindCellExact(const String& FindStr, bool MatchCase, Integer ColLow,
                                 Integer ColHigh, Integer RowLow, Integer RowHigh, Integer& Col,
                                 Integer& row) const {
  return FindCellIntern(FindStr, MatchCase, ColLow, ColHigh, RowLow, RowHigh, Col, row, true);
}

bool TStringArray::FindCellIntern(const String& FindStr, bool MatchCase, Integer ColLow,
                                  Integer ColHigh, Integer RowLow, Integer RowHigh, Integer& Col,
                                  Integer& row, bool Exact) const {
  String Find = FindStr;
  if (!MatchCase) FoldInPlace(Find);
  // -1 for either column bound means all columns, 0..NCol; rows mean all only when both bounds are
  // -1.
  if (ColLow == -1 || ColHigh == -1) {
    ColLow = 0;
    ColHigh = FTable.NCol;
  }
  if (RowLow == -1 && RowHigh == -1) {
    RowLow = 1;
    RowHigh = FTable.NRow;
  }
  ColLow = std::clamp(ColLow, 0, FTable.NCol);
  ColHigh = std::clamp(ColHigh, 0, FTable.NCol);
  RowLow = std::clamp(RowLow, 1, FTable.NRow);
  RowHigh = std::clamp(RowHigh, 1, FTable.NRow);
  if (ColLow > ColHigh) std::swap(ColLow, ColHigh);
  if (RowLow > RowHigh) std::swap(RowLow, RowHigh);
  String Cell;
  // Rows are scanned in visible order, and the first hit wins.
  for (Integer r = RowLow; r <= RowHigh; ++r) {
    const Integer p = PhysicalRow(r);
    for (Integer c = ColLow; c <= ColHigh; ++c) {
      // Cells are converted from Windows-1252 bytes and folded like Find when case is ignored.
      Cell = Win1252ToString(CellBytes(c, p));
      if (!MatchCase) FoldInPlace(Cell);
      // In substring mode an empty Find matches the first cell scanned.
      if (Exact ? Cell == Find : Cell.find(Find) != String::npos) {
        Col = c;
        row = r;
        return true;
      }
    }
  }
  return false;
}

bool TStringArray::FindCellInSortedColumn(const String& FindStr, bool MatchCase, Integer ColIx,
                                          Integer RowLow, Integer RowHigh, bool ColIsAscending,
                                          Integer& row) const {
  String Find = FindStr;
  if (!MatchCase) FoldInPlace(Find);
  if (RowLow == -1 && RowHigh == -1) {
    RowLow = 1;
    RowHigh = FTable.NRow;
  }
  ColIx = std::clamp(ColIx, 0, FTable.NCol);
  Integer Low = std::clamp(RowLow, 1, FTable.NRow);
  Integer High = std::clamp(RowHigh, 1, FTable.NRow);
  if (High < Low) std::swap(Low, High);
  const auto Cell = [&](Integer r) {
    String S = Win1252ToString(CellBytes(ColIx, PhysicalRow(r)));
    if (!MatchCase) FoldInPlace(S);
    return S;
  };
  // row holds a midpoint even when the loop does not run because Low == High.
  row = Low + (High - Low) / 2;
  bool Found = false;
  while (Low < High) {
    const Integer Mid = Low + (High - Low) / 2;
    row = Mid;
    const String S = Cell(Mid);
    if (S == Find) {
      Found = true;
      break;
    }
    // Ascending: a Find below S continues in the lower half, otherwise in the upper; descending
    // reverses this.
    if ((Find < S) == ColIsAscending) {
      High = Mid;
    } else {
      Low = Mid + 1;
    }
  }
  // When the loop ends, Low == High is the last candidate, and it is checked here.
  if (!Found && Cell(Low) == Find) {
    Found = true;
    row = Low;
  }
  if (Found) {
    while (row > 1 && Cell(row - 1) == Find) --row;
  }
  return Found;
}

// ---- Copying ------------------------------------------------------------------------------------

TStringArray::TPages::TPages(const TPages& Other) : std::vector<std::unique_ptr<TStringPool>>() {
  reserve(Other.size());
  // Each page is copied, so the copies share no storage.
  for (const auto& Page : Other) push_back(std::make_unique<TStringPool>(*Page));
}

TStringArray::TPages& TStringArray::TPages::operator=(const TPages& Other) {
  if (this != &Other) {
    // Copy and swap: if a page copy fails, this object stays as it was.
    TPages Copy(Other);
    swap(Copy);
  }
  return *this;
}

void TStringArray::SwapContents(TTable& Other) noexcept {
  ++FEdits;
  ++FOrderEdits;
  // Counted as both a content edit and an order edit.
  std::swap(FTable, Other);
}

void TStringArray::Assign(const TPersistent* Source) {
  const auto* S = dynamic_cast<const TStringArray*>(Source);
  if (S == nullptr) {
    TChangeNotifier<TComponent>::Assign(Source);
    return;
  }
  if (S == this) return;
  // The copy is made first, so a shortage raises before this table changes; the old table leaves
  // with Copy.
  TTable Copy = GuardAllocation<EVYNDStructError>(kStrArrayNoMemory, [S] { return S->FTable; });
  SwapContents(Copy);
  // The settings and handlers are copied as well; no Changed is fired.
  FAllocRowsBy = S->FAllocRowsBy;
  SetOnChange(S->OnChange());
  SetOnBeforeSortExchange(S->FOnBefSortExc);
  FOnPercentDone = S->FOnPercentDone;
}

void TStringArray::AssignTo(TPersistent* Dest) const {
  if (auto* D = dynamic_cast<TStringArray*>(Dest)) {
    // Another TStringArray is filled through its own Assign.
    D->Assign(this);
    return;
  }
  TChangeNotifier<TComponent>::AssignTo(Dest);
}

}  // namespace vyn
