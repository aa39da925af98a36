// Outside bytes through the tag reader: nothing crashes, every stepping loop ends, the stream
// reader agrees call by call with the string reader on the same bytes taken as Latin-1 text, and
// attribute values are pieces of the attribute text they came from. The element search and the
// text up to a listed tag step through the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "vyn/platform/stream.h"
#include "vyn/platform/strings.h"
#include "vyn/streams/streams.h"
#include "vyn/text/search.h"

#include "fuzz_support.h"

namespace {

using vyn::fuzz::Check;

// A value found by ScanForXMLAttrib is a run of characters of the text it was found in.
void CheckAttrib(const vyn::String& Text, const vyn::String& Name) {
  const vyn::String Value = vyn::ScanForXMLAttrib(Text, Name);
  Check(Value.empty() || Text.find(Value) != vyn::String::npos,
        "ScanForXMLAttrib gave a value not in the text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  using namespace vyn;
  const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
  const String Text = Latin1ToString(Bytes);
  const Int64 Len = static_cast<Int64>(Size);
  const std::vector<String> Tags = {u"cell", u"/cell", u"a", u"", u"dummy"};
  const String Names[] = {u"a", u"id", u"row", u""};

  TMemoryStream S;
  S.WriteBuffer(Data, Len);

  // ReadNextTagInStream steps to the end, each call consuming at least one byte, in step with
  // ReadNextTagInString.
  S.SetPosition(0);
  Integer Pos = 1;
  for (;;) {
    const Int64 Before = S.Position();
    String A, C, SA, SC;
    const Integer Ix = ReadNextTagInStream(S, Tags, A, C);
    const Integer SIx = ReadNextTagInString(Text, Pos, Tags, SA, SC);
    Check(Ix >= 0 && Ix < static_cast<Integer>(Tags.size()),
          "ReadNextTagInStream returned an index out of range");
    Check(Ix == SIx && A == SA && C == SC, "the stream and string tag readers disagree");
    Check(S.Position() == static_cast<Int64>(Pos) - 1,
          "the stream and string tag readers stopped at different places");
    for (const String& N : Names) CheckAttrib(A, N);
    if (S.Position() == Before) {
      Check(Before == Len && A.empty() && C.empty(),
            "ReadNextTagInStream stood still before the end");
      break;
    }
    Check(S.Position() > Before && S.Position() <= Len,
          "ReadNextTagInStream went back or past the end");
  }

  // The attribute scanner over the raw input.
  for (const String& N : Names) CheckAttrib(Text, N);

  // ScanStreamForXMLTag: each find moves on; a miss leaves the stream at its end.
  for (const String& Name : {String(u"cell"), String(u"/a"), String(u"?xml")}) {
    S.SetPosition(0);
    for (;;) {
      const Int64 Before = S.Position();
      String A, C;
      if (!ScanStreamForXMLTag(S, Name, A, C)) {
        Check(S.Position() == Len && A.empty() && C.empty(),
              "ScanStreamForXMLTag failed elsewhere than at the end");
        break;
      }
      Check(S.Position() > Before, "ScanStreamForXMLTag did not move forward");
    }
  }

  // ReadStreamUntilTagList hands each listed tag to ReadNextTagInStream; the texts it returns are
  // the bytes it stepped over.
  S.SetPosition(0);
  for (;;) {
    const Int64 Before = S.Position();
    Integer Ix = 99;
    const String Part = ReadStreamUntilTagList(S, Tags, Ix);
    const Int64 At = S.Position();
    Check(Part ==
              Text.substr(static_cast<std::size_t>(Before), static_cast<std::size_t>(At - Before)),
          "ReadStreamUntilTagList gave other than the text it passed");
    if (Ix < 0) {
      Check(Ix == -1 && At == Len,
            "ReadStreamUntilTagList ended with a bad index or before the end");
      break;
    }
    Check(Ix < static_cast<Integer>(Tags.size()) && At < Len && Data[At] == '<',
          "ReadStreamUntilTagList stopped elsewhere than at a tag");
    String A, C;
    Check(ReadNextTagInStream(S, Tags, A, C) == Ix,
          "the tag ReadStreamUntilTagList stopped at reads as another");
    Check(S.Position() > At, "reading the tag did not move forward");
  }
  return 0;
}
