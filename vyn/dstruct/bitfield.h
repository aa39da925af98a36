// Bit fields and byte matrices: TBitFld, a resizable array of bits with counting, searching,
// random filling, listing and bitwise combination; TByteMatrix, a two-dimensional array of bytes
// whose bytes also serve as eight bit planes, with mirroring and bitwise combination.
//
//   TBitFld Field(nullptr);           // Size 1000: the bits 0..1000, all clear
//   Field.SetBit(1000, true);
//   Field.CountTrueBits();            // 1
//   Field.FirstTrueBit();             // 1000
//   Field.RandomFill(500);            // exactly 500 of the 1001 positions set
//   TIntArray Clear;
//   Field.MakeListOfBits(Clear, false);  // the 501 indices whose bit is clear, ascending
//
//   TByteMatrix Planes(nullptr);      // 1 x 1, byte 0
//   Planes.Resize(640, 480);          // columns 1..640, rows 1..480
//   Planes.SetBit(1, 1, 7, true);     // byte at column 1, row 1 becomes 128
//   Planes.MirrorColumns();
//
// Indices: bits of a TBitFld count from 0; columns and rows of a TByteMatrix from 1, the bits of
// one of its bytes 0..7 (0 the least significant). Out-of-range indices never raise: reads give
// false or 0, writes are ignored. Only memory shortage raises, as EVYNDStructError
// "Component \"Name\": not enough memory on heap".
#pragma once

#include <cstddef>
#include <vector>

#include "vyn/core/changenotify.h"
#include "vyn/core/sharedtypes.h"
#include "vyn/platform/classes.h"
#include "vyn/platform/export.h"
#include "vyn/platform/types.h"

namespace vyn {

// The bitwise combinations of CombineWith, applied to a target byte a and a source byte b.
enum TLogicOp : Byte {
  loAND,     // a and b
  loOR,      // a or b
  loXOR,     // a xor b
  loANDNot,  // a and (not b)
  loORNot,   // a or (not b)
  loXORNot,  // a xor (not b)
};

// A resizable array of bits with the indices 0..Size, that is Size + 1 positions (not Size).
// Bit i is bit (i mod 8) of byte i div 8, the least significant bit first; the field keeps
// Size div 8 + 2 bytes. Positions beyond Size always read as clear: when the field shrinks, the
// bits that leave it are cleared, so they do not come back when it grows again. No events.
class VYN_API TBitFld : public TComponent {
 public:
  // Size 1000, all bits clear. Raises EVYNDStructError "not enough memory on heap" on memory
  // shortage.
  explicit TBitFld(TComponent* AOwner);

  Integer Size() const { return FSize; }
  // Ignored unless N > 0 and N differs from Size. Otherwise Size becomes N; the bits 0..min(old,
  // new Size) keep their values and every position added is clear. On memory shortage raises
  // EVYNDStructError "not enough memory on heap" and leaves the field unchanged.
  void SetSize(Integer N);

  // The bit at Ix; false outside 0..Size.
  bool GetBit(Integer Ix) const {
    return InRange(Ix) && (FBitArray[static_cast<std::size_t>(Ix) >> 3] >> (Ix & 7) & 1) != 0;
  }
  bool Bit(Integer Ix) const { return GetBit(Ix); }
  // Sets (Value true) or clears the bit at Ix; ignored outside 0..Size.
  void SetBit(Integer Ix, bool Value) {
    if (!InRange(Ix)) return;
    Byte& B = FBitArray[static_cast<std::size_t>(Ix) >> 3];
    const auto Mask = static_cast<Byte>(1u << (Ix & 7));
    B = Value ? static_cast<Byte>(B | Mask) : static_cast<Byte>(B & ~Mask);
  }
  // Inverts the bit at Ix; ignored outside 0..Size.
  void ToggleBit(Integer Ix) {
    if (!InRange(Ix)) return;
    FBitArray[static_cast<std::size_t>(Ix) >> 3] ^= static_cast<Byte>(1u << (Ix & 7));
  }

  // Clears every bit.
  void Clear();
  // Inverts every bit 0..Size.
  void Invert();
  // The number of set bits among 0..Size, counted with the processor's population count where it
  // has one. A field of 2^31 set positions (Size 2147483647, all set) reports 2147483647.
  Integer CountTrueBits() const;
  // The smallest index of a set bit, or -1 when no bit is set.
  Integer FirstTrueBit() const;
  // BitList receives, in ascending order, every index 0..Size whose bit equals State; its length
  // is their number.
  void MakeListOfBits(TIntArray& BitList, bool State) const;
  // When SecondBArray has the same Size, every bit of this field becomes Operation of itself and
  // the bit at the same index of SecondBArray. Otherwise (or for a null SecondBArray) nothing
  // happens. SecondBArray may be this field.
  void CombineWith(const TBitFld* SecondBArray, TLogicOp Operation);

  // Note the two overloads: RandomFill(50) sets 50 positions, RandomFill(50.0) half of them.
  //
  // Random filling with exactly n set positions, n = Percent clamped to 0..100, times 0.01, times
  // Size, rounded to the nearest integer with halves to even (a NaN Percent counts as 0). So 100
  // percent sets Size of the Size + 1 positions.
  void RandomFill(double Percent);
  // Random filling with exactly n = NBits clamped to 0..Size set positions.
  //
  // Both forms draw from the process-wide generator (Random()), so a seeded RandSeed gives the
  // same field every time. A draw picks the index Random() * Size rounded to the nearest
  // integer (halves to even), which covers 0..Size. When n > Size div 2 every bit is set and
  // drawn set bits are cleared until Size + 1 - n are clear; otherwise every bit is cleared and
  // drawn clear bits are set until n are set.
  void RandomFill(Integer NBits);

  // Nothing for a null Source; otherwise SetSize(Source->Size()) and a copy of all its bits.
  void Clone(const TBitFld* Source);
  // From a TBitFld: its Size and all its bits. Otherwise as TPersistent::Assign.
  void Assign(const TPersistent* Source) override;
  // When Dest is a TBitFld whose class is TBitFld itself or the class of this object, Dest takes
  // this field's Size and bits. Otherwise as TPersistent::AssignTo (EConvertError).
  void AssignTo(TPersistent* Dest) const override;

 private:
  bool InRange(Integer Ix) const { return Ix >= 0 && Ix <= FSize; }
  // Clears the bits beyond Size in the byte that holds bit Size and in the spare byte after it.
  void ClearTail();
  void CopyFrom(const TBitFld& Source);
  void FillWithRandomBits(Integer N);

  Integer FSize = 0;
  TBytes FBitArray;
};

// A two-dimensional array of bytes, columns 1..NrOfColumns and rows 1..NrOfRows (each at least
// 1), stored column by column. Every byte can also be used as eight bit planes, bits 0..7.
// Mutations other than CombineWith fire OnChange; Assign does not.
class VYN_API TByteMatrix : public TChangeNotifier<TComponent> {
 public:
  // 1 x 1 with the byte 0. Raises EVYNDStructError "not enough memory on heap" on memory
  // shortage.
  explicit TByteMatrix(TComponent* AOwner);

  Integer NrOfColumns() const { return FNrCols; }
  Integer NrOfRows() const { return FNrRows; }
  // Resize(N, NrOfRows()) with N below 1 taken as 1.
  void SetNrCols(Integer N);
  // Resize(NrOfColumns(), N) with N below 1 taken as 1.
  void SetNrRows(Integer N);

  // False, with nothing changed and no event, when both numbers equal the current ones or either
  // is below 1. Otherwise the matrix takes the new dimensions keeping the bytes of the part that
  // old and new share (the new bytes are 0), fires OnChange and returns true. On memory shortage
  // raises EVYNDStructError "not enough memory on heap" and leaves the matrix unchanged.
  bool Resize(Integer NrColumns, Integer NrRows);

  // The byte at column Ix, row Iy; 0 out of range.
  Byte GetByte(Integer Ix, Integer Iy) const { return InRange(Ix, Iy) ? FByteMat[At(Ix, Iy)] : 0; }
  // Stores Value at column Ix, row Iy and fires OnChange; ignored (no event) out of range.
  void SetByte(Integer Ix, Integer Iy, Byte Value);
  // Bit IxBit (0..7) of the byte at column Ix, row Iy; false when any index is out of range.
  bool GetBit(Integer Ix, Integer Iy, Integer IxBit) const;
  // Sets or clears bit IxBit of the byte at column Ix, row Iy and fires OnChange; ignored (no
  // event) when any index is out of range.
  void SetBit(Integer Ix, Integer Iy, Integer IxBit, bool Value);
  // Inverts bit IxBit of the byte at column Col, row Row and fires OnChange; ignored (no event)
  // when any index is out of range.
  void ToggleBit(Integer Col, Integer Row, Integer IxBit);
  // Every byte becomes Value; fires OnChange.
  void Fill(Byte Value);
  // Column k exchanges with column NrOfColumns + 1 - k; fires OnChange.
  void MirrorColumns();
  // Row k exchanges with row NrOfRows + 1 - k; fires OnChange.
  void MirrorRows();
  // When SecondByteMatrix has the same numbers of columns and rows, every byte becomes Operation
  // of itself and the byte at the same place in SecondByteMatrix. Otherwise (or for a null
  // SecondByteMatrix) nothing happens. No event fires. SecondByteMatrix may be this matrix.
  void CombineWith(const TByteMatrix* SecondByteMatrix, TLogicOp Operation);

  // From a TByteMatrix: its dimensions, all bytes and its OnChange handler; no event fires.
  // Otherwise as TPersistent::Assign. On memory shortage raises EVYNDStructError and leaves this
  // matrix unchanged.
  void Assign(const TPersistent* Source) override;
  // When Dest is a TByteMatrix whose class is TByteMatrix itself or the class of this object,
  // Dest takes this matrix as by Dest->Assign(this). Otherwise as TPersistent::AssignTo.
  void AssignTo(TPersistent* Dest) const override;

 private:
  bool InRange(Integer Ix, Integer Iy) const {
    return Ix >= 1 && Ix <= FNrCols && Iy >= 1 && Iy <= FNrRows;
  }
  std::size_t At(Integer Ix, Integer Iy) const {
    return static_cast<std::size_t>(Ix - 1) * static_cast<std::size_t>(FNrRows) +
           static_cast<std::size_t>(Iy - 1);
  }
  void CopyFrom(const TByteMatrix& Source);

  Integer FNrCols = 1;
  Integer FNrRows = 1;
  TBytes FByteMat;  // column-major: column c holds the bytes At(c, 1)..At(c, NrOfRows)
};

}  // namespace vyn
