#include "game/battle/Enemy.h"

#include "engine/contacts/TriggerVolume.h"
#include "engine/scene/Scene.h"
#include "game/battle/Base.h"
#include "game/battle/Tower.h"
#include "game/core/GameManager.h"

namespace game {

LANEFALL_COMPONENT(Enemy, AddUnitFields(r));

void Enemy::EndOfLevel() {
  const GameManager* gm = GameManager::Instance();
  if (gm == nullptr || gm->IsGameplay) return;
  StopWalking();
  if (isWin) return;
  isWin = true;
  if (!gm->IsWin) {
    PlayWin();
  } else {
    Vanish("HitEnemy");
  }
}

void Enemy::OnContact(engine::TriggerVolume& other) {
  if (IsUsedUp()) return;  // its first meaningful contact in this step was its last
  engine::SceneObject& touched = other.object();
  if (touched.CompareTag("Tower")) {
    StartEffect("HitEnemy");
    if (auto* tower = touched.GetComponent<Tower>()) tower->TakeDamage(kDamage);
    engine::Destroy(&object());
  } else if (touched.CompareTag("Base")) {
    auto* base = touched.GetComponent<Base>();
    if (base == nullptr) return;  // its own side's base: walk on
    StartEffect("HitEnemy");
    base->TakeDamage(kDamage);
    engine::Destroy(&object());
  } else if (touched.CompareTag("Obstacle")) {
    Vanish("HitEnemy");
  }
}

void Enemy::ActiveCharacter(Enemy& chara, int colInstanceID) {
  Activate(chara, colInstanceID);
}

}  // namespace game
