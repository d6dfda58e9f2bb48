// A clean engine with the UI test painter, an empty in-memory save, a seeded generator, the
// game manager, and helpers that build the widgets a screen component points at.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/Vibration.h"
#include "engine/prefs/Prefs.h"
#include "engine/random/Random.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"
#include "game/core/GameManager.h"
#include "game/ui/UIManager.h"

namespace ui_screens_test {

class ScreenFixture : public ui_test::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    engine::Prefs::Get().Close();  // nothing stored, nothing written to disk
    engine::Random::Seed(1);
    engine::Vibration::SetEnabled(true);
    engine::Vibration::TakeRequests();
    gm = game::GameManager::Instance();
    // The screen manager's services without its start-up sequence (switched off before its
    // first frame): the tests give it the screens they need.
    ui = CreateObject("UIManager")->AddComponent<game::UIManager>();
    ui->SetEnabled(false);
  }
  void TearDown() override {
    engine::Time::SetTimeScale(1.0f);
    engine::Vibration::SetEnabled(true);
    engine::Vibration::TakeRequests();
    UiFixture::TearDown();
  }

  engine::ui::Text* Label(const std::string& name, engine::SceneObject* parent = nullptr) {
    return Panel(name, {0, 0}, {200, 60}, parent)->AddComponent<engine::ui::Text>();
  }
  engine::ui::Button* MakeButton(const std::string& name, glm::vec2 position = {0, 0},
                                 engine::SceneObject* parent = nullptr) {
    engine::SceneObject* o = ImagePanel(name, position, {200, 100}, parent);
    return o->AddComponent<engine::ui::Button>();
  }
  engine::ui::Image* Fill(const std::string& name, engine::SceneObject* parent = nullptr) {
    auto* image = ImagePanel(name, {0, 0}, {300, 40}, parent)->GetComponent<engine::ui::Image>();
    image->type = engine::ui::ImageType::Filled;
    return image;
  }
  // Runs frames until `seconds` of real time have passed (frames of 1/60 s).
  void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }

  game::GameManager* gm = nullptr;
  game::UIManager* ui = nullptr;
};

}  // namespace ui_screens_test
