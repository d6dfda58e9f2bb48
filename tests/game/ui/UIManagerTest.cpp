/*
 * Drives the screen manager through whole state changes: a case requests a state with a delay,
 * lets frames or seconds pass, then reads which screens are active, the current state and the time
 * scale. The fixture hands the manager a hidden panel for each screen, so whatever is visible
 * after a request was shown by it. UIState only schedules the change, so a check placed straight
 * after it still sees the old state.
 */
#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "engine/ui/Blocker.h"
#include "game/ui/UIGameplay.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIMenu.h"

namespace {

using game::UISTATE;

class UIManagerTest : public ui_screens_test::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    for (auto* field : {&ui->mainMenu, &ui->prepScreen, &ui->battle, &ui->gameplay, &ui->tutorial,
                        &ui->levelUp, &ui->shop, &ui->settings, &ui->win, &ui->lose, &ui->leave,
                        &ui->transition, &ui->pause, &ui->loadingScreen}) {
      *field = Panel("Screen", {0, 0}, {1080, 1920});
      (*field)->SetActive(false);
    }
    ui->raycast = ImagePanel("Raycast", {0, 0}, {1080, 1920});
    ui->raycast->AddComponent<engine::ui::Blocker>();
    ui->raycast->SetActive(false);
    ui->uiMenu = ui->mainMenu->AddComponent<game::UIMenu>();
    ui->uiGameplay = ui->gameplay->AddComponent<game::UIGameplay>();
    Frames(1);
  }
  bool Shown(const engine::Ref<engine::SceneObject>& screen) const { return screen->activeSelf(); }
};

TEST_F(UIManagerTest, AStateIsAppliedOnALaterFrameBehindTheBlocker) {
  ui->UIState(UISTATE::PREPSCREEN, 0.0f);
  EXPECT_TRUE(Shown(ui->raycast));
  EXPECT_EQ(ui->currState, UISTATE::MENU);
  EXPECT_FALSE(Shown(ui->prepScreen));
  Frames(2);
  EXPECT_TRUE(Shown(ui->prepScreen));
  EXPECT_EQ(ui->currState, UISTATE::PREPSCREEN);
  EXPECT_FALSE(Shown(ui->raycast));
}

// With the time scale at 0 a delay counted in game time would never end. The 0.5 s delay is
// bracketed in real time: still hidden at 0.4 s, shown by 0.6 s.
TEST_F(UIManagerTest, TheDelayIsRealTimeAndHoldsWhileTimeIsStopped) {
  engine::Time::SetTimeScale(0.0f);
  ui->UIState(UISTATE::SETTINGS, 0.5f);
  Seconds(0.4f);
  EXPECT_FALSE(Shown(ui->settings));
  Seconds(0.2f);
  EXPECT_TRUE(Shown(ui->settings));
}

TEST_F(UIManagerTest, TheMenuStateHidesEveryOtherScreenIncludingAnOpenPause) {
  // SetUp leaves these screens hidden, so they are opened by hand first; otherwise the checks
  // below would pass without the menu state doing anything.
  for (auto* screen : {&ui->leave, &ui->gameplay, &ui->settings, &ui->win, &ui->lose,
                       &ui->prepScreen, &ui->levelUp, &ui->pause, &ui->loadingScreen}) {
    (*screen)->SetActive(true);
  }
  ui->UIState(UISTATE::MENU, 0.0f);
  Frames(2);
  EXPECT_TRUE(Shown(ui->mainMenu));
  for (auto* screen : {&ui->leave, &ui->gameplay, &ui->settings, &ui->win, &ui->lose,
                       &ui->prepScreen, &ui->levelUp, &ui->pause, &ui->loadingScreen}) {
    EXPECT_FALSE((*screen)->activeSelf());
  }
}

TEST_F(UIManagerTest, PlayStartsTimeAndShowsTheHud) {
  engine::Time::SetTimeScale(0.0f);
  ui->tutorial->SetActive(true);
  ui->UIState(UISTATE::INGAME, 0.0f);
  Frames(2);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_TRUE(Shown(ui->gameplay));
  EXPECT_FALSE(Shown(ui->tutorial));
  EXPECT_EQ(ui->currState, UISTATE::INGAME);
}

// The second request does not cancel the first. At 0.15 s only the 0.1 s change has run, and by
// 0.25 s the 0.2 s one has followed it.
TEST_F(UIManagerTest, ChangesRequestedTogetherApplyInTheOrderOfTheirDelays) {
  ui->UIState(UISTATE::BATTLE, 0.2f);
  ui->UIState(UISTATE::SETTINGS, 0.1f);
  Seconds(0.15f);
  EXPECT_EQ(ui->currState, UISTATE::SETTINGS);
  Seconds(0.1f);
  EXPECT_EQ(ui->currState, UISTATE::BATTLE);
}

TEST_F(UIManagerTest, SetActiveTutorialOnlyEverShowsIt) {
  ui->SetActiveTutorial(true);
  EXPECT_TRUE(Shown(ui->tutorial));
  ui->SetActiveTutorial(false);
  EXPECT_TRUE(Shown(ui->tutorial));
}

TEST_F(UIManagerTest, ThePauseOpensOnlyDuringPlay) {
  ui->OpenPause();  // the menu: nothing
  EXPECT_FALSE(Shown(ui->pause));
  // A scale still at 1 shows that the refused call did not stop time either.
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

}  // namespace
