// The reference list tests/data/html4_latin1_entities.txt (the HTML 4 entity declarations for
// Latin-1, typed separately from the library's table), read into a map from code to name.
#pragma once

#include <fstream>
#include <map>
#include <regex>
#include <string>

namespace vyn::testutil {

// Code (160..255) to entity name without "&" and ";" ("nbsp"); empty when the list is missing.
inline std::map<int, std::string> ReadLatin1EntityList() {
  std::ifstream In(std::string(VYN_TEST_DATA_DIR) + "/html4_latin1_entities.txt");
  const std::regex Declaration(R"(^<!ENTITY\s+([A-Za-z0-9]+)\s+CDATA\s+"&#([0-9]+);")");
  std::map<int, std::string> Reference;
  std::string Line;
  while (std::getline(In, Line)) {
    std::smatch M;
    if (std::regex_search(Line, M, Declaration))
      Reference.emplace(std::stoi(M[2].str()), M[1].str());
  }
  return Reference;
}

}  // namespace vyn::testutil
