// TextLayout: places the runs of a label in lines, in a box whose origin is its top left
// corner with y down (canvas units), ready to be mapped onto the label's rectangle.
//
// Lines break at "\n" and, when wrapping, between words that would pass the box's width. Each
// line is as tall as the line height of its largest text; icons sit on the baseline and are as
// tall as their run's size. Alignment moves whole lines inside the box.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/render/UiPainter.h"
#include "engine/ui/RichText.h"

namespace engine::ui {

enum class TextAlign : uint8_t {
  TopLeft,
  Top,
  TopRight,
  Left,
  Center,
  Right,
  BottomLeft,
  Bottom,
  BottomRight,
};

struct PlacedRun {
  TextRun::Kind kind = TextRun::Kind::Text;  // Text or Sprite
  std::string text;
  int sprite = -1;
  float size = 0.0f;
  glm::vec2 origin{0.0f};  // Text: left end of the baseline; Sprite: top left corner
  float width = 0.0f;
};

struct TextBlock {
  std::vector<PlacedRun> runs;
  glm::vec2 size{0.0f};  // of all lines together
  int lines = 0;
};

class TextLayout {
 public:
  // Width of icon `index` at a size (its aspect times the size).
  using SpriteWidth = std::function<float(int index, float size)>;

  static TextBlock Build(const std::vector<TextRun>& runs, const Font& font,
                         const SpriteWidth& spriteWidth, glm::vec2 box, TextAlign align, bool wrap);
};

}  // namespace engine::ui
