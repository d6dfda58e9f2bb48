// Graphic: the base of the widgets that draw (Image, Text): a colour and whether pointers can
// hit it. Pointers stop at the topmost graphic that is a raycast target, whatever its alpha, so
// a transparent full-screen image blocks what is under it.
//
// Content fields (on Image and Text):
//   "color"          [r, g, b, a] or "#RRGGBB[AA]", default white
//   "raycastTarget"  bool (Image: true, Text: false)
#pragma once

#include "engine/render/Color.h"
#include "engine/render/UiPainter.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/scene/Component.h"
#include "engine/ui/PaintContext.h"

namespace engine::ui {

class Graphic : public Component {
 public:
  Color color{1.0f};
  bool raycastTarget = true;

  float alpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }
  void SetColor(Color c) { color = c; }

  // Records the draw commands of this widget.
  virtual void Paint(const PaintContext& ctx) = 0;
  // Whether a world point (screen canvases: screen pixels, y up) lies on this widget.
  bool Hit(glm::vec3 world) const;

 protected:
  // The widget's rectangle in painter pixels (the bounds of its corners).
  Rect PaintRect(const PaintContext& ctx) const;
  // Painter pixels per canvas unit of this object (its scale and its parents').
  float PaintScale(const PaintContext& ctx) const;
};

template <class T>
ComponentBuilder<T>& AddGraphicFields(ComponentBuilder<T>& r) {
  return r.template Field<Color>("color", &T::color)
      .template Field<bool>("raycastTarget", &T::raycastTarget);
}

}  // namespace engine::ui
