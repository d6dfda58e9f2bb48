#include "game/presentation/ScreenOptimizer.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/CharConv.h"
#include "engine/platform/Screen.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "game/core/GameManager.h"

namespace game {

namespace Wait = engine::Wait;
using engine::Screen;

LANEFALL_COMPONENT(ScreenOptimizer, r.Field("fpsText", &ScreenOptimizer::fpsText)
                                        .Field("avgFpsText", &ScreenOptimizer::avgFpsText)
                                        .Field("reso", &ScreenOptimizer::reso)
                                        .Field("resoAfter", &ScreenOptimizer::resoAfter));

namespace {

// A rate as a whole number, rounded up. The rate is endless while no time has passed yet
// (a first frame at time scale 0); it is written as the largest whole number then.
std::string WholeRateText(float rate) {
  constexpr float kLargest = 1e9f;
  const double up = std::isfinite(rate) ? std::ceil(std::min(rate, kLargest)) : kLargest;
  return std::to_string(static_cast<long long>(up));
}

// The shortest text that reads back as the same float ("59.5", "60.000004").
std::string FloatText(float value) {
  char buffer[32];
  const auto result = engine::CharConv::ToChars(buffer, buffer + sizeof(buffer), value);
  return std::string(buffer, result.ptr);
}

std::string SizeText() {
  return std::to_string(Screen::width()) + "x" + std::to_string(Screen::height());
}

}  // namespace

float ScreenOptimizer::ScaleFor(float rate) {
  const float scale = std::ceil(rate) / kFullRateFps;
  if (std::isnan(scale)) return 1.0f;
  return std::clamp(scale, kLowestScale, 1.0f);
}

void ScreenOptimizer::SetIfPresent(const engine::Ref<engine::ui::Text>& text, std::string value) {
  if (text) text->SetText(std::move(value));
}

void ScreenOptimizer::OnFirstFrame() {
  scrWidth = Screen::width();
  scrHeight = Screen::height();
  SetIfPresent(reso, "Resolution\n" + SizeText());
}

void ScreenOptimizer::Sample() {
  const float dt = engine::Time::deltaTime();
  t += dt;
  deltaTime += (dt - deltaTime) * kSmoothing;
  fps = 1.0f / deltaTime;
  SetIfPresent(fpsText, "FPS: " + WholeRateText(fps));
}

void ScreenOptimizer::OnFrame() {
  // The one check of the run measures the first battle.
  if (!firstCheck) {
    const GameManager* gm = GameManager::Instance();
    if (gm != nullptr && gm->IsGameplay) CheckFPS();
  }
  Sample();
  if (!checkFPS || scrn) return;
  aFps += fps;
  ++fCount;
  if (t >= kCheckSeconds) {
    checkFPS = false;
    scrn = true;
    ChangeScreenResolution(fps);
  }
}

void ScreenOptimizer::CheckFPS() {
  if (!firstCheck) {
    // The window is the check's own: counted from the start of the run, it would be long over
    // by the first battle and decide on a single sample.
    checkFPS = true;
    t = 0.0f;
    aFps = 0.0f;
    fCount = 0;
  }
  firstCheck = true;
}

void ScreenOptimizer::ChangeScreenResolution(float _fps) {
  const float average = aFps / static_cast<float>(fCount);
  const float scale = ScaleFor(_fps);
  Screen::SetResolution(static_cast<int>(std::ceil(static_cast<float>(scrWidth) * scale)),
                        static_cast<int>(std::ceil(static_cast<float>(scrHeight) * scale)), true);
  SetIfPresent(avgFpsText, "AVGFPS:\n" + FloatText(average));
  SetIfPresent(resoAfter, "ResoAfter\n" + SizeText());
}

void ScreenOptimizer::SetScaledResolution(float factor, const std::string& suffix) {
  Screen::SetResolution(static_cast<int>(std::ceil(static_cast<float>(scrWidth) * factor)),
                        static_cast<int>(std::ceil(static_cast<float>(scrHeight) * factor)), true);
  SetIfPresent(resoAfter, "ResoAfter\n" + SizeText() + suffix);
}

void ScreenOptimizer::ChangeResolutionTo75() {
  SetScaledResolution(0.75f, "\n75%");
}

void ScreenOptimizer::ChangeResolution50() {
  SetScaledResolution(0.5f, "\n50%");
}

void ScreenOptimizer::ChangeResolutionNormal() {
  SetScaledResolution(1.0f, "\n100%");
}

engine::Routine ScreenOptimizer::Preload() {
  co_await Wait::NextFixedStep();
}

}  // namespace game
