// The C interface between the library and its GTK 3 save-dialog module (libvyn_gtkdialog.so,
// loaded with dlopen). Texts are UTF-8; names are host paths. Both sides are built from this
// header, so it changes only together with kVynGtkAbiVersion.
#pragma once

extern "C" {

constexpr int kVynGtkAbiVersion = 1;

struct VynGtkFileType {
  const char* DisplayName;
  const char* FileMask;  // one or more patterns separated by ";", e.g. "*.txt;*.text"
};

// The open chooser, as the library's live queries see it while the dialog runs.
struct VynGtkLive {
  void* Chooser;
  int (*TypeIndex)(const VynGtkLive* Live);  // 1-based; 0 when no type is selected
  // Hands the name typed in the name field to Sink (once).
  void (*Name)(const VynGtkLive* Live, void (*Sink)(void* Context, const char* Utf8),
               void* Context);
  void (*SetName)(const VynGtkLive* Live, const char* Utf8);
};

struct VynGtkSaveRequest {
  const char* Title;
  const char* Folder;  // host directory to open in; "" for the working directory
  const char* Name;    // proposed base name; "" for none
  const VynGtkFileType* Types;
  int TypeCount;
  int TypeIndex;  // 1-based
  void* Context;  // handed back to the callbacks
  void (*TypeChanged)(void* Context, const VynGtkLive* Live);
  void (*Accept)(void* Context, const char* HostPath, int TypeIndex);
};

// Exported by the module.
// Returns kVynGtkAbiVersion.
typedef int (*VynGtkAbiVersionFn)();
// Opens the display once; 1 on success, else 0 with a one-line reason in Error (size ErrorSize).
typedef int (*VynGtkInitFn)(char* Error, int ErrorSize);
// Shows the chooser modally: 1 when a name was accepted (Accept was called), 0 for a cancel.
typedef int (*VynGtkRunSaveFn)(const VynGtkSaveRequest* Request);

}  // extern "C"
