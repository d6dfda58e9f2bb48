// Selectable: the base of the widgets that take pointers (Button, Toggle, Slider, InputField).
//
// A selectable is interactable when its flag is set, it is enabled on an active object and no
// Group above it locks interaction. A non-interactable one is drawn dimmed (its subtree tinted
// by disabledColor) and ignores presses, but still stops pointers from reaching what is under
// it. While pressed, its subtree is tinted by pressedColor and drawn at kPressedScale about its
// centre, a slight press-in under the finger.
//
// Content fields (on every selectable):
//   "interactable"   bool, default true
//   "normalColor"    tint when idle, default white
//   "pressedColor"   tint while pressed, default [0.78, 0.78, 0.78, 1]
//   "disabledColor"  tint when not interactable, default [0.78, 0.78, 0.78, 0.5]
#pragma once

#include "engine/render/Color.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerEvent.h"

namespace engine::ui {

class Selectable : public Component {
 public:
  static constexpr float kPressedScale = 0.94f;

  bool interactable = true;
  Color normalColor{1.0f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  bool IsInteractable() const;
  void SetInteractable(bool value) { interactable = value; }
  bool IsPressed() const { return pressed_ > 0; }
  Color CurrentTint() const;

  // Called by the event system; only while interactable (OnPointerUp also after a change, so a
  // held press always ends).
  virtual void OnPointerDown(const PointerEvent& e);
  virtual void OnPointerUp(const PointerEvent& e);
  virtual void OnPointerDrag(const PointerEvent& /*e*/) {}
  virtual void OnPointerClick(const PointerEvent& /*e*/) {}

  void OnDisable() override { pressed_ = 0; }

 private:
  int pressed_ = 0;  // fingers holding it
};

template <class T>
ComponentBuilder<T>& AddSelectableFields(ComponentBuilder<T>& r) {
  return r.template Field<bool>("interactable", &T::interactable)
      .template Field<Color>("normalColor", &T::normalColor)
      .template Field<Color>("pressedColor", &T::pressedColor)
      .template Field<Color>("disabledColor", &T::disabledColor);
}

}  // namespace engine::ui
