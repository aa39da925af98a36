// The GTK 3 save dialog of the library: a module loaded at run time (libvyn_gtkdialog.so), so that
// the library and programs without a display never depend on GTK. It speaks the C interface of
// vyn/platform/detail/gtkdialog_abi.h.
#include <gtk/gtk.h>

#include <cstdio>
#include <string>
#include <vector>

#include "vyn/platform/detail/gtkdialog_abi.h"

#define VYN_MODULE_API extern "C" __attribute__((visibility("default")))

namespace {

struct TRun {
  const VynGtkSaveRequest* Request;
  std::vector<GtkFileFilter*> Filters;  // in the order of Request->Types
  VynGtkLive Live;
};

int TypeIndexOf(const TRun& Run, GtkFileFilter* Filter) {
  for (std::size_t I = 0; I < Run.Filters.size(); ++I)
    if (Run.Filters[I] == Filter) return static_cast<int>(I) + 1;
  return 0;
}

int LiveTypeIndex(const VynGtkLive* Live) {
  auto* Chooser = GTK_FILE_CHOOSER(Live->Chooser);
  const auto* Run = static_cast<const TRun*>(g_object_get_data(G_OBJECT(Chooser), "vyn-run"));
  return TypeIndexOf(*Run, gtk_file_chooser_get_filter(Chooser));
}

void LiveName(const VynGtkLive* Live, void (*Sink)(void*, const char*), void* Context) {
  gchar* Name = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(Live->Chooser));
  Sink(Context, Name ? Name : "");
  g_free(Name);
}

void LiveSetName(const VynGtkLive* Live, const char* Utf8) {
  gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(Live->Chooser), Utf8);
}

void OnFilterChanged(GObject*, GParamSpec*, gpointer Data) {
  auto* Run = static_cast<TRun*>(Data);
  if (Run->Request->TypeChanged) Run->Request->TypeChanged(Run->Request->Context, &Run->Live);
}

// Adds each ";"-separated pattern of Mask to Filter ("*.*" matches every name, as on Windows).
void AddPatterns(GtkFileFilter* Filter, const std::string& Mask) {
  std::size_t Start = 0;
  while (Start <= Mask.size()) {
    std::size_t End = Mask.find(';', Start);
    if (End == std::string::npos) End = Mask.size();
    std::string Pattern = Mask.substr(Start, End - Start);
    while (!Pattern.empty() && Pattern.front() == ' ') Pattern.erase(0, 1);
    while (!Pattern.empty() && Pattern.back() == ' ') Pattern.pop_back();
    if (Pattern == "*.*") Pattern = "*";
    if (!Pattern.empty()) gtk_file_filter_add_pattern(Filter, Pattern.c_str());
    Start = End + 1;
  }
}

}  // namespace

VYN_MODULE_API int vyn_gtk_abi_version() {
  return kVynGtkAbiVersion;
}

VYN_MODULE_API int vyn_gtk_init(char* Error, int ErrorSize) {
  if (gtk_init_check(nullptr, nullptr)) return 1;
  std::snprintf(Error, static_cast<std::size_t>(ErrorSize), "cannot open the display %s",
                g_getenv("DISPLAY") ? g_getenv("DISPLAY") : "(none)");
  return 0;
}

VYN_MODULE_API int vyn_gtk_run_save(const VynGtkSaveRequest* Request) {
  GtkWidget* Dialog =
      gtk_file_chooser_dialog_new(Request->Title, nullptr, GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
                                  GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr);
  auto* Chooser = GTK_FILE_CHOOSER(Dialog);
  // The caller asks about overwriting itself, with its own policy.
  gtk_file_chooser_set_do_overwrite_confirmation(Chooser, FALSE);
  gtk_file_chooser_set_local_only(Chooser, TRUE);

  TRun Run{Request, {}, {Dialog, LiveTypeIndex, LiveName, LiveSetName}};
  g_object_set_data(G_OBJECT(Dialog), "vyn-run", &Run);
  for (int I = 0; I < Request->TypeCount; ++I) {
    GtkFileFilter* Filter = gtk_file_filter_new();
    gtk_file_filter_set_name(Filter, Request->Types[I].DisplayName);
    AddPatterns(Filter, Request->Types[I].FileMask);
    gtk_file_chooser_add_filter(Chooser, Filter);  // the chooser takes the floating reference
    Run.Filters.push_back(Filter);
  }
  if (!Run.Filters.empty()) {
    const int Index = Request->TypeIndex >= 1 && Request->TypeIndex <= Request->TypeCount
                          ? Request->TypeIndex
                          : 1;
    gtk_file_chooser_set_filter(Chooser, Run.Filters[static_cast<std::size_t>(Index - 1)]);
  }
  if (Request->Folder && *Request->Folder)
    gtk_file_chooser_set_current_folder(Chooser, Request->Folder);
  if (Request->Name && *Request->Name) gtk_file_chooser_set_current_name(Chooser, Request->Name);
  // Connected after the initial filter is set: only the user's changes are reported.
  g_signal_connect(Dialog, "notify::filter", G_CALLBACK(OnFilterChanged), &Run);

  int Accepted = 0;
  if (gtk_dialog_run(GTK_DIALOG(Dialog)) == GTK_RESPONSE_ACCEPT) {
    gchar* Path = gtk_file_chooser_get_filename(Chooser);
    if (Path) {
      Request->Accept(Request->Context, Path,
                      TypeIndexOf(Run, gtk_file_chooser_get_filter(Chooser)));
      g_free(Path);
      Accepted = 1;
    }
  }
  gtk_widget_destroy(Dialog);
  while (gtk_events_pending()) gtk_main_iteration();  // let the window go before returning
  return Accepted;
}
