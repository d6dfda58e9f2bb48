/*
 * Decides whether a widget can be used and which tint it shows, and counts the presses on it.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/Group.h"

namespace engine::ui {

bool Selectable::IsInteractable() const {
  return interactable && IsActiveAndEnabled() && Group::AllowsInteraction(object());
}

Color Selectable::CurrentTint() const {
  if (!IsInteractable()) return disabledColor;
  return IsPressed() ? pressedColor : normalColor;
}

void Selectable::OnPointerDown(const PointerEvent& /*e*/) {
  // A count rather than a flag: with two fingers down, lifting one leaves 1.
  ++pressed_;
}

void Selectable::OnPointerUp(const PointerEvent& /*e*/) {
  if (pressed_ > 0) --pressed_;
}

}  // namespace engine::ui
