// The file-save dialog and its terminal and scripted back ends, against the prompts, replies and
// live queries their header documents.
#include "vyn/platform/dialogs.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "vyn/platform/paths.h"
#include "vyn/platform/strings.h"

namespace vyn {
namespace {

// A dialog with two types, shown through Backend.
std::unique_ptr<TFileSaveDialog> TwoTypeDialog(std::shared_ptr<TSaveDialogBackend> Backend) {
  auto D = std::make_unique<TFileSaveDialog>(nullptr);
  D->AddFileType(u"Text files", u"*.txt");
  D->AddFileType(u"Tables", u"*.csv");
  D->SetTitle(u"Save report");
  D->SetBackend(std::move(Backend));
  return D;
}

TEST(TScriptedSaveDialog, RecordsWhatWasShownAndPlaysEachStep) {
  auto Script = std::make_shared<TScriptedSaveDialog>();
  Script->Add(TScriptedSaveDialog::TStep::Choose(u"C:\\a\\b.csv", 2));
  Script->Add(TScriptedSaveDialog::TStep::Cancel());
  Script->Add(TScriptedSaveDialog::TStep::Fail(CDERR_INITIALIZATION));
  auto D = TwoTypeDialog(Script);
  D->SetDefaultFolder(u"C:\\data");
  D->SetFileName(u"r.txt");
  int TypeChanges = 0;
  D->SetOnTypeChange([&](TObject* Sender) {
    EXPECT_EQ(Sender, D.get());
    EXPECT_EQ(D->CurrentFileTypeIndex(), 2);  // the live type, not yet the property
    EXPECT_EQ(D->FileTypeIndex(), 1);
    EXPECT_EQ(D->CurrentFileName(), u"r.txt");
    ++TypeChanges;
  });

  ASSERT_TRUE(D->Execute());
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(D->FileName(), u"C:\\a\\b.csv");
  EXPECT_EQ(D->FileTypeIndex(), 2);
  EXPECT_EQ(TypeChanges, 1);
  ASSERT_EQ(Script->Shown().size(), 1u);
  const auto& S = Script->Shown()[0];
  EXPECT_EQ(S.Title, u"Save report");
  EXPECT_EQ(S.DefaultFolder, u"C:\\data");
  EXPECT_EQ(S.FileName, u"r.txt");
  EXPECT_EQ(S.FileTypeIndex, 1);
  ASSERT_EQ(S.FileTypes.size(), 2u);
  EXPECT_EQ(S.FileTypes[1].FileMask, u"*.csv");

  EXPECT_FALSE(D->Execute());  // a cancel
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(D->FileName(), u"C:\\a\\b.csv");  // unchanged by a cancel
  EXPECT_FALSE(D->Execute());                 // a failure
  EXPECT_EQ(CommDlgExtendedError(), CDERR_INITIALIZATION);
  EXPECT_FALSE(D->Execute());  // no step left
  EXPECT_EQ(Script->Shown().size(), 4u);
  // Outside Execute the live queries read and write the properties.
  D->SetCurrentFileName(u"x");
  EXPECT_EQ(D->FileName(), u"x");
  EXPECT_EQ(D->CurrentFileTypeIndex(), 2);
}

TEST(TScriptedSaveDialog, TypeChangeHandlerRenamesTheLiveName) {
  auto Script = std::make_shared<TScriptedSaveDialog>();
  Script->Add(TScriptedSaveDialog::TStep::Choose(u"", 2));
  auto D = TwoTypeDialog(Script);
  D->SetFileName(u"report.txt");
  D->SetOnTypeChange([&](TObject*) { D->SetCurrentFileName(u"report.csv"); });
  ASSERT_TRUE(D->Execute());
  EXPECT_EQ(D->FileName(), u"report.csv");
  EXPECT_EQ(Script->Shown()[0].NameAtAnswer, u"report.csv");
}

TEST(SaveDialogBackend, TheProcessWideChoiceServesDialogsWithoutTheirOwn) {
  auto Script = std::make_shared<TScriptedSaveDialog>();
  Script->Add(TScriptedSaveDialog::TStep::Choose(u"C:\\x.txt"));
  SetSaveDialogBackend(Script);
  EXPECT_EQ(SaveDialogBackend(), Script);
  TFileSaveDialog D(nullptr);
  EXPECT_TRUE(D.Execute());
  EXPECT_EQ(D.FileName(), u"C:\\x.txt");
  SetSaveDialogBackend(nullptr);
  EXPECT_NE(SaveDialogBackend(), Script);
}

// ---- The terminal ----

struct TTerminalRun {
  bool Accepted;
  Cardinal Error;
  std::string Output;
};

TTerminalRun RunTerminal(TFileSaveDialog& D, const std::string& Input) {
  std::istringstream In(Input);
  std::ostringstream Out;
  D.SetBackend(std::make_shared<TTerminalSaveDialog>(In, Out));
  const bool Accepted = D.Execute();
  return {Accepted, CommDlgExtendedError(), Out.str()};
}

TEST(TTerminalSaveDialog, PromptsForTypeAndName) {
  auto D = TwoTypeDialog(nullptr);
  D->SetDefaultFolder(u"C:\\data");
  D->SetFileName(u"r.txt");
  int TypeChanges = 0;
  D->SetOnTypeChange([&](TObject*) {
    ++TypeChanges;
    EXPECT_EQ(D->CurrentFileTypeIndex(), 2);
    D->SetCurrentFileName(u"r.csv");
  });
  const TTerminalRun R = RunTerminal(*D, "7\n2\n\n");
  EXPECT_EQ(R.Output,
            "Save report\n  1. Text files (*.txt)\n  2. Tables (*.csv)\nType [1]: Please give a "
            "number from 1 to 2.\nType [1]: File name [r.csv]: ");
  ASSERT_TRUE(R.Accepted);
  EXPECT_EQ(TypeChanges, 1);
  EXPECT_EQ(D->FileName(), u"C:\\data\\r.csv");  // the default name, in the default folder
  EXPECT_EQ(D->FileTypeIndex(), 2);
}

TEST(TTerminalSaveDialog, NamesAndReplies) {
  const struct {
    const char* Name;
    const char16_t* Proposed;
    std::string Input;
    bool Accepted;
    Cardinal Error;
    const char16_t* FileName;  // when accepted
  } Rows[] = {
      {.Name = "a typed name lies in the default folder",
       .Proposed = u"",
       .Input = "\nout.txt\n",
       .Accepted = true,
       .Error = 0,
       .FileName = u"C:\\data\\out.txt"},
      {.Name = "a rooted name is taken as it is",
       .Proposed = u"",
       .Input = "\n/tmp/o.txt\n",
       .Accepted = true,
       .Error = 0,
       .FileName = u"C:\\tmp\\o.txt"},
      {.Name = "a proposed directory wins over the default folder",
       .Proposed = u"C:\\p\\r.txt",
       .Input = "\n\n",
       .Accepted = true,
       .Error = 0,
       .FileName = u"C:\\p\\r.txt"},
      {.Name = "a line ended by CR LF",
       .Proposed = u"",
       .Input = "\r\nout.txt\r\n",
       .Accepted = true,
       .Error = 0,
       .FileName = u"C:\\data\\out.txt"},
      {.Name = "the end of the input cancels",
       .Proposed = u"r.txt",
       .Input = "1\n",
       .Accepted = false,
       .Error = 0,
       .FileName = u""},
      {.Name = "nothing typed and nothing proposed cancels",
       .Proposed = u"",
       .Input = "\n\n",
       .Accepted = false,
       .Error = 0,
       .FileName = u""},
      {.Name = "a control character fails",
       .Proposed = u"",
       .Input = "\na\tb\n",
       .Accepted = false,
       .Error = FNERR_INVALIDFILENAME,
       .FileName = u""},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    auto D = TwoTypeDialog(nullptr);
    D->SetDefaultFolder(u"C:\\data");
    D->SetFileName(R.Proposed);
    const TTerminalRun Run = RunTerminal(*D, R.Input);
    EXPECT_EQ(Run.Accepted, R.Accepted);
    EXPECT_EQ(Run.Error, R.Error);
    if (R.Accepted) {
      EXPECT_EQ(D->FileName(), R.FileName);
    }
  }
}

TEST(TTerminalSaveDialog, OneTypeOrNoneAsksOnlyForTheName) {
  TFileSaveDialog D(nullptr);
  D.SetFileName(u"C:\\tmp\\a.txt");
  const TTerminalRun R = RunTerminal(D, "b.txt\n");
  EXPECT_EQ(R.Output, "File name [a.txt]: ");
  ASSERT_TRUE(R.Accepted);
  EXPECT_EQ(D.FileName(), u"C:\\tmp\\b.txt");
}

TEST(TTerminalSaveDialog, EndOfInputEndsThePromptLine) {
  TFileSaveDialog D(nullptr);
  D.SetFileName(u"C:\\tmp\\a.txt");
  const TTerminalRun R = RunTerminal(D, "");
  EXPECT_FALSE(R.Accepted);
  EXPECT_EQ(R.Output, "File name [a.txt]: \n");
}

}  // namespace
}  // namespace vyn
