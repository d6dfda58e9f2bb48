#include "game/battle/BattleUnit.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/contacts/TriggerVolume.h"
#include "engine/nav/NavAgent.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "game/presentation/ParticleManager.h"
#include "game/presentation/UnitLook.h"

namespace game {

void BattleUnit::OnFirstFrame() {
  col = GetComponent<engine::TriggerVolume>();
  CheckTower = {true, engine::Time::time()};
}

void BattleUnit::OnFrame() {
  _CheckTower();
  EndOfLevel();
}

void BattleUnit::Activate(BattleUnit& chara, int colInstanceID) {
  if (colInstanceID != 0) chara.instanceID.push_back(colInstanceID);
  if (chara.agent) chara.agent->SetEnabled(true);
  if (chara.col) chara.col->SetEnabled(true);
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
  if (!CheckTower.running || engine::Time::time() < CheckTower.nextAt) return;
  if (target) {
    CheckTower.nextAt = engine::Time::time() + kCheckInterval;
    return;
  }
  // The target tower has fallen: on to the base.
  CheckTower.running = false;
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
