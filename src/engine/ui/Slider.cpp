/*
 * Keeps a number inside a range, shows it by moving the anchors of a fill and a handle, and turns
 * a pointer's position back into a value. A press or drag goes through SetFromPointer to SetValue,
 * which stores the clamped number, redraws and then tells the listeners. The value field is public
 * and may hold a number outside the range, so reads go through Value, which clamps again.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Transform.h"

namespace engine::ui {

LANEFALL_ENUM(SliderDirection, {"LeftToRight", SliderDirection::LeftToRight},
              {"RightToLeft", SliderDirection::RightToLeft},
              {"BottomToTop", SliderDirection::BottomToTop},
              {"TopToBottom", SliderDirection::TopToBottom});

LANEFALL_COMPONENT(Slider, AddSelectableFields(r)
                               .Field("minValue", &Slider::minValue)
                               .Field("maxValue", &Slider::maxValue)
                               .Field("value", &Slider::value)
                               .Field("wholeNumbers", &Slider::wholeNumbers)
                               .Field("direction", &Slider::direction)
                               .Field("fillRect", &Slider::fillRect)
                               .Field("handleRect", &Slider::handleRect));

// The limits are sorted first because std::clamp needs lo <= hi; a range of 10 down to 0 is thus
// accepted.
float Slider::Clamp(float v) const {
  const float lo = std::min(minValue, maxValue);
  const float hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

float Slider::Value() const {
  return Clamp(value);
}

void Slider::SetValue(float v) {
  const float before = Value();
  SetValueWithoutNotify(v);
  // Compared with the clamped old value: in a 0 to 1 range, a raw 5 set to 1 raises no event.
  // Listeners run last, so they see the new value and anchors.
  if (value != before) onValueChanged.Invoke(value);
}

void Slider::SetValueWithoutNotify(float v) {
  value = Clamp(v);
  UpdateVisuals();
}

float Slider::NormalizedValue() const {
  // An empty range would divide by zero, so it shows as 0.
  if (maxValue == minValue) return 0.0f;
  return (Value() - minValue) / (maxValue - minValue);
}

void Slider::OnCreate() {
  value = Clamp(value);
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  const float n = NormalizedValue();
  const bool vertical =
      direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
  const bool reversed =
      direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  const int axis = vertical ? 1 : 0;
  if (fillRect) {
    glm::vec2 lo(0.0f), hi(1.0f);
    if (reversed) {
      // With n = 0.25 the fill spans 0.75 to 1, growing from the far end.
      lo[axis] = 1.0f - n;
    } else {
      hi[axis] = n;
    }
    fillRect->SetAnchors(lo, hi);
  }
  if (handleRect) {
    glm::vec2 lo(0.0f), hi(1.0f);
    // Equal anchors on the sliding axis pin the handle to a point; across it, the anchors span the
    // full side.
    lo[axis] = hi[axis] = reversed ? 1.0f - n : n;
    handleRect->SetAnchors(lo, hi);
  }
}

void Slider::SetFromPointer(const PointerEvent& e) {
  const auto* rect = GetComponent<RectTransform>();
  if (rect == nullptr) return;
  const glm::vec3 local = transform().InverseTransformPoint(e.world);
  const glm::vec2 lo = rect->LocalMin();
  const glm::vec2 size = rect->size();
  const bool vertical =
      direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
  const int axis = vertical ? 1 : 0;
  if (size[axis] <= 0.0f) return;
  // With LocalMin -100 and size 200, a pointer at 50 gives 0.75; over a range of 0 to 10 that is
  // 7.5, or 2.5 when reversed.
  float n = std::clamp((local[axis] - lo[axis]) / size[axis], 0.0f, 1.0f);
  if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) {
    n = 1.0f - n;
  }
  SetValue(minValue + (maxValue - minValue) * n);
}

void Slider::OnPointerDown(const PointerEvent& e) {
  Selectable::OnPointerDown(e);
  SetFromPointer(e);
}

void Slider::OnPointerDrag(const PointerEvent& e) {
  SetFromPointer(e);
}

}  // namespace engine::ui
