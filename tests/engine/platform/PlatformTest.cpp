/*
 * Checks the platform layer without needing a window: start-up options, the virtual clock,
 * visibility events, window size parsing, screenshots, screen resolution and vibration. Platform,
 * Screen, Vibration and Engine keep process-wide state, so each fixture brings it to a known point
 * before or after a test. PlatformTest shuts the platform down before the engine fixture is torn
 * down, while ScreenTest sets a window size directly and never calls Platform::Init.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Vibration.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class PlatformTest : public testing_support::EngineFixture {
 protected:
  void TearDown() override {
    Platform::Shutdown();
    EngineFixture::TearDown();
  }
  // Rendering is off by default, so most tests need no graphics context.
  static bool InitHeadless(int fps = 60, bool render = false) {
    PlatformOptions options;
    options.headless = true;
    options.render = render;
    options.virtualFps = fps;
    return Platform::Init(options);
  }
};

TEST_F(PlatformTest, HeadlessRunsOnAVirtualClock) {
  ASSERT_TRUE(InitHeadless());
  EXPECT_TRUE(Engine::Get().headless);
  EXPECT_FLOAT_EQ(Platform::BeginFrame(), 1.0f / 60.0f);
  // A second Init without a Shutdown in between must be accepted and replace the frame rate.
  ASSERT_TRUE(InitHeadless(30));
  EXPECT_FLOAT_EQ(Platform::BeginFrame(), 1.0f / 30.0f);
}

TEST_F(PlatformTest, HeadlessScreenHasTheWindowSize) {
  PlatformOptions options;
  options.headless = true;
  options.render = false;
  options.width = 720;
  options.height = 1280;
  ASSERT_TRUE(Platform::Init(options));
  EXPECT_EQ(Screen::width(), 720);
  EXPECT_EQ(Screen::height(), 1280);
  EXPECT_EQ(Screen::windowWidth(), 720);
}

TEST_F(PlatformTest, WithoutADisplayTheWindowIsRefused) {
  // No display server to talk to: SDL can only fall back to its offscreen driver.
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // getenv gives null for an unset variable; a variable set to an empty string counts as no
  // display too.
  if ((display && *display) || (wayland && *wayland)) GTEST_SKIP() << "a display is present";
  PlatformOptions options;
  options.headless = false;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(Platform::Init(options));
  // Ends the capture, so stderr works normally again before the checks below can fail.
  const std::string message = testing::internal::GetCapturedStderr();
  EXPECT_NE(message.find("--headless"), std::string::npos) << message;
  // One newline means the refusal is a single line, not a message followed by further SDL errors.
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
}

TEST_F(PlatformTest, VisibilityChangesReachListenersOnce) {
  ASSERT_TRUE(InitHeadless());
  std::vector<bool> heard;
  const int id = Platform::OnVisibilityChanged([&](bool visible) { heard.push_back(visible); });
  Platform::SetVisibleForTests(false);
  // Repeats the current state, so it must not be heard; only real changes reach the listener.
  Platform::SetVisibleForTests(false);
  Platform::SetVisibleForTests(true);
  EXPECT_EQ(heard, (std::vector<bool>{false, true}));
  EXPECT_TRUE(Platform::IsVisible());
  // The listener refers to the local vector, so it must not outlive the test.
  Platform::RemoveVisibilityListener(id);
  Platform::SetVisibleForTests(false);
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(PlatformTest, ParsesWindowSizes) {
  struct Case {
    const char* text;
    bool ok;
    int w, h;
  };
  // Both numbers must be present, positive and within an upper limit, with nothing after the
  // second. The limit lies somewhere from 1920 up to below 99999.
  const Case cases[] = {
      {"540x960", true, 540, 960}, {"1080x1920", true, 1080, 1920}, {"540", false, 0, 0},
      {"x960", false, 0, 0},       {"540x", false, 0, 0},           {"0x960", false, 0, 0},
      {"540x960x2", false, 0, 0},  {"-5x10", false, 0, 0},          {"99999x10", false, 0, 0}};
  for (const Case& c : cases) {
    int w = 0, h = 0;
    EXPECT_EQ(Platform::ParseWindowSize(c.text, w, h), c.ok) << c.text;
    // On failure the outputs are not checked, so callers should not rely on what they hold.
    if (c.ok) {
      EXPECT_EQ(w, c.w) << c.text;
      EXPECT_EQ(h, c.h) << c.text;
    }
  }
}

TEST_F(PlatformTest, AScreenshotNeedsNoRenderingBeforehand) {
  ASSERT_TRUE(InitHeadless());
  const std::string file = ::testing::TempDir() + "lanefall_platform_shot.png";
  // Init ran with rendering off, so the context is made on demand here. A machine that cannot make
  // one skips the test instead of failing it.
  if (!Platform::EnsureGlContext()) GTEST_SKIP() << "no GL ES 3.0 context can be made here";
  Frames(2);
  EXPECT_TRUE(Platform::SaveScreenshot(file));
  EXPECT_TRUE(std::filesystem::exists(file));
  std::filesystem::remove(file);
}

class ScreenTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Screen::SetWindowSize(540, 960);
  }
};

// 405 / 540 gives the scale 0.75. Out-of-range sizes are clamped per axis: 2000 becomes the
// window's 540, and 0 becomes 1, so neither side can vanish.
TEST_F(ScreenTest, ResolutionIsClampedToTheWindow) {
  Screen::SetResolution(405, 720);
  EXPECT_EQ(Screen::width(), 405);
  EXPECT_EQ(Screen::height(), 720);
  EXPECT_FLOAT_EQ(Screen::renderScaleX(), 0.75f);
  Screen::SetResolution(2000, 0);
  EXPECT_EQ(Screen::width(), 540);
  EXPECT_EQ(Screen::height(), 1);
}

// The ratio is kept, not the pixel size: 270 / 540 is 0.5, so a window 1080 wide renders at 540.
TEST_F(ScreenTest, AResizedWindowKeepsTheRenderScale) {
  Screen::SetResolution(270, 480);
  Screen::SetWindowSize(1080, 1920);
  EXPECT_EQ(Screen::width(), 540);
  EXPECT_EQ(Screen::height(), 960);
}

// The window size itself survives the reset; only the reduced resolution returns to it.
TEST_F(ScreenTest, ResetRestoresFullResolutionAndPacing) {
  Screen::SetResolution(270, 480);
  Screen::SetTargetFrameRate(30);
  Screen::SetNeverSleep(false);
  Engine::Get().ResetForTests();
  EXPECT_EQ(Screen::width(), 540);
  EXPECT_EQ(Screen::targetFrameRate(), 60);
  EXPECT_TRUE(Screen::neverSleep());
}

TEST_F(ScreenTest, QuitEndsTheLoop) {
  Screen::Quit();
  EXPECT_TRUE(Engine::Get().QuitRequested());
}

TEST_F(ScreenTest, MultiTouchSwitchIsTheInputsSwitch) {
  Screen::SetMultiTouch(false);
  EXPECT_FALSE(Screen::multiTouch());
  Screen::SetMultiTouch(true);
  EXPECT_TRUE(Screen::multiTouch());
}

class VibrationTest : public testing_support::EngineFixture {};

// A request made while switched off is dropped, not held back: 50 does not turn up after vibration
// is enabled again. Taking the requests also empties the list.
TEST_F(VibrationTest, RequestsAreRecordedWhileSwitchedOn) {
  Vibration::TakeRequests();  // the test reads from here on
  Vibration::Vibrate(25);
  Vibration::Vibrate(0);  // nothing to feel
  Vibration::SetEnabled(false);
  Vibration::Vibrate(50);
  Vibration::SetEnabled(true);
  Vibration::Vibrate(100);
  EXPECT_EQ(Vibration::TakeRequests(), (std::vector<int>{25, 100}));
  EXPECT_TRUE(Vibration::TakeRequests().empty());
}

TEST_F(VibrationTest, ResetSwitchesVibrationBackOn) {
  Vibration::SetEnabled(false);
  Engine::Get().ResetForTests();
  EXPECT_TRUE(Vibration::IsEnabled());
}

}  // namespace
