/*
 * Maps fixed host directories, and the directory named by $TMPDIR when it holds an absolute path,
 * to Windows-form names through WindowsPath.
 */
#include "vyn/platform/sysdirs.h"

#include <cstdlib>
#include <string>

#include "vyn/platform/paths.h"

namespace vyn {

namespace {
constexpr const char* kTempDefault = "/tmp";
constexpr const char* kSystemDir = "/usr/lib";
constexpr const char* kWindowsDir = "/usr";
}  // namespace

String GetTempDir() {
  const char* Env = std::getenv("TMPDIR");
  // A relative or empty $TMPDIR falls back to /tmp.
  const std::string Dir = Env != nullptr && Env[0] == '/' ? Env : kTempDefault;
  String Win = WindowsPath(Dir);
  if (Win.empty() || Win.back() != u'\\') Win += u'\\';
  return Win;
}

String GetSystemDir() {
  return WindowsPath(kSystemDir);
}

String GetWindowsDir() {
  return WindowsPath(kWindowsDir);
}

}  // namespace vyn
