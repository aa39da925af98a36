// Variant: a small value that holds one value of a fixed set of kinds (integers of each width,
// floating point, currency, date, truth value, text) or nothing (Empty) or the database-style
// "no value" (Null), and converts it to text and numbers by the runtime's rules.
//
//   Variant V = 2.5;                    // kind varDouble
//   V.AsString();                       // u"2.5"
//   V.AsInteger();                      // 2 (halves round to even)
//   Variant T = String(u"42");          // kind varUString
//   T.AsDouble();                       // 42.0
//   Variant::Null().AsDouble();         // raises EConvertError
//   if (V.VarType() == varDouble) Write(V.VDouble());   // the stored value, bit-exact
//
// Conversion rules by kind:
//
//   kind           AsString                 AsDouble      AsInteger, AsInt64     AsBoolean
//   Empty          ""                       0             0                      false
//   Null           ""                       raises        raises                 raises
//   integer kinds  IntToStr                 the value     the value              value <> 0
//   Single, Double FloatToStr (a Single is  the value     rounded, halves to     value <> 0
//                  widened to Double)                     even
//   Currency       exact, up to 4 decimals  value/10000   rounded, halves to     value <> 0
//                  ("-0.0001", "1.5")                     even
//   Date           DateTimeToStr            the value     rounded as a Double    value <> 0
//   Boolean        "True" / "False"         -1 / 0        -1 / 0                 the value
//   String kinds   the text                 StrToFloat    StrToInt (StrToInt64   "True", "False"
//                                                         for AsInt64), else     in any case,
//                                                         StrToFloat rounded     else StrToFloat
//                                                                                <> 0
// AsInteger and AsInt64 check that the result fits 32 or 64 bits.
//
// Every failed conversion raises EConvertError with one of the messages
//   Could not convert variant of type (<kind>) into type (<kind>)
//       for Null, a text the rule cannot read, NaN, a date outside the calendar
//   Overflow while converting variant of type (<kind>) into type (<kind>)
//       for a value outside the target's range
// where the kinds are named by VarTypeAsText and the target is Integer, Int64, Double, Boolean or
// UnicodeString.
#pragma once

#include <concepts>
#include <cstdint>
#include <type_traits>

#include "vyn/platform/export.h"
#include "vyn/platform/types.h"

namespace vyn {

// The kind codes of a Variant.
enum TVarType : Word {
  varEmpty = 0,
  varNull = 1,
  varSmallint = 2,     // int16_t
  varInteger = 3,      // int32_t
  varSingle = 4,       // float
  varDouble = 5,       // double
  varCurrency = 6,     // fixed point, an Int64 holding the value times 10000
  varDate = 7,         // TDateTime
  varBoolean = 11,     // bool
  varShortInt = 16,    // int8_t
  varByte = 17,        // uint8_t
  varWord = 18,        // uint16_t
  varLongWord = 19,    // uint32_t
  varInt64 = 20,       // int64_t
  varUInt64 = 21,      // uint64_t
  varString = 0x100,   // a String that came from 8-bit text
  varUString = 0x102,  // a String
};

// The name of a kind as the conversion messages use it: "Empty", "Null", "Smallint", "Integer",
// "Single", "Double", "Currency", "Date", "Boolean", "ShortInt", "Byte", "Word", "LongWord",
// "Int64", "UInt64", "String", "UnicodeString"; "Unknown" for a code that is not a kind.
VYN_API String VarTypeAsText(TVarType Kind);

namespace detail {
// Overload helpers of Variant's constructors.
template <typename T>
concept OtherInt64 = std::integral<T> && sizeof(T) == 8 && !std::same_as<T, std::int64_t> &&
                     !std::same_as<T, std::uint64_t>;
template <typename T>
using Int64Like = std::conditional_t<std::is_signed_v<T>, std::int64_t, std::uint64_t>;
template <typename T>
concept NotChar16 = !std::same_as<std::remove_cv_t<T>, char16_t>;
}  // namespace detail

class VYN_API Variant {
 public:
  // Empty.
  Variant() = default;
  // Each C++ type gives its kind: bool varBoolean, int8_t varShortInt, int16_t varSmallint,
  // int32_t varInteger, uint8_t varByte, uint16_t varWord, uint32_t varLongWord, int64_t varInt64,
  // uint64_t varUInt64, float varSingle, double varDouble, String varUString.
  Variant(bool Value);
  Variant(std::int8_t Value);
  Variant(std::int16_t Value);
  Variant(std::int32_t Value);
  Variant(std::int64_t Value);
  Variant(std::uint8_t Value);
  Variant(std::uint16_t Value);
  Variant(std::uint32_t Value);
  Variant(std::uint64_t Value);
  // 64-bit integer types other than int64_t/uint64_t (long long where int64_t is long).
  template <detail::OtherInt64 T>
  Variant(T Value) : Variant(static_cast<detail::Int64Like<T>>(Value)) {}
  Variant(float Value);
  Variant(double Value);
  Variant(const String& Value);
  Variant(String&& Value);
  Variant(const char16_t* Value);  // null gives the empty text
  // Characters, 8-bit text and other pointers are refused so that no encoding is ever guessed and
  // no pointer turns into a Boolean; Extended has no kind (convert it to Double).
  Variant(const char*) = delete;
  Variant(char) = delete;
  Variant(wchar_t) = delete;
  Variant(char8_t) = delete;
  Variant(char16_t) = delete;
  Variant(char32_t) = delete;
  Variant(long double) = delete;
  Variant(std::nullptr_t) = delete;
  template <detail::NotChar16 T>
  Variant(T*) = delete;

  static Variant Null();
  // A currency value given as the amount times 10000: FromCurrency(15000) is 1.5.
  static Variant FromCurrency(Int64 Scaled10000);
  static Variant FromDate(TDateTime Value);
  // A varString value (text that came from an 8-bit string); it converts as varUString does.
  static Variant FromAnsiString(const String& Value);

  TVarType VarType() const { return FVType; }
  bool IsEmpty() const { return FVType == varEmpty; }
  bool IsNull() const { return FVType == varNull; }

  // The conversions of the table in the header comment.
  String AsString() const;
  Double AsDouble() const;
  Integer AsInteger() const;
  Int64 AsInt64() const;
  bool AsBoolean() const;

  // The stored value exactly, for code that writes it bit for bit. Each getter requires its kind
  // (VString either string kind, VCurrency the scaled Int64); for another kind it raises
  // EConvertError "Could not convert variant of type (<kind>) into type (<getter's kind>)".
  bool VBoolean() const;
  ShortInt VShortInt() const;
  SmallInt VSmallint() const;
  Integer VInteger() const;
  Byte VByte() const;
  Word VWord() const;
  Cardinal VLongWord() const;
  Int64 VInt64() const;
  UInt64 VUInt64() const;
  Single VSingle() const;
  Double VDouble() const;
  Int64 VCurrency() const;
  TDateTime VDate() const;
  const String& VString() const;

  // Same kind and same value. Single, Double and Date values compare by bit pattern, so a NaN
  // equals the same NaN and 0.0 differs from -0.0; Empty equals Empty and Null equals Null;
  // varString and varUString holding the same text are different.
  bool operator==(const Variant& Other) const;

 private:
  [[noreturn]] void CastError(TVarType Target) const;
  [[noreturn]] void OverflowError(TVarType Target) const;
  Int64 ToInteger(TVarType Target, Int64 Min, Int64 Max) const;

  TVarType FVType = varEmpty;
  union {
    bool FBoolean;
    ShortInt FShortInt;
    SmallInt FSmallint;
    Integer FInteger;
    Byte FByte;
    Word FWord;
    Cardinal FLongWord;
    Int64 FInt64;  // also varCurrency
    UInt64 FUInt64;
    Single FSingle;
    Double FDouble;  // also varDate
  } FValue{};
  String FString;
};

}  // namespace vyn
