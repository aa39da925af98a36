// Text-to-number conversions of outside text: never crash, the Try and raising forms agree, and
// every accepted value writes back to text that reads again:
// - FloatToStr of an accepted double reads back within 15 significant digits, and writing that
//   value again gives the same text;
// - IntToStr of an accepted 64-bit integer reads back to the same value, and a decimal integer
//   text reads as the same double as the integer gives;
// - Variant conversions of the text either give a value or raise EConvertError.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "vyn/platform/convert.h"
#include "vyn/platform/exceptions.h"
#include "vyn/platform/strings.h"
#include "vyn/platform/variant.h"

#include "fuzz_support.h"

namespace {

using namespace vyn;

using vyn::fuzz::Check;

template <typename T, typename Try, typename Raise>
bool Agree(const String& S, T& Value, Try TryF, Raise RaiseF) {
  const bool Ok = TryF(S, Value);
  try {
    const T Raised = RaiseF(S);
    Check(Ok && Raised == Value, "the raising converter disagrees with the Try form");
  } catch (const EConvertError&) {
    Check(!Ok, "the raising converter raised where the Try form succeeded");
  }
  return Ok;
}

void CheckFloat(const String& S) {
  Double D = 0;
  if (!Agree(S, D, TryStrToFloat, StrToFloat)) return;
  Check(std::isfinite(D), "a converted float is not finite");
  const String Text = FloatToStr(D);
  Double Back = 0;
  Check(TryStrToFloat(Text, Back), "FloatToStr gave a text that does not read back");
  Check(std::fabs(Back - D) <= std::fabs(D) * 1e-14, "a float changed on its way through text");
  Check(FloatToStr(Back) == Text, "FloatToStr of a read-back value gave another text");
  try {
    DateTimeToStr(D);
  } catch (const EConvertError&) {
  }
}

void CheckIntegers(const String& S) {
  Integer I = 0;
  Agree(S, I, TryStrToInt, StrToInt);
  Int64 L = 0;
  if (!Agree(S, L, TryStrToInt64, StrToInt64)) return;
  Check(StrToInt64(IntToStr(L)) == L, "IntToStr does not read back through StrToInt64");
  if (S.find_first_of(u"$xX") == String::npos) {  // decimal: also a floating-point text
    Double D = 0;
    Check(TryStrToFloat(S, D) && D == static_cast<Double>(L),
          "a decimal integer text reads as another floating-point value");
  }
}

void CheckVariant(const String& S) {
  const Variant V(S);
  try {
    V.AsDouble();
  } catch (const EConvertError&) {
  }
  try {
    V.AsInteger();
  } catch (const EConvertError&) {
  }
  try {
    V.AsInt64();
  } catch (const EConvertError&) {
  }
  try {
    V.AsBoolean();
  } catch (const EConvertError&) {
  }
  Check(V.AsString() == S, "a variant's string changed on conversion");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const String S = Utf8ToString(std::string_view(reinterpret_cast<const char*>(Data), Size));
  CheckFloat(S);
  CheckIntegers(S);
  CheckVariant(S);
  return 0;
}
