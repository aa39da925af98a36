// Helpers of the TFeatureMatrix tests: feature definitions, a matrix with one feature of each
// kind, the message of a raised error and a snapshot of every definition and raw value.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vyn/dstruct/featmatrix.h"
#include "vyn/platform/strings.h"

namespace vyn::testutil {

inline TFeatProps Props(const String& Name, TFeatKind Kind, Integer Num = 0) {
  TFeatProps P;
  ClearFeatProps(P);
  P.FeatName = Name;
  P.FeatKind = Kind;
  P.FeatNum = Num;
  return P;
}

// A matrix named "M" with one feature of each kind (1 integer, 2 double, 3 string, 4 tri-state,
// 5 undefined) and Objs objects.
inline void MakeAllKinds(TFeatureMatrix& M, Integer Objs = 3) {
  M.SetName(u"M");
  M.Resize(5, Objs);
  M.SetFeatProps(1, Props(u"i", fkInteger));
  M.SetFeatProps(2, Props(u"d", fkDouble));
  M.SetFeatProps(3, Props(u"s", fkString));
  M.SetFeatProps(4, Props(u"t", fkTriState));
  M.SetFeatProps(5, Props(u"u", fkUndefined));
}

// Runs Call and returns the message of the EVYNDStructError it raises ("" when none).
inline String ErrorOf(const std::function<void()>& Call) {
  try {
    Call();
  } catch (const EVYNDStructError& E) {
    return E.Message();
  }
  return u"(no error)";
}

// Every definition and every raw value (read without the kind check) of a matrix.
struct TSnapshot {
  Integer NFeats, NObjs;
  std::vector<std::string> Defs;
  std::vector<String> Vals;
  bool operator==(const TSnapshot&) const = default;
};

inline TSnapshot Snap(const TFeatureMatrix& M) {
  TSnapshot S{M.NFeatures(), M.NObjects(), {}, {}};
  for (Integer F = 1; F <= M.NFeatures(); ++F) {
    const TFeatProps P = M.GetFeatProps(F);
    S.Defs.push_back(std::to_string(P.FeatNum) + "|" + std::string(P.FeatName.Bytes()) + "|" +
                     std::to_string(P.FeatKind) + "|" + std::string(P.Comment.Bytes()) + "|" +
                     StringToUtf8(P.PresetValues) + "|" + (P.Sorted ? "T" : "F"));
  }
  TFeatureMatrix Probe(nullptr);
  Probe.Assign(&M);
  Probe.SetOnChange(nullptr);
  for (Integer F = 1; F <= Probe.NFeatures(); ++F) {
    TFeatProps P = Probe.GetFeatProps(F);
    P.FeatKind = fkString;  // reading the text of an undefined feature raises
    Probe.SetFeatProps(F, P);
    for (Integer O = 1; O <= Probe.NObjects(); ++O) S.Vals.push_back(Probe.FeatVal(F, O));
  }
  return S;
}

}  // namespace vyn::testutil
