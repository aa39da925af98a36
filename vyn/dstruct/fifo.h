// A byte FIFO and a string counter.
//
// TFifo is a first-in first-out ring of bytes that can also be peeked into, have a byte put back
// in front, or take a byte by force, dropping the oldest:
//
//   TFifo Fifo(nullptr);              // Size 256: holds up to 255 bytes
//   Fifo.PutByte(0x41);
//   Fifo.PutByte(0x42);
//   Byte B = 0;
//   Fifo.SenseByte(1, B);             // B == 0x42, nothing removed
//   Fifo.GetByte(B);                  // B == 0x41
//   Fifo.LoadBack(B);                 // 0x41 is again the next byte
//   Fifo.CountBytes();                // 2
//
// TStringAccu counts how often each distinct string was added, in order of first addition:
//
//   TStringAccu Words(nullptr);
//   for (const String& W : {u"a", u"b", u"a"}) Words.Add(W);
//   Words.Size();                     // 2
//   Words.Elem(1);                    // u"a"
//   Words.Count(1);                   // 2
//
// Neither class fires events. Indices: FIFO offsets count from 0, the entries of a TStringAccu
// from 1; an index out of range gives false, an empty string or 0. Only memory shortage raises,
// as EVYNDStructError with the component's name (see each constructor).
#pragma once

#include <deque>
#include <string_view>
#include <unordered_map>

#include "vyn/core/sharedtypes.h"
#include "vyn/platform/classes.h"
#include "vyn/platform/export.h"
#include "vyn/platform/types.h"

namespace vyn {

// A ring buffer of Size bytes. It is empty when its read and write positions are equal and full
// when the write position is one slot behind the read position, so it holds at most Size - 1
// bytes (255 by default). Every operation but SetSize takes constant time and allocates nothing.
class VYN_API TFifo : public TComponent {
 public:
  // An empty ring of 256 bytes. Raises EVYNDStructError "FIFO structure too large" on memory
  // shortage.
  explicit TFifo(TComponent* AOwner);

  Integer Size() const { return FLength; }
  // Ignored unless N > 0 and N differs from Size. Otherwise the ring becomes N bytes long and
  // keeps the bytes it holds, in order, as far as they fit: when it holds more than N - 1 bytes,
  // the N - 1 that would be read first stay and the rest (the newest) are dropped. On memory
  // shortage raises EVYNDStructError "FIFO structure too large" and leaves the FIFO unchanged.
  void SetSize(Integer N);

  // Appends InByte and returns true; returns false, storing nothing, when the FIFO is full.
  bool PutByte(Byte InByte);
  // Appends InByte even when the FIFO is full, by first dropping the oldest byte. Returns true
  // when a byte was dropped, false when there was room (InByte is stored either way).
  bool ForceByte(Byte InByte);
  // Puts InByte back in front of the read end, so that it is the next byte read, and returns
  // true; returns false, changing nothing, when the FIFO is full.
  bool LoadBack(Byte InByte);
  // Removes the oldest byte into OutByte and returns true; returns false, leaving OutByte alone,
  // when the FIFO is empty.
  bool GetByte(Byte& OutByte);
  // Copies the byte Ix places after the read end (0 is the next byte GetByte would return) into
  // OutByte without removing it, and returns true; returns false, leaving OutByte alone, when Ix
  // is not in 0..CountBytes() - 1.
  bool SenseByte(Integer Ix, Byte& OutByte) const;
  // The number of bytes held, 0..Size - 1.
  Integer CountBytes() const;
  // Empties the FIFO.
  void Clear();

 private:
  bool Full() const { return Advance(FInPoi) == FOutPoi; }
  Integer Advance(Integer Poi) const { return Poi + 1 == FLength ? 0 : Poi + 1; }

  Integer FInPoi = 0;   // write position, 0..FLength - 1
  Integer FOutPoi = 0;  // read position, 0..FLength - 1
  Integer FLength = 0;
  TBytes FData;
};

// Collects strings and counts how often each distinct string was added: a frequency table in
// order of first addition. Strings compare exactly (case-sensitive, code unit by code unit).
class VYN_API TStringAccu : public TComponent {
 public:
  // Empty. Raises EVYNDStructError "not enough memory on heap" on memory shortage.
  explicit TStringAccu(TComponent* AOwner);

  // The number of distinct strings.
  Integer Size() const { return static_cast<Integer>(FCntArray.size()); }
  // Counts AString once more: the count of an equal held string grows by one (it stops at
  // 2147483647); a new string is appended with the count 1. Takes constant time on average. On
  // memory shortage raises EVYNDStructError "not enough memory on heap" and changes nothing.
  void Add(const String& AString);
  // The Ix-th distinct string (1..Size); empty out of range.
  String GetString(Integer Ix) const;
  String Elem(Integer Ix) const { return GetString(Ix); }
  // How often the Ix-th distinct string was added (1..Size); 0 out of range.
  Integer GetCount(Integer Ix) const;
  Integer Count(Integer Ix) const { return GetCount(Ix); }
  // Forgets every string.
  void Clear();

 private:
  std::deque<String> FStrArray;  // a deque, so that the views in FIndex stay valid as it grows
  TIntArray FCntArray;
  std::unordered_map<std::u16string_view, Integer> FIndex;  // string -> 0-based entry
};

}  // namespace vyn
