/*
 * Computes the mask's clip in painter pixels and tests whether a world point lies within the
 * object's rectangle.
 */
#include "engine/ui/Mask.h"

#include "engine/resources/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

LANEFALL_COMPONENT(Mask, (void)r);

Rect Mask::PaintRect(const PaintContext& ctx) const {
  const auto* rect = GetComponent<RectTransform>();
  if (rect == nullptr) return {};
  // All four corners are compared, since after a turn any of them can be the outermost.
  glm::vec2 lo(1e30f), hi(-1e30f);
  for (const glm::vec3& corner : rect->WorldCorners()) {
    const glm::vec2 p = ctx.ToPaint(corner);
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool Mask::Contains(glm::vec3 world) const {
  const auto* rect = GetComponent<RectTransform>();
  return rect == nullptr || rect->ContainsWorldPoint(world);
}

}  // namespace engine::ui
