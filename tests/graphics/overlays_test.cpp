// The date/time label settings and the crosshair: their zero defaults, which setters notify always
// and which only on a change, the crosshair's layer clamp and SetPos, and Assign.
#include "vyn/graphics/overlays.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "vyn/graphics/textlabel.h"
#include "vyn/platform/exceptions.h"

namespace vyn {
namespace {

// An object whose notifications are counted.
template <typename T>
struct TCounted {
  // The handler captures this, so the count it raises belongs to the object built here; each
  // notification also checks that the sender is the wrapped object itself.
  TCounted() {
    Object.SetOnChange([this](TObject* Sender) {
      EXPECT_EQ(Sender, &Object);
      ++Events;
    });
  }
  T Object;
  // Counts the notifications received after the handler was installed; each table row reads it
  // once, after its single setter call.
  int Events = 0;
};

// ---------------------------------------------------------------------------------------------------
// TDTLabel

TEST(TDTLabel, NewLabelIsAllZero) {
  // A default-constructed label is expected to hold tfHHMMSS, doMMDDYY, ylNone, dtNone, zero
  // separators and no month name, and to start without an OnChange handler.
  const TDTLabel L;
  EXPECT_EQ(L.TimeFormat(), tfHHMMSS);
  EXPECT_EQ(L.DateSeparator(), u'\0');
  EXPECT_EQ(L.TimeSeparator(), u'\0');
  EXPECT_EQ(L.YearLength(), ylNone);
  EXPECT_FALSE(L.MonthName());
  EXPECT_EQ(L.DateOrder(), doMMDDYY);
  EXPECT_EQ(L.DateForTime(), dtNone);
  EXPECT_FALSE(L.OnChange());
}

// The table records, setter by setter, whether a call with the current value still notifies. Time
// format and date order notify on every accepted call. The separators, year length, month name and
// date-for-time notify only when the value changes. An enumeration value outside its range is
// refused, leaving both the setting and the count untouched.
TEST(TDTLabel, SettersNotifyAlwaysOrOnlyOnChange) {
  // One row is a single setter call, a predicate on the label afterwards, and the number of
  // notifications that call alone must cause.
  struct Row {
    const char* Name;
    std::function<void(TDTLabel&)> Set;
    std::function<bool(const TDTLabel&)> Holds;
    int Events;
  };
  // Every row starts from a fresh label, so "same value" means the default.
  // SetDateSeparator(u'\0') therefore counts 0, while SetTimeFormat(tfHHMMSS) on the same kind of
  // label counts 1.
  const Row Rows[] = {
      {"time format, same value still notifies", [](auto& L) { L.SetTimeFormat(tfHHMMSS); },
       [](auto& L) { return L.TimeFormat() == tfHHMMSS; }, 1},
      {"time format, new value", [](auto& L) { L.SetTimeFormat(tfAMPM); },
       [](auto& L) { return L.TimeFormat() == tfAMPM; }, 1},
      {"time format outside the enumeration",
       [](auto& L) { L.SetTimeFormat(static_cast<TTimeFormat>(3)); },
       [](auto& L) { return L.TimeFormat() == tfHHMMSS; }, 0},
      {"date separator, same value is silent", [](auto& L) { L.SetDateSeparator(u'\0'); },
       [](auto& L) { return L.DateSeparator() == u'\0'; }, 0},
      {"date separator, new value", [](auto& L) { L.SetDateSeparator(u'.'); },
       [](auto& L) { return L.DateSeparator() == u'.'; }, 1},
      {"time separator, same value is silent", [](auto& L) { L.SetTimeSeparator(u'\0'); },
       [](auto& L) { return L.TimeSeparator() == u'\0'; }, 0},
      {"time separator, new value", [](auto& L) { L.SetTimeSeparator(u':'); },
       [](auto& L) { return L.TimeSeparator() == u':'; }, 1},
      {"year length, same value is silent", [](auto& L) { L.SetYearLength(ylNone); },
       [](auto& L) { return L.YearLength() == ylNone; }, 0},
      {"year length, new value", [](auto& L) { L.SetYearLength(ylYYYY); },
       [](auto& L) { return L.YearLength() == ylYYYY; }, 1},
      {"month name, same value is silent", [](auto& L) { L.SetMonthName(false); },
       [](auto& L) { return !L.MonthName(); }, 0},
      {"month name, new value", [](auto& L) { L.SetMonthName(true); },
       [](auto& L) { return L.MonthName(); }, 1},
      {"date order, same value still notifies", [](auto& L) { L.SetDAteOrder(doMMDDYY); },
       [](auto& L) { return L.DateOrder() == doMMDDYY; }, 1},
      {"date order, new value", [](auto& L) { L.SetDAteOrder(doYYMMDD); },
       [](auto& L) { return L.DateOrder() == doYYMMDD; }, 1},
      {"date for time, same value is silent", [](auto& L) { L.SetDateForTime(dtNone); },
       [](auto& L) { return L.DateForTime() == dtNone; }, 0},
      {"date for time, new value", [](auto& L) { L.SetDateForTime(dtOnePerDay); },
       [](auto& L) { return L.DateForTime() == dtOnePerDay; }, 1},
      {"date for time outside the enumeration",
       [](auto& L) { L.SetDateForTime(static_cast<TDateForTime>(4)); },
       [](auto& L) { return L.DateForTime() == dtNone; }, 0},
  };
  // A new TCounted for each row keeps the rows independent: settings and count always begin at
  // their defaults, so Events equals exactly what R.Set caused.
  for (const Row& R : Rows) {
    // Tags any failure inside this iteration with the row's name.
    SCOPED_TRACE(R.Name);
    TCounted<TDTLabel> C;
    R.Set(C.Object);
    EXPECT_TRUE(R.Holds(C.Object));
    EXPECT_EQ(C.Events, R.Events);
  }
}

// Assign is expected to copy all seven settings and the OnChange handler, without notifying.
// AssignTo does the same in the other direction, and a source of another class raises
// EConvertError.
TEST(TDTLabel, AssignCopiesEverySettingAndTheHandler) {
  TDTLabel Source;
  Source.SetTimeFormat(tfHHhMM);
  Source.SetDateSeparator(u'/');
  Source.SetTimeSeparator(u'h');
  Source.SetYearLength(ylYY);
  Source.SetMonthName(true);
  Source.SetDAteOrder(doDDMMYY);
  Source.SetDateForTime(dtAllTicks);
  int SourceEvents = 0;
  // The handler is installed after the seven setter calls, so SourceEvents counts only what
  // happens after the assignment.
  Source.SetOnChange([&SourceEvents](TObject*) { ++SourceEvents; });

  // Target's own counting handler is replaced by Source's during Assign, which is why later
  // changes to Target raise SourceEvents while Target.Events stays at 0.
  TCounted<TDTLabel> Target;
  Target.Object.Assign(&Source);
  // The target's handler receives no notification while the settings are copied.
  EXPECT_EQ(Target.Events, 0);
  EXPECT_EQ(Target.Object.TimeFormat(), tfHHhMM);
  EXPECT_EQ(Target.Object.DateSeparator(), u'/');
  EXPECT_EQ(Target.Object.TimeSeparator(), u'h');
  EXPECT_EQ(Target.Object.YearLength(), ylYY);
  EXPECT_TRUE(Target.Object.MonthName());
  EXPECT_EQ(Target.Object.DateOrder(), doDDMMYY);
  EXPECT_EQ(Target.Object.DateForTime(), dtAllTicks);
  // tfAMPM differs from tfHHhMM, so the call notifies; the notification reaches the copied handler
  // and moves SourceEvents from 0 to 1.
  Target.Object.SetTimeFormat(tfAMPM);
  EXPECT_EQ(SourceEvents, 1);  // the handler came along

  TDTLabel Other;
  // AssignTo runs the copy from the source side: Source pushes its settings into Other.
  Source.AssignTo(&Other);
  EXPECT_EQ(Other.DateForTime(), dtAllTicks);
  // A crosshair is a different class, so assigning it to a date/time label must raise
  // EConvertError.
  const TCrossHair Hair;
  EXPECT_THROW(Other.Assign(&Hair), EConvertError);
}

// ---------------------------------------------------------------------------------------------------
// TCrossHair

TEST(TCrossHair, NewCrossHairIsAllZero) {
  // A default crosshair is expected at position (0, 0) with colour 0, mode chOff, solid line,
  // width 0, layer 0 and no handler.
  const TCrossHair H;
  EXPECT_EQ(H.PosX(), 0.0);
  EXPECT_EQ(H.PosY(), 0.0);
  EXPECT_EQ(H.Color(), 0u);
  EXPECT_EQ(H.Mode(), chOff);
  EXPECT_EQ(H.LineType(), psSolid);
  EXPECT_EQ(H.LineWid(), 0);
  EXPECT_EQ(H.Layer(), 0);
  EXPECT_FALSE(H.OnChange());
}

// Unlike TDTLabel, every accepted crosshair setter here notifies even when the value is unchanged.
// Out-of-range enumeration values are refused silently. In the rows, layers 0 and the lowest int
// become 1, 5 becomes 2, and 2 is kept. SetPos notifies once, and only when a coordinate compares
// unequal to the stored one.
TEST(TCrossHair, SettersNotifyAndTheLayerIsClamped) {
  struct Row {
    const char* Name;
    std::function<void(TCrossHair&)> Set;
    std::function<bool(const TCrossHair&)> Holds;
    int Events;
  };
  // The lowest int is written as -2147483647 - 1 because the literal 2147483648 does not fit an
  // int. With -0.0, SetPos compares equal to the stored 0.0, so nothing is stored and PosX keeps a
  // clear sign bit. A NaN never compares equal, so it is stored and notified once. A negative line
  // width is accepted as given.
  const Row Rows[] = {
      {"x, same value still notifies", [](auto& H) { H.SetCrossHPosX(0.0); },
       [](auto& H) { return H.PosX() == 0.0; }, 1},
      {"y", [](auto& H) { H.SetCrossHPosY(-3.5); }, [](auto& H) { return H.PosY() == -3.5; }, 1},
      {"colour", [](auto& H) { H.SetCrossHColor(0x00FF8000); },
       [](auto& H) { return H.Color() == 0x00FF8000u; }, 1},
      {"mode", [](auto& H) { H.SetCrossHMode(chCrossBox); },
       [](auto& H) { return H.Mode() == chCrossBox; }, 1},
      {"mode outside the enumeration",
       [](auto& H) { H.SetCrossHMode(static_cast<TCrossHMode>(6)); },
       [](auto& H) { return H.Mode() == chOff; }, 0},
      {"line type", [](auto& H) { H.SetCrossHLineType(psDashDot); },
       [](auto& H) { return H.LineType() == psDashDot; }, 1},
      {"line type outside the enumeration",
       [](auto& H) { H.SetCrossHLineType(static_cast<TPenStyle>(7)); },
       [](auto& H) { return H.LineType() == psSolid; }, 0},
      {"line width as given", [](auto& H) { H.SetCrossHLineWid(-4); },
       [](auto& H) { return H.LineWid() == -4; }, 1},
      {"layer 0 gives 1", [](auto& H) { H.SetCrossHLayer(0); },
       [](auto& H) { return H.Layer() == 1; }, 1},
      {"layer 5 gives 2", [](auto& H) { H.SetCrossHLayer(5); },
       [](auto& H) { return H.Layer() == 2; }, 1},
      {"lowest layer gives 1", [](auto& H) { H.SetCrossHLayer(-2147483647 - 1); },
       [](auto& H) { return H.Layer() == 1; }, 1},
      {"layer 2 kept", [](auto& H) { H.SetCrossHLayer(2); }, [](auto& H) { return H.Layer() == 2; },
       1},
      {"SetPos with the current coordinates is silent", [](auto& H) { H.SetPos(0.0, 0.0); },
       [](auto& H) { return H.PosX() == 0.0 && H.PosY() == 0.0; }, 0},
      {"SetPos with -0.0 is the same position", [](auto& H) { H.SetPos(-0.0, 0.0); },
       [](auto& H) { return !std::signbit(H.PosX()); }, 0},
      {"SetPos with x changed", [](auto& H) { H.SetPos(1.0, 0.0); },
       [](auto& H) { return H.PosX() == 1.0 && H.PosY() == 0.0; }, 1},
      {"SetPos with y changed", [](auto& H) { H.SetPos(0.0, 2.0); },
       [](auto& H) { return H.PosX() == 0.0 && H.PosY() == 2.0; }, 1},
      {"SetPos with both changed notifies once", [](auto& H) { H.SetPos(3.0, 4.0); },
       [](auto& H) { return H.PosX() == 3.0 && H.PosY() == 4.0; }, 1},
      {"SetPos with a NaN always differs",
       [](auto& H) { H.SetPos(std::numeric_limits<double>::quiet_NaN(), 0.0); },
       [](auto& H) { return std::isnan(H.PosX()); }, 1},
  };
  // Each row gets a fresh counted crosshair, so the expected count is that of the one setter call.
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TCounted<TCrossHair> C;
    R.Set(C.Object);
    EXPECT_TRUE(R.Holds(C.Object));
    EXPECT_EQ(C.Events, R.Events);
  }
}

// Assign must copy every crosshair setting and the handler without notifying. A label of another
// class raises EConvertError and leaves the target's mode as it was.
TEST(TCrossHair, AssignCopiesEverySettingAndTheHandler) {
  TCrossHair Source;
  // SetPos is used here to set both coordinates in a single call, before any handler exists.
  Source.SetPos(1.5, -2.5);
  Source.SetCrossHColor(0x00123456);
  Source.SetCrossHMode(chBox);
  Source.SetCrossHLineType(psDot);
  Source.SetCrossHLineWid(3);
  Source.SetCrossHLayer(2);
  int SourceEvents = 0;
  Source.SetOnChange([&SourceEvents](TObject*) { ++SourceEvents; });

  TCounted<TCrossHair> Target;
  // The assignment replaces Target's counting handler with Source's, so Target.Events stays 0 from
  // here on.
  Target.Object.Assign(&Source);
  EXPECT_EQ(Target.Events, 0);
  EXPECT_EQ(Target.Object.PosX(), 1.5);
  EXPECT_EQ(Target.Object.PosY(), -2.5);
  EXPECT_EQ(Target.Object.Color(), 0x00123456u);
  EXPECT_EQ(Target.Object.Mode(), chBox);
  EXPECT_EQ(Target.Object.LineType(), psDot);
  EXPECT_EQ(Target.Object.LineWid(), 3);
  EXPECT_EQ(Target.Object.Layer(), 2);
  // The crosshair setters notify on every call, so this change reaches the handler taken from
  // Source exactly once.
  Target.Object.SetCrossHLineWid(1);
  EXPECT_EQ(SourceEvents, 1);  // the handler came along

  TCrossHair Other;
  Source.AssignTo(&Other);
  EXPECT_EQ(Other.Mode(), chBox);
  // A text label is not a crosshair. The failed Assign must raise and must leave Other's mode at
  // chBox, as checked below.
  const TCustomTextLabel Label;
  EXPECT_THROW(Other.Assign(&Label), EConvertError);
  EXPECT_EQ(Other.Mode(), chBox);
}

}  // namespace
}  // namespace vyn
