#include "game/battle/Character.h"

#include "engine/contacts/TriggerVolume.h"
#include "engine/resources/ResourceStore.h"
#include "engine/scene/Scene.h"
#include "game/battle/EnemyBase.h"
#include "game/battle/EnemyTower.h"
#include "game/battle/LevelController.h"
#include "game/battle/Multiply.h"
#include "game/core/GameManager.h"
#include "game/presentation/AudioManager.h"
#include "game/ui/UIGameplay.h"
#include "game/ui/UIManager.h"

namespace game {

LANEFALL_COMPONENT(Character, AddUnitFields(r).Field("canMultiply", &Character::canMultiply));

void Character::EndOfLevel() {
  const GameManager* gm = GameManager::Instance();
  if (gm == nullptr || gm->Tutorial() || gm->IsGameplay) return;
  StopWalking();
  if (isWin) return;
  isWin = true;
  if (gm->IsWin) {
    PlayWin();
  } else {
    Vanish("Hit");
  }
}

void Character::OnContact(engine::TriggerVolume& other) {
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

void Character::OnGate(engine::TriggerVolume& gate) {
  const int id = gate.InstanceId();
  if (!canMultiply || HasPassed(id)) return;
  auto* multiply = gate.object().GetComponent<Multiply>();
  if (multiply == nullptr) return;
  AudioManager::Instance()->PlaySFX(SFX::MULTIPLY);
  multiply->UnitsAdded(Multiplier(multiply->mULTIPLY, id));
  instanceID.push_back(id);
}

void Character::OnEnemy(engine::SceneObject& enemy) {
  // An enemy already used up (traded, or spent on a tower) in this step is no one to fight.
  if (enemy.IsDestroyed()) return;
  StopCheckTower();
  StartEffect("Hit");
  StartEffectAt("HitEnemy", enemy);
  if (GameManager* gm = GameManager::Instance()) {
    gm->TempScore += kScorePerEnemy;
    gm->TempExp += kExpPerEnemy;
  }
  UIManager* ui = UIManager::Instance();
  if (ui && ui->uiGameplay) ui->uiGameplay->UpdateUI();
  engine::Destroy(&enemy);
  engine::Destroy(&object());
}

void Character::ActiveCharacter(Character& chara, int colInstanceID) {
  Activate(chara, colInstanceID);
}

int Character::Multiplier(MULTIPLY mul, int colInstanceID) {
  const GameManager* gm = GameManager::Instance();
  engine::SceneObject* parent =
      gm && gm->levelController ? &gm->levelController->object() : nullptr;
  engine::ResourceStore& store = engine::ResourceStore::Get();
  int added = 0;
  for (int i = 0; i < static_cast<int>(mul); ++i) {
    engine::SceneObject* clone = store.Instantiate(store.LoadTemplate(kCloneTemplate), parent);
    if (clone == nullptr) return added;
    clone->transform().SetPosition(transform().position());
    auto* chara = clone->GetComponent<Character>();
    if (chara == nullptr) continue;
    ActiveCharacter(*chara, colInstanceID);
    ++added;
  }
  return added;
}

}  // namespace game
