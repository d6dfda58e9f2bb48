// ScreenOptimizer: a smoothed frame-rate meter that can lower the render resolution once.
//
// Every frame it adds the scaled frame time to `t` and folds it into `deltaTime`, a moving
// average that weighs each new frame by 0.1 (it starts at 0, so the first frames read about
// ten times too fast), and `fps` = 1 / deltaTime. CheckFPS() starts the one check of the run;
// the game calls it when the first battle starts. The check measures the first 3 s of scaled
// time from its own start (`t` starts again from 0 there, whenever that is), summing each
// frame's `fps` into `aFps`; then the resolution becomes the size recorded at start ×
// ceil(fps) / 30, kept within 40 %..100 %: 30 frames per second or more keeps the full size, 15
// gives half. The smoothing runs from the start, so the battle's first frames already read
// settled rates. The 3D scene then
// renders at that size and is scaled up to the window; the screen UI stays sharp.
// The fixed levels (75 %, 50 %, 100 %) can be wired to debug buttons; they touch no counter.
// Each text widget is optional: a missing one is skipped.
#pragma once

#include <cstdint>
#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

namespace game {

class ScreenOptimizer : public engine::Component {
 public:
  int32_t scrWidth = 0;  // pixels, recorded before the first frame
  int32_t scrHeight = 0;
  bool checkFPS = false;    // a check is running
  bool firstCheck = false;  // CheckFPS() was called: a check starts only once
  float deltaTime = 0.0f;   // smoothed frame time, seconds
  float t = 0.0f;           // scaled seconds since the start, or since the check began
  float fps = 0.0f;         // 1 / deltaTime
  bool scrn = false;        // the check has changed the resolution
  float aFps = 0.0f;        // sum of the rates sampled during the check
  int32_t fCount = 0;       // samples in aFps

  // Set in the scene, each optional.
  engine::Ref<engine::ui::Text> fpsText;     // "FPS: 60"
  engine::Ref<engine::ui::Text> avgFpsText;  // "AVGFPS:\n59.5"
  engine::Ref<engine::ui::Text> reso;        // "Resolution\n540x960"
  engine::Ref<engine::ui::Text> resoAfter;   // "ResoAfter\n270x480"

  void CheckFPS();
  void ChangeScreenResolution(float _fps);
  void ChangeResolutionTo75();
  void ChangeResolution50();
  void ChangeResolutionNormal();
  engine::Routine Preload();  // one fixed step, nothing else

  static constexpr float kSmoothing = 0.1f;     // weight of the newest frame time
  static constexpr float kCheckSeconds = 3.0f;  // scaled seconds the check measures
  static constexpr float kFullRateFps = 30.0f;  // at this rate or above: full resolution
  static constexpr float kLowestScale = 0.4f;   // never below 40 % of the recorded size

  // The render scale for a smoothed rate: ceil(fps) / 30 within 0.4..1.
  static float ScaleFor(float fps);

  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  void Sample();
  void SetScaledResolution(float factor, const std::string& suffix);
  static void SetIfPresent(const engine::Ref<engine::ui::Text>& text, std::string value);
};

}  // namespace game
