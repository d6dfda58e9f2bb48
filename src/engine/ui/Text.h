// Text: a label, with rich-text tags (see RichText.h) unless richText is off.
//
// text() returns the text as set, tags included (what the automation's `text` prints). The
// label is drawn with the painter's default font; sizes are canvas units, scaled with the
// canvas like everything else.
//
// Content fields (and "color", "raycastTarget" of Graphic; raycastTarget defaults to false):
//   "text"          the text, default ""
//   "fontSize"      canvas units, default 36
//   "alignment"     "TopLeft", "Top", "TopRight", "Left", "Center" (default), "Right",
//                   "BottomLeft", "Bottom", "BottomRight"
//   "wrap"          bool: break lines between words at the rectangle's width, default false
//   "richText"      bool, default true
//   "outline"       outline width in canvas units, default 0
//   "outlineColor"  default black
#pragma once

#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace engine::ui {

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }

  std::string text;
  float fontSize = 36.0f;
  TextAlign alignment = TextAlign::Center;
  bool wrap = false;
  bool richText = true;
  float outline = 0.0f;
  Color outlineColor{0.0f, 0.0f, 0.0f, 1.0f};

  const std::string& GetText() const { return text; }
  void SetText(std::string value) { text = std::move(value); }

  // The lines as they would be drawn with `font` in the current rectangle (canvas units,
  // origin at the rectangle's top left, y down).
  TextBlock Layout(const UiPainter& painter) const;
  // A point of the laid-out block (top left origin, y down, canvas units) in world space.
  glm::vec3 BlockToWorld(glm::vec2 p) const;

  void Paint(const PaintContext& ctx) override;
};

}  // namespace engine::ui
