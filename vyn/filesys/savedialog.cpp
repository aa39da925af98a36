/*
 * TUnivSaveDialog asks for a file name to save, either through the platform's save dialog or
 * through the application's OnFileSelect callback. Parameters is read as attribute text with
 * ScanForXMLAttrib. Execute loops over the choice, the forbidden-directory question and
 * CheckOverwrite, which reports through the Result and Done flags the loop tests.
 * ShowStandardDialog creates SDiag for one pass only, and SaveDiagTypeChange does nothing while
 * SDiag is null.
 */
#include "vyn/filesys/savedialog.h"

#include "vyn/core/errors.h"
#include "vyn/filesys/filenames.h"
#include "vyn/platform/paths.h"
#include "vyn/platform/strings.h"
#include "vyn/streams/detail/numbertext.h"
#include "vyn/streams/tagreader.h"
#include "vyn/text/search.h"

namespace vyn {

namespace {

// The file type list of a "filter" value: display name and mask, alternating, split at "|".
void AddFileTypes(TFileSaveDialog& Dialog, const String& Filter) {
  if (Filter.empty()) return;
  TOpenStringArray Tokens;
  Tokenize(Filter, u"|", Tokens);
  // Testing I + 1 < size takes whole pairs only, so five tokens give two file types and drop the
  // fifth; an empty list adds none.
  for (std::size_t I = 0; I + 1 < Tokens.size(); I += 2)
    Dialog.AddFileType(Tokens[I], Tokens[I + 1]);
}

// Four upper-case hexadecimal digits of the low 16 bits of Code.
String Hex4(Cardinal Code) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  String S(4, u'0');
  // Filled from the right, four nibbles at a time: Code 0x12345 gives "2345", because the fifth
  // nibble is never reached.
  for (int I = 3; I >= 0; --I, Code >>= 4) S[static_cast<std::size_t>(I)] = kDigits[Code & 0xF];
  return S;
}

}  // namespace

TUnivSaveDialog::TUnivSaveDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}

TUnivSaveDialog::~TUnivSaveDialog() = default;

TModalResult TUnivSaveDialog::ShowStandardDialog() {
  // Owned by this component while it exists; freed at the end of the pass, also on an exception.
  struct TFree {
    TFileSaveDialog*& Dialog;
    ~TFree() {
      delete Dialog;
      Dialog = nullptr;
    }
  } Free{SDiag};
  SDiag = new TFileSaveDialog(this);
  SDiag->SetBackend(FBackend);
  AddFileTypes(*SDiag, ExtractParamAsString(u"filter"));
  const String Forced = ExtractParamAsString(u"ext");
  SDiag->SetTitle(ExtractParamAsString(u"caption"));
  SDiag->SetDefaultFolder(ExtractParamAsString(u"initialdir"));
  SDiag->SetFileTypeIndex(FFilterIndex);
  SDiag->SetFileName(FFileName);
  // Capturing this is sound because the handler can fire only while SDiag exists, inside this
  // call.
  SDiag->SetOnTypeChange([this](TObject* Sender) { SaveDiagTypeChange(Sender); });

  TModalResult Reply = mrCancel;
  if (SDiag->Execute()) {
    Reply = mrOk;
  } else if (const Cardinal Code = CommDlgExtendedError(); Code != 0) {
    RaiseComponentError<EVYNFileSysError>(
        *this, u"Error in standard dialog (errnum = $" + Hex4(Code) + u").");
  }
  // These are copied back even after a cancel, so FileName and FilterIndex show what the dialog
  // last held.
  FFileName = SDiag->FileName();
  FFilterIndex = SDiag->FileTypeIndex();
  // Forced onto a name only: a cancel with nothing proposed must not leave "." + ext behind.
  if (!Forced.empty() && !FFileName.empty()) FFileName = StripExtension(FFileName) + u"." + Forced;
  return Reply;
}

bool TUnivSaveDialog::Execute() {
  bool Result = false;
  bool Done = false;
  while (!Done) {
    TModalResult Reply = mrCancel;
    if (FUseStdDiag) {
      Reply = ShowStandardDialog();
    } else {
      if (!FOnFileSelect)
        RaiseComponentError<EVYNFileSysError>(*this, u"File select dialog is not assigned");
      // The handler is called through a local copy, so a handler that reassigns OnFileSelect does
      // not destroy the function still running.
      const TOnFileSelectEvent Handler = FOnFileSelect;
      Handler(this, FParams, Reply, FFileName);
    }
    if (Reply != mrOk) {
      Result = false;
      Done = true;
      break;
    }
    const String Dir = ExtractFilePath(FFileName);
    if (!IsForbiddenDir(Dir)) {
      CheckOverwrite(Result, Done);
      // After an mrNo from the overwrite question, Done stays false and the loop shows the dialog
      // again.
      continue;
    }
    TModalResult Forbidden = mrYes;
    if (FOnForbiddenDir) {
      const TOnForbiddenDirEvent Handler = FOnForbiddenDir;
      Handler(this, Dir, Forbidden);
    }
    // A reply of mrNo, or any reply other than mrYes and mrCancel, matches neither branch, so the
    // name is asked for again.
    if (Forbidden == mrCancel) {
      Result = false;
      Done = true;
    } else if (Forbidden == mrYes) {
      CheckOverwrite(Result, Done);
    }
  }
  return Result;
}

void TUnivSaveDialog::CheckOverwrite(bool& Result, bool& Done) {
  // Without the standard dialog, the name starts out as not existing; only OnFileCheck can change
  // that.
  bool Exists = FUseStdDiag && FileExists(FFileName);
  if (FOnFileCheck) {
    const TOnFileCheckEvent Handler = FOnFileCheck;
    Handler(this, FFileName, Exists);
  }
  if (!Exists) {
    Result = true;
    Done = true;
    return;
  }
  if (!FOnOverwrite)
    RaiseComponentError<EVYNFileSysError>(*this, u"Overwrite dialog is not assigned");
  TModalResult Reply = mrNo;
  const TOnOverwriteEvent Handler = FOnOverwrite;
  Handler(this, FFileName, Reply);
  switch (Reply) {
    case mrYes:
      Result = true;
      Done = true;
      break;
    case mrCancel:
      Result = false;
      Done = true;
      break;
    // Done is left as it is, which is false here, so Execute asks for a new name.
    case mrNo:
      Result = false;
      break;
    default:
      RaiseComponentError<EVYNFileSysError>(*this, u"Invalid reply argument from overwrite dialog");
  }
}

String TUnivSaveDialog::ExtractParamAsString(const String& ParName) const {
  return ScanForXMLAttrib(FParams, ParName);
}

Integer TUnivSaveDialog::ExtractParamAsInt(const String& ParName) const {
  const String Value = ExtractParamAsString(ParName);
  if (Value.empty()) {
    RaiseComponentError<EVYNFileSysError>(*this,
                                          ParName + u" is not specified in property Parameters");
  }
  return detail::ScanDecimalString(Value);
}

Double TUnivSaveDialog::ExtractParamAsDouble(const String& ParName) const {
  const String Value = ExtractParamAsString(ParName);
  if (Value.empty()) {
    RaiseComponentError<EVYNFileSysError>(*this,
                                          ParName + u" is not specified in property Parameters");
  }
  return detail::ScanNumberString(Value);
}

bool TUnivSaveDialog::IsForbiddenDir(const String& Path) const {
  const std::size_t N = FForbiddenDir.size();
  if (Path.empty() || N == 0 || Path.size() < N) return false;
  if (!SameTextAscii(std::u16string_view(Path).substr(0, N), FForbiddenDir)) return false;
  // Whole components only: "C:\Windows" forbids "C:\Windows\Temp\", not "C:\WindowsApps\". In a
  // verbatim host name only "/" separates.
  const auto IsSeparator = [Verbatim = Path.starts_with(kHostPathPrefix)](char16_t C) {
    return C == u'/' || (!Verbatim && C == u'\\');
  };
  // With ForbiddenDir "C:\Windows" (N = 10), "C:\Windows\Temp\" has '\' at index 10 and is
  // forbidden. "C:\WindowsApps\" has 'A' there and is allowed.
  return Path.size() == N || IsSeparator(FForbiddenDir.back()) || IsSeparator(Path[N]);
}

void TUnivSaveDialog::SaveDiagTypeChange(TObject*) {
  if (SDiag == nullptr) return;
  const Integer Index = SDiag->CurrentFileTypeIndex();
  const auto& Types = SDiag->FileTypes();
  // The type index is 1-based; anything out of range leaves the name alone.
  if (Index < 1 || Index > static_cast<Integer>(Types.size())) return;
  String Mask = Types[static_cast<std::size_t>(Index - 1)].FileMask;
  // With no ';', find returns npos and the whole mask is kept. For "*.txt;*.text" this gives
  // "*.txt", and substr(1) then yields ".txt".
  Mask = Mask.substr(0, Mask.find(u';'));
  // An empty mask gives the extension "" as "*" does: the name loses its extension.
  const String Ext = Mask.empty() ? String() : Mask.substr(1);
  // A "*.*" mask gives ".*", which would otherwise become a literal extension.
  if (Ext == u".*") return;
  String Name = SDiag->CurrentFileName();
  if (Name.empty()) Name = SDiag->FileName();
  if (Name.empty()) return;
  SDiag->SetCurrentFileName(ChangeFileExt(ExtractFileName(Name), Ext));
}

}  // namespace vyn
