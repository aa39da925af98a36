/*
 * Converts between the library's UTF-16 strings and UTF-8, Windows-1252 and Latin-1 bytes, and
 * maps letter case. ASCII case mapping rewrites each code unit. The locale-aware mapping walks
 * code points, so a surrogate pair maps as one character, through a UTF-8 locale that is created
 * on first use and shared by all later calls. UTF-8 coding, surrogate tests and the Windows-1252
 * table come from the detail helpers, and the functions here loop over them. Latin-1 widening has
 * an SSE2 path that works in blocks of eight or sixteen bytes.
 */
#include "vyn/platform/strings.h"

#include <locale.h>
#include <wctype.h>

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "vyn/platform/detail/utf8.h"

namespace vyn {

namespace {

using detail::AppendCodePoint;
using detail::IsSurrogate;
using detail::NextCodePoint;

void AppendUtf8(std::string& Out, char32_t Cp) {
  unsigned char Bytes[detail::kMaxUtf8Sequence];
  // EncodeUtf8 fills the local buffer and returns the number of bytes it used; only those bytes
  // are appended.
  Out.append(reinterpret_cast<const char*>(Bytes), detail::EncodeUtf8(Cp, Bytes));
}

// The "C.UTF-8" locale, made once; its Unicode tables drive the locale-aware case mapping. Null
// when the host has no UTF-8 locale at all; the mapping then folds A..Z only.
locale_t Utf8Locale() {
  // A function-local static, so the search runs once and every later call returns the same handle.
  // The names are tried in order, and the first one the host knows is used.
  static const locale_t L = [] {
    for (const char* Name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
      if (const locale_t Loc = newlocale(LC_CTYPE_MASK, Name, locale_t{}); Loc != locale_t{}) {
        return Loc;
      }
    }
    return locale_t{};
  }();
  return L;
}

template <typename MapChar>
String MapCodePoints(std::u16string_view S, MapChar Map) {
  String Out;
  Out.reserve(S.size());
  // Map keeps an unpaired surrogate as it is.
  for (std::size_t I = 0; I < S.size();) AppendCodePoint(Out, Map(NextCodePoint(S, I)));
  return Out;
}

template <typename MapChar>
String MapCodeUnits(std::u16string_view S, MapChar Map) {
  String Out(S);
  // ASCII folding changes only letters, so mapping unit by unit leaves surrogates intact and keeps
  // the length.
  for (auto& C : Out) C = Map(C);
  return Out;
}

}  // namespace

String UpperCase(std::u16string_view S) {
  return MapCodeUnits(S, AsciiUpper);
}
String LowerCase(std::u16string_view S) {
  return MapCodeUnits(S, AsciiLower);
}

char32_t AnsiUpperChar(char32_t C) {
  // Surrogates and values above U+10FFFF are returned before they reach the C library.
  if (C > 0x10FFFF || IsSurrogate(C)) return C;
  // Without a locale only ASCII letters are folded. Any C below 0x80 fits in a char16_t.
  if (Utf8Locale() == locale_t{}) return C < 0x80 ? AsciiUpper(static_cast<char16_t>(C)) : C;
  return static_cast<char32_t>(towupper_l(static_cast<wint_t>(C), Utf8Locale()));
}

char32_t AnsiLowerChar(char32_t C) {
  if (C > 0x10FFFF || IsSurrogate(C)) return C;
  if (Utf8Locale() == locale_t{}) return C < 0x80 ? AsciiLower(static_cast<char16_t>(C)) : C;
  return static_cast<char32_t>(towlower_l(static_cast<wint_t>(C), Utf8Locale()));
}

String AnsiUpperCase(std::u16string_view S) {
  return MapCodePoints(S, AnsiUpperChar);
}
String AnsiLowerCase(std::u16string_view S) {
  return MapCodePoints(S, AnsiLowerChar);
}

String Utf8ToString(std::string_view Utf8) {
  String S;
  S.reserve(Utf8.size());
  const auto* P = reinterpret_cast<const unsigned char*>(Utf8.data());
  std::size_t I = 0;
  const std::size_t N = Utf8.size();
  while (I < N) {
    // ASCII bytes are copied as they are. Any other byte goes to DecodeUtf8, which sets Cp and
    // returns the number of bytes it consumed.
    if (P[I] < 0x80) {
      S.push_back(P[I++]);
      continue;
    }
    char32_t Cp;
    I += detail::DecodeUtf8(P + I, N - I, Cp);
    AppendCodePoint(S, Cp);
  }
  return S;
}

std::string StringToUtf8(std::u16string_view S) {
  std::string Out;
  Out.reserve(S.size());
  for (std::size_t I = 0; I < S.size();) {
    const char32_t Cp = NextCodePoint(S, I);
    // An unpaired surrogate comes out of NextCodePoint unchanged and has no UTF-8 form, so the
    // replacement character is written in its place.
    AppendUtf8(Out, IsSurrogate(Cp) ? detail::kReplacementChar : Cp);
  }
  return Out;
}

WideChar Win1252ToChar(Byte B) {
  return detail::Win1252Char(B);
}

int CharToWin1252(WideChar C) {
  // Below 0x80, and from 0xA0 to 0xFF, the byte value equals the character value.
  if (C < 0x80 || (C >= 0xA0 && C <= 0xFF)) return C;
  for (int I = 0; I < 32; ++I) {
    if (detail::kWin1252High[I] == C) return 0x80 + I;
  }
  return -1;
}

String Win1252ToString(std::string_view Bytes) {
  String S(Bytes.size(), u'\0');
  for (std::size_t I = 0; I < Bytes.size(); ++I) {
    S[I] = detail::Win1252Char(static_cast<Byte>(Bytes[I]));
  }
  return S;
}

std::string StringToWin1252(std::u16string_view S) {
  // One byte per code unit, so a surrogate pair gives two bytes, each "?" when CharToWin1252
  // returns -1.
  std::string Out(S.size(), '\0');
  for (std::size_t I = 0; I < S.size(); ++I) {
    const int B = CharToWin1252(S[I]);
    Out[I] = B < 0 ? '?' : static_cast<char>(B);
  }
  return Out;
}

void detail::WidenLatin1(const unsigned char* In, std::size_t N, char16_t* Out) {
#if defined(__SSE2__)
  // Sixteen or eight bytes at a time, each widened by a zero high byte. The last block may overlap
  // the one before it, whose code units it writes again with the same values.
  const __m128i Zero = _mm_setzero_si128();
  const auto Widen16 = [&](std::size_t I) {
    __m128i V;
    std::memcpy(&V, In + I, sizeof(V));
    const __m128i Low = _mm_unpacklo_epi8(V, Zero), High = _mm_unpackhi_epi8(V, Zero);
    std::memcpy(Out + I, &Low, sizeof(Low));
    std::memcpy(Out + I + 8, &High, sizeof(High));
  };
  const auto Widen8 = [&](std::size_t I) {
    long long Bytes;
    std::memcpy(&Bytes, In + I, sizeof(Bytes));
    const __m128i Low = _mm_unpacklo_epi8(_mm_cvtsi64_si128(Bytes), Zero);
    std::memcpy(Out + I, &Low, sizeof(Low));
  };
  if (N >= 16) {
    std::size_t I = 0;
    for (; I + 16 <= N; I += 16) Widen16(I);
    // Any remainder is covered by one more block that ends at N. For N = 20 the blocks start at 0
    // and 4, and units 4..15 are written twice with the same values.
    if (I < N) Widen16(N - 16);
    return;
  }
  if (N >= 8) {
    // For 8 to 15 bytes, two eight-byte blocks at 0 and N - 8 cover everything: for N = 12 they
    // cover 0..7 and 4..11.
    Widen8(0);
    Widen8(N - 8);
    return;
  }
#endif
  // Fewer than eight bytes, or no SSE2: each byte is widened on its own.
  for (std::size_t I = 0; I < N; ++I) Out[I] = In[I];
}

String Latin1ToString(std::string_view Bytes) {
  String S(Bytes.size(), u'\0');
  // S already holds N units, so WidenLatin1 writes straight into its buffer.
  detail::WidenLatin1(reinterpret_cast<const unsigned char*>(Bytes.data()), Bytes.size(), S.data());
  return S;
}

std::string StringToLatin1(std::u16string_view S) {
  std::string Out(S.size(), '\0');
  // Only the low byte is kept, so U+0141 becomes 0x41.
  for (std::size_t I = 0; I < S.size(); ++I) Out[I] = static_cast<char>(S[I] & 0xFF);
  return Out;
}

}  // namespace vyn
