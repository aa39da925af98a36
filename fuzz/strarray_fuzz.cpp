// Outside bytes through TStringArray::ReadFromOpenXMLFile, with an empty id and with an id:
// nothing crashes or raises; a failed read leaves the table as it was (cells, dimensions,
// attributes, display order) and fires no event; a successful read gives a table of the promised
// shape that survives WriteToOpenXMLFile and a second read cell for cell. The input is written to
// a scratch file and read from there.
#include <cstdint>
#include <cstdio>
#include <string>

#include "vyn/dstruct/strarray.h"
#include "vyn/platform/strings.h"
#include "vyn/platform/textfile.h"

#include "fuzz_support.h"

namespace {

using vyn::fuzz::Check;

// Tables up to this many cells are walked cell by cell and written again.
constexpr std::uint64_t kWalkedCells = std::uint64_t{1} << 22;

bool WriteScratch(const std::uint8_t* Data, std::size_t Size) {
  std::FILE* F = std::fopen(vyn::fuzz::ScratchHostName("strarray").c_str(), "wb");
  if (F == nullptr) return false;
  const bool Ok = std::fwrite(Data, 1, Size, F) == Size;
  return std::fclose(F) == 0 && Ok;
}

vyn::String ScratchName() {
  return vyn::Utf8ToString(vyn::fuzz::ScratchHostName("strarray"));
}

// A 2-column, 3-row table sorted so that its display order is not the physical one, with
// attributes set: what a failed read must leave alone.
void MakeSentinel(vyn::TStringArray& A) {
  A.SetAllocRowsBy(7);
  A.Resize(2, 3);
  A.SetString(1, 1, u"c");
  A.SetString(1, 2, u"a");
  A.SetString(1, 3, u"b");
  A.SetString(0, 1, u"zero");
  A.SetString(2, 3, u"sentinel");
  A.SetRowAttrib(1, 5);
  A.SetColAttrib(2, 9);
  A.Sort(1, 0, true);  // display order: physical rows 2, 3, 1
}

bool SentinelIntact(const vyn::TStringArray& A) {
  return A.NrOfColumns() == 2 && A.NrOfRows() == 3 && A.AllocRowsBy() == 7 &&
         A.GetSortOrder(1) == 2 && A.GetSortOrder(2) == 3 && A.GetSortOrder(3) == 1 &&
         vyn::String(A.GetString(1, 1)) == u"a" && vyn::String(A.GetString(1, 3)) == u"c" &&
         vyn::String(A.GetString(0, 3)) == u"zero" &&
         vyn::String(A.GetString(2, 2)) == u"sentinel" && A.GetRowAttrib(3) == 5 &&
         A.GetColAttrib(2) == 9;
}

bool SameCells(const vyn::TStringArray& A, const vyn::TStringArray& B) {
  if (A.NrOfColumns() != B.NrOfColumns() || A.NrOfRows() != B.NrOfRows()) return false;
  for (vyn::Integer R = 1; R <= A.NrOfRows(); ++R) {
    for (vyn::Integer C = 0; C <= A.NrOfColumns(); ++C) {
      if (!(A.GetString(C, R) == B.GetString(C, R))) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  using namespace vyn;
  for (const String& DataID : {String(), String(u"run1")}) {
    if (!WriteScratch(Data, Size)) return 0;
    TStringArray A(nullptr);
    MakeSentinel(A);
    int Events = 0;
    A.SetOnChange([&](TObject*) { ++Events; });
    TextFile T;
    T.AssignFile(ScratchName());
    T.Reset();
    // An exception escaping here ends the run as a failure.
    const bool Read = A.ReadFromOpenXMLFile(T, DataID);
    if (!Read) {
      T.CloseFile();
      Check(SentinelIntact(A) && Events == 0,
            "a failed read changed the array or signalled a change");
      continue;
    }
    // A second element may follow the first; reading on from there must be as safe.
    TStringArray Next(nullptr);
    (void)Next.ReadFromOpenXMLFile(T, u"");
    T.CloseFile();

    Check(Events == 1, "a successful read signalled other than once");
    Check(A.NrOfColumns() >= 1 && A.NrOfRows() >= 1 && A.AllocRowsBy() == 7,
          "a read table has no cell or lost its allocation step");
    // Large tables are taken whole but not walked cell by cell here.
    if ((std::uint64_t(A.NrOfColumns()) + 1) * std::uint64_t(A.NrOfRows()) > kWalkedCells) continue;
    for (Integer R = 1; R <= A.NrOfRows(); ++R) {
      Check(A.GetSortOrder(R) == R && A.GetRowAttrib(R) == 0,
            "a read row kept a sort order or attribute");
    }
    for (Integer C = 1; C <= A.NrOfColumns(); ++C)
      Check(A.GetColAttrib(C) == 0, "a read column kept an attribute");

    // Written and read again, cell for cell, under an id that needs escaping.
    const String BackID = DataID.empty() ? String(u"<b&ck \"1\">") : DataID;
    T.Rewrite();
    A.WriteToOpenXMLFile(T, DataID.empty(), BackID);
    T.CloseFile();
    TStringArray B(nullptr);
    T.Reset();
    Check(B.ReadFromOpenXMLFile(T, BackID), "what was written does not read back");
    T.CloseFile();
    Check(SameCells(A, B), "the table changed on a write and read");
    // Another id finds no element.
    TStringArray C(nullptr);
    T.Reset();
    Check(!C.ReadFromOpenXMLFile(T, u"other"), "another data id found an element");
    T.CloseFile();
  }
  return 0;
}
