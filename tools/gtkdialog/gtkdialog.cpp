// vyn-gtkdialog: the GTK 3 file chooser of the library's save dialog, in a process of its own. The
// library starts it for each dialog with a socket as its standard input and output and speaks
// the protocol of vyn/platform/detail/dialogwire.h; it is not meant to be run by hand.
//
// Whatever happens here (a lost display makes GDK end the process, a crash) ends this process
// only: the application sees a dialog that failed.
#include <fcntl.h>
#include <glib-unix.h>
#include <gtk/gtk.h>

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "vyn/platform/detail/dialogwire.h"

#if defined(__SANITIZE_ADDRESS__)
// GTK keeps what it allocates for the life of the process, by design: no leak report for it.
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0";
}
#endif

namespace {

using vyn::detail::TWireReader;
using vyn::detail::WireLine;

TWireReader Input(STDIN_FILENO);
// The protocol's output: the socket the library gave as standard output, which itself goes to
// standard error, so that nothing a library in this process prints can break a line.
int Output = STDOUT_FILENO;

// Ends the helper at once: no exit handlers, no toolkit teardown (the windows go with the
// display connection).
[[noreturn]] void Quit(int Status) {
  std::_Exit(Status);
}

void Send(std::initializer_list<std::string_view> Fields) {
  if (!vyn::detail::WriteWire(Output, WireLine(Fields))) Quit(1);
}

// The next line from the library, split into fields. At the end of the input (the library gave
// up) or on a line that is not the protocol's, the helper ends.
std::vector<std::string> Receive() {
  std::string Line;
  std::vector<std::string> Fields;
  if (Input.Read(Line) != TWireReader::TResult::Line || !vyn::detail::SplitWireLine(Line, Fields))
    Quit(0);
  return Fields;
}

// The display variables GTK tried, for the message when none could be opened.
std::string DisplaysTried() {
  std::string Tried;
  for (const char* Name : {"WAYLAND_DISPLAY", "DISPLAY"}) {
    const char* Value = g_getenv(Name);
    if (!Value || !*Value) continue;
    Tried += (Tried.empty() ? "" : ", ") + std::string(Name) + "=" + Value;
  }
  return Tried.empty() ? "neither WAYLAND_DISPLAY nor DISPLAY is set" : Tried;
}

struct TType {
  std::string DisplayName;
  std::vector<std::string> Patterns;
};

struct TRequest {
  std::string Title, Folder, Name;
  std::vector<TType> Types;
  int Index = 1;
};

struct TChooser {
  GtkFileChooser* Chooser;
  std::vector<GtkFileFilter*> Filters;  // in the order of the request's types

  int TypeIndex() const {
    GtkFileFilter* Shown = gtk_file_chooser_get_filter(Chooser);
    for (std::size_t I = 0; I < Filters.size(); ++I)
      if (Filters[I] == Shown) return static_cast<int>(I) + 1;
    return 0;
  }
  std::string Name() const {
    gchar* Name = gtk_file_chooser_get_current_name(Chooser);
    std::string Copy = Name ? Name : "";
    g_free(Name);
    return Copy;
  }
};

// The user picked another type: the library's handler may change the name field.
void OnFilterChanged(GObject*, GParamSpec*, gpointer Data) {
  const auto& Shown = *static_cast<const TChooser*>(Data);
  Send({"changed", std::to_string(Shown.TypeIndex()), Shown.Name()});
  const std::vector<std::string> Reply = Receive();
  if (Reply.size() == 2 && Reply[0] == "name") {
    gtk_file_chooser_set_current_name(Shown.Chooser, Reply[1].c_str());
  } else if (Reply.size() != 1 || Reply[0] != "keep") {
    Quit(1);
  }
}

// Input from the library while a dialog is open can only be the end of it: the library gave up.
gboolean OnLibraryGone(gint, GIOCondition, gpointer) {
  Quit(0);
}

void ShowChooser(const TRequest& R) {
  GtkWidget* Dialog =
      gtk_file_chooser_dialog_new(R.Title.c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
                                  GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr);
  TChooser Shown{GTK_FILE_CHOOSER(Dialog), {}};
  // Whether an existing file may be replaced is the application's policy: it asks itself, after
  // its own checks, through the "overwrite" request.
  gtk_file_chooser_set_do_overwrite_confirmation(Shown.Chooser, FALSE);
  gtk_file_chooser_set_local_only(Shown.Chooser, TRUE);
  gtk_dialog_set_default_response(GTK_DIALOG(Dialog), GTK_RESPONSE_ACCEPT);
  for (const TType& T : R.Types) {
    GtkFileFilter* Filter = gtk_file_filter_new();
    gtk_file_filter_set_name(Filter, T.DisplayName.c_str());
    for (const std::string& P : T.Patterns) gtk_file_filter_add_pattern(Filter, P.c_str());
    gtk_file_chooser_add_filter(Shown.Chooser, Filter);  // takes the floating reference
    Shown.Filters.push_back(Filter);
  }
  if (!Shown.Filters.empty()) {
    const int Index =
        R.Index >= 1 && R.Index <= static_cast<int>(Shown.Filters.size()) ? R.Index : 1;
    gtk_file_chooser_set_filter(Shown.Chooser, Shown.Filters[static_cast<std::size_t>(Index - 1)]);
  }
  if (!R.Folder.empty()) gtk_file_chooser_set_current_folder(Shown.Chooser, R.Folder.c_str());
  if (!R.Name.empty()) gtk_file_chooser_set_current_name(Shown.Chooser, R.Name.c_str());
  // Connected after the first type is set: only the user's changes are reported.
  g_signal_connect(Dialog, "notify::filter", G_CALLBACK(OnFilterChanged), &Shown);

  if (gtk_dialog_run(GTK_DIALOG(Dialog)) == GTK_RESPONSE_ACCEPT) {
    if (gchar* Path = gtk_file_chooser_get_filename(Shown.Chooser)) {
      Send({"accept", std::to_string(Shown.TypeIndex()), Path});
      Quit(0);
    }
  }
  Send({"cancel"});
  Quit(0);
}

void AskOverwrite(const TRequest& R, const std::string& Path) {
  gchar* Name = g_filename_display_basename(Path.c_str());
  gchar* Dir = g_path_get_dirname(Path.c_str());
  gchar* Folder = g_filename_display_basename(Dir);
  GtkWidget* Box =
      gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE,
                             "A file named \xE2\x80\x9C%s\xE2\x80\x9D already exists. "
                             "Do you want to replace it?",
                             Name);
  gtk_message_dialog_format_secondary_text(
      GTK_MESSAGE_DIALOG(Box),
      "The file already exists in \xE2\x80\x9C%s\xE2\x80\x9D. Replacing it will overwrite its "
      "contents.",
      Folder);
  gtk_window_set_title(GTK_WINDOW(Box), R.Title.empty() ? "Replace file?" : R.Title.c_str());
  gtk_dialog_add_buttons(GTK_DIALOG(Box), "_Cancel", GTK_RESPONSE_CANCEL, "Choose _another name",
                         GTK_RESPONSE_NO, "_Replace", GTK_RESPONSE_YES, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(Box), GTK_RESPONSE_NO);
  const int Response = gtk_dialog_run(GTK_DIALOG(Box));
  Send({"answer", Response == GTK_RESPONSE_YES  ? "yes"
                  : Response == GTK_RESPONSE_NO ? "no"
                                                : "cancel"});
  Quit(0);
}

}  // namespace

int main() {
  std::signal(SIGPIPE, SIG_IGN);
  Output = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  if (Output < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) Quit(1);
  // GTK must not set the numeric locale from the environment: its number parsing is not to depend
  // on the user's. Texts and file names still follow the user's language and character set.
  gtk_disable_setlocale();
  std::setlocale(LC_CTYPE, "");
  std::setlocale(LC_MESSAGES, "");
  if (!gtk_init_check(nullptr, nullptr)) {
    Send({"fail", "cannot open the display (" + DisplaysTried() + ")"});
    Quit(1);
  }
  Send({"ready", vyn::detail::kWireVersion});

  TRequest R;
  for (;;) {
    const std::vector<std::string> F = Receive();
    if (F[0] == "title" && F.size() == 2) {
      R.Title = F[1];
    } else if (F[0] == "folder" && F.size() == 2) {
      R.Folder = F[1];
    } else if (F[0] == "name" && F.size() == 2) {
      R.Name = F[1];
    } else if (F[0] == "type" && F.size() >= 2) {
      R.Types.push_back({F[1], std::vector<std::string>(F.begin() + 2, F.end())});
    } else if (F[0] == "index" && F.size() == 2) {
      R.Index = std::atoi(F[1].c_str());
    } else if (F[0] == "save" || F[0] == "overwrite") {
      g_unix_fd_add(STDIN_FILENO, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                    OnLibraryGone, nullptr);
      if (F[0] == "save") ShowChooser(R);
      if (F.size() == 2) AskOverwrite(R, F[1]);
      Quit(1);
    } else {
      Quit(1);
    }
  }
}
