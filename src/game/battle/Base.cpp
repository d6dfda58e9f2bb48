/*
 * Takes hits on the player's base and plays out its fall. TakeDamage updates the health and its
 * display on every hit during play; the hit that uses the health up also ends the level and
 * schedules DestroyPlayerSide on the Chronos clock.
 */
#include "game/battle/Base.h"

#include "engine/platform/Vibration.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "game/battle/BuildingFall.h"
#include "game/battle/CameraShake.h"
#include "game/battle/HealthDisplay.h"
#include "game/battle/LevelController.h"
#include "game/core/Chronos.h"
#include "game/core/GameManager.h"
#include "game/presentation/CameraMovement.h"
#include "game/presentation/HitFeedback.h"

namespace game {

LANEFALL_COMPONENT(Base, r.Field("hp", &Base::hp)
                             .Field("name", &Base::name)
                             .Field("health", &Base::health)
                             .Field("fill", &Base::fill));

namespace {

constexpr int kFallVibration = 100;  // milliseconds

}  // namespace

void Base::EnableCanvas(bool act) {
  if (hp && hp->object().parent()) hp->object().parent()->SetActive(act);
}

void Base::TakeDamage(int dmg) {
  GameManager* gm = GameManager::Instance();
  if (gm == nullptr || !gm->IsGameplay) return;
  health -= static_cast<float>(dmg);
  HealthDisplay::ShowBar(fill, health, kFullBar);
  HealthDisplay::TickNumber(hp, health);
  HitFeedback::Hit(object());
  if (health > 0.0f) return;
  // Health is not clamped, so 30 less a hit of 50 leaves -20; the text is set to 0 here, after
  // TickNumber was given the raw value.
  HealthDisplay::ShowText(hp, "0");
  if (gm->camMove) gm->camMove->CameraLose();
  engine::Vibration::Vibrate(kFallVibration);
  // The callback runs a second later, when the base may already be gone, so it holds a Ref and
  // tests it instead of capturing this.
  engine::Ref<Base> self(this);
  Chronos::WaitOnSecond(
      [self] {
        if (self) self->DestroyPlayerSide();
      },
      kDestroyDelay);
  gm->FinishGame(false);
}

void Base::DestroyPlayerSide() {
  engine::Vibration::Vibrate(kFallVibration);
  const GameManager* gm = GameManager::Instance();
  if (gm && gm->levelController) gm->levelController->DestroyPlayer();
  CameraShake::Shake(CameraShake::kBaseDuration, CameraShake::kBaseStrength);
  // Explode comes last because it removes this base's own object.
  BuildingFall::Explode(object());
}

}  // namespace game
