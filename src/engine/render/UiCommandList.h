// UiCommandList: the UI draw commands of one frame, in drawing order, without any GL.
//
// The painter records into it during Phase::Layout; the renderer reads it when it draws (and
// again when a screenshot is taken between frames). Text lives in one arena per frame.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/UiPainter.h"

namespace engine {

struct UiCommand {
  enum class Kind : uint8_t {
    Rect,
    Sprite,
    Text,
    PushClip,
    PopClip,
    PushTurn,
    PopTurn,
    BeginPanel,
    EndPanel
  };
  Kind kind = Kind::Rect;
  Rect rect;  // rect, sprite, clip; text: baseline in x, y; turn: pivot in x, y
  Color color{1.0f};
  float radius = 0;  // corner radius (rect), pixel size (text)
  // Sprite.
  int sprite = -1;  // index into sprites
  bool nineSlice = false;
  FillMethod fill = FillMethod::None;
  FillOrigin origin = FillOrigin::Left;
  float fillAmount = 1.0f;
  // Text.
  uint32_t textBegin = 0, textLength = 0;
  float outline = 0;
  Color outlineColor{0, 0, 0, 1};
  // Turn.
  float degrees = 0;  // clockwise on the screen
  // Panel.
  int panel = -1;  // index into panels
};

class UiCommandList {
 public:
  void Clear();
  bool empty() const { return commands_.empty(); }

  void AddRect(const Rect& rect, Color color, float cornerRadius);
  void AddSprite(const Sprite& sprite, const Rect& rect, Color tint, bool nineSlice,
                 FillMethod fill, FillOrigin origin, float fillAmount);
  void AddText(std::string_view utf8, glm::vec2 baseline, float pixelSize, Color color,
               float outline, Color outlineColor);
  void PushClip(const Rect& rect);
  void PopClip();
  void PushTurn(float degrees, glm::vec2 pivot);
  void PopTurn();
  void BeginPanel(const glm::mat4& panelToWorld);
  void EndPanel();

  const std::vector<UiCommand>& commands() const { return commands_; }
  const Sprite& sprite(int index) const { return sprites_[static_cast<size_t>(index)]; }
  const glm::mat4& panel(int index) const { return panels_[static_cast<size_t>(index)]; }
  std::string_view text(const UiCommand& c) const {
    return std::string_view(text_).substr(c.textBegin, c.textLength);
  }

 private:
  std::vector<UiCommand> commands_;
  std::vector<Sprite> sprites_;
  std::vector<glm::mat4> panels_;
  std::string text_;
};

}  // namespace engine
