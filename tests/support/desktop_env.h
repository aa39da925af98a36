// The desktop's files for tests of the trash and of program associations: XDG_DATA_HOME and
// XDG_CONFIG_HOME point into a scratch directory made on first use, before the desktop services
// read them (they read them once per process), and removed when the program ends. It holds one
// MIME type, application/x-vyn-test for "*.vyntest", whose default application's command line is
// kVynTestCommand.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace vyn::testutil {

inline constexpr const char* kVynTestCommand = "cat --number %F";

class TDesktopEnv {
 public:
  static const TDesktopEnv& Get() {
    static TDesktopEnv Env;
    return Env;
  }
  const std::string& DataHome() const { return FData; }
  std::string Trash() const { return FData + "/Trash"; }

 private:
  TDesktopEnv() {
    std::string Templ = "/tmp/vyn_xdg_XXXXXX";
    if (::mkdtemp(Templ.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    FRoot = Templ;
    FData = FRoot + "/data";
    const std::string Config = FRoot + "/config";
    std::filesystem::create_directories(FData + "/mime");
    std::filesystem::create_directories(FData + "/applications");
    std::filesystem::create_directories(Config);
    // The type, as a package for update-mime-database. Where the host has a MIME database the
    // desktop reads only the compiled caches, so ours is compiled too; a host without the tool has
    // no caches either, and then the plain glob list is read.
    std::filesystem::create_directories(FData + "/mime/packages");
    std::ofstream(FData + "/mime/packages/vyn-test.xml")
        << "<?xml version=\"1.0\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <mime-type type=\"application/x-vyn-test\"><glob pattern=\"*.vyntest\"/>"
           "</mime-type>\n</mime-info>\n";
    std::ofstream(FData + "/mime/globs2") << "50:application/x-vyn-test:*.vyntest\n";
    if (std::filesystem::exists("/usr/bin/update-mime-database")) {
      const std::string Command = "update-mime-database '" + FData + "/mime' >/dev/null 2>&1";
      if (std::system(Command.c_str()) != 0)
        throw std::runtime_error("update-mime-database failed");
    }
    std::ofstream(FData + "/applications/vyn-viewer.desktop")
        << "[Desktop Entry]\nType=Application\nName=vyn viewer\nExec=" << kVynTestCommand
        << "\nMimeType=application/x-vyn-test;\n";
    std::ofstream(Config + "/mimeapps.list")
        << "[Default Applications]\napplication/x-vyn-test=vyn-viewer.desktop\n";
    ::setenv("XDG_DATA_HOME", FData.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", Config.c_str(), 1);
  }
  ~TDesktopEnv() {
    std::error_code Ignored;
    std::filesystem::remove_all(FRoot, Ignored);
  }

  std::string FRoot, FData;
};

}  // namespace vyn::testutil
