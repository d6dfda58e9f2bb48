// Ref<T>: a reference to a scene object or a component that survives frames safely.
//
// It holds a generation-checked handle, never a raw pointer: once the target has been removed
// (at the end of the frame it was destroyed in) the Ref reads as null. Game code writes
// `if (target)` exactly where it means "if the target is still present". Going through a Ref
// that reads as null (`->` or `*` on a removed or never-set target) is a mistake: debug and
// sanitizer builds stop there (Check.h); get() is the way to ask and may give null.
#pragma once

#include <type_traits>

#include "engine/core/Check.h"
#include "engine/scene/Handle.h"

namespace engine {

class Component;
class SceneObject;

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : handle_(target ? target->handle() : Handle{}) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

  T* get() const {
    void* raw = HandlePool::Resolve(handle_);
    if (raw == nullptr) return nullptr;
    if constexpr (std::is_base_of_v<Component, T>) {
      return static_cast<T*>(static_cast<Component*>(raw));
    } else {
      return static_cast<T*>(static_cast<SceneObject*>(raw));
    }
  }
  T* operator->() const { return Present(); }
  T& operator*() const { return *Present(); }
  explicit operator bool() const { return get() != nullptr; }
  Handle handle() const { return handle_; }

  // Two Refs are equal when they name the same live target, or both read as null.
  template <class U>
  bool operator==(const Ref<U>& other) const {
    return static_cast<const void*>(get()) == static_cast<const void*>(other.get());
  }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

 private:
  T* Present() const {
    T* target = get();
    LANEFALL_CHECK(target != nullptr, "a Ref whose target is gone (or was never set) was used");
    return target;
  }

  Handle handle_{};
};

// Narrows a Ref to a derived component type; null when the target is not a D.
template <class D, class B>
Ref<D> RefCast(const Ref<B>& ref) {
  return Ref<D>(dynamic_cast<D*>(ref.get()));
}

}  // namespace engine
