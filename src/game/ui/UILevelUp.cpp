#include "game/ui/UILevelUp.h"

#include <algorithm>
#include <limits>

#include "engine/resources/ComponentRegistry.h"
#include "game/core/GameManager.h"
#include "game/ui/SuffixFormat.h"
#include "game/ui/UIFeedback.h"
#include "game/ui/UIManager.h"

namespace game {

LANEFALL_COMPONENT(UILevelUp, AddCoinFields(r)
                                  .Field("claim", &UILevelUp::claim)
                                  .Field("level", &UILevelUp::level)
                                  .Field("reward", &UILevelUp::reward)
                                  .Field("tempReward", &UILevelUp::tempReward));

int32_t UILevelUp::RewardFor(int32_t playerLevel) {
  const int64_t l = playerLevel;
  const int64_t value = l <= 9 ? 1500 * l + 500 : 500 * l + 9500;
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

int32_t UILevelUp::Reward() const {
  const GameManager* gm = GameManager::Instance();
  return gm ? RewardFor(gm->PlayerLevel()) : 0;
}

void UILevelUp::OnFirstFrame() {
  if (claim) claim->onClick.AddListener([this] { Claim(); });
}

void UILevelUp::EnableUI() {
  GameManager* gm = GameManager::Instance();
  if (gm == nullptr) return;
  UIFeedback::Sound(SFX::WIN);
  if (reward) reward->SetText(SuffixFormat::FormatWithSuffix(Reward()));
  tempReward = Reward();
  // The reward is saved with the level it belongs to, in one write: a game stopped on this
  // screen keeps both. The balance still shows it arriving with the claim.
  const int32_t before = gm->Money();
  gm->LevelUp(tempReward);
  tempTotalCoin = gm->Money();
  if (level) level->SetText(std::to_string(gm->PlayerLevel()));
  if (playerCoin) playerCoin->SetText(std::to_string(before));
}

void UILevelUp::Claim() {
  GameManager* gm = GameManager::Instance();
  UIManager* ui = UIManager::Instance();
  if (gm == nullptr || ui == nullptr) return;
  ShowBalance();  // the reward, saved when the screen opened
  // The transition shows the input blocker, so a second press cannot pay the reward twice.
  ui->StartTransition(0.0f, true);
}

}  // namespace game
