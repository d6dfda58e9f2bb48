/*
 * Forwards each UI draw call to one command list, in call order, for the renderer to read later
 * through commands(). The painter is a single instance built on first use, and its constructor
 * both loads the font and arranges for the engine to empty the list. It keeps no nesting state of
 * its own, so callers must pair each clip, turn and panel start with its end.
 */
#include "engine/render/UiCommandPainter.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/render/TextIcons.h"
#include "engine/resources/ResourceStore.h"

namespace engine {
namespace {

// Monospaced guesses, so layout still works when the font file is missing.
class FallbackFont : public Font {
 public:
  // Counts code points rather than bytes, so an accented letter of two bytes counts once.
  // NextCodepoint moves i forward, which is why the loop has no step. "x2" at 20 pixels gives 2 *
  // 20 * 0.55 = 22.
  float MeasureRun(std::string_view utf8, float pixelSize) const override {
    size_t count = 0;
    for (size_t i = 0; i < utf8.size();) {
      SdfFont::NextCodepoint(utf8, i);
      ++count;
    }
    return static_cast<float>(count) * pixelSize * 0.55f;
  }
  float LineHeight(float pixelSize) const override { return pixelSize * 1.2f; }
  float Ascent(float pixelSize) const override { return pixelSize * 0.95f; }
};

constexpr const char* kFontPath = "Fonts/Lato-Black";

}  // namespace

UiPainter& UiPainter::Get() {
  return UiCommandPainter::Instance();
}

UiCommandPainter& UiCommandPainter::Instance() {
  static UiCommandPainter painter;
  return painter;
}

UiCommandPainter::UiCommandPainter() : fallback_(std::make_unique<FallbackFont>()) {
  if (const auto file = ResourceStore::Get().Resolve(kFontPath, ".ttf")) {
    font_ = SdfFont::Load(file->string());
  } else {
    // A missing font is not fatal: font_ stays null and DefaultFont() hands out the rough metrics.
    Log::Warning(std::string("the UI font is missing: assets/") + kFontPath + ".ttf");
  }
  // Without this the commands of earlier frames would pile up under the new ones. The bare this
  // relies on the painter being the static in Instance().
  Engine::Get().Attach(FrameSystem::UiClear, [this] { commands_.Clear(); });
  // A reset also drops what was recorded before it.
  Engine::Get().AddResetListener([this] { commands_.Clear(); });
}

const Font& UiCommandPainter::DefaultFont() const {
  if (font_) return *font_;
  return *fallback_;
}

Sprite UiCommandPainter::TextSprite(int index) const {
  return TextIcons::Get(index);
}

int UiCommandPainter::TextSpriteCount() const {
  return TextIcons::kCount;
}

void UiCommandPainter::FillRect(const Rect& rect, Color color, float cornerRadius) {
  commands_.AddRect(rect, color, cornerRadius);
}

void UiCommandPainter::DrawSprite(const Sprite& sprite, const Rect& rect, Color tint,
                                  bool nineSlice, FillMethod fill, FillOrigin origin,
                                  float fillAmount) {
  commands_.AddSprite(sprite, rect, tint, nineSlice, fill, origin, fillAmount);
}

void UiCommandPainter::DrawTextRun(std::string_view utf8, glm::vec2 baseline, float pixelSize,
                                   Color color, float outline, Color outlineColor) {
  commands_.AddText(utf8, baseline, pixelSize, color, outline, outlineColor);
}

void UiCommandPainter::PushClip(const Rect& rect) {
  commands_.PushClip(rect);
}

void UiCommandPainter::PopClip() {
  commands_.PopClip();
}

void UiCommandPainter::PushTurn(float degrees, glm::vec2 pivot) {
  commands_.PushTurn(degrees, pivot);
}

void UiCommandPainter::PopTurn() {
  commands_.PopTurn();
}

void UiCommandPainter::BeginWorldPanel(const glm::mat4& panelToWorld) {
  commands_.BeginPanel(panelToWorld);
}

void UiCommandPainter::EndWorldPanel() {
  commands_.EndPanel();
}

}  // namespace engine
