// The freedesktop.org trash and program associations through GIO, in a desktop made of scratch
// files (tests/support/desktop_env.h): a trashed file arrives in the trash with its info file, and
// the default application of a MIME type defined there gives its command line as written.
#include "vyn/platform/desktop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "vyn/platform/paths.h"
#include "vyn/platform/strings.h"

#include "tests/support/desktop_env.h"
#include "tests/support/scratch_dir.h"

namespace vyn {
namespace {

namespace fs = std::filesystem;
using testutil::TDesktopEnv;

TEST(MoveFileToTrash, FileArrivesInTheTrashWithItsInfo) {
  const auto& Env = TDesktopEnv::Get();
  testutil::TScratch S;
  const std::string Unique = fs::path(S.Path()).filename().string() + "-doomed.txt";
  testutil::WriteBytes(S.Host(Unique), "content");
  String Reason = u"untouched";
  ASSERT_TRUE(MoveFileToTrash(S.Name(Unique), &Reason));
  EXPECT_EQ(Reason, u"untouched");
  EXPECT_FALSE(fs::exists(S.Host(Unique)));
  EXPECT_EQ(testutil::ReadBytes(Env.Trash() + "/files/" + Unique), "content");
  std::ifstream Info(Env.Trash() + "/info/" + Unique + ".trashinfo");
  std::string Text{std::istreambuf_iterator<char>(Info), {}};
  EXPECT_NE(Text.find("[Trash Info]"), std::string::npos);
  EXPECT_NE(Text.find("Path="), std::string::npos);
}

TEST(MoveFileToTrash, MissingFileGivesTheReason) {
  TDesktopEnv::Get();
  testutil::TScratch S;
  String Reason;
  EXPECT_FALSE(MoveFileToTrash(S.Name("missing.txt"), &Reason));
  EXPECT_FALSE(Reason.empty());
  EXPECT_FALSE(MoveFileToTrash(u"", nullptr));
}

TEST(DefaultAppCommandLine, CommandLineAsWritten) {
  TDesktopEnv::Get();
  struct Row {
    const char* Name;
    String Extension;
    String Expected;
  };
  const Row Rows[] = {
      {"type with a default application", u"vyntest", Utf8ToString(testutil::kVynTestCommand)},
      {"extension without a type", u"zzqqnotatype", u""},
      {"empty extension", u"", u""},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(DefaultAppCommandLine(R.Extension), R.Expected);
  }
}

}  // namespace
}  // namespace vyn
