/*
 * Prefixes Text with the component's quoted name to form component error messages.
 */
#include "vyn/core/errors.h"

namespace vyn {

String ComponentMessage(const TComponent& Component, const String& Text) {
  return u"Component \"" + Component.Name() + u"\": " + Text;
}

}  // namespace vyn
