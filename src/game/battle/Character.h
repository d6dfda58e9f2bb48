// Character: an ordinary player unit.
//
// A tower spawns it (Tower::Spawn) and starts it walking with ActiveCharacter. It is used up
// by its first meaningful contact, by the tag of what it touches:
//   "Multiply"    a gate it has not passed yet clones it (if canMultiply), then walks on
//   "EnemyTower"  10 damage to that EnemyTower, "Hit", used up
//   "Base"        10 damage to the EnemyBase there, "Hit", used up; its own side's Base is
//                 ignored and it walks on
//   "Enemy"       the enemy unit and this one both go ("Hit" and "HitEnemy"), score +10,
//                 experience +1, the HUD score refreshes
//   "Obstacle"    "Hit", used up
// Once used up it ignores every further contact of the frame, and an enemy unit already used up
// (traded, or spent on a tower) is not traded again: one unit, one trade.
// When play stops (and no tutorial runs) it halts; a won level plays "Win", a lost one makes
// it vanish with "Hit".
//
// Content fields: those of BattleUnit, and
//   "canMultiply"  whether gates clone it (the tower sets it for every unit it spawns; clones
//                  keep their template's value)
// The unit's object carries a NavAgent and a trigger volume; clones come from the template
// "Prefabs/Char/Char".
#pragma once

#include <string>

#include "game/battle/BattleUnit.h"
#include "game/core/Const.h"

namespace game {

class Character : public BattleUnit {
 public:
  bool canMultiply = false;

  void OnContact(engine::TriggerVolume& other) override;

  // Starts `chara` (this unit or a fresh clone) walking; a non-zero gate id is recorded.
  void ActiveCharacter(Character& chara, int colInstanceID);
  // Adds `mul` clones at this unit's position, each already marked as past the gate; returns
  // how many it made (the gate shows that count).
  int Multiplier(MULTIPLY mul, int colInstanceID);

  static inline const std::string kCloneTemplate = "Prefabs/Char/Char";
  static constexpr int kDamage = 10;
  static constexpr int kScorePerEnemy = 10;
  static constexpr int kExpPerEnemy = 1;

 protected:
  void EndOfLevel() override;

 private:
  void OnGate(engine::TriggerVolume& gate);
  void OnEnemy(engine::SceneObject& enemy);
};

}  // namespace game
