// Time: the game's clocks.
//
// Scaled game time stops while the time scale is 0; unscaled real time always runs; fixed
// steps of 0.02 s of scaled time drive physics and loading steps. The engine advances the clocks
// once per frame with a real delta (clamped to 0.1 s); headless runs feed a fixed virtual delta
// (1/60 s by default), so every run with the same script is the same.
#pragma once

#include <cstdint>

namespace engine {

class Time {
 public:
  static constexpr float kFixedDelta = 0.02f;  // seconds of scaled time per fixed step
  static constexpr float kMaxDelta = 0.1f;     // longest real frame that is counted

  static double time() { return time_; }                  // scaled seconds since start
  static double unscaledTime() { return unscaledTime_; }  // real seconds since start
  static float deltaTime() { return inFixedStep_ ? kFixedDelta : deltaTime_; }
  static float unscaledDeltaTime() { return unscaledDeltaTime_; }
  static float fixedDeltaTime() { return kFixedDelta; }
  static float timeScale() { return timeScale_; }
  static void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
  static uint64_t frameCount() { return frameCount_; }
  static bool inFixedStep() { return inFixedStep_; }

  // Engine only: advances the clocks for a new frame; returns the number of fixed steps due.
  static int BeginFrame(float realDelta);
  static void BeginFixedStep();
  static void EndFixedStep();
  static void Reset();  // back to zero (tests)

 private:
  static inline double time_ = 0.0;
  static inline double unscaledTime_ = 0.0;
  static inline double fixedAccumulator_ = 0.0;
  static inline float deltaTime_ = 0.0f;
  static inline float unscaledDeltaTime_ = 0.0f;
  static inline float timeScale_ = 1.0f;
  static inline uint64_t frameCount_ = 0;
  static inline bool inFixedStep_ = false;
};

}  // namespace engine
