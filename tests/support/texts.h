// Small text helpers of the tests: a String shown as UTF-8 in a failure trace, and a String made
// of a run of character codes.
#pragma once

#include <string>

#include "vyn/platform/strings.h"
#include "vyn/platform/types.h"

namespace vyn::testutil {

inline std::string Show(const String& S) {
  return StringToUtf8(S);
}

// Characters of codes Lo..Hi, in order.
inline String CodeRange(unsigned Lo, unsigned Hi) {
  String S;
  for (unsigned C = Lo; C <= Hi; ++C) S.push_back(static_cast<WideChar>(C));
  return S;
}

}  // namespace vyn::testutil
