#include "game/battle/CameraShake.h"

#include <glm/glm.hpp>

#include "engine/render/Camera.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tween.h"

namespace game {

namespace {

// The one shake that may be running: the camera it moves and where that camera rests.
struct RunningShake {
  engine::Ref<engine::SceneObject> camera;
  glm::vec3 rest{0.0f};  // local position before the shake began
  engine::Tween tween;
};

RunningShake& Running() {
  static RunningShake running;
  return running;
}

}  // namespace

void CameraShake::Shake(float duration, float strength) {
  engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr) return;
  // A shake jitters around where it starts: it starts from rest, not from wherever the shake
  // it interrupts had got to.
  Settle();
  RunningShake& running = Running();
  running.camera = &camera->object();
  running.rest = camera->transform().localPosition();
  running.tween =
      engine::Tween::ShakePosition(camera->object(), duration, strength, 10, 90.0f, false, true);
}

void CameraShake::Settle() {
  RunningShake& running = Running();
  if (running.camera && running.tween.IsActive()) {
    running.tween.Kill();
    running.camera->transform().SetLocalPosition(running.rest);
  }
  running = {};
}

}  // namespace game
