// Hero: the strong player unit a tower sends when its hero bar is full.
//
// It follows the player units' rules (BattleUnit) with these of its own:
//   - hit points from the hero upgrade (level × 5 + 25), set before its first frame
//   - 25 damage to an enemy tower or the enemy base (used up whatever its health)
//   - a fight costs it 10 health and it falls at 0 or less; no score. After a fight it no
//     longer checks its target.
//   - a gate adds fresh heroes silently, from "Prefabs/Char/Heroes_0" + heroID
//   - only play decides its end-of-level reaction, during the tutorial as well
//
// Content fields: those of BattleUnit, and
//   "canMultiply"  whether gates clone it (set by the tower for every hero it spawns)
//   "heroID"       its template number
//   "health"       replaced before the first frame by the hero-level formula
#pragma once

#include <string>

#include "game/battle/BattleUnit.h"

namespace game {

class Hero : public BattleUnit {
 public:
  float health = 50.0f;
  int heroID = 0;

  void OnFirstFrame() override;  // fresh health, then the shared set-up

  static int HealthForLevel(int heroLevel);    // hero level × 5 + 25
  std::string CloneTemplate() const override;  // "Prefabs/Char/Heroes_0" + heroID

  static inline const std::string kCloneTemplatePrefix = "Prefabs/Char/Heroes_0";
  static constexpr int kDamage = 25;
  static constexpr float kFightCost = 10.0f;  // health lost per enemy unit removed

 protected:
  int Damage() const override { return kDamage; }
  void AfterFight() override;
};

}  // namespace game
