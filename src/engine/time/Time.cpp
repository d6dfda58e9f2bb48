#include "engine/time/Time.h"

#include <algorithm>

namespace engine {

int Time::BeginFrame(float realDelta) {
  const float real = std::clamp(realDelta, 0.0f, kMaxDelta);
  ++frameCount_;
  unscaledDeltaTime_ = real;
  deltaTime_ = real * timeScale_;
  unscaledTime_ += real;
  time_ += deltaTime_;
  fixedAccumulator_ += deltaTime_;
  // A small tolerance so that 0.02 s of accumulated float deltas counts as a whole step.
  int steps = 0;
  while (fixedAccumulator_ + 1e-7 >= kFixedDelta) {
    fixedAccumulator_ -= kFixedDelta;
    ++steps;
  }
  return steps;
}

void Time::BeginFixedStep() {
  inFixedStep_ = true;
}
void Time::EndFixedStep() {
  inFixedStep_ = false;
}

void Time::Reset() {
  time_ = unscaledTime_ = fixedAccumulator_ = 0.0;
  deltaTime_ = unscaledDeltaTime_ = 0.0f;
  timeScale_ = 1.0f;
  frameCount_ = 0;
  inFixedStep_ = false;
}

}  // namespace engine
