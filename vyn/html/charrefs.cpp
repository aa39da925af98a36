// Character references read as a browser reads them in text: the HTML5 names and the numeric
// forms with the replacements of the HTML standard.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vyn/html/detail/entity.h"
#include "vyn/html/detail/html5entities.inc"
#include "vyn/platform/detail/utf8.h"
#include "vyn/platform/strings.h"
#include "vyn/text/toolbox.h"

namespace vyn::detail {

namespace {

constexpr char16_t kSemicolon = u';';
constexpr char16_t kNumberSign = u'#';
constexpr char32_t kFirstC1 = 0x80;
constexpr char32_t kLastC1 = 0x9F;

constexpr std::string_view NameOf(const THtml5Entity& E) {
  return std::string_view(kHtml5EntityNames + E.NameAt, E.NameLength);
}

constexpr bool NamesSorted() {
  for (std::size_t I = 1; I < kHtml5EntityCount; ++I) {
    if (!(NameOf(kHtml5Entities[I - 1]) < NameOf(kHtml5Entities[I]))) return false;
  }
  return true;
}
static_assert(NamesSorted(), "kHtml5Entities must be sorted by name for binary search");

constexpr bool NamesInside() {
  for (const THtml5Entity& E : kHtml5Entities) {
    if (E.NameLength == 0 || E.NameLength > kHtml5LongestName ||
        E.NameAt + E.NameLength > sizeof(kHtml5EntityNames) - 1) {
      return false;
    }
    if (E.Legacy && E.NameLength > kHtml5LongestLegacyName) return false;
  }
  return true;
}
static_assert(NamesInside(), "every name of kHtml5Entities must lie in kHtml5EntityNames");

// The entry named Name, or nullptr.
const THtml5Entity* FindEntity(std::string_view Name) {
  const auto* End = kHtml5Entities + kHtml5EntityCount;
  const auto* Found =
      std::lower_bound(kHtml5Entities, End, Name,
                       [](const THtml5Entity& E, std::string_view Key) { return NameOf(E) < Key; });
  return Found != End && NameOf(*Found) == Name ? Found : nullptr;
}

// "&#..." at At: the reference's length and its code point, or 0.
std::size_t MatchNumeric(std::u16string_view Text, std::size_t At, char32_t& Code) {
  const std::size_t N = Text.size();
  const TNumericRef Ref = ScanNumericRef(Text, At + 2);
  if (Ref.Digits == 0) return 0;
  std::size_t I = Ref.End;
  const char32_t Value = Ref.Value;
  if (I < N && Text[I] == kSemicolon) ++I;
  if (Value == 0 || Value > kMaxCodePoint || IsSurrogate(Value)) {
    Code = kReplacementChar;
  } else if (Value >= kFirstC1 && Value <= kLastC1) {
    Code = Win1252Char(static_cast<std::uint8_t>(Value));
  } else {
    Code = Value;
  }
  return I - At;
}

}  // namespace

std::size_t MatchTextCharRef(std::u16string_view Text, std::size_t At, char32_t& First,
                             char32_t& Second) {
  const std::size_t N = Text.size();
  if (At + 1 >= N) return 0;
  if (Text[At + 1] == kNumberSign) {
    const std::size_t Length = MatchNumeric(Text, At, First);
    if (Length > 0) Second = 0;
    return Length;
  }
  // The name's characters, as far as a name of the list can reach.
  char Name[kHtml5LongestName + 1];
  std::size_t Run = 0;
  for (std::size_t I = At + 1; I < N && Run <= kHtml5LongestName && IsDigitLetter(Text[I]); ++I) {
    Name[Run++] = static_cast<char>(Text[I]);
  }
  const THtml5Entity* Found = nullptr;
  std::size_t Length = 0;
  if (Run <= kHtml5LongestName && At + 1 + Run < N && Text[At + 1 + Run] == kSemicolon) {
    Found = FindEntity(std::string_view(Name, Run));
    Length = Run + 2;
  }
  // Without a whole name and its ";", the longest legacy name at the start of the run.
  for (std::size_t L = std::min(Run, kHtml5LongestLegacyName); Found == nullptr && L > 0; --L) {
    const THtml5Entity* E = FindEntity(std::string_view(Name, L));
    if (E != nullptr && E->Legacy) {
      Found = E;
      Length = L + 1;
    }
  }
  if (Found == nullptr) return 0;
  First = Found->First;
  Second = Found->Second;
  return Length;
}

}  // namespace vyn::detail
