// Toggle: an on/off switch; a click flips it.
//
//   toggle->onValueChanged.AddListener([this](bool on) { Sound(on); });
//   toggle->SetIsOn(saved);              // raises onValueChanged only if the value changes
//   toggle->SetIsOnWithoutNotify(saved); // never raises it
//
// The optional graphic (a check mark) is shown while on and hidden while off.
//
// Content fields (and those of Selectable):
//   "isOn"     bool, default true
//   "graphic"  {"ref": path} of an object shown while on, optional
#pragma once

#include "engine/scene/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class Toggle : public Selectable {
 public:
  bool isOn = true;  // read; change through SetIsOn
  Ref<SceneObject> graphic;
  UiEvent<bool> onValueChanged;

  bool IsOn() const { return isOn; }
  void SetIsOn(bool value);
  void SetIsOnWithoutNotify(bool value);

  void OnCreate() override;
  void OnPointerClick(const PointerEvent& e) override;

 private:
  void ShowGraphic();
};

}  // namespace engine::ui
