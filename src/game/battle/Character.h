// Character: an ordinary player unit.
//
// A tower spawns it (Tower::Spawn) and starts it walking with ActiveCharacter. It follows the
// player units' rules (BattleUnit) with these of its own:
//   - 10 damage to an enemy tower or the enemy base
//   - a fight uses it up as well: score +10, experience +1, and the battle tells the HUD that
//     the score changed
//   - a gate plays the multiply sound; its clones come from the template "Prefabs/Char/Char"
//   - while the tutorial runs it keeps walking after play stops
//
// Content fields: those of BattleUnit, and
//   "canMultiply"  whether gates clone it (the tower sets it for every unit it spawns; clones
//                  keep their template's value)
// The unit's object carries a NavAgent and a trigger volume.
#pragma once

#include <string>

#include "game/battle/BattleUnit.h"

namespace game {

class Character : public BattleUnit {
 public:
  static inline const std::string kCloneTemplate = "Prefabs/Char/Char";
  static constexpr int kDamage = 10;
  static constexpr int kScorePerEnemy = 10;
  static constexpr int kExpPerEnemy = 1;

 protected:
  int Damage() const override { return kDamage; }
  bool KeepsWalkingInTutorial() const override { return true; }
  void AfterFight() override;
  void OnMultiplying() override;
  std::string CloneTemplate() const override { return kCloneTemplate; }
};

}  // namespace game
