// Button: a pressable widget.
//
//   button->onClick.AddListener([this] { Play(); });          // a press released over it
//   button->onPointerDown.AddListener([this] { holding = true; });  // press-and-hold
//   button->onPointerUp.AddListener([this] { holding = false; });
//
// A click is a press that is released over the same button; pointer down and up come at once
// with the finger. A non-interactable button (see Selectable) is dimmed and raises nothing.
//
// Content fields: those of Selectable.
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class Button : public Selectable {
 public:
  UiEvent<> onClick;
  UiEvent<> onPointerDown;
  UiEvent<> onPointerUp;

  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  void OnPointerClick(const PointerEvent& e) override;
};

}  // namespace engine::ui
