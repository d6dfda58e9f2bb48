/*
 * Runs an enemy tower as two independent strands: a routine that sends waves for as long as play
 * lasts, and damage handling that ends in the tower's fall. The routine depends on the level
 * controller for its first delay and for the parent of its units. Each unit receives its targets
 * from the tower before it is set walking.
 */
#include "game/battle/EnemyTower.h"

#include "engine/platform/Vibration.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/ResourceStore.h"
#include "engine/scene/Scene.h"
#include "game/battle/BattleEvents.h"
#include "game/battle/BuildingFall.h"
#include "game/battle/CameraShake.h"
#include "game/battle/Enemy.h"
#include "game/battle/HealthDisplay.h"
#include "game/battle/LevelController.h"
#include "game/core/GameManager.h"
#include "game/presentation/HitFeedback.h"

namespace game {

LANEFALL_COMPONENT(EnemyTower, r.Field("character", &EnemyTower::character)
                                   .Field("spawnPos", &EnemyTower::spawnPos)
                                   .Field("enemyTower", &EnemyTower::enemyTower)
                                   .Field("enemyBase", &EnemyTower::enemyBase)
                                   .Field("spawnWave", &EnemyTower::spawnWave)
                                   .Field("spawnTimer", &EnemyTower::spawnTimer)
                                   .Field("health", &EnemyTower::health)
                                   .Field("maxHealth", &EnemyTower::maxHealth)
                                   .Field("fillHp", &EnemyTower::fillHp)
                                   .Field("hp", &EnemyTower::hp)
                                   .Field("firstDelay", &EnemyTower::firstDelay));

namespace Wait = engine::Wait;

namespace {

constexpr int kFallVibration = 50;  // milliseconds

bool IsGameplay() {
  const GameManager* gm = GameManager::Instance();
  return gm && gm->IsGameplay;
}

}  // namespace

// The division comes first and drops the remainder, so health rises in steps: level 6 gives 500,
// level 37 gives 3 * 100 + 500 = 800, level 49 gives 900. The early-level value overrides the
// formula afterwards.
int EnemyTower::HealthForLevel(int level) {
  int health = level < 50 ? level / 10 * 100 + 500 : 1000;
  if (level <= 5) health = 300;
  return health;
}

void EnemyTower::OnFirstFrame() {
  StartRoutine(_SpawnEnemy());
  const GameManager* gm = GameManager::Instance();
  // Overwrites whatever health the scene gave. Without a game manager the tower counts as level 1
  // and gets 300.
  health = static_cast<float>(HealthForLevel(gm ? gm->Level() : 1));
  maxHealth = health;
  HealthDisplay::ShowNumber(hp, health);
}

engine::Routine EnemyTower::_SpawnEnemy() {
  while (!IsGameplay()) co_await Wait::Seconds(kPlayPoll);
  // The delay is read here, once play has been noticed, so LevelController::Init must have written
  // it by then. The poll adds up to 2 s: a tower with a delay of 3 sends its first wave 3 to 5 s
  // after play starts.
  co_await Wait::Seconds(static_cast<float>(firstDelay));
  if (!IsGameplay()) co_return;
  while (true) {
    // A wave that has started is completed even if play ends meanwhile.
    for (int i = 0; i < spawnWave; ++i) {
      SpawnOne();
      // Spaces the units one fixed step apart, so a wave does not appear all at once on the same
      // spot.
      co_await Wait::NextFixedStep();
    }
    co_await Wait::Seconds(spawnTimer);
    // Play is looked at only after the pause. Once the routine returns, nothing here starts it
    // again, so this tower sends no more waves.
    if (!IsGameplay()) co_return;
  }
}

void EnemyTower::SpawnOne() {
  engine::SceneObject* unit = engine::ResourceStore::Get().Instantiate(character);
  if (unit == nullptr) return;
  // Without a spawn point the unit stays where its template puts it.
  if (spawnPos) {
    unit->transform().SetPosition(spawnPos->transform().position());
    unit->transform().SetRotation(spawnPos->transform().rotation());
  }
  const GameManager* gm = GameManager::Instance();
  if (gm && gm->levelController) unit->SetParent(&gm->levelController->object(), true);
  Enemy* enemy = unit->GetComponent<Enemy>();
  if (enemy == nullptr) return;
  // Both targets must be in place before ActiveCharacter starts the unit.
  enemy->target = enemyTower;
  enemy->enemyBase = enemyBase;
  enemy->ActiveCharacter(*enemy, 0);
}

// Unlike the enemy base, a tower takes damage whether or not play is on.
void EnemyTower::TakeDamage(int dmg) {
  // A tower that has fallen in this step takes no more hits: its fall counts once.
  if (object().IsDestroyed()) return;
  health -= static_cast<float>(dmg);
  HealthDisplay::ShowBar(fillHp, health, maxHealth);
  HealthDisplay::TickNumber(hp, health);
  if (health > 0.0f) {
    HitFeedback::Hit(object());  // a fall breaks the tower instead
    return;
  }
  engine::Vibration::Vibrate(kFallVibration);
  if (GameManager* gm = GameManager::Instance()) gm->TempExp += kFallExp;
  CameraShake::Shake(CameraShake::kTowerDuration, CameraShake::kTowerStrength);
  // Raised before the explosion, so listeners are handed the tower's object while it is still
  // whole.
  BattleEvents::Raise(BattleEvent::Kind::TowerFell, &object());
  BuildingFall::Explode(object());
}

}  // namespace game
