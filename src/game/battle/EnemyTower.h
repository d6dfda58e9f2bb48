// EnemyTower: one tower of the enemy side.
//
// Once play is on it sends waves of enemy units down its lane: it notices play within 2 s,
// waits `firstDelay` seconds (the level controller staggers the towers: 2, 3, 4, ... s), then
// alternates a wave of `spawnWave` units, one per fixed step, with a pause of `spawnTimer`
// seconds, until play stops. Its health comes from the player's level number; player units
// wear it down, and its fall is worth 200 experience.
//
// Content fields:
//   "character"   {"template": path}: the enemy unit, carrying an Enemy
//   "spawnPos"    {"ref": path}: where units appear (world position and rotation)
//   "enemyTower"  {"ref": path}: the player tower object its units march on
//   "enemyBase"   {"ref": path}: the player's base object, their fallback target
//   "spawnWave"   units per wave
//   "spawnTimer"  seconds of pause after each wave
//   "fillHp"      {"ref": path}: the Image of the health bar
//   "hp"          {"ref": path}: the Text showing the health number
//   "health", "maxHealth", "firstDelay": replaced before play
// The tower's object carries the tag "EnemyTower" and a trigger volume that player units touch.
#pragma once

#include "engine/resources/Prefab.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class EnemyTower : public engine::Component {
 public:
  engine::Prefab character;
  engine::Ref<engine::SceneObject> spawnPos;
  engine::Ref<engine::SceneObject> enemyTower;
  engine::Ref<engine::SceneObject> enemyBase;
  int spawnWave = 0;
  float spawnTimer = 0.0f;  // seconds
  float health = 100.0f;
  float maxHealth = 100.0f;
  engine::Ref<engine::ui::Image> fillHp;
  engine::Ref<engine::ui::Text> hp;
  int firstDelay = 0;  // seconds from the start of play to the first wave

  // Before the first frame: starts the waves and sets the health from the level number.
  void OnFirstFrame() override;
  void TakeDamage(int dmg);

  static int HealthForLevel(int level);  // 300 up to level 5, then 500 + 100 per ten, 1000 at 50

  static constexpr float kPlayPoll = 2.0f;  // seconds between looks for the start of play
  static constexpr int kFallExp = 200;

 private:
  engine::Routine _SpawnEnemy();
  void SpawnOne();
};

}  // namespace game
