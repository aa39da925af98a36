/*
 * Keeps a table of typed features over objects: FFeatProps holds one definition per feature, and
 * FCells holds one column per feature with one cell per object. Each cell names a slice of the
 * single text store FTexts, and FUnused counts the characters of FTexts that no cell uses. Setters
 * test a text against the feature's kind and against CheckSavable before StoreValue writes it.
 * StoreValue overwrites in place when the new text fits, else it appends after RoomForTexts, which
 * compacts the store or grows it. Counts change through ResizeStorage, which grows before it
 * shrinks so that a failed allocation can be rolled back; TryResizeStorage and GrowOrFail turn
 * that failure into false or an EVYNDStructError.
 */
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
#include "vyn/text/format.h"
#include "vyn/text/toolbox.h"

namespace vyn {

// One display text per kind, in the enum's order from fkUndefined to fkTriState.
constexpr TStaticArray<std::u16string_view, fkUndefined, fkTriState> FEATKINDIDS = {
    {u"undefined", u"integer", u"double", u"string", u"tristate"}};

namespace {

bool KnownKind(TFeatKind K) {
  // TFeatKind is a Byte, so values above fkTriState can occur. Callers skip storing for such
  // kinds.
  return K <= fkTriState;
}

std::u16string_view DefaultValue(TFeatKind K) {
  return K == fkInteger || K == fkDouble ? u"0" : u"";
}

bool IsTriStateText(const String& Text) {
  const String L = LowerCase(Text);
  // Compared after lower-casing, so "TRUE" and "False" pass; the empty text passes too.
  return L.empty() || L == u"true" || L == u"false";
}

bool IsIntegerView(std::u16string_view Text) {
  if (Text.empty()) return false;
  const char16_t C = Text[0];
  if (!(C == u'+' || C == u'-' || IsDigit(C))) return false;
  // A lone sign fails: "+" gives false, "7" and "-12" give true.
  if (Text.size() == 1 && !IsDigit(C)) return false;
  for (std::size_t I = 1; I < Text.size(); ++I)
    if (!IsDigit(Text[I])) return false;
  return true;
}

// A growth of the storage by more bytes than this is checked against the memory the process can get
// before it is tried: far beyond any growth of everyday use, far below what could swamp the host.
constexpr std::uint64_t kAskedGrowth = std::uint64_t{64} << 20;

String Quoted(const String& S) {
  return u"\"" + S + u"\"";
}

// Why the file cannot give Text back, or null when it can: a line break would end its line, an
// unpaired surrogate is written as U+FFFD, and the reader strips blanks from the end of every
// text and from the start of a value (a definition keeps the blanks at its start).
const char16_t* Unsavable(std::u16string_view Text) {
  if (Text.find_first_of(u"\r\n") != std::u16string_view::npos) return u"with a line break";
  for (std::size_t I = 0; I < Text.size(); ++I) {
    const char16_t C = Text[I];
    // A high surrogate followed by a low one is skipped as a pair. Any other surrogate, such as
    // D800 followed by 'A', is refused.
    if (C >= 0xD800 && C <= 0xDBFF && I + 1 < Text.size() && Text[I + 1] >= 0xDC00 &&
        Text[I + 1] <= 0xDFFF) {
      ++I;
    } else if (C >= 0xD800 && C <= 0xDFFF) {
      return u"with an unpaired surrogate";
    }
  }
  return nullptr;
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
  // obj 0 names only the feature, giving for example "feature 2: a name with a line break cannot
  // be saved".
  if (obj > 0) Where += u", object " + IntToStr(obj);
  Fail(Where + u": " + What + u" " + Reason + u" cannot be saved");
}

void TFeatureMatrix::Clear() {
  FNFeats = 0;
  FNObjs = 0;
  FFeatProps.clear();
  FCells.clear();
  // Swapping with an empty string releases the capacity, which clear would keep.
  String().swap(FTexts);
  FUnused = 0;
  Changed();
}

// ---- The values' texts

void TFeatureMatrix::CompactTexts(std::size_t Extra) {
  String Texts;
  // Once this reserve succeeds, the appends stay within capacity. A memory failure therefore
  // leaves FTexts and every cell as they were.
  Texts.reserve(FTexts.size() - FUnused + Extra);  // the only step that can fail
  for (TColumn& Column : FCells) {
    for (TCell& C : Column) {
      // Empty cells keep Start 0, as TCell requires.
      if (C.Length == 0) continue;  // starts at 0 already
      const std::size_t Start = Texts.size();
      Texts.append(FTexts.data() + C.Start, C.Length);
      C.Start = Start;
    }
  }
  FTexts.swap(Texts);
  FUnused = 0;
}

void TFeatureMatrix::RoomForTexts(std::size_t Extra) {
  const std::size_t Size = FTexts.size();
  // Guards Size + Extra against overflow before it is computed.
  if (Extra > FTexts.max_size() - Size) throw std::bad_alloc();
  if (Size + Extra <= FTexts.capacity()) return;
  // Compacts when at least half the store is dead. With Size 1000 and FUnused 600, the new store
  // holds the 400 live characters plus room for Extra.
  if (FUnused >= Size / 2) {
    CompactTexts(Extra);
  } else {
    // Otherwise doubles the capacity, capped at max_size, but always takes at least Size + Extra.
    FTexts.reserve(std::max(Size + Extra, std::min(2 * FTexts.capacity(), FTexts.max_size())));
  }
}

void TFeatureMatrix::StoreValue(Integer fix, Integer obj, std::u16string_view Text) {
  TCell& C = FCells[std::size_t(fix) - 1][std::size_t(obj) - 1];
  // The new text fits in the old slice, so the slice's tail becomes unused. Replacing "12345" with
  // "7" adds 4 to FUnused.
  if (Text.size() <= C.Length) {  // in place: no other value uses this text
    // move tolerates overlap when Text itself lies in FTexts.
    std::char_traits<char16_t>::move(FTexts.data() + C.Start, Text.data(), Text.size());
    FUnused += C.Length - Text.size();
    // An emptied cell goes back to Start 0; all of its old characters now count as unused.
    if (Text.empty()) C.Start = 0;
  } else {
    // A compaction rewrites C.Start, so the old length is counted and the new start is read only
    // after this call. FCells is not reallocated, so the reference C stays valid.
    RoomForTexts(Text.size());  // may move every text, C's too
    FUnused += C.Length;
    C.Start = FTexts.size();
    FTexts.append(Text);
  }
  C.Length = Text.size();
}

void TFeatureMatrix::FillValues(Integer fix, std::u16string_view Text) {
  TColumn& Column = FCells[std::size_t(fix) - 1];
  const std::size_t N = Column.size(), Len = Text.size();
  // Guards N * Len against overflow.
  if (Len != 0 && N > FTexts.max_size() / Len) throw std::bad_alloc();
  // Room for the whole column is made at once. No StoreValue below then allocates, so the column
  // is either filled whole or left unchanged.
  RoomForTexts(N * Len);
  for (Integer O = 1; O <= FNObjs; ++O) StoreValue(fix, O, Text);
}

// ---- Counts

std::uint64_t TFeatureMatrix::StorageBytes(std::uint64_t NFeats, std::uint64_t NObjs) noexcept {
  constexpr std::uint64_t kMax = UINT64_MAX;
  constexpr std::uint64_t PerFeature = sizeof(TFeatProps) + sizeof(TColumn);
  // Each product is tested before it is made; any overflow answers UINT64_MAX, which the growth
  // test then treats as too large.
  if (NObjs != 0 && NFeats > kMax / NObjs / sizeof(TCell)) return kMax;
  const std::uint64_t Values = NFeats * NObjs * sizeof(TCell);
  if (NFeats > (kMax - Values) / PerFeature) return kMax;
  return Values + NFeats * PerFeature;
}

void TFeatureMatrix::ResizeStorage(Integer NFeats, Integer NObjs) {
  const std::size_t OldF = FCells.size(), NewF = static_cast<std::size_t>(NFeats);
  const std::size_t OldO = static_cast<std::size_t>(FNObjs), NewO = static_cast<std::size_t>(NObjs);
  const std::size_t Kept = std::min(OldF, NewF);
  const std::uint64_t Before = StorageBytes(OldF, OldO), After = StorageBytes(NewF, NewO);
  // Only a large growth asks the host what is left (a read of /proc/meminfo); a small one is tried.
  if (After > Before && After - Before > kAskedGrowth &&
      After - Before > detail::TMemoryBudget().Left())
    throw std::bad_alloc();
  // Grow first, so that a failure can be undone by cutting back what was added; shrink last,
  // which cannot fail.
  try {
    // Kept columns get their new cells first, then new columns are added at the full new height.
    if (NewO > OldO)
      for (std::size_t F = 0; F < Kept; ++F) FCells[F].resize(NewO);
    if (NewF > OldF) {
      FFeatProps.resize(NewF);
      FCells.resize(NewF);
      for (std::size_t F = OldF; F < NewF; ++F) FCells[F].resize(NewO);
    }
  } catch (...) {  // std::bad_alloc, std::length_error
    // Shrinking back to the old sizes drops only what was added, and shrinking does not allocate.
    FFeatProps.resize(OldF);
    FCells.resize(OldF);
    for (auto& Column : FCells) Column.resize(OldO);
    throw;
  }
  // The texts of the values cut off become unused.
  for (std::size_t F = 0; F < FCells.size(); ++F)
    for (std::size_t O = F < NewF ? NewO : 0; O < FCells[F].size(); ++O)
      FUnused += FCells[F][O].Length;
  FFeatProps.resize(NewF);
  FCells.resize(NewF);
  for (auto& Column : FCells) Column.resize(NewO);
  // For example, shrinking to 0 objects leaves every character unused, and the store is released.
  if (FUnused == FTexts.size()) {  // nothing used: give the room back
    String().swap(FTexts);
    FUnused = 0;
  }
  FNFeats = NFeats;
  FNObjs = NObjs;
}

bool TFeatureMatrix::TryResizeStorage(Integer NFeats, Integer NObjs) {
  try {
    // Negative counts become 0 here; ResizeStorage assumes counts that are not negative.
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
  // All three fields are checked before the assignment, so a refused field changes nothing.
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
  return String(Value(fix, obj));
}

void TFeatureMatrix::SetFeatValStr(Integer fix, Integer obj, const String& FeatVal) {
  if (!InRange(fix, obj)) return;
  const TFeatKind Kind = FFeatProps[fix - 1].FeatKind;
  switch (Kind) {
    case fkUndefined:
      // Fail never returns, so this case does not fall into fkInteger.
      Fail(u"feature " + IntToStr(fix) + u" is undefined");
    case fkInteger:
      // The empty text is allowed here; Fill rejects it.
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
  // A kind outside TFeatKind skips storing, yet Changed still fires below.
  if (KnownKind(Kind)) {
    CheckSavable(fix, obj, u"a value", FeatVal);
    StoreValue(fix, obj, FeatVal);
  }
  Changed();
}

Int64 TFeatureMatrix::GetFeatValInt(Integer fix, Integer obj) const {
  if (!InRange(fix, obj)) return 0;
  const std::u16string_view V = Value(fix, obj);
  // The empty text fails this test and raises.
  if (!IsIntegerView(V)) Fail(u"feature is not an integer");
  return StrToInt(String(V));
}

void TFeatureMatrix::SetFeatValint(Integer fix, Integer obj, Int64 FeatVal) {
  if (!InRange(fix, obj)) return;
  const TFeatKind Kind = FFeatProps[fix - 1].FeatKind;
  // fkDouble and fkString accept the integer text as well.
  if (Kind == fkUndefined || Kind == fkTriState) Fail(u"feature is not of numeric or string type");
  StoreValue(fix, obj, IntToStr(FeatVal));
  Changed();
}

Double TFeatureMatrix::GetFeatValDouble(Integer fix, Integer obj) const {
  if (!InRange(fix, obj)) return 0;
  const std::u16string_view V = Value(fix, obj);
  // The same test as IsFloatText.
  if (!detail::WalkFloatText(V, false, nullptr)) Fail(u"feature is not a floating point number");
  return StrToFloat(String(V));
}

void TFeatureMatrix::SetFeatValDouble(Integer fix, Integer obj, Double FeatVal) {
  if (!InRange(fix, obj)) return;
  const TFeatKind Kind = FFeatProps[fix - 1].FeatKind;
  if (Kind != fkDouble && Kind != fkString) Fail(u"feature is not a floating point or string type");
  StoreValue(fix, obj, FloatToStr(FeatVal));
  Changed();
}

TTriState TFeatureMatrix::GetFeatValTriState(Integer fix, Integer obj) const {
  if (!InRange(fix, obj)) return tsUndefined;
  const String V(Value(fix, obj));
  if (!IsTriStateText(V)) Fail(u"feature is not a tri-state value");
  return StrToTriState(V);
}

void TFeatureMatrix::SetFeatValTriState(Integer fix, Integer obj, TTriState FeatVal) {
  if (!InRange(fix, obj)) return;
  const TFeatKind Kind = FFeatProps[fix - 1].FeatKind;
  if (Kind != fkTriState && Kind != fkString) Fail(u"feature is not a tri-state or string type");
  StoreValue(fix, obj, TriStateToStr(FeatVal, 0));
  Changed();
}

bool TFeatureMatrix::Fill(Integer fix, const String& FeatVal) {
  if (fix < 1 || fix > FNFeats) return false;
  switch (FFeatProps[fix - 1].FeatKind) {
    case fkUndefined:
      Fail(u"feature " + IntToStr(fix) + u" is undefined");
    case fkInteger:
      // Unlike in SetFeatValStr, the empty text fails here.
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
    // fkString and kinds outside TFeatKind are filled without a test, unlike in SetFeatValStr,
    // which stores nothing for an unknown kind.
    default:
      break;
  }
  // Checked before FillValues, so a refused text changes no value.
  CheckSavable(fix, 0, u"a value", FeatVal);
  FillValues(fix, FeatVal);
  Changed();
  return true;
}

bool TFeatureMatrix::Fill(Integer fix, Int64 FeatVal) {
  if (fix < 1 || fix > FNFeats) return false;
  if (FFeatProps[fix - 1].FeatKind != fkInteger)
    Fail(u"feature " + IntToStr(fix) + u" is not an integer number");
  const String Text = IntToStr(FeatVal);
  FillValues(fix, Text);
  Changed();
  return true;
}

bool TFeatureMatrix::Fill(Integer fix, Double FeatVal) {
  if (fix < 1 || fix > FNFeats) return false;
  if (FFeatProps[fix - 1].FeatKind != fkDouble)
    Fail(u"feature " + IntToStr(fix) + u" is not floating point number");
  const String Text = FloatToStr(FeatVal);
  FillValues(fix, Text);
  Changed();
  return true;
}

bool TFeatureMatrix::Fill(Integer fix, TTriState FeatVal) {
  if (fix < 1 || fix > FNFeats) return false;
  if (FFeatProps[fix - 1].FeatKind != fkTriState)
    Fail(u"feature " + IntToStr(fix) + u" is not a tri-state value");
  const String Text = TriStateToStr(FeatVal, 0);
  FillValues(fix, Text);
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
  // Raises before anything moves, leaving the matrix as it was.
  GrowOrFail(FNFeats, FNObjs + 1);
  for (TColumn& Column : FCells)  // the new, empty value moves from the end to obj
    std::rotate(Column.begin() + (obj - 1), Column.end() - 1, Column.end());
  Changed();
  // ClearObject fires the second event, and the line after it fires the third.
  ClearObject(obj);
  Changed();
}

void TFeatureMatrix::RemoveObject(Integer obj) {
  if (obj < 1 || obj > FNObjs) return;
  for (TColumn& Column : FCells)  // obj's value moves to the end, which is cut off
    std::rotate(Column.begin() + (obj - 1), Column.begin() + obj, Column.end());
  // A shrink does not fail, and SetNObjs fires the first of the two events.
  SetNObjs(FNObjs - 1);
  Changed();
}

void TFeatureMatrix::InsertFeature(Integer feat) {
  if (feat < 1 || feat > FNFeats + 1) return;
  GrowOrFail(FNFeats + 1, FNObjs);
  // FNFeats already holds the new count. With feat 2, A B C _ becomes A _ B C: definitions are
  // moved up and columns are swapped down.
  for (Integer F = FNFeats - 1; F >= feat; --F) {
    FFeatProps[F] = std::move(FFeatProps[F - 1]);
    FCells[F].swap(FCells[F - 1]);  // the new, empty values move from the end to feat
  }
  // Overwrites the moved-from definition left at feat - 1.
  ClearFeatProps(FFeatProps[feat - 1]);
  Changed();
  Changed();
}

void TFeatureMatrix::ClearObject(Integer obj) {
  if (obj < 1 || obj > FNObjs) return;
  // Every default is at most one character, so this room lets the loop store all of them without
  // allocating.
  RoomForTexts(std::size_t(FNFeats));  // a default value is at most one character
  for (Integer F = 1; F <= FNFeats; ++F) {
    const TFeatKind Kind = FFeatProps[F - 1].FeatKind;
    // fkUndefined gets "" like fkString; kinds outside TFeatKind keep their values.
    if (KnownKind(Kind)) StoreValue(F, obj, DefaultValue(Kind));
  }
  Changed();
}

void TFeatureMatrix::ClearFeature(Integer feat) {
  if (feat < 1 || feat > FNFeats) return;
  const TFeatKind Kind = FFeatProps[feat - 1].FeatKind;
  if (KnownKind(Kind)) FillValues(feat, DefaultValue(Kind));
  Changed();
}

void TFeatureMatrix::CopyObject(Integer Source, Integer Target) {
  if (Source < 1 || Source > FNObjs || Target < 1 || Target > FNObjs) return;
  std::size_t Length = 0;
  for (const TColumn& Column : FCells) Length += Column[Source - 1].Length;
  // Value returns views into FTexts. With the room made first, appending from those views cannot
  // reallocate FTexts under them.
  RoomForTexts(Length);  // then no copy can fail or move the texts
  // Equal objects copy nothing, but the event still fires.
  if (Source != Target)
    for (Integer F = 1; F <= FNFeats; ++F) StoreValue(F, Target, Value(F, Source));
  Changed();
}

void TFeatureMatrix::ResetToDefault() {
  // Each ClearObject fires its own event.
  for (Integer O = 1; O <= FNObjs; ++O) ClearObject(O);
}

// ---- Copies

void TFeatureMatrix::CopyFrom(const TFeatureMatrix& Source) {
  if (&Source == this) return;
  // The copies are made into locals first, so a failing copy leaves this matrix unchanged; the
  // swaps after them cannot fail.
  std::vector<TFeatProps> Props = Source.FFeatProps;
  std::vector<TColumn> Cells = Source.FCells;
  String Texts = Source.FTexts;
  FFeatProps.swap(Props);
  FCells.swap(Cells);
  FTexts.swap(Texts);
  FUnused = Source.FUnused;
  FNFeats = Source.FNFeats;
  FNObjs = Source.FNObjs;
  // The handler is taken over too, and no event fires.
  SetOnChange(Source.OnChange());
}

void TFeatureMatrix::Assign(const TPersistent* Source) {
  if (const auto* M = dynamic_cast<const TFeatureMatrix*>(Source)) {
    CopyFrom(*M);
  } else {
    // A source that is not a TFeatureMatrix is left to the base class.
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
  return IsIntegerView(Text);
}

bool TFeatureMatrix::IsFloatText(const String& Text) {
  return detail::WalkFloatText(Text, false, nullptr);
}

}  // namespace vyn
