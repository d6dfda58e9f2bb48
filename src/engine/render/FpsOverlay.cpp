#include "engine/render/FpsOverlay.h"

#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/UiPainter.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

constexpr double kWindowSeconds = 0.5;  // the figures shown are of this much real time
constexpr double kLogSeconds = 5.0;
constexpr float kTextPixels = 16.0f;

struct Counter {
  double windowSeconds = 0, logSeconds = 0;
  int windowFrames = 0, logFrames = 0;
  float fps = 0, ms = 0;
  bool enabled = false;
};

Counter& State() {
  static Counter counter;
  return counter;
}

void Count(Counter& c) {
  const double delta = Time::unscaledDeltaTime();
  c.windowSeconds += delta;
  c.logSeconds += delta;
  ++c.windowFrames;
  ++c.logFrames;
  if (c.windowSeconds >= kWindowSeconds) {
    c.fps = static_cast<float>(c.windowFrames / c.windowSeconds);
    c.ms = static_cast<float>(c.windowSeconds * 1000.0 / c.windowFrames);
    c.windowSeconds = 0;
    c.windowFrames = 0;
  }
  if (c.logSeconds >= kLogSeconds) {
    char line[96];
    std::snprintf(line, sizeof line, "frames: %.1f per second, %.2f ms each over %.1f s",
                  c.logFrames / c.logSeconds, c.logSeconds * 1000.0 / c.logFrames, c.logSeconds);
    Log::Info(line);
    c.logSeconds = 0;
    c.logFrames = 0;
  }
}

void Draw(const Counter& c) {
  char text[48];
  std::snprintf(text, sizeof text, "%.0f fps  %.1f ms", c.fps, c.ms);
  // In the bottom-left corner, below every screen's buttons and over the ground, where no
  // screen shows anything a player needs (the tops hold hints, scores and the way home).
  UiPainter& ui = UiPainter::Get();
  const float top = static_cast<float>(Screen::windowHeight()) - 26.0f;
  ui.FillRect({4, top, 132, 22}, Color(0.0f, 0.0f, 0.0f, 0.55f), 5);
  ui.DrawTextRun(text, {10, top + 16}, kTextPixels, Color(1.0f));
}

}  // namespace

void FpsOverlay::Enable() {
  Counter& c = State();
  if (c.enabled) return;
  c.enabled = true;
  Engine::Get().Attach(FrameSystem::FpsOverlay, [] {
    Counter& counter = State();
    Count(counter);
    Draw(counter);
  });
}

float FpsOverlay::FramesPerSecond() {
  return State().fps;
}

float FpsOverlay::FrameMilliseconds() {
  return State().ms;
}

}  // namespace engine
