// Enemy: a unit of the enemy side, sent in waves by an EnemyTower.
//
// It walks to its player tower, then to the player's base, never multiplies and carries no hit
// points. By the tag of what it touches:
//   "Tower"     10 damage to that Tower, "HitEnemy", used up
//   "Base"      10 damage to the player's Base there, "HitEnemy", used up; its own side's
//               EnemyBase is ignored and it walks on
//   "Obstacle"  "HitEnemy", used up
// Anything else (gates, player units) is ignored: a player unit that touches it decides
// the encounter. Once used up (on a tower, or traded by a player unit) it ignores every further
// contact of the frame. When play stops it halts; a lost level plays "Win", a won one makes it
// vanish with "HitEnemy". These are the rules of BattleUnit, for the enemy's side.
//
// Content fields: those of BattleUnit. The object carries the tag "Enemy", a NavAgent and a
// trigger volume; it may carry a FieldOfView.
#pragma once

#include "game/battle/BattleUnit.h"

namespace game {

class Enemy : public BattleUnit {
 public:
  static constexpr int kDamage = 10;

 protected:
  int Damage() const override { return kDamage; }
  bool IsPlayerSide() const override { return false; }
};

}  // namespace game
