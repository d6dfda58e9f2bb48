/*
 * Covers a level reload or a plain state change with a full-screen fade. Each routine fades in,
 * makes its change behind the opaque image and hands over to FadeOutAndHide. The StartTransition
 * overloads run these routines on this component.
 */
#include "game/ui/UITransition.h"

#include "engine/resources/ComponentRegistry.h"
#include "engine/tween/Tween.h"
#include "game/core/GameManager.h"
#include "game/ui/UIManager.h"

namespace game {

LANEFALL_COMPONENT(UITransition, r.Field("background", &UITransition::background));

namespace Wait = engine::Wait;

namespace {

void RequestState(UISTATE state) {
  if (UIManager* ui = UIManager::Instance()) ui->UIState(state, 0.0f);
}

}  // namespace

engine::Routine UITransition::_StartTransition(float delay, bool retry) {
  co_await Wait::RealtimeSeconds(delay);
  // SetUpdate(true) keeps the tween on unscaled time like the wait below it; otherwise the change
  // would show uncovered at time scale 0.
  if (background) engine::Tween::Fade(*background, 1.0f, kFadeIn).SetUpdate(true);
  co_await Wait::RealtimeSeconds(kFadeIn);
  GameManager* gm = GameManager::Instance();
  if (gm != nullptr) co_await gm->LoadLevel(!retry);
  gm = GameManager::Instance();  // the routine has waited: look the service up again
  // Reaching the requirement exactly counts: 100 of 100 opens the level-up screen. Without a game
  // manager the menu follows.
  const bool levelUp = gm != nullptr && gm->PlayerExp() >= gm->ExpRequired();
  RequestState(levelUp ? UISTATE::LEVELUP : UISTATE::MENU);
  co_await Wait::RealtimeSeconds(kSettle);
  FadeOutAndHide(kFadeOut);
}

engine::Routine UITransition::_StartTransition(UISTATE state) {
  if (background) engine::Tween::Fade(*background, 1.0f, kFadeIn).SetUpdate(true);
  co_await Wait::RealtimeSeconds(kFadeIn);
  RequestState(state);
  FadeOutAndHide(kStateFadeOut);
}

void UITransition::StartTransition(bool retry, float delay) {
  StartRoutine(_StartTransition(delay, retry));
}

void UITransition::StartTransition(UISTATE state) {
  StartRoutine(_StartTransition(state));
}

void UITransition::FadeOutAndHide(float duration) {
  const engine::Ref<engine::SceneObject> self(&object());
  // With no image there is no tween whose end could hide the screen, so it is hidden at once.
  if (!background) {
    object().SetActive(false);
    return;
  }
  // The captured reference is checked because the screen may be destroyed before the fade ends.
  engine::Tween::Fade(*background, 0.0f, duration).SetUpdate(true).OnComplete([self] {
    if (self) self->SetActive(false);
  });
}

}  // namespace game
