#include "vyn/text/format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "vyn/core/univconst.h"
#include "vyn/platform/convert.h"
#include "vyn/platform/detail/extended.h"
#include "vyn/platform/strings.h"
#include "vyn/text/detail/find.h"
#include "vyn/text/toolbox.h"

namespace vyn {

namespace {

__extension__ typedef unsigned __int128 UInt128;  // GCC and Clang on 64-bit targets

constexpr Int64 kMaxText = 255;  // no formatted number is longer
// The longest run of blanks SortableNumericString puts in front.
constexpr Int64 kMaxSortPosition = 65535;

// 10^0 .. 10^19, the powers of ten that fit in 64 bits.
constexpr auto kPow10 = [] {
  std::array<std::uint64_t, 20> P{};
  P[0] = 1;
  for (std::size_t I = 1; I < P.size(); ++I) P[I] = P[I - 1] * 10;
  return P;
}();

// ---------------------------------------------------------------------------------------------------
// Exact decimal digits of binary values.

// A finite value as Mant * 2^Exp (Mant = 0 for zero) and its sign.
struct TBinary {
  std::uint64_t Mant;
  int Exp;
  bool Negative;
};

// A finite value of x87 precision taken apart: the 64-bit significand with its integer bit and
// the exponent of its last bit. Subnormals have the scale of exponent field 1.
TBinary Decompose(Extended X) {
  const detail::TX87Parts P = detail::SplitExtended(X);
  return {P.Mant, P.Exp, P.Negative};
}

// The count of significant bits of a non-zero value, so that 2^(BitLength-1) <= value <
// 2^BitLength.
Int64 BitLength(const TBinary& B) {
  return 64 - std::countl_zero(B.Mant) + static_cast<Int64>(B.Exp);
}

// A lower bound of floor(log10 |value|) for a non-zero value, at most one below it.
Int64 DecimalExponentEstimate(const TBinary& B) {
  return static_cast<Int64>(
      std::floor(static_cast<double>(BitLength(B) - 1) * 0.30102999566398119521));
}

// A natural number of any size, 32-bit limbs, least significant first, no leading zero limbs.
class TBigNat {
 public:
  explicit TBigNat(std::uint64_t V) {
    for (; V != 0; V >>= 32) FLimbs.push_back(static_cast<std::uint32_t>(V));
  }

  bool IsZero() const { return FLimbs.empty(); }

  void MulSmall(std::uint32_t F) {
    std::uint64_t Carry = 0;
    for (std::uint32_t& L : FLimbs) {
      const std::uint64_t P = static_cast<std::uint64_t>(L) * F + Carry;
      L = static_cast<std::uint32_t>(P);
      Carry = P >> 32;
    }
    if (Carry != 0) FLimbs.push_back(static_cast<std::uint32_t>(Carry));
  }

  void AddSmall(std::uint32_t A) {
    std::uint64_t Carry = A;
    for (std::size_t I = 0; Carry != 0 && I < FLimbs.size(); ++I) {
      const std::uint64_t S = FLimbs[I] + Carry;
      FLimbs[I] = static_cast<std::uint32_t>(S);
      Carry = S >> 32;
    }
    if (Carry != 0) FLimbs.push_back(static_cast<std::uint32_t>(Carry));
  }

  // Divides in place, rounding down, and returns the remainder.
  // DivSmall lets the compiler divide by a constant; DivBy takes any divisor.
  template <std::uint32_t D>
  std::uint32_t DivSmall() {
    return Divide(std::integral_constant<std::uint32_t, D>{});
  }
  std::uint32_t DivBy(std::uint32_t D) { return Divide(D); }
  template <typename Divisor>
  std::uint32_t Divide(Divisor D) {
    std::uint64_t Rem = 0;
    for (std::size_t I = FLimbs.size(); I-- > 0;) {
      const std::uint64_t Cur = Rem << 32 | FLimbs[I];
      FLimbs[I] = static_cast<std::uint32_t>(Cur / D);
      Rem = Cur % D;
    }
    Trim();
    return static_cast<std::uint32_t>(Rem);
  }

  void MulPow10(Int64 N) {
    for (; N >= 9; N -= 9) MulSmall(1000000000U);
    if (N > 0) MulSmall(static_cast<std::uint32_t>(kPow10[N]));
  }
  // Divides by 10^N, rounding down.
  void DivPow10(Int64 N) {
    for (; N >= 9 && !IsZero(); N -= 9) DivSmall<1000000000U>();
    if (N > 0 && !IsZero()) DivBy(static_cast<std::uint32_t>(kPow10[N]));
  }

  void ShiftLeft(Int64 Bits) {
    if (IsZero() || Bits <= 0) return;
    const int Small = static_cast<int>(Bits % 32);
    if (Small != 0) {
      std::uint32_t Carry = 0;
      for (std::uint32_t& L : FLimbs) {
        const std::uint32_t Next = L >> (32 - Small);
        L = L << Small | Carry;
        Carry = Next;
      }
      if (Carry != 0) FLimbs.push_back(Carry);
    }
    FLimbs.insert(FLimbs.begin(), static_cast<std::size_t>(Bits / 32), 0U);
  }
  // Shifts right, rounding down.
  void ShiftRight(Int64 Bits) {
    if (Bits <= 0) return;
    const Int64 Whole = Bits / 32;
    if (Whole >= static_cast<Int64>(FLimbs.size())) {
      FLimbs.clear();
      return;
    }
    FLimbs.erase(FLimbs.begin(), FLimbs.begin() + Whole);
    const int Small = static_cast<int>(Bits % 32);
    if (Small != 0) {
      for (std::size_t I = 0; I < FLimbs.size(); ++I) {
        const std::uint32_t Hi = I + 1 < FLimbs.size() ? FLimbs[I + 1] << (32 - Small) : 0U;
        FLimbs[I] = FLimbs[I] >> Small | Hi;
      }
    }
    Trim();
  }

  // The decimal digits without leading zeros; empty for zero.
  std::string ToDecimal() const {
    TBigNat Rest = *this;
    std::string Reversed;
    while (!Rest.IsZero()) {
      std::uint32_t Chunk = Rest.DivSmall<1000000000U>();
      for (int I = 0; I < 9 && (Chunk != 0 || !Rest.IsZero()); ++I, Chunk /= 10) {
        Reversed.push_back(static_cast<char>('0' + Chunk % 10));
      }
    }
    return {Reversed.rbegin(), Reversed.rend()};
  }

 private:
  void Trim() {
    while (!FLimbs.empty() && FLimbs.back() == 0) FLimbs.pop_back();
  }

  std::vector<std::uint32_t> FLimbs;
};

// floor(Mant * 2^Exp * 10^T) when 0 <= T <= 19 and the result fits in 64 bits: the product of
// the mantissa and the power of ten is exact in 128 bits.
bool FloorScaledFast(const TBinary& B, Int64 T, std::uint64_t& Out) {
  if (T < 0 || T > 19) return false;
  UInt128 P = static_cast<UInt128>(B.Mant) * kPow10[T];
  if (B.Exp <= 0) {
    if (B.Exp <= -128) {
      Out = 0;
      return true;
    }
    P >>= -B.Exp;
  } else {
    if (B.Exp >= 64 || (P >> (128 - B.Exp)) != 0) return false;
    P <<= B.Exp;
  }
  if ((P >> 64) != 0) return false;
  Out = static_cast<std::uint64_t>(P);
  return true;
}

// floor(Mant * 2^Exp * 10^T) for any T. For T < 0 the binary value is floored first, which
// gives the same result: floor(floor(x) / n) = floor(x / n) for a whole n.
TBigNat FloorScaled(const TBinary& B, Int64 T) {
  TBigNat N(B.Mant);
  if (T >= 0) N.MulPow10(T);
  if (B.Exp >= 0) {
    N.ShiftLeft(B.Exp);
  } else {
    N.ShiftRight(-static_cast<Int64>(B.Exp));
  }
  if (T < 0) N.DivPow10(-T);
  return N;
}

// Rounding a magnitude half away from zero is rounding half up, so the digit behind the last
// kept one decides alone: round(x) = floor(x) + 1 exactly when the first dropped digit is 5 or
// more, whatever follows it. So every conversion below computes one digit more than it keeps.

// The decimal digits of round(|value| * 10^Decimals), padded with zeros to at least Decimals + 1
// digits, written right-aligned ending at End. Writes at most MaxDigits digits: returns the start,
// or nullptr when the value needs more.
char* FixedDigits(const TBinary& B, Int64 Decimals, Int64 MaxDigits, char* End,
                  std::string& Scratch) {
  // Every value, zero included, shows at least Decimals + 1 digits.
  if (Decimals + 1 > MaxDigits) return nullptr;
  std::uint64_t F = 0;
  if (B.Mant == 0 || (Decimals <= 18 && FloorScaledFast(B, Decimals + 1, F))) {
    std::uint64_t N = F / 10 + (F % 10 >= 5 ? 1 : 0);
    char Digits[20];  // the most a 64-bit number has
    char* P = std::end(Digits);
    do {
      *--P = static_cast<char>('0' + N % 10);
      N /= 10;
    } while (N != 0);
    const Int64 Length = std::end(Digits) - P;
    const Int64 Count = std::max(Length, Decimals + 1);
    if (Count > MaxDigits) return nullptr;
    std::fill(End - Count, End - Length, '0');
    std::copy(P, std::end(Digits), End - Length);
    return End - Count;
  }
  // Skip the work when even a lower bound of the count of digits is too high: the integer digits
  // (at least one) and the decimals.
  const Int64 IntDigitsAtLeast = BitLength(B) >= 1 ? DecimalExponentEstimate(B) : 1;
  if (IntDigitsAtLeast + Decimals > MaxDigits) return nullptr;
  TBigNat N = FloorScaled(B, Decimals + 1);
  if (N.DivSmall<10>() >= 5) N.AddSmall(1);
  Scratch = N.ToDecimal();
  if (static_cast<Int64>(Scratch.size()) < Decimals + 1) {
    Scratch.insert(0, static_cast<std::size_t>(Decimals + 1) - Scratch.size(), '0');
  }
  if (static_cast<Int64>(Scratch.size()) > MaxDigits) return nullptr;
  char* P = End - Scratch.size();
  std::memcpy(P, Scratch.data(), Scratch.size());
  return P;
}

// The Digits (>= 1) leading decimal digits d1 d2 ... of |value|, rounded, and the exponent
// that places them: |value| ~ d1.d2d3... * 10^Exponent. Zero gives zeros and exponent 0.
std::string SignificantDigits(const TBinary& B, Int64 Digits, Int64& Exponent) {
  Exponent = 0;
  if (B.Mant == 0) return std::string(static_cast<std::size_t>(Digits), '0');
  // Scaled by 10^(Digits - K), the value has Digits + 1 or Digits + 2 integer digits when K is
  // floor(log10 |value|) or one below it.
  Int64 K = DecimalExponentEstimate(B);
  std::string S;
  for (;;) {
    const Int64 T = Digits - K;
    std::uint64_t F;
    if (FloorScaledFast(B, T, F)) {
      S = std::to_string(F);
    } else {
      S = FloorScaled(B, T).ToDecimal();
    }
    const Int64 Length = static_cast<Int64>(S.size());
    if (Length < Digits + 1) {
      --K;
    } else if (Length > Digits + 2) {
      ++K;
    } else {
      Exponent = K + Length - (Digits + 1);
      break;
    }
  }
  const bool Up = S[static_cast<std::size_t>(Digits)] >= '5';
  S.resize(static_cast<std::size_t>(Digits));
  if (Up) {
    std::size_t I = S.size();
    while (I > 0 && S[I - 1] == '9') S[--I] = '0';
    if (I == 0) {
      S[0] = '1';  // 9.99... became 10.0...: one more integer digit
      ++Exponent;
    } else {
      ++S[I - 1];
    }
  }
  return S;
}

// "INF", "-INF" or "NAN" right-aligned in Width.
String NonFinite(Extended X, Int64 Width) {
  const char* Word = std::isnan(X) ? "NAN" : (X < 0 ? "-INF" : "INF");
  const Int64 Len = static_cast<Int64>(std::strlen(Word));
  const Int64 Pad = std::max<Int64>(0, std::min(Width, kMaxText) - Len);
  String S(static_cast<std::size_t>(Pad), u' ');
  for (const char* P = Word; *P != 0; ++P) S.push_back(static_cast<char16_t>(*P));
  return S;
}

// The characters of the exponent form besides the mantissa's decimals: the sign slot, the first
// digit, ".", "E", the exponent's sign and four exponent digits.
constexpr Int64 kExponentFrame = 9;

// The exponent notation of the field conversion in a field of Width: Width - 9 decimals, at
// least one and at most as many as the longest text holds.
String ExponentField(const TBinary& B, Int64 Width) {
  const Int64 MantDecimals =
      std::clamp<Int64>(Width - kExponentFrame, 1, kMaxText - kExponentFrame);
  Int64 Exponent;
  const std::string Digits = SignificantDigits(B, MantDecimals + 1, Exponent);
  char Buf[kMaxText];
  char* P = Buf;
  *P++ = B.Negative && B.Mant != 0 ? '-' : ' ';
  *P++ = Digits[0];
  *P++ = '.';
  std::memcpy(P, Digits.data() + 1, Digits.size() - 1);
  P += Digits.size() - 1;
  *P++ = 'E';
  *P++ = Exponent < 0 ? '-' : '+';
  Int64 E = Exponent < 0 ? -Exponent : Exponent;  // at most 4951 for 80-bit values
  for (int I = 3; I >= 0; --I, E /= 10) P[I] = static_cast<char>('0' + E % 10);
  P += 4;
  return String(Buf, P);
}

// The field conversion with widths and decimals of any size. A fixed-notation text longer than
// Limit (at most kMaxText) characters is given in the exponent form of the same width instead.
String FieldConversion(Extended X, Int64 Width, Int64 Decimals, Int64 Limit = kMaxText) {
  const Int64 W = std::clamp<Int64>(Width, 0, kMaxText);
  if (!std::isfinite(X)) return NonFinite(X, W);
  const TBinary B = Decompose(X);
  if (Decimals >= 0) {
    char Buf[kMaxText];
    char* const End = Buf + sizeof Buf;
    std::string Scratch;
    const Int64 Point = Decimals > 0 ? 1 : 0;
    const Int64 MaxDigits = std::min(Limit, kMaxText) - Point;
    char* const Digits = FixedDigits(B, Decimals, MaxDigits, End, Scratch);
    if (Digits != nullptr) {
      // Digits holds the integer digits and the decimals; the point goes before the decimals.
      char* const IntEnd = End - Decimals;
      const bool Minus = B.Negative && std::any_of(Digits, End, [](char C) { return C != '0'; });
      const Int64 Length = (End - Digits) + Point + (Minus ? 1 : 0);
      if (Length <= Limit) {
        String S;
        S.reserve(static_cast<std::size_t>(std::max(Length, W)));
        S.append(static_cast<std::size_t>(std::max<Int64>(0, W - Length)), u' ');
        if (Minus) S.push_back(u'-');
        for (const char* P = Digits; P != IntEnd; ++P) S.push_back(static_cast<char16_t>(*P));
        if (Decimals > 0) {
          S.push_back(u'.');
          for (const char* P = IntEnd; P != End; ++P) S.push_back(static_cast<char16_t>(*P));
        }
        return S;
      }
    }
    // Too long for fixed notation: the exponent form of the same width keeps the value whole.
  }
  return ExponentField(B, W);
}

void ZeroPad(String& S) {
  std::size_t I = 0;
  while (I < S.size() && S[I] == u' ') S[I++] = u'0';
  if (I < S.size() && S[I] == u'-') {
    S[I] = u'0';
    S[0] = u'-';
  }
}

// strff; Limit is the longest fixed-notation text (see FieldConversion).
String FormatField(Extended X, Int64 Width, Int64 Decimals, Int64 Limit = kMaxText) {
  const Int64 M = Width < 0 ? -Width : Width;
  if (!std::isfinite(X)) return NonFinite(X, M);
  String S;
  if (Decimals == -2) {
    S = FieldConversion(X, M + 2, -1);
    const std::size_t E = S.find(u'E');
    if (E != String::npos && S.size() == E + 6) {
      const bool Fits = S[E + 2] == u'0' && S[E + 3] == u'0';
      S.erase(E + 2, 2);
      if (!Fits) S.assign(S.size(), u'*');
    }
  } else {
    S = FieldConversion(X, M, Decimals, Limit);
  }
  if (Width < 0) ZeroPad(S);
  return S;
}

// The upper and lower magnitude bounds of fixed notation in FormatData, by decimals.
constexpr double kFixedHigh[9] = {999999999, 9999999.9, 999999.99, 99999.999, 9999.9999,
                                  999.99999, 99.999999, 9.9999999, 0.99999999};
constexpr double kFixedLow[9] = {1,       0.1,      0.01,      0.001,     0.0001,
                                 0.00001, 0.000001, 0.0000001, 0.00000001};

// ln |X| / ln 10 in 80-bit arithmetic. On x86 the C library takes the logarithm with FYL2X: log2
// |X| times the x87's ln 2, rounded to 64 bits. A wider long double computes the same product and
// rounds each step to x87 precision, which gives the results of x86 near the powers of ten, where
// floor(log10 |X|) changes. In its own precision the quotient by the 64-bit uc_ln10 would fall
// just below the integer at every exact power of ten: 100 would have two integer digits.
Extended Log10(Extended X) {
  if constexpr (detail::kExtendedIsX87) {
    return std::log(std::fabs(X)) / uc_ln10;
  } else {
    constexpr Extended kX87Ln2 = 0xB17217F7D1CF79ACp-64L;  // ln 2 rounded to 64 bits
    const Extended Ln = detail::RoundToX87(std::log2(std::fabs(X)) * kX87Ln2);
    return detail::RoundToX87(Ln / uc_ln10);
  }
}

// A whole number in a field of two, with a padding blank or a padding zero.
void AppendField(String& S, unsigned N, char16_t Pad) {
  if (N < 10) S.push_back(Pad);
  const std::string D = std::to_string(N);
  S.append(D.begin(), D.end());
}

template <typename T, typename F>
String ParList(const T* Values, std::size_t Count, bool TrailingComma, Integer MaxCount,
               F ToString) {
  if (Count == 0) return TrailingComma ? u"[]," : u"[]";
  const bool Cut = MaxCount > 0 && static_cast<std::size_t>(MaxCount) < Count;
  const std::size_t Shown = Cut ? static_cast<std::size_t>(MaxCount) : Count;
  String S = u"[";
  for (std::size_t I = 0; I < Shown; ++I) {
    S += ToString(Values[I]);
    S.push_back(u',');
  }
  if (Cut) S += u"...,";
  S.back() = u']';
  if (TrailingComma) S.push_back(u',');
  return S;
}

}  // namespace

// The Extended forms format the value at x87 precision: a wider long double is rounded to it
// first, so every target gives the texts of the x87 (a magnitude beyond its range is "INF").

String FieldStr(Extended Value, Integer Width, Integer Decimals) {
  return FieldConversion(detail::RoundToX87(Value), Width, Decimals);
}

String strff(Extended Value, Integer Width, Integer Decimals) {
  return FormatField(detail::RoundToX87(Value), Width, Decimals);
}

String strffForcePlus(Extended Unrounded, Integer Width, Integer Decimals) {
  const Extended Value = detail::RoundToX87(Unrounded);
  if (std::isnan(Value) || Value < 0) return FormatField(Value, Width, Decimals);
  // A fixed text without padding grows by the "+", so it must leave room for it.
  String S = FormatField(Value, Width, Decimals, kMaxText - 1);
  if (!S.empty() && S[0] == u' ') {
    const std::size_t Text = S.find_first_not_of(u' ');
    S[(Text == String::npos ? S.size() : Text) - 1] = u'+';
  } else if (S.size() >= 2 && S[0] == u'0' && S[1] >= u'0' && S[1] <= u'9') {
    S[0] = u'+';
  } else {
    S.insert(S.begin(), u'+');
  }
  return S;
}

String FormatData(double Value, Integer Width, Integer Decimals) {
  const Extended X = Value;
  if (!std::isfinite(X)) return NonFinite(X, Width);
  bool Fixed = false;
  if (Decimals >= 0 && Decimals <= 8) {
    const Extended A = std::fabs(X);
    Fixed = A == 0 || (A <= kFixedHigh[Decimals] && A >= kFixedLow[Decimals]);
  }
  if (Fixed) return FieldConversion(X, Width, Decimals);
  return FormatField(X, static_cast<Int64>(Width) + 6, -2);
}

String SigDigStr(double Value, Integer Width, Integer SigDigits) {
  const Extended X = Value;
  if (!std::isfinite(X)) return NonFinite(X, Width);
  const Int64 W = Width;
  const Int64 S = SigDigits;
  if (X == 0) return FieldConversion(X, W, S - 1);
  const Int64 E = static_cast<Int64>(std::floor(Log10(X) + 1));
  if (S < E) {
    if (E <= W - 1) return FieldConversion(X, W, 0);
  } else if (E >= S - W + 3) {
    return FieldConversion(X, W, S - E);
  }
  return FormatField(X, std::max(W, S + 6), -2);
}

String SigDigStr(double Value, Integer Width, Integer SigDigits, bool Strip) {
  const String S = SigDigStr(Value, Width, SigDigits);
  return Strip ? StripLTBlanks(S) : S;
}

String AutoFormatData(double Value, Integer SigDigits) {
  const Int64 S = std::clamp<Int64>(SigDigits, 2, 16);
  const Extended X = Value;
  if (X == 0) return StripLTBlanks(FormatField(X, 1, S - 1));
  const double Q = static_cast<double>(Log10(X));
  if (Q < static_cast<double>(S - 1) && Q > -1) {
    return StripLTBlanks(FormatField(X, 1, S - 1 - static_cast<Int64>(std::trunc(Q))));
  }
  return StripLTBlanks(FormatField(X, S + 6, -2));
}

String AutoFormatData(double Value, Integer SigDigits, bool DecimalComma) {
  String S = AutoFormatData(Value, SigDigits);
  if (DecimalComma) std::replace(S.begin(), S.end(), u'.', u',');
  return S;
}

String BoolToStr(bool Value, Integer Style) {
  static constexpr const char16_t* kTexts[8][2] = {
      {u"FALSE", u"TRUE"}, {u"F", u"T"},   {u".F.", u".T."}, {u"0", u"1"},
      {u"0", u"-1"},       {u"00", u"FF"}, {u"NO", u"YES"},  {u"BAD", u"GOOD"}};
  if (Style < 0 || Style > 7) Style = 0;
  return kTexts[Style][Value ? 1 : 0];
}

String BinString(bool Value, const String& TrueText, const String& FalseText) {
  return Value ? TrueText : FalseText;
}

TTriState StrToTriState(const String& Text) {
  const String S = LowerCase(StripLTBlanks(Text));
  if (S == u"true" || S == u"1" || S == u"+1" || S == u"yes") return tsTrue;
  if (S == u"false" || S == u"-1" || S == u"no") return tsFalse;
  return tsUndefined;
}

String TriStateToStr(TTriState Value, Integer Style) {
  static constexpr const char16_t* kTexts[3][3] = {
      {u"false", u"true", u""}, {u"-1", u"1", u"0"}, {u"no", u"yes", u"unknown"}};
  if (Style < 0 || Style > 2) Style = 0;
  const int V = Value == tsFalse ? 0 : (Value == tsTrue ? 1 : 2);
  return kTexts[Style][V];
}

String TimeString(double Seconds, Byte Format) {
  Extended T = Seconds;
  if (std::isnan(T) || T < 0) T = 0;
  unsigned H, M, S, C;
  if (T >= 65536.0L * 3600) {
    H = 65535;
    M = 59;
    S = 59;
    C = 99;
  } else {
    const Extended Hours = std::trunc(T / 3600);
    const Extended Rest = T - Hours * 3600;
    H = static_cast<unsigned>(Hours);
    M = static_cast<unsigned>(std::trunc(Rest / 60));
    S = static_cast<unsigned>(std::trunc(Rest - 60.0L * M));
    C = static_cast<unsigned>(std::trunc((T - std::trunc(T)) * 100));
  }
  String R;
  switch (Format) {
    case 0:
    case 1:
    case 4:
      AppendField(R, H, u'0');
      R.push_back(u':');
      AppendField(R, M, u'0');
      if (Format == 4) break;
      R.push_back(u':');
      AppendField(R, S, u'0');
      if (Format == 1) break;
      R.push_back(u'.');
      AppendField(R, C, u'0');
      break;
    case 2:
    case 3:
      AppendField(R, H, u' ');
      R.push_back(u'h');
      AppendField(R, M, u'0');
      if (Format == 2) break;
      R.push_back(u'\'');
      AppendField(R, S, u'0');
      R.push_back(u'"');
      break;
    case 5:
      AppendField(R, H == 0 ? 12 : (H > 12 ? H - 12 : H), u' ');
      R.push_back(u':');
      AppendField(R, M, u'0');
      R.push_back(H < 12 ? u'a' : u'p');
      break;
    default:
      break;
  }
  return R;
}

String SortableNumericString(const String& Text, WideChar C, Integer Position) {
  String S = StripLTBlanks(Text);
  const Int64 N = std::min<Int64>(Position, kMaxSortPosition);
  const std::size_t Hit = detail::TTextFinder(std::u16string_view(&C, 1)).Find(S, 0);
  const Int64 P = Hit == detail::TTextFinder::npos ? 0 : static_cast<Int64>(Hit) + 1;
  if (P < N) S.insert(0, static_cast<std::size_t>(N - P), u' ');
  return S;
}

String CreateParList(const TIntArray& Values, bool TrailingComma, Integer MaxCount) {
  return ParList(Values.data(), Values.size(), TrailingComma, MaxCount, IntToStr);
}

String CreateParList(const TIntArray& Values, bool TrailingComma) {
  return CreateParList(Values, TrailingComma, 0);
}

String CreateParList(const TDoubleArray& Values, bool TrailingComma, Integer MaxCount,
                     Integer SigDigits) {
  return ParList(Values.data(), Values.size(), TrailingComma, MaxCount,
                 [SigDigits](double V) { return AutoFormatData(V, SigDigits); });
}

String CreateParList(const TDoubleArray& Values, bool TrailingComma) {
  return CreateParList(Values, TrailingComma, 0, 3);
}

String CreateParList(std::initializer_list<Integer> Values, bool TrailingComma) {
  return ParList(std::data(Values), Values.size(), TrailingComma, 0, IntToStr);
}

String CreateParList(std::initializer_list<double> Values, bool TrailingComma) {
  return ParList(std::data(Values), Values.size(), TrailingComma, 0,
                 [](double V) { return AutoFormatData(V, 3); });
}

String MultiChar(WideChar C, Integer Count) {
  return String(static_cast<std::size_t>(std::clamp<Int64>(Count, 1, kMaxText)), C);
}

}  // namespace vyn
