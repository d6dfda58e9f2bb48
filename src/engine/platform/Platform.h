// Platform: the window, the GL context, the device's events and the frame's clock.
//
// Windowed, the game gets a resizable, high-DPI aware SDL window drawn with OpenGL ES 3.0, the
// sound device and gamepads. Headless (tests, the bot, scripts) there is no window: the frame
// delta is virtual, sound is silent but recorded, and nothing is drawn unless the options ask
// for it or a screenshot is taken — then an offscreen GL context is made through SDL's
// "offscreen" video driver (EGL, Mesa's llvmpipe on a machine without a GPU).
//
// The main loop:
//   if (!Platform::Init(options)) return 2;           // no display: one line said why
//   while (!Engine::Get().QuitRequested()) {
//     Engine::Get().RunFrame(Platform::BeginFrame());  // events are polled in Phase::Events
//     Platform::EndFrame();
//   }
//   Platform::Shutdown();
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

struct PlatformOptions {
  bool headless = false;
  int width = 540;  // window size in points (9:16); headless: the screen in pixels
  int height = 960;
  bool render = true;   // headless: draw every frame (false: only for screenshots)
  int virtualFps = 60;  // headless: frames per second of virtual time (--fps)
  std::string title = "Lanefall";
};

class Platform {
 public:
  // False when no window can be opened (after one line on standard error that suggests
  // --headless). Headless start-up always succeeds.
  static bool Init(const PlatformOptions& options);
  static void Shutdown();
  static bool IsInitialized();
  static bool IsHeadless();

  // The real seconds since the previous frame (windowed), or 1 / virtualFps (headless).
  static float BeginFrame();
  // Presents the frame and waits for the target frame rate (windowed).
  static void EndFrame();

  // Renders the current frame offscreen and writes a PNG of the window's size. False (after
  // a warning) when no GL context can be made or the file cannot be written.
  static bool SaveScreenshot(const std::string& path);
  // Makes the GL context when there is none yet (headless); false when none can be made.
  static bool EnsureGlContext();

  // Starts SDL's event queue and its polling at the start of each frame, when not running yet
  // (Init does it; so does the first event the program posts, see DeviceEvents.h).
  static void EnsureEventPump();

  // The app hidden (window hidden or minimised, app sent to the background) or shown again.
  // Listeners hear each change once; tests and the automation raise the same events.
  static int OnVisibilityChanged(std::function<void(bool visible)> listener);
  static void RemoveVisibilityListener(int id);
  static bool IsVisible();
  static void SetVisibleForTests(bool visible);

  // "540x960" → 540, 960. False for anything else (sizes 1..16384).
  static bool ParseWindowSize(std::string_view text, int& width, int& height);
};

}  // namespace engine
