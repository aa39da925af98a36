// A scratch directory for tests that touch files: made under /tmp, removed with everything in it.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "vyn/platform/paths.h"
#include "vyn/platform/types.h"

namespace vyn::testutil {

class TScratch {
 public:
  TScratch() {
    std::string Templ = "/tmp/vyn_test_XXXXXX";
    if (::mkdtemp(Templ.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    FDir = Templ;
  }
  ~TScratch() {
    std::error_code Ignored;
    std::filesystem::remove_all(FDir, Ignored);
  }
  TScratch(const TScratch&) = delete;
  TScratch& operator=(const TScratch&) = delete;

  // The directory's host name.
  const std::string& Path() const { return FDir; }
  // The host name and the Windows-form name of a file in the directory.
  std::string Host(const std::string& Name) const { return FDir + "/" + Name; }
  String Name(const std::string& Name) const { return WindowsPath(Host(Name)); }
  // The names in the directory.
  std::vector<std::string> Entries() const {
    std::vector<std::string> Out;
    for (const auto& E : std::filesystem::directory_iterator(FDir))
      Out.push_back(E.path().filename().string());
    return Out;
  }

 private:
  std::string FDir;
};

inline std::string ReadBytes(const std::string& HostName) {
  std::ifstream In(HostName, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), {}};
}

inline void WriteBytes(const std::string& HostName, const std::string& Bytes) {
  std::ofstream(HostName, std::ios::binary) << Bytes;
}

}  // namespace vyn::testutil
