// Loading an outside feature-matrix file: any bytes give 0, -1 or -2, never a crash, and leave a
// matrix whose counts and storage agree. The input is written to a scratch file and loaded.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "vyn/dstruct/featmatrix.h"
#include "vyn/platform/strings.h"
#include "vyn/platform/textfile.h"

#include "fuzz_support.h"

namespace {

using vyn::fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  using namespace vyn;
  std::FILE* F = std::fopen(vyn::fuzz::ScratchHostName("featmatrix").c_str(), "wb");
  if (F == nullptr) return 0;
  std::fwrite(Data, 1, Size, F);
  std::fclose(F);

  TFeatureMatrix M(nullptr);
  int Events = 0;
  M.SetOnChange([&](TObject*) { ++Events; });
  TextFile T;
  T.AssignFile(Utf8ToString(vyn::fuzz::ScratchHostName("featmatrix")));
  T.Reset();
  const Integer Result = M.LoadFromOpenFile(T);
  T.CloseFile();
  Check(Result == 0 || Result == -1 || Result == -2);
  Check(Events == 2);
  Check(M.NFeatures() >= 0 && M.NObjects() >= 0);
  // The limits of hostile counts: storage the file's size cannot justify is refused.
  Check(std::uint64_t(M.NFeatures()) <= 65536 + Size);
  Check(std::uint64_t(M.NFeatures()) * std::uint64_t(M.NObjects()) <= 1048576 + 16 * Size);

  // Every cell is reachable, and what was read saves and loads back the same.
  for (Integer Fx = 1; Fx <= M.NFeatures(); ++Fx) {
    TFeatProps P = M.GetFeatProps(Fx);
    P.FeatKind = fkString;
    M.SetFeatProps(Fx, P);
    for (Integer O = 1; O <= M.NObjects(); ++O) (void)M.FeatVal(Fx, O);
  }
  if (Result == 0 && std::uint64_t(M.NFeatures()) * M.NObjects() < 4096) {
    M.Save(Utf8ToString(vyn::fuzz::ScratchHostName("featmatrix")));
    TFeatureMatrix Back(nullptr);
    Check(Back.Load(Utf8ToString(vyn::fuzz::ScratchHostName("featmatrix"))) == 0);
    Check(Back.NFeatures() == M.NFeatures() && Back.NObjects() == M.NObjects());
  }
  return 0;
}
