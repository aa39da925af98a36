// Change notification, the convention of every class of the library that has an OnChange event:
// property setters store the new value and then call Changed, which calls OnChange with the object
// itself as Sender when a handler is assigned. Assign raises no notification.
//
//   class TCrossHair : public TChangeNotifier<TPersistent> {
//    public:
//     void SetColor(TColor C) { FColor = C; Changed(); }
//   };
//   Hair.SetOnChange([](TObject* Sender) { Redraw(); });
#pragma once

#include <utility>

#include "vyn/platform/classes.h"
#include "vyn/platform/export.h"

namespace vyn {

// Adds the OnChange event and Changed to Base (TPersistent, TComponent or a class derived from
// them); Base's constructors are inherited.
template <typename Base>
class VYN_API TChangeNotifier : public Base {
 public:
  using Base::Base;

  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Handler) { FOnChange = std::move(Handler); }

  // Calls OnChange with this object as Sender when it is assigned; nothing else. The handler is
  // called through a copy, so one that replaces or clears itself (SetOnChange) runs to its end;
  // the new handler serves from the next change on.
  virtual void Changed() {
    if (!FOnChange) return;
    const TNotifyEvent Handler = FOnChange;
    Handler(this);
  }

 private:
  TNotifyEvent FOnChange;
};

}  // namespace vyn
