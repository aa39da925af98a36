// TStringArray: the display order and sorting.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <numeric>
#include <optional>

#include "vyn/core/errors.h"
#include "vyn/dstruct/detail/strpool.h"
#include "vyn/dstruct/strarray.h"
#include "vyn/platform/exceptions.h"
#include "vyn/platform/strings.h"

namespace vyn {
namespace {

using detail::FoldInPlace;
using detail::Ix;
using detail::kStrArrayNoMemory;
using detail::TextAt;

constexpr Integer kMaxInteger = std::numeric_limits<Integer>::max();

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
    for (WideChar& C : R) C = AsciiLower(C);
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
  TKeyReader(const detail::TPoolPages& Pool, Integer Rows, const Cardinal* Col, const Cardinal* Sec)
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
    return Column == nullptr ? std::string_view() : TextAt(FPool, Column[p - 1]);
  }

  const detail::TPoolPages& FPool;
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

// Round(K / Total * 100) with halves to even, computed exactly.
Integer Percent(Int64 K, Int64 Total) {
  Int64 Q = 100 * K / Total;
  const Int64 R = 100 * K % Total;
  if (2 * R > Total || (2 * R == Total && Q % 2 != 0)) ++Q;
  return static_cast<Integer>(std::min<Int64>(Q, kMaxInteger));
}

// The next comb-sort gap: g / 1.3 truncated, at least 1. 1.3 is the shrink factor Lacey and Box
// found best by experiment ("A Fast, Easy Sort", Byte, April 1991): smaller factors make more
// passes, larger ones leave more work to the passes of gap 1.
Integer NextGap(Integer G) {
  return std::max<Integer>(1, static_cast<Integer>(Int64{10} * G / 13));
}

}  // namespace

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
  const Integer N = FTable.NRow;
  Int64 Total = N;  // comparisons of the passes down to gap 1, and one more pass of gap 1
  for (Integer G = N; G > 1;) {
    G = NextGap(G);
    Total += N - G;
  }
  if (N > 1) {
    FTable.SortIdentity = false;
    // The order is this sort's while FOrderEdits stays at Owned: a handler that sets the order
    // ends the sort before its next exchange. Every resize sets it, so N stays the row count.
    const std::uint64_t Owned = ++FOrderEdits;
    // Without a hook the keys are the cells' texts, read straight from the pool; the reader is
    // made again when a handler changed the cells, the pool or the storage.
    const auto ColumnOf = [this](Integer c) {
      return c >= 0 && c <= FTable.NCol ? FTable.PoiArray[Ix(c)].data() : nullptr;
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
        const Integer A = PhysicalRow(I), B = PhysicalRow(I + G);
        int Cmp;
        FollowHook(Hook);
        if (Hook.Call) {
          Cmp = CompareByHook(A, B, Col, ColSec, Hook);
          if (FOrderEdits != Owned) break;
        } else {
          if (!Reader || ReaderEdits != FEdits) {
            Reader.emplace(FTable.StgPool, N, ColumnOf(Col),
                           ColSec > 0 ? ColumnOf(ColSec) : nullptr);
            ReaderEdits = FEdits;
          }
          Cmp = Reader->Compare(A, B);
        }
        if (Ascending ? Cmp > 0 : Cmp < 0) {
          SortEntry(I) = B;
          SortEntry(I + G) = A;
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
  if (FTable.SortIdentity) return;
  const std::size_t N = Ix(FTable.NRow);
  std::vector<Cardinal> Moved;
  std::vector<Byte> Attributes;
  // An order set by SetSortOrder may show a physical row twice: the display rows that repeat one.
  std::vector<Integer> Repeated;
  GuardAllocation<EVYNDStructError>(kStrArrayNoMemory, [&] {
    Moved.resize(N);
    Attributes.resize(N);
    std::vector<bool> Shown(N + 1);
    for (Integer r = 1; r <= FTable.NRow; ++r) {
      if (Shown[Ix(PhysicalRow(r))]) Repeated.push_back(r);
      Shown[Ix(PhysicalRow(r))] = true;
    }
  });
  for (Integer c = 0; c <= FTable.NCol; ++c) {
    for (Integer r = 1; r <= FTable.NRow; ++r) Moved[Ix(r - 1)] = CellAt(c, PhysicalRow(r));
    std::copy(Moved.begin(), Moved.end(), FTable.PoiArray[Ix(c)].begin());
  }
  for (Integer r = 1; r <= FTable.NRow; ++r) Attributes[Ix(r - 1)] = RowAttribAt(PhysicalRow(r));
  std::copy(Attributes.begin(), Attributes.end(), FTable.RowAttrib.begin());
  ResetSortIndex();
  ++FEdits;
  // A repeated row gets copies of the texts, so no two cells share a slot.
  for (const Integer p : Repeated) {
    for (Integer c = 0; c <= FTable.NCol; ++c) {
      const ShortString Text = ShortString::FromBytes(CellBytes(c, p));
      CellAt(c, p) = 0;
      StoreBytes(c, p, Text.Bytes());
    }
  }
}

Integer TStringArray::GetSortOrder(Integer ix) const {
  return ValidRow(ix) ? PhysicalRow(ix) : -1;
}

void TStringArray::SetSortOrder(Integer ix, Integer position) {
  if (!ValidRow(ix) || !ValidRow(position)) return;
  SortEntry(ix) = position;
  FTable.SortIdentity = false;
  ++FOrderEdits;
}

}  // namespace vyn
