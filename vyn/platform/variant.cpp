/*
 * Implements a tagged value: a kind code (FVType), a union holding the number or truth value, and
 * a separate String for the text kinds. Constructors set the kind from the C++ type, and the
 * factories reuse a constructor with the right storage and then relabel the kind. Each As
 * conversion switches on the kind and, for Null or unreadable text, falls through to CastError.
 * AsInteger and AsInt64 share ToInteger, which takes the target's bounds. Every failure throws
 * EConvertError, naming both kinds through VarTypeAsText.
 */
#include "vyn/platform/variant.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "vyn/platform/convert.h"
#include "vyn/platform/exceptions.h"
#include "vyn/platform/strings.h"

namespace vyn {

namespace {

// Currency amounts are kept as an Int64 equal to the amount times this scale, so 1.5 is stored as
// 15000; the text, double and rounding conversions all divide by it.
constexpr Int64 kCurrencyScale = 10000;

// The largest UInt64 has 20 digits, so the 24-character buffer always has room and to_chars cannot
// fail here.
String UIntToStr(UInt64 Value) {
  char Buf[24];
  const auto R = std::to_chars(Buf, Buf + sizeof Buf, Value);
  return String(Buf, R.ptr);
}

// The currency amount in plain decimal, trailing zeros of the fraction removed: "-1.5", "3".
String CurrencyToStr(Int64 Scaled) {
  // The magnitude is taken in unsigned arithmetic so that the most negative Int64 does not
  // overflow on negation: -2^63 gives 2^63.
  const UInt64 Magnitude =
      Scaled < 0 ? UInt64{0} - static_cast<UInt64>(Scaled) : static_cast<UInt64>(Scaled);
  String S = Scaled < 0 ? u"-" : u"";
  S += UIntToStr(Magnitude / kCurrencyScale);
  if (UInt64 Fraction = Magnitude % kCurrencyScale; Fraction != 0) {
    // Adding the scale before formatting and then dropping the leading "1" pads the fraction to
    // four digits: a fraction of 5 becomes "10005" and then "0005".
    String Digits = UIntToStr(Fraction + kCurrencyScale).substr(1);  // four digits
    // The fraction is nonzero here, so a non-zero digit always exists. A fraction of 5000 gives
    // "5000", then "5", so -15000 prints as "-1.5".
    Digits.erase(Digits.find_last_not_of(u'0') + 1);
    S += u'.' + Digits;
  }
  return S;
}

// The classic Round: to the nearest integer, halves to the even one. Infinities stay infinite;
// independent of the floating-point rounding mode.
double RoundHalfEven(double X) {
  // Works from floor(X), so the remainder lies in [0, 1) for negative X too. For -2.5, F is -3 and
  // Rest is 0.5, and since -3 is odd the result is -2. For 3.5 the result is 4. For an infinity
  // Rest is NaN, both tests fail and F stays infinite.
  double F = std::floor(X);
  const double Rest = X - F;
  if (Rest > 0.5 || (Rest == 0.5 && std::fmod(F, 2.0) != 0)) F += 1;
  return F;
}

// Scaled / 10000 rounded, halves to even.
Int64 RoundCurrency(Int64 Scaled) {
  // Integer division truncates toward zero, so R takes the sign of Scaled and each sign gets its
  // own test. For 35000, Q is 3 and R is 5000; Q is odd, so the result is 4. For -35000, Q is -3
  // and R is -5000, giving -4. For 25000 the result stays 2.
  Int64 Q = Scaled / kCurrencyScale;
  const Int64 R = Scaled % kCurrencyScale;
  constexpr Int64 Half = kCurrencyScale / 2;
  if (R > Half || (R == Half && (Q & 1) != 0)) ++Q;
  if (R < -Half || (R == -Half && (Q & 1) != 0)) --Q;
  return Q;
}

}  // namespace

// The switch has no default, so a code that is not one of the enum's kinds falls out to "Unknown".
String VarTypeAsText(TVarType Kind) {
  switch (Kind) {
    case varEmpty:
      return u"Empty";
    case varNull:
      return u"Null";
    case varSmallint:
      return u"Smallint";
    case varInteger:
      return u"Integer";
    case varSingle:
      return u"Single";
    case varDouble:
      return u"Double";
    case varCurrency:
      return u"Currency";
    case varDate:
      return u"Date";
    case varBoolean:
      return u"Boolean";
    case varShortInt:
      return u"ShortInt";
    case varByte:
      return u"Byte";
    case varWord:
      return u"Word";
    case varLongWord:
      return u"LongWord";
    case varInt64:
      return u"Int64";
    case varUInt64:
      return u"UInt64";
    case varString:
      return u"String";
    case varUString:
      return u"UnicodeString";
  }
  return u"Unknown";
}

Variant::Variant(bool Value) : FVType(varBoolean) {
  FValue.FBoolean = Value;
}
Variant::Variant(std::int8_t Value) : FVType(varShortInt) {
  FValue.FShortInt = Value;
}
Variant::Variant(std::int16_t Value) : FVType(varSmallint) {
  FValue.FSmallint = Value;
}
Variant::Variant(std::int32_t Value) : FVType(varInteger) {
  FValue.FInteger = Value;
}
Variant::Variant(std::int64_t Value) : FVType(varInt64) {
  FValue.FInt64 = Value;
}
Variant::Variant(std::uint8_t Value) : FVType(varByte) {
  FValue.FByte = Value;
}
Variant::Variant(std::uint16_t Value) : FVType(varWord) {
  FValue.FWord = Value;
}
Variant::Variant(std::uint32_t Value) : FVType(varLongWord) {
  FValue.FLongWord = Value;
}
Variant::Variant(std::uint64_t Value) : FVType(varUInt64) {
  FValue.FUInt64 = Value;
}
Variant::Variant(float Value) : FVType(varSingle) {
  FValue.FSingle = Value;
}
Variant::Variant(double Value) : FVType(varDouble) {
  FValue.FDouble = Value;
}
Variant::Variant(const String& Value) : FVType(varUString), FString(Value) {}
Variant::Variant(String&& Value) : FVType(varUString), FString(std::move(Value)) {}
Variant::Variant(const char16_t* Value) : FVType(varUString), FString(Value ? Value : u"") {}

Variant Variant::Null() {
  Variant V;
  V.FVType = varNull;
  return V;
}

// Built through the Int64 constructor so the scaled amount sits in FInt64, which the varCurrency
// cases read; only the kind code is then changed.
Variant Variant::FromCurrency(Int64 Scaled10000) {
  Variant V(Scaled10000);
  V.FVType = varCurrency;
  return V;
}

Variant Variant::FromDate(TDateTime Value) {
  Variant V(Value);
  V.FVType = varDate;
  return V;
}

// Storage is the same as varUString, and every conversion treats the two kinds alike; only VarType
// and operator== see the difference.
Variant Variant::FromAnsiString(const String& Value) {
  Variant V(Value);
  V.FVType = varString;
  return V;
}

// The message names the variant's current kind and the requested target, both through
// VarTypeAsText.
void Variant::CastError(TVarType Target) const {
  throw EConvertError(u"Could not convert variant of type (" + VarTypeAsText(FVType) +
                      u") into type (" + VarTypeAsText(Target) + u")");
}

void Variant::OverflowError(TVarType Target) const {
  throw EConvertError(u"Overflow while converting variant of type (" + VarTypeAsText(FVType) +
                      u") into type (" + VarTypeAsText(Target) + u")");
}

String Variant::AsString() const {
  switch (FVType) {
    case varEmpty:
    case varNull:
      return String();
    case varSmallint:
      return IntToStr(FValue.FSmallint);
    case varInteger:
      return IntToStr(FValue.FInteger);
    case varSingle:
      return FloatToStr(FValue.FSingle);
    case varDouble:
      return FloatToStr(FValue.FDouble);
    case varCurrency:
      return CurrencyToStr(FValue.FInt64);
    case varDate:
      // A date that DateTimeToStr cannot render is reported as this variant's own cast error to
      // UnicodeString. CastError never returns, so control does not run on into the Boolean case.
      try {
        return DateTimeToStr(FValue.FDouble);
      } catch (const EConvertError&) {
        CastError(varUString);
      }
    case varBoolean:
      return FValue.FBoolean ? u"True" : u"False";
    case varShortInt:
      return IntToStr(FValue.FShortInt);
    case varByte:
      return IntToStr(FValue.FByte);
    case varWord:
      return IntToStr(FValue.FWord);
    case varLongWord:
      return IntToStr(FValue.FLongWord);
    case varInt64:
      return IntToStr(FValue.FInt64);
    case varUInt64:
      return UIntToStr(FValue.FUInt64);
    case varString:
    case varUString:
      return FString;
  }
  // Reached only for a kind code outside the switch.
  CastError(varUString);
}

// Empty reads as 0, but Null breaks out to the cast error. Int64 and UInt64 values beyond 2^53
// come back as a nearby double, not the exact value.
Double Variant::AsDouble() const {
  switch (FVType) {
    case varEmpty:
      return 0;
    case varNull:
      break;
    case varSmallint:
      return FValue.FSmallint;
    case varInteger:
      return FValue.FInteger;
    case varSingle:
      return FValue.FSingle;
    case varDouble:
    case varDate:
      return FValue.FDouble;
    case varCurrency:
      return static_cast<Double>(FValue.FInt64) / static_cast<Double>(kCurrencyScale);
    case varBoolean:
      // True converts to -1, not 1.
      return FValue.FBoolean ? -1 : 0;
    case varShortInt:
      return FValue.FShortInt;
    case varByte:
      return FValue.FByte;
    case varWord:
      return FValue.FWord;
    case varLongWord:
      return FValue.FLongWord;
    case varInt64:
      return static_cast<Double>(FValue.FInt64);
    case varUInt64:
      return static_cast<Double>(FValue.FUInt64);
    case varString:
    case varUString:
      // Text that TryStrToFloat rejects leaves the switch and raises the cast error.
      if (Double D; TryStrToFloat(FString, D)) return D;
      break;
  }
  CastError(varDouble);
}

// Min and Max are the target's bounds. InRange raises OverflowError outside them, and FromDouble
// rounds half to even before checking.
Int64 Variant::ToInteger(TVarType Target, Int64 Min, Int64 Max) const {
  const auto InRange = [&](Int64 V) {
    if (V < Min || V > Max) OverflowError(Target);
    return V;
  };
  const auto FromDouble = [&](double D) -> Int64 {
    if (std::isnan(D)) CastError(Target);
    const double R = RoundHalfEven(D);
    // Min is -2^31 or -2^63, both exact as doubles; -Min is one past Max.
    if (!(R >= static_cast<double>(Min) && R < -static_cast<double>(Min))) OverflowError(Target);
    return static_cast<Int64>(R);
  };
  switch (FVType) {
    case varEmpty:
      return 0;
    case varNull:
      break;
    case varSmallint:
      return FValue.FSmallint;
    case varInteger:
      return FValue.FInteger;
    case varSingle:
      return FromDouble(FValue.FSingle);
    case varDouble:
    case varDate:
      return FromDouble(FValue.FDouble);
    case varCurrency:
      // The rounded currency always fits Int64, so the check matters only for the Integer target.
      return InRange(RoundCurrency(FValue.FInt64));
    case varBoolean:
      return FValue.FBoolean ? -1 : 0;
    case varShortInt:
      return FValue.FShortInt;
    case varByte:
      return FValue.FByte;
    case varWord:
      return FValue.FWord;
    case varLongWord:
      return InRange(FValue.FLongWord);
    case varInt64:
      return InRange(FValue.FInt64);
    case varUInt64:
      // Compared unsigned against the non-negative Max, so for example 2^63 overflows the Int64
      // target rather than wrapping negative.
      if (FValue.FUInt64 > static_cast<UInt64>(Max)) OverflowError(Target);
      return static_cast<Int64>(FValue.FUInt64);
    case varString:
    case varUString: {
      // The integer parse is tried first. "2.5" fails it and reaches the float path, giving 2.
      // "3000000000" fails TryStrToInt for an Integer target, parses as a float, and then
      // overflows in FromDouble.
      if (Target == varInteger) {
        if (Integer I; TryStrToInt(FString, I)) return I;
      } else {
        if (Int64 I; TryStrToInt64(FString, I)) return I;
      }
      if (Double D; TryStrToFloat(FString, D)) return FromDouble(D);
      break;
    }
  }
  CastError(Target);
}

// The narrowing cast keeps the value: with these bounds every path of ToInteger returns a value
// within Integer's range or raises.
Integer Variant::AsInteger() const {
  return static_cast<Integer>(ToInteger(varInteger, std::numeric_limits<Integer>::min(),
                                        std::numeric_limits<Integer>::max()));
}

Int64 Variant::AsInt64() const {
  return ToInteger(varInt64, std::numeric_limits<Int64>::min(), std::numeric_limits<Int64>::max());
}

bool Variant::AsBoolean() const {
  switch (FVType) {
    case varEmpty:
      return false;
    case varNull:
      break;
    case varSmallint:
      return FValue.FSmallint != 0;
    case varInteger:
      return FValue.FInteger != 0;
    case varSingle:
      return FValue.FSingle != 0;
    case varDouble:
    case varDate:
      return FValue.FDouble != 0;
    case varCurrency:
    case varInt64:
      return FValue.FInt64 != 0;
    case varBoolean:
      return FValue.FBoolean;
    case varShortInt:
      return FValue.FShortInt != 0;
    case varByte:
      return FValue.FByte != 0;
    case varWord:
      return FValue.FWord != 0;
    case varLongWord:
      return FValue.FLongWord != 0;
    case varUInt64:
      return FValue.FUInt64 != 0;
    case varString:
    case varUString:
      // The words "true" and "false" are matched, in any ASCII case, before the numeric reading,
      // so "0" and "0.0" give false and "2" gives true.
      if (SameTextAscii(FString, u"true")) return true;
      if (SameTextAscii(FString, u"false")) return false;
      if (Double D; TryStrToFloat(FString, D)) return D != 0;
      break;
  }
  CastError(varBoolean);
}

// These getters never convert: a kind other than the getter's own raises, even when the value
// would convert, e.g. VInteger on a Smallint.
bool Variant::VBoolean() const {
  if (FVType != varBoolean) CastError(varBoolean);
  return FValue.FBoolean;
}
ShortInt Variant::VShortInt() const {
  if (FVType != varShortInt) CastError(varShortInt);
  return FValue.FShortInt;
}
SmallInt Variant::VSmallint() const {
  if (FVType != varSmallint) CastError(varSmallint);
  return FValue.FSmallint;
}
Integer Variant::VInteger() const {
  if (FVType != varInteger) CastError(varInteger);
  return FValue.FInteger;
}
Byte Variant::VByte() const {
  if (FVType != varByte) CastError(varByte);
  return FValue.FByte;
}
Word Variant::VWord() const {
  if (FVType != varWord) CastError(varWord);
  return FValue.FWord;
}
Cardinal Variant::VLongWord() const {
  if (FVType != varLongWord) CastError(varLongWord);
  return FValue.FLongWord;
}
Int64 Variant::VInt64() const {
  if (FVType != varInt64) CastError(varInt64);
  return FValue.FInt64;
}
UInt64 Variant::VUInt64() const {
  if (FVType != varUInt64) CastError(varUInt64);
  return FValue.FUInt64;
}
Single Variant::VSingle() const {
  if (FVType != varSingle) CastError(varSingle);
  return FValue.FSingle;
}
Double Variant::VDouble() const {
  if (FVType != varDouble) CastError(varDouble);
  return FValue.FDouble;
}
Int64 Variant::VCurrency() const {
  if (FVType != varCurrency) CastError(varCurrency);
  return FValue.FInt64;
}
TDateTime Variant::VDate() const {
  if (FVType != varDate) CastError(varDate);
  return FValue.FDouble;
}
const String& Variant::VString() const {
  if (FVType != varString && FVType != varUString) CastError(varUString);
  return FString;
}

bool Variant::operator==(const Variant& Other) const {
  // Kinds must match before any value is compared, so Integer 1 and Int64 1 are unequal.
  if (FVType != Other.FVType) return false;
  const auto& A = FValue;
  const auto& B = Other.FValue;
  switch (FVType) {
    case varEmpty:
    case varNull:
      return true;
    case varSmallint:
      return A.FSmallint == B.FSmallint;
    case varInteger:
      return A.FInteger == B.FInteger;
    case varSingle:
      return std::bit_cast<std::uint32_t>(A.FSingle) == std::bit_cast<std::uint32_t>(B.FSingle);
    case varDouble:
    case varDate:
      return std::bit_cast<std::uint64_t>(A.FDouble) == std::bit_cast<std::uint64_t>(B.FDouble);
    case varCurrency:
    case varInt64:
      return A.FInt64 == B.FInt64;
    case varBoolean:
      return A.FBoolean == B.FBoolean;
    case varShortInt:
      return A.FShortInt == B.FShortInt;
    case varByte:
      return A.FByte == B.FByte;
    case varWord:
      return A.FWord == B.FWord;
    case varLongWord:
      return A.FLongWord == B.FLongWord;
    case varUInt64:
      return A.FUInt64 == B.FUInt64;
    case varString:
    case varUString:
      return FString == Other.FString;
  }
  // Both sides share this kind code, which only a code outside the enum reaches.
  return false;
}

}  // namespace vyn
