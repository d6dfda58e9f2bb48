// Tower: one of the player's lane towers.
//
// While its lane button is held (SpawnCharacter), the tower spawns a unit at
// most every 0.25 s of scaled time, each spawn spending one whole point of the
// game manager's spawn energy. Every spawn fills the hero bar by 1/N, N = 10 -
// floor(lane level / 2); once it is full the next spawn is a hero. The tower's
// health comes from its lane's upgrade level (L × 50 + 450), enemy units wear
// it down, and a tower that has spawned explodes as soon as the level is lost.
//
// Content fields:
//   "towerPos"    "LEFT", "MID", "RIGHT": the lane, which picks the upgrade
//   level; "HERO"
//                 counts as upgrade level 0 (450 health, no hero charge)
//   "character"   {"template": path}: the ordinary unit, carrying a Character
//   "hero"        [{"template": path}, ...]: hero tier i is entry i - 1 (tier =
//   ceil(hero
//                 upgrade / 2)); five entries cover hero levels 1 to 10
//   "spawnPos"    {"ref": path}: where units appear (world position and
//   rotation) "enemyTower"  {"ref": path}: the enemy tower object this lane's
//   units march on "enemyBase"   {"ref": path}: the enemy base object, the
//   units' fallback target "fill"        {"ref": path}: the Image of the hero
//   bar; its parent object is the tower's
//                 status display, which EnableCanvas shows and hides
//   "fillHp"      {"ref": path}: the Image of the health bar
//   "hp"          {"ref": path}: the Text showing the health number
//   "fillSpr"     [{"sprite": charging}, {"sprite": ready}]: the hero bar's two
//   looks "tower"       {"ref": path}: the visible model, punched on every
//   spawn "health", "maxHealth", "timer", "isPlay", "totalSpawn", "spawnHero":
//   start values (rarely
//                 set: the health is replaced before play)
// The tower's object carries the tag "Tower" and a trigger volume that enemy
// units touch.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/render/UiPainter.h"
#include "engine/resources/Prefab.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/Const.h"

namespace game {

class BattleUnit;

class Tower : public engine::Component {
 public:
  TOWER towerPos = TOWER::LEFT;
  engine::Prefab character;
  std::vector<engine::Prefab> hero;
  engine::Ref<engine::SceneObject> spawnPos;
  engine::Ref<engine::SceneObject> enemyTower;
  engine::Ref<engine::SceneObject> enemyBase;
  engine::Ref<engine::ui::Image> fill;
  engine::Ref<engine::ui::Image> fillHp;
  engine::Ref<engine::ui::Text> hp;
  std::array<engine::Sprite, 2> fillSpr;
  float timer = 0.0f;  // scaled seconds since the last spawn
  float health = 100.0f;
  float maxHealth = 100.0f;
  engine::Ref<engine::SceneObject> tower;
  bool isPlay = false;  // true from the first spawn on
  int totalSpawn = 0;   // spawns in the current hero-charge cycle
  bool spawnHero = false;

  // Advances the spawn timer; after a loss a tower that has spawned explodes.
  void OnFrame() override;

  // One spawn attempt: only in the tutorial or during play, only once more than
  // 0.25 s have passed since the last spawn, and only with a whole point of
  // energy (else it tells the HUD it is out of energy and spends nothing). Spawns
  // a hero when the bar is full.
  void Spawn();
  void SpawnFill();  // the hero charge after a spawn
  void TakeDamage(int dmg);
  void EnableCanvas(bool act);  // shows or hides the status display; resets the health
  void UpdateCanvas();          // resets the health from the lane's upgrade level

  // The rules, for any lane level L.
  static int HealthForLevel(int laneLevel);   // L × 50 + 450
  static int HeroCycleLength(int laneLevel);  // 10 - floor(L / 2)
  static int HeroTier(int heroLevel);         // ceil(hero level / 2)
  int LaneLevel() const;                      // the upgrade level of towerPos, 0 for HERO

  static constexpr float kSpawnInterval = 0.25f;  // scaled seconds; a spawn needs more
  static constexpr float kFillDuration = 0.3f;    // seconds of the hero bar's tween

 private:
  void ResetHealth();
  void ShowHealth();
  void SpawnUnit();
  void SpawnHeroUnit();
  engine::SceneObject* Place(const engine::Prefab& prefab);
  void Explode();
  void Send(BattleUnit& unit) const;  // on its way to this lane's enemy tower, cloning at gates
};

}  // namespace game
