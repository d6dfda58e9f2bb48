/*
 * Runs the shared life of a battlefield unit: marching, contacts, cloning at gates and the end of
 * the level. OnFrame drives the timed target check and the end-of-level reaction, while OnContact
 * sends each touch through Meet with the opposing side's building types. A gate leads to
 * Multiplier, which instantiates clones and starts each through ActiveCharacter. The destroyed
 * mark on the unit's object is the state that ties these together, since a unit marked for removal
 * still receives contacts until the frame ends.
 */
#include "game/battle/BattleUnit.h"

#include <algorithm>
#include <typeinfo>

#include "engine/anim/Animator.h"
#include "engine/contacts/TriggerVolume.h"
#include "engine/nav/NavAgent.h"
#include "engine/resources/ResourceStore.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "game/battle/Base.h"
#include "game/battle/EnemyBase.h"
#include "game/battle/EnemyTower.h"
#include "game/battle/LevelController.h"
#include "game/battle/Multiply.h"
#include "game/battle/Tower.h"
#include "game/core/GameManager.h"
#include "game/presentation/ParticleManager.h"
#include "game/presentation/UnitLook.h"

namespace game {

void BattleUnit::OnFirstFrame() {
  col = GetComponent<engine::TriggerVolume>();
  // The first look is due at once: a unit starting at 12.0 s looks then, and next in the first
  // frame at or after 13.0 s.
  CheckTower = {true, engine::Time::time()};
}

void BattleUnit::OnFrame() {
  _CheckTower();
  EndOfLevel();
}

void BattleUnit::OnContact(engine::TriggerVolume& other) {
  if (IsPlayerSide()) {
    Meet<EnemyTower, EnemyBase>(other, "EnemyTower");
  } else {
    Meet<Tower, Base>(other, "Tower");
  }
}

template <class OtherTower, class OtherBase>
void BattleUnit::Meet(engine::TriggerVolume& other, const char* otherTowerTag) {
  // Without this check a unit touching a tower and an obstacle in the same step would act on both,
  // as Destroy does not stop later contacts.
  if (IsUsedUp()) return;  // its first meaningful contact in this step was its last
  engine::SceneObject& touched = other.object();
  if (touched.CompareTag(otherTowerTag)) {
    StartEffect(HitEffect());
    if (auto* tower = touched.GetComponent<OtherTower>()) tower->TakeDamage(Damage());
    engine::Destroy(&object());
  } else if (touched.CompareTag("Base")) {
    auto* base = touched.GetComponent<OtherBase>();
    // Both sides' bases carry the tag "Base", so the component type tells them apart.
    if (base == nullptr) return;  // its own side's base: walk on
    StartEffect(HitEffect());
    base->TakeDamage(Damage());
    engine::Destroy(&object());
  } else if (touched.CompareTag("Obstacle")) {
    Vanish(HitEffect());
  } else if (!IsPlayerSide()) {
    // This return must stay ahead of the gate and enemy branches: it keeps them for player units,
    // so a fight between two units is settled once and not from both ends.
    return;  // gates and player units: a player unit that touches an enemy decides
  } else if (touched.CompareTag("Multiply")) {
    OnGate(other);
  } else if (touched.CompareTag("Enemy")) {
    OnEnemy(touched);
  }
}

void BattleUnit::OnGate(engine::TriggerVolume& gate) {
  const int id = gate.InstanceId();
  if (!canMultiply || HasPassed(id)) return;
  auto* multiply = gate.object().GetComponent<Multiply>();
  if (multiply == nullptr) return;
  OnMultiplying();
  // The id passed on marks the clones, which start on top of the gate and would otherwise multiply
  // there again. This unit is marked just after, so it cannot use the same gate twice either.
  multiply->UnitsAdded(Multiplier(multiply->mULTIPLY, id));  // the gate shows the count
  instanceID.push_back(id);
}

void BattleUnit::OnEnemy(engine::SceneObject& enemy) {
  // An enemy already used up (traded, or spent on a tower) in this step is no one to fight.
  if (enemy.IsDestroyed()) return;
  StopCheckTower();
  StartEffect("Hit");
  StartEffectAt("HitEnemy", enemy);
  engine::Destroy(&enemy);
  AfterFight();
}

int BattleUnit::Multiplier(MULTIPLY mul, int colInstanceID) {
  const std::string path = CloneTemplate();
  if (path.empty()) return 0;
  const GameManager* gm = GameManager::Instance();
  engine::SceneObject* parent =
      gm && gm->levelController ? &gm->levelController->object() : nullptr;
  engine::ResourceStore& store = engine::ResourceStore::Get();
  int added = 0;
  // The enum's numeric value is the number of clones to add, on top of this unit. The returned
  // count can be lower, because it includes only clones that were actually started.
  for (int i = 0; i < static_cast<int>(mul); ++i) {
    engine::SceneObject* clone = store.Instantiate(store.LoadTemplate(path), parent);
    if (clone == nullptr) return added;
    // The clone is placed before ActiveCharacter switches on its agent and volume, so it starts
    // walking and touching things from this unit's position.
    clone->transform().SetPosition(transform().position());
    BattleUnit* unit = SameUnitOn(*clone);
    if (unit == nullptr) continue;
    ActiveCharacter(*unit, colInstanceID);
    ++added;
  }
  return added;
}

BattleUnit* BattleUnit::SameUnitOn(const engine::SceneObject& clone) const {
  for (const auto& component : clone.components()) {
    const engine::Component& candidate = *component;  // typeid of a plain reference: no call in it
    // Compares exact dynamic types, so a component of a base or derived class does not match.
    // Equality with this unit's type is also what makes the downcast valid.
    if (typeid(candidate) == typeid(*this)) return static_cast<BattleUnit*>(component.get());
  }
  return nullptr;
}

void BattleUnit::EndOfLevel() {
  const GameManager* gm = GameManager::Instance();
  if (gm == nullptr || gm->IsGameplay || (KeepsWalkingInTutorial() && gm->Tutorial())) return;
  // The halt is repeated every frame after play ends; isWin limits only the reaction below to a
  // single run.
  StopWalking();
  if (isWin) return;
  isWin = true;
  // Equal values mean this unit's side won: after a lost level IsWin is false, which matches an
  // enemy's false, so enemies play "Win" and player units vanish.
  if (gm->IsWin == IsPlayerSide()) {
    PlayWin();
  } else {
    Vanish(HitEffect());
  }
}

void BattleUnit::ActiveCharacter(BattleUnit& chara, int colInstanceID) {
  // The gate id is recorded before the volume is switched on, so the gate already counts as passed
  // when contacts begin. An id of 0 means the unit did not come from a gate.
  if (colInstanceID != 0) chara.instanceID.push_back(colInstanceID);
  if (chara.agent) chara.agent->SetEnabled(true);
  if (chara.col) chara.col->SetEnabled(true);
  // Only gaps are filled, so a target or base already set on the clone wins. This has to happen
  // before WalkToTower, which picks its destination from these two.
  if (!chara.target) chara.target = target;
  if (!chara.enemyBase) chara.enemyBase = enemyBase;
  chara.WalkToTower();
  chara.object().SetActive(true);
}

void BattleUnit::WalkToTower() {
  object().SetActive(true);
  if (!agent) agent = GetComponent<engine::NavAgent>();
  engine::SceneObject* destination = target ? target.get() : enemyBase.get();
  if (destination == nullptr || !agent) return;
  agent->SetDestination(destination->transform().position());
}

bool BattleUnit::IsUsedUp() const {
  return object().IsDestroyed();
}

void BattleUnit::_CheckTower() {
  // Costs one comparison or two in most frames, since the target is looked at only when the
  // interval has elapsed.
  if (!CheckTower.running || engine::Time::time() < CheckTower.nextAt) return;
  if (target) {
    CheckTower.nextAt = engine::Time::time() + kCheckInterval;
    return;
  }
  // The target tower has fallen: on to the base.
  CheckTower.running = false;
  // The destination is set once and the check has ended by then, so nothing here redirects the
  // unit again.
  if (enemyBase && agent) agent->SetDestination(enemyBase->transform().position());
}

void BattleUnit::StopCheckTower() {
  CheckTower.running = false;
}

void BattleUnit::StopWalking() {
  if (!agent) return;
  agent->Stop();
  agent->SetVelocity(glm::vec3(0.0f));
}

void BattleUnit::StartEffect(const std::string& name) const {
  StartEffectAt(name, object());
}

void BattleUnit::StartEffectAt(const std::string& name, const engine::SceneObject& at) {
  // The position comes from the visible figure as UnitLook reports it, raised a little.
  const glm::vec3 position = UnitLook::FigurePosition(at) + glm::vec3(0.0f, kEffectRise, 0.0f);
  if (ParticleManager* particles = ParticleManager::Instance()) {
    particles->StartParticle(name, position, kEffectTime);
  }
}

void BattleUnit::PlayWin() {
  if (animator) animator->Play("Win");
}

void BattleUnit::Vanish(const std::string& effect) {
  StartEffect(effect);
  engine::Destroy(&object());
}

bool BattleUnit::HasPassed(int gate) const {
  return std::find(instanceID.begin(), instanceID.end(), gate) != instanceID.end();
}

}  // namespace game
