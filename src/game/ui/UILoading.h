// UILoading: the start-up loading screen: a "Loading" text whose dots cycle every 3 seconds
// and a bar that the start-up sequence advances step by step.
//
// AddLoadingBar keeps the bar one step ahead of the progress: it adds the step to currValue
// and tweens the bar towards currValue + the step, which the slider's range (0 to 1) caps. At
// the end of start-up FadeAnimation plays "Close" and hides the screen 0.67 s later.
#pragma once

#include <string>

#include "engine/anim/Animator.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace game {

class UILoading : public engine::Component {
 public:
  engine::Ref<engine::Animator> anim;  // taken from the screen's own object
  engine::Ref<engine::ui::Text> loading;
  engine::Ref<engine::ui::Slider> loadingBar;
  float currValue = 0.0f;  // the progress so far

  static constexpr float kDotTime = 0.75f;    // scaled seconds per step of the dots
  static constexpr float kBarTime = 0.3f;     // scaled seconds of each bar tween
  static constexpr float kCloseTime = 0.67f;  // scaled seconds from "Close" to hidden
  static inline const std::string kText = "Loading";

  void AddLoadingBar(float value);
  void FadeAnimation();
  engine::Routine LoadingText();
  engine::Routine _FadeAnimation();

  // Where the bar heads after a step of `value` on top of `progress` (before the range caps it).
  static float BarTarget(float progress, float value) { return progress + value + value; }

  void OnCreate() override;
};

}  // namespace game
