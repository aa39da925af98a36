#include "vyn/text/toolbox.h"

#include "vyn/platform/strings.h"
#include "vyn/text/detail/find.h"

namespace vyn {

String ReplaceStringInString(const String& Text, const String& Old, const String& New,
                             bool IgnoreCase) {
  if (Old.empty()) return Text;
  // ASCII folding keeps every length, so positions found in the folded copy hold in Text.
  const String Folded = IgnoreCase ? LowerCase(Text) : String();
  const String FoldedOld = IgnoreCase ? LowerCase(Old) : String();
  const std::u16string_view Haystack = IgnoreCase ? Folded : Text;
  const detail::TTextFinder Finder(IgnoreCase ? std::u16string_view(FoldedOld) : Old);

  std::size_t Hit = Finder.Find(Haystack, 0);
  if (Hit == detail::TTextFinder::npos) return Text;
  String Result;
  Result.reserve(Text.size());
  std::size_t Done = 0;  // Text[0, Done) has been handled
  // The next search starts behind the inserted text: in Text, right behind the occurrence.
  for (; Hit != detail::TTextFinder::npos; Hit = Finder.Find(Haystack, Done)) {
    Result.append(Text, Done, Hit - Done).append(New);
    Done = Hit + Old.size();
  }
  Result.append(Text, Done);
  return Result;
}

Integer CountStringInString(const String& Pattern, const String& Text, bool CaseSensitive) {
  const String P = CaseSensitive ? Pattern : LowerCase(Pattern);
  const String T = CaseSensitive ? Text : LowerCase(Text);
  const detail::TTextFinder Finder(P);
  Integer Count = 0;
  for (std::size_t Hit = Finder.Find(T, 0); Hit != detail::TTextFinder::npos;
       Hit = Finder.Find(T, Hit + P.size())) {
    ++Count;
  }
  return Count;
}

}  // namespace vyn
