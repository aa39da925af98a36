/*
 * Builds the texts of the library's exceptions and keeps each message in two forms. Exception
 * stores the String and converts it to UTF-8 once in its constructor, so what() hands out a
 * pointer into a member that lives as long as the exception. File error texts quote the name
 * through Quoted and end with the system's errno text. FromErrno joins them with ": ",
 * FileErrorText with ". ".
 */
#include "vyn/platform/exceptions.h"

#include <cstring>
#include <utility>

#include "vyn/platform/paths.h"
#include "vyn/platform/strings.h"

namespace vyn {

namespace {

// FileName as messages show it, in double quotes.
String Quoted(const String& FileName) {
  std::u16string_view Shown(FileName);
  // A name carrying the host path prefix is shown without it, so the quotes enclose the plain host
  // path.
  if (Shown.starts_with(kHostPathPrefix)) Shown.remove_prefix(kHostPathPrefix.size());
  String Out = u"\"";
  Out += Shown;
  Out += u'"';
  return Out;
}

}  // namespace

Exception::Exception(String Message)
    : FMessage(std::move(Message)), FUtf8(StringToUtf8(FMessage)) {}

const char* Exception::what() const noexcept {
  return FUtf8.c_str();
}

EInOutError::EInOutError(int ErrorCode, String Message)
    : Exception(std::move(Message)), FErrorCode(ErrorCode) {}

EInOutError EInOutError::FromErrno(int ErrorCode, const String& Action, const String& FileName) {
  return EInOutError(ErrorCode, Action + u" " + Quoted(FileName) + u": " + ErrnoText(ErrorCode));
}

// These fixed texts apply only to the no-argument constructors; the inherited ones take any
// message.
EReadError::EReadError() : EStreamError(u"Stream read error") {}
EWriteError::EWriteError() : EStreamError(u"Stream write error") {}

EFOpenError::EFOpenError(const String& FileName, int ErrorCode)
    : EStreamError(FileErrorText(u"Cannot open file", FileName, ErrorCode)) {}

EFCreateError::EFCreateError(const String& FileName, int ErrorCode)
    : EStreamError(FileErrorText(u"Cannot create file", FileName, ErrorCode)) {}

String FileErrorText(const String& Action, const String& FileName, int ErrorCode) {
  return Action + u" " + Quoted(FileName) + u". " + ErrnoText(ErrorCode);
}

String ErrnoText(int ErrorCode) {
  // The text is converted before Buf goes out of scope, since the returned pointer may point into
  // it.
  char Buf[256];
  // GNU strerror_r returns the text, which may or may not live in Buf.
  return Utf8ToString(strerror_r(ErrorCode, Buf, sizeof Buf));
}

}  // namespace vyn
