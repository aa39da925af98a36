/*
 * Stores the list's strings in one vector, and every ordering decision goes through Compare, so
 * the case setting governs sorting, searching and duplicate detection alike. Bound bisects a
 * vector that is already sorted under Compare. AddTo uses Bound to place a string in a sorted
 * list, and Add, SetText and AddStrings all add through AddTo. The bulk operations fill a separate
 * vector and move it in only after every string has been accepted, so an EStringListError leaves
 * FStrings as it was. Changing the comparison, or turning sorting on, sorts the list again so that
 * the bisection stays valid.
 */
#include "vyn/platform/stringlist.h"

#include <algorithm>
#include <utility>

#include "vyn/platform/convert.h"
#include "vyn/platform/strings.h"

namespace vyn {

int TStringList::Compare(const String& A, const String& B) const {
  // Code-unit order. The result is reduced to -1, 0 or 1, since callers test only its sign or
  // zero.
  if (FCaseSensitive) return A.compare(B) < 0 ? -1 : (A == B ? 0 : 1);
  const std::size_t N = std::min(A.size(), B.size());
  for (std::size_t I = 0; I < N; ++I) {
    const char16_t X = AsciiLower(A[I]);
    const char16_t Y = AsciiLower(B[I]);
    if (X != Y) return X < Y ? -1 : 1;
  }
  // All compared units match, so the shorter string comes first: "ab" against "ABc" is equal over
  // two folded units and gives -1.
  return A.size() < B.size() ? -1 : (A.size() == B.size() ? 0 : 1);
}

std::size_t TStringList::Bound(const std::vector<String>& Strings, const String& S,
                               bool Upper) const {
  // Strings must already be sorted under Compare for the bisection to find the right place.
  const auto Less = [this](const String& A, const String& B) { return Compare(A, B) < 0; };
  const auto It = Upper ? std::upper_bound(Strings.begin(), Strings.end(), S, Less)
                        : std::lower_bound(Strings.begin(), Strings.end(), S, Less);
  return static_cast<std::size_t>(It - Strings.begin());
}

void TStringList::CheckIndex(Integer Index, Integer Limit) const {
  if (Index < 0 || Index >= Limit) {
    throw EStringListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  }
}

void TStringList::CheckUnsorted() const {
  if (FSorted) throw EStringListError(u"Operation not allowed on sorted list");
}

const String& TStringList::Strings(Integer Index) const {
  CheckIndex(Index, Count());
  return FStrings[static_cast<std::size_t>(Index)];
}

void TStringList::SetStrings(Integer Index, const String& S) {
  CheckIndex(Index, Count());
  CheckUnsorted();
  FStrings[static_cast<std::size_t>(Index)] = S;
}

Integer TStringList::AddTo(std::vector<String>& Strings, const String& S) const {
  if (!FSorted) {
    Strings.push_back(S);
    return static_cast<Integer>(Strings.size() - 1);
  }
  // First is where the first string equal to S would sit. If the string there compares equal, S is
  // a duplicate. With dupAccept the insertion moves past every equal string: adding "B" to
  // "a","b","b","c" with case ignored gives First 1, then upper bound 3, so the string is inserted
  // at 3 and 3 is returned.
  const std::size_t First = Bound(Strings, S, false);
  const bool Found = First < Strings.size() && Compare(Strings[First], S) == 0;
  std::size_t At = First;
  if (Found) {
    switch (FDuplicates) {
      case dupIgnore:
        return static_cast<Integer>(First);
      case dupError:
        throw EStringListError(u"String list does not allow duplicates");
      case dupAccept:
        At = Bound(Strings, S, true);
        break;
    }
  }
  Strings.insert(Strings.begin() + static_cast<std::ptrdiff_t>(At), S);
  return static_cast<Integer>(At);
}

Integer TStringList::Add(const String& S) {
  return AddTo(FStrings, S);
}

void TStringList::Insert(Integer Index, const String& S) {
  // A limit of Count() + 1 accepts Index == Count(), which appends.
  CheckIndex(Index, Count() + 1);
  CheckUnsorted();
  FStrings.insert(FStrings.begin() + Index, S);
}

void TStringList::Delete(Integer Index) {
  // Deleting is allowed on a sorted list, because removing a string cannot break the order.
  CheckIndex(Index, Count());
  FStrings.erase(FStrings.begin() + Index);
}

void TStringList::Clear() {
  FStrings.clear();
}

Integer TStringList::IndexOf(const String& S) const {
  if (FSorted) {
    // The lower bound lands on the first of a run of equal strings, which gives the same
    // first-match result as the linear search.
    const std::size_t I = Bound(FStrings, S, false);
    return I < FStrings.size() && Compare(FStrings[I], S) == 0 ? static_cast<Integer>(I) : -1;
  }
  for (std::size_t I = 0; I < FStrings.size(); ++I) {
    if (Compare(FStrings[I], S) == 0) return static_cast<Integer>(I);
  }
  return -1;
}

void TStringList::SetCaseSensitive(bool Value) {
  if (Value == FCaseSensitive) return;
  FCaseSensitive = Value;
  // An order under the old comparison need not hold under the new one. Case-sensitively "B" comes
  // before "a" (0x42 < 0x61), but with case ignored "a" must come first.
  if (FSorted) Sort();
}

void TStringList::SetSorted(bool Value) {
  // The list is sorted before the flag is set. Turning sorting off leaves the current order.
  if (Value && !FSorted) Sort();
  FSorted = Value;
}

void TStringList::Sort() {
  std::stable_sort(FStrings.begin(), FStrings.end(),
                   [this](const String& A, const String& B) { return Compare(A, B) < 0; });
}

String TStringList::Text() const {
  std::size_t Size = 0;
  // Two extra code units are counted per string for CR LF, so a single reserve covers the whole
  // text.
  for (const String& S : FStrings) Size += S.size() + 2;
  String T;
  T.reserve(Size);
  for (const String& S : FStrings) {
    T += S;
    T += u"\r\n";
  }
  return T;
}

void TStringList::SetText(const String& Value) {
  // Lines starts empty because SetText replaces the list. AddTo therefore applies the sorting and
  // duplicate rules among the new lines only, and FStrings changes only after every line has been
  // accepted.
  std::vector<String> Lines;
  std::size_t Start = 0;
  const std::size_t N = Value.size();
  while (Start < N) {
    std::size_t End = Start;
    while (End < N && Value[End] != u'\r' && Value[End] != u'\n') ++End;
    AddTo(Lines, Value.substr(Start, End - Start));
    if (End < N) {  // skip the line break: CR LF, or a single CR or LF
      // Tracing "a\r\nb": "a" ends at 1, CR LF is skipped to 3, and "b" ends at 4 = N, so the loop
      // stops. A final line break therefore never adds an empty line, while "\r\n" alone gives one
      // empty string.
      End += Value[End] == u'\r' && End + 1 < N && Value[End + 1] == u'\n' ? 2 : 1;
    }
    Start = End;
  }
  FStrings = std::move(Lines);
}

void TStringList::AddStrings(const TStringList& Source) {
  // Insertions go into the copy, so when Source is this list, iterating Source.FStrings is not
  // disturbed.
  std::vector<String> Strings = FStrings;
  for (const String& S : Source.FStrings) AddTo(Strings, S);
  FStrings = std::move(Strings);
}

void TStringList::Assign(const TPersistent* Source) {
  if (const auto* List = dynamic_cast<const TStringList*>(Source)) {
    if (List == this) return;
    // The strings are taken in the source's order without sorting again, together with the
    // source's settings that follow.
    FStrings = List->FStrings;
    FSorted = List->FSorted;
    FCaseSensitive = List->FCaseSensitive;
    FDuplicates = List->FDuplicates;
    return;
  }
  TPersistent::Assign(Source);
}

}  // namespace vyn
