// LevelController: the directory of one level's battlefield, on the root of each stage template.
//
// The game manager calls Init() one fixed step after the stage has been created: it builds the
// stage's navigation mesh (from its NavWalkable and NavObstacle objects), finds the player towers,
// the enemy towers and the two bases among the root's active descendants, shuffles the enemy towers
// so that none keeps its place and staggers their first waves by the new order (2 s, 3 s, 4 s,
// ...), writes the player's and a random opponent's name on the bases and sets the towers' health
// from the upgrades. Afterwards the screens refresh and show the towers' displays through it, the
// lane buttons reach the towers through `towers`, and the bases blow up the losing side with
// DestroyEnemy / DestroyPlayer. Every unit spawned in the level is parented under this object, so
// it goes with the level.
//
// No content fields: the arrays are found by Init. Entries stay in place when their tower is
// destroyed; a destroyed entry reads as null.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/random/Random.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class Base;
class EnemyBase;
class EnemyTower;
class Tower;

class LevelController : public engine::Component {
 public:
  engine::Ref<Base> ourBase;
  engine::Ref<EnemyBase> enemyBase;
  std::vector<engine::Ref<EnemyTower>> enemyTowers;  // shuffled by Init
  std::vector<engine::Ref<Tower>> towers;            // scene order; a lane button's id indexes it
  // A base has fallen and the game manager has taken the outcome: from now on the level is
  // only waiting for its result screen, and the HUD offers no way to change or abandon it.
  bool decided = false;

  void Init();
  // Reorders `a` in place so that every entry leaves its index: for i from n - 1 down to 1 it
  // swaps entries i and k, k drawn from [0, i). One entry stays; two always swap.
  template <class T>
  static void Shuffle(std::vector<T>& a);
  void UpdateTower();          // every tower's health from the current upgrades
  void EnableTower(bool act);  // shows or hides the towers' and the player base's displays
  void DestroyEnemy();         // every enemy tower still standing explodes
  void DestroyPlayer();        // every player tower still standing explodes
  void ShowPlayerName(const std::string& playerName);  // on the player's base

  static constexpr int kFirstWaveDelay = 2;  // seconds for the first tower after the shuffle

 private:
  void ShowOpponentName();
  template <class T>
  static void Explode(std::vector<engine::Ref<T>>& buildings);
};

template <class T>
void LevelController::Shuffle(std::vector<T>& a) {
  const int n = static_cast<int>(a.size());
  if (n <= 1) return;
  for (int i = n - 1; i >= 1; --i) {
    const int k = engine::Random::Range(0, i);  // i itself excluded
    std::swap(a[static_cast<size_t>(i)], a[static_cast<size_t>(k)]);
  }
}

}  // namespace game
