// The platform's exception classes. Every exception of the library derives from Exception, which
// carries one message text (a String); what() gives it in UTF-8.
//
//   try { Stream.ReadBuffer(&V, 4); }
//   catch (const EReadError& E) { ... E.Message() ... }
//
// Hierarchy:  Exception
//               EConvertError     impossible assignment, text or variant that cannot be converted
//               EInOutError       a text-file or file-system operation failed; ErrorCode() is the
//                                 errno, the message names the operation, the file and the reason
//               EStreamError      EReadError, EWriteError (a short transfer),
//                                 EFOpenError, EFCreateError (a file stream could not be opened)
#pragma once

#include <exception>
#include <string>

#include "vyn/platform/export.h"
#include "vyn/platform/types.h"

namespace vyn {

class VYN_API Exception : public std::exception {
 public:
  explicit Exception(String Message);
  const String& Message() const noexcept { return FMessage; }
  const char* what() const noexcept override;

 private:
  String FMessage;
  std::string FUtf8;
};

class VYN_API EConvertError : public Exception {
 public:
  using Exception::Exception;
};

class VYN_API EInOutError : public Exception {
 public:
  EInOutError(int ErrorCode, String Message);
  // Builds the message  Action "FileName": reason  from the errno, e.g.
  // Cannot open file "C:\tmp\x.txt": No such file or directory
  static EInOutError FromErrno(int ErrorCode, const String& Action, const String& FileName);
  int ErrorCode() const noexcept { return FErrorCode; }

 private:
  int FErrorCode;
};

class VYN_API EStreamError : public Exception {
 public:
  using Exception::Exception;
};
class VYN_API EReadError : public EStreamError {
 public:
  EReadError();  // "Stream read error"
  using EStreamError::EStreamError;
};
class VYN_API EWriteError : public EStreamError {
 public:
  EWriteError();  // "Stream write error"
  using EStreamError::EStreamError;
};
class VYN_API EFOpenError : public EStreamError {
 public:
  // Cannot open file "FileName". reason
  EFOpenError(const String& FileName, int ErrorCode);
};
class VYN_API EFCreateError : public EStreamError {
 public:
  // Cannot create file "FileName". reason
  EFCreateError(const String& FileName, int ErrorCode);
};

// The message of a stream error about a file: Action "FileName". reason, e.g.
// Cannot read file "C:\tmp\x.bin". Input/output error
// A name made by HostPathName shows as its host path, here and in every file error message.
VYN_API String FileErrorText(const String& Action, const String& FileName, int ErrorCode);

// The system's description of an errno value as a String.
VYN_API String ErrnoText(int ErrorCode);

}  // namespace vyn
