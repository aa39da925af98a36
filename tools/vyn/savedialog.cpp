// vyn save-dialog: runs the universal save dialog and prints the chosen name and type.
//
//   vyn save-dialog [--backend auto|gtk|terminal] [--forbid DIR] [--overwrite ask|yes|no]
//                   [PARAMETERS]
//
// PARAMETERS is the dialog's Parameters text, e.g. 'filter="Text|*.txt|All|*.*" ext="txt"
// caption="Save report" initialdir="/tmp"'. The chosen name is printed in the library's Windows
// form on the first line, the type index on the second. A name in the forbidden directory is
// refused (the dialog asks again); an existing file is asked about on the terminal (--overwrite
// ask, the default), always overwritten (yes) or never (no: the dialog asks again).
//
// Exit codes: 0 a name was chosen; 1 cancelled or the dialog failed; 2 bad arguments.
#include "vyn/filesys/savedialog.h"

#include <iostream>
#include <span>
#include <string>

#include "vyn/core/errors.h"
#include "vyn/platform/strings.h"

#include "cli.h"

namespace vyn::cli {

namespace {

// The reply to "overwrite NAME?" typed on standard input.
TModalResult AskOverwrite(const String& Name) {
  for (;;) {
    std::cerr << StringToUtf8(Name)
              << " exists. Overwrite it? [y]es, [n]o, [c]ancel: " << std::flush;
    std::string Line;
    if (!std::getline(std::cin, Line)) return mrCancel;
    if (Line == "y" || Line == "yes") return mrYes;
    if (Line == "n" || Line == "no") return mrNo;
    if (Line == "c" || Line == "cancel") return mrCancel;
  }
}

}  // namespace

int RunSaveDialog(std::span<const std::string> Args) {
  static constexpr OptionSpec kSpecs[] = {
      {"backend", 'b', true}, {"forbid", 'f', true}, {"overwrite", 'o', true}};
  const ParsedArgs Parsed = ParseArgs(Args, kSpecs);
  if (Parsed.Operands.size() > 1) throw UsageError{"takes at most one PARAMETERS argument"};

  TUnivSaveDialog Dialog(nullptr);
  Dialog.SetName(u"save-dialog");
  if (!Parsed.Operands.empty()) Dialog.SetParameters(Utf8ToString(Parsed.Operands[0]));
  if (const std::string* Dir = Parsed.Value("forbid")) Dialog.SetForbiddenDir(Utf8ToString(*Dir));

  const std::string Backend = Parsed.Value("backend") ? *Parsed.Value("backend") : "auto";
  if (Backend == "gtk") {
    auto Gtk = GtkSaveDialogBackend();
    if (!Gtk) {
      Complain(StringToUtf8(GtkDialogError()));
      return kExitFailure;
    }
    Dialog.SetBackend(Gtk);
  } else if (Backend == "terminal") {
    Dialog.SetBackend(std::make_shared<TTerminalSaveDialog>(std::cin, std::cerr));
  } else if (Backend != "auto") {
    throw UsageError{"--backend must be auto, gtk or terminal"};
  }

  const std::string Overwrite = Parsed.Value("overwrite") ? *Parsed.Value("overwrite") : "ask";
  if (Overwrite != "ask" && Overwrite != "yes" && Overwrite != "no") {
    throw UsageError{"--overwrite must be ask, yes or no"};
  }
  Dialog.SetOnOverwrite([&Overwrite](TObject*, const String& Name, TModalResult& Reply) {
    Reply = Overwrite == "yes" ? mrYes : Overwrite == "no" ? mrNo : AskOverwrite(Name);
  });
  Dialog.SetOnForbiddenDir([](TObject*, const String& Path, TModalResult& Reply) {
    std::cerr << "vyn save-dialog: " << StringToUtf8(Path) << " is forbidden; choose again\n";
    Reply = mrNo;
  });

  try {
    if (!Dialog.Execute()) {
      Complain("cancelled");
      return kExitFailure;
    }
  } catch (const EVYNFileSysError& E) {
    Complain(StringToUtf8(E.Message()));
    return kExitFailure;
  }
  Out(StringToUtf8(Dialog.FileName()) + "\n" + std::to_string(Dialog.FilterIndex()) + "\n");
  return kExitOk;
}

}  // namespace vyn::cli
