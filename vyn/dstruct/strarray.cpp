#include "vyn/dstruct/strarray.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <utility>

#include "vyn/core/errors.h"
#include "vyn/dstruct/detail/memorybudget.h"
#include "vyn/dstruct/detail/xmltext.h"
#include "vyn/platform/convert.h"
#include "vyn/platform/exceptions.h"
#include "vyn/streams/tagreader.h"
#include "vyn/text/toolbox.h"

namespace vyn {
namespace {

constexpr Integer kMaxPages = 65535;  // page numbers fill bits 31..16 of an address
constexpr Integer kMaxInteger = std::numeric_limits<Integer>::max();
constexpr const char16_t* kInitFailed = u"Class TStringArray: failed to initialize (out of memory)";
constexpr const char16_t* kNoMemory = u"Class TStringArray: out of memory";
constexpr const char16_t* kPoolFull = u"Class TStringArray: the string pool is full";

// The tags inside a strarray element; the last entry stands for every other tag.
const std::vector<String> kXMLTags = {u"numcols", u"numrows", u"cell", u"/strarray", u"dummy"};
enum : Integer { tgNumCols, tgNumRows, tgCell, tgEndStrArray };

Integer PageOf(Cardinal Address) {
  return static_cast<Integer>(Address >> 16);
}
Integer OffsetOf(Cardinal Address) {
  return static_cast<Integer>(Address & 0xFFFF);
}
Cardinal AddressOf(Integer Page, Integer Offset) {
  return static_cast<Cardinal>(Page) << 16 | static_cast<Cardinal>(Offset);
}

template <typename T>
std::size_t Ix(T I) {
  return static_cast<std::size_t>(I);
}

// Grows V to N elements (value-initialised), by at least half its capacity when it must move, so
// that growing a table row by row costs amortised constant time per row.
template <typename T>
void GrowTo(std::vector<T>& V, std::size_t N) {
  if (N <= V.size()) return;
  if (N > V.capacity()) V.reserve(std::max(N, V.capacity() + V.capacity() / 2));
  V.resize(N);
}

// The character of each Windows-1252 byte.
using TWeights = std::array<WideChar, 256>;
const TWeights& Win1252Chars() {
  static const TWeights W = [] {
    TWeights R{};
    for (int B = 0; B < 256; ++B) R[Ix(B)] = Win1252ToChar(static_cast<Byte>(B));
    return R;
  }();
  return W;
}

// The sort weight of each Windows-1252 byte: its character with A..Z folded.
const TWeights& SortWeights() {
  static const TWeights W = [] {
    TWeights R = Win1252Chars();
    for (WideChar& C : R) {
      if (C >= u'A' && C <= u'Z') C = static_cast<WideChar>(C + 32);
    }
    return R;
  }();
  return W;
}

// A against B by the weights of their characters, a prefix before its extensions: <0, 0 or >0.
int CompareFolded(std::string_view A, std::string_view B, const TWeights& W) {
  const std::size_t N = std::min(A.size(), B.size());
  for (std::size_t I = 0; I < N; ++I) {
    if (A[I] == B[I]) continue;
    const WideChar Wa = W[static_cast<Byte>(A[I])], Wb = W[static_cast<Byte>(B[I])];
    if (Wa != Wb) return Wa < Wb ? -1 : 1;
  }
  return A.size() < B.size() ? -1 : A.size() > B.size() ? 1 : 0;
}

// The rank of each Windows-1252 byte among the sort weights, from 1, equal for equal weights; 0
// is left for the end of a text.
const std::array<Byte, 256>& SortRanks() {
  static const std::array<Byte, 256> R = [] {
    const TWeights& W = SortWeights();
    std::array<Byte, 256> Bytes{};
    std::iota(Bytes.begin(), Bytes.end(), Byte{0});
    std::sort(Bytes.begin(), Bytes.end(), [&](Byte X, Byte Y) { return W[X] < W[Y]; });
    std::array<Byte, 256> Out{};
    Byte Rank = 0;
    for (std::size_t I = 0; I < Bytes.size(); ++I) {
      if (I == 0 || W[Bytes[I]] != W[Bytes[I - 1]]) ++Rank;
      Out[Bytes[I]] = Rank;
    }
    return Out;
  }();
  return R;
}

// Reads the keys of a sort straight from the pool: the texts of column Col, and of Sec when the
// Col keys are equal, in physical rows 1..Rows; a null column reads empty texts. The ranks of
// the first eight characters of every Col key are packed into one number, so most comparisons
// look at one number per row and read no text. Without memory for those numbers it reads the
// texts every time; it never raises.
class TKeyReader {
 public:
  TKeyReader(const std::vector<std::unique_ptr<TStringPool>>& Pool, Integer Rows,
             const Cardinal* Col, const Cardinal* Sec)
      : FPool(Pool), FCol(Col), FSec(Sec), FWeights(SortWeights()) {
    try {
      FPrefix.resize(Ix(Rows));
    } catch (const std::bad_alloc&) {
      return;
    }
    const auto& Ranks = SortRanks();
    for (Integer p = 1; p <= Rows; ++p) {
      const std::string_view T = Text(FCol, p);
      std::uint64_t Key = 0;
      for (std::size_t I = 0; I < 8; ++I)
        Key = Key << 8 | (I < T.size() ? Ranks[static_cast<Byte>(T[I])] : 0);
      FPrefix[Ix(p - 1)] = Key;
    }
  }

  // Row Pa against row Pb: <0, 0 or >0.
  int Compare(Integer Pa, Integer Pb) const {
    if (!FPrefix.empty()) {
      const std::uint64_t A = FPrefix[Ix(Pa - 1)], B = FPrefix[Ix(Pb - 1)];
      if (A != B) return A < B ? -1 : 1;
    }
    const int Cmp = CompareFolded(Text(FCol, Pa), Text(FCol, Pb), FWeights);
    return Cmp != 0 || FSec == nullptr ? Cmp
                                       : CompareFolded(Text(FSec, Pa), Text(FSec, Pb), FWeights);
  }

 private:
  std::string_view Text(const Cardinal* Column, Integer p) const {
    if (Column == nullptr || Column[p - 1] == 0) return {};
    const Cardinal A = Column[p - 1];
    const Byte* Slot = FPool[Ix(PageOf(A) - 1)]->data() + (OffsetOf(A) - 1);
    return {reinterpret_cast<const char*>(Slot + 1), *Slot};
  }

  const std::vector<std::unique_ptr<TStringPool>>& FPool;
  std::vector<std::uint64_t> FPrefix;  // by physical row; empty without memory
  const Cardinal* FCol;
  const Cardinal* FSec;
  const TWeights& FWeights;
};

// OutString := InString, then Hook, when set, may replace it.
void RunHook(const TBeforeSortExchgEvent& Hook, TObject* Sender, const String& InString,
             String& OutString) {
  OutString = InString;
  if (Hook) Hook(Sender, InString, OutString);
}

void FoldInPlace(String& S) {
  for (WideChar& C : S) {
    if (C >= u'A' && C <= u'Z') C = static_cast<WideChar>(C + 32);
  }
}

bool BlanksOnly(std::string_view S) {
  return std::all_of(S.begin(), S.end(), [](char C) { return C == ' '; });
}

// Round(K / Total * 100) with halves to even, computed exactly.
Integer Percent(Int64 K, Int64 Total) {
  Int64 Q = 100 * K / Total;
  const Int64 R = 100 * K % Total;
  if (2 * R > Total || (2 * R == Total && Q % 2 != 0)) ++Q;
  return static_cast<Integer>(std::min<Int64>(Q, kMaxInteger));
}

// The next comb-sort gap: g / 1.3 truncated, at least 1.
Integer NextGap(Integer G) {
  return std::max<Integer>(1, static_cast<Integer>(Int64{10} * G / 13));
}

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

// ---- Life cycle ---------------------------------------------------------------------------------

TStringArray::TStringArray(TComponent* AOwner) : TChangeNotifier<TComponent>(AOwner) {
  try {
    FRAllocated = FAllocRowsBy;
    FPoiArray.assign(Ix(FNCol) + 1, TColumn(Ix(FRAllocated), 0));
    FSortIx.resize(Ix(FRAllocated));
    for (Integer I = 0; I < FRAllocated; ++I) FSortIx[Ix(I)] = I + 1;
    FRowAttrib.assign(Ix(FRAllocated), 0);
    FColAttrib.assign(Ix(FNCol), 0);
    FStgPool.push_back(std::make_unique_for_overwrite<TStringPool>());
    FFirstFree.assign(1, 1);
  } catch (const std::bad_alloc&) {
    throw EVYNDStructError(kInitFailed);
  }
}

TStringArray::~TStringArray() = default;

// ---- Pool ---------------------------------------------------------------------------------------

std::string_view TStringArray::CellBytes(Integer c, Integer p) const {
  if (c < 0 || c > FNCol || p > FNRow) return {};
  const Cardinal A = FPoiArray[Ix(c)][Ix(p - 1)];
  if (A == 0) return {};
  const Byte* Slot = FStgPool[Ix(PageOf(A) - 1)]->data() + (OffsetOf(A) - 1);
  return {reinterpret_cast<const char*>(Slot + 1), *Slot};
}

void TStringArray::StoreBytes(Integer c, Integer p, std::string_view s) {
  ++FEdits;
  Cardinal& A = FPoiArray[Ix(c)][Ix(p - 1)];
  const auto Len = static_cast<Integer>(s.size());  // at most 255: a short string
  if (A != 0) {
    Byte* Slot = FStgPool[Ix(PageOf(A) - 1)]->data() + (OffsetOf(A) - 1);
    if (*Slot >= Len) {
      *Slot = static_cast<Byte>(Len);
      std::copy_n(s.data(), s.size(), Slot + 1);
      return;
    }
  } else if (Len == 0) {
    return;  // an empty text keeps an empty cell empty
  }
  const Integer Pages = NumBuffers();
  Integer Page = FFreeFrom[Ix(Len)];
  while (Page < Pages && StringPoolSize - FFirstFree[Ix(Page)] <= Len) ++Page;
  FFreeFrom[Ix(Len)] = Page;
  if (Page == Pages) {
    if (Pages >= kMaxPages) throw EVYNDStructError(kPoolFull);
    try {
      FFirstFree.reserve(Ix(Pages) + 1);
      FStgPool.push_back(std::make_unique_for_overwrite<TStringPool>());
    } catch (const std::bad_alloc&) {
      throw EVYNDStructError(kNoMemory);
    }
    FFirstFree.push_back(1);
  }
  Integer& First = FFirstFree[Ix(Page)];
  Byte* Slot = FStgPool[Ix(Page)]->data() + (First - 1);
  *Slot = static_cast<Byte>(Len);
  std::copy_n(s.data(), s.size(), Slot + 1);
  A = AddressOf(Page + 1, First);
  First += Len + 1;
}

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
    for (Integer c = 0; c <= FNCol; ++c) {
      for (Integer p = 0; p < FNRow; ++p) {
        const Cardinal A = FPoiArray[Ix(c)][Ix(p)];
        if (A != 0) ++Start[Ix(PageOf(A))];
      }
    }
    for (std::size_t I = 1; I < Start.size(); ++I) Start[I] += Start[I - 1];
    // Start[k - 1] .. Start[k] - 1 now index the cells of page k.
    Cells.resize(Start.back());
    std::vector<std::size_t> Next(Start.begin(), Start.end() - 1);
    for (Integer c = 0; c <= FNCol; ++c) {
      for (Integer p = 0; p < FNRow; ++p) {
        Cardinal& A = FPoiArray[Ix(c)][Ix(p)];
        if (A != 0) Cells[Next[Ix(PageOf(A) - 1)]++] = &A;
      }
    }
  } catch (const std::bad_alloc&) {
    Indexed = false;
  }
  std::unique_ptr<TStringPool> Image;
  try {
    Image = std::make_unique_for_overwrite<TStringPool>();
  } catch (const std::bad_alloc&) {
    throw EVYNDStructError(kNoMemory);
  }
  for (Integer Page = 1; Page <= Pages; ++Page) {
    TStringPool& Old = *FStgPool[Ix(Page - 1)];
    Integer Next = 1;
    const auto Pack = [&](Cardinal& A) {
      const Byte* Slot = Old.data() + (OffsetOf(A) - 1);
      std::copy_n(Slot, *Slot + 1, Image->data() + (Next - 1));
      A = AddressOf(Page, Next);
      Next += *Slot + 1;
    };
    if (Indexed) {
      for (std::size_t I = Start[Ix(Page - 1)]; I < Start[Ix(Page)]; ++I) Pack(*Cells[I]);
    } else {
      for (Integer c = 0; c <= FNCol; ++c) {
        for (Cardinal& A : FPoiArray[Ix(c)]) {
          if (A != 0 && PageOf(A) == Page) Pack(A);
        }
      }
    }
    std::copy_n(Image->data(), Next - 1, Old.data());
    FFirstFree[Ix(Page - 1)] = Next;
  }
  ResetFreeSearch();
  ++FEdits;
}

Cardinal TStringArray::CellAddress(Integer c, Integer r) const {
  if (c < 0 || c > FNCol || r < 1 || r > FNRow) return 0;
  return FPoiArray[Ix(c)][Ix(FSortIx[Ix(r - 1)] - 1)];
}

Integer TStringArray::FirstFree(Integer Page) const {
  return Page >= 1 && Page <= NumBuffers() ? FFirstFree[Ix(Page - 1)] : 0;
}

// ---- Cells --------------------------------------------------------------------------------------

ShortString TStringArray::GetString(Integer c, Integer r) const {
  if (r < 1 || r > FNRow) return {};
  return ShortString::FromBytes(CellBytes(c, FSortIx[Ix(r - 1)]));
}

void TStringArray::SetString(Integer c, Integer r, const ShortString& s) {
  if (c < 0 || c > FNCol || r < 1 || r > FNRow) return;
  StoreBytes(c, FSortIx[Ix(r - 1)], s.Bytes());
  Changed();
}

Double TStringArray::GetAsNumber(Integer c, Integer r) const {
  const String Cell = GetString(c, r);
  String Text = Cell;
  const std::size_t First = Text.find_first_not_of(u' ');
  if (First == String::npos) return 0;
  Text = Text.substr(First, Text.find_last_not_of(u' ') - First + 1);
  std::replace(Text.begin(), Text.end(), u',', u'.');
  Double Value;
  if (!TryStrToFloat(Text, Value)) {
    throw EVYNDStructError(u"Class TStringArray: invalid numeric string: [" + IntToStr(c) + u"," +
                           IntToStr(r) + u"]: " + Cell);
  }
  return Value;
}

Integer TStringArray::GetAsInteger(Integer c, Integer r) const {
  constexpr Double Bound = 2147483647.0;
  const Double V = GetAsNumber(c, r);
  if (V < -Bound) return -kMaxInteger;
  if (V > Bound) return kMaxInteger;
  const Double Floor = std::floor(V);
  const Double Rest = V - Floor;
  const bool Up = Rest > 0.5 || (Rest == 0.5 && std::fmod(Floor, 2.0) != 0.0);
  return static_cast<Integer>(Up ? Floor + 1 : Floor);
}

Byte TStringArray::GetRowAttrib(Integer r) const {
  return r >= 1 && r <= FNRow ? FRowAttrib[Ix(FSortIx[Ix(r - 1)] - 1)] : 0;
}

void TStringArray::SetRowAttrib(Integer r, Byte b) {
  if (r < 1 || r > FNRow) return;
  FRowAttrib[Ix(FSortIx[Ix(r - 1)] - 1)] = b;
  Changed();
}

Byte TStringArray::GetColAttrib(Integer c) const {
  return c >= 1 && c <= FNCol ? FColAttrib[Ix(c - 1)] : 0;
}

void TStringArray::SetColAttrib(Integer c, Byte b) {
  if (c < 1 || c > FNCol) return;
  FColAttrib[Ix(c - 1)] = b;
  Changed();
}

bool TStringArray::ColumnEmpty(Integer ACol) const {
  for (Integer r = 1; r <= FNRow; ++r) {
    if (!BlanksOnly(CellBytes(ACol, FSortIx[Ix(r - 1)]))) return false;
  }
  return true;
}

bool TStringArray::RowEmpty(Integer ARow) const {
  if (ARow < 1 || ARow > FNRow) return true;
  const Integer p = FSortIx[Ix(ARow - 1)];
  for (Integer c = 1; c <= FNCol; ++c) {
    if (!BlanksOnly(CellBytes(c, p))) return false;
  }
  return true;
}

// ---- Dimensions ---------------------------------------------------------------------------------

void TStringArray::ClearRows(Integer From, Integer To) {
  if (From > To) return;
  ++FEdits;
  for (TColumn& Column : FPoiArray) {
    std::fill(Column.begin() + (From - 1), Column.begin() + To, 0);
  }
  std::fill(FRowAttrib.begin() + (From - 1), FRowAttrib.begin() + To, 0);
}

void TStringArray::ResetSortIndex() noexcept {
  ++FOrderEdits;
  if (FSortIdentity) return;
  for (Integer I = 0; I < FNRow; ++I) FSortIx[Ix(I)] = I + 1;
  FSortIdentity = true;
}

bool TStringArray::GrowStorage(Integer Nc, Integer Alloc) {
  // Only growth here, so that a shortage leaves the table as it was (vectors that grew keep their
  // contents and their new rows are empty). Columns may move even then.
  ++FEdits;
  try {
    const std::size_t Cols = Ix(Nc) + 1;
    if (Cols > FPoiArray.size()) {
      FColAttrib.reserve(Ix(Nc));
      FPoiArray.reserve(Cols);
    }
    for (TColumn& Column : FPoiArray) GrowTo(Column, Ix(Alloc));
    GrowTo(FRowAttrib, Ix(Alloc));
    const auto Had = static_cast<Integer>(FSortIx.size());
    GrowTo(FSortIx, Ix(Alloc));
    for (Integer I = Had; I < Alloc; ++I) FSortIx[Ix(I)] = I + 1;
    while (FPoiArray.size() < Cols) FPoiArray.emplace_back(Ix(Alloc), 0);
    return true;
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  FPoiArray.resize(Ix(FNCol) + 1);
  return false;
}

void TStringArray::FitStorage(Integer Nc, Integer Alloc) noexcept {
  FPoiArray.resize(Ix(Nc) + 1);
  FColAttrib.resize(Ix(Nc));  // reserved by GrowStorage when it grows
  if (Alloc < FRAllocated) {
    for (TColumn& Column : FPoiArray) Column.resize(Ix(Alloc));
    FRowAttrib.resize(Ix(Alloc));
    FSortIx.resize(Ix(Alloc));
  }
  FRAllocated = Alloc;
}

bool TStringArray::Resize(Integer Nc, Integer Nr) {
  if (Nc == FNCol && Nr == FNRow) return true;
  if (!Reshape(Nc, Nr)) return false;
  Changed();
  return true;
}

bool TStringArray::Reshape(Integer Nc, Integer Nr) {
  if (Nc <= 0 || Nr <= 0 || Nc == kMaxInteger) return false;
  const bool Reallocate = Nc != FNCol || Nr > FRAllocated;
  Integer Alloc = FRAllocated;
  if (Reallocate) {
    const Int64 Step = std::max<Integer>(1, FAllocRowsBy);
    const Int64 Rows = Step * ((Nr - 1) / Step + 1);
    if (Rows > kMaxInteger) return false;
    Alloc = static_cast<Integer>(Rows);
    if (!GrowStorage(Nc, Alloc)) return false;
  }
  // Rows beyond NrOfRows are empty already, so only shrinking clears.
  ClearRows(Nr + 1, std::min(FNRow, Alloc));
  ResetSortIndex();
  if (Reallocate) FitStorage(Nc, Alloc);
  ++FEdits;
  FNCol = Nc;
  FNRow = Nr;
  return true;
}

void TStringArray::FireChanged(Int64 Count) {
  for (; Count > 0; --Count) Changed();
}

void TStringArray::SetNrCols(Integer Nc) {
  Resize(Nc, FNRow);
}

void TStringArray::SetNrRows(Integer Nr) {
  Resize(FNCol, Nr);
}

Integer TStringArray::AddRow() {
  if (FNRow < kMaxInteger) SetNrRows(FNRow + 1);
  return FNRow;
}

void TStringArray::InsertRow(Integer r) {
  if (r < 1 || r > FNRow || FNRow == kMaxInteger) return;
  const Integer P = FSortIx[Ix(r - 1)];
  const Integer OldRows = FNRow;
  std::vector<Integer> Order(FSortIx.begin(), FSortIx.begin() + OldRows);
  Order.insert(Order.begin() + (r - 1), P);
  for (Integer I = 0; I <= OldRows; ++I) {
    if (I != r - 1 && Order[Ix(I)] >= P) ++Order[Ix(I)];
  }
  if (!Reshape(FNCol, OldRows + 1)) throw EVYNDStructError(kNoMemory);
  // Physical rows P..OldRows move one place down, starting from the last; row P becomes empty.
  for (TColumn& Column : FPoiArray) {
    std::copy_backward(Column.begin() + (P - 1), Column.begin() + OldRows,
                       Column.begin() + (OldRows + 1));
    Column[Ix(P - 1)] = 0;
  }
  std::copy_backward(FRowAttrib.begin() + (P - 1), FRowAttrib.begin() + OldRows,
                     FRowAttrib.begin() + (OldRows + 1));
  FRowAttrib[Ix(P - 1)] = 0;
  std::copy(Order.begin(), Order.end(), FSortIx.begin());
  FSortIdentity = false;
  // One event for the growth and one for each cell and attribute written (rows P..OldRows + 1),
  // fired once the table is whole again, so that no handler sees it half moved.
  FireChanged(1 + Int64{OldRows - P + 2} * (FNCol + 2));
}

void TStringArray::RemoveRow(Integer r) {
  if (r < 1 || r > FNRow) return;
  if (FNRow == 1) {
    for (Integer c = 0; c <= FNCol; ++c) SetString(c, 1, ShortString());
    SetRowAttrib(1, 0);
    return;
  }
  const Integer P = FSortIx[Ix(r - 1)];
  const Integer NewRows = FNRow - 1;
  std::vector<Integer> Order(FSortIx.begin(), FSortIx.begin() + FNRow);
  Order.erase(Order.begin() + (r - 1));
  // Entries above the removed row move up one; min() keeps an order set by SetSortOrder that
  // names a row twice inside the table.
  for (Integer& E : Order) E = std::min(E > P ? E - 1 : E, NewRows);
  for (TColumn& Column : FPoiArray) {
    std::copy(Column.begin() + P, Column.begin() + FNRow, Column.begin() + (P - 1));
  }
  std::copy(FRowAttrib.begin() + P, FRowAttrib.begin() + FNRow, FRowAttrib.begin() + (P - 1));
  Reshape(FNCol, NewRows);  // empties the last physical row, whose cells moved up
  std::copy(Order.begin(), Order.end(), FSortIx.begin());
  FSortIdentity = false;
  // One event for each cell and attribute written (rows P..NewRows) and one for the shrinking.
  FireChanged(Int64{NewRows - P + 1} * (FNCol + 2) + 1);
}

void TStringArray::CopyRow(Integer Source, Integer Target) {
  if (Source < 1 || Source > FNRow || Target < 1 || Target > FNRow) return;
  for (Integer c = 0; c <= FNCol; ++c) SetString(c, Target, GetString(c, Source));
  SetRowAttrib(Target, GetRowAttrib(Source));
}

void TStringArray::Clear() {
  ClearRows(1, FNRow);
  ResetSortIndex();
  std::fill(FColAttrib.begin(), FColAttrib.end(), 0);
  FStgPool.resize(1);
  FFirstFree.assign(1, 1);
  ResetFreeSearch();
}

void TStringArray::Fill(const ShortString& s) {
  if (s.Empty()) {
    Clear();
    return;
  }
  for (Integer c = 0; c <= FNCol; ++c) {
    for (Integer r = 1; r <= FNRow; ++r) SetString(c, r, s);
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
  if (ColLow == -1 || ColHigh == -1) {
    ColLow = 0;
    ColHigh = FNCol;
  }
  if (RowLow == -1 && RowHigh == -1) {
    RowLow = 1;
    RowHigh = FNRow;
  }
  ColLow = std::clamp(ColLow, 0, FNCol);
  ColHigh = std::clamp(ColHigh, 0, FNCol);
  RowLow = std::clamp(RowLow, 1, FNRow);
  RowHigh = std::clamp(RowHigh, 1, FNRow);
  if (ColLow > ColHigh) std::swap(ColLow, ColHigh);
  if (RowLow > RowHigh) std::swap(RowLow, RowHigh);
  String Cell;
  for (Integer r = RowLow; r <= RowHigh; ++r) {
    const Integer p = FSortIx[Ix(r - 1)];
    for (Integer c = ColLow; c <= ColHigh; ++c) {
      Cell = Win1252ToString(CellBytes(c, p));
      if (!MatchCase) FoldInPlace(Cell);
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
    RowHigh = FNRow;
  }
  ColIx = std::clamp(ColIx, 0, FNCol);
  Integer Low = std::clamp(RowLow, 1, FNRow);
  Integer High = std::clamp(RowHigh, 1, FNRow);
  if (High < Low) std::swap(Low, High);
  const auto Cell = [&](Integer r) {
    String S = Win1252ToString(CellBytes(ColIx, FSortIx[Ix(r - 1)]));
    if (!MatchCase) FoldInPlace(S);
    return S;
  };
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
    if ((Find < S) == ColIsAscending) {
      High = Mid;
    } else {
      Low = Mid + 1;
    }
  }
  if (!Found && Cell(Low) == Find) {
    Found = true;
    row = Low;
  }
  if (Found) {
    while (row > 1 && Cell(row - 1) == Find) --row;
  }
  return Found;
}

// ---- Display order and sorting ------------------------------------------------------------------

void TStringArray::BeforeSortExchange(const String& InString, String& OutString) {
  const TBeforeSortExchgEvent Hook = FOnBefSortExc;  // outlives a handler that replaces itself
  RunHook(Hook, this, InString, OutString);
}

void TStringArray::ReportProgress(Integer PercentDone) {
  if (!FOnPercentDone) return;
  const TOnPercentDoneEvent Handler = FOnPercentDone;  // outlives a handler that replaces itself
  Handler(this, PercentDone);
}

void TStringArray::FollowHook(TSortHook& H) {
  if (H.Edits == FHookEdits) return;
  H.Call = FOnBefSortExc;
  H.Edits = FHookEdits;
}

void TStringArray::SortKey(Integer c, Integer p, TSortHook& H, String& Key) {
  const std::string_view Bytes = CellBytes(c, p);
  H.Text.resize(Bytes.size());
  const TWeights& Chars = Win1252Chars();
  std::transform(Bytes.begin(), Bytes.end(), H.Text.begin(),
                 [&](char B) { return Chars[static_cast<Byte>(B)]; });
  FollowHook(H);
  RunHook(H.Call, this, H.Text, Key);
  FoldInPlace(Key);
}

int TStringArray::CompareByHook(Integer Pa, Integer Pb, Integer Col, Integer ColSec, TSortHook& H) {
  SortKey(Col, Pa, H, H.KeyA);
  SortKey(Col, Pb, H, H.KeyB);
  if (H.KeyA == H.KeyB && ColSec > 0) {
    SortKey(ColSec, Pa, H, H.KeyA);
    SortKey(ColSec, Pb, H, H.KeyB);
  }
  return H.KeyA.compare(H.KeyB);
}

void TStringArray::Sort(Integer Col, Integer ColSec, bool Ascending) {
  ReportProgress(0);
  const Integer N = FNRow;
  Int64 Total = N;  // comparisons of the passes down to gap 1, and one more pass of gap 1
  for (Integer G = N; G > 1;) {
    G = NextGap(G);
    Total += N - G;
  }
  if (N > 1) {
    FSortIdentity = false;
    // The order is this sort's while FOrderEdits stays at Owned: a handler that sets the order
    // ends the sort before its next exchange. Every resize sets it, so N stays the row count.
    const std::uint64_t Owned = ++FOrderEdits;
    // Without a hook the keys are the cells' texts, read straight from the pool; the reader is
    // made again when a handler changed the cells, the pool or the storage.
    const auto ColumnOf = [this](Integer c) {
      return c >= 0 && c <= FNCol ? FPoiArray[Ix(c)].data() : nullptr;
    };
    std::optional<TKeyReader> Reader;
    std::uint64_t ReaderEdits = 0;
    // The hook, called through a copy that follows its replacements, with reused key buffers.
    TSortHook Hook{FOnBefSortExc, FHookEdits, {}, {}, {}};
    Int64 K = 0;
    Integer G = N;
    bool Swapped;
    do {
      G = NextGap(G);
      Swapped = false;
      for (Integer I = 1; I <= N - G; ++I) {
        const Integer A = FSortIx[Ix(I - 1)], B = FSortIx[Ix(I + G - 1)];
        int Cmp;
        FollowHook(Hook);
        if (Hook.Call) {
          Cmp = CompareByHook(A, B, Col, ColSec, Hook);
          if (FOrderEdits != Owned) break;
        } else {
          if (!Reader || ReaderEdits != FEdits) {
            Reader.emplace(FStgPool, N, ColumnOf(Col), ColSec > 0 ? ColumnOf(ColSec) : nullptr);
            ReaderEdits = FEdits;
          }
          Cmp = Reader->Compare(A, B);
        }
        if (Ascending ? Cmp > 0 : Cmp < 0) {
          FSortIx[Ix(I - 1)] = B;
          FSortIx[Ix(I + G - 1)] = A;
          Swapped = true;
        }
        ++K;
      }
      if (FOrderEdits != Owned) break;
      ReportProgress(Percent(K, Total));
    } while (FOrderEdits == Owned && (G > 1 || Swapped));
    Changed();
  }
  ReportProgress(100);
}

void TStringArray::UnSort() {
  ResetSortIndex();
  Changed();
}

void TStringArray::CommitSorting() {
  if (FSortIdentity) return;
  const std::size_t N = Ix(FNRow);
  std::vector<Cardinal> Moved;
  std::vector<Byte> Attributes;
  // An order set by SetSortOrder may show a physical row twice: the display rows that repeat one.
  std::vector<Integer> Repeated;
  try {
    Moved.resize(N);
    Attributes.resize(N);
    std::vector<bool> Shown(N + 1);
    for (std::size_t i = 0; i < N; ++i) {
      if (Shown[Ix(FSortIx[i])]) Repeated.push_back(static_cast<Integer>(i) + 1);
      Shown[Ix(FSortIx[i])] = true;
    }
  } catch (const std::bad_alloc&) {
    throw EVYNDStructError(kNoMemory);
  }
  for (TColumn& Column : FPoiArray) {
    for (std::size_t i = 0; i < N; ++i) Moved[i] = Column[Ix(FSortIx[i] - 1)];
    std::copy(Moved.begin(), Moved.end(), Column.begin());
  }
  for (std::size_t i = 0; i < N; ++i) Attributes[i] = FRowAttrib[Ix(FSortIx[i] - 1)];
  std::copy(Attributes.begin(), Attributes.end(), FRowAttrib.begin());
  ResetSortIndex();
  ++FEdits;
  // A repeated row gets copies of the texts, so no two cells share a slot.
  for (const Integer p : Repeated) {
    for (Integer c = 0; c <= FNCol; ++c) {
      const ShortString Text = ShortString::FromBytes(CellBytes(c, p));
      FPoiArray[Ix(c)][Ix(p - 1)] = 0;
      StoreBytes(c, p, Text.Bytes());
    }
  }
}

Integer TStringArray::GetSortOrder(Integer ix) const {
  return ix >= 1 && ix <= FNRow ? FSortIx[Ix(ix - 1)] : -1;
}

void TStringArray::SetSortOrder(Integer ix, Integer position) {
  if (ix < 1 || ix > FNRow || position < 1 || position > FNRow) return;
  FSortIx[Ix(ix - 1)] = position;
  FSortIdentity = false;
  ++FOrderEdits;
}

// ---- XML file -----------------------------------------------------------------------------------

void TStringArray::WriteToOpenXMLFile(TextFile& F, bool CreateHeader, const String& DataID) const {
  if (CreateHeader) F.WriteLn(u"<?xml version=\"1.0\"?>");
  F.WriteLn();
  F.WriteLn(u"<!-- TStringArray / VYN Component Suite -->");
  F.WriteLn(u"<strarray sig=\"" + String(detail::kXMLSignature) + u"\" vers=\"" +
            String(detail::kXMLVersion) + u"\" id=\"" + detail::EscapeXML(DataID) + u"\">");
  F.WriteLn(u"  <numcols val=\"" + IntToStr(FNCol) + u"\" />");
  F.WriteLn(u"  <numrows val=\"" + IntToStr(FNRow) + u"\" />");
  String Line;
  for (Integer r = 1; r <= FNRow; ++r) {
    const Integer p = FSortIx[Ix(r - 1)];
    for (Integer c = 0; c <= FNCol; ++c) {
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
        if ((c > FNCol || r > FNRow) && !Resize(GrownTo(FNCol, c, Cols), GrownTo(FNRow, r, Rows))) {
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
    SwapContents(Table);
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

// ---- Copying ------------------------------------------------------------------------------------

void TStringArray::SwapContents(TStringArray& Other) noexcept {
  ++FEdits;
  ++Other.FEdits;
  ++FOrderEdits;
  ++Other.FOrderEdits;
  std::swap(FNCol, Other.FNCol);
  std::swap(FNRow, Other.FNRow);
  std::swap(FRAllocated, Other.FRAllocated);
  FFirstFree.swap(Other.FFirstFree);
  FPoiArray.swap(Other.FPoiArray);
  FSortIx.swap(Other.FSortIx);
  FStgPool.swap(Other.FStgPool);
  FRowAttrib.swap(Other.FRowAttrib);
  FColAttrib.swap(Other.FColAttrib);
  std::swap(FSortIdentity, Other.FSortIdentity);
  std::swap(FFreeFrom, Other.FFreeFrom);
}

void TStringArray::Assign(const TPersistent* Source) {
  const auto* S = dynamic_cast<const TStringArray*>(Source);
  if (S == nullptr) {
    TChangeNotifier<TComponent>::Assign(Source);
    return;
  }
  if (S == this) return;
  try {
    TStringArray Copy(nullptr);
    Copy.FNCol = S->FNCol;
    Copy.FNRow = S->FNRow;
    Copy.FRAllocated = S->FRAllocated;
    Copy.FFirstFree = S->FFirstFree;
    Copy.FPoiArray = S->FPoiArray;
    Copy.FSortIx = S->FSortIx;
    Copy.FStgPool.clear();
    for (const auto& Page : S->FStgPool) {
      Copy.FStgPool.push_back(std::make_unique_for_overwrite<TStringPool>());
      *Copy.FStgPool.back() = *Page;
    }
    Copy.FRowAttrib = S->FRowAttrib;
    Copy.FColAttrib = S->FColAttrib;
    Copy.FSortIdentity = S->FSortIdentity;
    Copy.FFreeFrom = S->FFreeFrom;
    SwapContents(Copy);
  } catch (const std::bad_alloc&) {
    throw EVYNDStructError(kNoMemory);
  }
  FAllocRowsBy = S->FAllocRowsBy;
  SetOnChange(S->OnChange());
  SetOnBeforeSortExchange(S->FOnBefSortExc);
  FOnPercentDone = S->FOnPercentDone;
}

void TStringArray::AssignTo(TPersistent* Dest) const {
  if (auto* D = dynamic_cast<TStringArray*>(Dest)) {
    D->Assign(this);
    return;
  }
  TChangeNotifier<TComponent>::AssignTo(Dest);
}

}  // namespace vyn
