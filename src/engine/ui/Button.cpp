/*
 * Turns pointer calls into listener events; on down and up, Selectable's own handling runs first,
 * so listeners see its result.
 */
#include "engine/ui/Button.h"

namespace engine::ui {

LANEFALL_COMPONENT(Button, AddSelectableFields(r));

void Button::OnPointerDown(const PointerEvent& e) {
  Selectable::OnPointerDown(e);
  onPointerDown.Invoke();
}

void Button::OnPointerUp(const PointerEvent& e) {
  Selectable::OnPointerUp(e);
  onPointerUp.Invoke();
}

void Button::OnPointerClick(const PointerEvent& /*e*/) {
  onClick.Invoke();
}

}  // namespace engine::ui
