// The feature matrix's file: writing it and reading it back.
#include <algorithm>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include "vyn/dstruct/detail/memorybudget.h"
#include "vyn/dstruct/featmatrix.h"
#include "vyn/platform/convert.h"
#include "vyn/platform/paths.h"
#include "vyn/text/format.h"
#include "vyn/text/search.h"
#include "vyn/text/toolbox.h"

namespace vyn {

namespace {

const std::vector<String> kSectionKeys = {u"featdef", u"featvals", u"featend"};
enum : Integer { kFeatDef = 1, kFeatVals = 2 };

const std::vector<String> kKindNames = {u"fkUndefined", u"fkInteger", u"fkDouble", u"fkString",
                                        u"fkTriState"};

const std::vector<String> kPropKeys = {u"fplFeatNum", u"fplFeatName", u"fplFeatKind", u"fplComment",
                                       u"fplPresets", u"fplSorted",   u"fplGUIElem"};
enum : Integer {
  kFeatNum = 1,
  kFeatName,
  kFeatKind,
  kComment,
  kPresets,
  kSorted,
};

constexpr int kDefLinesPerFeature = 6;
// The shortest line of the values section: two one-digit numbers, the blank between them and LF.
constexpr std::uint64_t kMinValueLine = 4;

// A malformed file: ends LoadFromOpenFile with -2.
struct TBadFile {};

// A decimal integer in Text[Pos..]: blanks skipped, an optional sign, at least one digit, within
// the 32-bit range; Pos ends after the last digit.
Integer ScanDecimal(const String& Text, std::size_t& Pos) {
  while (Pos < Text.size() && Text[Pos] == u' ') ++Pos;
  bool Negative = false;
  if (Pos < Text.size() && (Text[Pos] == u'+' || Text[Pos] == u'-')) Negative = Text[Pos++] == u'-';
  const std::size_t Start = Pos;
  std::int64_t V = 0;
  while (Pos < Text.size() && IsDigit(Text[Pos])) {
    V = V * 10 + (Text[Pos++] - u'0');
    if (V > std::int64_t{INT32_MAX} + 1) throw TBadFile{};
  }
  if (Pos == Start) throw TBadFile{};
  if (Negative) V = -V;
  if (V > INT32_MAX) throw TBadFile{};
  return static_cast<Integer>(V);
}

// The whole of Text as a decimal integer (leading blanks allowed, nothing after the digits).
Integer WholeDecimal(const String& Text) {
  std::size_t Pos = 0;
  const Integer V = ScanDecimal(Text, Pos);
  if (Pos != Text.size()) throw TBadFile{};
  return V;
}

// An integer token as TextFile::Read(Integer&) takes it, from Line[Pos..]: characters of code 32
// or less skipped, then the characters above 32, which must be a decimal 32-bit integer. A line
// that ends before the token is a truncated line. Inlined: it runs twice for every value line.
[[gnu::always_inline]] inline Integer ScanToken(std::u16string_view Line, std::size_t& Pos) {
  const std::size_t N = Line.size();
  const char16_t* S = Line.data();
  while (Pos < N && S[Pos] <= u' ') ++Pos;
  if (Pos == N) throw TBadFile{};
  const bool Negative = S[Pos] == u'-';
  if (S[Pos] == u'+' || S[Pos] == u'-') ++Pos;
  const std::size_t Digits = Pos;
  std::int64_t V = 0;
  for (; Pos < N && S[Pos] > u' '; ++Pos) {
    const unsigned D = static_cast<unsigned>(S[Pos]) - u'0';
    if (D > 9) throw TBadFile{};
    V = V * 10 + D;
    if (V > std::int64_t{INT32_MAX} + 1) throw TBadFile{};
  }
  if (Pos == Digits) throw TBadFile{};
  if (Negative) V = -V;
  if (V > INT32_MAX) throw TBadFile{};
  return static_cast<Integer>(V);
}

// A definition field of the file cut to N characters, without the blanks the cut may leave at its
// end (which the file could not give back).
template <std::size_t N>
TShortStr<N> CutField(const String& Value) {
  const TShortStr<N> Cut(Value);
  std::string_view Bytes = Cut.Bytes();
  while (!Bytes.empty() && Bytes.back() == ' ') Bytes.remove_suffix(1);
  return TShortStr<N>::FromBytes(Bytes);
}

}  // namespace

// What a load builds before it replaces the matrix, in the matrix's own form. Definitions and
// values are held only as far as the file has given them (features beyond Props are all-zero,
// objects beyond a column and columns beyond Cells are empty) until Complete. The value lines are
// read one after another into Texts, each cut back to its value, so a value costs its characters
// and its cell and no allocation of its own.
struct TFeatureMatrix::TLoaded {
  Integer NFeats = 0;
  Integer NObjs = 0;
  std::vector<TFeatProps> Props;
  std::vector<TColumn> Cells;
  String Texts;
  std::size_t Unused = 0;  // characters of Texts whose value a later line replaced
  detail::TMemoryBudget Budget;

  // Reads the sections of F as LoadFromOpenFile describes. Result becomes 0 when a section is
  // met. Malformed content throws TBadFile, a matrix beyond the budget std::bad_alloc.
  void ReadSections(TextFile& F, Integer& Result);
  // The definition lines of a "featdef" section of Count features.
  void ReadDefinitions(TextFile& F, Integer Count);
  // The value lines of a "featvals" section, up to and including the line that ends it.
  void ReadValues(TextFile& F);

  // Refuses counts whose matrix the process cannot hold, before anything is allocated for them.
  void Declare(Integer Features, Integer Objects) {
    if (Features < 0 || Objects < 0) throw TBadFile{};
    if (StorageBytes(std::uint64_t(Features), std::uint64_t(Objects)) > Budget.Left())
      throw std::bad_alloc();
    NFeats = Features;
    NObjs = Objects;
    if (Props.size() > std::size_t(Features)) Props.resize(std::size_t(Features));
    if (Cells.size() > std::size_t(Features)) Cells.resize(std::size_t(Features));
  }

  // Makes room in C (a vector or a String) for N elements (N <= Max), its capacity doubling up
  // to Max and taken from the budget.
  template <typename TContainer>
  void Room(TContainer& C, std::size_t N, std::size_t Max) {
    if (N <= C.capacity()) return;
    const std::size_t Cap = std::min(Max, std::max(N, 2 * C.capacity()));
    if (!Budget.Take(Cap - C.capacity(), sizeof(typename TContainer::value_type)))
      throw std::bad_alloc();
    C.reserve(Cap);
  }
  // Grows V to N elements (N <= Max) as Room makes room.
  template <typename T>
  void Grow(std::vector<T>& V, std::size_t N, std::size_t Max) {
    if (N <= V.size()) return;
    Room(V, N, Max);
    V.resize(N);
  }

  TFeatProps& Definition(Integer fix) {
    Grow(Props, std::size_t(fix), std::size_t(NFeats));
    return Props[std::size_t(fix) - 1];
  }
  // Makes Texts[Start, Start + Length) the value of (fix, obj).
  void SetValue(Integer fix, Integer obj, std::size_t Start, std::size_t Length) {
    Grow(Cells, std::size_t(fix), std::size_t(NFeats));
    TColumn& Column = Cells[std::size_t(fix) - 1];
    const auto O = std::size_t(obj);
    if (O == Column.size() + 1) {  // the order of a saved file: the next object
      Room(Column, O, std::size_t(NObjs));
      Column.push_back({Start, Length});
    } else {
      Grow(Column, O, std::size_t(NObjs));
      Unused += Column[O - 1].Length;
      Column[O - 1] = {Start, Length};
    }
  }

  // Room at once for what a file of FileSize bytes can hold (-1: unknown size; no room is taken):
  // its characters in Texts (a byte never reads as more than one UTF-16 unit) and its values,
  // spread evenly over the features, so that neither grows line by line.
  void RoomForValues(Int64 FileSize) {
    if (FileSize <= 0 || NFeats == 0) return;
    const auto NF = std::size_t(NFeats), NO = std::size_t(NObjs);
    const auto Bytes = static_cast<std::uint64_t>(FileSize);
    if (Bytes <= Texts.max_size()) Room(Texts, std::size_t(Bytes), std::size_t(Bytes));
    const auto PerColumn =
        static_cast<std::size_t>(std::min<std::uint64_t>(NO, Bytes / kMinValueLine / NF));
    if (PerColumn == 0) return;
    Grow(Cells, NF, NF);
    for (TColumn& Column : Cells) Room(Column, PerColumn, NO);
  }

  // Every definition and value of the declared counts.
  void Complete() {
    const auto NF = std::size_t(NFeats), NO = std::size_t(NObjs);
    Grow(Props, NF, NF);
    Grow(Cells, NF, NF);
    for (TColumn& Column : Cells) Grow(Column, NO, NO);
  }
};

void TFeatureMatrix::TLoaded::ReadSections(TextFile& F, Integer& Result) {
  String Line;
  while (!F.Eof()) {
    F.ReadLn(Line);
    if (Line.empty() || Line[0] != u'#') continue;
    const std::size_t Blank = Line.find(u' ');
    if (Blank == String::npos) continue;
    const Integer Key = StringIx(Line.substr(1, Blank - 1), false, kSectionKeys);
    const String Params = StripLTBlanks(Line.substr(Blank + 1));
    if (Key == kFeatDef) {
      Result = 0;
      std::size_t Pos = 0;
      const Integer Count = ScanDecimal(Params, Pos);
      const Integer Version = ScanDecimal(Params, Pos);
      Declare(Count, NObjs);
      if (Version == 1) ReadDefinitions(F, Count);
    } else if (Key == kFeatVals) {
      Result = 0;
      const std::size_t Sep = Params.find(u' ');
      if (Sep == String::npos) throw TBadFile{};
      Declare(WholeDecimal(Params.substr(0, Sep)), WholeDecimal(Params.substr(Sep + 1)));
      ReadValues(F);
      return;
    }
  }
}

void TFeatureMatrix::TLoaded::ReadDefinitions(TextFile& F, Integer Count) {
  String Line;
  for (std::int64_t N = 0; N < std::int64_t{kDefLinesPerFeature} * Count && !F.Eof(); ++N) {
    Integer Ix = 0;
    F.Read(Ix);
    F.ReadLn(Line);
    const String Rest = StripLTBlanks(Line);
    const std::size_t Sep = Rest.find(u' ');
    const String PropKey = Rest.substr(0, Sep);
    const String Value = Sep == String::npos ? String() : Rest.substr(Sep + 1);
    if (Ix < 1 || Ix > Count) continue;
    const Integer Prop = StringIx(PropKey, false, kPropKeys);
    if (Prop < kFeatNum || Prop > kSorted) continue;
    TFeatProps& P = Definition(Ix);
    switch (Prop) {
      case kFeatNum:
        P.FeatNum = WholeDecimal(Value);
        break;
      case kFeatName:
        P.FeatName = CutField<20>(Value);
        break;
      case kFeatKind: {
        const Integer K = StringIx(Value, false, kKindNames);
        P.FeatKind = K == 0 ? fkUndefined : static_cast<TFeatKind>(K - 1);
        break;
      }
      case kComment:
        P.Comment = CutField<60>(Value);
        break;
      case kPresets:
        P.PresetValues = Value;
        break;
      default:  // kSorted
        P.Sorted = LowerCase(Value) == u"true";
        break;
    }
  }
}

void TFeatureMatrix::TLoaded::ReadValues(TextFile& F) {
  RoomForValues(F.FileSize());
  while (!F.Eof()) {
    // The line goes straight after the texts read so far and is then cut back to its value.
    const std::size_t Start = Texts.size();
    F.ReadLnAppend(Texts);
    char16_t* Line = Texts.data() + Start;
    const std::size_t N = Texts.size() - Start;
    if (N == 0 || Line[0] == u'#') {
      Texts.resize(Start);
      return;
    }
    std::size_t Pos = 0;
    const Integer Fix = ScanToken({Line, N}, Pos);
    const Integer Obj = ScanToken({Line, N}, Pos);
    if (Fix < 1 || Fix > NFeats || Obj < 1 || Obj > NObjs) {
      Texts.resize(Start);
      continue;
    }
    std::size_t B = Pos, E = N;
    while (B < E && Line[B] == u' ') ++B;
    while (E > B && Line[E - 1] == u' ') --E;
    std::char_traits<char16_t>::move(Line, Line + B, E - B);
    Texts.resize(Start + (E - B));
    SetValue(Fix, Obj, E == B ? 0 : Start, E - B);
  }
}

// ---- Writing

void TFeatureMatrix::SaveToOpenFile(TextFile& F) const {
  const String N = IntToStr(FNFeats);
  F.WriteLn(u"#featdef " + N + u" 1");
  for (Integer I = 0; I < FNFeats; ++I) {
    const TFeatProps& P = FFeatProps[I];
    const String Ix = IntToStr(I + 1) + u" ";
    F.WriteLn(Ix + u"fplFeatNum " + IntToStr(P.FeatNum));
    F.WriteLn(Ix + u"fplFeatName " + P.FeatName.ToString());
    F.WriteLn(Ix + u"fplFeatKind " +
              (P.FeatKind <= fkTriState ? kKindNames[P.FeatKind] : String(u"fkUndefined")));
    F.WriteLn(Ix + u"fplComment " + P.Comment.ToString());
    F.WriteLn(Ix + u"fplPresets " + P.PresetValues);
    F.WriteLn(Ix + u"fplSorted " + BoolToStr(P.Sorted, 0));
  }
  F.WriteLn(u"#featvals " + N + u" " + IntToStr(FNObjs));
  String Line;
  for (Integer O = 0; O < FNObjs; ++O) {
    // Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on u" " + String.
    String Obj = u" ";
    Obj += IntToStr(O + 1);
    Obj += u' ';
    for (Integer I = 0; I < FNFeats; ++I) {
      const std::u16string_view V = Value(I + 1, O + 1);
      if (V.empty()) continue;
      Line = IntToStr(I + 1);
      Line += Obj;
      Line += V;
      F.WriteLn(Line);
    }
  }
  F.WriteLn(u"#featend");
}

void TFeatureMatrix::Save(const String& FName) {
  WriteTextFileReplacing(FName, [this](TextFile& F) { SaveToOpenFile(F); });
}

// ---- Reading

Integer TFeatureMatrix::LoadFromOpenFile(TextFile& F) {
  Integer Result = -1;
  TLoaded L;
  try {
    L.ReadSections(F, Result);
    L.Complete();
  } catch (...) {
    // Conversion and input errors, malformed counts and memory shortage alike: the matrix stays.
    return -2;
  }
  Clear();
  FFeatProps.swap(L.Props);
  FCells.swap(L.Cells);
  FTexts.swap(L.Texts);
  FUnused = L.Unused;
  FNFeats = L.NFeats;
  FNObjs = L.NObjs;
  Changed();
  return Result;
}

Integer TFeatureMatrix::Load(const String& FName) {
  if (!FileExists(FName)) return -1;
  Integer Result;
  try {
    TextFile F;
    F.AssignFile(FName);
    F.Reset();
    Result = LoadFromOpenFile(F);
    F.CloseFile();
  } catch (...) {
    return -3;  // the file could not be opened or closed
  }
  return Result == 0 ? 0 : Result - 1;
}

}  // namespace vyn
