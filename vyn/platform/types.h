// Basic value types of the library and two small containers for the classic Pascal shapes:
//
//   TSet<TFontStyle, 4> Style{fsBold, fsItalic};      // a set of an enumeration or of characters
//   if (Style.Contains(fsBold)) ...
//   TStaticArray<String, 1, 12> MonthNames = {...};   // an array with fixed bounds 1..12
//   MonthNames[1] == u"January";
//
// Both are constexpr-friendly value types; neither allocates.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

namespace vyn {

using Integer = std::int32_t;
using Cardinal = std::uint32_t;
using Int64 = std::int64_t;
using UInt64 = std::uint64_t;
using ShortInt = std::int8_t;
using SmallInt = std::int16_t;
using Byte = std::uint8_t;
using Word = std::uint16_t;
using Single = float;
using Double = double;
using Extended = long double;  // x87 80-bit extended precision on x86-64
using WideChar = char16_t;
using TColor = std::uint32_t;
using TDateTime = double;  // days since 1899-12-30, time of day as the fraction

// UTF-16 code units, exactly as the library's strings; positions seen by callers are 1-based.
using String = std::u16string;

using TBytes = std::vector<Byte>;

// The ordinal number of an enumeration value or an integer, as Pascal's Ord.
template <typename T>
constexpr long long Ord(T V) {
  static_assert(std::is_enum_v<T> || std::is_integral_v<T>, "Ord takes enumerations and integers");
  if constexpr (std::is_enum_v<T>) {
    return static_cast<long long>(static_cast<std::underlying_type_t<T>>(V));
  } else {
    return static_cast<long long>(V);
  }
}

// A set of up to N members of an enumeration or of a character type (members 0..N-1). Members
// outside 0..N-1 are never contained: Include ignores them and Contains answers false.
template <typename T, std::size_t N>
class TSet {
  static_assert(std::is_enum_v<T> || std::is_integral_v<T>,
                "TSet holds enumerations or characters");

 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<T> Members) {
    for (T M : Members) Include(M);
  }

  constexpr bool Contains(T M) const {
    const auto I = Index(M);
    return I < N && (Words[I / 64] >> (I % 64) & 1) != 0;
  }
  constexpr TSet& Include(T M) {
    if (const auto I = Index(M); I < N) Words[I / 64] |= std::uint64_t{1} << (I % 64);
    return *this;
  }
  constexpr TSet& Exclude(T M) {
    if (const auto I = Index(M); I < N) Words[I / 64] &= ~(std::uint64_t{1} << (I % 64));
    return *this;
  }
  constexpr bool Empty() const { return Count() == 0; }
  constexpr std::size_t Count() const {
    std::size_t C = 0;
    for (auto W : Words) C += static_cast<std::size_t>(std::popcount(W));
    return C;
  }

  constexpr TSet operator+(const TSet& O) const {  // union
    return Combine(O, [](auto A, auto B) { return A | B; });
  }
  constexpr TSet operator-(const TSet& O) const {  // difference
    return Combine(O, [](auto A, auto B) { return A & ~B; });
  }
  constexpr TSet operator*(const TSet& O) const {  // intersection
    return Combine(O, [](auto A, auto B) { return A & B; });
  }
  constexpr bool operator==(const TSet& O) const = default;
  // Subset test, as Pascal's <=.
  constexpr bool operator<=(const TSet& O) const { return (*this - O).Empty(); }

 private:
  template <typename F>
  constexpr TSet Combine(const TSet& O, F Op) const {
    TSet R;
    for (std::size_t I = 0; I < Words.size(); ++I) R.Words[I] = Op(Words[I], O.Words[I]);
    return R;
  }
  static constexpr std::size_t Index(T M) {
    const long long V = Ord(M);
    return V < 0 ? N : static_cast<std::size_t>(V);
  }

  std::array<std::uint64_t, (N + 63) / 64> Words{};
};

// A set of 8-bit characters (codes 0..255); wider characters are never members.
using TCharSet = TSet<char16_t, 256>;

// A fixed-size array whose indices run Lo..Hi, as declared in the library's tables. operator[]
// takes the table's own index (an integer or an enumeration value); the index must lie in Lo..Hi.
// Aggregate: initialise with a brace list of Hi-Lo+1 elements.
template <typename T, long long Lo, long long Hi>
struct TStaticArray {
  static_assert(Hi >= Lo, "TStaticArray needs Hi >= Lo");
  static constexpr long long Low = Lo;
  static constexpr long long High = Hi;
  static constexpr std::size_t Length = static_cast<std::size_t>(Hi - Lo + 1);

  template <typename I>
  constexpr const T& operator[](I Ix) const {
    return Data[Offset(Ix)];
  }
  template <typename I>
  constexpr T& operator[](I Ix) {
    return Data[Offset(Ix)];
  }
  constexpr const T* begin() const { return Data; }
  constexpr const T* end() const { return Data + Length; }
  constexpr T* begin() { return Data; }
  constexpr T* end() { return Data + Length; }
  static constexpr std::size_t size() { return Length; }

  T Data[Length];

 private:
  template <typename I>
  static constexpr std::size_t Offset(I Ix) {
    return static_cast<std::size_t>(Ord(Ix) - Lo);
  }
};

}  // namespace vyn
