// Reading an outside palette file: any bytes give true or false, never a crash or an escaping
// error. A read that fails leaves the palette's size and entries as they were, and fires nothing
// unless the header was read and asks for more entries than the palette has (then once). A read
// that succeeds fires at least once, keeps the size without AdjustSize, never grows the palette
// by the header alone beyond TColorArray::HeaderGrowthLimit, and leaves a palette that stores and
// reads back the same. The input is written to a scratch file and read with and without
// AdjustSize, through an open file and through LoadFromFile.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "vyn/colors/colorarray.h"
#include "vyn/platform/strings.h"
#include "vyn/platform/textfile.h"

#include "fuzz_support.h"

namespace {

using vyn::fuzz::Check;

// Palettes up to this size are stored and read back; larger ones are only checked as read.
constexpr vyn::Integer kRoundTripSize = 1 << 14;

const std::vector<vyn::TColor> kSentinel = {0x00000001, 0x00FFFFFF, 0xFF00000F, 0x00123456,
                                            0x00ABCDEF};

// The scratch file that holds the input, and one beside it for the round trip (removed at exit).
vyn::String InputName() {
  return vyn::Utf8ToString(vyn::fuzz::ScratchHostName("palette"));
}

vyn::String BackName() {
  static const std::string Name = vyn::fuzz::ScratchHostName("palette") + ".back";
  static const bool Registered = std::atexit([] { std::remove(Name.c_str()); }) == 0;
  (void)Registered;
  return vyn::Utf8ToString(Name);
}

void MakeSentinel(vyn::TColorArray& P) {
  P.SetSize(static_cast<vyn::Integer>(kSentinel.size()));
  for (std::size_t I = 0; I < kSentinel.size(); ++I)
    P.SetColorElem(static_cast<vyn::Integer>(I + 1), kSentinel[I]);
}

bool SentinelIntact(const vyn::TColorArray& P) {
  if (P.Size() != static_cast<vyn::Integer>(kSentinel.size())) return false;
  for (std::size_t I = 0; I < kSentinel.size(); ++I) {
    if (P.GetColorElem(static_cast<vyn::Integer>(I + 1)) != kSentinel[I]) return false;
  }
  return true;
}

// Reads the scratch input into a sentinel palette and checks what the read left.
void ReadOnce(bool AdjustSize, bool ThroughOpenFile, std::size_t InputSize) {
  using namespace vyn;
  TColorArray P(nullptr);
  MakeSentinel(P);
  int Events = 0;
  P.SetOnChange([&](TObject*) { ++Events; });
  bool Result;
  if (ThroughOpenFile) {
    TextFile F;
    F.AssignFile(InputName());
    F.Reset();
    Result = P.ReadFromOpenTextFile(F, AdjustSize);
    F.CloseFile();
  } else {
    Result = P.LoadFromFile(InputName(), AdjustSize);
  }
  if (!Result) {
    Check(SentinelIntact(P), "a refused palette file changed the palette");
    Check(Events <= 1, "a refused palette file fired more than one event");
    return;
  }
  Check(Events >= 1 && Events <= 2, "a read palette fired no event or more than two");
  Check(P.Size() >= 1, "a read palette is empty");
  if (!AdjustSize) {
    Check(P.Size() == static_cast<Integer>(kSentinel.size()),
          "the size changed without AdjustSize");
  }
  // Beyond the limit every entry needs a line of its own, at least one byte each.
  if (P.Size() > TColorArray::HeaderGrowthLimit) {
    Check(InputSize >= std::size_t(P.Size()),
          "a palette beyond the header limit grew without its colour lines");
  }
  if (P.Size() > kRoundTripSize) return;

  P.SetOnChange(nullptr);
  Check(P.StoreOnFile(1, P.Size(), BackName()), "the palette read could not be stored");
  TColorArray Back(nullptr);
  Check(Back.LoadFromFile(BackName(), true), "the stored palette could not be read back");
  Check(Back.IsEqual(&P), "the stored palette reads back different");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  std::FILE* F = std::fopen(vyn::fuzz::ScratchHostName("palette").c_str(), "wb");
  if (F == nullptr) return 0;
  if (Size > 0) std::fwrite(Data, 1, Size, F);  // an empty input may come as a null pointer
  std::fclose(F);
  ReadOnce(false, true, Size);
  ReadOnce(true, true, Size);
  ReadOnce(true, false, Size);
  return 0;
}
