// UiCommandPainter: the UiPainter of the game (UiPainter::Get() returns it).
//
// It records the UI module's commands into a UiCommandList without touching GL, so headless
// runs lay out and "draw" at almost no cost; the renderer turns the list into batched draws
// when a frame is rendered. The list is cleared at the start of the layout (the frame's UI
// clear system, before the UI layout). It owns the game's font
// (assets/Fonts/Lato-Black.ttf) and the text icons.
#pragma once

#include <memory>

#include "engine/render/SdfFont.h"
#include "engine/render/UiCommandList.h"
#include "engine/render/UiPainter.h"

namespace engine {

class UiCommandPainter : public UiPainter {
 public:
  static UiCommandPainter& Instance();

  const Font& DefaultFont() const override;
  Sprite TextSprite(int index) const override;
  int TextSpriteCount() const override;

  void FillRect(const Rect& rect, Color color, float cornerRadius = 0) override;
  void DrawSprite(const Sprite& sprite, const Rect& rect, Color tint, bool nineSlice,
                  FillMethod fill = FillMethod::None, FillOrigin origin = FillOrigin::Left,
                  float fillAmount = 1.0f) override;
  void DrawTextRun(std::string_view utf8, glm::vec2 baseline, float pixelSize, Color color,
                   float outline = 0, Color outlineColor = {0, 0, 0, 1}) override;
  void PushClip(const Rect& rect) override;
  void PopClip() override;
  void PushTurn(float degrees, glm::vec2 pivot) override;
  void PopTurn() override;
  void BeginWorldPanel(const glm::mat4& panelToWorld) override;
  void EndWorldPanel() override;

  // Renderer side.
  const UiCommandList& commands() const { return commands_; }
  UiCommandList& commands() { return commands_; }
  SdfFont* font() { return font_.get(); }  // null when the font file is missing

 private:
  UiCommandPainter();
  UiCommandList commands_;
  std::unique_ptr<SdfFont> font_;
  std::unique_ptr<Font> fallback_;  // rough metrics when the font file is missing
};

}  // namespace engine
