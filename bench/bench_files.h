// A scratch file for benchmarks: made once under a fresh temporary directory by a caller-supplied
// filler, removed with its directory when the program ends.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace vyn::bench {

class TBenchFile {
 public:
  // Fill(std::ofstream&) writes the file's contents.
  template <typename Filler>
  explicit TBenchFile(Filler Fill) {
    std::string Template = (std::filesystem::temp_directory_path() / "vyn_bench_XXXXXX").string();
    if (::mkdtemp(Template.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    FDir = Template;
    FPath = FDir + "/data.bin";
    std::ofstream Out(FPath, std::ios::binary);
    Fill(Out);
  }
  ~TBenchFile() {
    std::error_code Ignored;
    std::filesystem::remove_all(FDir, Ignored);
  }
  TBenchFile(const TBenchFile&) = delete;
  TBenchFile& operator=(const TBenchFile&) = delete;

  const std::string& Path() const { return FPath; }

 private:
  std::string FDir;
  std::string FPath;
};

}  // namespace vyn::bench
