// Number formatting of arbitrary arguments: no call crashes, and every number text keeps the
// 255-character limit whatever the value, width and decimals; the functions built on them keep
// their own bounds (a list's elements, the aligned text's blanks).
// Input, missing bytes read as 0: bytes 0..9 an 80-bit value as it lies in memory (so unnormals,
// pseudo-denormals, NaNs and infinities all occur) whose first 8 bytes are also read as a double;
// bytes 10..13 the width and 14..17 the decimals (little-endian 32-bit, any value); byte 18 the
// flags (bit 0 strip, bit 1 decimal comma, bit 2 trailing comma, bit 3 BinString's choice) and
// the duration format; byte 19 the list's maximum count and byte 20 the character that
// SortableNumericString aligns; the rest a list of 4-byte integers and 8-byte doubles.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vyn/platform/strings.h"
#include "vyn/text/format.h"
#include "vyn/text/toolbox.h"

#include "fuzz_support.h"

namespace {

using namespace vyn;

constexpr std::size_t kMaxText = 255;
constexpr Int64 kMaxSortPosition = 65535;  // the most blanks SortableNumericString adds

// The arguments of one input, printed when a check fails.
struct TInput {
  unsigned char ValueBytes[10];
  Integer Width, Decimals;
};

// Reads the input front to back; past its end every byte is 0.
class TReader {
 public:
  TReader(const std::uint8_t* Data, std::size_t Size) : FData(Data), FSize(Size) {}
  void Bytes(void* Out, std::size_t N) {
    auto* P = static_cast<unsigned char*>(Out);
    for (std::size_t I = 0; I < N; ++I) P[I] = FPos < FSize ? FData[FPos++] : 0;
  }
  template <typename T>
  T Get() {
    T V;
    Bytes(&V, sizeof V);
    return V;
  }
  std::size_t Left() const { return FSize - std::min(FPos, FSize); }

 private:
  const std::uint8_t* FData;
  std::size_t FSize;
  std::size_t FPos = 0;
};

// The shared check, which on failure first prints the arguments and the text that broke the rule.
void Expect(bool Ok, const TInput& In, const char* What, const String& Text) {
  if (Ok) return;
  std::fprintf(stderr, "  value bytes:");
  for (const unsigned char B : In.ValueBytes) std::fprintf(stderr, " %02X", B);
  std::fprintf(stderr, "\n  width %d, decimals %d\n  text (%zu characters): \"%s\"\n", In.Width,
               In.Decimals, Text.size(), StringToUtf8(Text).c_str());
  vyn::fuzz::Fail(What);
}

void ExpectNumberText(const TInput& In, const char* What, const String& Text) {
  Expect(!Text.empty() && Text.size() <= kMaxText, In, What, Text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TReader R(Data, Size);
  TInput In{};
  R.Bytes(In.ValueBytes, sizeof In.ValueBytes);
  In.Width = R.Get<Integer>();
  In.Decimals = R.Get<Integer>();
  const std::uint8_t Flags = R.Get<std::uint8_t>();
  const std::uint8_t MaxCount = R.Get<std::uint8_t>();
  const WideChar Align = R.Get<std::uint8_t>();

  Extended X = 0;
  std::memcpy(&X, In.ValueBytes, sizeof In.ValueBytes);  // the padding bytes stay 0
  double D;
  std::memcpy(&D, In.ValueBytes, sizeof D);
  const Integer W = In.Width;
  const Integer Dec = In.Decimals;

  const String Field = FieldStr(X, W, Dec);
  ExpectNumberText(In, "FieldStr exceeds 255 characters or is empty", Field);
  const String Strff = strff(X, W, Dec);
  ExpectNumberText(In, "strff exceeds 255 characters or is empty", Strff);
  const String Plus = strffForcePlus(X, W, Dec);
  ExpectNumberText(In, "strffForcePlus exceeds 255 characters or is empty", Plus);
  ExpectNumberText(In, "FormatData exceeds 255 characters or is empty", FormatData(D, W, Dec));
  ExpectNumberText(In, "SigDigStr exceeds 255 characters or is empty",
                   SigDigStr(D, W, Dec, (Flags & 1) != 0));
  const String Auto = AutoFormatData(D, Dec, (Flags & 2) != 0);
  ExpectNumberText(In, "AutoFormatData exceeds 255 characters or is empty", Auto);
  Expect(Auto.find(u' ') == String::npos, In, "AutoFormatData left a blank", Auto);
  const String Time = TimeString(D, Flags % 7);  // format 6 stands for every unknown one
  Expect(Time.size() <= kMaxText && Time.empty() == (Flags % 7 == 6), In,
         "TimeString exceeds 255 characters, or is empty for a known format", Time);

  const bool Pick = (Flags & 8) != 0;
  const String Bin = BinString(Pick, Strff, Plus);
  Expect(Bin == (Pick ? Strff : Plus), In, "BinString picked the wrong text", Bin);

  // The number moved right so that Align stands at the width: at most that many blanks more.
  const String Sortable = SortableNumericString(Field, Align, W);
  const String Stripped = StripLTBlanks(Field);
  const Int64 MaxBlanks = std::clamp<Int64>(W, 0, kMaxSortPosition);
  Expect(Sortable.size() <= Stripped.size() + static_cast<std::size_t>(MaxBlanks) &&
             Sortable.ends_with(Stripped),
         In, "SortableNumericString added more than the position's blanks", Sortable);

  // Lists of the remaining bytes: the brackets, one element per value (or the cut) and each double
  // a number text.
  TIntArray Ints;
  TDoubleArray Doubles;
  while (R.Left() >= 12) {
    Ints.push_back(R.Get<Integer>());
    Doubles.push_back(R.Get<double>());
  }
  const bool Trailing = (Flags & 4) != 0;
  const auto CheckList = [&](const String& List, std::size_t Count, const char* What) {
    String Body = List;
    if (Trailing) {
      Expect(Body.ends_with(u','), In, What, List);
      Body.pop_back();
    }
    Expect(Body.size() >= 2 && Body.front() == u'[' && Body.back() == u']', In, What, List);
    if (Count == 0) {
      Expect(Body == u"[]", In, What, List);
      return;
    }
    const bool Cut = MaxCount > 0 && MaxCount < Count;
    std::size_t Elements = 0;
    for (std::size_t Start = 1; Start < Body.size(); ++Elements) {
      const std::size_t End = std::min(Body.find(u',', Start), Body.size() - 1);
      Expect(End > Start && End - Start <= kMaxText, In, What, List);
      Start = End + 1;
    }
    Expect(Elements == (Cut ? MaxCount + 1u : Count), In, What, List);
  };
  CheckList(CreateParList(Ints, Trailing, MaxCount), Ints.size(),
            "CreateParList of integers is malformed");
  CheckList(CreateParList(Doubles, Trailing, MaxCount, Dec), Doubles.size(),
            "CreateParList of doubles is malformed or has an element over 255 characters");
  return 0;
}
