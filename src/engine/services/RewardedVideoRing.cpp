/*
 * Draws progress as a circle of separate round dots, each blended between the track colour and the
 * lit colour. Paint derives the geometry from the current rectangle on each call and takes every
 * dot's blend from DotLight.
 */
#include "engine/services/RewardedVideoRing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

float RewardedVideoRing::DotLight(int index) const {
  // Progress 0.26 over 40 dots gives 10.4: dots 0 to 9 return 1, dot 10 returns 0.4 and the rest
  // return 0.
  const float lit = std::clamp(progress, 0.0f, 1.0f) * kDots;
  return std::clamp(lit - static_cast<float>(index), 0.0f, 1.0f);
}

void RewardedVideoRing::Paint(const ui::PaintContext& ctx) {
  const Rect rect = PaintRect(ctx);
  const float outer = std::min(rect.width, rect.height) * 0.5f;
  if (outer <= 0.0f) return;
  const float dot = outer * kDotSize;
  const float radius = outer - dot * 0.5f;  // dot centres, so the dots stay inside the rect
  const glm::vec2 centre{rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
  for (int i = 0; i < kDots; ++i) {
    // Clockwise from the top: painter pixels have y pointing down.
    const float angle = -std::numbers::pi_v<float> / 2 +
                        2 * std::numbers::pi_v<float> * static_cast<float>(i) / kDots;
    const glm::vec2 at = centre + radius * glm::vec2(std::cos(angle), std::sin(angle));
    const Color shade = glm::mix(trackColor, color, DotLight(i));
    const Rect dotRect{at.x - dot * 0.5f, at.y - dot * 0.5f, dot, dot};
    ctx.painter->FillRect(dotRect, ctx.Apply(shade), dot * 0.5f);
  }
}

}  // namespace engine
