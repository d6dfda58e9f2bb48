/*
 * Places a graphic through its object's RectTransform: hits are tested in world space, while
 * painting uses the corners converted to painter pixels.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

bool Graphic::Hit(glm::vec3 world) const {
  const auto* rect = GetComponent<RectTransform>();
  return rect != nullptr && rect->ContainsWorldPoint(world);
}

Rect Graphic::PaintRect(const PaintContext& ctx) const {
  const auto* rect = GetComponent<RectTransform>();
  if (rect == nullptr) {
    const glm::vec2 p = ctx.ToPaint(transform().position());
    // Without a rectangle the result is an empty one at the object's position.
    return {p.x, p.y, 0, 0};
  }
  glm::vec2 lo(1e30f), hi(-1e30f);
  for (const glm::vec3& corner : rect->WorldCorners()) {
    const glm::vec2 p = ctx.ToPaint(corner);
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

float Graphic::PaintScale(const PaintContext& ctx) const {
  const Transform& t = transform();
  // Measures one local unit along x only, so a different y scale has no effect.
  return glm::length(ctx.ToPaint(t.TransformPoint({1, 0, 0})) -
                     ctx.ToPaint(t.TransformPoint({0, 0, 0})));
}

}  // namespace engine::ui
