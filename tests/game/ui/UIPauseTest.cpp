/*
 * Checks the pause screen: the countdown that resumes play, the way home, and the switches. The
 * fixture also builds a settings screen and links it through ui->uiSettings, because the pause
 * passes sound and vibration on to that screen's switches, while music goes to gm. Time is stopped
 * while the pause is open, so the countdown and the knob animation have to run in real time.
 */
#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "engine/ui/Toggle.h"
#include "game/ui/UIPause.h"
#include "game/ui/UISettings.h"

namespace {

using game::UIPause;
using game::UISettings;

class UIPauseTest : public ui_screens_test::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    engine::SceneObject* settingsScreen = Panel("Settings", {0, 0}, {1080, 1920});
    settings = settingsScreen->AddComponent<UISettings>();
    for (int i = 0; i < 2; ++i) settings->toggleData.push_back(Switch(settingsScreen, i));
    // The settings screen stays hidden during these cases, so its switches must respond to the
    // pause while their own screen is inactive.
    settingsScreen->SetActive(false);
    ui->uiSettings = settings;
    settings->Init();

    pauseScreen = Panel("Pause", {0, 0}, {1080, 1920});
    pause = pauseScreen->AddComponent<UIPause>();
    for (int i = 0; i < 3; ++i) {
      // The offset of 10 keeps these object names apart from the settings' switches. The handle
      // made by Switch is not used here, since the pause moves a scene object, the knob panel,
      // instead of an image.
      UISettings::ToggleData data = Switch(pauseScreen, 10 + i);
      pause->toggleData.push_back({data.name,
                                   Panel("Knob", {0, 0}, {40, 40}, &data.toggle->object()),
                                   data.backgroundOn, data.toggle});
    }
    pause->countdown = Label("Countdown", pauseScreen);
    Frames(1);
  }
  UISettings::ToggleData Switch(engine::SceneObject* parent, int i) {
    engine::SceneObject* o = ImagePanel("Switch" + std::to_string(i), {0, 0}, {120, 60}, parent);
    auto* toggle = o->AddComponent<engine::ui::Toggle>();
    auto* background = ImagePanel("On", {0, 0}, {120, 60}, o)->GetComponent<engine::ui::Image>();
    auto* handle = ImagePanel("Handle", {0, 0}, {60, 60}, o)->GetComponent<engine::ui::Image>();
    return {"switch", background, handle, toggle};
  }
  // Time is stopped here by the fixture, as a test that skipped this would measure the countdown
  // with the game clock running.
  void OpenPause() {
    pause->Init();
    pauseScreen->SetActive(true);
    pause->EnableUI();
    engine::Time::SetTimeScale(0.0f);
  }
  engine::ui::Toggle& PauseSwitch(int i) { return *pause->toggleData[i].toggle; }

  UISettings* settings = nullptr;
  engine::SceneObject* pauseScreen = nullptr;
  UIPause* pause = nullptr;
};

// The countdown waits 0.5 s and then gives each number one second. The checks fall at 0.45, 0.55,
// 1.55, 2.55 and 3.55 s, just around those steps, and play restarts at 3.5 s.
TEST_F(UIPauseTest, ResumeCountsDownInRealTimeAndThenRestartsPlay) {
  OpenPause();
  ui->currState = game::UISTATE::WIN;  // whatever it was: resuming sets play
  pause->Resume();
  Seconds(0.45f);
  EXPECT_EQ(pause->countdown->text, "");
  Seconds(0.1f);
  EXPECT_EQ(pause->countdown->text, "3");
  Seconds(1.0f);
  EXPECT_EQ(pause->countdown->text, "2");
  Seconds(1.0f);
  EXPECT_EQ(pause->countdown->text, "1");
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  Seconds(1.0f);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_EQ(ui->currState, game::UISTATE::INGAME);
  EXPECT_FALSE(pauseScreen->activeSelf());
}

TEST_F(UIPauseTest, ASecondResumeStartsTheCountdownAfresh) {
  OpenPause();
  pause->Resume();
  Seconds(1.0f);
  EXPECT_EQ(pause->countdown->text, "3");
  pause->Resume();
  Seconds(2.9f);
  EXPECT_TRUE(pauseScreen->activeSelf());
  Seconds(0.7f);
  EXPECT_FALSE(pauseScreen->activeSelf());
}

TEST_F(UIPauseTest, ShowingAgainStopsTheCountdownAndClearsIt) {
  OpenPause();
  pause->Resume();
  Seconds(0.6f);
  pause->EnableUI();
  EXPECT_EQ(pause->countdown->text, "");
  // Longer than the whole 3.5 s countdown, so one that was still running would have closed the
  // screen and restarted time.
  Seconds(4.0f);
  EXPECT_TRUE(pauseScreen->activeSelf());
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
}

TEST_F(UIPauseTest, HomeStopsTheCountdownAndRestartsTime) {
  OpenPause();
  pause->Resume();
  Seconds(1.0f);
  pause->Home();
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  Seconds(4.0f);
  EXPECT_NE(ui->currState, game::UISTATE::INGAME);
}

// The values are changed before the pause opens, as it picks them up while opening: vibration from
// the settings' switch, music from gm.
TEST_F(UIPauseTest, TheSwitchesStartFromTheSettings) {
  settings->Switch(UISettings::kVibrationSwitch)->SetIsOn(false);
  gm->SetBGM(false);
  OpenPause();
  EXPECT_TRUE(PauseSwitch(UIPause::kSoundSwitch).IsOn());
  EXPECT_FALSE(PauseSwitch(UIPause::kMusicSwitch).IsOn());
  EXPECT_FALSE(PauseSwitch(UIPause::kVibrationSwitch).IsOn());
}

TEST_F(UIPauseTest, SoundAndVibrationGoThroughTheSettingsAndMusicIsItsOwn) {
  OpenPause();
  PauseSwitch(UIPause::kSoundSwitch).SetIsOn(false);
  EXPECT_FALSE(settings->Switch(UISettings::kSoundSwitch)->IsOn());
  EXPECT_TRUE(settings->Switch(UISettings::kVibrationSwitch)->IsOn());

  PauseSwitch(UIPause::kMusicSwitch).SetIsOn(false);
  EXPECT_FALSE(gm->BGM());
  // The settings have two switches and the pause three, so this makes sure that music is not
  // passed on to the settings' vibration switch.
  EXPECT_TRUE(settings->Switch(UISettings::kVibrationSwitch)->IsOn());

  PauseSwitch(UIPause::kVibrationSwitch).SetIsOn(false);
  EXPECT_FALSE(settings->Switch(UISettings::kVibrationSwitch)->IsOn());
  EXPECT_FALSE(gm->Vibrate());
  EXPECT_FALSE(engine::Vibration::IsEnabled());
}

TEST_F(UIPauseTest, TheKnobSlidesWhileTimeIsStopped) {
  OpenPause();
  engine::SceneObject& knob = *pause->toggleData[UIPause::kMusicSwitch].handle;
  PauseSwitch(UIPause::kMusicSwitch).SetIsOn(false);
  Seconds(0.4f);
  EXPECT_NEAR(knob.transform().localPosition().x, -UIPause::kHandleX, 1e-3);
  PauseSwitch(UIPause::kMusicSwitch).SetIsOn(true);
  Seconds(0.4f);
  EXPECT_NEAR(knob.transform().localPosition().x, UIPause::kHandleX, 1e-3);
}

}  // namespace
