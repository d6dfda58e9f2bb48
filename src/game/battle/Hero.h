// Hero: the strong player unit a tower sends when its hero bar is full.
//
// It walks and multiplies like a Character, but it has hit points from the hero upgrade
// (level × 5 + 25) and hits harder. By the tag of what it touches:
//   "Multiply"    a gate it has not passed yet adds fresh heroes (if canMultiply), silently
//   "EnemyTower"  25 damage, "Hit", used up whatever its health
//   "Base"        25 damage to the EnemyBase there, "Hit", used up; its own side's Base is
//                 ignored
//   "Enemy"       removes the enemy unit ("Hit" and "HitEnemy") and loses 10 health; it falls
//                 at 0 or less. No score. After a fight it no longer checks its target.
//   "Obstacle"    "Hit", used up
// Once used up it ignores every further contact of the frame; an enemy unit already used up is
// not fought again.
// Only play decides its end-of-level reaction: when play is off it halts and plays "Win"
// (won) or vanishes with "Hit" (lost), during the tutorial as well.
//
// Content fields: those of BattleUnit, and
//   "canMultiply"  whether gates clone it (set by the tower for every hero it spawns)
//   "heroID"       its template number: clones come from "Prefabs/Char/Heroes_0" + heroID
//   "health"       replaced before the first frame by the hero-level formula
#pragma once

#include <string>

#include "game/battle/BattleUnit.h"
#include "game/core/Const.h"

namespace game {

class Hero : public BattleUnit {
 public:
  float health = 50.0f;
  bool canMultiply = false;
  int heroID = 0;

  void OnFirstFrame() override;  // fresh health, then the shared set-up
  void OnContact(engine::TriggerVolume& other) override;

  void ActiveCharacter(Hero& chara, int colInstanceID);
  // Adds `mul` fresh heroes from this hero's template; returns how many it made.
  int Multiplier(MULTIPLY mul, int colInstanceID);

  static int HealthForLevel(int heroLevel);  // hero level × 5 + 25
  std::string CloneTemplate() const;         // "Prefabs/Char/Heroes_0" + heroID

  static inline const std::string kCloneTemplatePrefix = "Prefabs/Char/Heroes_0";
  static constexpr int kDamage = 25;
  static constexpr float kFightCost = 10.0f;  // health lost per enemy unit removed

 protected:
  void EndOfLevel() override;

 private:
  void OnGate(engine::TriggerVolume& gate);
  void OnEnemy(engine::SceneObject& enemy);
};

}  // namespace game
