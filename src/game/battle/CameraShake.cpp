#include "game/battle/CameraShake.h"

#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"

namespace game {

void CameraShake::Shake(float duration, float strength) {
  engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr) return;
  engine::Tween::ShakePosition(camera->object(), duration, strength, 10, 90.0f, false, true);
}

}  // namespace game
