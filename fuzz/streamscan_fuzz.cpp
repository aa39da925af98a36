// The stream scanners and the line reader on arbitrary bytes: never crash, always terminate, and
// keep their promises:
// - ScanStreamFPNum, with every separator mode and with and without exponents, returns a finite
//   value within +-uc_MaxDouble and moves the stream forward by at least one byte per call;
// - ScanStreamDecimal moves the stream forward by at least one byte per call;
// - ReadLnStream in each mode steps to the end; in the modes without a terminator the one line
//   is the whole stream, and CountLinesInStream counts the LF bytes;
// - ReadStreamUntil for an end text taken from the input finds it, returns a text that ends with
//   it, and stands just after it.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "vyn/core/univconst.h"
#include "vyn/platform/strings.h"
#include "vyn/streams/streams.h"

#include "fuzz_support.h"

namespace {

using namespace vyn;

using vyn::fuzz::Check;

void CheckFPNum(TMemoryStream& S, bool ExpAllowed, Integer SepMode) {
  const double Max = static_cast<double>(uc_MaxDouble);
  S.SetPosition(0);
  while (S.Position() < S.Size()) {
    const Int64 Before = S.Position();
    const double V = ScanStreamFPNum(S, ExpAllowed, SepMode);
    Check(std::isfinite(V) && V <= Max && V >= -Max, "ScanStreamFPNum gave a value out of range");
    Check(S.Position() > Before, "ScanStreamFPNum did not move forward");
  }
}

void CheckDecimal(TMemoryStream& S) {
  S.SetPosition(0);
  while (S.Position() < S.Size()) {
    const Int64 Before = S.Position();
    ScanStreamDecimal(S);
    Check(S.Position() > Before, "ScanStreamDecimal did not move forward");
  }
}

void CheckLines(TMemoryStream& S, std::string_view Bytes, Integer Mode) {
  S.SetPosition(0);
  bool AtEnd = false;
  Int64 Calls = 0;
  String Whole;
  while (!AtEnd) {
    const Int64 Before = S.Position();
    const String Line = ReadLnStream(S, AtEnd, Mode);
    Check(AtEnd || S.Position() > Before, "ReadLnStream did not move forward before the end");
    Check(Line.size() <= static_cast<std::size_t>(S.Position() - Before),
          "ReadLnStream gave more characters than it read");
    Whole += Line;
    Check(++Calls <= S.Size() + 1, "ReadLnStream looped");
  }
  Check(S.Position() == S.Size(), "ReadLnStream stopped before the end");
  if (Mode < 0 || Mode > 4)
    Check(Whole == Latin1ToString(Bytes), "ReadLnStream lost or changed bytes in raw mode");
}

void CheckUntil(TMemoryStream& S, std::string_view Bytes) {
  if (Bytes.size() < 2) return;
  // The end text: up to 300 bytes from the middle of the input, so that it does occur.
  const std::size_t From = Bytes.size() / 2;
  const String End = Latin1ToString(Bytes.substr(From, 300));
  S.SetPosition(0);
  Integer Status = -1;
  const String Text = ReadStreamUntil(S, End, Status);
  Check(Status == 0, "ReadStreamUntil did not find the planted end");
  Check(Text.size() >= End.size() && Text.size() <= From + End.size(),
        "ReadStreamUntil gave a text of the wrong length");
  Check(LowerCase(std::u16string_view(Text).substr(Text.size() - End.size())) == LowerCase(End),
        "ReadStreamUntil's text does not end with the end text");
  Check(S.Position() == static_cast<Int64>(Text.size()),
        "ReadStreamUntil left the stream elsewhere than after the text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
  TMemoryStream S;
  S.WriteBuffer(Data, static_cast<Int64>(Size));
  for (const Integer SepMode : {0, 1, 2, 3}) {
    CheckFPNum(S, false, SepMode);
    CheckFPNum(S, true, SepMode);
  }
  CheckDecimal(S);
  for (const Integer Mode : {0, 1, 2, 3, 4, 5, -1}) CheckLines(S, Bytes, Mode);
  S.SetPosition(0);
  Int64 LineFeeds = 0;
  for (const char C : Bytes) LineFeeds += C == '\n';
  Check(CountLinesInStream(S) == LineFeeds, "CountLinesInStream miscounted the line feeds");
  CheckUntil(S, Bytes);
  return 0;
}
