// The shared types: callback signatures, one-byte enumerations in order, record field order and
// TRectDouble's views, against their declarations in the header.
#include "vyn/core/sharedtypes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace vyn {
namespace {

// The callback types take the parameters of their declaration, Sender first; by-reference
// parameters must stay references so that handlers can answer through them.
static_assert(std::is_same_v<TZoomPanEvent, std::function<void(TObject*)>>);
// is_same_v demands the exact type, so changing any parameter breaks the build here rather than at
// a call site, as does reordering one or turning a double into float: Integer first, then four
// doubles.
static_assert(
    std::is_same_v<TSelectRectEvent,
                   std::function<void(TObject*, Integer, double, double, double, double)>>);
static_assert(
    std::is_same_v<TOnRubberBandActionEvent, std::function<void(TObject*, const TPoint&)>>);
// The parameters are one Byte followed by four Integers; widening the Byte to Integer would also
// fail this check.
static_assert(
    std::is_same_v<TSortExchgEvent,
                   std::function<void(TObject*, Byte, Integer, Integer, Integer, Integer)>>);
static_assert(std::is_same_v<TOnPercentDoneEvent, std::function<void(TObject*, Integer)>>);
// Dropping the & from bool& would make is_same_v false and stop the build.
static_assert(std::is_same_v<TOnCheckAbortEvent, std::function<void(TObject*, bool&)>>);
// These are plain function pointers, not std::function, so only free functions or captureless
// lambdas convert to them.
static_assert(std::is_same_v<FeedBackProcType, void (*)(double)>);
static_assert(std::is_same_v<TFeedbackProc, void (*)(TObject*, double, double)>);

// TDataBuffer never owns storage: a parameter of that type is a pointer to the caller's bytes.
static_assert(std::is_unbounded_array_v<TDataBuffer>);
// A function parameter of array type is adjusted to a pointer to its element, so this holds
// exactly when TDataBuffer is an array of Byte.
static_assert(std::is_same_v<void(TDataBuffer), void(Byte*)>);

// One row per enumeration; the name feeds SCOPED_TRACE so a failure says which enumeration broke.
struct EnumRow {
  const char* Name;
  std::size_t Size;
  // The braced lists convert each enumerator to long long implicitly, which compiles only while
  // the enumerations stay unscoped.
  std::vector<long long> Ordinals;  // of the values, in the order they are declared
};

TEST(SharedTypes, EnumerationsAreOneByteAndNumberedInOrder) {
  const EnumRow Rows[] = {
      {"TBkgFill", sizeof(TBkgFill), {bfSimple, bfStretch, bfTile}},
      {"TBoundingBox", sizeof(TBoundingBox), {bbNone, bbFrame, bbFaces}},
      {"TColorScheme", sizeof(TColorScheme), {csBWG, csSystem}},
      {"TDecPSep", sizeof(TDecPSep), {dsSystem, dsDot, dsComma, dsBoth}},
      {"TFigType", sizeof(TFigType), {ftNoFigs, ftNum, ftTime, ftDateTime, ftUserText}},
      {"TScaleType", sizeof(TScaleType), {sctXB, sctXT, sctYL, sctYR}},
      {"TVerticalAlignment", sizeof(TVerticalAlignment), {vaTop, vaCenter, vaBottom}},
      {"TYearLength", sizeof(TYearLength), {ylNone, ylYY, ylYYYY}},
      {"TDateOrder", sizeof(TDateOrder), {doMMDDYY, doDDMMYY, doYYMMDD}},
      {"TDateForTime", sizeof(TDateForTime), {dtNone, dtOnePerChart, dtOnePerDay, dtAllTicks}},
      {"TShadowStyle", sizeof(TShadowStyle), {ssFlying, ssBox}},
      {"TFrameStyle",
       sizeof(TFrameStyle),
       {fsNone, fsSimple, fsLowered, fsRaised, fsEmbossed, fsEngraved}},
      {"TTimeFormat", sizeof(TTimeFormat), {tfHHMMSS, tfHHhMM, tfAMPM}},
      {"TDirection", sizeof(TDirection), {dirUpward, dirDownward, dirLeftward, dirRightward}},
      {"TOrientation", sizeof(TOrientation), {orVert, orHoriz}},
      {"TAxis", sizeof(TAxis), {atXAxis, atYAxis, atZAxis}},
      {"TDims", sizeof(TDims), {dimX, dimY, dimL, dimT}},
      {"TTriState", sizeof(TTriState), {tsFalse, tsTrue, tsUndefined}},
      {"TCrossHMode", sizeof(TCrossHMode), {chOff, chHoriz, chVert, chBoth, chCrossBox, chBox}},
      {"TTxtLblAttachMode", sizeof(TTxtLblAttachMode), {tlamNone, tlamXOnly, tlamYOnly, tlamBoth}},
      {"TTxtLblMode", sizeof(TTxtLblMode), {tlOff, tlsimple, tlBox, tlUnderline, tlShadow}},
      {"TDegreeFormat", sizeof(TDegreeFormat), {dfDeg, dfDegMin, dfDegMinSec, dfNumeric}},
      {"TCSVDelimiters",
       sizeof(TCSVDelimiters),
       {csvUnknown, csvSemicolon, csvComma, csvColon, csvTab}},
      {"TZoomPanMode", sizeof(TZoomPanMode), {zpmPan, zpmColZoomLeft, zpmColZoomRight}},
      {"TLanguage", sizeof(TLanguage), {lgUnknown, lgEnglish, lgGerman, lgFrench, lgSpanish}},
      {"TVarKind", sizeof(TVarKind), {rnum, dnum, snum, inum, lnum, Bool, strg}},
      {"TMouseBoxState", sizeof(TMouseBoxState), {msNormal, msFirstCorner, msRectDraw, msFinished}},
      {"TMouseActMode",
       sizeof(TMouseActMode),
       {maNone, maPan, maPanHoriz, maPanVert, maPanGrid, maRubberBand, maZoom, maZoomWind,
        maZoomWindPos, maZoomDrag, maDragCrossH, maDragLabel, maRotate, maRotAndZoom, maRotXOnly,
        maRotZOnly, maSelectRect, maDrawMTrace, maZoomPanColors}},
      {"TZoomState", sizeof(TZoomState), {zsNormal, zsDrawWin}},
      {"TAlignment", sizeof(TAlignment), {taLeftJustify, taRightJustify, taCenter}},
      {"TFontStyle", sizeof(TFontStyle), {fsBold, fsItalic, fsUnderline, fsStrikeOut}},
  };
  // Each row is checked on its own, so one faulty enumeration does not hide the others.
  for (const EnumRow& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    // Size comes from sizeof, so an enumeration whose underlying type grows past one byte fails
    // here.
    EXPECT_EQ(Row.Size, 1u);
    for (std::size_t I = 0; I < Row.Ordinals.size(); ++I) {
      // Each value must equal its index. For example, dsComma at index 2 must be 2, so a gap or a
      // swap in the header fails as "value #2".
      EXPECT_EQ(Row.Ordinals[I], static_cast<long long>(I)) << "value #" << I;
    }
  }
  // The loop stops at the last listed value, so this catches a value added after maZoomPanColors:
  // the last ordinal is 18, which makes 19 modes.
  EXPECT_EQ(Ord(maZoomPanColors) + 1, 19);  // the mouse action modes number 19
}

// One side of a TRectDouble, written through one view and read through both.
struct RectRow {
  const char* Name;
  // A callable per row lets each row write a different member through a different view.
  std::function<void(TRectDouble&)> Write;
  // Only one side differs from (1, 2, 3, 4) in each row, so a view aliased to the wrong side shows
  // as two wrong values.
  double Left, Top, Right, Bottom;  // expected afterwards, starting from (1, 2, 3, 4)
};

TEST(TRectDouble, ViewsShareStorageWithTheSides) {
  const RectRow Rows[] = {
      {"TopLeft.X writes Left", [](TRectDouble& R) { R.TopLeft.X = 10; }, 10, 2, 3, 4},
      {"TopLeft.Y writes Top", [](TRectDouble& R) { R.TopLeft.Y = 20; }, 1, 20, 3, 4},
      {"BottomRight.X writes Right", [](TRectDouble& R) { R.BottomRight.X = 30; }, 1, 2, 30, 4},
      {"BottomRight.Y writes Bottom", [](TRectDouble& R) { R.BottomRight.Y = 40; }, 1, 2, 3, 40},
      {"whole TopLeft",
       [](TRectDouble& R) {
         // Assigning a whole point through the view must change Left and Top together and leave
         // Right and Bottom at 3 and 4.
         R.TopLeft = TPointDouble{-1, -2};
       },
       -1, -2, 3, 4},
      {"whole BottomRight",
       [](TRectDouble& R) {
         R.BottomRight = TPointDouble{-3, -4};
       },
       1, 2, -3, -4},
      {"Left is TopLeft.X", [](TRectDouble& R) { R.Left = 11; }, 11, 2, 3, 4},
      {"Top is TopLeft.Y", [](TRectDouble& R) { R.Top = 22; }, 1, 22, 3, 4},
      {"Right is BottomRight.X", [](TRectDouble& R) { R.Right = 33; }, 1, 2, 33, 4},
      {"Bottom is BottomRight.Y", [](TRectDouble& R) { R.Bottom = 44; }, 1, 2, 3, 44},
  };
  for (const RectRow& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    // Each row starts from a fresh rectangle, so an earlier row's write cannot leak into the next.
    TRectDouble R(1, 2, 3, 4);
    Row.Write(R);
    // Both views are read after every write. For example, "TopLeft.Y writes Top" expects Top and
    // TopLeft.Y to be 20, with 1, 3 and 4 elsewhere.
    EXPECT_EQ(R.Left, Row.Left);
    EXPECT_EQ(R.Top, Row.Top);
    EXPECT_EQ(R.Right, Row.Right);
    EXPECT_EQ(R.Bottom, Row.Bottom);
    EXPECT_EQ(R.TopLeft.X, Row.Left);
    EXPECT_EQ(R.TopLeft.Y, Row.Top);
    EXPECT_EQ(R.BottomRight.X, Row.Right);
    EXPECT_EQ(R.BottomRight.Y, Row.Bottom);
  }
}

TEST(TRectDouble, DefaultIsZeroAndCopiesAreIndependent) {
  // A default-constructed rectangle must have all four sides at zero.
  const TRectDouble Zero;
  EXPECT_EQ(Zero.Left, 0.0);
  EXPECT_EQ(Zero.Top, 0.0);
  EXPECT_EQ(Zero.Right, 0.0);
  EXPECT_EQ(Zero.Bottom, 0.0);

  TRectDouble A(1, 2, 3, 4);
  TRectDouble B = A;
  B.TopLeft.X = 9;  // the copy's view points into the copy, not into A
  EXPECT_EQ(B.Left, 9.0);
  EXPECT_EQ(A.Left, 1.0);
  // A is also read through its own view, so a view left pointing at the copy's storage would show
  // here.
  EXPECT_EQ(A.TopLeft.X, 1.0);
}

TEST(SharedTypes, RecordsKeepTheirFieldOrder) {
  // Distinct values per field mean any swap of fields in the declaration fails one of the checks
  // below.
  const TColoredPoint P{1.5, -2.5, 0xBEEF, 0x00112233};
  EXPECT_EQ(P.X, 1.5);
  EXPECT_EQ(P.Y, -2.5);
  EXPECT_EQ(P.Flag, 0xBEEF);
  EXPECT_EQ(P.Color, 0x00112233u);
  // 0xBEEF needs all 16 bits, and this pins Flag to exactly Word so it cannot be narrowed or
  // widened unnoticed.
  static_assert(std::is_same_v<decltype(TColoredPoint::Flag), Word>);

  const TCellPosition4D C{1, 2, 3, 4};
  EXPECT_EQ(C.X, 1);
  EXPECT_EQ(C.Y, 2);
  EXPECT_EQ(C.L, 3);
  EXPECT_EQ(C.T, 4);

  // The fourth point written must come back at index 3 with X and Y in that order.
  const TQuad Q{{{1, 2}, {3, 4}, {5, 6}, {7, 8}}};
  EXPECT_EQ(Q[3].X, 7);
  EXPECT_EQ(Q[3].Y, 8);
}

}  // namespace
}  // namespace vyn
