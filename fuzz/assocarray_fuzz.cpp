// Outside bytes through TAssocArray::ReadFromXMLStream: nothing crashes or raises, a failed read
// leaves the array as it was, and what a successful read gave survives a write and a second read
// entry for entry. The same bytes taken as an attribute text go through AddXMLAttributes.
#include <cstdint>
#include <string_view>

#include "vyn/dstruct/assocarray.h"
#include "vyn/platform/stream.h"
#include "vyn/platform/strings.h"

#include "fuzz_support.h"

namespace {

using vyn::fuzz::Check;

bool SameEntries(const vyn::TAssocArray& A, const vyn::TAssocArray& B) {
  if (A.NumEntries() != B.NumEntries()) return false;
  for (vyn::Integer I = 1; I <= A.NumEntries(); ++I) {
    if (A.Keys(I) != B.Keys(I) || !(A.Values(I) == B.Values(I))) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  using namespace vyn;
  TMemoryStream S;
  S.WriteBuffer(Data, static_cast<Int64>(Size));
  for (const bool IgnoreCase : {true, false}) {
    S.SetPosition(0);
    TAssocArray A(nullptr);
    A.SetIgnoreCase(IgnoreCase);
    A.Add(u"sentinel", 1);
    const bool Read = A.ReadFromXMLStream(S, u"");
    Check(S.Position() <= S.Size(), "ReadFromXMLStream left the stream");
    if (!Read) {
      Check(A.NumEntries() == 1 && A.Resolve(u"sentinel") == Variant(1),
            "a failed read changed the array");
      continue;
    }
    TMemoryStream Out;
    A.WriteToXMLStream(Out, IgnoreCase, u"");
    Out.SetPosition(0);
    TAssocArray B(nullptr);
    B.SetIgnoreCase(IgnoreCase);
    Check(B.ReadFromXMLStream(Out, A.DataID()), "what was written does not read back");
    Check(SameEntries(A, B) && B.DataID() == A.DataID(),
          "the entries or data id changed on a write and read");
    for (Integer I = 1; I <= A.NumEntries(); ++I)
      Check(A.Resolve(A.Keys(I)) == B.Resolve(A.Keys(I)),
            "a key resolves to another value after a write and read");
  }
  TAssocArray C(nullptr);
  const String Text = Latin1ToString(std::string_view(reinterpret_cast<const char*>(Data), Size));
  const Integer Added = C.AddXMLAttributes(Text);
  Check(Added >= C.NumEntries(), "AddXMLAttributes counted fewer than it added");
  return 0;
}
