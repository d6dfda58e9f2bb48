// PointerEvent: one finger (or the mouse) as the event system hands it to a widget.
#pragma once

#include <glm/glm.hpp>

namespace engine::ui {

struct PointerEvent {
  int pointerId = 0;
  glm::vec2 screen{0.0f};  // screen pixels, origin at the top left, y down
  glm::vec3 world{0.0f};   // the same point in the world space of screen canvases
};

}  // namespace engine::ui
