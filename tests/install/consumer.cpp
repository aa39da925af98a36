// Uses the installed headers and library: a String round trip, a component and a caught exception.
#include <cstdio>

#include "vyn/vyn.h"

int main() {
  const vyn::String S = vyn::Utf8ToString(
      "Gr\xC3\xBC\xC3\x9F"
      "e");
  vyn::TComponent Owner(nullptr);
  auto* Child = new vyn::TComponent(&Owner);
  Child->SetName(S);
  try {
    vyn::TPersistent P;
    P.Assign(&Owner);
  } catch (const vyn::EConvertError& E) {
    std::printf("%s %s %s\n", VYN_VERSION_STRING, vyn::StringToUtf8(Child->Name()).c_str(),
                E.what());
    return Owner.ComponentCount() == 1 ? 0 : 1;
  }
  return 1;
}
