// TUnivSaveDialog: asks for the name of a file to save, with a forbidden directory tree and a
// confirmation before an existing file is overwritten.
//
//   TUnivSaveDialog Dialog(nullptr);
//   Dialog.SetParameters(u"filter=\"Text files|*.txt|All files|*.*\" ext=\"txt\" "
//                        u"caption=\"Save report\" initialdir=\"C:\\data\"");
//   Dialog.SetForbiddenDir(u"C:\\Windows");
//   Dialog.SetOnOverwrite([](TObject*, const String&, TModalResult& Reply) { Reply = mrYes; });
//   if (Dialog.Execute()) Save(Dialog.FileName());
//
// The standard dialog is the platform's file-save dialog (vyn/platform/dialogs.h) shown through
// Backend() or the process-wide back end; with UseStandardDialog false the application's
// OnFileSelect chooses instead. Execute loops until a name is accepted or the user cancels.
#pragma once

#include <functional>
#include <memory>

#include "vyn/platform/dialogs.h"
#include "vyn/platform/export.h"
#include "vyn/platform/types.h"

namespace vyn {

// Replaces the standard dialog: sets UserAction (mrOk to accept) and SelectedFileName.
using TOnFileSelectEvent = std::function<void(TObject* Sender, const String& Parameters,
                                              TModalResult& UserAction, String& SelectedFileName)>;
// Tells whether FileName exists, when the standard dialog is not used (or to override its test).
using TOnFileCheckEvent =
    std::function<void(TObject* Sender, const String& FileName, bool& FileDoesExist)>;
// Asks whether the existing FileName may be overwritten: mrYes, mrNo (choose again), mrCancel.
using TOnOverwriteEvent =
    std::function<void(TObject* Sender, const String& FileName, TModalResult& OverwriteReply)>;
// Asks what to do with a name in the forbidden directory: mrYes (accept it), mrNo (choose again),
// mrCancel.
using TOnForbiddenDirEvent =
    std::function<void(TObject* Sender, const String& Path, TModalResult& ForbiddenDirReply)>;

class VYN_API TUnivSaveDialog : public TCommonDialog {
 public:
  // UseStandardDialog true, FilterIndex 1, no forbidden directory, no events.
  explicit TUnivSaveDialog(TComponent* AOwner);
  ~TUnivSaveDialog() override;

  // Asks for a name until one is accepted (true; FileName and FilterIndex hold the choice) or the
  // user cancels (false). One pass:
  //  - the standard dialog shows the "filter" types (display name and mask alternating, split at
  //    "|"; an unpaired last token is ignored), the "caption" title, the "initialdir" folder,
  //    FilterIndex and FileName; afterwards FileName and FilterIndex are the dialog's, and with
  //    "ext" set a non-empty FileName gets that extension (StripExtension(FileName) + "." + ext;
  //    an empty one, a cancel with nothing proposed, stays empty). A failed
  //    dialog raises EVYNFileSysError "Component "<Name>": Error in standard dialog (errnum =
  //    $hhhh)." with the low 16 bits of CommDlgExtendedError();
  //  - without it, OnFileSelect chooses; unassigned, EVYNFileSysError "Component "<Name>": File
  //    select dialog is not assigned";
  //  - anything but mrOk ends with false;
  //  - a name whose directory IsForbiddenDir asks OnForbiddenDir (mrYes when unassigned): mrCancel
  //    ends with false, mrYes goes on to the overwrite check, anything else asks again;
  //  - the overwrite check: the file exists (FileExists with the standard dialog, else false;
  //    OnFileCheck may change the answer); a new name is accepted; for an existing one
  //    OnOverwrite is asked (unassigned: EVYNFileSysError "... Overwrite dialog is not
  //    assigned"): mrYes accepts, mrCancel ends with false, mrNo asks again, anything else raises
  //    "... Invalid reply argument from overwrite dialog".
  // After an exception the dialog keeps the values assigned so far.
  bool Execute() override;

  // The value of key ParName in Parameters (attribute syntax of ScanForXMLAttrib), or "".
  String ExtractParamAsString(const String& ParName) const;
  // The value as a decimal integer: blanks skipped, an optional sign, the digits up to the first
  // other character (none: 0), 32-bit arithmetic that wraps. An absent or empty value raises
  // EVYNFileSysError "Component "<Name>": <ParName> is not specified in property Parameters".
  Integer ExtractParamAsInt(const String& ParName) const;
  // The value as a number in the grammar of ScanStreamFPNum with exponent and "," or "." as the
  // separator, where only the blank is white space and an exponent letter or sign without digits
  // ends the number ("1e" is 1); clamped to +-uc_MaxDouble, 0 for a text that is no number.
  // An absent or empty value raises as ExtractParamAsInt does.
  Double ExtractParamAsDouble(const String& ParName) const;
  // False for an empty Path; otherwise whether Path begins with ForbiddenDir, ASCII case folded,
  // as whole components: "C:\Windows" (or "C:\Windows\") forbids "c:\windows\temp\" and
  // "C:\Windows" itself, not "C:\WindowsApps\". Both names should be in the same form (Windows form,
  // or both verbatim, where only "/" separates). An empty ForbiddenDir forbids nothing.
  bool IsForbiddenDir(const String& Path) const;
  // The standard dialog's type-change handler: with a type whose mask is "*.ext" (the first
  // pattern of a ";" list), the name typed in the open dialog (or its FileName when nothing is
  // typed) takes that extension, without its directory; a mask "*" or "" takes the extension away;
  // a mask "*.*" changes nothing.
  void SaveDiagTypeChange(TObject* Sender);

  const String& Parameters() const { return FParams; }
  void SetParameters(const String& Value) { FParams = Value; }
  const String& FileName() const { return FFileName; }
  void SetFileName(const String& Value) { FFileName = Value; }
  Integer FilterIndex() const { return FFilterIndex; }
  void SetFilterIndex(Integer Value) { FFilterIndex = Value; }
  const String& ForbiddenDir() const { return FForbiddenDir; }
  void SetForbiddenDir(const String& Value) { FForbiddenDir = Value; }
  bool UseStandardDialog() const { return FUseStdDiag; }
  void SetUseStandardDialog(bool Value) { FUseStdDiag = Value; }
  const TOnFileSelectEvent& OnFileSelect() const { return FOnFileSelect; }
  void SetOnFileSelect(TOnFileSelectEvent Handler) { FOnFileSelect = std::move(Handler); }
  const TOnFileCheckEvent& OnFileCheck() const { return FOnFileCheck; }
  void SetOnFileCheck(TOnFileCheckEvent Handler) { FOnFileCheck = std::move(Handler); }
  const TOnOverwriteEvent& OnOverwrite() const { return FOnOverwrite; }
  void SetOnOverwrite(TOnOverwriteEvent Handler) { FOnOverwrite = std::move(Handler); }
  const TOnForbiddenDirEvent& OnForbiddenDir() const { return FOnForbiddenDir; }
  void SetOnForbiddenDir(TOnForbiddenDirEvent Handler) { FOnForbiddenDir = std::move(Handler); }
  // The back end of the standard dialog; null (the default) means the process-wide one.
  const std::shared_ptr<TSaveDialogBackend>& Backend() const { return FBackend; }
  void SetBackend(std::shared_ptr<TSaveDialogBackend> Value) { FBackend = std::move(Value); }

 private:
  TModalResult ShowStandardDialog();
  // Sets Result and Done as the overwrite check decides.
  void CheckOverwrite(bool& Result, bool& Done);

  String FParams;
  String FFileName;
  TOnFileSelectEvent FOnFileSelect;
  TOnFileCheckEvent FOnFileCheck;
  TOnOverwriteEvent FOnOverwrite;
  TOnForbiddenDirEvent FOnForbiddenDir;
  bool FUseStdDiag = true;
  Integer FFilterIndex = 1;
  String FForbiddenDir;
  std::shared_ptr<TSaveDialogBackend> FBackend;
  TFileSaveDialog* SDiag = nullptr;  // exists only during a pass of Execute
};

}  // namespace vyn
