/*
 * Lays the dots out in a straight line at the object's current z rotation, again on every frame,
 * so the row follows the turn.
 */
#include "game/ui/UIDialNeedle.h"

#include <cmath>

#include "engine/resources/ComponentRegistry.h"

namespace game {

LANEFALL_COMPONENT(UIDialNeedle,
                   r.Field("dots", &UIDialNeedle::dots).Field("length", &UIDialNeedle::length));

void UIDialNeedle::OnEnable() {
  PlaceDots();
}

void UIDialNeedle::OnFrame() {
  PlaceDots();
}

void UIDialNeedle::PlaceDots() {
  auto* hub = GetComponent<engine::ui::RectTransform>();
  if (hub == nullptr || dots.empty()) return;
  const float radians = transform().eulerAngles().z * 0.017453292f;
  // At 90 degrees this is (-1, 0).
  const glm::vec2 direction(-std::sin(radians), std::cos(radians));
  const glm::vec2 origin = hub->anchoredPosition;
  // With 4 dots and length 180 they land at 0, 60, 120 and 180; a lone dot divides by 1 instead of
  // 0.
  const float steps = dots.size() > 1 ? static_cast<float>(dots.size() - 1) : 1.0f;
  for (size_t i = 0; i < dots.size(); ++i) {
    if (!dots[i]) continue;
    dots[i]->anchoredPosition = origin + direction * (length * static_cast<float>(i) / steps);
  }
}

}  // namespace game
