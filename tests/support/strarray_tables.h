// Helpers of the TStringArray tests: an event counter, a column read and written as a list of
// texts, and a cell-by-cell comparison of two tables.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "vyn/dstruct/strarray.h"
#include "vyn/platform/strings.h"
#include "vyn/platform/types.h"

namespace vyn::testutil {

// Counts the OnChange events of an array.
struct TChangeCounter {
  explicit TChangeCounter(TStringArray& A) {
    A.SetOnChange([this](TObject*) { ++Count; });
  }
  int Count = 0;
};

// The texts of column c, display rows 1..NrOfRows.
inline std::vector<String> Column(const TStringArray& A, Integer c) {
  std::vector<String> Out;
  for (Integer r = 1; r <= A.NrOfRows(); ++r) Out.push_back(A.Elem(c, r));
  return Out;
}

// Makes A hold Texts in column c (at least c columns, one row per text).
inline void FillColumn(TStringArray& A, const std::vector<String>& Texts, Integer c = 1) {
  ASSERT_TRUE(A.Resize(std::max(A.NrOfColumns(), c), static_cast<Integer>(Texts.size())));
  for (std::size_t I = 0; I < Texts.size(); ++I)
    A.SetString(c, static_cast<Integer>(I) + 1, Texts[I]);
}

// Same dimensions and the same bytes in every cell; the first difference is reported.
inline void ExpectSameCells(const TStringArray& A, const TStringArray& B) {
  ASSERT_EQ(A.NrOfColumns(), B.NrOfColumns());
  ASSERT_EQ(A.NrOfRows(), B.NrOfRows());
  for (Integer r = 1; r <= A.NrOfRows(); ++r) {
    for (Integer c = 0; c <= A.NrOfColumns(); ++c) {
      if (A.Elem(c, r).Bytes() != B.Elem(c, r).Bytes()) FAIL() << "cell " << c << "," << r;
    }
  }
}

}  // namespace vyn::testutil
