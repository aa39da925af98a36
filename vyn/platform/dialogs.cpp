/*
 * Runs the file-save dialog through a back end chosen per dialog, else process-wide, else by
 * default, and keeps each thread's last failure code for CommDlgExtendedError. While a back end's
 * Run is active, a TLiveScope points the dialog's Current... queries at a TPlainLiveView that
 * holds the type and name being edited. Only on acceptance are the final name and type written
 * back into the dialog's properties. The terminal back end checks each typed name with FileToSave
 * and asks again until one passes. The scripted back end records what each Run saw and plays
 * queued steps.
 */
#include "vyn/platform/dialogs.h"

#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>

#include "vyn/platform/paths.h"
#include "vyn/platform/strings.h"

namespace vyn {

namespace {

// Set by every Execute on this thread and read only by CommDlgExtendedError on the same thread, so
// dialogs on other threads never overwrite it.
thread_local Cardinal LastDialogError = 0;

std::mutex BackendLock;
// Null means no choice was made, so SaveDialogBackend falls back to the default.
std::shared_ptr<TSaveDialogBackend> ChosenBackend;  // guarded by BackendLock

// The live state of a back end that keeps the type and name itself (terminal, script).
class TPlainLiveView : public TFileSaveDialog::TLiveView {
 public:
  TPlainLiveView(Integer Type, String Name) : FType(Type), FName(std::move(Name)) {}
  Integer FileTypeIndex() const override { return FType; }
  String FileName() const override { return FName; }
  void SetFileName(const String& Name) override { FName = Name; }
  Integer FType;
  String FName;
};

}  // namespace

Cardinal CommDlgExtendedError() {
  return LastDialogError;
}

TCommonDialog::TCommonDialog(TComponent* AOwner) : TComponent(AOwner) {}

TSaveDialogBackend::~TSaveDialogBackend() = default;

// The base class has no way to ask, so Reply is left untouched.
bool TSaveDialogBackend::AskOverwrite(const String&, TModalResult&) {
  return false;
}

// ---- TFileSaveDialog ---------------------------------------------------------------------------

TFileSaveDialog::TFileSaveDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}

TFileSaveDialog::~TFileSaveDialog() = default;

void TFileSaveDialog::AddFileType(const String& DisplayName, const String& FileMask) {
  FFileTypes.push_back({DisplayName, FileMask});
}

bool TFileSaveDialog::Execute() {
  // Holding its own shared_ptr keeps the back end alive through Run, even if SetSaveDialogBackend
  // replaces it meanwhile.
  const std::shared_ptr<TSaveDialogBackend> Shows = FBackend ? FBackend : SaveDialogBackend();
  Cardinal Error = 0;
  const bool Accepted = Shows->Run(*this, Error);
  // An accepted dialog always clears the code, whatever Run left in Error; a cancel passes on
  // Run's 0.
  LastDialogError = Accepted ? 0 : Error;
  return Accepted;
}

Integer TFileSaveDialog::CurrentFileTypeIndex() const {
  // FLive is set only while a back end's TLiveScope exists, so outside Run this reads the stored
  // property.
  return FLive ? FLive->FileTypeIndex() : FFileTypeIndex;
}

String TFileSaveDialog::CurrentFileName() const {
  return FLive ? FLive->FileName() : FFileName;
}

void TFileSaveDialog::SetCurrentFileName(const String& Name) {
  if (FLive) {
    FLive->SetFileName(Name);
  } else {
    FFileName = Name;
  }
}

void TFileSaveDialog::TypeChanged() {
  // The copy keeps the running callable alive even if the handler reassigns FOnTypeChange.
  const TNotifyEvent Handler = FOnTypeChange;  // a handler may replace itself
  if (Handler) Handler(this);
}

// ---- Choosing the back end ---------------------------------------------------------------------

std::shared_ptr<TSaveDialogBackend> SaveDialogBackend() {
  {
    const std::lock_guard Lock(BackendLock);
    // The lock is released before the default is looked up, so starting the GTK helper never
    // blocks SetSaveDialogBackend.
    if (ChosenBackend) return ChosenBackend;
  }
  return DefaultSaveDialogBackend();
}

void SetSaveDialogBackend(std::shared_ptr<TSaveDialogBackend> Backend) {
  const std::lock_guard Lock(BackendLock);
  ChosenBackend = std::move(Backend);
}

std::shared_ptr<TSaveDialogBackend> DefaultSaveDialogBackend() {
  const char* X = std::getenv("DISPLAY");
  const char* Wayland = std::getenv("WAYLAND_DISPLAY");
  // An empty variable counts as unset; with no display, or when the GTK back end comes back null,
  // the terminal is used.
  if ((X && *X) || (Wayland && *Wayland)) {
    if (auto Gtk = GtkSaveDialogBackend()) return Gtk;
  }
  // A single terminal back end, built on first use, is shared by every later call.
  static const auto Terminal = std::make_shared<TTerminalSaveDialog>(std::cin, std::cerr);
  return Terminal;
}

// ---- The terminal ------------------------------------------------------------------------------

namespace {

// The answer to the prompt just written to Out: the next line of In without its line end (LF or
// CR LF). False at the end of the input, after ending the prompt's line on Out.
bool ReadAnswer(std::istream& In, std::ostream& Out, std::string& Line) {
  if (!std::getline(In, Line)) {
    Out << '\n' << std::flush;
    return false;
  }
  // Strips the CR of a CR LF line end, so "yes\r" matches "yes".
  if (!Line.empty() && Line.back() == '\r') Line.pop_back();
  return true;
}

bool HoldsControlCharacter(const String& S) {
  for (const char16_t C : S)
    if (C < 0x20 || C == 0x7F) return true;
  return false;
}

bool IsBlank(std::u16string_view S) {
  return S.find_first_not_of(u' ') == std::u16string_view::npos;
}

bool EndsWithSeparator(std::u16string_view S) {
  return !S.empty() && (S.back() == u'\\' || S.back() == u'/' || S.back() == u':');
}

// Name as a line on the terminal shows it: as the host path it reaches, else as it stands.
std::string Shown(const String& Name) {
  const std::string Host = HostPath(Name);
  return Host.empty() ? StringToUtf8(Name) : Host;
}

// Typed (an answer at the prompt) as the full name of a file to save, taken relative to Folder
// unless it has a drive or a leading separator. "" with the reason in Why when it cannot be one.
String FileToSave(const String& Typed, const String& Folder, std::string& Why) {
  if (HoldsControlCharacter(Typed)) {
    Why = "A file name cannot hold control characters (such as a tab).";
    return {};
  }
  if (IsBlank(Typed) || (IsBlank(ExtractFileName(Typed)) && !EndsWithSeparator(Typed))) {
    Why = "A file name cannot be blank.";
    return {};
  }
  String Name = Typed;
  // A leading separator or a drive, as in "C:x", makes the name absolute; anything else is joined
  // to Folder.
  const bool Rooted = Name[0] == u'\\' || Name[0] == u'/' || (Name.size() >= 2 && Name[1] == u':');
  if (!Rooted && !Folder.empty())
    Name = (EndsWithSeparator(Folder) ? Folder : Folder + u"\\") + Name;
  const String Full = ExpandFileName(Name);
  // An empty host path means the name maps to nothing on this computer.
  if (Full.empty() || HostPath(Full).empty()) {
    Why = Shown(Typed) + " names no file on this computer.";
  } else if (EndsWithSeparator(Typed) || ExtractFileName(Full).empty() || DirectoryExists(Full)) {
    Why = Shown(Full) + " is a folder; give the name of a file in it.";
  } else if (!DirectoryExists(ExtractFilePath(Full))) {
    Why = "The folder " + Shown(ExtractFilePath(Full)) + " does not exist.";
  } else {
    return Full;
  }
  return {};
}

}  // namespace

bool TTerminalSaveDialog::Run(TFileSaveDialog& Dialog, Cardinal& ErrorCode) {
  ErrorCode = 0;
  const auto& Types = Dialog.FileTypes();
  const auto NTypes = static_cast<Integer>(Types.size());
  const Integer Given = Dialog.FileTypeIndex();
  // An out-of-range type is clamped to 1 (for example, 0 with three types shows 1); with no types
  // the given index is kept.
  TPlainLiveView View(NTypes == 0 || (Given >= 1 && Given <= NTypes) ? Given : 1,
                      ExtractFileName(Dialog.FileName()));
  const TFileSaveDialog::TLiveScope Live(Dialog, View);
  if (!Dialog.Title().empty()) FOut << StringToUtf8(Dialog.Title()) << '\n';
  for (Integer I = 1; I <= NTypes; ++I) {
    const TFileTypeItem& T = Types[static_cast<std::size_t>(I - 1)];
    FOut << "  " << I << ". " << StringToUtf8(T.DisplayName) << " (" << StringToUtf8(T.FileMask)
         << ")\n";
  }
  std::string Line;
  // With a single type there is nothing to choose, so no type question is asked.
  if (NTypes > 1) {
    for (;;) {
      FOut << "Type [" << View.FType << "]: " << std::flush;
      if (!ReadAnswer(FIn, FOut, Line)) return false;
      if (Line.empty()) break;
      char* End = nullptr;
      const long N = std::strtol(Line.c_str(), &End, 10);
      // End must reach the line's end, so "2x" or "two" is refused and asked again.
      if (*End == '\0' && N >= 1 && N <= NTypes) {
        // TypeChanged fires only when the type really changes; repeating the shown number calls
        // nothing.
        if (N != View.FType) {
          View.FType = static_cast<Integer>(N);
          Dialog.TypeChanged();
        }
        break;
      }
      FOut << "Please give a number from 1 to " << NTypes << ".\n";
    }
  }
  const String ProposedDir = ExtractFilePath(Dialog.FileName());
  const String Folder = ProposedDir.empty() ? Dialog.DefaultFolder() : ProposedDir;
  for (;;) {
    FOut << "File name [" << StringToUtf8(View.FName) << "]: " << std::flush;
    if (!ReadAnswer(FIn, FOut, Line)) return false;
    const String Typed = Line.empty() ? View.FName : Utf8ToString(Line);
    // An empty answer with no current name cancels instead of looping.
    if (Typed.empty()) return false;
    std::string Why;
    const String Full = FileToSave(Typed, Folder, Why);
    if (!Full.empty()) {
      Dialog.SetFileName(Full);
      Dialog.SetFileTypeIndex(View.FType);
      return true;
    }
    FOut << Why << '\n';
  }
}

bool TTerminalSaveDialog::AskOverwrite(const String& FileName, TModalResult& Reply) {
  std::string Line;
  for (;;) {
    FOut << Shown(FileName) << " exists. Overwrite it? [y]es, [n]o, [c]ancel: " << std::flush;
    if (!ReadAnswer(FIn, FOut, Line)) {
      // The end of input counts as a shown question answered with cancel, so this still returns
      // true.
      Reply = mrCancel;
      return true;
    }
    // Matching is exact and case-sensitive, so "Y" or "Yes" makes the question repeat.
    if (Line == "y" || Line == "yes")
      Reply = mrYes;
    else if (Line == "n" || Line == "no")
      Reply = mrNo;
    else if (Line == "c" || Line == "cancel")
      Reply = mrCancel;
    else
      continue;
    return true;
  }
}

// ---- The scripted back end ---------------------------------------------------------------------

bool TScriptedSaveDialog::Run(TFileSaveDialog& Dialog, Cardinal& ErrorCode) {
  ErrorCode = 0;
  // Records the settings as they were before the step changes anything.
  TShown Shown{Dialog.Title(),         Dialog.DefaultFolder(), Dialog.FileName(),
               Dialog.FileTypeIndex(), Dialog.FileTypes(),     {}};
  // With no steps left, the Run is still recorded and ends as a cancel with ErrorCode 0.
  if (FSteps.empty()) {
    FShown.push_back(std::move(Shown));
    return false;
  }
  const TStep Step = FSteps.front();
  FSteps.pop_front();
  // Unlike the terminal, the script neither clamps the type nor strips the folder from the name.
  TPlainLiveView View(Dialog.FileTypeIndex(), Dialog.FileName());
  const TFileSaveDialog::TLiveScope Live(Dialog, View);
  // A step type of 0, or one equal to the shown type, leaves the type alone and triggers no
  // TypeChanged.
  if (Step.FileTypeIndex != 0 && Step.FileTypeIndex != View.FType) {
    View.FType = Step.FileTypeIndex;
    Dialog.TypeChanged();
  }
  if (!Step.FileName.empty()) View.FName = Step.FileName;
  Shown.NameAtAnswer = View.FName;
  FShown.push_back(std::move(Shown));
  if (!Step.Accept) {
    // A Cancel step reports 0 here; a Fail step reports its own code.
    ErrorCode = Step.ErrorCode;
    return false;
  }
  Dialog.SetFileName(View.FName);
  Dialog.SetFileTypeIndex(View.FType);
  return true;
}

}  // namespace vyn
