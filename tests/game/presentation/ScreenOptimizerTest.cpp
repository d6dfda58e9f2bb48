/*
 * Checks how ScreenOptimizer measures the frame rate and shrinks the screen to match it. A check
 * starts through CheckFPS() or with the first battle, takes one sample a frame while checkFPS is
 * set, and after three seconds sets scrn and resizes the screen by ScaleFor(fps). The fixed levels
 * resize at once, from the size recorded at the start. The tests steer all this by the length of
 * the frames they run, since a frame of 1/20 s stands for a rate of 20.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "PresentationFixture.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Text.h"
#include "game/presentation/ScreenOptimizer.h"

namespace {

using engine::Screen;
using game::ScreenOptimizer;

class ScreenOptimizerTest : public presentation_test::PresentationFixture {
 protected:
  void SetUp() override {
    PresentationFixture::SetUp();
    MakeServices();
    optimizer = scene().CreateObject("ScreenOptimizer")->AddComponent<ScreenOptimizer>();
  }
  engine::ui::Text* MakeText(const char* name) {
    return scene().CreateObject(name)->AddComponent<engine::ui::Text>();
  }
  // The labels are optional: tests that skip this call run the optimizer without them. Those that
  // use it call it before their first frame, so that the start size is shown too.
  void WithTexts() {
    optimizer->fpsText = MakeText("Fps");
    optimizer->avgFpsText = MakeText("AvgFps");
    optimizer->reso = MakeText("Reso");
    optimizer->resoAfter = MakeText("ResoAfter");
  }
  // Rounds up, as the optimizer does for the rate it shows and for both sides of the scaled
  // screen.
  static int Up(float v) { return static_cast<int>(std::ceil(v)); }

  ScreenOptimizer* optimizer = nullptr;
};

struct ScaleCase {
  float fps;
  float scale;
};

// ScaleFor is static, so these cases need neither the engine nor a scene.
class ScreenOptimizerScaleTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScreenOptimizerScaleTest, IsTheRateRoundedUpOverThirtyWithinFortyPercentAndFull) {
  EXPECT_NEAR(ScreenOptimizer::ScaleFor(GetParam().fps), GetParam().scale, 1e-6f);
}

// The rate is rounded up first: 14.2 becomes 15, and 15/30 gives 0.5. Then the limits apply: 3/30
// = 0.1 is raised to 0.4, and 120/30 = 4 is lowered to 1.
INSTANTIATE_TEST_SUITE_P(Rates, ScreenOptimizerScaleTest,
                         ::testing::Values(ScaleCase{30.0f, 1.0f}, ScaleCase{29.01f, 1.0f},
                                           ScaleCase{120.0f, 1.0f}, ScaleCase{15.0f, 0.5f},
                                           ScaleCase{14.2f, 0.5f}, ScaleCase{20.0f, 2.0f / 3.0f},
                                           ScaleCase{12.0f, 0.4f}, ScaleCase{11.5f, 0.4f},
                                           ScaleCase{3.0f, 0.4f}, ScaleCase{0.0f, 0.4f},
                                           ScaleCase{INFINITY, 1.0f}));

TEST_F(ScreenOptimizerTest, TheFirstFramesReadAboutTenTimesTooFastThenTheRateSettles) {
  Frames(1);
  EXPECT_NEAR(optimizer->fps, 600.0f, 1.0f);
  EXPECT_NEAR(optimizer->t, 1.0f / 60.0f, 1e-6f);
  Frames(120);
  EXPECT_NEAR(optimizer->fps, 60.0f, 0.1f);
  EXPECT_FALSE(optimizer->checkFPS);
  EXPECT_EQ(Screen::width(), 540);  // sampling alone never changes anything
}

TEST_F(ScreenOptimizerTest, TheStartSizeIsRecordedAndShown) {
  WithTexts();
  Frames(1);
  EXPECT_EQ(optimizer->scrWidth, 540);
  EXPECT_EQ(optimizer->scrHeight, 960);
  EXPECT_EQ(optimizer->reso->GetText(), "Resolution\n540x960");
  EXPECT_EQ(optimizer->fpsText->GetText(), "FPS: " + std::to_string(Up(optimizer->fps)));
}

TEST_F(ScreenOptimizerTest, ACheckSamplesEachFrameAndDecidesAfterThreeSecondsOfItsClock) {
  WithTexts();
  optimizer->CheckFPS();
  int frames = 0;
  // The limit of 400 frames ends the loop even if the check never decides.
  while (!optimizer->scrn && frames < 400) {
    Frames(1, 1.0f / 20.0f);  // a slow phone: 20 frames per second
    ++frames;
  }
  ASSERT_TRUE(optimizer->scrn);
  EXPECT_FALSE(optimizer->checkFPS);
  // 3 s of frames at 20 per second (give or take a float's rounding).
  EXPECT_GE(frames, 60);
  EXPECT_LE(frames, 61);
  EXPECT_EQ(optimizer->fCount, frames);
  // The scale is taken from the measured rate, not fixed at 20/30: a rate slightly above 20 rounds
  // up to 21, which gives 0.7 and a screen of 378x672.
  const float scale = ScreenOptimizer::ScaleFor(optimizer->fps);
  EXPECT_LT(scale, 1.0f);
  EXPECT_EQ(Screen::width(), Up(540 * scale));
  EXPECT_EQ(Screen::height(), Up(960 * scale));
  EXPECT_EQ(optimizer->resoAfter->GetText(), "ResoAfter\n" + std::to_string(Screen::width()) + "x" +
                                                 std::to_string(Screen::height()));
  // The prefix is eight characters long with its line break, so substr(8) leaves just the number.
  // That is the plain average of the samples, while the scale comes from fps.
  EXPECT_EQ(optimizer->avgFpsText->GetText().rfind("AVGFPS:\n", 0), 0u);
  const float average = std::stof(optimizer->avgFpsText->GetText().substr(8));
  EXPECT_NEAR(average, optimizer->aFps / optimizer->fCount, 1e-3f);
}

// The first battle comes long after the start: the check still measures its first 3 s, and
// the rate it decides on is the battle's (here a slow one), not the menu's.
TEST_F(ScreenOptimizerTest, ACheckStartedLateMeasuresThreeSecondsOfItsOwn) {
  Frames(600);  // ten seconds of menu at 60 frames per second
  gm->IsGameplay = true;
  int frames = 0;
  while (!optimizer->scrn && frames < 400) {
    Frames(1, 1.0f / 15.0f);  // the battle runs at 15 frames per second
    ++frames;
  }
  ASSERT_TRUE(optimizer->scrn);
  // Three seconds at 15 frames per second are 45 frames, with one more allowed for rounding. A
  // clock that counted the menu's ten seconds would end the check far sooner.
  EXPECT_GE(frames, 45);
  EXPECT_LE(frames, 46);
  EXPECT_EQ(optimizer->fCount, frames);
  EXPECT_NEAR(optimizer->fps, 15.0f, 0.5f);
  EXPECT_EQ(Screen::width(), Up(540 * ScreenOptimizer::ScaleFor(optimizer->fps)));
  // The rate may lie up to 0.5 above 15 and then rounds up to 16, so the widest result allowed is
  // 540 * 16 / 30 = 288.
  EXPECT_LE(Screen::width(), 540 * 16 / 30);  // about half the size at 15 frames per second
}

TEST_F(ScreenOptimizerTest, ASecondCheckNeverStarts) {
  optimizer->CheckFPS();
  Frames(200);
  ASSERT_TRUE(optimizer->scrn);
  const int samples = optimizer->fCount;
  // Half size makes a second check visible: at 60 frames per second it would scale by 1 and bring
  // the width back to 540. The 200 frames that follow last about 3.3 s, long enough for it to
  // decide.
  optimizer->ChangeResolution50();
  optimizer->CheckFPS();
  Frames(200);
  EXPECT_FALSE(optimizer->checkFPS);
  EXPECT_EQ(optimizer->fCount, samples);
  EXPECT_EQ(Screen::width(), 270);  // the fixed level stays
}

TEST_F(ScreenOptimizerTest, TheFirstBattleOfTheRunStartsTheCheck) {
  Frames(10);
  EXPECT_FALSE(optimizer->firstCheck);
  gm->IsGameplay = true;
  Frames(1);
  EXPECT_TRUE(optimizer->firstCheck);
  EXPECT_TRUE(optimizer->checkFPS);
  EXPECT_TRUE(FramesUntil([&] { return optimizer->scrn; }, 200));  // three seconds of play
}

TEST_F(ScreenOptimizerTest, TheFixedLevelsScaleTheRecordedSizeAndLeaveTheCounters) {
  WithTexts();
  Frames(1);
  optimizer->ChangeResolutionTo75();
  EXPECT_EQ(Screen::width(), 405);
  EXPECT_EQ(Screen::height(), 720);
  EXPECT_EQ(optimizer->resoAfter->GetText(), "ResoAfter\n405x720\n75%");
  // Half of the current 405 would give a width of 203 instead of 270.
  optimizer->ChangeResolution50();  // of the recorded size, not of 75 %
  EXPECT_EQ(optimizer->resoAfter->GetText(), "ResoAfter\n270x480\n50%");
  optimizer->ChangeResolutionNormal();
  EXPECT_EQ(optimizer->resoAfter->GetText(), "ResoAfter\n540x960\n100%");
  EXPECT_FALSE(optimizer->scrn);
  EXPECT_FALSE(optimizer->checkFPS);
  EXPECT_EQ(optimizer->fCount, 0);
}

TEST_F(ScreenOptimizerTest, AFirstFrameWithoutTimeReadsAsAnEndlessRateWithoutHarm) {
  WithTexts();
  engine::Time::SetTimeScale(0.0f);
  optimizer->CheckFPS();
  Frames(1);
  EXPECT_TRUE(std::isinf(optimizer->fps));
  // The label shows a finite number because converting infinity to an int is undefined in C++. For
  // the same reason the test compares with a literal and not with Up(fps).
  EXPECT_EQ(optimizer->fpsText->GetText(), "FPS: 1000000000");
  EXPECT_FALSE(optimizer->scrn);  // t stands still at time scale 0
  EXPECT_EQ(Screen::width(), 540);
}

TEST_F(ScreenOptimizerTest, PreloadWaitsOneFixedStep) {
  bool done = false;
  optimizer->StartRoutine([](ScreenOptimizer* o, bool& flag) -> engine::Routine {
    co_await o->Preload();
    flag = true;
  }(optimizer, done));
  EXPECT_TRUE(FramesUntil([&] { return done; }, 5));
}

}  // namespace
