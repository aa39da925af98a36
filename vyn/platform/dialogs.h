// The platform's file-save dialog and the back ends that show it.
//
//   TFileSaveDialog Dialog(nullptr);
//   Dialog.AddFileType(u"Text files", u"*.txt");
//   Dialog.SetTitle(u"Save report");
//   Dialog.SetFileName(u"report.txt");
//   if (Dialog.Execute()) Save(Dialog.FileName());          // the name the user chose
//   else if (CommDlgExtendedError() != 0) ...               // the dialog failed, not cancelled
//
// What the user sees is the back end's: the native GTK 3 file chooser, a prompt on the terminal,
// or a scripted back end that tests drive. The GTK chooser runs in a helper program of the package
// (vyn-gtkdialog, started for each dialog), never in the caller's process: no toolkit, display
// connection, locale change, signal handler or thread of GTK's ever enters the application, and a
// lost display or a crashed helper makes the dialog fail, never the application. The default
// (DefaultSaveDialogBackend) is the GTK chooser when a display is available and the helper starts
// on it, else the terminal. An application can choose one for all dialogs (SetSaveDialogBackend)
// or for one dialog (TFileSaveDialog::SetBackend).
//
// A chosen name is one that opens the very host file the user chose: in Windows form where that
// form maps back onto it, else in the verbatim form of HostPathName (see ExactWindowsPath).
#pragma once

#include <chrono>
#include <deque>
#include <iosfwd>
#include <memory>
#include <vector>

#include "vyn/platform/classes.h"
#include "vyn/platform/export.h"
#include "vyn/platform/types.h"

namespace vyn {

// The replies of modal dialogs and of the events that stand in for them.
using TModalResult = Integer;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;

// Extended error codes of a failed dialog (CommDlgExtendedError); 0 means the user cancelled.
constexpr Cardinal CDERR_INITIALIZATION = 0x0002;   // the back end could not start (no display)
constexpr Cardinal FNERR_INVALIDFILENAME = 0x3002;  // the chosen name cannot be a file name
constexpr Cardinal CDERR_DIALOGFAILURE = 0xFFFF;    // the dialog broke down while it was shown

// The extended error code of the last dialog executed on this thread: 0 after an accepted or
// cancelled dialog, one of the codes above after a failure.
VYN_API Cardinal CommDlgExtendedError();

// A common dialog: a component that shows itself modally with Execute.
class VYN_API TCommonDialog : public TComponent {
 public:
  explicit TCommonDialog(TComponent* AOwner);
  // Shows the dialog; true when the user accepted it.
  virtual bool Execute() = 0;
};

// One entry of the type list: "Text files" with mask "*.txt".
struct TFileTypeItem {
  String DisplayName;
  String FileMask;
};

class TFileSaveDialog;

// Shows a file-save dialog. A back end reads the dialog's settings (Title, FileTypes,
// DefaultFolder, FileTypeIndex, FileName), lets the user choose, and answers through Run.
class VYN_API TSaveDialogBackend {
 public:
  virtual ~TSaveDialogBackend();
  // Shows Dialog and waits for the user. On acceptance sets the dialog's FileName (a full name
  // that opens the chosen host file) and FileTypeIndex and returns true; otherwise returns false
  // with ErrorCode 0 for a cancel or an extended error code for a failure. While it runs, a back
  // end that lets the user pick another type calls Dialog.TypeChanged() after each change and
  // answers the dialog's live queries (see TFileSaveDialog::TLiveView).
  virtual bool Run(TFileSaveDialog& Dialog, Cardinal& ErrorCode) = 0;
  // Asks the user, the way this back end shows its dialog, whether the existing file FileName may
  // be replaced: Reply becomes mrYes (replace it), mrNo (choose another name) or mrCancel. False,
  // with Reply unchanged, when this back end has no way to ask (the default) or the question could
  // not be shown. An application's overwrite handler can hand its question on to this.
  virtual bool AskOverwrite(const String& FileName, TModalResult& Reply);
};

// The platform's file-save dialog. Properties are plain values; Execute hands them to the back end
// and takes back the chosen name and type.
class VYN_API TFileSaveDialog : public TCommonDialog {
 public:
  explicit TFileSaveDialog(TComponent* AOwner);
  ~TFileSaveDialog() override;

  // Shows the dialog through Backend() (the process-wide back end when none is set). True when a
  // name was accepted: FileName and FileTypeIndex then hold the choice. False for a cancel or a
  // failure; CommDlgExtendedError() tells them apart. Never throws for the user's choices.
  bool Execute() override;

  const std::vector<TFileTypeItem>& FileTypes() const { return FFileTypes; }
  void AddFileType(const String& DisplayName, const String& FileMask);
  void ClearFileTypes() { FFileTypes.clear(); }
  const String& Title() const { return FTitle; }
  void SetTitle(const String& Value) { FTitle = Value; }
  // The folder the dialog opens in; empty for the back end's choice (the working directory).
  const String& DefaultFolder() const { return FDefaultFolder; }
  void SetDefaultFolder(const String& Value) { FDefaultFolder = Value; }
  // The selected type, 1-based; a value outside 1..FileTypes().size() shows the first type. With
  // no file types every back end leaves it as it was.
  Integer FileTypeIndex() const { return FFileTypeIndex; }
  void SetFileTypeIndex(Integer Value) { FFileTypeIndex = Value; }
  // In: the proposed name (a bare name or a full one). Out: the full name chosen.
  const String& FileName() const { return FFileName; }
  void SetFileName(const String& Value) { FFileName = Value; }
  // Called while the dialog is shown, each time the user picks another file type.
  const TNotifyEvent& OnTypeChange() const { return FOnTypeChange; }
  void SetOnTypeChange(TNotifyEvent Handler) { FOnTypeChange = std::move(Handler); }

  // The back end of this dialog; null means the process-wide one (SaveDialogBackend()).
  const std::shared_ptr<TSaveDialogBackend>& Backend() const { return FBackend; }
  void SetBackend(std::shared_ptr<TSaveDialogBackend> Value) { FBackend = std::move(Value); }

  // The open dialog as the user sees it now. Outside Execute these read and write the properties.
  Integer CurrentFileTypeIndex() const;
  String CurrentFileName() const;  // the name typed in the name field
  void SetCurrentFileName(const String& Name);

  // ---- For back ends
  // ----------------------------------------------------------------------------- What a back end
  // offers while it shows the dialog: the live state of its type and name fields.
  class TLiveView {
   public:
    virtual ~TLiveView() = default;
    virtual Integer FileTypeIndex() const = 0;
    virtual String FileName() const = 0;
    virtual void SetFileName(const String& Name) = 0;
  };
  // Routes the Current... queries to View until the matching EndLive (View outlives it).
  void BeginLive(TLiveView* View) { FLive = View; }
  void EndLive() { FLive = nullptr; }
  // BeginLive for the life of the scope.
  class TLiveScope {
   public:
    TLiveScope(TFileSaveDialog& Dialog, TLiveView& View) : FDialog(Dialog) {
      Dialog.BeginLive(&View);
    }
    ~TLiveScope() { FDialog.EndLive(); }
    TLiveScope(const TLiveScope&) = delete;
    TLiveScope& operator=(const TLiveScope&) = delete;

   private:
    TFileSaveDialog& FDialog;
  };
  // Calls OnTypeChange, if assigned, with this dialog as Sender.
  void TypeChanged();

 private:
  std::vector<TFileTypeItem> FFileTypes;
  String FTitle;
  String FDefaultFolder;
  Integer FFileTypeIndex = 1;
  String FFileName;
  TNotifyEvent FOnTypeChange;
  std::shared_ptr<TSaveDialogBackend> FBackend;
  TLiveView* FLive = nullptr;
};

// ---- Back ends
// ------------------------------------------------------------------------------------

// The process-wide back end of dialogs that have none of their own: the one set last with
// SetSaveDialogBackend, else DefaultSaveDialogBackend(). Setting null returns to the default.
VYN_API std::shared_ptr<TSaveDialogBackend> SaveDialogBackend();
VYN_API void SetSaveDialogBackend(std::shared_ptr<TSaveDialogBackend> Backend);

// The GTK 3 file chooser when a display is available (DISPLAY or WAYLAND_DISPLAY set) and the
// helper starts on it (GtkSaveDialogBackend); else the terminal back end on standard input and
// standard error.
VYN_API std::shared_ptr<TSaveDialogBackend> DefaultSaveDialogBackend();

// The longest the GTK chooser's helper may take to start GTK and open the display.
inline constexpr std::chrono::seconds kGtkStartLimit{20};

// The GTK 3 file chooser, shown by the helper program HelperPath in a process of its own for each
// dialog (and each overwrite question), spoken to over a socket pair in a line protocol that this
// side reads defensively. The chooser lists the types with their masks matched without regard to
// case ("*.txt" shows "UPPER.TXT"; "*.*" shows every file), opens in the proposed name's folder
// (else DefaultFolder, else the working directory) with the proposed name in its name field, and
// reports each change of type while it is open. It does not ask about replacing a file itself:
// that is the caller's policy, and AskOverwrite asks it in a GTK message box of the helper's.
// Run fails (false) with
//  - CDERR_INITIALIZATION when the helper is missing, cannot be started, cannot open the display
//    or does not speak this library's protocol;
//  - CDERR_DIALOGFAILURE when the helper dies while the chooser is open (a lost display, a
//    kill), says something that is not the protocol, or keeps the dialog open past Patience():
//    the helper is then ended.
// GtkDialogError() then says why in one line. An exception thrown by a type-change handler ends
// the helper and reaches the caller of Execute.
class VYN_API TGtkSaveDialog : public TSaveDialogBackend {
 public:
  explicit TGtkSaveDialog(std::string HelperPath);
  bool Run(TFileSaveDialog& Dialog, Cardinal& ErrorCode) override;
  bool AskOverwrite(const String& FileName, TModalResult& Reply) override;

  const std::string& HelperPath() const { return FHelperPath; }
  // How long one dialog may stay open before the helper is ended; zero (the default) waits for
  // the user however long it takes. The helper's start-up is limited to kGtkStartLimit whatever
  // this says.
  std::chrono::milliseconds Patience() const { return FPatience; }
  void SetPatience(std::chrono::milliseconds Value) { FPatience = Value; }

 private:
  std::string FHelperPath;
  std::chrono::milliseconds FPatience{0};
};

// The host path of the helper installed with this library: "vyn/vyn-gtkdialog" in the library's
// own directory ("" when that directory cannot be told).
VYN_API std::string GtkDialogHelperPath();

// The GTK chooser through GtkDialogHelperPath(), once the helper has started on the display and
// closed again; after the first success the same back end is returned without starting it again.
// Null when the helper is missing or cannot open the display; GtkDialogError() then says why.
VYN_API std::shared_ptr<TGtkSaveDialog> GtkSaveDialogBackend();
// Why the GTK chooser last failed or could not be used, in one line (the display variables tried
// are named); "" when nothing failed yet. Shared by the threads of the process.
VYN_API String GtkDialogError();

// A prompt on a terminal. It writes the title and the numbered types to Out, asks "Type [n]: "
// when there is more than one type (an empty line keeps n; another type calls TypeChanged), then
// "File name [current name]: " (an empty line takes the current name). A name without a drive or
// a leading separator is taken relative to the proposed name's folder (else the default folder,
// else the working directory) and expanded to a full name. A name that cannot be a file to save
// is refused with one line saying why, and asked again: a blank name, one holding a control
// character (a tab too), one naming a folder (".", "\", an existing directory, a name ending in a
// separator), one whose folder does not exist, one on a drive that names no host directory. The
// end of the input, or an empty answer with no current name, cancels. With no file types the type
// index is left as it was. AskOverwrite asks "<name> exists. Overwrite it? [y]es, [n]o, [c]ancel: "
// until it is answered with one of those words; the end of the input answers mrCancel.
class VYN_API TTerminalSaveDialog : public TSaveDialogBackend {
 public:
  TTerminalSaveDialog(std::istream& In, std::ostream& Out) : FIn(In), FOut(Out) {}
  bool Run(TFileSaveDialog& Dialog, Cardinal& ErrorCode) override;
  bool AskOverwrite(const String& FileName, TModalResult& Reply) override;

 private:
  std::istream& FIn;
  std::ostream& FOut;
};

// A back end for tests: each Run takes the next scripted step, records what the dialog showed, and
// plays the step: first the type change (when Step.FileTypeIndex differs from the shown type:
// the live type becomes it and TypeChanged is called), then the name (Step.FileName, when not
// empty, replaces the live name), then the answer. Run without a step left cancels.
class VYN_API TScriptedSaveDialog : public TSaveDialogBackend {
 public:
  struct TStep {
    bool Accept = true;         // false: the user cancels
    Integer FileTypeIndex = 0;  // 0: keep the shown type
    String FileName;            // empty: keep the shown name
    Cardinal ErrorCode = 0;     // with Accept false: the failure reported

    // The user picks type Type (0: keeps the shown one), types Name (empty: keeps the shown
    // one) and accepts.
    static TStep Choose(const String& Name, Integer Type = 0) { return {true, Type, Name, 0}; }
    // The user cancels.
    static TStep Cancel() { return {false, 0, {}, 0}; }
    // The dialog fails with extended error code Code.
    static TStep Fail(Cardinal Code) { return {false, 0, {}, Code}; }
  };
  // What one Run saw when the dialog opened, and the live name when the user answered.
  struct TShown {
    String Title, DefaultFolder, FileName;
    Integer FileTypeIndex = 0;
    std::vector<TFileTypeItem> FileTypes;
    String NameAtAnswer;
  };

  void Add(const TStep& Step) { FSteps.push_back(Step); }
  const std::vector<TShown>& Shown() const { return FShown; }
  std::size_t StepsLeft() const { return FSteps.size(); }
  bool Run(TFileSaveDialog& Dialog, Cardinal& ErrorCode) override;

 private:
  std::deque<TStep> FSteps;
  std::vector<TShown> FShown;
};

}  // namespace vyn
