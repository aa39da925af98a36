// The feature matrix: a table of objects described by typed features, kept as text and tested
// against each feature's kind on every typed access, with its own line-oriented text file.
//
//   TFeatureMatrix Matrix(nullptr);
//   Matrix.SetName(u"Samples");
//   Matrix.Resize(2, 20);                       // 2 features, 20 objects, all values empty
//   TFeatProps P;
//   ClearFeatProps(P);
//   P.FeatName = u"Width";
//   P.FeatKind = fkDouble;
//   Matrix.SetFeatProps(1, P);
//   Matrix.SetFeatValDouble(1, 5, 3.25);        // stored as the text "3.25"
//   Matrix.SetFeatValStr(1, 6, u"wide");        // EVYNDStructError:
//       // Component "Samples": feature value "wide" is not a valid floating point number
//   Matrix.Save(u"C:\\tmp\\samples.txt");
//   TFeatureMatrix Copy(nullptr);
//   Copy.Load(u"C:\\tmp\\samples.txt");          // 0
//
// Memory: the values' texts stand one after another in one store, each value holding only the
// place of its text; the room of replaced texts is taken back once they fill half of the store.
//
// Indices: features 1..NFeatures, objects 1..NObjects. Out-of-range indices never raise: getters
// give the empty text, 0 or tsUndefined, setters and clearers do nothing, Fill gives false.
// Kind and value errors raise EVYNDStructError "Component \"Name\": <text>" and leave the matrix
// unchanged. Every mutation fires OnChange (Assign does not).
//
// Numbers: integer values are decimal texts; floating-point values are read with StrToFloat and
// written with FloatToStr (convert.h), the platform's text forms, whose decimal separator is
// always "." on this platform (the process locale is not consulted).
//
// File format (text lines ended by CR LF, items separated by one blank):
//   #featdef <features> 1
//   <i> fplFeatNum <number>          six lines per feature i = 1..features
//   <i> fplFeatName <name>
//   <i> fplFeatKind <fkUndefined|fkInteger|fkDouble|fkString|fkTriState>
//   <i> fplComment <comment>
//   <i> fplPresets <presets>
//   <i> fplSorted <TRUE|FALSE>
//   #featvals <features> <objects>
//   <feature> <object> <value>       for each object, each feature with a non-empty value
//   #featend
// Keywords are read without regard to ASCII case. A name or comment longer than its field is cut
// to 20 or 60 characters, and blanks the cut leaves at its end are dropped.
//
// Texts the file keeps. Each value and definition field stands on one line, so the file could not
// give back a text holding a line break (CR or LF) or an unpaired surrogate (written as U+FFFD).
// Such texts are refused where they enter: SetFeatValStr, Fill and SetFeatProps raise
// EVYNDStructError and change nothing, for example
//   Component "Samples": feature 2, object 7: a value with a line break cannot be saved
// (Fill and SetFeatProps name the feature only; "a name", "a comment" and "preset values" stand
// for the definition fields; the reasons are "with a line break" and "with an unpaired
// surrogate"). Blanks are the format's separators: the reader strips them from both ends of a
// value and from the end of a definition field, so such blanks, which a matrix holds in memory
// as given, do not come back from its file.
// A kind outside TFeatKind is the one thing saved otherwise: as fkUndefined.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "vyn/core/changenotify.h"
#include "vyn/core/sharedtypes.h"
#include "vyn/platform/classes.h"
#include "vyn/platform/export.h"
#include "vyn/platform/strings.h"
#include "vyn/platform/textfile.h"
#include "vyn/platform/types.h"

namespace vyn {

// The kind of a feature's values.
enum TFeatKind : Byte {
  fkUndefined,  // no typed access; reading the text raises
  fkInteger,    // decimal 32-bit integers; default "0"
  fkDouble,     // floating-point numbers; default "0"
  fkString,     // any text; default ""
  fkTriState,   // "true", "false" or "" in any case; default ""
};

// The definition of one feature.
struct TFeatProps {
  Integer FeatNum = 0;     // user-assigned number, searched by FindFeatNum
  TShortStr<20> FeatName;  // searched by FindFeatName
  TFeatKind FeatKind = fkUndefined;
  TShortStr<60> Comment;
  String PresetValues;      // stored and saved, never interpreted
  bool Sorted = false;      // stored and saved, never interpreted
  void* GUIElem = nullptr;  // the application's; neither dereferenced, saved nor loaded
};

// Sets FeatNum 0, FeatName "undefined", FeatKind fkUndefined, Comment and PresetValues empty,
// Sorted false and GUIElem null.
VYN_API void ClearFeatProps(TFeatProps& FeatProps);

// The display names of the kinds: "undefined", "integer", "double", "string", "tristate".
// The file format uses its own names ("fkUndefined" ...), not these.
extern VYN_API const TStaticArray<std::u16string_view, fkUndefined, fkTriState> FEATKINDIDS;

class VYN_API TFeatureMatrix : public TChangeNotifier<TComponent> {
 public:
  // An empty matrix (0 features, 0 objects) without an OnChange handler.
  explicit TFeatureMatrix(TComponent* AOwner);

  // 0 features, 0 objects; fires OnChange.
  void Clear();

  Integer GetNFeats() const { return FNFeats; }
  Integer GetNObjs() const { return FNObjs; }
  Integer NFeatures() const { return FNFeats; }
  Integer NObjects() const { return FNObjs; }
  // Resize with the other count kept: definitions and values that remain keep their contents;
  // added features get an all-zero definition (number 0, empty name, fkUndefined, nothing else),
  // added values are empty. A negative count is taken as 0. Fires OnChange. On memory shortage
  // raises EVYNDStructError "not enough memory on heap" and leaves the matrix unchanged; a growth
  // larger than the memory the process can get (detail/memorybudget.h) is such a shortage at once,
  // without being tried.
  void SetNFeats(Integer N);
  void SetNObjs(Integer N);
  // Sets both counts as SetNFeats and SetNObjs do, fires OnChange and returns true. On memory
  // shortage (as SetNFeats describes it) returns false without an event and leaves the matrix
  // unchanged.
  bool Resize(Integer NFeats, Integer NObjs);

  // A copy of the definition of feature fix; out of range: a record as ClearFeatProps sets it.
  TFeatProps GetFeatProps(Integer fix) const;
  TFeatProps FeatProps(Integer fix) const { return GetFeatProps(fix); }
  // Replaces the definition of feature fix (the values are not checked against a new kind);
  // fires OnChange. Out of range does nothing. A name, comment or preset text that the file
  // cannot keep (see above) raises "feature <fix>: a name with a line break cannot be saved" and
  // the like, and changes nothing.
  void SetFeatProps(Integer fix, const TFeatProps& FeatProps);

  // The value text; empty out of range. Raises "feature <fix> is undefined" for kind fkUndefined.
  String GetFeatValStr(Integer fix, Integer obj) const;
  String FeatVal(Integer fix, Integer obj) const { return GetFeatValStr(fix, obj); }
  // Stores FeatVal after testing it against the kind, then fires OnChange; out of range does
  // nothing. fkUndefined raises "feature <fix> is undefined"; fkInteger accepts the empty text or
  // a text passing the integer test (an optional sign, then digits; no blanks), else raises
  // 'feature value "<FeatVal>" is not a valid integer number'; fkDouble accepts the empty text or
  // a text passing the float test (see IsFloatText), else raises 'feature value "<FeatVal>" is
  // not a valid floating point number'; fkString accepts any text; fkTriState accepts "true",
  // "false" or "" in any case and stores it unchanged, else raises 'feature value "<FeatVal>" is
  // not a valid tri-state value'. A text that passes its kind's test but that the file cannot
  // keep (see above) raises "feature <fix>, object <obj>: a value with a line break cannot be
  // saved" and the like. A kind outside TFeatKind stores nothing but still fires.
  void SetFeatValStr(Integer fix, Integer obj, const String& FeatVal);

  // The value as a 32-bit integer widened to 64 bits; 0 out of range. A text failing the integer
  // test (the empty text included) raises "feature is not an integer"; a text passing it but
  // outside the 32-bit range raises the platform's EConvertError.
  Int64 GetFeatValInt(Integer fix, Integer obj) const;
  Int64 FeatValAsInt(Integer fix, Integer obj) const { return GetFeatValInt(fix, obj); }
  // Stores the decimal text of FeatVal (the full 64-bit value) and fires OnChange; out of range
  // does nothing. Kinds fkUndefined and fkTriState raise "feature is not of numeric or string
  // type". A double feature stores the integer text too.
  void SetFeatValint(Integer fix, Integer obj, Int64 FeatVal);

  // The value as a double; 0 out of range. A text failing the float test raises "feature is not
  // a floating point number"; a text passing it that StrToFloat rejects ("12ab", "1.5E", "1E400")
  // raises the platform's EConvertError.
  Double GetFeatValDouble(Integer fix, Integer obj) const;
  Double FeatValAsDouble(Integer fix, Integer obj) const { return GetFeatValDouble(fix, obj); }
  // Stores FloatToStr(FeatVal) (15 significant digits, "." as decimal separator) and fires
  // OnChange; out of range does nothing. Kinds other than fkDouble and fkString raise "feature is
  // not a floating point or string type". Not-a-number and the infinities are stored as "NAN",
  // "INF" and "-INF", which GetFeatValDouble then refuses.
  void SetFeatValDouble(Integer fix, Integer obj, Double FeatVal);

  // The value as a tri-state by StrToTriState; tsUndefined out of range. A text that is not
  // "true", "false" or "" in any case raises "feature is not a tri-state value".
  TTriState GetFeatValTriState(Integer fix, Integer obj) const;
  TTriState FeatValAsTriState(Integer fix, Integer obj) const {
    return GetFeatValTriState(fix, obj);
  }
  // Stores TriStateToStr(FeatVal, 0) ("false", "true" or "") and fires OnChange; out of range does
  // nothing. Kinds other than fkTriState and fkString raise "feature is not a tri-state or string
  // type".
  void SetFeatValTriState(Integer fix, Integer obj, TTriState FeatVal);

  // Gives every object of feature fix the value FeatVal, fires OnChange once and returns true;
  // false for an out-of-range fix. The text is tested as by SetFeatValStr, except that the empty
  // text fails the integer and float tests here; a text the file cannot keep raises as in
  // SetFeatValStr, naming the feature only.
  bool Fill(Integer fix, const String& FeatVal);
  // Integer feature only, else raises "feature <fix> is not an integer number".
  bool Fill(Integer fix, Int64 FeatVal);
  bool Fill(Integer fix, Integer FeatVal) { return Fill(fix, Int64{FeatVal}); }
  // Double feature only, else raises "feature <fix> is not floating point number".
  bool Fill(Integer fix, Double FeatVal);
  // Tri-state feature only, else raises "feature <fix> is not a tri-state value".
  bool Fill(Integer fix, TTriState FeatVal);

  // The index of the first feature whose name equals Name with ASCII case folded; -1 if none.
  Integer FindFeatName(const String& Name) const;
  // The index of the first feature whose FeatNum is Num; -1 if none.
  Integer FindFeatNum(Integer Num) const;

  // obj in 1..NObjects: a new object is inserted before obj (appending is not possible) and set
  // to the kind defaults. Fires OnChange three times (resize, clearing, end). Otherwise nothing.
  void InsertObject(Integer obj);
  // obj in 1..NObjects: later objects move one down. Fires OnChange twice. Otherwise nothing.
  void RemoveObject(Integer obj);
  // feat in 1..NFeatures + 1 (appending is possible): a new feature is inserted before feat with
  // empty values and a definition as ClearFeatProps sets it (named "undefined"). Fires OnChange
  // twice. Otherwise nothing. Features cannot be removed.
  void InsertFeature(Integer feat);
  // Sets every value of object obj to its kind's default: "0" for fkInteger and fkDouble, "" for
  // fkString, fkTriState and fkUndefined; values of kinds outside TFeatKind stay. Fires OnChange;
  // out of range does nothing.
  void ClearObject(Integer obj);
  // Sets every value of feature feat to its kind's default; fires OnChange; out of range does
  // nothing.
  void ClearFeature(Integer feat);
  // Copies every value of object Source to object Target; fires OnChange; does nothing when
  // either is out of range.
  void CopyObject(Integer Source, Integer Target);
  // ClearObject for every object (OnChange once per object).
  void ResetToDefault();

  // Writes the matrix to the file FName. The text goes to a new temporary file in the same
  // directory first, which then replaces FName in one step, so a failure never destroys an
  // existing FName (the temporary file is removed). The new file takes the permissions of the
  // file it replaces, else those a new file gets. Raises EInOutError on failure.
  void Save(const String& FName);
  // Writes the format above at the current position of F (open for output). Raises EInOutError.
  void SaveToOpenFile(TextFile& F) const;
  // Reads the file FName with LoadFromOpenFile. Returns 0 when a section was read, -1 when the
  // file does not exist, -2 when it holds no feature section, -3 on a read or conversion error or
  // a matrix too large for memory (a file that cannot be opened included; the matrix is then
  // unchanged, as it is for -1). Never raises.
  Integer Load(const String& FName);
  // Reads the format above from the current position of F (open for input), up to the end of the
  // values section, into a new matrix that then replaces this one: OnChange fires twice (for the
  // clearing and at the end). Returns 0 when a "featdef" or "featvals" section was met, and -1
  // when none was (the matrix is then empty). Returns -2, with the matrix unchanged and no event,
  // on a read or conversion error, a negative count, or counts whose matrix (all definitions and
  // features x objects values, held whether set or not) is larger than the memory the process
  // can get; F then stands where reading stopped. The counts are checked before anything is
  // allocated for them, and storage grows with the file: room for the values is taken up to what
  // the file's size could hold (a byte gives at most one character, a value line takes at least
  // four bytes) and grows as definitions and values are read, reaching the declared counts only
  // once the sections have been read whole.
  // Never raises.
  Integer LoadFromOpenFile(TextFile& F);

  // From a TFeatureMatrix: its counts, definitions, values and OnChange handler; no event.
  // Otherwise as TPersistent::Assign.
  void Assign(const TPersistent* Source) override;
  // Into a TFeatureMatrix Dest: Dest takes this matrix as by Dest->Assign(this). Otherwise as
  // TPersistent::AssignTo.
  void AssignTo(TPersistent* Dest) const override;

  // The float text test of double features: after upper-casing, optional blanks, an optional sign,
  // digits with an optional "." and fraction, an optional "E" with optional sign and at most the
  // exponent 4200; the test accepts as soon as such a prefix ends, so "12ab", "1." and "1E" pass,
  // and "." passes too. The empty text, "+", "E5" and "1..2" fail.
  static bool IsFloatText(const String& Text);
  // The integer text test: not empty, the first character "+", "-" or a digit, every further one
  // a digit, and a text of one character a digit. No blanks.
  static bool IsIntegerText(const String& Text);

 private:
  // A value: the place of its text in FTexts. No two values share their text; an empty value
  // starts at 0.
  struct TCell {
    std::size_t Start = 0;
    std::size_t Length = 0;
  };
  using TColumn = std::vector<TCell>;  // [object - 1]
  struct TLoaded;                      // what a load builds before it replaces the matrix

  bool InRange(Integer fix, Integer obj) const {
    return fix >= 1 && fix <= FNFeats && obj >= 1 && obj <= FNObjs;
  }
  // The value of (fix, obj), in range; valid until the values change.
  std::u16string_view Value(Integer fix, Integer obj) const noexcept {
    const TCell& C = FCells[std::size_t(fix) - 1][std::size_t(obj) - 1];
    return {FTexts.data() + C.Start, C.Length};
  }
  // Makes the value of (fix, obj), in range, Text. Raises std::bad_alloc and changes nothing when
  // memory runs out. Text may lie in FTexts only where RoomForTexts has made room for it.
  void StoreValue(Integer fix, Integer obj, std::u16string_view Text);
  // Gives every object of feature fix, in range, the value Text, as StoreValue.
  void FillValues(Integer fix, std::u16string_view Text);
  // Room in FTexts for Extra more characters, so that appending them cannot fail: taken by
  // compacting when at least half of FTexts is unused, else by growing. Raises std::bad_alloc
  // and changes nothing when memory runs out.
  void RoomForTexts(std::size_t Extra);
  // Rebuilds FTexts from the values alone, with room for Extra more characters.
  void CompactTexts(std::size_t Extra);
  // Bytes of the storage of NFeats definitions and NFeats x NObjs values, saturated.
  static std::uint64_t StorageBytes(std::uint64_t NFeats, std::uint64_t NObjs) noexcept;
  // Resizes definitions and values; leaves everything unchanged when it throws std::bad_alloc.
  void ResizeStorage(Integer NFeats, Integer NObjs);
  void CopyFrom(const TFeatureMatrix& Source);
  [[noreturn]] void Fail(const String& Text) const;
  // ResizeStorage (negative counts as 0) that answers false when memory runs out; fires nothing.
  bool TryResizeStorage(Integer NFeats, Integer NObjs);
  // The same, raising "not enough memory on heap" when memory runs out.
  void GrowOrFail(Integer NFeats, Integer NObjs);
  // Raises the message described above when the file cannot keep Text; obj 0 names no object.
  void CheckSavable(Integer fix, Integer obj, const char16_t* What, std::u16string_view Text) const;

  Integer FNFeats = 0;
  Integer FNObjs = 0;
  std::vector<TFeatProps> FFeatProps;
  std::vector<TColumn> FCells;  // [feature - 1]
  String FTexts;                // the values' texts one after another, and texts no longer used
  std::size_t FUnused = 0;      // characters of FTexts that no value uses
};

}  // namespace vyn
