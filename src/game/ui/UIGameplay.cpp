/*
 * Keeps the battle HUD in step with the game manager and the battle's event queue. Each frame
 * first handles new events, then hides the controls if the level is decided, then sets the energy
 * bar. Score and indicator change on events, while the bar is polled. Button presses give feedback
 * and hand the real work to UIManager.
 */
#include "game/ui/UIGameplay.h"

#include <string>

#include "engine/resources/ComponentRegistry.h"
#include "game/battle/LevelController.h"
#include "game/core/GameManager.h"
#include "game/ui/UIFeedback.h"
#include "game/ui/UIManager.h"

namespace game {

LANEFALL_COMPONENT(UIGameplay, r.Field("home", &UIGameplay::home)
                                   .Field("pause", &UIGameplay::pause)
                                   .Field("fill", &UIGameplay::fill)
                                   .Field("score", &UIGameplay::score)
                                   .Field("outOfMana", &UIGameplay::outOfMana)
                                   .Field("controls", &UIGameplay::controls));

void UIGameplay::OnFirstFrame() {
  if (home) home->onClick.AddListener([this] { Home(); });
  if (pause) pause->onClick.AddListener([this] { Pause(); });
}

void UIGameplay::EnableUI() {
  if (score) score->SetText("0");
  if (fill) fill->SetFillAmount(1.0f);
  ShowControls(true);
}

bool UIGameplay::LevelDecided() {
  const GameManager* gm = GameManager::Instance();
  return gm && gm->levelController && gm->levelController->decided;
}

void UIGameplay::ShowControls(bool shown) {
  for (const auto& control : controls) {
    // Comparing first matters because OnFrame calls this on every frame after the level is
    // decided; objects already in the wanted state are left alone.
    if (control && control->activeSelf() != shown) control->SetActive(shown);
  }
}

void UIGameplay::UpdateUI() {
  const GameManager* gm = GameManager::Instance();
  if (gm && score) score->SetText(std::to_string(gm->TempScore));
}

void UIGameplay::FollowBattle() {
  // The cursor is a member so that the reading position carries over from one frame to the next.
  for (const BattleEvent& event : BattleEvents::ReadNew(battle_)) {
    switch (event.kind) {
      case BattleEvent::Kind::ScoreChanged:
        UpdateUI();
        break;
      case BattleEvent::Kind::OutOfEnergy:
        if (outOfMana) outOfMana->SetActive(true);
        break;
      case BattleEvent::Kind::TowerFell:  // the fall shows on the field, not on the HUD
        break;
    }
  }
}

void UIGameplay::OnFrame() {
  FollowBattle();
  if (LevelDecided()) ShowControls(false);
  const GameManager* gm = GameManager::Instance();
  // A total of zero would divide by zero, so the bar then keeps its last fill. Otherwise 30 of 120
  // gives 0.25.
  if (gm == nullptr || !gm->IsGameplay || !fill || gm->totalSpawn <= 0.0f) return;
  fill->SetFillAmount(gm->CurrSpawn / gm->totalSpawn);
}

void UIGameplay::Home() {
  if (LevelDecided()) return;  // the result screen is on its way, with the reward
  UIFeedback::Press();
  if (UIManager* ui = UIManager::Instance()) ui->StartTransition(0.0f, true);
}

void UIGameplay::Pause() {
  UIFeedback::Press();
  // OpenPause may decline, for example while the input blocker shows; the press is still heard.
  if (UIManager* ui = UIManager::Instance()) ui->OpenPause();
}

}  // namespace game
