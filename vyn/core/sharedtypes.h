// The vocabulary the whole suite shares: the enumerations of chart and label settings, the point
// and rectangle records, the dynamic arrays, and the event and progress callback types.
//
//   TRectDouble Box;                           // all four sides 0.0
//   Box.BottomRight = TPointDouble{4.0, 3.0};  // sets Right and Bottom: the views share storage
//   TIntArray Counts(10);                      // ten zeros, indexed from 0
//   TSelectRectEvent OnSelect = [](TObject* Sender, Integer Layer, double LoX, double LoY,
//                                  double HiX, double HiY) { ... };
//
// Every enumeration is stored in one byte and numbered from 0 in the order declared. The value
// names carry a short prefix of their type and are unique across all enumerations here, so all of
// them live side by side in namespace vyn. The persistent names of the enumerations (the text
// written to and read from the library's XML-like files) and the language tables are in
// nametables.h.
//
// Dynamic arrays are std::vector: they own their elements, are indexed from 0 and zero-initialise
// the elements they gain on resize. The multi-dimensional forms are vectors of the level below
// (rows may differ in length).
//
// Event types are std::function: "assigned" means non-empty, and the object that raises the event
// is passed first as Sender. The two progress procedures of the frame (FeedBackProcType,
// TFeedbackProc) are plain function pointers, null when unassigned. TNotifyEvent is in
// vyn/platform/classes.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "vyn/platform/classes.h"
#include "vyn/platform/types.h"
#include "vyn/platform/variant.h"

namespace vyn {

// -------------------------------------------------------------------------------------------------
// Enumerations of the suite.

// How a background image fills its area: drawn once, stretched, or tiled.
enum TBkgFill : std::uint8_t { bfSimple, bfStretch, bfTile };
// What encloses a three-dimensional plot.
enum TBoundingBox : std::uint8_t { bbNone, bbFrame, bbFaces };
enum TColorScheme : std::uint8_t { csBWG, csSystem };
// Which decimal separator number input accepts.
enum TDecPSep : std::uint8_t { dsSystem, dsDot, dsComma, dsBoth };
// What the figures of a scale show.
enum TFigType : std::uint8_t { ftNoFigs, ftNum, ftTime, ftDateTime, ftUserText };
// The four scale positions of a chart.
enum TScaleType : std::uint8_t { sctXB, sctXT, sctYL, sctYR };
enum TVerticalAlignment : std::uint8_t { vaTop, vaCenter, vaBottom };
// How many digits of the year a date label shows.
enum TYearLength : std::uint8_t { ylNone, ylYY, ylYYYY };
enum TDateOrder : std::uint8_t { doMMDDYY, doDDMMYY, doYYMMDD };
// Where a time axis adds the date to its labels.
enum TDateForTime : std::uint8_t { dtNone, dtOnePerChart, dtOnePerDay, dtAllTicks };
enum TShadowStyle : std::uint8_t { ssFlying, ssBox };
// The frame styles the frame drawing routine knows.
enum TFrameStyle : std::uint8_t { fsNone, fsSimple, fsLowered, fsRaised, fsEmbossed, fsEngraved };
enum TTimeFormat : std::uint8_t { tfHHMMSS, tfHHhMM, tfAMPM };
enum TDirection : std::uint8_t { dirUpward, dirDownward, dirLeftward, dirRightward };
enum TOrientation : std::uint8_t { orVert, orHoriz };
enum TAxis : std::uint8_t { atXAxis, atYAxis, atZAxis };
// The four coordinates of a TCellPosition4D.
enum TDims : std::uint8_t { dimX, dimY, dimL, dimT };
// A truth value that may be undefined.
enum TTriState : std::uint8_t { tsFalse, tsTrue, tsUndefined };
// The crosshair modes of a chart.
enum TCrossHMode : std::uint8_t { chOff, chHoriz, chVert, chBoth, chCrossBox, chBox };
// Which coordinates of a text label follow the data it is attached to.
enum TTxtLblAttachMode : std::uint8_t { tlamNone, tlamXOnly, tlamYOnly, tlamBoth };
// The frame of a text label. tlsimple is spelled with a lower-case s.
enum TTxtLblMode : std::uint8_t { tlOff, tlsimple, tlBox, tlUnderline, tlShadow };
enum TDegreeFormat : std::uint8_t { dfDeg, dfDegMin, dfDegMinSec, dfNumeric };
// The delimiters of CSV text; the characters are in CSVDelimiters (nametables.h).
enum TCSVDelimiters : std::uint8_t { csvUnknown, csvSemicolon, csvComma, csvColon, csvTab };
enum TZoomPanMode : std::uint8_t { zpmPan, zpmColZoomLeft, zpmColZoomRight };
// The languages of the name tables; lgUnknown selects their neutral placeholders.
enum TLanguage : std::uint8_t { lgUnknown, lgEnglish, lgGerman, lgFrench, lgSpanish };
// The kinds of a value; Bool is capitalised in the identifier but persisted as "bool".
enum TVarKind : std::uint8_t { rnum, dnum, snum, inum, lnum, Bool, strg };
// The steps of drawing a rectangle with the mouse.
enum TMouseBoxState : std::uint8_t { msNormal, msFirstCorner, msRectDraw, msFinished };
// What a mouse drag does on a chart.
enum TMouseActMode : std::uint8_t {
  maNone,
  maPan,
  maPanHoriz,
  maPanVert,
  maPanGrid,
  maRubberBand,
  maZoom,
  maZoomWind,
  maZoomWindPos,
  maZoomDrag,
  maDragCrossH,
  maDragLabel,
  maRotate,
  maRotAndZoom,
  maRotXOnly,
  maRotZOnly,
  maSelectRect,
  maDrawMTrace,
  maZoomPanColors
};
enum TZoomState : std::uint8_t { zsNormal, zsDrawWin };

// -------------------------------------------------------------------------------------------------
// Enumerations of the platform's graphics that the suite persists (xmlAlignment, xmlFontStyle).

// Horizontal alignment of text.
enum TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };
// The style flags of a font, combined in a TFontStyles set.
enum TFontStyle : std::uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle, 4>;

static_assert(sizeof(TBkgFill) == 1 && sizeof(TBoundingBox) == 1 && sizeof(TColorScheme) == 1 &&
                  sizeof(TDecPSep) == 1 && sizeof(TFigType) == 1 && sizeof(TScaleType) == 1 &&
                  sizeof(TVerticalAlignment) == 1 && sizeof(TYearLength) == 1 &&
                  sizeof(TDateOrder) == 1 && sizeof(TDateForTime) == 1 &&
                  sizeof(TShadowStyle) == 1 && sizeof(TFrameStyle) == 1 &&
                  sizeof(TTimeFormat) == 1 && sizeof(TDirection) == 1 &&
                  sizeof(TOrientation) == 1 && sizeof(TAxis) == 1 && sizeof(TDims) == 1 &&
                  sizeof(TTriState) == 1 && sizeof(TCrossHMode) == 1 &&
                  sizeof(TTxtLblAttachMode) == 1 && sizeof(TTxtLblMode) == 1 &&
                  sizeof(TDegreeFormat) == 1 && sizeof(TCSVDelimiters) == 1 &&
                  sizeof(TZoomPanMode) == 1 && sizeof(TLanguage) == 1 && sizeof(TVarKind) == 1 &&
                  sizeof(TMouseBoxState) == 1 && sizeof(TMouseActMode) == 1 &&
                  sizeof(TZoomState) == 1 && sizeof(TAlignment) == 1 && sizeof(TFontStyle) == 1,
              "every enumeration is stored in one byte");

// -------------------------------------------------------------------------------------------------
// Records.

// A point with double coordinates.
struct TPointDouble {
  double X;
  double Y;
};

// A rectangle with double coordinates. TopLeft and BottomRight are not copies but views of the same
// storage as (Left, Top) and (Right, Bottom): writing TopLeft.X writes Left and the other way
// round. The views are members of an anonymous union; reading a side through the other view relies
// on type punning through unions, which GCC and Clang document as supported. In constant
// expressions only the view that was written may be read.
//
// The constructors exist because a union cannot be brace-initialised field by field without
// nested braces; a default-constructed rectangle has all four sides 0.0.
//
//   TRectDouble R(1.0, 2.0, 3.0, 4.0);   // Left, Top, Right, Bottom
//   R.TopLeft.Y == 2.0;
struct TRectDouble {
  constexpr TRectDouble() : Left(0.0), Top(0.0), Right(0.0), Bottom(0.0) {}
  constexpr TRectDouble(double ALeft, double ATop, double ARight, double ABottom)
      : Left(ALeft), Top(ATop), Right(ARight), Bottom(ABottom) {}

  __extension__ union {
    struct {
      double Left;
      double Top;
      double Right;
      double Bottom;
    };
    struct {
      TPointDouble TopLeft;
      TPointDouble BottomRight;
    };
  };
};

// A point that carries a flag word and a colour.
struct TColoredPoint {
  double X;
  double Y;
  Word Flag;
  TColor Color;
};

// A position in a four-dimensional cell space; TDims names the coordinates.
struct TCellPosition4D {
  Integer X;
  Integer Y;
  Integer L;
  Integer T;
};

// A point of the platform's graphics, in pixels.
struct TPoint {
  Integer X;
  Integer Y;
};

using TQuad = std::array<TPoint, 4>;
using TBuf4096 = std::array<Byte, 4096>;
using TBuf16K = std::array<Byte, 16384>;

// An open-ended run of bytes in memory that the caller owns. It is an array of unknown bound, so it
// can never hold storage of its own: a parameter declared `TDataBuffer Buf` is a `Byte*` to the
// first byte, and a `TDataBuffer&` binds to any byte array. Its length is whatever the caller's
// memory holds; it is always passed alongside.
using TDataBuffer = Byte[];

// -------------------------------------------------------------------------------------------------
// Dynamic arrays (TBytes is in vyn/platform/types.h).

// Truth values, one per element. This is std::vector<bool>: elements are read and written through
// the index operator (A[I] = true; if (A[I]) ...), but they are packed bits, so an element cannot
// be bound to a bool& and there is no data() pointer.
using TBoolArray = std::vector<bool>;
using TBool2DArray = std::vector<TBoolArray>;
using TIntArray = std::vector<Integer>;
using TInt2DArray = std::vector<TIntArray>;
using TInt3DArray = std::vector<TInt2DArray>;
using TInt4DArray = std::vector<TInt3DArray>;
using TSingleArray = std::vector<Single>;
using TDoubleArray = std::vector<double>;
using TDouble2DArray = std::vector<TDoubleArray>;
using TDouble3DArray = std::vector<TDouble2DArray>;
using TDouble4DArray = std::vector<TDouble3DArray>;
using TPDblArray = std::vector<TPointDouble>;
using TStrArray = std::vector<String>;
// Variants; elements gained on resize are Empty.
using TVariantArray = std::vector<Variant>;

// -------------------------------------------------------------------------------------------------
// Event and progress callback types.

// A chart was zoomed or panned.
using TZoomPanEvent = std::function<void(TObject* Sender)>;
// The user selected the rectangle LoX..HiX, LoY..HiY (in data coordinates) on layer Layer.
using TSelectRectEvent = std::function<void(TObject* Sender, Integer Layer, double LoX, double LoY,
                                            double HiX, double HiY)>;
// A rubber-band action of the mouse at APoint (in pixels).
using TOnRubberBandActionEvent = std::function<void(TObject* Sender, const TPoint& APoint)>;
// A sort reports an exchange of the items index1 and index2 within the range first..last;
// ExchgWhat is a code the raising sort defines.
using TSortExchgEvent = std::function<void(TObject* Sender, Byte ExchgWhat, Integer index1,
                                           Integer index2, Integer first, Integer last)>;
// A long operation reports its progress in percent. Values may exceed 100 where the operation
// cannot know its total work in advance (a sort that needs extra passes).
using TOnPercentDoneEvent = std::function<void(TObject* Sender, Integer PercentDone)>;
// A long operation asks whether to stop; the handler sets Abort to true to request it.
using TOnCheckAbortEvent = std::function<void(TObject* Sender, bool& Abort)>;
// The progress procedure of client computations (the type of MathFeedBackProc): receives the
// current state count.
using FeedBackProcType = void (*)(double StateCnt);
// The progress procedure of long file operations: receives the state count (for example the lines
// counted so far) and the share done in percent.
using TFeedbackProc = void (*)(TObject* Sender, double StateCnt, double PercentDone);

}  // namespace vyn
