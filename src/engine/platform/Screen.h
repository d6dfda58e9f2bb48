// Screen: the window's size, the render resolution, frame pacing, sleep and quit.
//
// Two sizes: the window's drawable pixels, the space of the UI layout, of pointer positions and
// of Camera's screen points (origin top-left, y down); and the resolution (width, height), which
// starts as the window's size. SetResolution lowers the resolution to save fill rate: the 3D
// scene then renders into a smaller buffer that is scaled up to the window, while the UI keeps
// drawing at the window's full sharpness.
#pragma once

namespace engine {

class Screen {
 public:
  // The resolution in pixels (the window's size until SetResolution lowers it).
  static int width();
  static int height();
  static float aspect() { return static_cast<float>(width()) / static_cast<float>(height()); }

  // Sets the resolution, clamped to 1..window size. The scale against the window is kept when
  // the window is resized. `fullScreen` is accepted for phones, where the game always is.
  static void SetResolution(int width, int height, bool fullScreen = true);
  static float renderScaleX();  // resolution ÷ window pixels: 1 = full resolution
  static float renderScaleY();

  // The window's drawable size in pixels: UI and pointer coordinates; screenshots' size.
  static int windowWidth();
  static int windowHeight();

  // Frames per second the windowed loop paces itself to; 0 or less: as fast as the display.
  static void SetTargetFrameRate(int framesPerSecond);
  static int targetFrameRate();

  // Keeps the display from dimming or sleeping.
  static void SetNeverSleep(bool neverSleep);
  static bool neverSleep();

  // Multi-touch input (off: only the first finger counts). Forwards to Input.
  static void SetMultiTouch(bool enabled);
  static bool multiTouch();

  // Ends the game loop after this frame.
  static void Quit();

  // Platform only: the window's drawable size changed (also at start).
  static void SetWindowSize(int width, int height);
  // Back to a 540×960 window at full resolution, 60 frames per second (tests).
  static void Reset();
};

}  // namespace engine
