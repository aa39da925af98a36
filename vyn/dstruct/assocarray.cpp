/*
 * Implements TAssocArray. Keys and values sit in two parallel vectors in entry order, and a
 * separate open-addressing index maps key hashes to 0-based entry numbers. Every lookup goes
 * through Find, which calls SyncIndex so the index matches the current IgnoreCase folding and then
 * probes with FindHashed. Add, Remove and SetKeys keep the index in step with the arrays by
 * inserting, erasing or renumbering slots. XML output is built by WriteValue, while input goes
 * through ParseBody and ReadValue into local vectors that replace the entries only when the whole
 * element parses.
 */
#include "vyn/dstruct/assocarray.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "vyn/core/errors.h"
#include "vyn/core/univconst.h"
#include "vyn/dstruct/detail/floattext.h"
#include "vyn/dstruct/detail/xmltext.h"
#include "vyn/platform/strings.h"
#include "vyn/streams/detail/attributes.h"
#include "vyn/streams/detail/numbertext.h"
#include "vyn/streams/primitives.h"
#include "vyn/streams/tagreader.h"
#include "vyn/text/toolbox.h"

namespace vyn {
namespace {

// The message GuardAllocation attaches to EVYNDStructError when Reserve, Add or SetKeys cannot
// allocate.
constexpr const char16_t* kNoMemory = u"not enough memory for the associative array";
// The Granularity at construction, and also the floor on what Reserve takes at once while entries
// are few.
constexpr Integer kDefaultGranularity = 1024;
// An exponent above this is as good as infinite for a Double; further digits are dropped.

// The tags inside an assocarray element; the last entry stands for every other tag.
const std::vector<String> kAssocTags = {u"numentries", u"assoc", u"/assocarray", u"dummy"};
// Positions in kAssocTags as ReadNextTagInStream reports them; this order must match the vector
// above, with tgDummy last.
enum : Integer { tgNumEntries, tgAssoc, tgEndAssocArray, tgDummy };

// The kinds an assoc element may carry, each under its VarTypeAsText name.
constexpr TVarType kKinds[] = {varEmpty,  varNull,     varSmallint, varInteger, varSingle,
                               varDouble, varCurrency, varDate,     varBoolean, varShortInt,
                               varByte,   varWord,     varLongWord, varInt64,   varUInt64,
                               varString, varUString};

// ---------------------------------------------------------------------------------------------
// The index

// The hash of Key, with A..Z folded to a..z when Folded: four code units at a time, mixed by
// multiplication, then finished so that the low bits, which pick the slot, depend on every unit.
template <bool Folded>
std::uint32_t HashKey(std::u16string_view Key) noexcept {
  constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15u;
  // Folding through AsciiLower makes u"KEY" and u"key" hash alike, which the folded index needs
  // because SameTextAscii counts them as equal.
  auto Unit = [](char16_t C) -> std::uint64_t { return Folded ? AsciiLower(C) : C; };
  const char16_t* P = Key.data();
  const std::size_t N = Key.size();
  // Seeding with the length keeps u"a" and u"a\0" apart, although both pack the same tail word.
  std::uint64_t H = N * kMul;
  std::size_t I = 0;
  // Full blocks put units at bits 0, 16, 32 and 48 of one word: u"abcde" is one block plus a
  // one-unit tail.
  for (; I + 4 <= N; I += 4) {
    const std::uint64_t W =
        Unit(P[I]) | Unit(P[I + 1]) << 16 | Unit(P[I + 2]) << 32 | Unit(P[I + 3]) << 48;
    H = (H ^ W) * kMul;
    // Folds the high half down after each multiply, so the low bits that choose a slot see the
    // whole product.
    H ^= H >> 32;
  }
  if (I < N) {
    std::uint64_t W = 0;
    for (int Shift = 0; I < N; ++I, Shift += 16) W |= Unit(P[I]) << Shift;
    H = (H ^ W) * kMul;
  }
  // The final mix runs even for an empty key, whose hash then comes from the seed 0 alone.
  H ^= H >> 29;
  H *= 0xBF58476D1CE4E5B9u;
  H ^= H >> 32;
  return static_cast<std::uint32_t>(H);
}

// The table size for N entries: the smallest power of two that keeps it at most half full.
std::size_t IndexSizeFor(std::size_t N) {
  // E.g. N = 100 gives 200, rounded up to 256 slots; N = 3 gives the floor of 16. At least half
  // the slots stay free, so every probe loop meets a free slot and ends.
  return std::bit_ceil(std::max<std::size_t>(2 * N, 16));
}

// ---------------------------------------------------------------------------------------------
// Number scan of a text (ResolveAsNumber)

// The number at the start of Text, as ResolveAsNumber describes it.
Double ScanNumber(std::u16string_view Text) {
  std::string Taken;  // the characters of the number, upper-cased, sign included
  // A text that does not start a number gives 0 before any clean-up.
  if (!detail::WalkFloatText(Text, true, &Taken)) return 0.0;
  // A dangling exponent mark ("2E", "2E-") carries no exponent.
  if (Taken.size() > 1 && (Taken.back() == '+' || Taken.back() == '-') &&
      Taken[Taken.size() - 2] == 'E') {
    Taken.pop_back();
  }
  if (!Taken.empty() && Taken.back() == 'E') Taken.pop_back();
  // What remains may hold only signs, separators or a mark; without a digit it carries no value.
  if (Taken.find_first_of("0123456789") == std::string::npos) return 0.0;  // ".", "-.E5"
  const auto Max = static_cast<Double>(uc_MaxDouble);
  // Clamping turns an overflowing scan such as an infinity into +-uc_MaxDouble.
  return std::clamp(detail::ConvertNumberText(Taken), -Max, Max);
}

// The integer kinds, which ResolveAsNumber and ResolveAsInt convert through the variant, and the
// two string kinds, which they scan.
bool IsIntegerKind(TVarType Kind) {
  // Single, Double and Currency are left out here; ResolveAsNumber tests them itself, and
  // ResolveAsInt gives 0 for them.
  switch (Kind) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varUInt64:
      return true;
    default:
      return false;
  }
}
bool IsStringKind(TVarType Kind) {
  return Kind == varString || Kind == varUString;
}

// The integer at the start of Text, as ResolveAsInt describes it.
Integer ScanInteger(std::u16string_view Text) {
  std::size_t I = 0;
  while (I < Text.size() && Text[I] == u' ') ++I;
  bool Negative = false;
  // Only one sign is taken; a second sign ends the scan with Value 0.
  if (I < Text.size() && (Text[I] == u'+' || Text[I] == u'-')) Negative = Text[I++] == u'-';
  std::uint32_t Value = 0;
  for (; I < Text.size() && Text[I] >= u'0' && Text[I] <= u'9'; ++I) {
    // Unsigned arithmetic wraps modulo 2^32 rather than overflowing: "4294967297" ends as 1.
    Value = Value * 10u + static_cast<std::uint32_t>(Text[I] - u'0');
  }
  // E.g. "-42": Value 42 becomes 4294967254, which the cast turns into -42.
  if (Negative) Value = 0u - Value;
  return static_cast<Integer>(Value);
}

// ---------------------------------------------------------------------------------------------
// Attribute texts

// ---------------------------------------------------------------------------------------------
// Values in the XML format

// Text as ASCII, or false when it holds anything else.
bool ToAscii(std::u16string_view Text, std::string& Out) {
  Out.clear();
  for (const WideChar C : Text) {
    // from_chars reads only char text, so any unit beyond 0x7F makes the whole parse fail.
    if (C > 0x7F) return false;
    Out.push_back(static_cast<char>(C));
  }
  return true;
}

void AppendAscii(String& Out, std::string_view Ascii) {
  Out.append(Ascii.begin(), Ascii.end());
}

// A whole text that from_chars reads completely.
template <typename T, typename... Args>
bool ParseWhole(std::u16string_view Text, T& Value, Args... Extra) {
  std::string A;
  // An empty val is rejected, so numeric kinds written with an empty text cannot be read back.
  if (Text.empty() || !ToAscii(Text, A)) return false;
  const auto [Ptr, Ec] = std::from_chars(A.data(), A.data() + A.size(), Value, Extra...);
  // The whole text must be consumed: "12x", " 12" and "+12" all fail, as from_chars accepts
  // neither blanks nor a leading plus.
  return Ec == std::errc() && Ptr == A.data() + A.size();
}

template <typename T>
String NumberText(T Value) {
  // 64 characters exceed the longest shortest-round-trip text of a double and any 64-bit integer.
  char Buf[64];
  const auto End = std::to_chars(Buf, Buf + sizeof(Buf), Value).ptr;
  String Out;
  AppendAscii(Out, std::string_view(Buf, static_cast<std::size_t>(End - Buf)));
  return Out;
}

template <typename U>
String BitsText(U Bits) {
  constexpr int Digits = sizeof(U) * 2;
  String Out(Digits, u'0');
  // Fills digits from the right, four bits at a time: a uint32_t 0x3F800000 gives "3F800000".
  for (int I = Digits - 1; I >= 0; --I, Bits >>= 4) Out[I] = u"0123456789ABCDEF"[Bits & 0xF];
  return Out;
}

// Exactly sizeof(U) * 2 hexadecimal digits.
template <typename U>
bool ParseBits(std::u16string_view Text, U& Bits) {
  // Exactly 8 digits for Single and 16 for Double or Date; the base-16 parse accepts either letter
  // case.
  if (Text.size() != sizeof(U) * 2) return false;
  return ParseWhole(Text, Bits, 16);
}

// The exact decimal text of a currency amount ("-12.5", "0.0001") as the scaled Int64.
bool ParseCurrency(std::u16string_view Text, Int64& Scaled) {
  // E.g. "-12.5": Magnitude 12, then 125 with one decimal, scaled by 1000 to 125000, stored as
  // -125000. "12." and ".5" are rejected.
  std::size_t I = 0;
  const bool Negative = !Text.empty() && Text[0] == u'-';
  if (Negative) ++I;
  UInt64 Magnitude = 0;
  std::size_t Digits = 0;
  for (; I < Text.size() && Text[I] >= u'0' && Text[I] <= u'9'; ++I, ++Digits) {
    // Checked before multiplying, so Magnitude * 10 + 9 cannot wrap.
    if (Magnitude > (std::numeric_limits<UInt64>::max() - 9) / 10) return false;
    Magnitude = Magnitude * 10 + (Text[I] - u'0');
  }
  if (Digits == 0) return false;
  int Decimals = 0;
  if (I < Text.size() && Text[I] == u'.') {
    for (++I; I < Text.size() && Text[I] >= u'0' && Text[I] <= u'9'; ++I) {
      if (++Decimals > 4) return false;
      if (Magnitude > (std::numeric_limits<UInt64>::max() - 9) / 10) return false;
      Magnitude = Magnitude * 10 + (Text[I] - u'0');
    }
    if (Decimals == 0) return false;
  }
  if (I != Text.size()) return false;
  // Pads to exactly four decimals, the fixed scale of the stored Int64.
  for (; Decimals < 4; ++Decimals) {
    if (Magnitude > std::numeric_limits<UInt64>::max() / 10) return false;
    Magnitude *= 10;
  }
  constexpr UInt64 kMaxPositive = static_cast<UInt64>(std::numeric_limits<Int64>::max());
  // A negative amount may reach one more than Int64's maximum, so the minimum Int64 is
  // representable; the unsigned negation then yields it.
  if (Magnitude > kMaxPositive + (Negative ? 1 : 0)) return false;
  Scaled = Negative ? static_cast<Int64>(0 - Magnitude) : static_cast<Int64>(Magnitude);
  return true;
}

// An integer value of kind T from its decimal text.
template <typename T>
bool ParseIntValue(std::u16string_view Text, Variant& Out) {
  T Value{};
  if (!ParseWhole(Text, Value)) return false;
  Out = Variant(Value);
  return true;
}

// The val and bits attributes of one entry.
void WriteValue(String& Line, const Variant& V) {
  String Val, Bits;
  // Empty and Null leave both texts empty: val="" is still written and bits is omitted.
  switch (V.VarType()) {
    case varEmpty:
    case varNull:
      break;
    case varBoolean:
      Val = V.VBoolean() ? u"true" : u"false";
      break;
    case varSingle:
      Val = NumberText(V.VSingle());
      Bits = BitsText(std::bit_cast<std::uint32_t>(V.VSingle()));
      break;
    case varDouble:
      Val = NumberText(V.VDouble());
      Bits = BitsText(std::bit_cast<std::uint64_t>(V.VDouble()));
      break;
    case varDate:
      Val = NumberText(V.VDate());
      Bits = BitsText(std::bit_cast<std::uint64_t>(V.VDate()));
      break;
    case varUInt64:
      Val = NumberText(V.VUInt64());
      break;
    case varString:
    case varUString:
      Val = V.VString();
      break;
    // AsString gives exact decimal text for these kinds, which ParseIntValue and ParseCurrency
    // read back.
    default:  // the other integer kinds and Currency: their exact decimal text
      Val = V.AsString();
      break;
  }
  // Only val is escaped, since bits holds hexadecimal digits alone.
  Line += u" val=\"" + detail::EscapeXML(Val) + u'"';
  if (!Bits.empty()) Line += u" bits=\"" + Bits + u'"';
}

// The value of an entry from its kind and its (unescaped) val and bits attributes.
bool ReadValue(TVarType Kind, const String& Val, const String& Bits, Variant& Out) {
  switch (Kind) {
    case varEmpty:
      Out = Variant();
      return true;
    case varNull:
      Out = Variant::Null();
      return true;
    case varBoolean: {
      // The Boolean text is matched without regard to letter case, so "TRUE" reads as true.
      const String L = LowerCase(Val);
      if (L != u"true" && L != u"false") return false;
      Out = Variant(L == u"true");
      return true;
    }
    case varSmallint:
      return ParseIntValue<std::int16_t>(Val, Out);
    case varInteger:
      return ParseIntValue<std::int32_t>(Val, Out);
    case varShortInt:
      return ParseIntValue<std::int8_t>(Val, Out);
    case varByte:
      return ParseIntValue<std::uint8_t>(Val, Out);
    case varWord:
      return ParseIntValue<std::uint16_t>(Val, Out);
    case varLongWord:
      return ParseIntValue<std::uint32_t>(Val, Out);
    case varInt64:
      return ParseIntValue<std::int64_t>(Val, Out);
    case varUInt64:
      return ParseIntValue<std::uint64_t>(Val, Out);
    case varSingle: {
      float F = 0;
      // Bits wins over val; malformed bits fail the entry even if val would parse.
      if (!Bits.empty()) {
        std::uint32_t B = 0;
        if (!ParseBits(Bits, B)) return false;
        F = std::bit_cast<float>(B);
      } else if (!ParseWhole(Val, F, std::chars_format::general)) {
        return false;
      }
      Out = Variant(F);
      return true;
    }
    case varDouble:
    case varDate: {
      double D = 0;
      if (!Bits.empty()) {
        std::uint64_t B = 0;
        if (!ParseBits(Bits, B)) return false;
        D = std::bit_cast<double>(B);
      } else if (!ParseWhole(Val, D, std::chars_format::general)) {
        return false;
      }
      Out = Kind == varDate ? Variant::FromDate(D) : Variant(D);
      return true;
    }
    case varCurrency: {
      Int64 Scaled = 0;
      if (!ParseCurrency(Val, Scaled)) return false;
      Out = Variant::FromCurrency(Scaled);
      return true;
    }
    case varString:
      Out = Variant::FromAnsiString(Val);
      return true;
    case varUString:
      Out = Variant(Val);
      return true;
  }
  // Reached only by kinds outside the switch; KindFromName yields only kinds from kKinds.
  return false;
}

bool KindFromName(const String& Name, TVarType& Kind) {
  // Compares case-insensitively against VarTypeAsText of each kind in kKinds; any other name fails
  // the element.
  const String Wanted = LowerCase(Name);
  for (const TVarType K : kKinds) {
    if (LowerCase(VarTypeAsText(K)) == Wanted) {
      Kind = K;
      return true;
    }
  }
  return false;
}

// The body of an assocarray element: its entries, all or nothing.
bool ParseBody(const String& Body, std::vector<String>& Keys, std::vector<Variant>& Values) {
  // Copies the body into a memory stream so the stream-based tag reader can walk it from position
  // 0.
  TMemoryStream S;
  WriteStringStream(S, Body);  // the body came from bytes, so every character fits one
  S.SetPosition(0);
  // -1 means no numentries seen yet; a second numentries tag fails the element.
  Int64 Announced = -1;
  String Attributes, Contents;
  while (S.Position() < S.Size()) {
    switch (ReadNextTagInStream(S, kAssocTags, Attributes, Contents)) {
      case tgNumEntries: {
        Int64 N = 0;
        if (Announced >= 0 || !ParseWhole(ScanForXMLAttrib(Attributes, u"val"), N) || N < 0 ||
            N > std::numeric_limits<Integer>::max()) {
          return false;
        }
        Announced = N;
        break;
      }
      case tgAssoc: {
        TVarType Kind = varEmpty;
        Variant Value;
        if (!KindFromName(ScanForXMLAttrib(Attributes, u"type"), Kind) ||
            !ReadValue(Kind, detail::UnescapeXML(ScanForXMLAttrib(Attributes, u"val")),
                       ScanForXMLAttrib(Attributes, u"bits"), Value)) {
          return false;
        }
        // Keeps the entry count within Integer, since FNEntries and entry numbers are Integer.
        if (Keys.size() >= static_cast<std::size_t>(std::numeric_limits<Integer>::max())) {
          return false;
        }
        Keys.push_back(detail::UnescapeXML(ScanForXMLAttrib(Attributes, u"key")));
        Values.push_back(std::move(Value));
        break;
      }
      case tgEndAssocArray:
        // Jumping to the end ends the loop; anything after the closing tag is ignored.
        S.SetPosition(S.Size());
        break;
      default:  // other tags are stepped over
        break;
    }
  }
  // A missing count, or one that differs from the number of assoc tags, fails the element.
  return Announced >= 0 && static_cast<std::size_t>(Announced) == Keys.size();
}

}  // namespace

// ---------------------------------------------------------------------------------------------

TAssocArray::TAssocArray(TComponent* AOwner) : TComponent(AOwner) {
  Reserve(kDefaultGranularity);
}

void TAssocArray::Reserve(Integer NewCapacity) {
  // Memory is taken for at most about twice the entries held (or the default step), so that a
  // large Granularity costs nothing before entries need it; and it grows at least geometrically, so
  // that a small Granularity does not make every step copy all entries.
  auto Real = static_cast<std::size_t>(std::min<Int64>(
      NewCapacity, std::max<Int64>(2 * static_cast<Int64>(FNEntries) + 2, kDefaultGranularity)));
  // E.g. 2000 entries, capacity 1024, NewCapacity 3025: Real = min(3025, max(4002, 1024)) = 3025.
  // That exceeds 1024, so Real becomes max(3025, 2048) = 3025.
  if (Real > FKeyArray.capacity()) Real = std::max(Real, 2 * FKeyArray.capacity());
  GuardAllocation<EVYNDStructError>(*this, kNoMemory, [&] {
    FKeyArray.reserve(Real);
    FDataArray.reserve(Real);
  });
  // Records the requested capacity, which may exceed what the vectors reserved.
  FCapacity = NewCapacity;
}

void TAssocArray::SyncIndex() const {
  // The index is current when its folding matches IgnoreCase; ReadFromXMLStream breaks the match
  // on purpose to force a rebuild.
  if (FIndexFolded == FIgnoreCase) return;
  FIndexFolded = FIgnoreCase;
  const std::size_t Size = IndexSizeFor(static_cast<std::size_t>(FNEntries));
  try {
    // Swapping in a fresh all-free vector replaces the old slots at once.
    std::vector<TSlot>(Size).swap(FIndex);
  } catch (...) {
    // A partial index must not pass for a whole one: the next lookup starts again.
    FIndexFolded = !FIgnoreCase;
    throw;
  }
  FIndexUsed = 0;
  // IndexInsert is called without IndexReserveOne, because the new size already holds every entry
  // at most half full.
  for (Integer I = 0; I < FNEntries; ++I)
    IndexInsert(IndexHash(FKeyArray[static_cast<std::size_t>(I)]), I);
}

std::uint32_t TAssocArray::IndexHash(std::u16string_view Key) const noexcept {
  return FIndexFolded ? HashKey<true>(Key) : HashKey<false>(Key);
}

bool TAssocArray::IndexEqual(std::u16string_view Stored, std::u16string_view Key) const noexcept {
  return FIndexFolded ? SameTextAscii(Stored, Key) : Stored == Key;
}

Integer TAssocArray::FindHashed(std::u16string_view Key, std::uint32_t Hash) const noexcept {
  // An empty index occurs only when no slot has been allocated, and then it has no entries.
  if (FIndex.empty()) return -1;
  const std::size_t Mask = FIndex.size() - 1;
  Integer Found = -1;
  // Scans the whole run up to a free slot rather than stopping at the first match, so that among
  // equal keys the lowest entry number wins.
  for (std::size_t I = Hash & Mask;; I = (I + 1) & Mask) {
    const TSlot& S = FIndex[I];
    if (S.Pos < 0) return Found;
    // The hash and the lower number are checked before the string compare, so most slots cost no
    // key comparison.
    if (S.Hash == Hash && (Found < 0 || S.Pos < Found) &&
        IndexEqual(FKeyArray[static_cast<std::size_t>(S.Pos)], Key)) {
      Found = S.Pos;
    }
  }
}

Integer TAssocArray::Find(const String& Key) const {
  SyncIndex();
  return FindHashed(Key, IndexHash(Key));
}

void TAssocArray::IndexReserveOne() const {
  // Grows only when one more slot would make the table more than half full, e.g. at the ninth
  // insert into 16 slots.
  if (2 * (FIndexUsed + 1) <= FIndex.size()) return;
  std::vector<TSlot> Grown(IndexSizeFor(FIndexUsed + 1));
  const std::size_t Mask = Grown.size() - 1;
  // Rehashes into the larger table by the stored hashes alone; keys are not read again. The old
  // table stays intact until the swap.
  for (const TSlot& S : FIndex) {
    if (S.Pos < 0) continue;
    std::size_t I = S.Hash & Mask;
    while (Grown[I].Pos >= 0) I = (I + 1) & Mask;
    Grown[I] = S;
  }
  FIndex.swap(Grown);
}

void TAssocArray::IndexInsert(std::uint32_t Hash, Integer Pos) const noexcept {
  const std::size_t Mask = FIndex.size() - 1;
  std::size_t I = Hash & Mask;
  while (FIndex[I].Pos >= 0) I = (I + 1) & Mask;
  // Allocates nothing, so it runs after the arrays have grown without risking a half-done Add.
  FIndex[I] = TSlot{Hash, Pos};
  ++FIndexUsed;
}

std::size_t TAssocArray::SlotOf(std::uint32_t Hash, Integer Pos) const noexcept {
  const std::size_t Mask = FIndex.size() - 1;
  std::size_t I = Hash & Mask;
  while (FIndex[I].Pos != Pos) I = (I + 1) & Mask;
  return I;
}

void TAssocArray::IndexErase(std::uint32_t Hash, Integer Pos) const noexcept {
  // Removal with backward shift: every later slot of the run that may move into the hole (its
  // home slot is not between the hole and itself) does, so that no probe stops short of it.
  const std::size_t Mask = FIndex.size() - 1;
  std::size_t Hole = SlotOf(Hash, Pos);
  for (std::size_t I = (Hole + 1) & Mask; FIndex[I].Pos >= 0; I = (I + 1) & Mask) {
    const std::size_t Home = FIndex[I].Hash & Mask;
    // Distances are taken modulo the table size. E.g. mask 15, hole 3, I 5: home 4 gives 1 < 2, so
    // it stays; home 2 gives 3 >= 2, so it moves.
    if (((I - Home) & Mask) >= ((I - Hole) & Mask)) {
      FIndex[Hole] = FIndex[I];
      Hole = I;
    }
  }
  FIndex[Hole] = TSlot{};
  --FIndexUsed;
}

void TAssocArray::Add(const String& Key, const Variant& Value) {
  // Under the index's folding Key finds what its stored (perhaps lower-cased) form would find.
  SyncIndex();
  const std::uint32_t Hash = IndexHash(Key);
  // A replaced value keeps its stored key and leaves the capacity untouched.
  const Integer Found = FindHashed(Key, Hash);
  if (Found >= 0) {
    FDataArray[static_cast<std::size_t>(Found)] = Value;
    return;
  }
  // E.g. 1024 entries, capacity 1024 and Granularity 1024: Reserve(2049).
  if (FNEntries + 1 > FCapacity) {
    const Int64 Wanted = static_cast<Int64>(FNEntries) + 1 + FGranularity;
    Reserve(static_cast<Integer>(std::min<Int64>(Wanted, std::numeric_limits<Integer>::max())));
  }
  GuardAllocation<EVYNDStructError>(*this, kNoMemory, [&] {
    // The index grows first. If a push then fails, only a larger index remains, and it still holds
    // every entry.
    IndexReserveOne();
    // With IgnoreCase the hash of Key under folding equals that of its lowered form, so Hash still
    // fits the stored key.
    FKeyArray.push_back(FIgnoreCase ? LowerCase(Key) : Key);
    try {
      FDataArray.push_back(Value);
    } catch (...) {
      FKeyArray.pop_back();
      throw;
    }
  });
  // The new entry is numbered FNEntries before the count rises; IndexInsert cannot fail here.
  IndexInsert(Hash, FNEntries);
  ++FNEntries;
}

bool TAssocArray::Remove(const String& Key) {
  const Integer Pos = Find(Key);
  if (Pos < 0) return false;
  const Integer Last = FNEntries - 1;
  // The removed entry's slot goes first. Then the last entry's slot is renumbered while its key is
  // still at Last, since SlotOf hashes FKeyArray[Last].
  IndexErase(IndexHash(FKeyArray[static_cast<std::size_t>(Pos)]), Pos);
  if (Pos != Last) {
    FIndex[SlotOf(IndexHash(FKeyArray[static_cast<std::size_t>(Last)]), Last)].Pos = Pos;
    FKeyArray[static_cast<std::size_t>(Pos)] = std::move(FKeyArray[static_cast<std::size_t>(Last)]);
    FDataArray[static_cast<std::size_t>(Pos)] =
        std::move(FDataArray[static_cast<std::size_t>(Last)]);
  }
  FKeyArray.pop_back();
  FDataArray.pop_back();
  --FNEntries;
  return true;
}

Variant TAssocArray::Resolve(const String& Key) const {
  const Integer Pos = Find(Key);
  // Returns a copy of the stored value.
  return Pos < 0 ? Variant::Null() : FDataArray[static_cast<std::size_t>(Pos)];
}

String TAssocArray::ResolveAsString(const String& Key) const {
  const Integer Pos = Find(Key);
  if (Pos < 0) return String();
  return FDataArray[static_cast<std::size_t>(Pos)].AsString();  // Null gives ""
}

Double TAssocArray::ResolveAsNumber(const String& Key) const {
  const Integer Pos = Find(Key);
  if (Pos < 0) return 0.0;
  const Variant& V = FDataArray[static_cast<std::size_t>(Pos)];
  const TVarType Kind = V.VarType();
  // Integer kinds, Single, Double and Currency convert through the variant; texts are scanned, and
  // every other kind gives 0.
  if (IsIntegerKind(Kind) || Kind == varSingle || Kind == varDouble || Kind == varCurrency) {
    return V.AsDouble();
  }
  return IsStringKind(Kind) ? ScanNumber(V.VString()) : 0.0;
}

Integer TAssocArray::ResolveAsInt(const String& Key) const {
  const Integer Pos = Find(Key);
  if (Pos < 0) return 0;
  const Variant& V = FDataArray[static_cast<std::size_t>(Pos)];
  const TVarType Kind = V.VarType();
  if (IsIntegerKind(Kind)) return V.AsInteger();
  return IsStringKind(Kind) ? ScanInteger(V.VString()) : 0;
}

void TAssocArray::Clear() {
  // Swapping with empty vectors releases the memory, which clear() would keep.
  std::vector<String>().swap(FKeyArray);
  std::vector<Variant>().swap(FDataArray);
  std::vector<TSlot>().swap(FIndex);
  FIndexUsed = 0;
  // The empty index counts as current, so lookups do not rebuild it.
  FIndexFolded = FIgnoreCase;
  FNEntries = 0;
  FCapacity = 0;
  Reserve(FGranularity);
}

String TAssocArray::GetKeys(Integer Ix) const {
  if (Ix < 1 || Ix > FNEntries) return String();
  return FKeyArray[static_cast<std::size_t>(Ix - 1)];
}

void TAssocArray::SetKeys(Integer Ix, const String& V) {
  if (Ix < 1 || Ix > FNEntries) return;
  // The index must match the current folding before the old key's hash can find its slot.
  SyncIndex();
  String& Key = FKeyArray[static_cast<std::size_t>(Ix - 1)];
  const std::uint32_t OldHash = IndexHash(Key), NewHash = IndexHash(V);
  String NewKey;
  // The copy is made before the index changes, so a failed allocation leaves the entry and the
  // index unchanged.
  GuardAllocation<EVYNDStructError>(*this, kNoMemory, [&] { NewKey = V; });
  // Equal hashes leave the slot where it is, since a slot holds only the hash and the entry
  // number.
  if (OldHash != NewHash) {
    IndexErase(OldHash, Ix - 1);
    IndexInsert(NewHash, Ix - 1);
  }
  Key = std::move(NewKey);
}

Variant TAssocArray::GetValues(Integer Ix) const {
  // Out of range gives an empty text rather than Null, unlike Resolve for an absent key.
  if (Ix < 1 || Ix > FNEntries) return Variant(String());
  return FDataArray[static_cast<std::size_t>(Ix - 1)];
}

void TAssocArray::SetValues(Integer Ix, const Variant& V) {
  if (Ix < 1 || Ix > FNEntries) return;
  FDataArray[static_cast<std::size_t>(Ix - 1)] = V;
}

void TAssocArray::WriteToXMLStream(TStream& OutStream, bool CreateHeader,
                                   const String& DataID) const {
  // An empty argument falls back to the DataID property; the property itself is never changed
  // here.
  const String& Id = DataID.empty() ? FDataID : DataID;
  if (CreateHeader) WriteLnStream(OutStream, u"<?xml version=\"1.0\"?>");
  WriteLnStream(OutStream, u"");
  WriteLnStream(OutStream, u"<!-- TAssocArray / VYN Component Suite -->");
  WriteLnStream(OutStream, u"<assocarray sig=\"" + String(detail::kXMLSignature) + u"\" vers=\"" +
                               String(detail::kXMLVersion) + u"\" id=\"" + detail::EscapeXML(Id) +
                               u"\">");
  // The count is written before the entries, and ParseBody checks it against them.
  WriteLnStream(OutStream, u"  <numentries val=\"" + NumberText(FNEntries) + u"\" />");
  for (Integer I = 0; I < FNEntries; ++I) {
    const Variant& V = FDataArray[static_cast<std::size_t>(I)];
    String Line = u"  <assoc key=\"" + detail::EscapeXML(FKeyArray[static_cast<std::size_t>(I)]) +
                  u"\" type=\"" + VarTypeAsText(V.VarType()) + u'"';
    WriteValue(Line, V);
    Line += u" />";
    WriteLnStream(OutStream, Line);
  }
  WriteLnStream(OutStream, u"</assocarray>");
}

bool TAssocArray::ReadFromXMLStream(TStream& InStream, const String& DataID) {
  const String Wanted = LowerCase(StripLTBlanks(DataID));
  String Attributes, Body;
  // Each pass takes the next element; a wrong signature, version or id moves on to the one after.
  while (ScanStreamForXMLTag(InStream, u"assocarray", Attributes, Body)) {
    if (LowerCase(ScanForXMLAttrib(Attributes, u"sig")) !=
            LowerCase(String(detail::kXMLSignature)) ||
        ScanForXMLAttrib(Attributes, u"vers") != detail::kXMLVersion) {
      continue;
    }
    const String Id = detail::UnescapeXML(ScanForXMLAttrib(Attributes, u"id"));
    if (!Wanted.empty() && LowerCase(StripLTBlanks(Id)) != Wanted) continue;
    std::vector<String> Keys;
    std::vector<Variant> Values;
    try {
      // A matching but broken element ends the search with false; no later element is tried.
      if (!ParseBody(Body, Keys, Values)) return false;
      const auto N = static_cast<Integer>(Keys.size());
      // E.g. Granularity 1024: 10 entries give capacity 1024, and 2000 entries give 3024.
      const Integer Capacity =
          N <= FGranularity
              ? FGranularity
              : static_cast<Integer>(std::min<Int64>(static_cast<Int64>(N) + FGranularity,
                                                     std::numeric_limits<Integer>::max()));
      // Swapping moves the parsed vectors in without copying and ends their try-block work.
      FKeyArray.swap(Keys);
      FDataArray.swap(Values);
      FNEntries = N;
      FCapacity = Capacity;
      FDataID = Id;
      // Entries are read as written, not lowered, so the index is marked stale and rebuilt at the
      // next lookup.
      FIndexFolded = !FIgnoreCase;  // rebuilt at the next lookup
    } catch (const std::bad_alloc&) {
      return false;
    } catch (const std::length_error&) {
      return false;
    }
    return true;
  }
  return false;
}

Integer TAssocArray::AddXMLAttributes(const String& Attributes) {
  Integer Count = 0;
  std::size_t I = 0;
  String Name, Value;
  // Stops at the first outcome that is not an attribute, keeping the pairs already added.
  while (detail::ScanAttribute(Attributes, I, Name, Value) == detail::TAttrOutcome::Attribute) {
    // Each value is stored as a text through Add, so IgnoreCase lowers names, and a memory
    // shortage in Add raises out of this loop.
    Add(Name, Variant(Value));
    ++Count;
  }
  return Count;
}

}  // namespace vyn
