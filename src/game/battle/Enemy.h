// Enemy: a unit of the enemy side, sent in waves by an EnemyTower.
//
// It walks to its player tower, then to the player's base, never multiplies and carries no hit
// points. By the tag of what it touches:
//   "Tower"     10 damage to that Tower, "HitEnemy", used up
//   "Base"      10 damage to the player's Base there, "HitEnemy", used up; its own side's
//               EnemyBase is ignored and it walks on
//   "Obstacle"  "HitEnemy", used up
// Anything else (gates, player units) is ignored here: a player unit that touches it decides
// the encounter. Once used up (on a tower, or traded by a player unit) it ignores every further
// contact of the frame. When play stops it halts; a lost level plays "Win", a won one makes it
// vanish with "HitEnemy".
//
// Content fields: those of BattleUnit. The object carries the tag "Enemy", a NavAgent and a
// trigger volume; it may carry a FieldOfView.
#pragma once

#include "game/battle/BattleUnit.h"

namespace game {

class Enemy : public BattleUnit {
 public:
  void OnContact(engine::TriggerVolume& other) override;

  void ActiveCharacter(Enemy& chara, int colInstanceID);

  static constexpr int kDamage = 10;

 protected:
  void EndOfLevel() override;
};

}  // namespace game
