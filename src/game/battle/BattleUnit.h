// BattleUnit: what every unit on the battlefield shares (Character, Hero, Enemy).
//
// A unit walks over the navigation mesh to its `target` (a tower object) and, once that has
// been removed, to its `enemyBase`: the target check looks at the target in the unit's first
// frame and then once every second of scaled time, and redirects the unit when it is gone. The
// check is driven by the unit's own frame rather than by a routine per unit: removing any
// component makes the scheduler look through every running routine, which thousands of unit
// routines would turn into the largest cost of a battle frame. Its contact volume decides what it
// does when it touches something (each unit class has its own rules). Units carry no state that
// survives the level: they are parented under the level controller and go with the level.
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

namespace game {

class BattleUnit : public engine::Component {
 public:
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::SceneObject> target;
  engine::Ref<engine::SceneObject> enemyBase;
  engine::Ref<engine::NavAgent> agent;
  engine::Ref<engine::TriggerVolume> col;
  std::vector<int> instanceID;  // the gates (volume instance ids) this unit has passed
  bool isWin = false;           // the end-of-level reaction has run
  struct TargetCheck {
    bool running = false;
    double nextAt = 0.0;  // scaled clock of the next look
  };
  TargetCheck CheckTower;

  // Before the first frame: takes the unit's own contact volume and starts the target check.
  void OnFirstFrame() override;
  // Every frame: the target check, then the end-of-level reaction of the unit's class.
  void OnFrame() override;

  // Heads for `target` if it is present, else for `enemyBase`; with neither it stands.
  void WalkToTower();
  // Used up (or removed) in this frame: it still hears contacts until the frame ends, but it
  // takes part in nothing more: no second trade, hit or gate.
  bool IsUsedUp() const;

  static constexpr float kCheckInterval = 1.0f;  // scaled seconds between target checks
  static constexpr float kEffectRise = 0.2f;     // effects start this far above the unit
  static constexpr float kEffectTime = 2.0f;     // seconds an effect stays

 protected:
  // The steps of ActiveCharacter, run by this unit for `chara` (itself or a fresh clone):
  // records the gate, switches the agent and the volume on, fills in a missing target and base
  // from this unit, walks and activates the object.
  void Activate(BattleUnit& chara, int colInstanceID);
  // The end-of-level reaction, every frame (each unit class has its own).
  virtual void EndOfLevel() = 0;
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
