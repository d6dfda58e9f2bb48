#include "game/battle/CameraShake.h"

#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "game/core/GameManager.h"

namespace game {

void CameraShake::Shake(float duration, float strength) {
  const GameManager* gm = GameManager::Instance();
  if (gm == nullptr || !gm->cam) return;
  engine::Tween::ShakePosition(gm->cam->object(), duration, strength, 10, 90.0f, false, true);
}

}  // namespace game
