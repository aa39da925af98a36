/*
 * Moves files to the desktop trash and finds the default application for an extension, both
 * through GIO; the deleters below release GLib objects and strings on every return path.
 */
#include "vyn/platform/desktop.h"

#include <gio/gio.h>

#include <cerrno>
#include <memory>
#include <string>

#include "vyn/platform/exceptions.h"
#include "vyn/platform/paths.h"
#include "vyn/platform/strings.h"

namespace vyn {

namespace {

template <typename T>
struct TUnref {
  void operator()(T* P) const { g_object_unref(P); }
};
template <typename T>
using TGObject = std::unique_ptr<T, TUnref<T>>;

struct TGFree {
  void operator()(void* P) const { g_free(P); }
};

}  // namespace

bool MoveFileToTrash(const String& FileName, String* Reason) {
  // An empty host path means FileName names no host file, and that is reported as ENOENT.
  const std::string Host = HostPath(FileName);
  if (Host.empty()) {
    if (Reason != nullptr) *Reason = ErrnoText(ENOENT);
    return false;
  }
  TGObject<GFile> File(g_file_new_for_path(Host.c_str()));
  GError* Error = nullptr;
  if (g_file_trash(File.get(), nullptr, &Error)) return true;
  // Error's message is copied into Reason before Error is freed.
  if (Reason != nullptr) *Reason = Error != nullptr ? Utf8ToString(Error->message) : String();
  if (Error != nullptr) g_error_free(Error);
  return false;
}

String DefaultAppCommandLine(const String& Extension) {
  if (Extension.empty()) return {};
  const std::string Name = "file." + StringToUtf8(Extension);
  gboolean Uncertain = FALSE;
  // The content type is guessed from the name "file.<ext>" alone, with no file data.
  std::unique_ptr<gchar, TGFree> Type(g_content_type_guess(Name.c_str(), nullptr, 0, &Uncertain));
  if (!Type || g_content_type_is_unknown(Type.get())) return {};
  TGObject<GAppInfo> App(g_app_info_get_default_for_type(Type.get(), FALSE));
  if (!App) return {};
  // The command text belongs to App, so it is copied before App is unreferenced.
  const char* Command = g_app_info_get_commandline(App.get());
  return Command != nullptr ? Utf8ToString(Command) : String();
}

}  // namespace vyn
