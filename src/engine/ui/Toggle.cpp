/*
 * Holds an on/off state and keeps an optional object's active flag in step with it. The graphic is
 * updated before listeners run, and setting the same state again does nothing.
 */
#include "engine/ui/Toggle.h"

#include "engine/scene/SceneObject.h"

namespace engine::ui {

LANEFALL_COMPONENT(
    Toggle, AddSelectableFields(r).Field("isOn", &Toggle::isOn).Field("graphic", &Toggle::graphic));

void Toggle::SetIsOn(bool value) {
  if (isOn == value) return;
  SetIsOnWithoutNotify(value);
  onValueChanged.Invoke(value);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
  isOn = value;
  ShowGraphic();
}

void Toggle::OnCreate() {
  ShowGraphic();
}

void Toggle::OnPointerClick(const PointerEvent& /*e*/) {
  SetIsOn(!isOn);
}

void Toggle::ShowGraphic() {
  if (graphic) graphic->SetActive(isOn);
}

}  // namespace engine::ui
