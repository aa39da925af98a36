#include "vyn/platform/convert.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "vyn/platform/exceptions.h"
#include "vyn/platform/strings.h"

namespace vyn {

namespace {

constexpr char16_t kBlank = u' ';

String AsciiToString(std::string_view S) {
  return String(S.begin(), S.end());
}

std::u16string_view TrimBlanks(std::u16string_view S) {
  while (!S.empty() && S.front() == kBlank) S.remove_prefix(1);
  while (!S.empty() && S.back() == kBlank) S.remove_suffix(1);
  return S;
}

bool IsDigit(char16_t C) {
  return C >= u'0' && C <= u'9';
}

template <typename T>
bool ParseInteger(std::u16string_view S, T& Value) {
  using U = std::make_unsigned_t<T>;
  std::size_t I = 0;
  const std::size_t N = S.size();
  while (I < N && S[I] == kBlank) ++I;
  bool Negative = false;
  if (I < N && (S[I] == u'+' || S[I] == u'-')) Negative = S[I++] == u'-';
  bool Hex = false;
  if (I < N && S[I] == u'$') {
    Hex = true;
    ++I;
  } else if (I + 1 < N && S[I] == u'0' && (S[I + 1] == u'x' || S[I + 1] == u'X')) {
    Hex = true;
    I += 2;
  }
  if (I == N) return false;
  const U Base = Hex ? 16 : 10;
  U Magnitude = 0;
  for (; I < N; ++I) {
    const int D = Hex ? HexDigitValue(S[I]) : (IsDigit(S[I]) ? S[I] - u'0' : -1);
    if (D < 0) return false;
    if (Magnitude > (std::numeric_limits<U>::max() - static_cast<U>(D)) / Base) return false;
    Magnitude = static_cast<U>(Magnitude * Base + static_cast<U>(D));
  }
  if (!Hex) {
    const U Limit = static_cast<U>(std::numeric_limits<T>::max()) + (Negative ? 1 : 0);
    if (Magnitude > Limit) return false;
  }
  // Unsigned negation and the conversion to T both wrap modulo 2^N, which gives the decimal
  // value within range and the hexadecimal bit pattern.
  Value = static_cast<T>(Negative ? static_cast<U>(U{0} - Magnitude) : Magnitude);
  return true;
}

// 1.797693134862325E308 as significant digits: the smallest value that no longer shows as
// 1.79769313486232E308 with 15 significant digits. Values between the largest Double and this
// one read as the largest Double.
constexpr std::string_view kMaxDoubleRoundUp = "1797693134862325";
constexpr long long kMaxDoubleDecimalExponent = 309;  // the largest Double is 0.179... * 10^309

bool ParseFloat(std::u16string_view Text, Double& Value) {
  const std::u16string_view S = TrimBlanks(Text);
  const std::size_t N = S.size();
  std::size_t I = 0;
  // An ASCII copy for from_chars, which takes neither "+" nor UTF-16.
  std::string A;
  A.reserve(N);
  bool Negative = false;
  if (I < N && (S[I] == u'+' || S[I] == u'-')) {
    Negative = S[I] == u'-';
    if (Negative) A.push_back('-');
    ++I;
  }
  // Significant digits and the decimal exponent of the first one, to tell an overflow from an
  // underflow and to apply the round-trip rule near the largest Double.
  std::string Significant;
  long long IntegerDigits = 0;
  long long LeadingZeros = 0;  // zeros before the first nonzero digit, both sides of the point
  bool SeenPoint = false;
  bool AnyDigit = false;
  for (; I < N; ++I) {
    const char16_t C = S[I];
    if (IsDigit(C)) {
      AnyDigit = true;
      if (!SeenPoint) ++IntegerDigits;
      if (Significant.empty() && C == u'0') {
        ++LeadingZeros;
      } else {
        Significant.push_back(static_cast<char>(C));
      }
      A.push_back(static_cast<char>(C));
    } else if (C == u'.' && !SeenPoint) {
      SeenPoint = true;
      A.push_back('.');
    } else {
      break;
    }
  }
  if (!AnyDigit) return false;
  long long Exponent = 0;
  if (I < N && (S[I] == u'e' || S[I] == u'E')) {
    A.push_back('e');
    ++I;
    bool NegativeExponent = false;
    if (I < N && (S[I] == u'+' || S[I] == u'-')) {
      NegativeExponent = S[I] == u'-';
      if (NegativeExponent) A.push_back('-');
      ++I;
    }
    const std::size_t FirstExponentDigit = I;
    constexpr long long kExponentCap = 1'000'000;  // far beyond any Double, no overflow below
    for (; I < N && IsDigit(S[I]); ++I) {
      A.push_back(static_cast<char>(S[I]));
      if (Exponent < kExponentCap) Exponent = Exponent * 10 + (S[I] - u'0');
    }
    if (I == FirstExponentDigit) return false;
    if (NegativeExponent) Exponent = -Exponent;
  }
  if (I != N) return false;

  Double Result = 0;
  const auto [End, Error] =
      std::from_chars(A.data(), A.data() + A.size(), Result, std::chars_format::general);
  if (End != A.data() + A.size()) return false;
  if (Error == std::errc()) {
    Value = Result;
    return true;
  }
  if (Error != std::errc::result_out_of_range) return false;
  // Out of range: the value is nonzero, so Significant is not empty.
  const long long DecimalExponent = IntegerDigits - LeadingZeros + Exponent;
  if (DecimalExponent <= 0) {  // too small: underflow to zero
    Value = Negative ? -0.0 : 0.0;
    return true;
  }
  while (!Significant.empty() && Significant.back() == '0') Significant.pop_back();
  if (DecimalExponent == kMaxDoubleDecimalExponent && Significant < kMaxDoubleRoundUp) {
    const Double Max = std::numeric_limits<Double>::max();
    Value = Negative ? -Max : Max;
    return true;
  }
  return false;
}

// Enough digits after the point to write every Double exactly in scientific notation.
constexpr int kExactPrecision = 767;
constexpr int kSignificantDigits = 15;
// Fixed notation for decimal exponents in this range, scientific notation otherwise.
constexpr int kMinFixedExponent = -5;
constexpr int kMaxFixedExponent = kSignificantDigits - 1;

// Calendar constants of TDateTime.
constexpr long long kMSecsPerDay = 86'400'000;
constexpr long long kUnixEpochDay = 25'569;  // 1970-01-01
constexpr long long kMinDay = -693'593;      // 0001-01-01
constexpr long long kMaxDay = 2'958'465;     // 9999-12-31

[[noreturn]] void InvalidDateTime(TDateTime Value) {
  throw EConvertError(u"'" + FloatToStr(Value) + u"' is not a valid date and time");
}

}  // namespace

String IntToStr(Int64 Value) {
  char Buf[24];
  const auto R = std::to_chars(Buf, Buf + sizeof Buf, Value);
  return AsciiToString(std::string_view(Buf, static_cast<std::size_t>(R.ptr - Buf)));
}

bool TryStrToInt(const String& Text, Integer& Value) {
  return ParseInteger(Text, Value);
}

Integer StrToInt(const String& Text) {
  Integer Value = 0;
  if (!ParseInteger(Text, Value)) {
    throw EConvertError(u"'" + Text + u"' is not a valid integer value");
  }
  return Value;
}

bool TryStrToInt64(const String& Text, Int64& Value) {
  return ParseInteger(Text, Value);
}

Int64 StrToInt64(const String& Text) {
  Int64 Value = 0;
  if (!ParseInteger(Text, Value)) {
    throw EConvertError(u"'" + Text + u"' is not a valid integer value");
  }
  return Value;
}

bool TryStrToFloat(const String& Text, Double& Value) {
  return ParseFloat(Text, Value);
}

Double StrToFloat(const String& Text) {
  Double Value = 0;
  if (!ParseFloat(Text, Value)) {
    throw EConvertError(u"'" + Text + u"' is not a valid floating point value");
  }
  return Value;
}

String FloatToStr(Double Value) {
  if (std::isnan(Value)) return u"NAN";
  if (std::isinf(Value)) return Value < 0 ? u"-INF" : u"INF";
  if (Value == 0) return u"0";

  // The exact decimal expansion "d.ddd...e±x", rounded here with halves away from zero (to_chars
  // would round exact halves to even).
  char Buf[kExactPrecision + 32];
  const auto R = std::to_chars(Buf, Buf + sizeof Buf, std::fabs(Value),
                               std::chars_format::scientific, kExactPrecision);
  const std::string_view Exact(Buf, static_cast<std::size_t>(R.ptr - Buf));
  const std::size_t E = Exact.find('e');
  int Exponent = 0;
  std::from_chars(Exact.data() + E + (Exact[E + 1] == '+' ? 2 : 1), Exact.data() + Exact.size(),
                  Exponent);
  std::string Digits;
  Digits.push_back(Exact[0]);
  Digits.append(Exact.substr(2, kSignificantDigits - 1));
  if (Exact[2 + kSignificantDigits - 1] >= '5') {
    int I = kSignificantDigits - 1;
    while (I >= 0 && Digits[static_cast<std::size_t>(I)] == '9') {
      Digits[static_cast<std::size_t>(I--)] = '0';
    }
    if (I >= 0) {
      ++Digits[static_cast<std::size_t>(I)];
    } else {  // 9.99...95 became 10.0...0
      Digits.insert(Digits.begin(), '1');
      Digits.pop_back();
      ++Exponent;
    }
  }
  Digits.erase(Digits.find_last_not_of('0') + 1);

  std::string Out;
  if (Value < 0) Out.push_back('-');
  if (Exponent < kMinFixedExponent || Exponent > kMaxFixedExponent) {
    Out.push_back(Digits[0]);
    if (Digits.size() > 1) {
      Out.push_back('.');
      Out.append(Digits, 1);
    }
    Out.push_back('E');
    Out.append(std::to_string(Exponent));
  } else if (Exponent >= 0) {
    const std::size_t IntegerDigits = static_cast<std::size_t>(Exponent) + 1;
    if (Digits.size() <= IntegerDigits) {
      Out.append(Digits);
      Out.append(IntegerDigits - Digits.size(), '0');
    } else {
      Out.append(Digits, 0, IntegerDigits);
      Out.push_back('.');
      Out.append(Digits, IntegerDigits);
    }
  } else {
    Out.append("0.");
    Out.append(static_cast<std::size_t>(-Exponent - 1), '0');
    Out.append(Digits);
  }
  return AsciiToString(Out);
}

String DateTimeToStr(TDateTime Value) {
  // The range test first keeps the millisecond count far from overflow; NaN fails it too.
  if (!(std::fabs(Value) < 1e7)) InvalidDateTime(Value);
  const long long MSecs = std::llround(Value * static_cast<double>(kMSecsPerDay));
  const long long Day = MSecs / kMSecsPerDay;  // toward zero: the fraction is the time of day
  const long long TimeOfDay = std::abs(MSecs % kMSecsPerDay);
  if (Day < kMinDay || Day > kMaxDay) InvalidDateTime(Value);

  using namespace std::chrono;
  const year_month_day Date{sys_days{days{Day - kUnixEpochDay}}};
  const long long Seconds = TimeOfDay / 1000;
  char Buf[32];
  int Len = std::snprintf(Buf, sizeof Buf, "%04d-%02u-%02u", static_cast<int>(Date.year()),
                          static_cast<unsigned>(Date.month()), static_cast<unsigned>(Date.day()));
  if (Seconds != 0) {
    Len += std::snprintf(Buf + Len, sizeof Buf - static_cast<std::size_t>(Len),
                         " %02lld:%02lld:%02lld", Seconds / 3600, Seconds / 60 % 60, Seconds % 60);
  }
  return AsciiToString(std::string_view(Buf, static_cast<std::size_t>(Len)));
}

}  // namespace vyn
