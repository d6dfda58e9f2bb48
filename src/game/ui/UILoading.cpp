/*
 * Animates the loading text with a routine that restarts itself, and moves the bar whenever the
 * start-up sequence reports a step.
 */
#include "game/ui/UILoading.h"

#include "engine/resources/ComponentRegistry.h"
#include "engine/tween/Tween.h"

namespace game {

LANEFALL_COMPONENT(
    UILoading, r.Field("loading", &UILoading::loading).Field("loadingBar", &UILoading::loadingBar));

namespace Wait = engine::Wait;

namespace {
constexpr const char* kDots[] = {"", ".", "..", "..."};
}

void UILoading::OnCreate() {
  anim = GetComponent<engine::Animator>();
  StartRoutine(LoadingText());
  if (loadingBar) loadingBar->SetValue(0.0f);
}

engine::Routine UILoading::LoadingText() {
  for (const char* dots : kDots) {
    if (loading) loading->SetText(kText + dots);
    co_await Wait::Seconds(kDotTime);
  }
  // Four steps of 0.75 seconds make one cycle; a new routine then takes over and this one ends.
  StartRoutine(LoadingText());
}

void UILoading::AddLoadingBar(float value) {
  // Must be computed before currValue grows: progress 0.2 with step 0.1 aims at 0.4, while the
  // reverse order would aim at 0.5.
  const float target = BarTarget(currValue, value);
  currValue += value;
  if (loadingBar) engine::Tween::Value(*loadingBar, target, kBarTime);
}

void UILoading::FadeAnimation() {
  StartRoutine(_FadeAnimation());
}

engine::Routine UILoading::_FadeAnimation() {
  if (anim) anim->Play("Close");
  co_await Wait::Seconds(kCloseTime);
  object().SetActive(false);
}

}  // namespace game
