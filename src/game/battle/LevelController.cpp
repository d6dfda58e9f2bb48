/*
 * Collects a stage's buildings once and then passes screen updates and end-of-level blasts on to
 * them. Init has to run first, because the other methods work on the references it fills and do
 * nothing while these are empty. Each use checks its reference, since buildings fall during play
 * while their entries remain.
 */
#include "game/battle/LevelController.h"

#include "engine/nav/Navigation.h"
#include "engine/random/Random.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "game/battle/Base.h"
#include "game/battle/BuildingFall.h"
#include "game/battle/EnemyBase.h"
#include "game/battle/EnemyTower.h"
#include "game/battle/HealthDisplay.h"
#include "game/battle/Tower.h"
#include "game/core/GameManager.h"
#include "game/core/ResourceManager.h"

namespace game {

LANEFALL_COMPONENT(LevelController);

namespace {

// Wraps the found components in Refs, so an entry reads as null after its building is gone instead
// of dangling.
template <class T>
std::vector<engine::Ref<T>> FindAll(const engine::SceneObject& root) {
  std::vector<engine::Ref<T>> out;
  for (T* found : root.GetComponentsInChildren<T>()) out.emplace_back(found);
  return out;
}

}  // namespace

void LevelController::Init() {
  engine::Navigation::Build(object());  // the stage's walkable ground, for the units to come
  enemyTowers = FindAll<EnemyTower>(object());
  towers = FindAll<Tower>(object());
  ourBase = object().GetComponentInChildren<Base>();
  enemyBase = object().GetComponentInChildren<EnemyBase>();
  // Must come before the delays are handed out below, as these follow the shuffled order. The
  // player towers are not shuffled, because lane buttons index them.
  Shuffle(enemyTowers);
  if (const GameManager* gm = GameManager::Instance()) ShowPlayerName(gm->PlayerName());
  ShowOpponentName();
  for (size_t i = 0; i < enemyTowers.size(); ++i) {
    // The third tower in the new order has i = 2 and waits 2 + 2 = 4 s.
    if (enemyTowers[i]) enemyTowers[i]->firstDelay = static_cast<int>(i) + kFirstWaveDelay;
  }
  UpdateTower();
}

void LevelController::ShowPlayerName(const std::string& playerName) {
  if (ourBase) HealthDisplay::ShowText(ourBase->name, playerName);
}

void LevelController::ShowOpponentName() {
  const ResourceManager* resources = ResourceManager::Instance();
  // Without any opponent name the enemy base keeps the name its scene gives it.
  if (resources == nullptr || resources->names.empty() || !enemyBase) return;
  // The upper bound is excluded, so r is a valid index, and the check above rules out an empty
  // range.
  const int r = engine::Random::Range(0, static_cast<int>(resources->names.size()));
  HealthDisplay::ShowText(enemyBase->name, resources->names[static_cast<size_t>(r)]);
}

void LevelController::UpdateTower() {
  for (auto& tower : towers) {
    if (tower) tower->UpdateCanvas();
  }
}

void LevelController::EnableTower(bool act) {
  for (auto& tower : towers) {
    if (tower) tower->EnableCanvas(act);
  }
  if (ourBase) ourBase->EnableCanvas(act);
}

template <class T>
void LevelController::Explode(std::vector<engine::Ref<T>>& buildings) {
  for (auto& building : buildings) {
    // A tower that fell earlier in the same step may still be reachable through its Ref, so
    // IsDestroyed is asked as well, to keep it from exploding twice.
    if (building && !building->object().IsDestroyed()) BuildingFall::Explode(building->object());
  }
}

void LevelController::DestroyEnemy() {
  Explode(enemyTowers);
}

void LevelController::DestroyPlayer() {
  Explode(towers);
}

}  // namespace game
