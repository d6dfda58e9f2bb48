#include "game/ui/UIManager.h"

#include "engine/resources/ComponentRegistry.h"
#include "game/core/Chronos.h"
#include "game/core/GameManager.h"

namespace game {

LANEFALL_COMPONENT(UIManager);

void UIManager::OnFirstFrame() {
  Init();
}

void UIManager::Init() {
  StartRoutine(_StartUp());
}

engine::Routine UIManager::_StartUp() {
  if (GameManager* gm = GameManager::Instance()) co_await gm->Preload();
}

void UIManager::UIState(UISTATE state, float duration) {
  if (GameManager* gm = GameManager::Instance(); gm && gm->environment) {
    gm->environment->SetActive(true);
  }
  const engine::Ref<UIManager> self(this);
  Chronos::WaitOnRealtimeSecond(
      [self, state] {
        if (self) self->ApplyState(state);
      },
      duration);
}

void UIManager::ApplyState(UISTATE state) {
  currState = state;
}

}  // namespace game
