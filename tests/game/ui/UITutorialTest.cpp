/*
 * Checks the tutorial overlay's two steps. Spawn hides the first hint and schedules the second,
 * which stops time and makes the overlay pressable; TutorialNext then ends the tutorial and starts
 * play.
 */
#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "game/ui/UITutorial.h"

namespace {

using game::UITutorial;

class UITutorialTest : public ui_screens_test::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    engine::SceneObject* screen = ImagePanel("Tutorial", {0, 0}, {1080, 1920});
    overlay = screen->AddComponent<engine::ui::Button>();
    tutorial = screen->AddComponent<UITutorial>();
    tutorial->tutor1 = Panel("Hint1", {0, 0}, {400, 200}, screen);
    tutorial->tutor2 = Panel("Hint2", {0, 0}, {400, 200}, screen);
    tutorial->tutor2->SetActive(false);
    tutorial->spawnMid = MakeButton("SpawnMid", {0, -700}, screen);
    Frames(1);
  }
  engine::ui::Button* overlay = nullptr;
  UITutorial* tutorial = nullptr;
};

TEST_F(UITutorialTest, TheOverlayIsNotPressableUntilTheSecondHint) {
  // SetUp never assigns next, so the tutorial must have found the button on its own object.
  EXPECT_EQ(tutorial->next.get(), overlay);
  EXPECT_FALSE(overlay->IsInteractable());
  tutorial->Spawn(1);
  EXPECT_FALSE(tutorial->tutor1->activeSelf());
  Seconds(0.9f);
  EXPECT_FALSE(tutorial->tutor2->activeSelf());
  Seconds(0.2f);
  EXPECT_TRUE(tutorial->tutor2->activeSelf());
  EXPECT_TRUE(overlay->IsInteractable());
  EXPECT_EQ(tutorial->tutorCount, 1);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
}

// The presses come at 0, 0.3 and 0.6 s, and the second hint follows a press by about 1 s. If the
// later presses had scheduled hints too, those would come due at 1.3 and 1.6 s, within the 2 s
// wait below, and would stop time during play.
TEST_F(UITutorialTest, FurtherPressesDuringTheWaitScheduleNothingMore) {
  tutorial->Spawn(1);
  Seconds(0.3f);
  tutorial->Spawn(0);
  Seconds(0.3f);
  tutorial->Spawn(2);
  Seconds(0.5f);  // the first press's second hint: time stops
  EXPECT_EQ(tutorial->tutorCount, 1);
  tutorial->TutorialNext();  // play begins
  EXPECT_TRUE(gm->IsGameplay);
  EXPECT_FALSE(gm->Tutorial());
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  Seconds(2.0f);  // no late call stops time during play
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_EQ(tutorial->tutorCount, 1);
  EXPECT_FALSE(tutorial->object().activeSelf());
}

TEST_F(UITutorialTest, EveryPressGivesItsFeedback) {
  tutorial->TutorialNext();
  tutorial->TutorialNext();
  EXPECT_EQ(engine::Vibration::TakeRequests(), (std::vector<int>{25, 25}));
}

}  // namespace
