// The library's error family and the message convention of its components.
//
//   try { Matrix.SetFeatValInt(3, 1, 42); }
//   catch (const EVYNError& E) { ... }        // every error the library raises itself
//
//   // inside a component:
//   RaiseComponentError<EVYNDStructError>(*this, u"feature is not an integer");
//   // message: Component "Matrix1": feature is not an integer
//
// EVYNError derives from the platform's Exception and, like each unit's class below it, carries
// only its message. The platform's own exceptions (EConvertError, EInOutError, EReadError, ...)
// are not part of the family; they pass through where a unit says so.
#pragma once

#include <new>
#include <stdexcept>
#include <utility>

#include "vyn/platform/classes.h"
#include "vyn/platform/exceptions.h"
#include "vyn/platform/export.h"

namespace vyn {

class VYN_API EVYNError : public Exception {
 public:
  using Exception::Exception;
};
// Colour array storage failures.
class VYN_API EVYNColArrayError : public EVYNError {
 public:
  using EVYNError::EVYNError;
};
// Regular-expression compilation.
class VYN_API EVYNStringlError : public EVYNError {
 public:
  using EVYNError::EVYNError;
};
// Constructors, resizing and typed accessors of the data-structure components.
class VYN_API EVYNDStructError : public EVYNError {
 public:
  using EVYNError::EVYNError;
};
// Processor queries.
class VYN_API EVYNCpuIdError : public EVYNError {
 public:
  using EVYNError::EVYNError;
};
// The universal save dialog.
class VYN_API EVYNFileSysError : public EVYNError {
 public:
  using EVYNError::EVYNError;
};
// The HTML producer (memory shortage).
class VYN_API EVYNHtmlSupportError : public EVYNError {
 public:
  using EVYNError::EVYNError;
};

// The message of an error raised by a component: Component "Name": Text. The quotes stand even
// when the component has no name: Component "": Text.
VYN_API String ComponentMessage(const TComponent& Component, const String& Text);

// Raises E (a class of the family) with ComponentMessage(Component, Text).
template <typename E>
[[noreturn]] void RaiseComponentError(const TComponent& Component, const String& Text) {
  throw E(ComponentMessage(Component, Text));
}

// Runs Allocate(); when it runs out of memory (std::bad_alloc, or std::length_error for a request
// beyond what a container can hold), raises E with ComponentMessage(Component, Text) instead.
// Returns what Allocate returns.
template <typename E, typename F>
decltype(auto) GuardAllocation(const TComponent& Component, const String& Text, F&& Allocate) {
  try {
    return std::forward<F>(Allocate)();
  } catch (const std::bad_alloc&) {
    RaiseComponentError<E>(Component, Text);
  } catch (const std::length_error&) {
    RaiseComponentError<E>(Component, Text);
  }
}

// The same for code without a component: when Allocate() runs out of memory, raises E(Text) as it
// stands, e.g. EVYNDStructError "Class TStringArray: out of memory".
template <typename E, typename F>
decltype(auto) GuardAllocation(const String& Text, F&& Allocate) {
  try {
    return std::forward<F>(Allocate)();
  } catch (const std::bad_alloc&) {
    throw E(Text);
  } catch (const std::length_error&) {
    throw E(Text);
  }
}

}  // namespace vyn
