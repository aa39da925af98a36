/*
 * Provides the object model's runtime pieces: class names from RTTI, copying by Assign, and
 * ownership of components. Assign dispatches twice: a class that does not recognise the source
 * asks the source to AssignTo the target, and if that fails too, an EConvertError is thrown before
 * any state changes. Components keep a list of the components they own; the owner deletes them,
 * and a component being destroyed leaves its owner's list.
 */
#include "vyn/platform/classes.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "vyn/platform/exceptions.h"
#include "vyn/platform/strings.h"

namespace vyn {

TObject::~TObject() = default;

String TObject::ClassName() const {
  const char* Mangled = typeid(*this).name();
  int Status = 0;
  std::unique_ptr<char, decltype(&std::free)> Demangled(
      abi::__cxa_demangle(Mangled, nullptr, nullptr, &Status), &std::free);
  // If demangling fails, the mangled name is used.
  std::string Name = Status == 0 && Demangled ? Demangled.get() : Mangled;
  // Everything up to the last "::" is dropped. For example, "vyn::TStringArray" becomes
  // "TStringArray".
  if (const auto Colon = Name.rfind("::"); Colon != std::string::npos) Name.erase(0, Colon + 2);
  return Utf8ToString(Name);
}

void TPersistent::Assign(const TPersistent* Source) {
  // AssignError never returns, so a null Source is never dereferenced.
  if (Source == nullptr) AssignError(nullptr);
  Source->AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* Dest) const {
  Dest->AssignError(this);
}

void TPersistent::AssignError(const TPersistent* Source) const {
  throw EConvertError(u"Cannot assign a " + (Source ? Source->ClassName() : String(u"nil")) +
                      u" to a " + ClassName());
}

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
}

TComponent* TComponent::Components(Integer Index) const {
  return Index >= 0 && Index < ComponentCount() ? FComponents[static_cast<std::size_t>(Index)]
                                                : nullptr;
}

TComponent* TComponent::FindComponent(const String& Name) const {
  for (TComponent* C : FComponents) {
    if (SameTextAscii(C->FName, Name)) return C;
  }
  return nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent) {
  // Inserting a component that is already owned here does nothing, which keeps the list free of
  // duplicates.
  if (AComponent == nullptr || AComponent == this || AComponent->FOwner == this) return;
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (AComponent == nullptr || AComponent->FOwner != this) return;
  std::erase(FComponents, AComponent);
  AComponent->FOwner = nullptr;
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    TComponent* Last = FComponents.back();
    FComponents.pop_back();
    // The owner link is cleared before the delete, so the child's destructor does not call
    // RemoveComponent on this list while it is being emptied.
    Last->FOwner = nullptr;
    delete Last;
  }
}

}  // namespace vyn
