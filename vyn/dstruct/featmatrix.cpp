#include "vyn/dstruct/featmatrix.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "vyn/core/errors.h"
#include "vyn/dstruct/detail/floattext.h"
#include "vyn/dstruct/detail/memorybudget.h"
#include "vyn/platform/convert.h"
#include "vyn/platform/exceptions.h"
#include "vyn/platform/paths.h"
#include "vyn/text/format.h"
#include "vyn/text/search.h"
#include "vyn/text/toolbox.h"

namespace vyn {

constexpr TStaticArray<std::u16string_view, fkUndefined, fkTriState> FEATKINDIDS = {
    {u"undefined", u"integer", u"double", u"string", u"tristate"}};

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

bool KnownKind(TFeatKind K) {
  return K <= fkTriState;
}

String DefaultValue(TFeatKind K) {
  return K == fkInteger || K == fkDouble ? String(u"0") : String();
}

bool IsTriStateText(const String& Text) {
  const String L = LowerCase(Text);
  return L.empty() || L == u"true" || L == u"false";
}

String Quoted(const String& S) {
  return u"\"" + S + u"\"";
}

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
// that ends before the token is a truncated line.
Integer ScanToken(const String& Line, std::size_t& Pos) {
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

// Why the file cannot give Text back, or null when it can: a line break would end its line, an
// unpaired surrogate is written as U+FFFD, and the reader strips blanks from the end of every
// text and from the start of a value (a definition keeps the blanks at its start).
const char16_t* Unsavable(std::u16string_view Text) {
  if (Text.find_first_of(u"\r\n") != std::u16string_view::npos) return u"with a line break";
  for (std::size_t I = 0; I < Text.size(); ++I) {
    const char16_t C = Text[I];
    if (C >= 0xD800 && C <= 0xDBFF && I + 1 < Text.size() && Text[I + 1] >= 0xDC00 &&
        Text[I + 1] <= 0xDFFF) {
      ++I;
    } else if (C >= 0xD800 && C <= 0xDFFF) {
      return u"with an unpaired surrogate";
    }
  }
  return nullptr;
}

// ---- Loading

// A definition field of the file cut to N characters, without the blanks the cut may leave at its
// end (which the file could not give back).
template <std::size_t N>
TShortStr<N> CutField(const String& Value) {
  const TShortStr<N> Cut(Value);
  std::string_view Bytes = Cut.Bytes();
  while (!Bytes.empty() && Bytes.back() == ' ') Bytes.remove_suffix(1);
  return TShortStr<N>::FromBytes(Bytes);
}

// A growth of the storage by more bytes than this is checked against the memory the process can get
// before it is tried: far beyond any growth of everyday use, far below what could swamp the host.
constexpr std::uint64_t kAskedGrowth = std::uint64_t{64} << 20;

// Bytes of a matrix of NFeats features and NObjs objects, saturated rather than overflowing.
std::uint64_t MatrixBytes(std::uint64_t NFeats, std::uint64_t NObjs) {
  constexpr std::uint64_t kMax = UINT64_MAX;
  constexpr std::uint64_t PerFeature = sizeof(TFeatProps) + sizeof(std::vector<String>);
  if (NObjs != 0 && NFeats > kMax / NObjs / sizeof(String)) return kMax;
  const std::uint64_t Values = NFeats * NObjs * sizeof(String);
  if (NFeats > (kMax - Values) / PerFeature) return kMax;
  return Values + NFeats * PerFeature;
}

// What a load builds before it replaces the matrix. Definitions and values are held only as far
// as the file has given them (features beyond Props are all-zero, objects beyond a column and
// columns beyond Columns are empty). A value is held as the place of its text in its column's
// Pool, where the column's texts stand one after another, so reading a value allocates nothing of
// its own; the matrix then copies the texts into its own Strings (ReserveTexts, AssignTexts),
// reading each column's texts in order.
struct TLoaded {
  struct TCell {
    std::size_t Start = 0;
    std::size_t Length = 0;
  };
  struct TColumn {
    std::vector<TCell> Cells;  // [object - 1]
    String Pool;
  };
  Integer NFeats = 0;
  Integer NObjs = 0;
  std::vector<TFeatProps> Props;
  std::vector<TColumn> Columns;  // [feature - 1]
  detail::TMemoryBudget Budget;

  // Refuses counts whose matrix the process cannot hold, before anything is allocated for them.
  void Declare(Integer Features, Integer Objects) {
    if (Features < 0 || Objects < 0) throw TBadFile{};
    if (MatrixBytes(std::uint64_t(Features), std::uint64_t(Objects)) > Budget.Left())
      throw std::bad_alloc();
    NFeats = Features;
    NObjs = Objects;
    if (Props.size() > std::size_t(Features)) Props.resize(std::size_t(Features));
    if (Columns.size() > std::size_t(Features)) Columns.resize(std::size_t(Features));
  }

  // Makes room in V for N elements (N <= Max), its capacity doubling up to Max and taken from
  // the budget.
  template <typename T>
  void Room(std::vector<T>& V, std::size_t N, std::size_t Max) {
    if (N <= V.capacity()) return;
    const std::size_t Cap = std::min(Max, std::max(N, 2 * V.capacity()));
    if (!Budget.Take(Cap - V.capacity(), sizeof(T))) throw std::bad_alloc();
    V.reserve(Cap);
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
  void SetValue(Integer fix, Integer obj, std::u16string_view Text) {
    Grow(Columns, std::size_t(fix), std::size_t(NFeats));
    TColumn& Column = Columns[std::size_t(fix) - 1];
    const TCell Cell{Column.Pool.size(), Text.size()};
    const auto O = std::size_t(obj);
    if (O == Column.Cells.size() + 1) {  // the order of a saved file: the next object
      Room(Column.Cells, O, std::size_t(NObjs));
      Column.Cells.push_back(Cell);
    } else {
      Grow(Column.Cells, O, std::size_t(NObjs));
      Column.Cells[O - 1] = Cell;
    }
    Column.Pool.append(Text);
  }

  // Room at once for the values a file of FileSize bytes can hold (-1: unknown size; no room is
  // taken), spread evenly over the features, so that the columns need not grow value by value.
  void RoomForValues(Int64 FileSize) {
    if (FileSize <= 0 || NFeats == 0) return;
    const auto NF = std::size_t(NFeats), NO = std::size_t(NObjs);
    const auto Values = static_cast<std::uint64_t>(FileSize) / kMinValueLine;
    const auto PerColumn = static_cast<std::size_t>(std::min<std::uint64_t>(NO, Values / NF));
    if (PerColumn == 0) return;
    Grow(Columns, NF, NF);
    for (auto& Column : Columns) Room(Column.Cells, PerColumn, NO);
  }

  // Every definition of the declared count; the budget taken for the matrix's values.
  void Complete() {
    const auto NF = std::size_t(NFeats), NO = std::size_t(NObjs);
    Grow(Props, NF, NF);
    if (!Budget.Take(std::uint64_t(NF) * NO, sizeof(String))) throw std::bad_alloc();
  }

  // The value of (feature F, object O), both 0-based: its text or the empty text.
  std::u16string_view Text(std::size_t F, std::size_t O) const noexcept {
    if (F >= Columns.size() || O >= Columns[F].Cells.size()) return {};
    const TCell& C = Columns[F].Cells[O];
    return {Columns[F].Pool.data() + C.Start, C.Length};
  }
  // Gives every String of Vals (at least NFeats x NObjs) the room its value needs, keeping what
  // it holds. Raises std::bad_alloc when memory runs out.
  void ReserveTexts(std::vector<std::vector<String>>& Vals) const {
    for (std::size_t F = 0; F < Columns.size(); ++F) {
      const std::vector<TCell>& Cells = Columns[F].Cells;
      for (std::size_t O = 0; O < Cells.size(); ++O) {
        String& S = Vals[F][O];
        if (Cells[O].Length > S.capacity()) S.reserve(Cells[O].Length);
      }
    }
  }
  // Gives Vals, prepared by ReserveTexts, the values and then the counts NFeats x NObjs; every
  // text fits its room, so nothing is allocated.
  void AssignTexts(std::vector<std::vector<String>>& Vals) const noexcept {
    const auto NF = std::size_t(NFeats), NO = std::size_t(NObjs);
    Vals.resize(NF);
    for (std::size_t F = 0; F < NF; ++F) {
      std::vector<String>& Column = Vals[F];
      Column.resize(NO);
      for (std::size_t O = 0; O < NO; ++O) Column[O].assign(Text(F, O));
    }
  }
};

// Reads the sections of F into L as LoadFromOpenFile describes. Result becomes 0 when a section
// is met. Malformed content throws TBadFile, a matrix beyond the budget std::bad_alloc.
void ReadSections(TextFile& F, TLoaded& L, Integer& Result) {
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
      L.Declare(Count, L.NObjs);
      if (Version != 1) continue;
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
        TFeatProps& P = L.Definition(Ix);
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
    } else if (Key == kFeatVals) {
      Result = 0;
      const std::size_t Sep = Params.find(u' ');
      if (Sep == String::npos) throw TBadFile{};
      const Integer NFeats = WholeDecimal(Params.substr(0, Sep));
      const Integer NObjs = WholeDecimal(Params.substr(Sep + 1));
      L.Declare(NFeats, NObjs);
      L.RoomForValues(F.FileSize());
      while (!F.Eof()) {
        F.ReadLn(Line);
        if (Line.empty() || Line[0] == u'#') break;
        std::size_t Pos = 0;
        const Integer Fix = ScanToken(Line, Pos);
        const Integer Obj = ScanToken(Line, Pos);
        if (Fix < 1 || Fix > NFeats || Obj < 1 || Obj > NObjs) continue;
        std::size_t B = Pos, E = Line.size();
        while (B < E && Line[B] == u' ') ++B;
        while (E > B && Line[E - 1] == u' ') --E;
        L.SetValue(Fix, Obj, std::u16string_view(Line).substr(B, E - B));
      }
      return;
    }
  }
}

}  // namespace

void ClearFeatProps(TFeatProps& FeatProps) {
  FeatProps.FeatNum = 0;
  FeatProps.FeatName = u"undefined";
  FeatProps.FeatKind = fkUndefined;
  FeatProps.Comment = TShortStr<60>();
  FeatProps.PresetValues.clear();
  FeatProps.Sorted = false;
  FeatProps.GUIElem = nullptr;
}

TFeatureMatrix::TFeatureMatrix(TComponent* AOwner) : TChangeNotifier<TComponent>(AOwner) {
  Clear();
}

void TFeatureMatrix::Fail(const String& Text) const {
  RaiseComponentError<EVYNDStructError>(*this, Text);
}

void TFeatureMatrix::CheckSavable(Integer fix, Integer obj, const char16_t* What,
                                  std::u16string_view Text) const {
  const char16_t* Reason = Unsavable(Text);
  if (Reason == nullptr) return;
  String Where = u"feature " + IntToStr(fix);
  if (obj > 0) Where += u", object " + IntToStr(obj);
  Fail(Where + u": " + What + u" " + Reason + u" cannot be saved");
}

void TFeatureMatrix::Clear() {
  FNFeats = 0;
  FNObjs = 0;
  FFeatProps.clear();
  FFeatVals.clear();
  Changed();
}

void TFeatureMatrix::ResizeStorage(Integer NFeats, Integer NObjs) {
  const std::size_t OldF = FFeatVals.size(), NewF = static_cast<std::size_t>(NFeats);
  const std::size_t OldO = static_cast<std::size_t>(FNObjs), NewO = static_cast<std::size_t>(NObjs);
  const std::size_t Kept = std::min(OldF, NewF);
  const std::uint64_t Before = MatrixBytes(OldF, OldO), After = MatrixBytes(NewF, NewO);
  // Only a large growth asks the host what is left (a read of /proc/meminfo); a small one is tried.
  if (After > Before && After - Before > kAskedGrowth &&
      After - Before > detail::TMemoryBudget().Left())
    throw std::bad_alloc();
  // Grow first, so that a failure can be undone by cutting back what was added; shrink last,
  // which cannot fail.
  try {
    if (NewO > OldO)
      for (std::size_t F = 0; F < Kept; ++F) FFeatVals[F].resize(NewO);
    if (NewF > OldF) {
      FFeatProps.resize(NewF);
      FFeatVals.resize(NewF);
      for (std::size_t F = OldF; F < NewF; ++F) FFeatVals[F].resize(NewO);
    }
  } catch (...) {  // std::bad_alloc, std::length_error
    FFeatProps.resize(OldF);
    FFeatVals.resize(OldF);
    for (auto& Column : FFeatVals) Column.resize(OldO);
    throw;
  }
  FFeatProps.resize(NewF);
  FFeatVals.resize(NewF);
  for (auto& Column : FFeatVals) Column.resize(NewO);
  FNFeats = NFeats;
  FNObjs = NObjs;
}

bool TFeatureMatrix::TryResizeStorage(Integer NFeats, Integer NObjs) {
  try {
    ResizeStorage(std::max(NFeats, 0), std::max(NObjs, 0));
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}

bool TFeatureMatrix::Resize(Integer NFeats, Integer NObjs) {
  if (!TryResizeStorage(NFeats, NObjs)) return false;
  Changed();
  return true;
}

void TFeatureMatrix::GrowOrFail(Integer NFeats, Integer NObjs) {
  if (!TryResizeStorage(NFeats, NObjs)) Fail(u"not enough memory on heap");
}

void TFeatureMatrix::SetNFeats(Integer N) {
  GrowOrFail(N, FNObjs);
  Changed();
}

void TFeatureMatrix::SetNObjs(Integer N) {
  GrowOrFail(FNFeats, N);
  Changed();
}

TFeatProps TFeatureMatrix::GetFeatProps(Integer fix) const {
  if (fix >= 1 && fix <= FNFeats) return FFeatProps[fix - 1];
  TFeatProps P;
  ClearFeatProps(P);
  return P;
}

void TFeatureMatrix::SetFeatProps(Integer fix, const TFeatProps& FeatProps) {
  if (fix < 1 || fix > FNFeats) return;
  CheckSavable(fix, 0, u"a name", FeatProps.FeatName.ToString());
  CheckSavable(fix, 0, u"a comment", FeatProps.Comment.ToString());
  CheckSavable(fix, 0, u"preset values", FeatProps.PresetValues);
  FFeatProps[fix - 1] = FeatProps;
  Changed();
}

String TFeatureMatrix::GetFeatValStr(Integer fix, Integer obj) const {
  if (!InRange(fix, obj)) return {};
  if (FFeatProps[fix - 1].FeatKind == fkUndefined)
    Fail(u"feature " + IntToStr(fix) + u" is undefined");
  return FFeatVals[fix - 1][obj - 1];
}

void TFeatureMatrix::SetFeatValStr(Integer fix, Integer obj, const String& FeatVal) {
  if (!InRange(fix, obj)) return;
  const TFeatKind Kind = FFeatProps[fix - 1].FeatKind;
  switch (Kind) {
    case fkUndefined:
      Fail(u"feature " + IntToStr(fix) + u" is undefined");
    case fkInteger:
      if (!FeatVal.empty() && !IsIntegerText(FeatVal))
        Fail(u"feature value " + Quoted(FeatVal) + u" is not a valid integer number");
      break;
    case fkDouble:
      if (!FeatVal.empty() && !IsFloatText(FeatVal))
        Fail(u"feature value " + Quoted(FeatVal) + u" is not a valid floating point number");
      break;
    case fkString:
      break;
    case fkTriState:
      if (!IsTriStateText(FeatVal))
        Fail(u"feature value " + Quoted(FeatVal) + u" is not a valid tri-state value");
      break;
  }
  if (KnownKind(Kind)) {
    CheckSavable(fix, obj, u"a value", FeatVal);
    FFeatVals[fix - 1][obj - 1] = FeatVal;
  }
  Changed();
}

Int64 TFeatureMatrix::GetFeatValInt(Integer fix, Integer obj) const {
  if (!InRange(fix, obj)) return 0;
  const String& V = FFeatVals[fix - 1][obj - 1];
  if (!IsIntegerText(V)) Fail(u"feature is not an integer");
  return StrToInt(V);
}

void TFeatureMatrix::SetFeatValint(Integer fix, Integer obj, Int64 FeatVal) {
  if (!InRange(fix, obj)) return;
  const TFeatKind Kind = FFeatProps[fix - 1].FeatKind;
  if (Kind == fkUndefined || Kind == fkTriState) Fail(u"feature is not of numeric or string type");
  FFeatVals[fix - 1][obj - 1] = IntToStr(FeatVal);
  Changed();
}

Double TFeatureMatrix::GetFeatValDouble(Integer fix, Integer obj) const {
  if (!InRange(fix, obj)) return 0;
  const String& V = FFeatVals[fix - 1][obj - 1];
  if (!IsFloatText(V)) Fail(u"feature is not a floating point number");
  return StrToFloat(V);
}

void TFeatureMatrix::SetFeatValDouble(Integer fix, Integer obj, Double FeatVal) {
  if (!InRange(fix, obj)) return;
  const TFeatKind Kind = FFeatProps[fix - 1].FeatKind;
  if (Kind != fkDouble && Kind != fkString) Fail(u"feature is not a floating point or string type");
  FFeatVals[fix - 1][obj - 1] = FloatToStr(FeatVal);
  Changed();
}

TTriState TFeatureMatrix::GetFeatValTriState(Integer fix, Integer obj) const {
  if (!InRange(fix, obj)) return tsUndefined;
  const String& V = FFeatVals[fix - 1][obj - 1];
  if (!IsTriStateText(V)) Fail(u"feature is not a tri-state value");
  return StrToTriState(V);
}

void TFeatureMatrix::SetFeatValTriState(Integer fix, Integer obj, TTriState FeatVal) {
  if (!InRange(fix, obj)) return;
  const TFeatKind Kind = FFeatProps[fix - 1].FeatKind;
  if (Kind != fkTriState && Kind != fkString) Fail(u"feature is not a tri-state or string type");
  FFeatVals[fix - 1][obj - 1] = TriStateToStr(FeatVal, 0);
  Changed();
}

bool TFeatureMatrix::Fill(Integer fix, const String& FeatVal) {
  if (fix < 1 || fix > FNFeats) return false;
  switch (FFeatProps[fix - 1].FeatKind) {
    case fkUndefined:
      Fail(u"feature " + IntToStr(fix) + u" is undefined");
    case fkInteger:
      if (!IsIntegerText(FeatVal))
        Fail(u"feature value " + Quoted(FeatVal) + u" is not a valid integer number");
      break;
    case fkDouble:
      if (!IsFloatText(FeatVal))
        Fail(u"feature value " + Quoted(FeatVal) + u" is not a valid floating point number");
      break;
    case fkTriState:
      if (!IsTriStateText(FeatVal))
        Fail(u"feature value " + Quoted(FeatVal) + u" is not a valid tri-state value");
      break;
    default:
      break;
  }
  CheckSavable(fix, 0, u"a value", FeatVal);
  for (String& V : FFeatVals[fix - 1]) V = FeatVal;
  Changed();
  return true;
}

bool TFeatureMatrix::Fill(Integer fix, Int64 FeatVal) {
  if (fix < 1 || fix > FNFeats) return false;
  if (FFeatProps[fix - 1].FeatKind != fkInteger)
    Fail(u"feature " + IntToStr(fix) + u" is not an integer number");
  const String Text = IntToStr(FeatVal);
  for (String& V : FFeatVals[fix - 1]) V = Text;
  Changed();
  return true;
}

bool TFeatureMatrix::Fill(Integer fix, Double FeatVal) {
  if (fix < 1 || fix > FNFeats) return false;
  if (FFeatProps[fix - 1].FeatKind != fkDouble)
    Fail(u"feature " + IntToStr(fix) + u" is not floating point number");
  const String Text = FloatToStr(FeatVal);
  for (String& V : FFeatVals[fix - 1]) V = Text;
  Changed();
  return true;
}

bool TFeatureMatrix::Fill(Integer fix, TTriState FeatVal) {
  if (fix < 1 || fix > FNFeats) return false;
  if (FFeatProps[fix - 1].FeatKind != fkTriState)
    Fail(u"feature " + IntToStr(fix) + u" is not a tri-state value");
  const String Text = TriStateToStr(FeatVal, 0);
  for (String& V : FFeatVals[fix - 1]) V = Text;
  Changed();
  return true;
}

Integer TFeatureMatrix::FindFeatName(const String& Name) const {
  const String Wanted = UpperCase(Name);
  for (Integer I = 0; I < FNFeats; ++I)
    if (UpperCase(FFeatProps[I].FeatName.ToString()) == Wanted) return I + 1;
  return -1;
}

Integer TFeatureMatrix::FindFeatNum(Integer Num) const {
  for (Integer I = 0; I < FNFeats; ++I)
    if (FFeatProps[I].FeatNum == Num) return I + 1;
  return -1;
}

// The insertions move their values before any event fires, so a handler never sees (nor can
// resize under) a half-moved matrix; the events are those of the resize, the clearing and the end.
void TFeatureMatrix::InsertObject(Integer obj) {
  if (obj < 1 || obj > FNObjs) return;
  GrowOrFail(FNFeats, FNObjs + 1);
  for (auto& Column : FFeatVals) {
    for (Integer O = FNObjs - 1; O >= obj; --O) Column[O] = std::move(Column[O - 1]);
    Column[obj - 1].clear();
  }
  Changed();
  ClearObject(obj);
  Changed();
}

void TFeatureMatrix::RemoveObject(Integer obj) {
  if (obj < 1 || obj > FNObjs) return;
  for (auto& Column : FFeatVals) {
    for (Integer O = obj; O < FNObjs; ++O) Column[O - 1] = std::move(Column[O]);
  }
  SetNObjs(FNObjs - 1);
  Changed();
}

void TFeatureMatrix::InsertFeature(Integer feat) {
  if (feat < 1 || feat > FNFeats + 1) return;
  GrowOrFail(FNFeats + 1, FNObjs);
  for (Integer F = FNFeats - 1; F >= feat; --F) {
    FFeatProps[F] = std::move(FFeatProps[F - 1]);
    FFeatVals[F].swap(FFeatVals[F - 1]);
  }
  ClearFeatProps(FFeatProps[feat - 1]);
  for (String& V : FFeatVals[feat - 1]) V.clear();
  Changed();
  Changed();
}

void TFeatureMatrix::ClearObject(Integer obj) {
  if (obj < 1 || obj > FNObjs) return;
  for (Integer F = 0; F < FNFeats; ++F) {
    const TFeatKind Kind = FFeatProps[F].FeatKind;
    if (KnownKind(Kind)) FFeatVals[F][obj - 1] = DefaultValue(Kind);
  }
  Changed();
}

void TFeatureMatrix::ClearFeature(Integer feat) {
  if (feat < 1 || feat > FNFeats) return;
  const TFeatKind Kind = FFeatProps[feat - 1].FeatKind;
  if (KnownKind(Kind))
    for (String& V : FFeatVals[feat - 1]) V = DefaultValue(Kind);
  Changed();
}

void TFeatureMatrix::CopyObject(Integer Source, Integer Target) {
  if (Source < 1 || Source > FNObjs || Target < 1 || Target > FNObjs) return;
  for (auto& Column : FFeatVals) Column[Target - 1] = Column[Source - 1];
  Changed();
}

void TFeatureMatrix::ResetToDefault() {
  for (Integer O = 1; O <= FNObjs; ++O) ClearObject(O);
}

// ---- Files

void TFeatureMatrix::SaveToOpenFile(TextFile& F) const {
  const String N = IntToStr(FNFeats);
  F.WriteLn(u"#featdef " + N + u" 1");
  for (Integer I = 0; I < FNFeats; ++I) {
    const TFeatProps& P = FFeatProps[I];
    const String Ix = IntToStr(I + 1) + u" ";
    F.WriteLn(Ix + u"fplFeatNum " + IntToStr(P.FeatNum));
    F.WriteLn(Ix + u"fplFeatName " + P.FeatName.ToString());
    F.WriteLn(Ix + u"fplFeatKind " +
              (KnownKind(P.FeatKind) ? kKindNames[P.FeatKind] : String(u"fkUndefined")));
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
      const String& V = FFeatVals[I][O];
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

Integer TFeatureMatrix::LoadFromOpenFile(TextFile& F) {
  Integer Result = -1;
  TLoaded L;
  try {
    ReadSections(F, L, Result);
    L.Complete();
  } catch (...) {
    // Conversion and input errors, malformed counts and memory shortage alike: the matrix stays.
    return -2;
  }
  // The values go into the matrix's own Strings, whose room is used again: first the storage and
  // every String get the room the new matrix needs (undone when memory runs out; the values stay),
  // then nothing can fail.
  const Integer OldF = FNFeats, OldO = FNObjs;
  try {
    ResizeStorage(std::max(OldF, L.NFeats), std::max(OldO, L.NObjs));
    L.ReserveTexts(FFeatVals);
  } catch (...) {
    ResizeStorage(OldF, OldO);  // shrinks only, which cannot fail
    return -2;
  }
  std::vector<std::vector<String>> Vals;
  Vals.swap(FFeatVals);
  Clear();
  L.AssignTexts(Vals);
  FFeatProps.swap(L.Props);
  FFeatVals.swap(Vals);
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

// ---- Copies

void TFeatureMatrix::CopyFrom(const TFeatureMatrix& Source) {
  if (&Source == this) return;
  std::vector<TFeatProps> Props = Source.FFeatProps;
  std::vector<std::vector<String>> Vals = Source.FFeatVals;
  FFeatProps.swap(Props);
  FFeatVals.swap(Vals);
  FNFeats = Source.FNFeats;
  FNObjs = Source.FNObjs;
  SetOnChange(Source.OnChange());
}

void TFeatureMatrix::Assign(const TPersistent* Source) {
  if (const auto* M = dynamic_cast<const TFeatureMatrix*>(Source)) {
    CopyFrom(*M);
  } else {
    TChangeNotifier<TComponent>::Assign(Source);
  }
}

void TFeatureMatrix::AssignTo(TPersistent* Dest) const {
  // Copying directly rather than through Dest->Assign keeps a class whose Assign defers to this
  // one from recursing.
  if (auto* M = dynamic_cast<TFeatureMatrix*>(Dest)) {
    M->CopyFrom(*this);
  } else {
    TChangeNotifier<TComponent>::AssignTo(Dest);
  }
}

// ---- Text tests

bool TFeatureMatrix::IsIntegerText(const String& Text) {
  if (Text.empty()) return false;
  const char16_t C = Text[0];
  if (!(C == u'+' || C == u'-' || IsDigit(C))) return false;
  if (Text.size() == 1 && !IsDigit(C)) return false;
  for (std::size_t I = 1; I < Text.size(); ++I)
    if (!IsDigit(Text[I])) return false;
  return true;
}

bool TFeatureMatrix::IsFloatText(const String& Text) {
  return detail::WalkFloatText(Text, false, nullptr);
}

}  // namespace vyn
