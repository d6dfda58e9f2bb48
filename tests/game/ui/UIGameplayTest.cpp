#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "game/battle/LevelController.h"
#include "game/ui/UIGameplay.h"

namespace {

using game::UIGameplay;

// The HUD over a level: home at the top, a lane button and the energy bar at the bottom.
class UIGameplayTest : public ui_screens_test::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    ui->transition = Panel("Transition", {0, 0}, {1080, 1920});
    ui->transition->SetActive(false);
    level = CreateObject("Stage1")->AddComponent<game::LevelController>();
    gm->levelController = level;
    gm->IsGameplay = true;
    engine::SceneObject* screen = Panel("Gameplay", {0, 0}, {1080, 1920});
    hud = screen->AddComponent<UIGameplay>();
    hud->home = MakeButton("Home", {-400, 800}, screen);
    lane = MakeButton("LaneMid", {0, -700}, screen);
    hud->fill = Fill("Energy", screen);
    hud->controls = {&hud->home->object(), &lane->object(), &hud->fill->object()};
    Frames(1);
  }
  void TapHome() {
    Tap(Screen({-400, 800}));
    Frames(2);
  }
  bool ControlsShown() const {
    for (const auto& control : hud->controls) {
      if (!control->activeSelf()) return false;
    }
    return true;
  }

  game::LevelController* level = nullptr;
  UIGameplay* hud = nullptr;
  engine::ui::Button* lane = nullptr;
};

TEST_F(UIGameplayTest, HomeAbandonsALevelInPlay) {
  TapHome();
  EXPECT_TRUE(ui->transition->activeSelf());
}

// Once a base has fallen, the seconds before the result screen show the field: the lane
// buttons, the energy bar and home are gone, and Home, pressed all the same, does nothing.
TEST_F(UIGameplayTest, ADecidedLevelHidesTheControlsAndIgnoresHome) {
  gm->FinishGame(true);
  ASSERT_TRUE(level->decided);
  Frames(1);
  EXPECT_FALSE(hud->home->object().activeSelf());
  EXPECT_FALSE(lane->object().activeSelf());
  EXPECT_FALSE(hud->fill->object().activeSelf());
  hud->Home();  // a press in the frame the level was decided
  Frames(2);
  EXPECT_FALSE(ui->transition->activeSelf());
  // The next level's play shows them again.
  gm->levelController = CreateObject("Stage2")->AddComponent<game::LevelController>();
  hud->EnableUI();
  Frames(1);
  EXPECT_TRUE(ControlsShown());
}

}  // namespace
