// Feature-matrix files: Save and Load of 10,000 objects x 20 features beside reading the same
// file line by line with std::getline. All three report bytes of the file per second. The peer
// only splits the bytes at LF; Load also decodes UTF-8 to UTF-16, parses two indices per line and
// stores each value.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "vyn/dstruct/featmatrix.h"
#include "vyn/platform/convert.h"
#include "vyn/platform/paths.h"

#include "bench_files.h"

namespace {

constexpr vyn::Integer kFeatures = 20;
constexpr vyn::Integer kObjects = 10000;

void FillMatrix(vyn::TFeatureMatrix& M) {
  M.Resize(kFeatures, kObjects);
  for (vyn::Integer F = 1; F <= kFeatures; ++F) {
    vyn::TFeatProps P;
    vyn::ClearFeatProps(P);
    P.FeatName = u"feature" + vyn::IntToStr(F);
    P.FeatKind = F % 3 == 0 ? vyn::fkInteger : F % 3 == 1 ? vyn::fkDouble : vyn::fkString;
    M.SetFeatProps(F, P);
    for (vyn::Integer O = 1; O <= kObjects; ++O) {
      if (P.FeatKind == vyn::fkInteger)
        M.SetFeatValint(F, O, O * 37 % 100003);
      else if (P.FeatKind == vyn::fkDouble)
        M.SetFeatValDouble(F, O, O * 0.125 + F);
      else
        M.SetFeatValStr(F, O, u"item " + vyn::IntToStr(O));
    }
  }
}

// The sample file, saved once into a scratch directory that is removed at exit.
struct TSample {
  vyn::bench::TBenchFile File{[](std::ofstream&) {}};
  std::string Host = File.Path();
  vyn::String Name = vyn::WindowsPath(Host);
  std::int64_t Size = 0;
  TSample() {
    vyn::TFeatureMatrix M(nullptr);
    FillMatrix(M);
    M.Save(Name);
    Size = static_cast<std::int64_t>(std::filesystem::file_size(Host));
  }
};

const TSample& Sample() {
  static const TSample S;
  return S;
}

void BM_FeatureMatrixSave(benchmark::State& State) {
  const TSample& S = Sample();
  vyn::TFeatureMatrix M(nullptr);
  FillMatrix(M);
  for (auto _ : State) M.Save(S.Name);
  State.SetBytesProcessed(State.iterations() * S.Size);
}
BENCHMARK(BM_FeatureMatrixSave)->Unit(benchmark::kMillisecond);

void BM_FeatureMatrixLoad(benchmark::State& State) {
  const TSample& S = Sample();
  vyn::TFeatureMatrix M(nullptr);
  for (auto _ : State) {
    if (M.Load(S.Name) != 0) State.SkipWithError("Load failed");
    benchmark::DoNotOptimize(M.NObjects());
  }
  State.SetBytesProcessed(State.iterations() * S.Size);
}
BENCHMARK(BM_FeatureMatrixLoad)->Unit(benchmark::kMillisecond);

void BM_IfstreamGetline(benchmark::State& State) {
  const TSample& S = Sample();
  std::string Line;
  for (auto _ : State) {
    std::ifstream In(S.Host, std::ios::binary);
    std::size_t Chars = 0;
    while (std::getline(In, Line)) Chars += Line.size();
    benchmark::DoNotOptimize(Chars);
  }
  State.SetBytesProcessed(State.iterations() * S.Size);
}
BENCHMARK(BM_IfstreamGetline)->Unit(benchmark::kMillisecond);

}  // namespace
