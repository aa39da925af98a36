// vyn save-dialog: runs the universal save dialog and prints the chosen name and type.
//
//   vyn save-dialog [--backend auto|gtk|terminal] [--forbid DIR] [--overwrite ask|yes|no]
//                   [PARAMETERS]
//
// PARAMETERS is the dialog's Parameters text, e.g. 'filter="Text|*.txt|All|*.*" ext="txt"
// caption="Save report" initialdir="/tmp"'. The chosen name is printed on the first line (in the
// library's Windows form, or verbatim "\\?\/..." where that form would reach another host file),
// the type index on the second. A name in the forbidden directory DIR (a host path, compared by
// whole components) is refused and the dialog asks again. An existing file is asked about
// (--overwrite ask, the default) the way the dialog was shown: in a GTK message box after the GTK
// chooser, on the terminal otherwise; with yes it is always overwritten, with no never (the dialog
// asks again).
//
// Exit codes: 0 a name was chosen; 1 cancelled or the dialog failed; 2 bad arguments.
#include "vyn/filesys/savedialog.h"

#include <iostream>
#include <span>
#include <string>

#include "vyn/core/errors.h"
#include "vyn/platform/paths.h"
#include "vyn/platform/strings.h"

#include "cli.h"

namespace vyn::cli {

int RunSaveDialog(std::span<const std::string> Args) {
  static constexpr OptionSpec kSpecs[] = {
      {"backend", 'b', true}, {"forbid", 'f', true}, {"overwrite", 'o', true}};
  const ParsedArgs Parsed = ParseArgs(Args, kSpecs);
  if (Parsed.Operands.size() > 1) throw UsageError{"takes at most one PARAMETERS argument"};

  TUnivSaveDialog Dialog(nullptr);
  Dialog.SetName(u"save-dialog");
  if (!Parsed.Operands.empty()) Dialog.SetParameters(Utf8ToString(Parsed.Operands[0]));
  if (const std::string* Dir = Parsed.Value("forbid"))
    Dialog.SetForbiddenDir(ExactWindowsPath(*Dir));

  const std::string Backend = Parsed.Value("backend") ? *Parsed.Value("backend") : "auto";
  std::shared_ptr<TSaveDialogBackend> Shows;
  if (Backend == "gtk") {
    Shows = GtkSaveDialogBackend();
    if (!Shows) {
      Complain(StringToUtf8(GtkDialogError()));
      return kExitFailure;
    }
  } else if (Backend == "terminal") {
    Shows = std::make_shared<TTerminalSaveDialog>(std::cin, std::cerr);
  } else if (Backend == "auto") {
    Shows = SaveDialogBackend();
  } else {
    throw UsageError{"--backend must be auto, gtk or terminal"};
  }
  Dialog.SetBackend(Shows);
  const bool ShownByGtk = dynamic_cast<TGtkSaveDialog*>(Shows.get()) != nullptr;

  const std::string Overwrite = Parsed.Value("overwrite") ? *Parsed.Value("overwrite") : "ask";
  if (Overwrite != "ask" && Overwrite != "yes" && Overwrite != "no") {
    throw UsageError{"--overwrite must be ask, yes or no"};
  }
  Dialog.SetOnOverwrite([&](TObject*, const String& Name, TModalResult& Reply) {
    if (Overwrite != "ask") {
      Reply = Overwrite == "yes" ? mrYes : mrNo;
    } else if (!Shows->AskOverwrite(Name, Reply)) {
      if (ShownByGtk) Complain(StringToUtf8(GtkDialogError()) + "; asking on the terminal");
      TTerminalSaveDialog(std::cin, std::cerr).AskOverwrite(Name, Reply);
    }
  });
  Dialog.SetOnForbiddenDir([](TObject*, const String& Path, TModalResult& Reply) {
    Complain(ShownName(Path) + " is forbidden; choose again");
    Reply = mrNo;
  });

  try {
    if (!Dialog.Execute()) {
      Complain("cancelled");
      return kExitFailure;
    }
  } catch (const EVYNFileSysError& E) {
    Complain(StringToUtf8(E.Message()) +
             (ShownByGtk ? " " + StringToUtf8(GtkDialogError()) : std::string()));
    return kExitFailure;
  }
  Out(StringToUtf8(Dialog.FileName()) + "\n" + std::to_string(Dialog.FilterIndex()) + "\n");
  return kExitOk;
}

}  // namespace vyn::cli
