// The occurrence search under ReplaceStringInString and CountStringInString: results on ordinary
// and adversarial texts, checked against a plain reference search.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "vyn/text/toolbox.h"

namespace vyn {
namespace {

// A straightforward non-overlapping count, the reference.
Integer ReferenceCount(const String& P, const String& T) {
  if (P.empty()) return 0;
  Integer N = 0;
  for (std::size_t I = T.find(P); I != String::npos; I = T.find(P, I + P.size())) ++N;
  return N;
}

TEST(CountStringInString, MatchesAPlainSearchOnRandomAndPeriodicTexts) {
  std::mt19937 Gen(7);
  for (int Round = 0; Round < 400; ++Round) {
    // A two-letter alphabet makes near-misses and periodic patterns common.
    String T(Gen() % 300, u'a'), P(1 + Gen() % 12, u'a');
    for (auto& C : T) C = Gen() % 5 ? u'a' : u'b';
    for (auto& C : P) C = Gen() % 4 ? u'a' : u'b';
    SCOPED_TRACE(Round);
    EXPECT_EQ(CountStringInString(P, T, true), ReferenceCount(P, T));
  }
}

TEST(ReplaceStringInString, PeriodicWorstCaseGivesTheRightResult) {
  // "aaa...ab" in "aaa...a": every start is a near miss; the search must still be right (and, by
  // construction, linear).
  const String Text(200000, u'a');
  const String Pattern = String(1000, u'a') + u"b";
  EXPECT_EQ(ReplaceStringInString(Text, Pattern, u"x", false), Text);
  EXPECT_EQ(CountStringInString(Pattern, Text + u"b", true), 1);
  EXPECT_EQ(ReplaceStringInString(Text + u"b", Pattern, u"x", false), String(199000, u'a') + u"x");
}

}  // namespace
}  // namespace vyn
