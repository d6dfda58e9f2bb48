/*
 * Moves the camera rig between fixed poses, either by setting its transform at once or by starting
 * tweens on its object. Each pose first clears the rig's tweens, so an earlier move does not go on
 * pulling against the new one. The poses that restore the field of view clear the main camera's
 * tweens too, before starting theirs. CameraGame turns to cameraDefault, so OnFirstFrame must have
 * recorded it by then.
 */
#include "game/presentation/CameraMovement.h"

#include "engine/render/Camera.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "game/battle/CameraShake.h"
#include "game/core/GameManager.h"

namespace game {

using engine::Tween;
using engine::TweenManager;

LANEFALL_COMPONENT(CameraMovement);

void CameraMovement::OnFirstFrame() {
  cameraDefault = transform().eulerAngles();
}

void CameraMovement::KillRigTweens() {
  TweenManager::Kill(object());
}

void CameraMovement::KillMainCameraTweens() {
  CameraShake::Settle();  // a shake cut short would leave the camera off-centre
  if (engine::Camera* cam = engine::Camera::main()) TweenManager::Kill(cam->object());
}

void CameraMovement::TweenFieldOfViewToBase() {
  engine::Camera* main = engine::Camera::main();
  const GameManager* gm = GameManager::Instance();
  if (main == nullptr || gm == nullptr) return;
  // The tween may outlive the camera, so its callbacks hold a Ref and test it on each call instead
  // of keeping the raw pointer.
  const engine::Ref<engine::Camera> cam(main);
  Tween::Float(
      *main, [cam] { return cam ? cam->fieldOfView : 0.0f; },
      [cam](float fov) {
        if (cam) cam->fieldOfView = fov;
      },
      gm->baseFOV, kPoseSeconds);
}

void CameraMovement::CameraMenu() {
  KillRigTweens();
  transform().SetPosition(kMenuPosition);
  transform().SetRotation(engine::Transform::EulerToQuat(kMenuRotation));
}

void CameraMovement::CameraGame() {
  KillRigTweens();
  KillMainCameraTweens();
  Tween::Move(object(), kGamePosition, kPoseSeconds);
  Tween::Rotate(object(), cameraDefault, kPoseSeconds);
  TweenFieldOfViewToBase();
}

void CameraMovement::CameraWin() {
  KillRigTweens();
  Tween::Move(object(), kWinPosition, kPoseSeconds);
}

void CameraMovement::CameraLose() {
  KillRigTweens();
  KillMainCameraTweens();
  Tween::Move(object(), kMenuPosition, kPoseSeconds);
  Tween::Rotate(object(), kMenuRotation, kPoseSeconds);
  TweenFieldOfViewToBase();
}

}  // namespace game
