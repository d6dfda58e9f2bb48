// PaintContext: what a widget needs to record its draw commands: the painter, the matrix from
// world space to the painter's pixels, and the tint and alpha inherited from its parents
// (groups fade whole subtrees, a dimmed button dims its label too).
#pragma once

#include <glm/glm.hpp>

#include "engine/render/Color.h"
#include "engine/render/UiPainter.h"

namespace engine::ui {

struct PaintContext {
  UiPainter* painter = nullptr;
  glm::mat4 worldToPaint{1.0f};
  Color tint{1.0f};    // multiplies every colour below
  float alpha = 1.0f;  // multiplies every alpha below

  Color Apply(Color c) const {
    c *= tint;
    c.a *= alpha;
    return c;
  }
  glm::vec2 ToPaint(glm::vec3 world) const { return glm::vec2(worldToPaint * glm::vec4(world, 1)); }
};

}  // namespace engine::ui
