// TUnivSaveDialog driven through the scripted back end and its events: every reply path of
// Execute and its four messages, the forced extension, the type change, the forbidden directory
// and the parameter readers, against hand-worked cases.
#include "vyn/filesys/savedialog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vyn/core/errors.h"
#include "vyn/platform/paths.h"
#include "vyn/platform/strings.h"

#include "tests/support/scratch_dir.h"

namespace vyn {
namespace {

using Step = TScriptedSaveDialog::TStep;

// A dialog named "Save" with a script of steps.
struct TFixture {
  // Created without an owner; each test builds its own fixture, so FileName, FilterIndex and the
  // script start clean every time.
  TUnivSaveDialog Dialog{nullptr};
  // Held by the fixture as well as by the dialog, so a test can still read Shown() after Execute
  // has returned.
  std::shared_ptr<TScriptedSaveDialog> Script = std::make_shared<TScriptedSaveDialog>();
  TFixture(std::vector<Step> Steps) {
    Dialog.SetName(u"Save");
    Dialog.SetBackend(Script);
    // Steps are queued in order and each pass of the dialog takes the next one, so a row that
    // expects the dialog to be shown again needs a second step.
    for (const Step& S : Steps) Script->Add(S);
  }
};

// The message of the EVYNFileSysError Call raises, or "(no error)".
String ErrorOf(const std::function<void()>& Call) {
  // Only EVYNFileSysError is caught here; any other exception leaves ErrorOf and fails the test,
  // and a call that returns normally yields the "(no error)" marker.
  try {
    Call();
  } catch (const EVYNFileSysError& E) {
    return E.Message();
  }
  return u"(no error)";
}

TEST(TUnivSaveDialog, DefaultsAndParameters) {
  TUnivSaveDialog D(nullptr);
  // A new dialog uses the standard dialog, starts on filter 1 and forbids no directory.
  EXPECT_TRUE(D.UseStandardDialog());
  EXPECT_EQ(D.FilterIndex(), 1);
  EXPECT_EQ(D.ForbiddenDir(), u"");
  D.SetName(u"Save");
  // Each key probes one rule of the readers: where reading stops, what is skipped, how the value
  // wraps and what is clamped.
  D.SetParameters(
      u"n=\" 42x\" neg=-7 wrap=4294967297 v=\"2,5e1\" e=\"1e\" es=\"3E-\" t=\"\tx\" "
      u"big=\"1e999\" dot=\".\" blank=\"  \"");
  // The leading space is skipped and reading stops at the first non-digit, so " 42x" gives 42.
  EXPECT_EQ(D.ExtractParamAsInt(u"n"), 42);
  EXPECT_EQ(D.ExtractParamAsInt(u"neg"), -7);
  // 4294967297 is 2^32 + 1 and the result wraps modulo 2^32: 4294967297 - 4294967296 = 1.
  EXPECT_EQ(D.ExtractParamAsInt(u"wrap"), 1);
  // A key whose value is only white space gives 0, not the "not specified" error.
  EXPECT_EQ(D.ExtractParamAsInt(u"blank"), 0);
  // The comma is read as the decimal point: "2,5e1" is 2.5 × 10 = 25.
  EXPECT_EQ(D.ExtractParamAsDouble(u"v"), 25.0);
  // An exponent marker with no digits after it is dropped, with or without a sign, so "1e" gives 1
  // and "3E-" gives 3.
  EXPECT_EQ(D.ExtractParamAsDouble(u"e"), 1.0);
  EXPECT_EQ(D.ExtractParamAsDouble(u"es"), 3.0);
  EXPECT_EQ(D.ExtractParamAsDouble(u"t"), 0.0);  // a tab is no white space here
  // An exponent past the double range is clamped to 1.7e308 rather than giving infinity.
  EXPECT_EQ(D.ExtractParamAsDouble(u"big"), 1.7e308);
  // A lone point holds no digit and reads as 0.
  EXPECT_EQ(D.ExtractParamAsDouble(u"dot"), 0.0);
  // The string reader gives empty text for a missing key, while both number readers raise an error
  // naming the component and the key.
  EXPECT_EQ(D.ExtractParamAsString(u"m"), u"");
  EXPECT_EQ(ErrorOf([&] { D.ExtractParamAsInt(u"m"); }),
            u"Component \"Save\": m is not specified in property Parameters");
  EXPECT_EQ(ErrorOf([&] { D.ExtractParamAsDouble(u"m"); }),
            u"Component \"Save\": m is not specified in property Parameters");
}

TEST(TUnivSaveDialog, StandardDialogShowsTheParametersAndForcesTheExtension) {
  // The reply picks b.csv under filter 2, so the test can see whether the forced extension wins
  // over the chosen type.
  TFixture F({Step::Choose(u"C:\\a\\b.csv", 2)});
  F.Dialog.SetParameters(
      u"filter=\"Text files|*.txt|All files|*.*|odd\" ext=\"txt\" caption=\"Save report\" "
      u"initialdir=\"C:\\data\"");
  F.Dialog.SetFileName(u"r.txt");
  // Reporting the file as absent keeps the overwrite question from being asked, which would raise
  // here because no OnOverwrite handler is set.
  F.Dialog.SetOnFileCheck([](TObject*, const String&, bool& Exists) { Exists = false; });
  ASSERT_TRUE(F.Dialog.Execute());
  // ext="txt" replaces the chosen .csv, giving b.txt.
  EXPECT_EQ(F.Dialog.FileName(), u"C:\\a\\b.txt");
  // The filter the script answered, 2, is stored back unchanged.
  EXPECT_EQ(F.Dialog.FilterIndex(), 2);
  // Shown records what the back end was handed on each pass; at(0) is the first pass.
  const auto& Shown = F.Script->Shown().at(0);
  EXPECT_EQ(Shown.Title, u"Save report");
  EXPECT_EQ(Shown.DefaultFolder, u"C:\\data");
  EXPECT_EQ(Shown.FileName, u"r.txt");
  // The type index handed in is the one in force before the pass, still the default 1.
  EXPECT_EQ(Shown.FileTypeIndex, 1);
  ASSERT_EQ(Shown.FileTypes.size(), 2u);  // the unpaired last token is ignored
  // Tokens are paired as display name then mask, so "All files|*.*" is the second type.
  EXPECT_EQ(Shown.FileTypes[1].DisplayName, u"All files");
  EXPECT_EQ(Shown.FileTypes[1].FileMask, u"*.*");
  EXPECT_EQ(F.Dialog.ComponentCount(), 0);  // the standard dialog is gone after the pass

  // A chosen name with no extension gets the forced one appended: b becomes b.txt.
  TFixture G({Step::Choose(u"C:\\a\\b")});
  G.Dialog.SetParameters(u"ext=\"txt\"");
  G.Dialog.SetOnFileCheck([](TObject*, const String&, bool& Exists) { Exists = false; });
  ASSERT_TRUE(G.Dialog.Execute());
  EXPECT_EQ(G.Dialog.FileName(), u"C:\\a\\b.txt");
}

TEST(TUnivSaveDialog, TypeChangeGivesTheTypedNameTheNewExtension) {
  // Each row sets the name the dialog proposes, the filter the user switches to, and the name the
  // back end must hold when it answers.
  const struct {
    const char* Name;
    const char16_t* Proposed;
    Integer Type;
    const char16_t* Expected;
  } Rows[] = {
      {"the new type's extension", u"C:\\d\\report.txt", 2, u"report.csv"},
      {"a mask of several patterns takes the first", u"report.txt", 3, u"report.dat"},
      {"*.* changes nothing", u"report.txt", 4, u"C:\\d\\report.txt"},
      {"* takes the extension away", u"report.txt", 5, u"report"},
      {"an empty mask takes it away as * does", u"report.txt", 6, u"report"},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    // An empty chosen name under type R.Type; NameAtAnswer shows what the dialog made of the
    // proposed name after the type change.
    TFixture F({Step::Choose(u"", R.Type)});
    // Six types: the third mask lists two patterns, the fifth is a bare *, and the sixth mask is
    // empty.
    F.Dialog.SetParameters(
        u"filter=\"Text|*.txt|Tables|*.csv|Data|*.dat;*.bin|All|*.*|Any|*|Empty|\"");
    // The *.* row proposes a full path to show it passes through whole; in the first row the
    // directory of the proposed name is not part of the expected result.
    F.Dialog.SetFileName(R.Type == 4 ? u"C:\\d\\report.txt" : R.Proposed);
    F.Dialog.SetOnFileCheck([](TObject*, const String&, bool& Exists) { Exists = false; });
    ASSERT_TRUE(F.Dialog.Execute());
    EXPECT_EQ(F.Script->Shown().at(0).NameAtAnswer, R.Expected);
  }
}

TEST(TUnivSaveDialog, RepliesOfTheOverwriteAndForbiddenDirectoryEvents) {
  const struct {
    const char* Name;
    bool Exists;
    std::vector<TModalResult> OverwriteReplies;  // one per question, in order
    std::vector<TModalResult> ForbiddenReplies;  // empty: no handler
    const char16_t* Chosen;
    bool Result;
    std::size_t Shown;  // passes of the dialog
    const char16_t* Error;
  } Rows[] = {
      {"a new name is accepted", false, {}, {}, u"C:\\ok\\a.txt", true, 1, nullptr},
      {"overwrite yes", true, {mrYes}, {}, u"C:\\ok\\a.txt", true, 1, nullptr},
      {"overwrite cancel", true, {mrCancel}, {}, u"C:\\ok\\a.txt", false, 1, nullptr},
      {"overwrite no asks again", true, {mrNo, mrYes}, {}, u"C:\\ok\\a.txt", true, 2, nullptr},
      {"overwrite ok is invalid",
       true,
       {mrOk},
       {},
       u"C:\\ok\\a.txt",
       false,
       1,
       u"Component \"Save\": Invalid reply argument from overwrite dialog"},
      {"no overwrite handler",
       true,
       {},
       {},
       u"C:\\ok\\a.txt",
       false,
       1,
       u"Component \"Save\": Overwrite dialog is not assigned"},
      {"forbidden without a handler is accepted",
       false,
       {},
       {},
       u"c:\\windows\\temp\\a.txt",
       true,
       1,
       nullptr},
      {"forbidden no asks again",
       false,
       {},
       {mrNo, mrYes},
       u"c:\\windows\\temp\\a.txt",
       true,
       2,
       nullptr},
      {"forbidden cancel", false, {}, {mrCancel}, u"c:\\windows\\temp\\a.txt", false, 1, nullptr},
      {"forbidden yes, then overwrite",
       true,
       {mrYes},
       {mrYes},
       u"c:\\windows\\a.txt",
       true,
       1,
       nullptr},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    // Three identical steps cover the most passes any row needs, two; Shown counts only the passes
    // actually taken.
    TFixture F({Step::Choose(R.Chosen), Step::Choose(R.Chosen), Step::Choose(R.Chosen)});
    // Chosen paths under c:\windows, whatever their case, meet the forbidden-directory check.
    F.Dialog.SetForbiddenDir(u"C:\\Windows");
    // Captures R by reference, so the existence answer follows the current row.
    F.Dialog.SetOnFileCheck([&](TObject*, const String&, bool& Exists) { Exists = R.Exists; });
    std::size_t Overwrites = 0, Forbiddens = 0;
    if (!R.OverwriteReplies.empty()) {
      // Checks that the handler gets the dialog, the chosen name and mrNo preset, then replies
      // from the row in order; at() fails the row if more questions come than replies.
      F.Dialog.SetOnOverwrite([&](TObject* Sender, const String& Name, TModalResult& Reply) {
        EXPECT_EQ(Sender, &F.Dialog);
        EXPECT_EQ(Name, R.Chosen);
        EXPECT_EQ(Reply, mrNo);
        Reply = R.OverwriteReplies.at(Overwrites++);
      });
    }
    if (!R.ForbiddenReplies.empty()) {
      // The handler is given only the directory part of the chosen name, with mrYes preset as the
      // reply.
      F.Dialog.SetOnForbiddenDir([&](TObject*, const String& Path, TModalResult& Reply) {
        EXPECT_EQ(Path, ExtractFilePath(R.Chosen));
        EXPECT_EQ(Reply, mrYes);
        Reply = R.ForbiddenReplies.at(Forbiddens++);
      });
    }
    bool Result = false;
    // Result is only written when Execute returns, so it is compared only in rows that expect no
    // error.
    const String Error = ErrorOf([&] { Result = F.Dialog.Execute(); });
    EXPECT_EQ(Error, R.Error ? String(R.Error) : String(u"(no error)"));
    if (!R.Error) {
      EXPECT_EQ(Result, R.Result);
    }
    // A reply of mrNo from either handler shows the dialog again and adds one pass.
    EXPECT_EQ(F.Script->Shown().size(), R.Shown);
  }
}

TEST(TUnivSaveDialog, CancelsAndFailures) {
  TFixture Cancel({Step::Cancel()});
  // A cancelled pass returns false without raising.
  EXPECT_FALSE(Cancel.Dialog.Execute());

  // The back end fails with this number, and the message prints it in hex with a $ prefix: 0x3002
  // becomes $3002.
  TFixture Failure({Step::Fail(0x3002)});
  EXPECT_EQ(ErrorOf([&] { Failure.Dialog.Execute(); }),
            u"Component \"Save\": Error in standard dialog (errnum = $3002).");

  TUnivSaveDialog Own(nullptr);
  Own.SetName(u"Save");
  // Without the standard dialog, Execute needs an OnFileSelect handler and raises when none is
  // set.
  Own.SetUseStandardDialog(false);
  EXPECT_EQ(ErrorOf([&] { Own.Execute(); }),
            u"Component \"Save\": File select dialog is not assigned");
  Own.SetParameters(u"ext=\"txt\"");
  int Calls = 0;
  // The handler receives the raw Parameters text and sets both the reply and the name.
  Own.SetOnFileSelect([&](TObject*, const String& Params, TModalResult& Action, String& Name) {
    ++Calls;
    EXPECT_EQ(Params, u"ext=\"txt\"");
    Action = mrCancel;
    Name = u"C:\\x.csv";
  });
  // mrCancel makes Execute return false after one call, yet the name the handler set is still
  // stored.
  EXPECT_FALSE(Own.Execute());
  EXPECT_EQ(Calls, 1);
  EXPECT_EQ(Own.FileName(), u"C:\\x.csv");  // no forced extension without the standard dialog
}

TEST(TUnivSaveDialog, ACancelWithNothingProposedLeavesNoForcedExtension) {
  TFixture F({Step::Cancel(), Step::Cancel()});
  F.Dialog.SetParameters(u"ext=\"txt\"");
  // A cancel with nothing proposed leaves FileName as empty as it was.
  EXPECT_FALSE(F.Dialog.Execute());
  EXPECT_EQ(F.Dialog.FileName(), u"");  // not ".txt"
  EXPECT_FALSE(F.Dialog.Execute());
  EXPECT_EQ(F.Script->Shown().at(1).FileName, u"");  // the next dialog proposes nothing
  F.Dialog.SetFileName(u"C:\\r.csv");  // a proposed name takes the extension, as before
  EXPECT_FALSE(F.Dialog.Execute());
  // The forced extension is applied to the proposed name even when the pass is cancelled: r.csv
  // becomes r.txt.
  EXPECT_EQ(F.Dialog.FileName(), u"C:\\r.txt");
}

TEST(TUnivSaveDialog, ExistingFilesAreAskedAboutWithTheStandardDialogOnly) {
  // A real file on disk, so the existence test is made without any OnFileCheck handler.
  testutil::TScratch Dir;
  const String Existing = Dir.Name("there.txt");
  std::ofstream(Dir.Host("there.txt")) << "x";
  TFixture F({Step::Choose(Existing)});
  int Asked = 0;
  F.Dialog.SetOnOverwrite([&](TObject*, const String&, TModalResult& Reply) {
    ++Asked;
    Reply = mrYes;
  });
  // With no OnFileCheck, the standard path finds the file on disk and asks exactly once.
  EXPECT_TRUE(F.Dialog.Execute());
  EXPECT_EQ(Asked, 1);

  TUnivSaveDialog Own(nullptr);
  Own.SetUseStandardDialog(false);
  // The handler picks the same existing file, and no OnOverwrite handler is set.
  Own.SetOnFileSelect([&](TObject*, const String&, TModalResult& Action, String& Name) {
    Action = mrOk;
    Name = Existing;
  });
  EXPECT_TRUE(Own.Execute());  // no existence test without the standard dialog or OnFileCheck
}

TEST(TUnivSaveDialog, IsForbiddenDirComparesWholeComponentsWithAsciiFolding) {
  // Each row pairs a forbidden directory with a path; only whole path components match, and ASCII
  // letters are compared without regard to case.
  const struct {
    const char16_t* Forbidden;
    const char16_t* Path;
    bool Expected;
  } Rows[] = {
      {u"", u"C:\\Windows", false},  // nothing is forbidden
      {u"C:\\Windows", u"c:\\windows\\temp\\", true},
      {u"C:\\Windows", u"C:\\WINDOWS", true},
      {u"C:\\Windows", u"C:\\Windows/", true},
      {u"C:\\Windows", u"C:\\Win", false},
      {u"C:\\Windows", u"", false},
      {u"C:\\Windows", u"D:\\Windows", false},
      {u"C:\\Windows", u"C:\\WindowsApps\\", false},  // a longer name, not a folder inside
      {u"C:\\Windows\\", u"C:\\Windows\\x\\", true},
      {u"C:\\out", u"C:\\outside\\", false},
      {u"\\\\?\\/tmp/out", u"\\\\?\\/tmp/out/", true},
      {u"\\\\?\\/tmp/out", u"\\\\?\\/tmp/outside/", false},
      {u"\\\\?\\/tmp/out", u"\\\\?\\/tmp/out\\x/", false},  // "\" is a character of the name
  };
  for (const auto& R : Rows) {
    // Both strings are shown as UTF-8, so a failing row can be read in the output.
    SCOPED_TRACE(StringToUtf8(String(R.Forbidden) + u" | " + R.Path));
    // A fresh dialog per row, so only the forbidden directory differs between rows.
    TUnivSaveDialog D(nullptr);
    D.SetForbiddenDir(R.Forbidden);
    EXPECT_EQ(D.IsForbiddenDir(R.Path), R.Expected);
  }
}

}  // namespace
}  // namespace vyn
