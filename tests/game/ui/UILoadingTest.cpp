/*
 * Checks the loading screen: the bar's targets during start-up, the cycling dots in its text and
 * the fade that hides it. The fixture wires text and bar while the screen is inactive, then
 * activates it, so the component starts with its fields set.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "ScreenFixture.h"
#include "engine/ui/Slider.h"
#include "game/ui/UILoading.h"

namespace {

using game::UILoading;
using game::UIManager;

TEST(UILoadingRules, TheStartUpStepsSumToOneAndTheBarRunsOneStepAhead) {
  const auto& steps = UIManager::kLoadingSteps;
  EXPECT_NEAR(std::accumulate(steps.begin(), steps.end(), 0.0f), 1.0f, 1e-6);
  // The last two targets lie above 1, so the bar depends on its own range to stop at full.
  const float expected[] = {0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 1.2f, 1.1f};
  float progress = 0.0f;
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_NEAR(UILoading::BarTarget(progress, steps[i]), expected[i], 1e-6) << i;
    progress += steps[i];
  }
  EXPECT_NEAR(progress, 1.0f, 1e-6);
}

class UILoadingTest : public ui_screens_test::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    screen = Panel("Loading", {0, 0}, {1080, 1920});
    text = Label("Text", screen);
    bar = Panel("Bar", {0, -600}, {800, 60}, screen)->AddComponent<engine::ui::Slider>();
    // A non-zero start value lets the first test prove that the component empties the bar.
    bar->value = 0.5f;
    screen->SetActive(false);
    loading = screen->AddComponent<UILoading>();
    loading->loading = text;
    loading->loadingBar = bar;
    screen->SetActive(true);
  }
  engine::SceneObject* screen = nullptr;
  engine::ui::Text* text = nullptr;
  engine::ui::Slider* bar = nullptr;
  UILoading* loading = nullptr;
};

TEST_F(UILoadingTest, TheBarStartsEmptyAndIsCappedByItsRange) {
  EXPECT_FLOAT_EQ(bar->Value(), 0.0f);
  loading->currValue = 0.6f;
  loading->AddLoadingBar(0.3f);
  // currValue holds the true progress, 0.6 + 0.3, while the bar runs ahead of it to 1.
  EXPECT_NEAR(loading->currValue, 0.9f, 1e-6);
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(bar->Value(), 1.0f);
}

TEST_F(UILoadingTest, TheDotsCycleEveryThreeSeconds) {
  Frames(1);
  EXPECT_EQ(text->text, "Loading");
  // The checks fall at about 0.8, 2.3 and 3.05 seconds, the last just after the cycle restarts.
  Seconds(0.8f);
  EXPECT_EQ(text->text, "Loading.");
  Seconds(1.5f);
  EXPECT_EQ(text->text, "Loading...");
  Seconds(0.75f);
  EXPECT_EQ(text->text, "Loading");
}

TEST_F(UILoadingTest, TheFadeHidesTheScreenAfterTwoThirdsOfASecond) {
  loading->FadeAnimation();
  Seconds(0.6f);
  EXPECT_TRUE(screen->activeSelf());
  Seconds(0.2f);
  EXPECT_FALSE(screen->activeSelf());
}

}  // namespace
