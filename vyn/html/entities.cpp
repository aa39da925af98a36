/*
 * Writes characters as HTML entities and reads entities back: the HTMLLat1Entities names, the four
 * markup names plus "&apos;", and strict numeric forms. All reading goes through MatchEntity,
 * which resolves one whole "&...;" at a position to a single code point or reports 0.
 * HTMLEntityToAnsi accepts only a text that is exactly one such match, while ResolveHTMLEntities
 * applies it at each "&" and copies the text between matches. Names are found by binary search in
 * a sorted table built on first use, and AppendCodePoint turns each resolved code point back into
 * UTF-16. Writing goes through EntityOf, shared by AnsiToHTMLEntity and MakeStringHTMLCompatible.
 */
#include "vyn/html/entities.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "vyn/core/nametables.h"
#include "vyn/html/detail/entity.h"
#include "vyn/platform/strings.h"
#include "vyn/text/toolbox.h"

namespace vyn {

namespace {

constexpr char16_t kAmpersand = u'&';
constexpr char16_t kSemicolon = u';';
constexpr char16_t kNumberSign = u'#';
constexpr char32_t kFirstSurrogate = 0xD800;
constexpr char32_t kLastSurrogate = 0xDFFF;
constexpr char32_t kFirstSupplementary = 0x10000;

struct TNamedEntity {
  std::u16string_view Entity;  // "&amp;"
  char16_t Char;
};

// The markup characters that AnsiToHTMLEntity writes as entities.
constexpr std::array<TNamedEntity, 4> kMarkupEntities = {{
    {u"&amp;", u'&'},
    {u"&lt;", u'<'},
    {u"&gt;", u'>'},
    {u"&quot;", u'"'},
}};
// Read, never written: the apostrophe needs no entity in double-quoted attributes or text.
constexpr TNamedEntity kApostropheEntity = {u"&apos;", u'\''};

// The name of an entity: its text without "&" and ";".
constexpr std::u16string_view NameOf(std::u16string_view Entity) {
  return Entity.substr(1, Entity.size() - 2);
}

// Every named entity read, by name, sorted for binary search.
struct TNameTable {
  TNameTable() {
    for (const TNamedEntity& E : kMarkupEntities) Names.emplace_back(NameOf(E.Entity), E.Char);
    Names.emplace_back(NameOf(kApostropheEntity.Entity), kApostropheEntity.Char);
    for (auto C = HTMLLat1Entities.Low; C <= HTMLLat1Entities.High; ++C) {
      Names.emplace_back(NameOf(HTMLLat1Entities[C]), static_cast<char16_t>(C));
    }
    std::sort(Names.begin(), Names.end());
    // Longest bounds how far MatchEntity scans a name, so a long run of letters stops after
    // Longest + 1 characters instead of being read to its end.
    for (const auto& N : Names) Longest = std::max(Longest, N.first.size());
  }
  std::vector<std::pair<std::u16string_view, char16_t>> Names;
  std::size_t Longest = 0;
};

const TNameTable& Names() {
  // The function-local static builds the table once, on the first call, and C++ makes that
  // initialisation happen a single time even when first calls run concurrently.
  static const TNameTable Table;
  return Table;
}

// The entity AnsiToHTMLEntity writes for C; empty for a character written as itself.
std::u16string_view EntityOf(char16_t C) {
  if (C >= HTMLLat1Entities.Low && C <= HTMLLat1Entities.High) return HTMLLat1Entities[C];
  for (const TNamedEntity& E : kMarkupEntities) {
    if (E.Char == C) return E.Entity;
  }
  return {};
}

}  // namespace

namespace detail {

TNumericRef ScanNumericRef(std::u16string_view Text, std::size_t I) {
  const std::size_t N = Text.size();
  // Either case of x selects hexadecimal; "&#x;" then scans no digits and leaves Digits at 0.
  const bool Hex = I < N && (Text[I] == u'x' || Text[I] == u'X');
  if (Hex) ++I;
  const unsigned Base = Hex ? 16 : 10;
  TNumericRef Ref;
  for (; I < N && (Hex ? IsHexChar(Text[I]) : IsDigit(Text[I])); ++I, ++Ref.Digits) {
    // Past the largest code point the value only has to stay too large.
    if (Ref.Value <= kMaxCodePoint) {
      // Value grows only while it is at most 0x10FFFF, so it can reach at most 0x10FFFF * 16 + 15
      // and char32_t never overflows; "&#x110000000;" stays at 0x110000, which is still too large.
      Ref.Value = Ref.Value * Base + static_cast<char32_t>(HexDigitValue(Text[I]));
    }
  }
  Ref.End = I;
  return Ref;
}

std::size_t MatchEntity(std::u16string_view Text, std::size_t At, char32_t& Code) {
  const std::size_t N = Text.size();
  std::size_t I = At + 1;
  if (I >= N) return 0;
  if (Text[I] == kNumberSign) {
    const TNumericRef Ref = ScanNumericRef(Text, I + 1);
    I = Ref.End;
    const char32_t Value = Ref.Value;
    // Unlike MatchTextCharRef, this requires the ";": "&#65" is left as text.
    if (Ref.Digits == 0 || I >= N || Text[I] != kSemicolon) return 0;
    if (Value == 0 || Value > kMaxCodePoint ||
        (Value >= kFirstSurrogate && Value <= kLastSurrogate)) {
      return 0;
    }
    Code = Value;
    return I + 1 - At;
  }
  const TNameTable& Table = Names();
  const std::size_t First = I;
  while (I < N && I - First <= Table.Longest && IsDigitLetter(Text[I])) ++I;
  // I == First rejects "&;". The ";" must follow the name directly, so a run cut off at Longest +
  // 1 letters fails here because a letter stands at I.
  if (I == First || I >= N || Text[I] != kSemicolon) return 0;
  const std::u16string_view Name = Text.substr(First, I - First);
  const auto Found = std::lower_bound(Table.Names.begin(), Table.Names.end(), Name,
                                      [](const std::pair<std::u16string_view, char16_t>& E,
                                         std::u16string_view K) { return E.first < K; });
  if (Found == Table.Names.end() || Found->first != Name) return 0;
  Code = Found->second;
  return I + 1 - At;
}

void AppendCodePoint(String& Out, char32_t Code) {
  if (Code < kFirstSupplementary) {
    Out += static_cast<char16_t>(Code);
    return;
  }
  // For example, U+1F600 gives V = 0xF600, a high unit of 0xD800 + 0x3D = 0xD83D and a low unit of
  // 0xDC00 + 0x200 = 0xDE00.
  const char32_t V = Code - kFirstSupplementary;
  Out += static_cast<char16_t>(0xD800 + (V >> 10));
  Out += static_cast<char16_t>(0xDC00 + (V & 0x3FF));
}

}  // namespace detail

String AnsiToHTMLEntity(WideChar C) {
  const std::u16string_view Entity = EntityOf(C);
  return Entity.empty() ? String(1, C) : String(Entity);
}

String HTMLEntityToAnsi(const String& Entity) {
  char32_t Code = 0;
  // The match must cover the whole text: "&amp;x" matches 5 of its 6 characters and is returned
  // unchanged.
  if (Entity.empty() || Entity[0] != kAmpersand ||
      detail::MatchEntity(Entity, 0, Code) != Entity.size()) {
    return Entity;
  }
  String Out;
  detail::AppendCodePoint(Out, Code);
  return Out;
}

String ResolveHTMLEntities(const String& Text) {
  const std::u16string_view T = Text;
  String Out;
  Out.reserve(T.size());
  // Done is the end of the prefix of T that has already been copied to Out or replaced.
  std::size_t Done = 0;
  for (std::size_t At = T.find(kAmpersand); At != std::u16string_view::npos;
       At = T.find(kAmpersand, At + 1)) {
    char32_t Code = 0;
    const std::size_t Length = detail::MatchEntity(T, At, Code);
    if (Length == 0) continue;
    Out.append(T.substr(Done, At - Done));
    detail::AppendCodePoint(Out, Code);
    Done = At + Length;
    // At is set to Done - 1 because the loop's step searches from At + 1, so the search resumes
    // right after the reference and never looks inside the text it consumed.
    At = Done - 1;
  }
  Out.append(T.substr(Done));
  return Out;
}

String MakeStringHTMLCompatible(const String& Text) {
  String Out;
  Out.reserve(Text.size());
  for (const char16_t C : Text) {
    const std::u16string_view Entity = EntityOf(C);
    if (Entity.empty()) {
      Out += C;
    } else {
      Out += Entity;
    }
  }
  return Out;
}

}  // namespace vyn
