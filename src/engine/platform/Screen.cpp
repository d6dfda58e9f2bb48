/*
 * Keeps the window size, the resolution and the pacing settings in one shared ScreenState, which
 * the getters read and the setters change in place. The resolution stays between 1 and the window
 * size on each axis, so SetWindowSize has to refit it whenever the window changes. Multi-touch and
 * quitting are not held here but forwarded to Input and Engine.
 */
#include "engine/platform/Screen.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace engine {
namespace {

struct ScreenState {
  int windowWidth = 540;
  int windowHeight = 960;
  int width = 540;
  int height = 960;
  int targetFrameRate = 60;
  bool neverSleep = true;
};

// The first call builds the state and registers the reset listener, so the listener is added just
// once.
ScreenState& State() {
  static ScreenState& state = *[] {
    static ScreenState s;
    // Tests start at full resolution and the default pacing; the window keeps its size.
    Engine::Get().AddResetListener([] {
      s.width = s.windowWidth;
      s.height = s.windowHeight;
      s.targetFrameRate = 60;
      s.neverSleep = true;
    });
    return &s;
  }();
  return state;
}

}  // namespace

int Screen::width() {
  return State().width;
}
int Screen::height() {
  return State().height;
}

void Screen::SetResolution(int width, int height, bool /*fullScreen*/) {
  ScreenState& s = State();
  s.width = std::clamp(width, 1, s.windowWidth);
  s.height = std::clamp(height, 1, s.windowHeight);
}

float Screen::renderScaleX() {
  return static_cast<float>(State().width) / static_cast<float>(State().windowWidth);
}
float Screen::renderScaleY() {
  return static_cast<float>(State().height) / static_cast<float>(State().windowHeight);
}

int Screen::windowWidth() {
  return State().windowWidth;
}
int Screen::windowHeight() {
  return State().windowHeight;
}

void Screen::SetTargetFrameRate(int framesPerSecond) {
  State().targetFrameRate = framesPerSecond;
}
int Screen::targetFrameRate() {
  return State().targetFrameRate;
}

void Screen::SetNeverSleep(bool neverSleep) {
  State().neverSleep = neverSleep;
  // Before SDL's video subsystem runs, the wish is only stored and SDL is not called.
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  if (neverSleep) {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
  }
}
bool Screen::neverSleep() {
  return State().neverSleep;
}

void Screen::SetMultiTouch(bool enabled) {
  Input::Get().SetMultiTouch(enabled);
}
bool Screen::multiTouch() {
  return Input::Get().multiTouch();
}

void Screen::Quit() {
  Engine::Get().RequestQuit();
}

void Screen::SetWindowSize(int width, int height) {
  ScreenState& s = State();
  width = std::max(width, 1);
  height = std::max(height, 1);
  // Both scales must be read before the window size is overwritten, as they divide by it. Width
  // 270 in a 540 window gives 0.5, so a 1080 window gets width 540.
  const float scaleX = renderScaleX();
  const float scaleY = renderScaleY();
  s.windowWidth = width;
  s.windowHeight = height;
  s.width = std::clamp(static_cast<int>(std::lround(width * scaleX)), 1, width);
  s.height = std::clamp(static_cast<int>(std::lround(height * scaleY)), 1, height);
}

void Screen::Reset() {
  // Assigns over the same object, so the registered reset listener stays valid.
  State() = ScreenState{};
}

}  // namespace engine
