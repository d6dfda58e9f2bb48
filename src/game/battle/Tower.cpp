/*
 * Runs a lane tower from spawn request to collapse. Spawn passes its checks in order, pays the
 * energy, sends out a unit or a hero, and then lets SpawnFill advance the charge that decides what
 * the next spawn will be. Place poses the new object and Send hands it its targets. Damage lowers
 * the health that ResetHealth derives from the lane's upgrade, and both a lethal hit and a lost
 * level end in Explode. The game manager supplies the energy, the upgrade levels and the state of
 * play.
 */
#include "game/battle/Tower.h"

#include <cmath>

#include "engine/platform/Vibration.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/ResourceStore.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "game/battle/BattleEvents.h"
#include "game/battle/BuildingFall.h"
#include "game/battle/CameraShake.h"
#include "game/battle/Character.h"
#include "game/battle/HealthDisplay.h"
#include "game/battle/Hero.h"
#include "game/battle/LevelController.h"
#include "game/core/GameManager.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/HitFeedback.h"

namespace game {

LANEFALL_COMPONENT(Tower, r.Field("towerPos", &Tower::towerPos)
                              .Field("character", &Tower::character)
                              .Field("hero", &Tower::hero)
                              .Field("spawnPos", &Tower::spawnPos)
                              .Field("enemyTower", &Tower::enemyTower)
                              .Field("enemyBase", &Tower::enemyBase)
                              .Field("fill", &Tower::fill)
                              .Field("fillHp", &Tower::fillHp)
                              .Field("hp", &Tower::hp)
                              .Field("fillSpr", &Tower::fillSpr)
                              .Field("timer", &Tower::timer)
                              .Field("health", &Tower::health)
                              .Field("maxHealth", &Tower::maxHealth)
                              .Field("tower", &Tower::tower)
                              .Field("isPlay", &Tower::isPlay)
                              .Field("totalSpawn", &Tower::totalSpawn)
                              .Field("spawnHero", &Tower::spawnHero));

namespace {

constexpr int kSpawnVibration = 25;  // milliseconds
constexpr int kFallVibration = 50;
const glm::vec3 kSpawnPunch{0.2f};
constexpr float kSpawnPunchDuration = 0.2f;

}  // namespace

// --- Rules ---

int Tower::HealthForLevel(int laneLevel) {
  return laneLevel * 50 + 450;
}

int Tower::HeroCycleLength(int laneLevel) {
  // Integer division makes the cycle shorter only at even levels: levels 0 and 1 give 10, levels 4
  // and 5 give 8.
  return 10 - laneLevel / 2;
}

int Tower::HeroTier(int heroLevel) {
  // Level 3 gives ceil(1.5) = 2. Level 0 gives tier 0, which SpawnHeroUnit raises to the first
  // entry.
  return static_cast<int>(std::ceil(heroLevel * 0.5));
}

int Tower::LaneLevel() const {
  const GameManager* gm = GameManager::Instance();
  if (gm == nullptr) return 0;
  switch (towerPos) {
    case TOWER::LEFT:
      return gm->UpgradeLeft();
    case TOWER::MID:
      return gm->UpgradeMid();
    case TOWER::RIGHT:
      return gm->UpgradeRight();
    case TOWER::HERO:
      break;
  }
  return 0;
}

// --- Every frame ---

void Tower::OnFrame() {
  // The timer runs whether or not the button is held, so a tower left alone for long enough
  // answers a press at once.
  timer += engine::Time::deltaTime();
  const GameManager* gm = GameManager::Instance();
  // Right after a loss: a tower that has spawned goes up at once, the others a
  // second later.
  if (isPlay && gm && !gm->Tutorial() && !gm->IsGameplay && !gm->IsWin) Explode();
}

// --- Spawning ---

void Tower::Spawn() {
  // A tower that has fallen spawns nothing and spends nothing, even before it
  // is removed.
  if (object().IsDestroyed()) return;
  GameManager* gm = GameManager::Instance();
  if (gm == nullptr || (!gm->Tutorial() && !gm->IsGameplay)) return;
  // The interval is tested before the energy, so requests that come too early raise no OutOfEnergy
  // event.
  if (timer <= kSpawnInterval) return;
  // A fraction of a point is not enough: 0.9 is refused, while 1.3 passes and leaves 0.3. A
  // refusal does not reset the timer, so a held button raises the event again on each attempt
  // until the energy is back.
  if (std::floor(gm->CurrSpawn) <= 0.0f) {
    BattleEvents::Raise(BattleEvent::Kind::OutOfEnergy, &object());
    return;
  }
  timer = 0.0f;
  isPlay = true;
  gm->CurrSpawn -= 1.0f;
  engine::Vibration::Vibrate(kSpawnVibration);
  if (tower) engine::Tween::PunchScale(*tower, kSpawnPunch, kSpawnPunchDuration, 10, 1.0f);
  // The flag was set by the SpawnFill of the previous spawn. It must be read before the SpawnFill
  // call below, which overwrites it for the next one.
  if (spawnHero) {
    SpawnHeroUnit();
  } else {
    SpawnUnit();
  }
  SpawnFill();
}

engine::SceneObject* Tower::Place(const engine::Prefab& prefab) {
  engine::SceneObject* unit = engine::ResourceStore::Get().Instantiate(prefab);
  if (unit == nullptr) return nullptr;
  if (spawnPos) {
    unit->transform().SetPosition(spawnPos->transform().position());
    unit->transform().SetRotation(spawnPos->transform().rotation());
  }
  const GameManager* gm = GameManager::Instance();
  if (gm && gm->levelController) unit->SetParent(&gm->levelController->object(), true);
  return unit;
}

void Tower::SpawnUnit() {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(SFX::SPAWN);
  engine::SceneObject* unit = Place(character);
  if (Character* chara = unit ? unit->GetComponent<Character>() : nullptr) Send(*chara);
}

void Tower::SpawnHeroUnit() {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(SFX::HERO);
  // Without this return an empty list would make `last` -1 and the lookup below would run out of
  // range.
  if (hero.empty()) return;
  // A hero level outside the authored tiers takes the nearest one.
  const GameManager* gm = GameManager::Instance();
  const int tier = HeroTier(gm ? gm->UpgradeHero() : 0);
  const int last = static_cast<int>(hero.size()) - 1;
  // Tiers count from 1 and entries from 0. With five entries, tier 0 gives index 0, tier 3 gives 2
  // and tier 7 is held at 4.
  const int index = tier - 1 < 0 ? 0 : (tier - 1 > last ? last : tier - 1);
  engine::SceneObject* unit = Place(hero[static_cast<size_t>(index)]);
  if (Hero* chara = unit ? unit->GetComponent<Hero>() : nullptr) Send(*chara);
}

void Tower::Send(BattleUnit& unit) const {
  // The gate flag and both targets are filled in before ActiveCharacter is called, so the unit
  // already has them by then.
  unit.canMultiply = true;
  unit.target = enemyTower;
  unit.enemyBase = enemyBase;
  unit.ActiveCharacter(unit, 0);
}

void Tower::SpawnFill() {
  float x = 0.0f;
  if (towerPos == TOWER::LEFT || towerPos == TOWER::MID || towerPos == TOWER::RIGHT) {
    const int n = HeroCycleLength(LaneLevel());
    // At lane level 0, n is 10: ten spawns from a count of 0 fill the bar from 0.1 to 1.0, and the
    // tenth sets spawnHero. The eleventh spawn is the hero; it finds the count at 10, restarts it
    // and leaves the bar at 0.1, so the hero's own spawn is the first step of the next cycle.
    if (totalSpawn < n) {
      x = static_cast<float>(totalSpawn + 1) / static_cast<float>(n);
    } else {
      totalSpawn = 0;
      x = 1.0f / static_cast<float>(n);
    }
  }
  spawnHero = x >= 1.0f;
  if (fill) {
    fill->sprite = fillSpr[spawnHero ? 1 : 0];
    engine::Tween::Fill(*fill, x, kFillDuration).SetEase(engine::Ease::Linear);
  }
  ++totalSpawn;
}

// --- Health ---

void Tower::ResetHealth() {
  // Current and maximum health are set together, so earlier damage is wiped out. Lane level 3
  // gives 600 for both.
  health = static_cast<float>(HealthForLevel(LaneLevel()));
  maxHealth = health;
  ShowHealth();
}

void Tower::ShowHealth() {
  HealthDisplay::ShowNumber(hp, health);
}

void Tower::UpdateCanvas() {
  ResetHealth();
}

void Tower::EnableCanvas(bool act) {
  ResetHealth();
  if (fill && fill->object().parent()) fill->object().parent()->SetActive(act);
}

void Tower::TakeDamage(int dmg) {
  // A tower that has fallen in this step takes no more hits (it would fall
  // twice).
  if (object().IsDestroyed()) return;
  health -= static_cast<float>(dmg);
  HealthDisplay::ShowBar(fillHp, health, maxHealth);
  HealthDisplay::TickNumber(hp, health);
  if (health > 0.0f) {
    HitFeedback::Hit(object());  // a fall breaks the tower instead
    return;
  }
  engine::Vibration::Vibrate(kFallVibration);
  CameraShake::Shake(CameraShake::kTowerDuration, CameraShake::kTowerStrength);
  // The event goes out before Explode, so it is raised while the fall has not yet begun.
  BattleEvents::Raise(BattleEvent::Kind::TowerFell, &object());
  Explode();
}

void Tower::Explode() {
  // Both the loss check in OnFrame and a lethal hit lead here; an object already marked destroyed
  // is left alone.
  if (object().IsDestroyed()) return;
  BuildingFall::Explode(object());
}

}  // namespace game
