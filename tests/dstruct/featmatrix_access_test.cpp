// TFeatureMatrix's typed access, text tests and structure (growing, inserting, removing, finding,
// clearing), against hand-worked values, snapshots and the messages its header documents.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "vyn/core/errors.h"
#include "vyn/dstruct/featmatrix.h"
#include "vyn/platform/convert.h"
#include "vyn/platform/strings.h"

#include "tests/support/featmatrix_fixture.h"

namespace vyn {
namespace {

using testutil::ErrorOf;
using testutil::MakeAllKinds;
using testutil::Props;
using testutil::Snap;
using testutil::TSnapshot;

// -------------------------------------------------------------------------------------------------
// Text tests

TEST(TFeatureMatrix, FloatTextTest) {
  // Valid means the text starts with a number. Trailing text such as "12ab", "1,5" or "1E" is
  // allowed, and so are a leading space and a lone ".". The exponent limit holds even with leading
  // zeros: "1E+0004200" passes and "1E4201" fails.
  const struct {
    const char16_t* Text;
    bool Valid;
  } Rows[] = {
      {u"1", true},       {u"-1.5", true},     {u"+.5", true},        {u" 2", true},
      {u"1.", true},      {u".", true},        {u"1e5", true},        {u"1E-5", true},
      {u"1E", true},      {u"12ab", true},     {u"1,5", true},        {u"1 x", true},
      {u"1.5e3.", true},  {u"1E4200", true},   {u"1E+0004200", true}, {u"", false},
      {u"+", false},      {u"-", false},       {u" ", false},         {u"E5", false},
      {u"abc", false},    {u"+-1", false},     {u"+ 1", false},       {u"1..2", false},
      {u"1.5.", false},   {u"1E 5", false},    {u"1E.5", false},      {u"1Ee", false},
      {u"1E4201", false}, {u"1E99999", false}, {u"1E+-5", false},     {u",5", false},
  };
  for (const auto& Row : Rows) {
    SCOPED_TRACE(StringToUtf8(Row.Text));
    EXPECT_EQ(TFeatureMatrix::IsFloatText(Row.Text), Row.Valid);
  }
}

// Only an optional sign followed by digits passes. No spaces are allowed anywhere, any number of
// digits is accepted, and a non-ASCII digit is refused.
TEST(TFeatureMatrix, IntegerTextTest) {
  const struct {
    const char16_t* Text;
    bool Valid;
  } Rows[] = {
      {u"0", true},    {u"7", true},           {u"+7", true},  {u"-12", true},
      {u"0012", true}, {u"99999999999", true}, {u"", false},   {u"+", false},
      {u"-", false},   {u" 1", false},         {u"1 ", false}, {u"1-", false},
      {u"1.0", false}, {u"--1", false},        {u"a", false},  {u"\u0661", false},
  };
  for (const auto& Row : Rows) {
    SCOPED_TRACE(StringToUtf8(Row.Text));
    EXPECT_EQ(TFeatureMatrix::IsIntegerText(Row.Text), Row.Valid);
  }
}

// -------------------------------------------------------------------------------------------------
// Typed access

TEST(TFeatureMatrix, SetFeatValStrChecksTheKind) {
  // Going by the messages, feature 1 is an integer, 2 a float, 3 a string, 4 a tri-state and 5
  // undefined. Empty text is accepted for every kind, and tri-state text must be true or false in
  // any letter case, with no spaces.
  const struct {
    Integer Fix;
    const char16_t* Value;
    const char16_t* Error;  // nullptr: stored
  } Rows[] = {
      {1, u"42", nullptr},
      {1, u"", nullptr},
      {1, u"4 2", u"feature value \"4 2\" is not a valid integer number"},
      {1, u"+", u"feature value \"+\" is not a valid integer number"},
      {2, u"1.5E3", nullptr},
      {2, u"", nullptr},
      {2, u"12ab", nullptr},
      {2, u"ab", u"feature value \"ab\" is not a valid floating point number"},
      {3, u"anything at all", nullptr},
      {4, u"TRUE", nullptr},
      {4, u"False", nullptr},
      {4, u"", nullptr},
      {4, u"yes", u"feature value \"yes\" is not a valid tri-state value"},
      {4, u" true", u"feature value \" true\" is not a valid tri-state value"},
      {5, u"x", u"feature 5 is undefined"},
  };
  for (const auto& Row : Rows) {
    SCOPED_TRACE(StringToUtf8(Row.Value));
    // Each row gets a fresh matrix, so a value stored by one row cannot affect the next.
    TFeatureMatrix M(nullptr);
    MakeAllKinds(M);
    int Events = 0;
    M.SetOnChange([&](TObject*) { ++Events; });
    const TSnapshot Before = Snap(M);
    // A stored value fires exactly one change event and reads back verbatim. A refused value
    // raises an error and leaves both the events and the snapshot untouched.
    if (Row.Error == nullptr) {
      M.SetFeatValStr(Row.Fix, 2, Row.Value);
      EXPECT_EQ(Events, 1);
      EXPECT_EQ(M.FeatVal(Row.Fix, 2), Row.Value);  // stored unchanged
    } else {
      EXPECT_EQ(ErrorOf([&] { M.SetFeatValStr(Row.Fix, 2, Row.Value); }),
                String(u"Component \"M\": ") + Row.Error);
      EXPECT_EQ(Events, 0);
      EXPECT_EQ(Snap(M), Before);
    }
  }
}

// Feature kinds come from MakeAllKinds as in the previous test.
TEST(TFeatureMatrix, TypedSettersAndGettersChecksAndMessages) {
  TFeatureMatrix M(nullptr);
  MakeAllKinds(M);
  const String P = u"Component \"M\": ";
  // Kinds a typed setter refuses.
  EXPECT_EQ(ErrorOf([&] { M.SetFeatValint(4, 1, 1); }),
            P + u"feature is not of numeric or string type");
  EXPECT_EQ(ErrorOf([&] { M.SetFeatValint(5, 1, 1); }),
            P + u"feature is not of numeric or string type");
  EXPECT_EQ(ErrorOf([&] { M.SetFeatValDouble(1, 1, 1); }),
            P + u"feature is not a floating point or string type");
  EXPECT_EQ(ErrorOf([&] { M.SetFeatValTriState(1, 1, tsTrue); }),
            P + u"feature is not a tri-state or string type");
  EXPECT_EQ(ErrorOf([&] { M.GetFeatValStr(5, 1); }), P + u"feature 5 is undefined");

  // Kinds they accept, and the texts they store.
  M.SetFeatValint(2, 1, -7);
  // A value beyond 32 bits is still stored, as its decimal text.
  M.SetFeatValint(3, 1, 5000000000);
  EXPECT_EQ(M.FeatVal(2, 1), u"-7");
  EXPECT_EQ(M.FeatVal(3, 1), u"5000000000");
  M.SetFeatValDouble(3, 2, 1.0 / 3);
  // Doubles are written with 15 significant digits and an uppercase exponent.
  EXPECT_EQ(M.FeatVal(3, 2), u"0.333333333333333");
  M.SetFeatValDouble(2, 2, 1.5e-7);
  EXPECT_EQ(M.FeatVal(2, 2), u"1.5E-7");
  EXPECT_DOUBLE_EQ(M.FeatValAsDouble(2, 2), 1.5e-7);
  for (TTriState T : {tsFalse, tsTrue, tsUndefined}) {
    M.SetFeatValTriState(3, 3, T);
    M.SetFeatValTriState(4, 3, T);
    // In a string feature, tsUndefined is stored as empty text.
    EXPECT_EQ(M.FeatVal(3, 3), (T == tsTrue ? u"true" : T == tsFalse ? u"false" : u""));
    EXPECT_EQ(M.FeatValAsTriState(4, 3), T);
  }

  // Getters: the integer test first, then the platform's conversion.
  EXPECT_THROW(M.GetFeatValInt(3, 1), EConvertError);  // 5000000000 is beyond 32 bits
  EXPECT_EQ(ErrorOf([&] { M.GetFeatValInt(1, 1); }), P + u"feature is not an integer");
  M.ClearObject(1);
  // After ClearObject, the As getter yields 0 for the integer feature.
  EXPECT_EQ(M.FeatValAsInt(1, 1), 0);
  // "12ab" passes the float test, so only the conversion raises.
  M.SetFeatValStr(2, 3, u"12ab");
  EXPECT_THROW(M.GetFeatValDouble(2, 3), EConvertError);
  // "maybe" fails both the float test and the tri-state test, so each getter raises its own
  // message.
  M.SetFeatValStr(3, 3, u"maybe");
  EXPECT_EQ(ErrorOf([&] { M.GetFeatValDouble(3, 3); }),
            P + u"feature is not a floating point number");
  EXPECT_EQ(ErrorOf([&] { M.GetFeatValTriState(3, 3); }), P + u"feature is not a tri-state value");
  M.SetFeatValStr(4, 1, u"TRUE");
  EXPECT_EQ(M.FeatValAsTriState(4, 1), tsTrue);
}

TEST(TFeatureMatrix, OutOfRangeIndicesNeverRaise) {
  TFeatureMatrix M(nullptr);
  // Five features (as the insertion test's counts show) and two objects, so features 0 and 6 and
  // objects 0 and 3 are outside the matrix.
  MakeAllKinds(M, 2);
  int Events = 0;
  M.SetOnChange([&](TObject*) { ++Events; });
  const TSnapshot Before = Snap(M);
  for (auto [Fix, Obj] :
       std::vector<std::pair<Integer, Integer>>{{0, 1}, {6, 1}, {1, 0}, {1, 3}, {-1, -1}}) {
    SCOPED_TRACE(std::to_string(Fix) + "," + std::to_string(Obj));
    // Out of range, the getters return empty, 0 or tsUndefined, and the setters do nothing.
    EXPECT_EQ(M.FeatVal(Fix, Obj), u"");
    EXPECT_EQ(M.FeatValAsInt(Fix, Obj), 0);
    EXPECT_EQ(M.FeatValAsDouble(Fix, Obj), 0.0);
    EXPECT_EQ(M.FeatValAsTriState(Fix, Obj), tsUndefined);
    M.SetFeatValStr(Fix, Obj, u"x");
    M.SetFeatValint(Fix, Obj, 1);
    M.SetFeatValDouble(Fix, Obj, 1);
    M.SetFeatValTriState(Fix, Obj, tsTrue);
  }
  M.CopyObject(3, 1);
  M.CopyObject(1, 3);
  M.CopyObject(0, 1);
  for (Integer Bad : {0, 6}) {
    EXPECT_FALSE(M.Fill(Bad, u"1"));
    EXPECT_FALSE(M.Fill(Bad, Int64{1}));
    EXPECT_FALSE(M.Fill(Bad, 1.0));
    EXPECT_FALSE(M.Fill(Bad, tsTrue));
    EXPECT_EQ(M.GetFeatProps(Bad).FeatName.ToString(), u"undefined");
    M.SetFeatProps(Bad, Props(u"x", fkString));
    M.ClearFeature(Bad);
  }
  M.ClearObject(3);
  // InsertObject refuses position count + 1, while InsertFeature accepts it; 7 is past count + 1
  // for features.
  M.InsertObject(3);  // appending objects is not possible
  M.RemoveObject(0);
  M.InsertFeature(7);
  // No event and an equal snapshot show that none of these calls changed anything.
  EXPECT_EQ(Events, 0);
  EXPECT_EQ(Snap(M), Before);
}

TEST(TFeatureMatrix, FillChecksTheKindAndFillsEveryObject) {
  const String P = u"Component \"M\": ";
  TFeatureMatrix M(nullptr);
  MakeAllKinds(M, 4);
  // Unlike SetFeatValStr, Fill refuses empty text for the integer and float kinds. The typed
  // overloads check the kind, and their messages name the feature.
  EXPECT_EQ(ErrorOf([&] { M.Fill(1, u""); }),
            P + u"feature value \"\" is not a valid integer number");
  EXPECT_EQ(ErrorOf([&] { M.Fill(2, u""); }),
            P + u"feature value \"\" is not a valid floating point number");
  EXPECT_EQ(ErrorOf([&] { M.Fill(4, u"no"); }),
            P + u"feature value \"no\" is not a valid tri-state value");
  EXPECT_EQ(ErrorOf([&] { M.Fill(5, u"x"); }), P + u"feature 5 is undefined");
  EXPECT_EQ(ErrorOf([&] { M.Fill(2, Int64{3}); }), P + u"feature 2 is not an integer number");
  EXPECT_EQ(ErrorOf([&] { M.Fill(1, 2.5); }), P + u"feature 1 is not floating point number");
  EXPECT_EQ(ErrorOf([&] { M.Fill(3, tsTrue); }), P + u"feature 3 is not a tri-state value");

  int Events = 0;
  M.SetOnChange([&](TObject*) { ++Events; });
  EXPECT_TRUE(M.Fill(1, 12));
  EXPECT_TRUE(M.Fill(2, 0.5));
  EXPECT_TRUE(M.Fill(3, u"s"));
  EXPECT_TRUE(M.Fill(4, tsFalse));
  // Fill fires one event per call, not one per object.
  EXPECT_EQ(Events, 4);
  for (Integer O = 1; O <= 4; ++O) {
    EXPECT_EQ(M.FeatValAsInt(1, O), 12);
    EXPECT_EQ(M.FeatVal(2, O), u"0.5");
    EXPECT_EQ(M.FeatVal(3, O), u"s");
    EXPECT_EQ(M.FeatValAsTriState(4, O), tsFalse);
  }
}

// -------------------------------------------------------------------------------------------------
// Structure

TEST(TFeatureMatrix, GrowingAddsAllZeroDefinitionsAndEmptyValues) {
  TFeatureMatrix M(nullptr);
  EXPECT_EQ(M.NFeatures(), 0);
  EXPECT_EQ(M.NObjects(), 0);
  // A new matrix has no features and no objects.
  M.SetNFeats(2);
  M.SetNObjs(3);
  M.SetFeatProps(1, Props(u"a", fkString));
  M.SetFeatValStr(1, 3, u"kept");
  M.SetNObjs(5);
  M.SetNFeats(3);
  // An added feature has an empty name and fkUndefined; added objects get empty values.
  const TFeatProps Added = M.GetFeatProps(3);
  EXPECT_TRUE(Added.FeatName.Empty());
  EXPECT_EQ(Added.FeatKind, fkUndefined);
  EXPECT_EQ(M.FeatVal(1, 3), u"kept");
  EXPECT_EQ(M.FeatVal(1, 5), u"");
  M.SetNObjs(2);
  M.SetNObjs(3);
  // A shrink drops values, so growing again yields empty text.
  EXPECT_EQ(M.FeatVal(1, 3), u"");  // values dropped by a shrink do not come back
  EXPECT_TRUE(M.Resize(-1, -5));    // negative counts are taken as 0
  EXPECT_EQ(M.NFeatures(), 0);
  EXPECT_EQ(M.NObjects(), 0);
}

TEST(TFeatureMatrix, InsertAndRemoveObjects) {
  TFeatureMatrix M(nullptr);
  MakeAllKinds(M, 3);
  // Feature 3 is the string feature; objects 1..3 hold "1", "2" and "3".
  for (Integer O = 1; O <= 3; ++O) M.SetFeatValStr(3, O, IntToStr(O));
  int Events = 0;
  M.SetOnChange([&](TObject*) { ++Events; });
  M.InsertObject(2);
  // Inserting an object fires three events, and removing one (below) fires two.
  EXPECT_EQ(Events, 3);
  ASSERT_EQ(M.NObjects(), 4);
  EXPECT_EQ(M.FeatVal(3, 1), u"1");
  EXPECT_EQ(M.FeatVal(3, 2), u"");
  // The inserted object gets kind defaults ("0" for integer and float, "" for string), and the
  // later objects shift up by one.
  EXPECT_EQ(M.FeatVal(1, 2), u"0");  // kind defaults
  EXPECT_EQ(M.FeatVal(2, 2), u"0");
  EXPECT_EQ(M.FeatVal(3, 3), u"2");
  EXPECT_EQ(M.FeatVal(3, 4), u"3");
  Events = 0;
  M.RemoveObject(1);
  EXPECT_EQ(Events, 2);
  ASSERT_EQ(M.NObjects(), 3);
  EXPECT_EQ(M.FeatVal(1, 1), u"0");
  EXPECT_EQ(M.FeatVal(3, 2), u"2");
  EXPECT_EQ(M.FeatVal(3, 3), u"3");
  // The first argument is the source: object 1 takes object 3's values, including its empty
  // integer value.
  M.CopyObject(3, 1);
  EXPECT_EQ(M.FeatVal(3, 1), u"3");
  EXPECT_EQ(M.FeatVal(1, 1), u"");
}

TEST(TFeatureMatrix, InsertFeatureMovesDefinitionsAndValues) {
  TFeatureMatrix M(nullptr);
  M.Resize(2, 2);
  M.SetFeatProps(1, Props(u"first", fkString, 1));
  M.SetFeatProps(2, Props(u"second", fkString, 2));
  M.SetFeatValStr(1, 1, u"a");
  M.SetFeatValStr(2, 2, u"b");
  int Events = 0;
  M.SetOnChange([&](TObject*) { ++Events; });
  // The new feature at 2 gets cleared properties named "undefined", and the old feature 2 moves to
  // 3 together with its values.
  M.InsertFeature(2);
  EXPECT_EQ(Events, 2);
  ASSERT_EQ(M.NFeatures(), 3);
  EXPECT_EQ(M.GetFeatProps(2).FeatName.ToString(), u"undefined");
  EXPECT_EQ(M.GetFeatProps(3).FeatNum, 2);
  EXPECT_EQ(M.FeatVal(3, 2), u"b");
  EXPECT_EQ(M.FeatVal(1, 1), u"a");
  M.InsertFeature(4);  // appending
  EXPECT_EQ(M.NFeatures(), 4);
  // Name search ignores case and returns -1 when nothing matches. Inserted features have FeatNum
  // 0, so FindFeatNum(0) returns the first of them, 2.
  EXPECT_EQ(M.FindFeatName(u"UNDEFINED"), 2);
  EXPECT_EQ(M.FindFeatName(u"SECOND"), 3);
  EXPECT_EQ(M.FindFeatName(u"third"), -1);
  EXPECT_EQ(M.FindFeatNum(2), 3);
  EXPECT_EQ(M.FindFeatNum(0), 2);
  EXPECT_EQ(M.FindFeatNum(5), -1);
}

// A handler that empties the matrix at the first event of an insertion finds it whole, and the
// insertion goes on without touching storage that is gone (under ASan: no use after free).
TEST(TFeatureMatrix, InsertionsSurviveAHandlerThatEmptiesTheMatrix) {
  // AtFirstEvent shows the counts have already grown, to 4 objects or 6 features, when the first
  // event fires.
  const struct {
    const char* Name;
    void (*Insert)(TFeatureMatrix&);
    std::pair<Integer, Integer> AtFirstEvent;  // features, objects
  } Rows[] = {
      {"InsertObject", [](TFeatureMatrix& M) { M.InsertObject(1); }, {5, 4}},
      {"InsertFeature", [](TFeatureMatrix& M) { M.InsertFeature(1); }, {6, 3}},
  };
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    TFeatureMatrix M(nullptr);
    MakeAllKinds(M, 3);
    M.SetFeatValStr(3, 1, u"x");
    std::vector<std::pair<Integer, Integer>> Seen;  // the counts at each event
    M.SetOnChange([&](TObject*) {
      Seen.emplace_back(M.NFeatures(), M.NObjects());
      if (Seen.size() == 1) M.Resize(0, 0);
    });
    Row.Insert(M);
    ASSERT_FALSE(Seen.empty());
    EXPECT_EQ(Seen[0], Row.AtFirstEvent);
    EXPECT_EQ(M.NFeatures(), 0);
    EXPECT_EQ(M.NObjects(), 0);
  }
}

TEST(TFeatureMatrix, FindFeatNameFoldsAsciiOnly) {
  TFeatureMatrix M(nullptr);
  M.Resize(2, 0);
  M.SetFeatProps(1, Props(u"Width", fkString));
  // Case folding covers ASCII letters only, so the non-ASCII capital does not match its lowercase
  // form, but it does match itself in an otherwise uppercase name.
  M.SetFeatProps(2, Props(u"\u00C4rger", fkString));
  EXPECT_EQ(M.FindFeatName(u"width"), 1);
  EXPECT_EQ(M.FindFeatName(u"\u00C4RGER"), 2);
  EXPECT_EQ(M.FindFeatName(u"\u00E4rger"), -1);
}

TEST(TFeatureMatrix, ClearAndResetUseKindDefaults) {
  TFeatureMatrix M(nullptr);
  MakeAllKinds(M, 2);
  TFeatProps Odd = Props(u"odd", fkString);
  for (Integer F = 1; F <= 4; ++F) M.Fill(F, F == 4 ? String(u"true") : String(u"1"));
  M.SetNFeats(6);
  Odd.FeatKind = fkString;
  M.SetFeatProps(6, Odd);
  M.Fill(6, u"kept");
  // A kind outside the enumeration makes reset skip feature 6, so it keeps "kept".
  Odd.FeatKind = static_cast<TFeatKind>(9);  // a kind outside the enumeration
  M.SetFeatProps(6, Odd);
  int Events = 0;
  M.SetOnChange([&](TObject*) { ++Events; });
  // Reset writes kind defaults ("0" for integer and float, "" for string and tri-state) and fires
  // one event per object.
  M.ResetToDefault();
  EXPECT_EQ(Events, 2);  // once per object
  for (Integer O = 1; O <= 2; ++O) {
    EXPECT_EQ(M.FeatVal(1, O), u"0");
    EXPECT_EQ(M.FeatVal(2, O), u"0");
    EXPECT_EQ(M.FeatVal(3, O), u"");
    EXPECT_EQ(M.FeatVal(4, O), u"");
    EXPECT_EQ(M.FeatVal(6, O), u"kept");
  }
  M.SetFeatValStr(6, 1, u"ignored");  // stores nothing, still fires
  EXPECT_EQ(M.FeatVal(6, 1), u"kept");
  M.Fill(3, u"z");
  // Clearing the string feature empties it for every object.
  M.ClearFeature(3);
  EXPECT_EQ(M.FeatVal(3, 2), u"");
}

TEST(TFeatureMatrix, AssignCopiesEverythingWithoutAnEvent) {
  TFeatureMatrix A(nullptr);
  MakeAllKinds(A, 2);
  A.SetFeatValStr(3, 2, u"v");
  int AEvents = 0;
  A.SetOnChange([&](TObject*) { ++AEvents; });
  TFeatureMatrix B(nullptr);
  int BEvents = 0;
  B.SetOnChange([&](TObject*) { ++BEvents; });
  // Assign copies the definitions, the values and the handler without firing either matrix's
  // handler.
  B.Assign(&A);
  EXPECT_EQ(AEvents + BEvents, 0);
  EXPECT_EQ(Snap(B), Snap(A));
  // B now carries A's handler, so B's change is counted in AEvents, while A's own value stays
  // empty.
  B.SetFeatValStr(3, 1, u"w");  // the handler came along
  EXPECT_EQ(AEvents, 1);
  EXPECT_EQ(A.FeatVal(3, 1), u"");  // storage is not shared

  TFeatureMatrix C(nullptr);
  A.AssignTo(&C);
  EXPECT_EQ(Snap(C), Snap(A));
  TComponent Other(nullptr);
  // Assigning between a matrix and a plain TComponent raises EConvertError in both directions.
  EXPECT_THROW(B.Assign(&Other), EConvertError);
  EXPECT_THROW(A.AssignTo(&Other), EConvertError);
}

TEST(TFeatureMatrix, ClearFeatPropsAndKindNames) {
  TFeatProps P;
  P.FeatNum = 3;
  P.FeatName = u"x";
  P.FeatKind = fkDouble;
  P.Comment = u"c";
  P.PresetValues = String(u"p");  // GCC 12 -Wrestrict misfires on a literal here
  P.Sorted = true;
  P.GUIElem = &P;
  // Clearing resets every field: the number to 0, the name to "undefined", the kind to
  // fkUndefined, the texts to empty, Sorted to false and GUIElem to null.
  ClearFeatProps(P);
  EXPECT_EQ(P.FeatNum, 0);
  EXPECT_EQ(P.FeatName.ToString(), u"undefined");
  EXPECT_EQ(P.FeatKind, fkUndefined);
  EXPECT_TRUE(P.Comment.Empty());
  EXPECT_EQ(P.PresetValues, u"");
  EXPECT_FALSE(P.Sorted);
  EXPECT_EQ(P.GUIElem, nullptr);
  // FEATKINDIDS maps each kind to a lowercase id.
  EXPECT_EQ(FEATKINDIDS[fkUndefined], u"undefined");
  EXPECT_EQ(FEATKINDIDS[fkTriState], u"tristate");
}

}  // namespace
}  // namespace vyn
