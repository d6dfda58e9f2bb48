/*
 * Handles the two ways out of the preparation screen: on to the battle or back to the menu. Both
 * switch off the multi-touch that UIMenu::Play turned on, and Home also passes false to
 * EnableTower, where Play passed true.
 */
#include "game/ui/UIPrepScreen.h"

#include "engine/platform/Screen.h"
#include "engine/resources/ComponentRegistry.h"
#include "game/battle/LevelController.h"
#include "game/core/GameManager.h"
#include "game/presentation/CameraMovement.h"
#include "game/ui/UIFeedback.h"
#include "game/ui/UIManager.h"

namespace game {

LANEFALL_COMPONENT(UIPrepScreen,
                   r.Field("battle", &UIPrepScreen::battle).Field("home", &UIPrepScreen::home));

void UIPrepScreen::OnFirstFrame() {
  if (battle) battle->onClick.AddListener([this] { Battle(); });
  if (home) home->onClick.AddListener([this] { Home(); });
}

void UIPrepScreen::Battle() {
  UIFeedback::Press();
  GameManager* gm = GameManager::Instance();
  if (gm && gm->camMove) gm->camMove->CameraGame();
  engine::Screen::SetMultiTouch(false);
  // UIManager applies the state after this call returns, so camera and touch are already set when
  // the battle screen appears.
  if (UIManager* ui = UIManager::Instance()) ui->UIState(UISTATE::BATTLE, 0.0f);
}

void UIPrepScreen::Home() {
  engine::Screen::SetMultiTouch(false);
  UIFeedback::Press();
  GameManager* gm = GameManager::Instance();
  if (gm && gm->levelController) gm->levelController->EnableTower(false);
  if (gm && gm->camMove) gm->camMove->CameraLose();
  if (UIManager* ui = UIManager::Instance()) ui->UIState(UISTATE::MENU, 0.0f);
}

}  // namespace game
