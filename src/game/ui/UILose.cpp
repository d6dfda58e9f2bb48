/*
 * Pays the lose reward in two stages: showing the screen stores the amount in the game manager,
 * and the continue press works out the payout from it, starts the coins and schedules the
 * transition.
 */
#include "game/ui/UILose.h"

#include "engine/resources/ComponentRegistry.h"
#include "game/core/Chronos.h"
#include "game/core/GameManager.h"
#include "game/ui/UIFeedback.h"
#include "game/ui/UIManager.h"

namespace game {

LANEFALL_COMPONENT(UILose,
                   AddCoinFields(r).Field("reward", &UILose::reward).Field("cont", &UILose::cont));

namespace {
constexpr float kTransitionDelay = 1.0f;  // real seconds from the start of the coins
}

void UILose::OnFirstFrame() {
  if (cont) cont->onClick.AddListener([this] { Continue(); });
}

void UILose::EnableUI() {
  UIFeedback::Sound(SFX::LOSE);
  GameManager* gm = GameManager::Instance();
  if (gm == nullptr) return;
  // Continue reads this stored amount again, so it has to stay unchanged until the press.
  gm->TempMoney = kConsolation;
  if (reward) reward->SetText(std::to_string(gm->TempMoney));
  ShowBalance();
}

void UILose::Continue() {
  UIFeedback::Press();
  GameManager* gm = GameManager::Instance();
  if (gm == nullptr) return;
  temp = CoinShare(gm->TempMoney);
  // Both values are set before GetMoneyAnimation is called below.
  tempTotalCoin = TotalAfter(gm->Money(), gm->TempMoney);
  if (reward) reward->SetText(kPaidPrefix + std::to_string(gm->TempMoney));
  GetMoneyAnimation();
  // The callback captures nothing and looks up the manager when it fires, so it does not depend on
  // this screen still existing.
  Chronos::WaitOnRealtimeSecond(
      [] {
        if (UIManager* ui = UIManager::Instance()) ui->StartTransition(0.0f, false);
      },
      kTransitionDelay);
}

void UILose::Retry() {
  UIFeedback::Press();
}

}  // namespace game
