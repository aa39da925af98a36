#include "vyn/platform/paths.h"

#include "vyn/platform/strings.h"

namespace vyn {

// Provisional mapping: separators and drive C: only.
std::string HostPath(const String& FileName) {
  String S = FileName;
  if (S.size() >= 2 && S[1] == u':') S.erase(0, 2);
  for (auto& C : S) {
    if (C == u'\\') C = u'/';
  }
  return StringToUtf8(S);
}

String WindowsPath(const std::string& HostPath) {
  String S = Utf8ToString(HostPath);
  for (auto& C : S) {
    if (C == u'/') C = u'\\';
  }
  return u"C:" + S;
}

bool MapDrive(WideChar, const std::string&) {
  return false;
}

}  // namespace vyn
