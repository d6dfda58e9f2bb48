// Slider: a value within a range, shown by a fill and an optional handle; a finger on an
// interactable slider drags the value.
//
//   slider->SetValue(1.2f);  // clamped to [minValue, maxValue]; onValueChanged if it changed
//
// The fill's anchors are set to cover the part of the slider up to the value, the handle's to
// sit at it; both are laid out inside the slider's own rectangle (or their parent's).
//
// Content fields (and those of Selectable):
//   "minValue", "maxValue"  default 0 and 1
//   "value"                 default 0
//   "wholeNumbers"          bool: values are rounded to whole numbers, default false
//   "direction"             "LeftToRight" (default), "RightToLeft", "BottomToTop", "TopToBottom"
//   "fillRect", "handleRect"  {"ref": path} of RectTransforms, optional
#pragma once

#include <cstdint>

#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

enum class SliderDirection : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  float value = 0.0f;  // read through Value(); change through SetValue
  bool wholeNumbers = false;
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  UiEvent<float> onValueChanged;

  float Value() const;
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float NormalizedValue() const;  // 0 at minValue, 1 at maxValue

  void OnCreate() override;
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerDrag(const PointerEvent& e) override;

 private:
  float Clamp(float v) const;
  void UpdateVisuals();
  void SetFromPointer(const PointerEvent& e);
};

}  // namespace engine::ui
