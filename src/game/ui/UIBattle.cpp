/*
 * Times the countdown's sounds and the hand-over with one routine, started on enable and stopped
 * on disable. The handle _GameStart names the running sequence and is emptied when that sequence
 * ends or is stopped, so a new showing starts from the beginning.
 */
#include "game/ui/UIBattle.h"

#include <string>

#include "engine/resources/ComponentRegistry.h"
#include "game/core/GameManager.h"
#include "game/services/AdsManager.h"
#include "game/ui/UIFeedback.h"
#include "game/ui/UIManager.h"

namespace game {

LANEFALL_COMPONENT(UIBattle);

namespace Wait = engine::Wait;

void UIBattle::OnEnable() {
  StopSequence();
  _GameStart = StartRoutine(GameStart());
}

void UIBattle::OnDisable() {
  StopSequence();
}

void UIBattle::StopSequence() {
  if (!_GameStart.IsNull()) StopRoutine(_GameStart);
  _GameStart = {};
}

engine::Routine UIBattle::GameStart() {
  co_await Wait::Seconds(kReadyAt);
  UIFeedback::Sound(SFX::READY);
  co_await Wait::Seconds(kGoAfter);
  UIFeedback::Sound(SFX::GO);
  co_await Wait::Seconds(kHandOverAfter);
  GameManager* gm = GameManager::Instance();
  if (gm != nullptr) {
    if (AdsManager* ads = AdsManager::Instance()) {
      ads->SendAnalytics("level_start", "level", std::to_string(gm->Level()));
    }
    UIManager* ui = UIManager::Instance();
    if (gm->Tutorial()) {
      if (ui) ui->UIState(UISTATE::TUTORIAL, 0.0f);
    } else {
      if (ui) ui->UIState(UISTATE::INGAME, 0.0f);
      gm->IsGameplay = true;
    }
  }
  // Emptied before the screen is switched off, so that StopSequence, called from OnDisable, does
  // not try to stop the routine that is running this very line.
  _GameStart = {};
  object().SetActive(false);
}

}  // namespace game
