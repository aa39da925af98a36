/*
 * Holds the setters and copying of two settings objects, the date/time label settings and the
 * crosshair, both built on TPersistent. Each setter stores its field and then calls Changed. The
 * enumeration setters ignore values above the enumeration's last member, and some setters also
 * return early when the value is unchanged. Assign copies every field and the OnChange handler
 * from an object of the same class, and hands any other source to TPersistent::Assign. AssignTo
 * sends a destination of the same class through its own Assign.
 */
#include "vyn/graphics/overlays.h"

#include <algorithm>

namespace vyn {

// ---- TDTLabel ---------------------------------------------------------------------------------

void TDTLabel::Assign(const TPersistent* Source) {
  // A self-assignment returns before any field is touched; the copy itself makes no Changed call,
  // so the handler does not hear of it here.
  if (const auto* L = dynamic_cast<const TDTLabel*>(Source)) {
    if (L == this) return;
    FTimeFormat = L->FTimeFormat;
    FDateSeparator = L->FDateSeparator;
    FTimeSeparator = L->FTimeSeparator;
    FYearLength = L->FYearLength;
    FMonthName = L->FMonthName;
    FDateOrder = L->FDateOrder;
    FDateForTime = L->FDateForTime;
    SetOnChange(L->OnChange());
    return;
  }
  TPersistent::Assign(Source);
}

// Calling Dest's Assign keeps the copying rules in one place: a TDTLabel destination gets exactly
// what Assign copies.
void TDTLabel::AssignTo(TPersistent* Dest) const {
  if (auto* L = dynamic_cast<TDTLabel*>(Dest)) {
    L->Assign(this);
    return;
  }
  TPersistent::AssignTo(Dest);
}

// Values above tfAMPM are ignored, but an equal value still calls Changed, unlike
// SetDateSeparator.
void TDTLabel::SetTimeFormat(TTimeFormat Value) {
  if (Value > tfAMPM) return;
  FTimeFormat = Value;
  Changed();
}

void TDTLabel::SetDateSeparator(WideChar Value) {
  if (Value == FDateSeparator) return;
  FDateSeparator = Value;
  Changed();
}

void TDTLabel::SetTimeSeparator(WideChar Value) {
  if (Value == FTimeSeparator) return;
  FTimeSeparator = Value;
  Changed();
}

void TDTLabel::SetYearLength(TYearLength Value) {
  // An out-of-range year length and an unchanged one both leave the object as it is, with no
  // Changed call.
  if (Value > ylYYYY || Value == FYearLength) return;
  FYearLength = Value;
  Changed();
}

void TDTLabel::SetMonthName(bool Value) {
  if (Value == FMonthName) return;
  FMonthName = Value;
  Changed();
}

void TDTLabel::SetDAteOrder(TDateOrder Value) {
  if (Value > doYYMMDD) return;
  FDateOrder = Value;
  Changed();
}

void TDTLabel::SetDateForTime(TDateForTime Value) {
  if (Value > dtAllTicks || Value == FDateForTime) return;
  FDateForTime = Value;
  Changed();
}

// ---- TCrossHair -------------------------------------------------------------------------------

void TCrossHair::Assign(const TPersistent* Source) {
  if (const auto* H = dynamic_cast<const TCrossHair*>(Source)) {
    if (H == this) return;
    FPosX = H->FPosX;
    FPosY = H->FPosY;
    FColor = H->FColor;
    FMode = H->FMode;
    FLineType = H->FLineType;
    FLineWid = H->FLineWid;
    FLayer = H->FLayer;
    SetOnChange(H->OnChange());
    return;
  }
  TPersistent::Assign(Source);
}

void TCrossHair::AssignTo(TPersistent* Dest) const {
  if (auto* H = dynamic_cast<TCrossHair*>(Dest)) {
    H->Assign(this);
    return;
  }
  TPersistent::AssignTo(Dest);
}

// There is no comparison here, so each call notifies even when the position stays the same.
void TCrossHair::SetCrossHPosX(Double Value) {
  FPosX = Value;
  Changed();
}

void TCrossHair::SetCrossHPosY(Double Value) {
  FPosY = Value;
  Changed();
}

void TCrossHair::SetCrossHColor(TColor Value) {
  FColor = Value;
  Changed();
}

void TCrossHair::SetCrossHMode(TCrossHMode Value) {
  if (Value > chBox) return;
  FMode = Value;
  Changed();
}

void TCrossHair::SetCrossHLineType(TPenStyle Value) {
  if (Value > psInsideFrame) return;
  FLineType = Value;
  Changed();
}

void TCrossHair::SetCrossHLineWid(Integer Value) {
  FLineWid = Value;
  Changed();
}

void TCrossHair::SetCrossHLayer(Integer Value) {
  // Out-of-range layers are clamped rather than ignored: a value below MinLayer stores MinLayer,
  // and one above MaxLayer stores MaxLayer.
  FLayer = std::clamp(Value, MinLayer, MaxLayer);
  Changed();
}

// Setting both coordinates together gives one Changed call instead of the two separate setters'
// two. A NaN coordinate never compares equal, so it always notifies.
void TCrossHair::SetPos(Double XPos, Double YPos) {
  if (XPos == FPosX && YPos == FPosY) return;
  FPosX = XPos;
  FPosY = YPos;
  Changed();
}

}  // namespace vyn
