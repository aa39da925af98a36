// Runs a fuzz harness over every file of the directories (or files) named on the command line, so
// that the checked-in corpus is replayed as an ordinary test. Fails when no input was found; a
// failed check names the input file it was replaying.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size);

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::vector<fs::path> Inputs;
  for (int I = 1; I < argc; ++I) {
    const fs::path Arg(argv[I]);
    if (fs::is_directory(Arg)) {
      for (const auto& E : fs::recursive_directory_iterator(Arg)) {
        if (E.is_regular_file()) Inputs.push_back(E.path());
      }
    } else if (fs::is_regular_file(Arg)) {
      Inputs.push_back(Arg);
    }
  }
  std::sort(Inputs.begin(), Inputs.end());
  if (Inputs.empty()) {
    std::fprintf(stderr, "no corpus inputs found\n");
    return 1;
  }
  for (const auto& P : Inputs) {
    vyn::fuzz::CurrentInput() = P.string();
    std::ifstream In(P, std::ios::binary);
    const std::vector<char> Bytes{std::istreambuf_iterator<char>(In), {}};
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(Bytes.data()), Bytes.size());
  }
  vyn::fuzz::CurrentInput().clear();
  std::printf("replayed %zu inputs\n", Inputs.size());
  return 0;
}
