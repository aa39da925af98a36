/*
 * Implements the bit field and the byte matrix on plain byte arrays. In the bit field, bit i sits
 * in byte i div 8, and ClearTail keeps every bit beyond Size clear after each whole-byte
 * operation, so that counting, searching and listing can run over whole bytes or words. Each
 * allocation builds a new array inside GuardAllocation and swaps it in only on success, so memory
 * shortage leaves the object as it was. The matrix keeps its bytes column by column, and each
 * mutation except CombineWith ends with Changed.
 */
#include "vyn/dstruct/bitfield.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <typeinfo>

#include "vyn/core/errors.h"
#include "vyn/platform/random.h"

namespace vyn {

namespace {

constexpr char16_t kNoMemory[] = u"not enough memory on heap";
constexpr Integer kDefaultBitFldSize = 1000;

// Bytes of a field of Size: the bytes 0..Size div 8 hold the bits, one spare byte follows.
std::size_t BytesForSize(Integer Size) {
  // Size 1000 gives 1000 / 8 + 2 = 127 bytes: bit 1000 is bit 0 of byte 125, and byte 126 is the
  // spare.
  return static_cast<std::size_t>(Size) / 8 + 2;
}

std::uint64_t LoadWord(const Byte* P) {
  std::uint64_t W;
  // memcpy reads eight bytes from any alignment in native byte order.
  std::memcpy(&W, P, sizeof W);
  return W;
}

// The population count of the bytes [Data, Data + N). Inlined into both variants below, so the
// builtin expands to the processor's instruction in the one compiled for it.
[[gnu::always_inline]] inline std::uint64_t CountBitsInline(const Byte* Data, std::size_t N) {
  std::uint64_t Total = 0;
  std::size_t I = 0;
  // Whole eight-byte words first, then the leftover bytes one at a time; a population count does
  // not depend on byte order.
  for (; I + 8 <= N; I += 8)
    Total += static_cast<unsigned>(__builtin_popcountll(LoadWord(Data + I)));
  for (; I < N; ++I) Total += static_cast<unsigned>(__builtin_popcount(Data[I]));
  return Total;
}

std::uint64_t CountBitsPortable(const Byte* Data, std::size_t N) {
  return CountBitsInline(Data, N);
}

using TBitCounter = std::uint64_t (*)(const Byte*, std::size_t);

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("popcnt")]] std::uint64_t CountBitsPopcnt(const Byte* Data, std::size_t N) {
  return CountBitsInline(Data, N);
}

TBitCounter ChooseBitCounter() {
  // Fills in the processor data that __builtin_cpu_supports reads.
  __builtin_cpu_init();
  return __builtin_cpu_supports("popcnt") ? CountBitsPopcnt : CountBitsPortable;
}
#else
TBitCounter ChooseBitCounter() {
  return CountBitsPortable;
}
#endif

// The counter for this processor, chosen on first use.
std::uint64_t CountBits(const Byte* Data, std::size_t N) {
  // A function-local static is initialized once, even when threads race, so the processor check
  // runs on the first call only.
  static const TBitCounter Counter = ChooseBitCounter();
  return Counter(Data, N);
}

// A = A op B for N bytes; A and B may be the same bytes.
void CombineBytes(Byte* A, const Byte* B, std::size_t N, TLogicOp Operation) {
  const auto Apply = [&](auto Op) {
    for (std::size_t I = 0; I < N; ++I) A[I] = static_cast<Byte>(Op(A[I], B[I]));
  };
  switch (Operation) {
    case loAND:
      Apply([](unsigned X, unsigned Y) { return X & Y; });
      break;
    case loOR:
      Apply([](unsigned X, unsigned Y) { return X | Y; });
      break;
    case loXOR:
      Apply([](unsigned X, unsigned Y) { return X ^ Y; });
      break;
    case loANDNot:
      Apply([](unsigned X, unsigned Y) { return X & ~Y; });
      break;
    case loORNot:
      Apply([](unsigned X, unsigned Y) { return X | ~Y; });
      break;
    case loXORNot:
      Apply([](unsigned X, unsigned Y) { return X ^ ~Y; });
      break;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TBitFld

TBitFld::TBitFld(TComponent* AOwner) : TComponent(AOwner) {
  GuardAllocation<EVYNDStructError>(*this, kNoMemory,
                                    [&] { FBitArray.assign(BytesForSize(kDefaultBitFldSize), 0); });
  FSize = kDefaultBitFldSize;
}

void TBitFld::SetSize(Integer N) {
  // A size of zero or below is ignored, as is the current size.
  if (N <= 0 || N == FSize) return;
  // Shrinking 1000 to 10 keeps 3 bytes, but bits 11..15 and the spare byte still hold old values,
  // which ClearTail then clears. Growing copies all the old bytes, whose tail is already clear.
  const std::size_t Keep = std::min(FBitArray.size(), BytesForSize(N));
  // A new array, so that a failed allocation leaves the field as it was.
  TBytes Bytes = GuardAllocation<EVYNDStructError>(*this, kNoMemory, [&] {
    TBytes New(BytesForSize(N), 0);
    std::copy_n(FBitArray.begin(), Keep, New.begin());
    return New;
  });
  FBitArray.swap(Bytes);
  FSize = N;
  ClearTail();
}

void TBitFld::ClearTail() {
  const std::size_t Last = static_cast<std::size_t>(FSize) / 8;
  // The mask keeps bits 0..Size mod 8. For Size 10 it is (2 << 2) - 1 = 7, keeping bits 8..10 in
  // byte 1. For Size 15 it is 255, so the whole byte is kept.
  FBitArray[Last] &= static_cast<Byte>((2u << (FSize & 7)) - 1);
  FBitArray[Last + 1] = 0;
}

void TBitFld::Clear() {
  std::fill(FBitArray.begin(), FBitArray.end(), Byte{0});
}

void TBitFld::Invert() {
  // Whole bytes are flipped up to the one that holds bit Size, and ClearTail then clears the
  // positions beyond Size that were flipped on.
  for (std::size_t I = 0; I <= static_cast<std::size_t>(FSize) / 8; ++I) FBitArray[I] ^= 0xFF;
  ClearTail();
}

Integer TBitFld::CountTrueBits() const {
  // The bits beyond Size are always clear, so the whole array can be counted.
  const std::uint64_t N = CountBits(FBitArray.data(), FBitArray.size());
  // Saturates: Size INT_MAX with every bit set has 2^31 set positions, which does not fit in
  // Integer.
  return N > static_cast<std::uint64_t>(INT_MAX) ? INT_MAX : static_cast<Integer>(N);
}

Integer TBitFld::FirstTrueBit() const {
  const std::size_t N = FBitArray.size();
  std::size_t I = 0;
  // Because the tail is kept clear, any set bit found here lies within 0..Size.
  for (; I + 8 <= N; I += 8) {
    if (const std::uint64_t W = LoadWord(FBitArray.data() + I); W != 0) {
      return static_cast<Integer>(I * 8 + static_cast<std::size_t>(std::countr_zero(W)));
    }
  }
  for (; I < N; ++I) {
    if (const unsigned B = FBitArray[I]; B != 0) {
      return static_cast<Integer>(I * 8 + static_cast<std::size_t>(std::countr_zero(B)));
    }
  }
  return -1;
}

void TBitFld::MakeListOfBits(TIntArray& BitList, bool State) const {
  // Computed in 64 bits, since Size + 1 overflows Integer when Size is INT_MAX.
  const std::int64_t Positions = std::int64_t{FSize} + 1;
  const std::int64_t Set = CountBits(FBitArray.data(), FBitArray.size());
  BitList.clear();
  // Reserves the exact length: clear positions number Positions minus the set ones.
  BitList.reserve(static_cast<std::size_t>(State ? Set : Positions - Set));
  // For State false each byte is flipped so that clear bits become set ones. The flipped tail then
  // looks set, which the break below handles.
  const Byte Flip = State ? 0x00 : 0xFF;
  for (std::size_t I = 0; I <= static_cast<std::size_t>(FSize) / 8; ++I) {
    // B &= B - 1 drops the lowest set bit, so each byte yields its set bits in ascending order.
    for (unsigned B = FBitArray[I] ^ Flip; B != 0; B &= B - 1) {
      const std::int64_t Ix = static_cast<std::int64_t>(I * 8) + std::countr_zero(B);
      // Every later bit in this byte lies beyond Size as well, so the loop can stop here.
      if (Ix >= Positions) break;
      BitList.push_back(static_cast<Integer>(Ix));
    }
  }
}

void TBitFld::CombineWith(const TBitFld* SecondBArray, TLogicOp Operation) {
  if (SecondBArray == nullptr || SecondBArray->FSize != FSize) return;
  // Only bytes 0..Size div 8 are combined. The Not operations can set bits beyond Size, which
  // ClearTail clears.
  CombineBytes(FBitArray.data(), SecondBArray->FBitArray.data(),
               static_cast<std::size_t>(FSize) / 8 + 1, Operation);
  ClearTail();
}

void TBitFld::RandomFill(double Percent) {
  const double P = Percent >= 0 ? std::min(Percent, 100.0) : 0.0;  // NaN fails the test too
  // Size 1000 at 50 percent gives 500 bits. Size 5 at 50 percent gives 2.5, which rounds to 2.
  const double N = std::nearbyint(P * 0.01 * FSize);
  FillWithRandomBits(static_cast<Integer>(std::clamp(N, 0.0, static_cast<double>(FSize))));
}

void TBitFld::RandomFill(Integer NBits) {
  FillWithRandomBits(std::clamp(NBits, 0, FSize));
}

void TBitFld::FillWithRandomBits(Integer N) {
  const auto Draw = [this] { return static_cast<Integer>(std::nearbyint(Random() * FSize)); };
  // Works from whichever end needs fewer changes. With Size 1000 and n = 900, all 1001 positions
  // are set and 101 are then cleared.
  if (N > FSize / 2) {
    std::fill(FBitArray.begin(), FBitArray.end(), Byte{0xFF});
    // The 0xFF fill also sets the positions beyond Size, so they are cleared before any drawing.
    ClearTail();
    for (Integer ToClear = FSize + 1 - N; ToClear > 0;) {
      const Integer Ix = Draw();
      // A draw counts only when it changes a bit; drawing an index already cleared just draws
      // again.
      if (GetBit(Ix)) {
        SetBit(Ix, false);
        --ToClear;
      }
    }
  } else {
    Clear();
    for (Integer ToSet = N; ToSet > 0;) {
      const Integer Ix = Draw();
      if (!GetBit(Ix)) {
        SetBit(Ix, true);
        --ToSet;
      }
    }
  }
}

void TBitFld::CopyFrom(const TBitFld& Source) {
  if (&Source == this) return;
  // The copy is made into a local first, so this field stays untouched if it fails.
  TBytes Bytes =
      GuardAllocation<EVYNDStructError>(*this, kNoMemory, [&] { return Source.FBitArray; });
  FBitArray.swap(Bytes);
  FSize = Source.FSize;
}

void TBitFld::Clone(const TBitFld* Source) {
  if (Source != nullptr) CopyFrom(*Source);
}

void TBitFld::Assign(const TPersistent* Source) {
  // A null Source or a non-TBitFld yields null here, and the base class handles it.
  if (const auto* S = dynamic_cast<const TBitFld*>(Source)) {
    CopyFrom(*S);
  } else {
    TComponent::Assign(Source);
  }
}

void TBitFld::AssignTo(TPersistent* Dest) const {
  // Copying directly rather than through Dest->Assign keeps a class whose Assign defers to this
  // one from bouncing between the two without end.
  auto* D = dynamic_cast<TBitFld*>(Dest);
  // Copies only when Dest's exact class is TBitFld or this object's own class.
  if (D != nullptr && (typeid(*D) == typeid(TBitFld) || typeid(*D) == typeid(*this))) {
    D->CopyFrom(*this);
  } else {
    TComponent::AssignTo(Dest);
  }
}

// ---------------------------------------------------------------------------------------------
// TByteMatrix

TByteMatrix::TByteMatrix(TComponent* AOwner) : TChangeNotifier<TComponent>(AOwner) {
  GuardAllocation<EVYNDStructError>(*this, kNoMemory, [&] { FByteMat.assign(1, 0); });
}

void TByteMatrix::SetNrCols(Integer N) {
  Resize(std::max(N, 1), FNrRows);
}

void TByteMatrix::SetNrRows(Integer N) {
  Resize(FNrCols, std::max(N, 1));
}

bool TByteMatrix::Resize(Integer NrColumns, Integer NrRows) {
  // Returns false without any event when nothing would change or when either dimension is invalid.
  if ((NrColumns == FNrCols && NrRows == FNrRows) || NrColumns < 1 || NrRows < 1) return false;
  const auto NewRows = static_cast<std::size_t>(NrRows);
  const auto CommonRows = static_cast<std::size_t>(std::min(NrRows, FNrRows));
  TBytes Bytes = GuardAllocation<EVYNDStructError>(
      *this, kNoMemory, [&] { return TBytes(static_cast<std::size_t>(NrColumns) * NewRows, 0); });
  // At still uses the old FNrRows here, so the copy has to come before the dimensions are updated.
  // Going from 3 x 4 to 2 x 2, old column 2 starts at byte 4 and its new place starts at byte 2.
  for (Integer C = 1; C <= std::min(NrColumns, FNrCols); ++C) {
    std::copy_n(
        FByteMat.begin() + static_cast<std::ptrdiff_t>(At(C, 1)), CommonRows,
        Bytes.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(C - 1) * NewRows));
  }
  FByteMat.swap(Bytes);
  FNrCols = NrColumns;
  FNrRows = NrRows;
  Changed();
  return true;
}

void TByteMatrix::SetByte(Integer Ix, Integer Iy, Byte Value) {
  if (!InRange(Ix, Iy)) return;
  FByteMat[At(Ix, Iy)] = Value;
  Changed();
}

bool TByteMatrix::GetBit(Integer Ix, Integer Iy, Integer IxBit) const {
  return InRange(Ix, Iy) && IxBit >= 0 && IxBit <= 7 && (FByteMat[At(Ix, Iy)] >> IxBit & 1) != 0;
}

void TByteMatrix::SetBit(Integer Ix, Integer Iy, Integer IxBit, bool Value) {
  if (!InRange(Ix, Iy) || IxBit < 0 || IxBit > 7) return;
  Byte& B = FByteMat[At(Ix, Iy)];
  const auto Mask = static_cast<Byte>(1u << IxBit);
  B = Value ? static_cast<Byte>(B | Mask) : static_cast<Byte>(B & ~Mask);
  Changed();
}

void TByteMatrix::ToggleBit(Integer Col, Integer Row, Integer IxBit) {
  if (!InRange(Col, Row) || IxBit < 0 || IxBit > 7) return;
  FByteMat[At(Col, Row)] ^= static_cast<Byte>(1u << IxBit);
  Changed();
}

void TByteMatrix::Fill(Byte Value) {
  std::fill(FByteMat.begin(), FByteMat.end(), Value);
  Changed();
}

void TByteMatrix::MirrorColumns() {
  const auto Rows = static_cast<std::ptrdiff_t>(FNrRows);
  // Lo and Hi move toward each other, and an odd middle column stays in place. A column is
  // contiguous, so swap_ranges exchanges it whole.
  for (Integer Lo = 1, Hi = FNrCols; Lo < Hi; ++Lo, --Hi) {
    const auto First = FByteMat.begin() + static_cast<std::ptrdiff_t>(At(Lo, 1));
    std::swap_ranges(First, First + Rows,
                     FByteMat.begin() + static_cast<std::ptrdiff_t>(At(Hi, 1)));
  }
  Changed();
}

void TByteMatrix::MirrorRows() {
  const auto Rows = static_cast<std::ptrdiff_t>(FNrRows);
  for (Integer C = 1; C <= FNrCols; ++C) {
    const auto First = FByteMat.begin() + static_cast<std::ptrdiff_t>(At(C, 1));
    // The rows of one column are contiguous, so reversing that run mirrors the rows.
    std::reverse(First, First + Rows);
  }
  Changed();
}

void TByteMatrix::CombineWith(const TByteMatrix* SecondByteMatrix, TLogicOp Operation) {
  if (SecondByteMatrix == nullptr || SecondByteMatrix->FNrCols != FNrCols ||
      SecondByteMatrix->FNrRows != FNrRows) {
    return;
  }
  // Combines the whole array and calls no Changed.
  CombineBytes(FByteMat.data(), SecondByteMatrix->FByteMat.data(), FByteMat.size(), Operation);
}

void TByteMatrix::CopyFrom(const TByteMatrix& Source) {
  if (&Source == this) return;
  TBytes Bytes =
      GuardAllocation<EVYNDStructError>(*this, kNoMemory, [&] { return Source.FByteMat; });
  // Source's handler is copied and installed after the bytes and dimensions. Nothing calls
  // Changed, so no event fires.
  TNotifyEvent Handler = Source.OnChange();
  FByteMat.swap(Bytes);
  FNrCols = Source.FNrCols;
  FNrRows = Source.FNrRows;
  SetOnChange(std::move(Handler));
}

void TByteMatrix::Assign(const TPersistent* Source) {
  if (const auto* S = dynamic_cast<const TByteMatrix*>(Source)) {
    CopyFrom(*S);
  } else {
    TChangeNotifier<TComponent>::Assign(Source);
  }
}

void TByteMatrix::AssignTo(TPersistent* Dest) const {
  auto* D = dynamic_cast<TByteMatrix*>(Dest);
  // Copies only when Dest's exact class is TByteMatrix or this object's own class.
  if (D != nullptr && (typeid(*D) == typeid(TByteMatrix) || typeid(*D) == typeid(*this))) {
    D->CopyFrom(*this);
  } else {
    TChangeNotifier<TComponent>::AssignTo(Dest);
  }
}

}  // namespace vyn
