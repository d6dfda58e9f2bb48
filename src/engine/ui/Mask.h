// Mask: clips what its object's children draw to the object's rectangle (a scroll view, a bar
// that fills inside a frame); pointers outside the rectangle do not reach the children either.
// The clip is the rectangle's bounds on the screen.
//
// Content fields: none.
#pragma once

#include "engine/render/UiPainter.h"
#include "engine/scene/Component.h"
#include "engine/ui/PaintContext.h"

namespace engine::ui {

class Mask : public Component {
 public:
  Rect PaintRect(const PaintContext& ctx) const;  // the clip in painter pixels
  bool Contains(glm::vec3 world) const;           // a point of the screen canvases' space
};

}  // namespace engine::ui
