// TAssocArray: a map from text keys to Variant values that keeps its entries in insertion order,
// with lookups that optionally ignore the case of the keys, typed lookups, and XML persistence.
//
//   TAssocArray Map(nullptr);              // IgnoreCase true: keys are stored lower-cased
//   Map.Add(u"Alpha", 42);
//   Map.Add(u"ratio", String(u"3,25"));
//   Map.Resolve(u"ALPHA");                 // Variant 42
//   Map.ResolveAsNumber(u"ratio");         // 3.25 (point or comma)
//   Map.ResolveAsInt(u"missing");          // 0
//   Map.Keys(1);                           // u"alpha"
//   Map.Remove(u"alpha");                  // true; the last entry moves into the hole
//
//   TMemoryStream S;
//   Map.WriteToXMLStream(S, true, u"settings");
//   S.SetPosition(0);
//   TAssocArray Copy(nullptr);
//   Copy.ReadFromXMLStream(S, u"settings");    // true: the same entries in the same order
//
// Entries are numbered 1..NumEntries in the order they were added; Remove moves the last entry
// into the place of the removed one. Keys are compared code unit by code unit, or, while
// IgnoreCase is true, with the ASCII letters A..Z folded to lower case on both sides (a stored
// key that holds capitals, because it was set by SetKeys or added while IgnoreCase was false, is
// compared lower-cased). When several stored keys are equal, the lowest entry number wins.
// An index from keys to entry numbers keeps Add, Remove and Resolve at constant time on average;
// the results are those of comparing the entries one by one from entry 1. Changing IgnoreCase
// rebuilds the index at the next lookup (time linear in NumEntries).
//
// Capacity. The two arrays behind the entries grow in steps of Granularity: when an Add finds
// them full, they are resized to NumEntries + Granularity entries; Clear sets them back to
// Granularity entries. Capacity() shows the current size. Memory is taken as entries arrive (at
// most about twice what they need), so a large Granularity does not allocate up front.
//
// XML format. WriteToXMLStream writes one element, one line each, ended by CR LF (all ASCII):
//
//   <?xml version="1.0"?>                                  only when CreateHeader is true
//                                                          an empty line
//   <!-- TAssocArray / VYN Component Suite -->
//   <assocarray sig="VYNCSuite" vers="1.0" id="settings">
//     <numentries val="3" />
//     <assoc key="alpha" type="Integer" val="42" />
//     <assoc key="ratio" type="UnicodeString" val="3,25 &lt;approx.&gt;" />
//     <assoc key="pi" type="Double" val="3.141592653589793" bits="400921FB54442D18" />
//   </assocarray>
//
// - One "assoc" element per entry, in entry order, with the key exactly as stored, the kind of
//   the value named as VarTypeAsText names it (Empty, Null, Smallint, Integer, Single, Double,
//   Currency, Date, Boolean, ShortInt, Byte, Word, LongWord, Int64, UInt64, String,
//   UnicodeString) and the value: integers in decimal, Boolean "true" or "false", Currency as its
//   exact decimal text (up to 4 decimals), texts as they are, Empty and Null as "". Single,
//   Double and Date values carry their shortest round-trip decimal text in val and their bit
//   pattern (8 or 16 upper-case hexadecimal digits) in bits; the reader takes bits when present,
//   so every value, NaN payloads and -0 included, comes back bit for bit.
// - Attribute values (id, key, val) are escaped: "&" "<" ">" and the double quote as &amp; &lt;
//   &gt; &quot;, every other character outside U+0020..U+007E as a decimal reference &#N; (a
//   surrogate pair as one reference to its code point, a lone surrogate as its own code unit).
//   So any text survives, line breaks and characters beyond Latin-1 included.
//
// ReadFromXMLStream reads what WriteToXMLStream wrote, with the stream unit's tag reader, and
// accepts any layout of the same tags (line breaks, indentation, attribute order, letter case of
// tag and attribute names). It never raises for bad input; see the function's comment.
//
// No operation fires an event; the class has none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "vyn/platform/classes.h"
#include "vyn/platform/export.h"
#include "vyn/platform/stream.h"
#include "vyn/platform/types.h"
#include "vyn/platform/variant.h"

namespace vyn {

class VYN_API TAssocArray : public TComponent {
 public:
  // No entries, Granularity 1024, IgnoreCase true, DataID empty, capacity 1024.
  explicit TAssocArray(TComponent* AOwner);

  // Adds Key with Value as the last entry, or, when an equal key is stored already (see above),
  // replaces the value of the first such entry and keeps its key as it is. While IgnoreCase is
  // true a new key is stored lower-cased (A..Z only). On memory shortage raises EVYNDStructError
  // "not enough memory for the associative array" and changes nothing.
  void Add(const String& Key, const Variant& Value);
  // Removes the first entry whose key equals Key and returns true; the last entry then takes its
  // place. Returns false when no key is equal. The capacity stays.
  bool Remove(const String& Key);
  // The value of the first entry whose key equals Key; Null when there is none.
  Variant Resolve(const String& Key) const;
  // The value as text (Variant::AsString); empty when the key is absent or the value is Null.
  // A Date outside the calendar raises the platform's EConvertError.
  String ResolveAsString(const String& Key) const;
  // The value as a number. Absent, Null, Empty, Boolean, Date and other non-numeric kinds give 0.
  // Integer kinds, Single, Double and Currency give Variant::AsDouble (not clamped). Texts are
  // scanned from their start: leading blanks are skipped, then an optional sign, digits with "."
  // or "," as decimal separator (a separator at the end counts as ".0"), and an optional
  // exponent ("E" or "e", an optional sign, digits); the scan stops at the first character that
  // cannot continue the number and ignores the rest ("1.5e3xyz" is 1500; a dangling "E" or "E-"
  // is dropped: "2E" is 2). A text that does not begin with a number ("abc", "+", "E5") and one
  // with a second separator right after the fraction ("1.5.3", "1,5,3") give 0. Exponent digits
  // beyond a value of 4200 are dropped. The result is clamped to +-uc_MaxDouble; an exponent too
  // small gives 0.
  Double ResolveAsNumber(const String& Key) const;
  // The value as a 32-bit integer. Absent, Null and Empty give 0. Integer kinds give
  // Variant::AsInteger, which raises EConvertError for a value outside 32 bits. Texts: blanks
  // skipped, an optional "+" or "-", then decimal digits up to the first other character,
  // accumulated modulo 2^32 ("4294967297" is 1); no digits give 0 ("-42abc" is -42). Single,
  // Double, Currency, Boolean, Date and every other kind give 0.
  Integer ResolveAsInt(const String& Key) const;
  // No entries; the capacity becomes Granularity.
  void Clear();

  // The key of entry Ix (1..NumEntries), empty out of range.
  String GetKeys(Integer Ix) const;
  String Keys(Integer Ix) const { return GetKeys(Ix); }
  // Replaces the key of entry Ix with V exactly as given: not lower-cased and not checked against
  // the other keys, so two entries may then hold equal keys (the lower entry number wins in
  // lookups). Out of range does nothing.
  void SetKeys(Integer Ix, const String& V);
  // The value of entry Ix, or a Variant holding the empty text (not Null) out of range.
  Variant GetValues(Integer Ix) const;
  Variant Values(Integer Ix) const { return GetValues(Ix); }
  // Replaces the value of entry Ix; out of range does nothing.
  void SetValues(Integer Ix, const Variant& V);

  Integer NumEntries() const { return FNEntries; }
  // The number of entries the arrays hold room for (at least NumEntries).
  Integer Capacity() const { return FCapacity; }

  const String& DataID() const { return FDataID; }
  void SetDataID(const String& Value) { FDataID = Value; }
  bool IgnoreCase() const { return FIgnoreCase; }
  // Takes effect at once for every stored key (see the comparison rule above); stored keys are
  // not changed.
  void SetIgnoreCase(bool Value) { FIgnoreCase = Value; }
  Integer Granularity() const { return FGranularity; }
  // A negative value is taken as 0 (then the arrays grow exactly to NumEntries).
  void SetGranularity(Integer Value) { FGranularity = Value < 0 ? 0 : Value; }

  // Writes the entries as one assocarray element (format above) at the stream's position. The
  // element's id is DataID when it is not empty, else the DataID property. CreateHeader puts the
  // <?xml version="1.0"?> line first. Stream errors (EWriteError, ...) pass to the caller.
  void WriteToXMLStream(TStream& OutStream, bool CreateHeader, const String& DataID) const;
  // Reads, from the stream's position, the first assocarray element whose sig is VYNCSuite
  // (ASCII case ignored), whose vers is 1.0 and whose id equals DataID, compared with blanks
  // trimmed and ASCII case ignored; an empty DataID takes the first element (the DataID property
  // plays no part here, so successive reads with an empty DataID take successive elements). Other
  // elements, and tags inside the element that are not numentries, assoc or the closing tag, are
  // stepped over. Returns true when the element was read whole: a numentries count present and
  // equal to the number of assoc elements, each with a known kind and a value that is valid for
  // that kind. The array then holds exactly those entries in that order, keys as written (not
  // lower-cased, not merged: a file with equal keys keeps them all, and the first wins in lookups),
  // and its DataID property becomes the element's id. Otherwise (no such element, a broken element,
  // a stream that is not ours) returns false and the array is unchanged. Never raises for the
  // stream's content; a failing stream's own errors (EReadError, ...) pass to the caller. The
  // stream is left after the element that was read, or at its end.
  bool ReadFromXMLStream(TStream& InStream, const String& DataID);
  // Adds the name=value pairs of an attribute text, such as u"color=red size = 12 x=\"a b\"", as
  // string entries through Add, from left to right, and returns how many pairs it took (a pair
  // whose name is stored already replaces that value and still counts). The text is scanned with
  // the syntax of ScanForXMLAttrib: names trimmed, values as they stand (quoted or up to a blank,
  // nothing unescaped); the scan stops at the first malformed pair, keeping the pairs before it.
  Integer AddXMLAttributes(const String& Attributes);

 private:
  // One slot of the index: the hash of an entry's key as the index compares it, and the entry
  // number (0-based; -1 marks a free slot). The key itself is read from the entry.
  struct TSlot {
    std::uint32_t Hash = 0;
    Integer Pos = -1;
  };
  void SyncIndex() const;  // rebuilds the index after an IgnoreCase change
  // The hash and comparison of keys under the index's folding.
  std::uint32_t IndexHash(std::u16string_view Key) const noexcept;
  bool IndexEqual(std::u16string_view Stored, std::u16string_view Key) const noexcept;
  // The lowest entry number (0-based) whose key equals Key (Hash its IndexHash), or -1.
  Integer FindHashed(std::u16string_view Key, std::uint32_t Hash) const noexcept;
  Integer Find(const String& Key) const;  // 0-based entry, or -1
  // Makes room for one more slot; may raise std::bad_alloc and then leaves the index as it was.
  void IndexReserveOne() const;
  // Adds entry Pos under Hash; IndexReserveOne must have made room, so it allocates nothing.
  void IndexInsert(std::uint32_t Hash, Integer Pos) const noexcept;
  void IndexErase(std::uint32_t Hash, Integer Pos) const noexcept;
  // The slot of entry Pos, whose key has Hash (it must be in the index).
  std::size_t SlotOf(std::uint32_t Hash, Integer Pos) const noexcept;
  void Reserve(Integer NewCapacity);

  Integer FNEntries = 0;
  std::vector<Variant> FDataArray;
  std::vector<String> FKeyArray;
  Integer FGranularity = 1024;
  bool FIgnoreCase = true;
  String FDataID;
  Integer FCapacity = 0;
  // The index: an open-addressing table (linear probing, at most half full, a power of two in
  // size) of every entry number, built for the IgnoreCase setting in FIndexFolded. Equal keys
  // (SetKeys may make them) each have their slot; a lookup takes the lowest entry number among
  // them, so it reads every slot up to the next free one.
  mutable std::vector<TSlot> FIndex;
  mutable std::size_t FIndexUsed = 0;
  mutable bool FIndexFolded = true;
};

}  // namespace vyn
