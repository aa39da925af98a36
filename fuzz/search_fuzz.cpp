// Outside text through the searching, tokenizing and parsing functions: nothing crashes, every
// stepping loop ends, and the documented invariants hold. The first byte picks the delimiter; the
// whole input, read as UTF-8 (bad bytes as Windows-1252), is the text.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "vyn/platform/strings.h"
#include "vyn/text/search.h"

#include "fuzz_support.h"

namespace {

using vyn::fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  using namespace vyn;
  const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
  const String Text = Utf8ToString(Bytes);
  const Integer Len = static_cast<Integer>(Text.size());
  static const String Delims[] = {u",", u";;", u"<>", u"\n", u"aa", u""};
  const String& Delim = Delims[Size > 0 ? Data[0] % 6 : 0];

  // Tokenize: between 1 and 1000 tokens, and joining them with the delimiter gives the text back.
  TOpenStringArray Tokens;
  const Integer Count = Tokenize(Text, Delim, Tokens);
  Check(Count >= 1 && Count <= 1000 && static_cast<std::size_t>(Count) == Tokens.size(),
        "Tokenize returned a count out of range or unlike its tokens");
  String Joined = Tokens[0];
  for (std::size_t I = 1; I < Tokens.size(); ++I) Joined += Delim + Tokens[I];
  Check(Joined == Text, "the tokens do not join back to the text");
  const Integer Escaped = Tokenize(Text, Delim, u'\\', Tokens);
  Check(Escaped >= 1 && Escaped <= 1000 && static_cast<std::size_t>(Escaped) == Tokens.size(),
        "Tokenize with escapes returned a count out of range or unlike its tokens");

  // ExtractSubString: each field is a piece of the text.
  for (Integer N = -1; N <= 4; ++N) {
    const String Field = ExtractSubString(Text, N, Delim);
    Check(Field.empty() || Text.find(Field) != String::npos,
          "ExtractSubString gave a field not in the text");
  }

  // ProcessHexChars never lengthens; UUDecodeStr gives bytes; UUEncodeStr round-trips bytes.
  Check(ProcessHexChars(Text).size() <= Text.size(), "ProcessHexChars lengthened the text");
  for (WideChar C : UUDecodeStr(Text)) Check(C < 256, "UUDecodeStr gave a character above 255");
  const String ByteText = Latin1ToString(Bytes);
  Check(UUDecodeStr(UUEncodeStr(ByteText)) == ByteText, "UUEncodeStr does not round-trip bytes");

  // ReadNextTagInString: every call moves on until the text is used up.
  const std::vector<String> Tags = {u"cell", u"/cell", u"a", u"dummy"};
  Integer Pos = 1, Calls = 0;
  while (Pos <= Len) {
    const Integer Before = Pos;
    String Attributes, Contents;
    const Integer Ix = ReadNextTagInString(Text, Pos, Tags, Attributes, Contents);
    Check(Ix >= 0 && Ix < 4 && Pos > Before && Pos <= Len + 1,
          "ReadNextTagInString returned a bad index or did not move forward");
    Check(++Calls <= Len, "ReadNextTagInString looped");
  }

  // DetectNextTagInString: tags come in order and lie within the text.
  Integer Start = 1, End = 0, Last = 0;
  for (;;) {
    String Attributes;
    bool Empty = false;
    DetectNextTagInString(Text, Start, End, Tags, Attributes, Empty);
    if (Start == 0) break;
    Check(Start > Last && End > Start && End <= Len,
          "DetectNextTagInString went back or past the end");
    Last = Start;
    Start = End + 1;
  }

  // ReadLnString: each call short of the end consumes its line and terminator.
  for (Integer Mode = 0; Mode <= 5; ++Mode) {
    Pos = 1;
    bool EndReached = false;
    std::size_t Kept = 0;
    for (Calls = 0; !EndReached; ++Calls) {
      Check(Calls <= Len, "ReadLnString looped");
      const Integer Before = Pos;
      Kept += ReadLnString(Text, Pos, EndReached, Mode).size();
      Check(EndReached || Pos > Before, "ReadLnString did not move forward");
    }
    Check(Kept <= Text.size(), "ReadLnString gave more characters than the text holds");
  }

  // The rest only must not crash, and keeps its documented ranges.
  Integer Line = 0, Column = 0;
  TextLineCoords(Text, Len / 2 + 1, Line, Column);
  Check(Line >= 1 && Column >= 1, "TextLineCoords gave a line or column below 1");
  Check(CountWords(Text) <= Len / 2 + 1, "CountWords counted more words than the text can hold");
  for (Integer I = 0; I <= 3; ++I) {
    Check(ExtractParam(Text, I, u'(', u')', Delim).size() <= Text.size(),
          "ExtractParam gave more than the text");
  }
  Integer HexPos = 1;
  ParseHexNumber(Text, HexPos);
  Check(HexPos >= 1 && HexPos <= Len + 1, "ParseHexNumber left the text");
  String Name;
  TQuotedStrState State = vsStart;
  for (WideChar C : Text) ParseQuotedName(C, u'"', Name, State);
  Check(Name.size() <= Text.size(), "ParseQuotedName gave more than the text");
  Check(NumberedPos(Delim, Text, 1, 2, true) <= Len, "NumberedPos past the end");
  Check(PosLast(Delim, Text) <= Len, "PosLast past the end");
  Integer First = 0, LastPos = 0;
  ExtractWordFromString(Text, Len / 3 + 1, First, LastPos);
  Check(First <= LastPos, "ExtractWordFromString gave an end before its start");
  StringContainsOtherThan(Text, u"//dig//lc//uc//31dwn//128up");
  return 0;
}
