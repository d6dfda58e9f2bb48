// BattleUnit: what every unit on the battlefield shares (Character, Hero, Enemy).
//
// A unit walks over the navigation mesh to its `target` (a tower object) and, once that has
// been removed, to its `enemyBase`: the target check looks at the target in the unit's first
// frame and then once every second of scaled time, and redirects the unit when it is gone. The
// check is driven by the unit's own frame rather than by a routine per unit: removing any
// component makes the scheduler look through every running routine, which thousands of unit
// routines would turn into the largest cost of a battle frame. Its contact volume decides what it
// does when it touches something. Units carry no state that survives the level: they are
// parented under the level controller and go with the level.
//
// The player's units (Character, Hero) share their rules here; each class keeps only what
// differs (its damage, what a fight costs it, its clones' template, a gate's sound). By the tag
// of what a player unit touches:
//   "Multiply"    a gate it has not passed yet adds clones (if canMultiply) and shows how many
//                 came, then it walks on
//   "EnemyTower"  Damage() to that EnemyTower, "Hit", used up
//   "Base"        Damage() to the EnemyBase there, "Hit", used up; its own side's Base is
//                 ignored and it walks on
//   "Enemy"       "Hit" and "HitEnemy", the enemy unit is removed, then AfterFight
//   "Obstacle"    "Hit", used up
// Once used up it ignores every further contact of the frame, and an enemy unit already used up
// (traded, or spent on a tower) is no one to fight: one unit, one trade. An Enemy meets the
// field by the same rules with the sides swapped ("Tower" and the player's Base, "HitEnemy"),
// and it leaves gates and player units alone: a player unit that touches it decides.
//
// End of level, for every unit: once play is off (for a Character: and no tutorial runs) it
// halts; the units of the winning side play "Win", the others vanish with their side's hit
// effect ("Hit" for the player's, "HitEnemy" for the enemy's).
//
// Content fields (on Character, Hero and Enemy):
//   "animator"   {"ref": path}: the Animator that plays "Win" at the end of a level
//   "target"     {"ref": path}: the tower this unit marches on (usually set by the spawner)
//   "enemyBase"  {"ref": path}: the base it marches on once the target has fallen
//   "agent"      {"ref": path}: its NavAgent; the unit's own when left out
//   "col"        {"ref": path}: its trigger volume for the first activation; replaced by the
//                unit's own volume before its first frame
#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/contacts/TriggerVolume.h"
#include "engine/nav/NavAgent.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/Const.h"

namespace game {

class BattleUnit : public engine::Component {
 public:
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::SceneObject> target;
  engine::Ref<engine::SceneObject> enemyBase;
  engine::Ref<engine::NavAgent> agent;
  engine::Ref<engine::TriggerVolume> col;
  std::vector<int> instanceID;  // the gates (volume instance ids) this unit has passed
  bool canMultiply = false;     // whether gates clone it (a player unit's content field)
  bool isWin = false;           // the end-of-level reaction has run
  struct TargetCheck {
    bool running = false;
    double nextAt = 0.0;  // scaled clock of the next look
  };
  TargetCheck CheckTower;

  // Before the first frame: takes the unit's own contact volume and starts the target check.
  void OnFirstFrame() override;
  // Every frame: the target check, then the end-of-level reaction.
  void OnFrame() override;
  // The contact rules (above), for the unit's side.
  void OnContact(engine::TriggerVolume& other) override;

  // Starts `chara` (this unit or a fresh clone) walking: records a non-zero gate id, switches
  // the agent and the volume on, fills in a missing target and base from this unit, walks and
  // activates the object.
  void ActiveCharacter(BattleUnit& chara, int colInstanceID);
  // Heads for `target` if it is present, else for `enemyBase`; with neither it stands.
  void WalkToTower();
  // Used up (or removed) in this frame: it still hears contacts until the frame ends, but it
  // takes part in nothing more: no second trade, hit or gate.
  bool IsUsedUp() const;

  static constexpr float kCheckInterval = 1.0f;  // scaled seconds between target checks
  static constexpr float kEffectRise = 0.2f;     // effects start this far above the unit
  static constexpr float kEffectTime = 2.0f;     // seconds an effect stays

 protected:
  // What differs between the unit classes under the shared rules.
  virtual int Damage() const = 0;  // to a building of the other side, per hit
  virtual bool IsPlayerSide() const { return true; }
  virtual bool KeepsWalkingInTutorial() const { return false; }  // past the end of play
  virtual void AfterFight() {}     // what removing an enemy unit costs this unit
  virtual void OnMultiplying() {}  // a gate is about to clone it
  virtual std::string CloneTemplate() const { return {}; }  // where its clones come from
  const char* HitEffect() const { return IsPlayerSide() ? "Hit" : "HitEnemy"; }

  // Adds `mul` clones of CloneTemplate() at this unit's position, each already marked as past
  // the gate `colInstanceID`, parented under the level; returns how many came.
  int Multiplier(MULTIPLY mul, int colInstanceID);
  // One step of the target check: while the target stands it looks again a second later; once
  // the target is gone the unit heads for `enemyBase` and the check ends.
  void _CheckTower();
  void StopCheckTower();
  void StopWalking();                               // halts the agent and zeroes its velocity
  void StartEffect(const std::string& name) const;  // where this unit's figure stands
  static void StartEffectAt(const std::string& name, const engine::SceneObject& object);
  void PlayWin();
  void Vanish(const std::string& effect);  // the effect at the unit, then it is removed
  // Whether `gate` is already in instanceID.
  bool HasPassed(int gate) const;

 private:
  void EndOfLevel();  // every frame: the reaction once play is off
  template <class OtherTower, class OtherBase>
  void Meet(engine::TriggerVolume& other, const char* otherTowerTag);
  void OnGate(engine::TriggerVolume& gate);
  void OnEnemy(engine::SceneObject& enemy);
  // The unit component of `clone` of this unit's own class.
  BattleUnit* SameUnitOn(const engine::SceneObject& clone) const;
};

// Registers the fields every unit class shares.
template <class T>
engine::ComponentBuilder<T>& AddUnitFields(engine::ComponentBuilder<T>& r) {
  return r.template Field<engine::Ref<engine::Animator>>("animator", &T::animator)
      .template Field<engine::Ref<engine::SceneObject>>("target", &T::target)
      .template Field<engine::Ref<engine::SceneObject>>("enemyBase", &T::enemyBase)
      .template Field<engine::Ref<engine::NavAgent>>("agent", &T::agent)
      .template Field<engine::Ref<engine::TriggerVolume>>("col", &T::col);
}

}  // namespace game
