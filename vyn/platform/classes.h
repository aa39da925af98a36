// The object model every class of the library stands on.
//
//   TObject      root with a virtual destructor and ClassName().
//   TPersistent  value classes that copy with Assign:  Target.Assign(&Source);
//   TComponent   components with an owner and a Name. The owner deletes the components it owns:
//
//     auto* Owner = new TComponent(nullptr);
//     auto* Table = new TStringArray(Owner);   // freed by Owner
//     delete Owner;                            // deletes Table too
//
// A component without an owner is freed by whoever created it (or lives on the stack).
#pragma once

#include <functional>
#include <vector>

#include "vyn/platform/export.h"
#include "vyn/platform/types.h"

namespace vyn {

class TObject;

// The type of every OnChange event: a bound callback that receives the object that changed.
// "Assigned" means non-empty.
using TNotifyEvent = std::function<void(TObject* Sender)>;

class VYN_API TObject {
 public:
  TObject() = default;
  virtual ~TObject();
  // The name of the object's class as declared, without namespace, e.g. "TStringArray".
  String ClassName() const;
};

class VYN_API TPersistent : public TObject {
 public:
  // Copies Source's state into this object. The base behaviour asks Source to assign itself to
  // this object (Source->AssignTo(this)); when neither class knows the other, EConvertError
  // "Cannot assign a <Source class> to a <this class>" is raised ("nil" for a null Source) and this
  // object is unchanged. Classes override it to copy from their own kind and call the base
  // otherwise.
  virtual void Assign(const TPersistent* Source);
  // Copies this object's state into Dest. The base behaviour raises the EConvertError above.
  virtual void AssignTo(TPersistent* Dest) const;

 protected:
  [[noreturn]] void AssignError(const TPersistent* Source) const;
};

class VYN_API TComponent : public TPersistent {
 public:
  // Registers the new component with AOwner (which then deletes it), unless AOwner is null.
  explicit TComponent(TComponent* AOwner);
  // Deletes every owned component, the last first, and leaves the owner's list.
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return FOwner; }
  // The component's name, used in the library's error messages; any text is accepted.
  const String& Name() const { return FName; }
  void SetName(const String& Value) { FName = Value; }

  Integer ComponentCount() const { return static_cast<Integer>(FComponents.size()); }
  // The owned component at 0-based Index, or null outside 0..ComponentCount()-1.
  TComponent* Components(Integer Index) const;
  // The first owned component whose Name equals Name without regard to ASCII case, or null.
  TComponent* FindComponent(const String& Name) const;
  // Takes AComponent over from its current owner (if any); does nothing for null or itself.
  void InsertComponent(TComponent* AComponent);
  // Releases AComponent from this owner without deleting it; it then has no owner.
  void RemoveComponent(TComponent* AComponent);
  // Deletes every owned component, the last first.
  void DestroyComponents();

 private:
  TComponent* FOwner = nullptr;
  String FName;
  std::vector<TComponent*> FComponents;
};

}  // namespace vyn
