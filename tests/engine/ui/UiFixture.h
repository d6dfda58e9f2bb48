// A clean engine with a recording painter, a 1080×1920 screen and helpers to build UI trees.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "engine/platform/DeviceEvents.h"
#include "engine/render/UiPainter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "support/EngineFixture.h"

namespace ui_test {

// Letters are half as wide as the size; lines 1.2 sizes tall with an ascent of 0.8.
class FakeFont : public engine::Font {
 public:
  float MeasureRun(std::string_view utf8, float pixelSize) const override {
    float letters = 0;
    for (char c : utf8) letters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1.0f : 0.0f;
    return letters * pixelSize * 0.5f;
  }
  float LineHeight(float pixelSize) const override { return pixelSize * 1.2f; }
  float Ascent(float pixelSize) const override { return pixelSize * 0.8f; }
};

// Records each command as a line of text, in order.
class FakePainter : public engine::UiPainter {
 public:
  std::vector<std::string> commands;
  std::vector<engine::Rect> rects;  // of FillRect and DrawSprite, in order
  std::vector<glm::vec2> pivots;    // of PushTurn, in order
  FakeFont font;

  const engine::Font& DefaultFont() const override { return font; }
  engine::Sprite TextSprite(int index) const override {
    engine::Sprite s;
    s.size = index == 45 ? glm::vec2(80, 40) : glm::vec2(40, 40);  // the coin is wide
    return s;
  }
  int TextSpriteCount() const override { return 64; }
  void FillRect(const engine::Rect& rect, engine::Color color, float) override {
    commands.push_back("fill a=" + std::to_string(static_cast<int>(color.a * 100)));
    rects.push_back(rect);
  }
  void DrawSprite(const engine::Sprite&, const engine::Rect& rect, engine::Color, bool,
                  engine::FillMethod, engine::FillOrigin, float) override {
    commands.push_back("sprite");
    rects.push_back(rect);
  }
  void DrawTextRun(std::string_view utf8, glm::vec2, float size, engine::Color, float,
                   engine::Color) override {
    commands.push_back("text " + std::string(utf8) + " @" + std::to_string(static_cast<int>(size)));
  }
  void PushClip(const engine::Rect&) override { commands.push_back("clip"); }
  void PopClip() override { commands.push_back("unclip"); }
  void PushTurn(float degrees, glm::vec2 pivot) override {
    commands.push_back("turn " + std::to_string(static_cast<int>(std::lround(degrees))));
    pivots.push_back(pivot);
  }
  void PopTurn() override { commands.push_back("unturn"); }
  void BeginWorldPanel(const glm::mat4&) override { commands.push_back("panel"); }
  void EndWorldPanel() override { commands.push_back("end panel"); }
};

class UiFixture : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::ui::UiSystem::Get().SetPainter(&painter);
    engine::ui::Canvas::SetScreenSize(1080, 1920);
    canvas = CreateObject("Canvas")->AddComponent<engine::ui::Canvas>();
  }
  void TearDown() override {
    EngineFixture::TearDown();
    engine::ui::UiSystem::Get().SetPainter(nullptr);
  }
  engine::SceneObject* CreateObject(const std::string& name,
                                    engine::SceneObject* parent = nullptr) {
    return scene().CreateObject(name, parent);
  }
  // A rectangle of `size` centred at `position` (canvas units from the parent's centre).
  engine::SceneObject* Panel(const std::string& name, glm::vec2 position, glm::vec2 size,
                             engine::SceneObject* parent = nullptr) {
    engine::SceneObject* o = CreateObject(name, parent ? parent : &canvas->object());
    auto* rect = o->AddComponent<engine::ui::RectTransform>();
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    return o;
  }
  engine::SceneObject* ImagePanel(const std::string& name, glm::vec2 position, glm::vec2 size,
                                  engine::SceneObject* parent = nullptr) {
    engine::SceneObject* o = Panel(name, position, size, parent);
    o->AddComponent<engine::ui::Image>();
    return o;
  }
  // Screen pixels of a canvas point given from the screen's centre (y up).
  static glm::vec2 Screen(glm::vec2 fromCentre) { return {540 + fromCentre.x, 960 - fromCentre.y}; }
  // A person's input, posted as the device's events and taken through a frame each, so it
  // travels the whole input path (the platform's polling, Input, the event system).
  void Tap(glm::vec2 screen) {
    engine::DeviceEvents::TouchDown(kFinger, screen);
    Frames(1);
    engine::DeviceEvents::TouchUp(kFinger, screen);
    Frames(1);
  }
  void Type(const std::string& utf8) {
    engine::DeviceEvents::Text(utf8);
    Frames(1);
  }
  void PressKey(engine::Key key) {
    engine::DeviceEvents::KeyDown(key);
    Frames(1);
  }
  static constexpr int64_t kFinger = 1;

  FakePainter painter;
  engine::ui::Canvas* canvas = nullptr;
};

}  // namespace ui_test
