// The settings of two chart overlays: TDTLabel, how a chart labels date and time values, and
// TCrossHair, the position and look of one crosshair. Both hold settings and raise OnChange; the
// chart components draw them.
//
//   TDTLabel Dates;                               // all settings zero: tfHHMMSS, doMMDDYY, ...
//   Dates.SetDateSeparator(u'.');                 // notifies: the separator changed
//   Dates.SetDateSeparator(u'.');                 // silent: it is the same
//
//   TCrossHair Hair;                              // at (0, 0), chOff, black, solid, layer 0
//   Hair.SetCrossHMode(chBoth);
//   Hair.SetPos(2.5, 7.0);                        // both coordinates, one notification
//
// Setters store their value and then call Changed, which fires OnChange; the comment of a setter
// says when it does not. A setter of an enumeration ignores a value outside its enumeration
// (nothing is stored or notified). Assign copies every setting and the OnChange handler and fires
// nothing.
#pragma once

#include "vyn/core/changenotify.h"
#include "vyn/core/sharedtypes.h"
#include "vyn/platform/canvas.h"
#include "vyn/platform/classes.h"
#include "vyn/platform/export.h"
#include "vyn/platform/types.h"

namespace vyn {

class VYN_API TDTLabel : public TChangeNotifier<TPersistent> {
 public:
  // Every setting zero: tfHHMMSS, both separators the character of code 0, ylNone, the month as a
  // number, doMMDDYY, dtNone; no OnChange handler.
  TDTLabel() = default;

  // From another TDTLabel: every setting and the OnChange handler; no notification. Other sources
  // as TPersistent.
  void Assign(const TPersistent* Source) override;
  // Into another TDTLabel as its Assign does; other targets as TPersistent.
  void AssignTo(TPersistent* Dest) const override;

  TTimeFormat TimeFormat() const { return FTimeFormat; }
  WideChar DateSeparator() const { return FDateSeparator; }
  WideChar TimeSeparator() const { return FTimeSeparator; }
  TYearLength YearLength() const { return FYearLength; }
  // Whether the month is written as a name rather than a number.
  bool MonthName() const { return FMonthName; }
  TDateOrder DateOrder() const { return FDateOrder; }
  TDateForTime DateForTime() const { return FDateForTime; }

  // Notifies even when the format is the current one.
  void SetTimeFormat(TTimeFormat Value);
  // Store and notify only when the value differs from the current one.
  void SetDateSeparator(WideChar Value);
  void SetTimeSeparator(WideChar Value);
  void SetYearLength(TYearLength Value);
  void SetMonthName(bool Value);
  // Sets DateOrder and notifies even when the order is the current one. The name keeps its
  // historical spelling.
  void SetDAteOrder(TDateOrder Value);
  // Stores and notifies only when the value differs from the current one.
  void SetDateForTime(TDateForTime Value);

 private:
  TTimeFormat FTimeFormat = tfHHMMSS;
  WideChar FDateSeparator = 0;
  WideChar FTimeSeparator = 0;
  TYearLength FYearLength = ylNone;
  bool FMonthName = false;
  TDateOrder FDateOrder = doMMDDYY;
  TDateForTime FDateForTime = dtNone;
};

class VYN_API TCrossHair : public TChangeNotifier<TPersistent> {
 public:
  // The layers SetCrossHLayer clamps to.
  static constexpr Integer MinLayer = 1;
  static constexpr Integer MaxLayer = 2;

  // Every setting zero: at (0, 0), colour $00000000, chOff, psSolid, width 0, layer 0; no
  // OnChange handler.
  TCrossHair() = default;

  // From another TCrossHair: every setting and the OnChange handler; no notification. Other
  // sources as TPersistent.
  void Assign(const TPersistent* Source) override;
  // Into another TCrossHair as its Assign does; other targets as TPersistent.
  void AssignTo(TPersistent* Dest) const override;

  Double PosX() const { return FPosX; }
  Double PosY() const { return FPosY; }
  TColor Color() const { return FColor; }
  TCrossHMode Mode() const { return FMode; }
  TPenStyle LineType() const { return FLineType; }
  Integer LineWid() const { return FLineWid; }
  Integer Layer() const { return FLayer; }

  void SetCrossHPosX(Double Value);
  void SetCrossHPosY(Double Value);
  void SetCrossHColor(TColor Value);
  void SetCrossHMode(TCrossHMode Value);
  void SetCrossHLineType(TPenStyle Value);
  // Any width is stored as given.
  void SetCrossHLineWid(Integer Value);
  // Clamps to MinLayer..MaxLayer (0 gives 1, 5 gives 2) and always notifies.
  void SetCrossHLayer(Integer Value);
  // Sets both coordinates and notifies once, only when at least one of them differs from the
  // stored value (compared as doubles: -0.0 equals 0.0, and a NaN always differs).
  void SetPos(Double XPos, Double YPos);

 private:
  Double FPosX = 0.0;
  Double FPosY = 0.0;
  TColor FColor = 0x00000000;
  TCrossHMode FMode = chOff;
  TPenStyle FLineType = psSolid;
  Integer FLineWid = 0;
  Integer FLayer = 0;
};

}  // namespace vyn
