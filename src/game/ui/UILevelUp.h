// UILevelUp: the level-up screen, shown after a level whose experience fills the bar.
//
// Showing it resets the experience to 0 (what lies beyond the requirement is dropped), raises
// the player level and pays the level reward of the level before the raise: 1500 × L + 500 up
// to level 9, then 500 × L + 9500. The three are one save, so a game stopped on this screen
// never keeps the level without its reward. The balance shows from the moment the screen
// opens, without the reward, and takes it with the claim, which then starts the fade
// transition to the menu. The screen's coins are not flown by the claim.
#pragma once

#include <cstdint>

#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/UICoinScreen.h"

namespace game {

class UILevelUp : public UICoinScreen {
 public:
  engine::Ref<engine::ui::Button> claim;
  engine::Ref<engine::ui::Text> level;   // the new player level
  engine::Ref<engine::ui::Text> reward;  // the level reward
  int32_t tempReward = 0;                // the reward computed when the screen was shown

  void EnableUI();
  int32_t Reward() const;  // of the current player level
  void Claim();

  // The level reward of player level L (within the 32-bit range).
  static int32_t RewardFor(int32_t playerLevel);

  void OnFirstFrame() override;
};

}  // namespace game
