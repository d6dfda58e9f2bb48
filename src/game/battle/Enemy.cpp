#include "game/battle/Enemy.h"

#include "engine/contacts/TriggerVolume.h"
#include "engine/scene/Scene.h"
#include "game/battle/Base.h"
#include "game/battle/Tower.h"

namespace game {

LANEFALL_COMPONENT(Enemy, AddUnitFields(r));

void Enemy::OnContact(engine::TriggerVolume& other) {
  if (IsUsedUp()) return;  // its first meaningful contact in this step was its last
  engine::SceneObject& touched = other.object();
  if (touched.CompareTag("Tower")) {
    StartEffect(HitEffect());
    if (auto* tower = touched.GetComponent<Tower>()) tower->TakeDamage(Damage());
    engine::Destroy(&object());
  } else if (touched.CompareTag("Base")) {
    auto* base = touched.GetComponent<Base>();
    if (base == nullptr) return;  // its own side's base: walk on
    StartEffect(HitEffect());
    base->TakeDamage(Damage());
    engine::Destroy(&object());
  } else if (touched.CompareTag("Obstacle")) {
    Vanish(HitEffect());
  }
}

}  // namespace game
