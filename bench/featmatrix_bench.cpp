// Feature-matrix files: Save and Load of 10,000 objects x 20 features beside reading the same
// file line by line with std::getline. All three report bytes of the file per second. The peer
// only splits the bytes at LF; Load also decodes UTF-8 to UTF-16, parses two indices per line and
// stores each value. Before timing, Load must give back what was saved, and the peer must read
// as many lines as the library counts in the file.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "vyn/dstruct/featmatrix.h"
#include "vyn/platform/convert.h"
#include "vyn/platform/paths.h"
#include "vyn/platform/stream.h"
#include "vyn/streams/streams.h"

#include "bench_check.h"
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

// Whether Loaded holds what FillMatrix makes.
bool SameAsFilled(const vyn::TFeatureMatrix& Loaded) {
  vyn::TFeatureMatrix M(nullptr);
  FillMatrix(M);
  if (Loaded.NFeatures() != M.NFeatures() || Loaded.NObjects() != M.NObjects()) return false;
  for (vyn::Integer F = 1; F <= kFeatures; ++F) {
    for (vyn::Integer O = 1; O <= kObjects; ++O) {
      if (!(Loaded.FeatVal(F, O) == M.FeatVal(F, O))) return false;
    }
  }
  return true;
}

void BM_FeatureMatrixLoad(benchmark::State& State) {
  const TSample& S = Sample();
  vyn::TFeatureMatrix M(nullptr);
  if (M.Load(S.Name) != 0 || !vyn::bench::SameResult(State, true, SameAsFilled(M),
                                                     "Load does not give back what was saved")) {
    if (!State.error_occurred()) State.SkipWithError("Load failed");
    return;
  }
  for (auto _ : State) {
    if (M.Load(S.Name) != 0) State.SkipWithError("Load failed");
    benchmark::DoNotOptimize(M.NObjects());
  }
  State.SetBytesProcessed(State.iterations() * S.Size);
}
BENCHMARK(BM_FeatureMatrixLoad)->Unit(benchmark::kMillisecond);

// The lines of the sample file: as the library counts them (LF bytes), and as the peer reads them.
std::int64_t LibraryLineCount(const TSample& S) {
  vyn::TFileStream Stream(S.Name, vyn::fmOpenRead);
  return vyn::CountLinesInStream(Stream);
}

std::int64_t PeerLineCount(const TSample& S) {
  std::ifstream In(S.Host, std::ios::binary);
  std::string Line;
  std::int64_t Count = 0;
  while (std::getline(In, Line)) Count += !In.eof();
  return Count;
}

void BM_IfstreamGetline(benchmark::State& State) {
  const TSample& S = Sample();
  if (!vyn::bench::SameResult(State, LibraryLineCount(S), PeerLineCount(S))) return;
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
