// Loading an outside feature-matrix file: any bytes give 0, -1 or -2, never a crash. A load that
// fails (-2) leaves the matrix exactly as it was and fires nothing; any other load fires twice and
// leaves a matrix whose counts and storage agree, every text of which the matrix takes back
// through its own setters and which saves and loads back the same. The input is written to a
// scratch file and loaded.
#include <cstdint>
#include <cstdio>
#include <string>

#include "vyn/dstruct/featmatrix.h"
#include "vyn/platform/strings.h"
#include "vyn/platform/textfile.h"

#include "fuzz_support.h"

namespace {

using vyn::fuzz::Check;

// Matrices up to these sizes are walked cell by cell and saved again; larger ones (which a small
// input may declare and the load then holds) are only checked as loaded.
constexpr std::uint64_t kWalkedValues = std::uint64_t{1} << 20;
constexpr vyn::Integer kWalkedFeatures = 1 << 12;

vyn::String ScratchName() {
  return vyn::Utf8ToString(vyn::fuzz::ScratchHostName("featmatrix"));
}

// Two features of known kinds, three objects, a value: what a failed load must leave alone.
void MakeSentinel(vyn::TFeatureMatrix& M) {
  using namespace vyn;
  M.Resize(2, 3);
  TFeatProps P;
  ClearFeatProps(P);
  P.FeatName = u"kept";
  P.FeatKind = fkString;
  P.Comment = u"sentinel";
  M.SetFeatProps(2, P);
  M.SetFeatValStr(2, 3, u"value");
}

bool SentinelIntact(const vyn::TFeatureMatrix& M) {
  using namespace vyn;
  const TFeatProps P = M.GetFeatProps(2);
  return M.NFeatures() == 2 && M.NObjects() == 3 && P.FeatName.ToString() == u"kept" &&
         P.Comment.ToString() == u"sentinel" && M.FeatVal(2, 3) == u"value" &&
         M.FeatVal(2, 1).empty() && M.GetFeatProps(1).FeatKind == fkUndefined;
}

// Same counts, definitions and values; both matrices must have string kinds only.
bool SameMatrix(const vyn::TFeatureMatrix& A, const vyn::TFeatureMatrix& B) {
  using namespace vyn;
  if (A.NFeatures() != B.NFeatures() || A.NObjects() != B.NObjects()) return false;
  for (Integer F = 1; F <= A.NFeatures(); ++F) {
    const TFeatProps Pa = A.GetFeatProps(F), Pb = B.GetFeatProps(F);
    if (!(Pa.FeatName == Pb.FeatName) || !(Pa.Comment == Pb.Comment) ||
        Pa.PresetValues != Pb.PresetValues || Pa.FeatNum != Pb.FeatNum || Pa.Sorted != Pb.Sorted ||
        Pa.FeatKind != Pb.FeatKind) {
      return false;
    }
    for (Integer O = 1; O <= A.NObjects(); ++O) {
      if (A.FeatVal(F, O) != B.FeatVal(F, O)) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  using namespace vyn;
  std::FILE* F = std::fopen(vyn::fuzz::ScratchHostName("featmatrix").c_str(), "wb");
  if (F == nullptr) return 0;
  std::fwrite(Data, 1, Size, F);
  std::fclose(F);

  TFeatureMatrix M(nullptr);
  MakeSentinel(M);
  int Events = 0;
  M.SetOnChange([&](TObject*) { ++Events; });
  TextFile T;
  T.AssignFile(ScratchName());
  T.Reset();
  const Integer Result = M.LoadFromOpenFile(T);
  T.CloseFile();
  Check(Result == 0 || Result == -1 || Result == -2, "LoadFromOpenFile returned an unknown status");
  if (Result == -2) {
    Check(Events == 0 && SentinelIntact(M),
          "a refused file changed the matrix or signalled a change");
    return 0;
  }
  Check(Events == 2, "a load signalled other than twice");
  Check(M.NFeatures() >= 0 && M.NObjects() >= 0, "a load gave a negative size");
  if (Result == -1)
    Check(M.NFeatures() == 0 && M.NObjects() == 0, "a failed load left a non-empty matrix");
  if (std::uint64_t(M.NFeatures()) * std::uint64_t(M.NObjects()) > kWalkedValues ||
      M.NFeatures() > kWalkedFeatures) {
    return 0;
  }

  // Every cell is reachable, every definition goes back in through SetFeatProps (which refuses
  // texts the file cannot keep), and what was read saves and loads back the same.
  M.SetOnChange(nullptr);
  for (Integer Fx = 1; Fx <= M.NFeatures(); ++Fx) {
    TFeatProps P = M.GetFeatProps(Fx);
    P.FeatKind = fkString;
    M.SetFeatProps(Fx, P);
    for (Integer O = 1; O <= M.NObjects(); ++O) (void)M.FeatVal(Fx, O);
  }
  M.Save(ScratchName());
  TFeatureMatrix Back(nullptr);
  Check(Back.Load(ScratchName()) == 0, "what was saved does not load back");
  Check(SameMatrix(M, Back), "the matrix changed on a save and load");
  return 0;
}
