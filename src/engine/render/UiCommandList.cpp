/*
 * Records UI drawing as a flat list of small commands, with sprites, panel matrices and text
 * copied into side arrays that the commands refer to by index or offset. The caller's data
 * therefore need not outlive the call. Pushes and pops are stored as they come, without checking
 * that they pair up.
 */
#include "engine/render/UiCommandList.h"

namespace engine {

// All four go together, since commands index into the other arrays.
void UiCommandList::Clear() {
  commands_.clear();
  sprites_.clear();
  panels_.clear();
  text_.clear();
}

void UiCommandList::AddRect(const Rect& rect, Color color, float cornerRadius) {
  UiCommand c;
  c.kind = UiCommand::Kind::Rect;
  c.rect = rect;
  c.color = color;
  c.radius = cornerRadius;
  commands_.push_back(c);
}

void UiCommandList::AddSprite(const Sprite& sprite, const Rect& rect, Color tint, bool nineSlice,
                              FillMethod fill, FillOrigin origin, float fillAmount) {
  UiCommand c;
  c.kind = UiCommand::Kind::Sprite;
  c.rect = rect;
  c.color = tint;
  // The index is taken before the push, so it names the slot the copy is about to fill.
  c.sprite = static_cast<int>(sprites_.size());
  c.nineSlice = nineSlice;
  c.fill = fill;
  c.origin = origin;
  c.fillAmount = fillAmount;
  sprites_.push_back(sprite);
  commands_.push_back(c);
}

void UiCommandList::AddText(std::string_view utf8, glm::vec2 baseline, float pixelSize, Color color,
                            float outline, Color outlineColor) {
  UiCommand c;
  c.kind = UiCommand::Kind::Text;
  c.rect = {baseline.x, baseline.y, 0, 0};
  c.color = color;
  c.radius = pixelSize;
  // An offset stays valid when the text buffer grows and moves, where a pointer would not. Both
  // numbers count bytes: adding 3 bytes to a buffer of 5 stores 5 and 3.
  c.textBegin = static_cast<uint32_t>(text_.size());
  c.textLength = static_cast<uint32_t>(utf8.size());
  c.outline = outline;
  c.outlineColor = outlineColor;
  text_.append(utf8);
  commands_.push_back(c);
}

void UiCommandList::PushClip(const Rect& rect) {
  UiCommand c;
  c.kind = UiCommand::Kind::PushClip;
  c.rect = rect;
  commands_.push_back(c);
}

void UiCommandList::PopClip() {
  UiCommand c;
  c.kind = UiCommand::Kind::PopClip;
  commands_.push_back(c);
}

void UiCommandList::PushTurn(float degrees, glm::vec2 pivot) {
  UiCommand c;
  c.kind = UiCommand::Kind::PushTurn;
  c.rect = {pivot.x, pivot.y, 0, 0};
  c.degrees = degrees;
  commands_.push_back(c);
}

void UiCommandList::PopTurn() {
  UiCommand c;
  c.kind = UiCommand::Kind::PopTurn;
  commands_.push_back(c);
}

// Until EndPanel(), the recorded coordinates are the panel's own, and this matrix carries them
// into the world.
void UiCommandList::BeginPanel(const glm::mat4& panelToWorld) {
  UiCommand c;
  c.kind = UiCommand::Kind::BeginPanel;
  c.panel = static_cast<int>(panels_.size());
  panels_.push_back(panelToWorld);
  commands_.push_back(c);
}

void UiCommandList::EndPanel() {
  UiCommand c;
  c.kind = UiCommand::Kind::EndPanel;
  commands_.push_back(c);
}

}  // namespace engine
