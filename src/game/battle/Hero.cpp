#include "game/battle/Hero.h"

#include "engine/contacts/TriggerVolume.h"
#include "engine/resources/ResourceStore.h"
#include "engine/scene/Scene.h"
#include "game/battle/EnemyBase.h"
#include "game/battle/EnemyTower.h"
#include "game/battle/LevelController.h"
#include "game/battle/Multiply.h"
#include "game/core/GameManager.h"

namespace game {

LANEFALL_COMPONENT(Hero, AddUnitFields(r)
                             .Field("health", &Hero::health)
                             .Field("canMultiply", &Hero::canMultiply)
                             .Field("heroID", &Hero::heroID));

int Hero::HealthForLevel(int heroLevel) {
  return heroLevel * 5 + 25;
}

std::string Hero::CloneTemplate() const {
  return kCloneTemplatePrefix + std::to_string(heroID);
}

void Hero::OnFirstFrame() {
  const GameManager* gm = GameManager::Instance();
  health = static_cast<float>(HealthForLevel(gm ? gm->UpgradeHero() : 0));
  BattleUnit::OnFirstFrame();
}

void Hero::EndOfLevel() {
  const GameManager* gm = GameManager::Instance();
  if (gm == nullptr || gm->IsGameplay) return;
  StopWalking();
  if (isWin) return;
  isWin = true;
  if (gm->IsWin) {
    PlayWin();
  } else {
    Vanish("Hit");
  }
}

void Hero::OnContact(engine::TriggerVolume& other) {
  if (IsUsedUp()) return;  // its first meaningful contact in this step was its last
  engine::SceneObject& touched = other.object();
  if (touched.CompareTag("Multiply")) {
    OnGate(other);
  } else if (touched.CompareTag("EnemyTower")) {
    StartEffect("Hit");
    if (auto* tower = touched.GetComponent<EnemyTower>()) tower->TakeDamage(kDamage);
    engine::Destroy(&object());
  } else if (touched.CompareTag("Base")) {
    auto* base = touched.GetComponent<EnemyBase>();
    if (base == nullptr) return;  // its own side's base: walk on
    StartEffect("Hit");
    base->TakeDamage(kDamage);
    engine::Destroy(&object());
  } else if (touched.CompareTag("Enemy")) {
    OnEnemy(touched);
  } else if (touched.CompareTag("Obstacle")) {
    Vanish("Hit");
  }
}

void Hero::OnGate(engine::TriggerVolume& gate) {
  const int id = gate.InstanceId();
  if (!canMultiply || HasPassed(id)) return;
  auto* multiply = gate.object().GetComponent<Multiply>();
  if (multiply == nullptr) return;
  multiply->UnitsAdded(Multiplier(multiply->mULTIPLY, id));
  instanceID.push_back(id);
}

void Hero::OnEnemy(engine::SceneObject& enemy) {
  // An enemy already used up (traded, or spent on a tower) in this step is no one to fight.
  if (enemy.IsDestroyed()) return;
  StopCheckTower();
  StartEffect("Hit");
  StartEffectAt("HitEnemy", enemy);
  engine::Destroy(&enemy);
  health -= kFightCost;
  if (health <= 0.0f) engine::Destroy(&object());
}

void Hero::ActiveCharacter(Hero& chara, int colInstanceID) {
  Activate(chara, colInstanceID);
}

int Hero::Multiplier(MULTIPLY mul, int colInstanceID) {
  const GameManager* gm = GameManager::Instance();
  engine::SceneObject* parent =
      gm && gm->levelController ? &gm->levelController->object() : nullptr;
  engine::ResourceStore& store = engine::ResourceStore::Get();
  int added = 0;
  for (int i = 0; i < static_cast<int>(mul); ++i) {
    // The path is built and loaded once per clone.
    engine::SceneObject* clone = store.Instantiate(store.LoadTemplate(CloneTemplate()), parent);
    if (clone == nullptr) return added;
    clone->transform().SetPosition(transform().position());
    auto* chara = clone->GetComponent<Hero>();
    if (chara == nullptr) continue;
    ActiveCharacter(*chara, colInstanceID);
    ++added;
  }
  return added;
}

}  // namespace game
