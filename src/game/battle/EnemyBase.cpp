/*
 * Wears the enemy base down hit by hit and turns its fall into a won level. The fall has two
 * stages: TakeDamage settles the outcome at once, and a delayed call to DestroyEnemySide plays the
 * blast. Both look up the game manager afresh, since a second of scaled time passes between them.
 */
#include "game/battle/EnemyBase.h"

#include "engine/platform/Vibration.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "game/battle/BuildingFall.h"
#include "game/battle/CameraShake.h"
#include "game/battle/HealthDisplay.h"
#include "game/battle/LevelController.h"
#include "game/core/Chronos.h"
#include "game/core/GameManager.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/CameraMovement.h"
#include "game/presentation/HitFeedback.h"
#include "game/presentation/ParticleManager.h"

namespace game {

LANEFALL_COMPONENT(EnemyBase, r.Field("hp", &EnemyBase::hp)
                                  .Field("name", &EnemyBase::name)
                                  .Field("health", &EnemyBase::health)
                                  .Field("maxHP", &EnemyBase::maxHP)
                                  .Field("fill", &EnemyBase::fill));

namespace {

constexpr int kBlastVibration = 100;  // milliseconds

}  // namespace

void EnemyBase::OnFirstFrame() {
  const GameManager* gm = GameManager::Instance();
  // Level 5 still gets 500 health and level 6 the scene's value. Without a game manager the
  // scene's value stands too.
  if (gm && gm->Level() <= kEarlyLevels) {
    health = kEarlyHealth;
    maxHP = kEarlyHealth;
  } else {
    maxHP = health;
  }
}

void EnemyBase::TakeDamage(int dmg) {
  GameManager* gm = GameManager::Instance();
  if (gm == nullptr || !gm->IsGameplay) return;
  health -= static_cast<float>(dmg);
  HealthDisplay::ShowBar(fill, health, maxHP);
  HealthDisplay::TickNumber(hp, health);
  HitFeedback::Hit(object());
  if (health > 0.0f) return;
  // Stops the count that TickNumber has just begun, so a hit of 10 on 5 health reads 0 and not -5.
  HealthDisplay::ShowText(hp, "0");
  if (gm->camMove) gm->camMove->CameraWin();
  gm->TempExp += kFallExp;
  // The callback holds a Ref, not a bare pointer, because the level may be replaced within the
  // delay. The Ref then reads as null and the blast is skipped.
  engine::Ref<EnemyBase> self(this);
  Chronos::WaitOnSecond(
      [self] {
        if (self) self->DestroyEnemySide();
      },
      kDestroyDelay);
  gm->FinishGame(true);
}

void EnemyBase::DestroyEnemySide() {
  engine::Vibration::Vibrate(kBlastVibration);
  CameraShake::Shake(CameraShake::kBaseDuration, CameraShake::kBaseStrength);
  const GameManager* gm = GameManager::Instance();
  if (gm && gm->levelController) gm->levelController->DestroyEnemy();
  if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(SFX::FINISH);
  // Copied before the base explodes, because the confetti is placed here afterwards.
  const glm::vec3 at = transform().position();
  BuildingFall::Explode(object());
  ParticleManager* particles = ParticleManager::Instance();
  if (particles && gm && gm->levelController) {
    // Lifetime 0: the confetti stays until the level is replaced.
    particles->StartParticle("Conffeti", at, 0.0f, &gm->levelController->object());
  }
}

}  // namespace game
