// The file-save dialog and its terminal and scripted back ends, against the prompts, replies and
// live queries their header documents.
#include "vyn/platform/dialogs.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "vyn/platform/paths.h"
#include "vyn/platform/strings.h"

#include "tests/support/scratch_dir.h"

namespace vyn {
namespace {

// A dialog with two types, shown through Backend.
std::unique_ptr<TFileSaveDialog> TwoTypeDialog(std::shared_ptr<TSaveDialogBackend> Backend) {
  // The dialog has no owner, so the returned unique_ptr is its only owner.
  auto D = std::make_unique<TFileSaveDialog>(nullptr);
  // Types are numbered from 1: "Tables" is type 2 in the steps and prompts below, and the property
  // starts at 1.
  D->AddFileType(u"Text files", u"*.txt");
  D->AddFileType(u"Tables", u"*.csv");
  D->SetTitle(u"Save report");
  // A null Backend leaves the dialog without its own back end; RunTerminal sets one before each
  // Execute.
  D->SetBackend(std::move(Backend));
  return D;
}

TEST(TScriptedSaveDialog, RecordsWhatWasShownAndPlaysEachStep) {
  auto Script = std::make_shared<TScriptedSaveDialog>();
  // Each Execute plays the next step in order: a choice of name and type 2, then a cancel, then a
  // failure with an error code.
  Script->Add(TScriptedSaveDialog::TStep::Choose(u"C:\\a\\b.csv", 2));
  Script->Add(TScriptedSaveDialog::TStep::Cancel());
  Script->Add(TScriptedSaveDialog::TStep::Fail(CDERR_INITIALIZATION));
  auto D = TwoTypeDialog(Script);
  D->SetDefaultFolder(u"C:\\data");
  D->SetFileName(u"r.txt");
  int TypeChanges = 0;
  // The handler runs inside Execute when the answered type differs from the property. It sees the
  // live type 2 while FileTypeIndex still reads 1 and the live name is still the proposal.
  D->SetOnTypeChange([&](TObject* Sender) {
    EXPECT_EQ(Sender, D.get());
    EXPECT_EQ(D->CurrentFileTypeIndex(), 2);  // the live type, not yet the property
    EXPECT_EQ(D->FileTypeIndex(), 1);
    EXPECT_EQ(D->CurrentFileName(), u"r.txt");
    ++TypeChanges;
  });

  ASSERT_TRUE(D->Execute());
  // Success and cancel both leave the extended error at 0; only a Fail step sets it.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(D->FileName(), u"C:\\a\\b.csv");
  EXPECT_EQ(D->FileTypeIndex(), 2);
  EXPECT_EQ(TypeChanges, 1);
  // Shown keeps one record per showing, holding the properties as they stood when the dialog was
  // shown.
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
  // With no step left Execute returns false, yet the showing is still recorded, which makes 4.
  EXPECT_FALSE(D->Execute());  // no step left
  EXPECT_EQ(Script->Shown().size(), 4u);
  // Outside Execute the live queries read and write the properties.
  D->SetCurrentFileName(u"x");
  EXPECT_EQ(D->FileName(), u"x");
  EXPECT_EQ(D->CurrentFileTypeIndex(), 2);
}

TEST(TScriptedSaveDialog, TypeChangeHandlerRenamesTheLiveName) {
  auto Script = std::make_shared<TScriptedSaveDialog>();
  // The empty name in the step leaves the name the handler set, and NameAtAnswer records it.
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
  // The process-wide back end is reset at the end, so later dialogs without their own back end do
  // not play this script.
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

// Every prompt goes to Out and every reply is read from Input. The error is read right after
// Execute, before anything else can change it.
TTerminalRun RunTerminal(TFileSaveDialog& D, const std::string& Input) {
  std::istringstream In(Input);
  std::ostringstream Out;
  D.SetBackend(std::make_shared<TTerminalSaveDialog>(In, Out));
  const bool Accepted = D.Execute();
  return {Accepted, CommDlgExtendedError(), Out.str()};
}

TEST(TTerminalSaveDialog, PromptsForTypeAndName) {
  testutil::TScratch S;
  auto D = TwoTypeDialog(nullptr);
  D->SetDefaultFolder(S.Name(""));
  D->SetFileName(u"r.txt");
  int TypeChanges = 0;
  D->SetOnTypeChange([&](TObject*) {
    ++TypeChanges;
    EXPECT_EQ(D->CurrentFileTypeIndex(), 2);
    D->SetCurrentFileName(u"r.csv");
  });
  // "7" is out of range, so the type question repeats. "2" picks Tables, which fires the handler.
  // The empty line then accepts r.csv, the name the handler proposed.
  const TTerminalRun R = RunTerminal(*D, "7\n2\n\n");
  EXPECT_EQ(R.Output,
            "Save report\n  1. Text files (*.txt)\n  2. Tables (*.csv)\nType [1]: Please give a "
            "number from 1 to 2.\nType [1]: File name [r.csv]: ");
  ASSERT_TRUE(R.Accepted);
  EXPECT_EQ(TypeChanges, 1);
  EXPECT_EQ(D->FileName(), S.Name("r.csv"));  // the default name, in the default folder
  EXPECT_EQ(D->FileTypeIndex(), 2);
}

// Each row runs with the default folder "data" of a scratch folder that also holds "data/sub" and
// "p"; names in the rows are relative to the scratch folder. A refused name is followed by
// "ok.txt".
TEST(TTerminalSaveDialog, NamesAndReplies) {
  // Proposed is left empty for rows with no proposal. A null FileName marks a row that expects a
  // cancel.
  const struct {
    const char* Name;
    const char* Proposed;  // "" or a name in the scratch folder
    std::string Input;
    const char* FileName;  // when accepted: relative to the scratch folder, or a host path
    const char* Said;      // a line the prompt writes ("@": the scratch folder), or ""
  } Rows[] = {
      {"a typed name lies in the default folder", "", "\nout.txt\n", "data/out.txt", ""},
      {"a rooted name is taken as it is", "", "\n/tmp/o.txt\n", "/tmp/o.txt", ""},
      {"a proposed directory wins over the default folder", "p/r.txt", "\n\n", "p/r.txt", ""},
      {"a line ended by CR LF", "", "\r\nout.txt\r\n", "data/out.txt", ""},
      {"the end of the input cancels", "r.txt", "1\n", nullptr, ""},
      {"nothing typed and nothing proposed cancels", "", "\n\n", nullptr, ""},
      {"a tab is refused", "", "\na\tb\nok.txt\n", "data/ok.txt",
       "A file name cannot hold control characters (such as a tab).\n"},
      {"blanks are refused", "", "\n   \nok.txt\n", "data/ok.txt",
       "A file name cannot be blank.\n"},
      {"blanks after a folder are refused", "", "\nsub\\  \nok.txt\n", "data/ok.txt",
       "A file name cannot be blank.\n"},
      {"'.' is refused", "", "\n.\nok.txt\n", "data/ok.txt", "@/data is a folder"},
      {"an existing directory is refused", "", "\nsub\nok.txt\n", "data/ok.txt",
       "@/data/sub is a folder; give the name of a file in it.\n"},
      {"a name ending in a separator is refused", "", "\nnew\\\nok.txt\n", "data/ok.txt",
       "@/data/new/ is a folder"},
      {"the root is refused", "", "\n/\nok.txt\n", "data/ok.txt",
       "/ is a folder; give the name of a file in it.\n"},
      {"a missing folder is refused", "", "\nnosuchdir/report.csv\nok.txt\n", "data/ok.txt",
       "The folder @/data/nosuchdir/ does not exist.\n"},
      {"an unmapped drive is refused", "", "\na:b.txt\nok.txt\n", "data/ok.txt",
       "a:b.txt names no file on this computer.\n"},
  };
  testutil::TScratch S;
  // The folders are made once and shared by every row.
  for (const char* Dir : {"data", "data/sub", "p"}) ASSERT_TRUE(CreateDir(S.Name(Dir)));
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    auto D = TwoTypeDialog(nullptr);
    D->SetDefaultFolder(S.Name("data"));
    // An empty Proposed leaves the dialog's file name empty, so the prompt offers no default.
    D->SetFileName(*R.Proposed ? S.Name(R.Proposed) : String());
    const TTerminalRun Run = RunTerminal(*D, R.Input);
    EXPECT_EQ(Run.Accepted, R.FileName != nullptr);
    // Cancels from the terminal, like acceptances, leave the extended error at 0.
    EXPECT_EQ(Run.Error, 0u);
    if (R.FileName) {
      // Rooted host paths such as /tmp/o.txt are compared in the dialog's own form through
      // WindowsPath; other paths are resolved under the scratch folder.
      EXPECT_EQ(D->FileName(), R.FileName[0] == '/' ? WindowsPath(R.FileName) : S.Name(R.FileName));
    }
    std::string Said = R.Said;
    // Only the first '@' is replaced by the scratch folder's host path.
    if (const auto At = Said.find('@'); At != std::string::npos) Said.replace(At, 1, S.Path());
    // An empty Said is found in any output, so rows without a message check only acceptance and
    // the file name.
    EXPECT_NE(Run.Output.find(Said), std::string::npos) << Run.Output;
  }
}

TEST(TTerminalSaveDialog, AsksWhetherToOverwrite) {
  // An answer it does not recognise, such as "maybe", repeats the question. End of input counts as
  // a cancel and ends the prompt line with a newline.
  const struct {
    std::string Input;
    TModalResult Reply;
    std::string Output;
  } Rows[] = {
      {"y\n", mrYes, "/tmp/a.txt exists. Overwrite it? [y]es, [n]o, [c]ancel: "},
      {"maybe\nno\n", mrNo,
       "/tmp/a.txt exists. Overwrite it? [y]es, [n]o, [c]ancel: "
       "/tmp/a.txt exists. Overwrite it? [y]es, [n]o, [c]ancel: "},
      {"cancel\n", mrCancel, "/tmp/a.txt exists. Overwrite it? [y]es, [n]o, [c]ancel: "},
      {"", mrCancel, "/tmp/a.txt exists. Overwrite it? [y]es, [n]o, [c]ancel: \n"},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Input);
    std::istringstream In(R.Input);
    std::ostringstream Out;
    TTerminalSaveDialog Terminal(In, Out);
    TModalResult Reply = mrNone;
    // True means this back end could ask, and Reply then holds the answer. The question shows the
    // host form of the path.
    EXPECT_TRUE(Terminal.AskOverwrite(HostPathName("/tmp/a.txt"), Reply));
    EXPECT_EQ(Reply, R.Reply);
    EXPECT_EQ(Out.str(), R.Output);
  }
  TScriptedSaveDialog Script;  // a back end without a way to ask
  TModalResult Reply = mrNone;
  // A back end that cannot ask returns false and leaves Reply as it was.
  EXPECT_FALSE(Script.AskOverwrite(u"C:\\tmp\\a.txt", Reply));
  EXPECT_EQ(Reply, mrNone);
}

TEST(TTerminalSaveDialog, WithoutTypesAsksOnlyForTheNameAndKeepsTheIndex) {
  TFileSaveDialog D(nullptr);
  D.SetFileName(u"C:\\tmp\\a.txt");
  D.SetFileTypeIndex(5);
  // Without types only the name is asked for. The default shown is the name part of the proposal,
  // and a typed name goes in the proposal's folder, C:\tmp.
  const TTerminalRun R = RunTerminal(D, "b.txt\n");
  EXPECT_EQ(R.Output, "File name [a.txt]: ");
  ASSERT_TRUE(R.Accepted);
  EXPECT_EQ(D.FileName(), u"C:\\tmp\\b.txt");
  EXPECT_EQ(D.FileTypeIndex(), 5);  // as the GTK chooser and the script leave it
}

TEST(TTerminalSaveDialog, EndOfInputEndsThePromptLine) {
  TFileSaveDialog D(nullptr);
  D.SetFileName(u"C:\\tmp\\a.txt");
  const TTerminalRun R = RunTerminal(D, "");
  EXPECT_FALSE(R.Accepted);
  // With no input the dialog is cancelled, and a newline closes the unanswered prompt.
  EXPECT_EQ(R.Output, "File name [a.txt]: \n");
}

}  // namespace
}  // namespace vyn
