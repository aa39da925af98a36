#include "vyn/platform/exceptions.h"

#include <cstring>
#include <utility>

#include "vyn/platform/strings.h"

namespace vyn {

Exception::Exception(String Message)
    : FMessage(std::move(Message)), FUtf8(StringToUtf8(FMessage)) {}

const char* Exception::what() const noexcept {
  return FUtf8.c_str();
}

EInOutError::EInOutError(int ErrorCode, String Message)
    : Exception(std::move(Message)), FErrorCode(ErrorCode) {}

EInOutError EInOutError::FromErrno(int ErrorCode, const String& Action, const String& FileName) {
  return EInOutError(ErrorCode, Action + u" \"" + FileName + u"\": " + ErrnoText(ErrorCode));
}

EReadError::EReadError() : EStreamError(u"Stream read error") {}
EWriteError::EWriteError() : EStreamError(u"Stream write error") {}

EFOpenError::EFOpenError(const String& FileName, int ErrorCode)
    : EStreamError(u"Cannot open file \"" + FileName + u"\". " + ErrnoText(ErrorCode)) {}

EFCreateError::EFCreateError(const String& FileName, int ErrorCode)
    : EStreamError(u"Cannot create file \"" + FileName + u"\". " + ErrnoText(ErrorCode)) {}

String ErrnoText(int ErrorCode) {
  char Buf[256];
  // GNU strerror_r returns the text, which may or may not live in Buf.
  return Utf8ToString(strerror_r(ErrorCode, Buf, sizeof Buf));
}

}  // namespace vyn
