#include "vyn/platform/dialogs.h"

#include <dlfcn.h>

#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>

#include "vyn/platform/detail/gtkdialog_abi.h"
#include "vyn/platform/paths.h"
#include "vyn/platform/strings.h"

namespace vyn {

namespace {

thread_local Cardinal LastDialogError = 0;

std::mutex BackendLock;
std::shared_ptr<TSaveDialogBackend> ChosenBackend;  // guarded by BackendLock

// The file name of the GTK module, found beside this library.
constexpr const char* kGtkModuleName = "libvyn_gtkdialog.so";

// Routes a dialog's live queries to View for the life of the scope.
class TLiveScope {
 public:
  TLiveScope(TFileSaveDialog& Dialog, TFileSaveDialog::TLiveView& View) : FDialog(Dialog) {
    Dialog.BeginLive(&View);
  }
  ~TLiveScope() { FDialog.EndLive(); }
  TLiveScope(const TLiveScope&) = delete;
  TLiveScope& operator=(const TLiveScope&) = delete;

 private:
  TFileSaveDialog& FDialog;
};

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

// ---- TFileSaveDialog ---------------------------------------------------------------------------

TFileSaveDialog::TFileSaveDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}

TFileSaveDialog::~TFileSaveDialog() = default;

void TFileSaveDialog::AddFileType(const String& DisplayName, const String& FileMask) {
  FFileTypes.push_back({DisplayName, FileMask});
}

bool TFileSaveDialog::Execute() {
  const std::shared_ptr<TSaveDialogBackend> Shows = FBackend ? FBackend : SaveDialogBackend();
  Cardinal Error = 0;
  const bool Accepted = Shows->Run(*this, Error);
  LastDialogError = Accepted ? 0 : Error;
  return Accepted;
}

Integer TFileSaveDialog::CurrentFileTypeIndex() const {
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
  const TNotifyEvent Handler = FOnTypeChange;  // a handler may replace itself
  if (Handler) Handler(this);
}

// ---- Choosing the back end ---------------------------------------------------------------------

std::shared_ptr<TSaveDialogBackend> SaveDialogBackend() {
  {
    const std::lock_guard Lock(BackendLock);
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
  if ((X && *X) || (Wayland && *Wayland)) {
    if (auto Gtk = GtkSaveDialogBackend()) return Gtk;
  }
  static const auto Terminal = std::make_shared<TTerminalSaveDialog>(std::cin, std::cerr);
  return Terminal;
}

// ---- The GTK module ----------------------------------------------------------------------------

namespace {

struct TGtkModule {
  VynGtkRunSaveFn RunSave = nullptr;
  String Error;  // why the module cannot be used; empty when RunSave is set
};

// The directory of this library, with a trailing "/".
std::string LibraryDirectory() {
  Dl_info Info{};
  if (dladdr(reinterpret_cast<void*>(&CommDlgExtendedError), &Info) == 0 || !Info.dli_fname)
    return {};
  const std::string Path = Info.dli_fname;
  const auto Slash = Path.rfind('/');
  return Slash == std::string::npos ? std::string() : Path.substr(0, Slash + 1);
}

// Loads and starts the module once; the module stays loaded for the life of the process (GTK
// cannot be unloaded once started).
const TGtkModule& GtkModule() {
  static const TGtkModule Module = [] {
    TGtkModule M;
    const std::string File = LibraryDirectory() + kGtkModuleName;
    void* Handle = dlopen(File.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!Handle) {
      const char* Why = dlerror();
      M.Error = Utf8ToString(std::string("cannot load ") + File + ": " + (Why ? Why : "unknown"));
      return M;
    }
    const auto Version = reinterpret_cast<VynGtkAbiVersionFn>(dlsym(Handle, "vyn_gtk_abi_version"));
    const auto Init = reinterpret_cast<VynGtkInitFn>(dlsym(Handle, "vyn_gtk_init"));
    const auto RunSave = reinterpret_cast<VynGtkRunSaveFn>(dlsym(Handle, "vyn_gtk_run_save"));
    if (!Version || !Init || !RunSave || Version() != kVynGtkAbiVersion) {
      M.Error = Utf8ToString(File + " is not a module of this library version");
      return M;
    }
    char Why[256] = {};
    if (!Init(Why, sizeof(Why))) {
      M.Error = Utf8ToString(std::string("GTK cannot start: ") + Why);
      return M;
    }
    M.RunSave = RunSave;
    return M;
  }();
  return Module;
}

class TGtkLiveView : public TFileSaveDialog::TLiveView {
 public:
  explicit TGtkLiveView(const VynGtkLive* Live) : FLive(Live) {}
  Integer FileTypeIndex() const override { return FLive->TypeIndex(FLive); }
  String FileName() const override {
    std::string Name;
    FLive->Name(
        FLive, [](void* Context, const char* Utf8) { *static_cast<std::string*>(Context) = Utf8; },
        &Name);
    return Utf8ToString(Name);
  }
  void SetFileName(const String& Name) override {
    FLive->SetName(FLive, StringToUtf8(Name).c_str());
  }

 private:
  const VynGtkLive* FLive;
};

class TGtkSaveDialog : public TSaveDialogBackend {
 public:
  explicit TGtkSaveDialog(VynGtkRunSaveFn RunSave) : FRunSave(RunSave) {}

  bool Run(TFileSaveDialog& Dialog, Cardinal& ErrorCode) override {
    ErrorCode = 0;
    const std::string Title = StringToUtf8(Dialog.Title());
    // A proposed name with a directory opens in that directory; a bare name in DefaultFolder.
    const String Proposed = Dialog.FileName();
    const String ProposedDir = ExtractFilePath(Proposed);
    std::string Folder = HostPath(ProposedDir.empty() ? Dialog.DefaultFolder() : ProposedDir);
    const std::string Name = StringToUtf8(ExtractFileName(Proposed));
    std::vector<std::string> Texts;
    Texts.reserve(2 * Dialog.FileTypes().size());
    for (const TFileTypeItem& T : Dialog.FileTypes()) {
      Texts.push_back(StringToUtf8(T.DisplayName));
      Texts.push_back(StringToUtf8(T.FileMask));
    }
    std::vector<VynGtkFileType> Types;
    for (std::size_t I = 0; I < Texts.size(); I += 2)
      Types.push_back({Texts[I].c_str(), Texts[I + 1].c_str()});

    struct TContext {
      TFileSaveDialog* Dialog;
      bool Accepted = false;
    } Context{&Dialog};
    VynGtkSaveRequest Request{};
    Request.Title = Title.c_str();
    Request.Folder = Folder.c_str();
    Request.Name = Name.c_str();
    Request.Types = Types.data();
    Request.TypeCount = static_cast<int>(Types.size());
    Request.TypeIndex = Dialog.FileTypeIndex();
    Request.Context = &Context;
    Request.TypeChanged = [](void* C, const VynGtkLive* Live) {
      auto& Ctx = *static_cast<TContext*>(C);
      TGtkLiveView View(Live);
      const TLiveScope Scope(*Ctx.Dialog, View);
      try {
        Ctx.Dialog->TypeChanged();
      } catch (...) {
        // An exception cannot cross GTK's C frames; the handler's failure ends its own work only.
      }
    };
    Request.Accept = [](void* C, const char* HostPath, int TypeIndex) {
      auto& Ctx = *static_cast<TContext*>(C);
      Ctx.Dialog->SetFileName(WindowsPath(HostPath));
      if (TypeIndex > 0) Ctx.Dialog->SetFileTypeIndex(TypeIndex);
      Ctx.Accepted = true;
    };
    FRunSave(&Request);
    return Context.Accepted;
  }

 private:
  VynGtkRunSaveFn FRunSave;
};

}  // namespace

std::shared_ptr<TSaveDialogBackend> GtkSaveDialogBackend() {
  const TGtkModule& Module = GtkModule();
  if (!Module.RunSave) return nullptr;
  static const auto Backend = std::make_shared<TGtkSaveDialog>(Module.RunSave);
  return Backend;
}

String GtkDialogError() {
  return GtkModule().Error;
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
  if (!Line.empty() && Line.back() == '\r') Line.pop_back();
  return true;
}

bool HoldsControlCharacter(const String& S) {
  for (const char16_t C : S)
    if (C < 0x20 || C == 0x7F) return true;
  return false;
}

}  // namespace

bool TTerminalSaveDialog::Run(TFileSaveDialog& Dialog, Cardinal& ErrorCode) {
  ErrorCode = 0;
  const auto& Types = Dialog.FileTypes();
  const auto NTypes = static_cast<Integer>(Types.size());
  Integer Type = Dialog.FileTypeIndex() >= 1 && Dialog.FileTypeIndex() <= NTypes
                     ? Dialog.FileTypeIndex()
                     : (NTypes > 0 ? 1 : 0);
  TPlainLiveView View(Type, ExtractFileName(Dialog.FileName()));
  const TLiveScope Live(Dialog, View);
  if (!Dialog.Title().empty()) FOut << StringToUtf8(Dialog.Title()) << '\n';
  for (Integer I = 1; I <= NTypes; ++I) {
    const TFileTypeItem& T = Types[static_cast<std::size_t>(I - 1)];
    FOut << "  " << I << ". " << StringToUtf8(T.DisplayName) << " (" << StringToUtf8(T.FileMask)
         << ")\n";
  }
  std::string Line;
  if (NTypes > 1) {
    for (;;) {
      FOut << "Type [" << Type << "]: " << std::flush;
      if (!ReadAnswer(FIn, FOut, Line)) return false;
      if (Line.empty()) break;
      char* End = nullptr;
      const long N = std::strtol(Line.c_str(), &End, 10);
      if (*End == '\0' && N >= 1 && N <= NTypes) {
        if (N != Type) {
          View.FType = static_cast<Integer>(N);
          Dialog.TypeChanged();
        }
        break;
      }
      FOut << "Please give a number from 1 to " << NTypes << ".\n";
    }
  }
  FOut << "File name [" << StringToUtf8(View.FName) << "]: " << std::flush;
  if (!ReadAnswer(FIn, FOut, Line)) return false;
  String Name = Line.empty() ? View.FName : Utf8ToString(Line);
  if (Name.empty()) return false;
  if (HoldsControlCharacter(Name)) {
    ErrorCode = FNERR_INVALIDFILENAME;
    return false;
  }
  const bool Rooted = Name[0] == u'\\' || Name[0] == u'/' || (Name.size() >= 2 && Name[1] == u':');
  const String Folder = ExtractFilePath(Dialog.FileName()).empty()
                            ? Dialog.DefaultFolder()
                            : ExtractFilePath(Dialog.FileName());
  if (!Rooted && !Folder.empty()) {
    const char16_t Last = Folder.back();
    Name = Folder + (Last == u'\\' || Last == u'/' ? u"" : u"\\") + Name;
  }
  Dialog.SetFileName(ExpandFileName(Name));
  Dialog.SetFileTypeIndex(View.FType);
  return true;
}

// ---- The scripted back end ---------------------------------------------------------------------

bool TScriptedSaveDialog::Run(TFileSaveDialog& Dialog, Cardinal& ErrorCode) {
  ErrorCode = 0;
  TShown Shown{Dialog.Title(),         Dialog.DefaultFolder(), Dialog.FileName(),
               Dialog.FileTypeIndex(), Dialog.FileTypes(),     {}};
  if (FSteps.empty()) {
    FShown.push_back(std::move(Shown));
    return false;
  }
  const TStep Step = FSteps.front();
  FSteps.pop_front();
  TPlainLiveView View(Dialog.FileTypeIndex(), Dialog.FileName());
  const TLiveScope Live(Dialog, View);
  if (Step.FileTypeIndex != 0 && Step.FileTypeIndex != View.FType) {
    View.FType = Step.FileTypeIndex;
    Dialog.TypeChanged();
  }
  if (!Step.FileName.empty()) View.FName = Step.FileName;
  Shown.NameAtAnswer = View.FName;
  FShown.push_back(std::move(Shown));
  if (!Step.Accept) {
    ErrorCode = Step.ErrorCode;
    return false;
  }
  Dialog.SetFileName(View.FName);
  Dialog.SetFileTypeIndex(View.FType);
  return true;
}

}  // namespace vyn
