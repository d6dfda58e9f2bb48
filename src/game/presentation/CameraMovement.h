// CameraMovement: the camera rig's four poses.
//
// The rig is the object that carries this component; the camera itself stands on a child of
// it, so the battle's shakes (on the camera's own position) never fight the rig's moves.
//   CameraMenu()  at once: (0, 3.2, -5.03), rotation (63.714, 0, 0), the player's side from
//                 above; the field of view is left as it is
//   CameraGame()  over 1 s: (0, 5.7, -7.56), the rig's scene rotation, the base field of view;
//                 undoes any pan or zoom of the preparation screen
//   CameraWin()   over 1 s: (0, 2.54, -0.04), towards the enemy base; rotation and field of
//                 view untouched (a field-of-view tween still running goes on)
//   CameraLose()  over 1 s: back to the menu pose, with the base field of view
// Each pose first kills the rig's running tweens without completing them; the game and lose
// poses also kill the main camera's (its field-of-view tween and any shake, which leaves the
// camera back at its rest position on the rig). The tweens of a
// pose run in parallel, in scaled time, with the default ease; rotations turn the short way.
#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {
class Camera;
}

namespace game {

class CameraMovement : public engine::Component {
 public:
  glm::vec3 cameraDefault{0.0f};  // the rig's Euler angles (degrees) as the scene sets them

  void OnFirstFrame() override;  // records cameraDefault

  void CameraMenu();
  void CameraGame();
  void CameraWin();
  void CameraLose();

  static constexpr glm::vec3 kMenuPosition{0.0f, 3.2f, -5.03f};
  static constexpr glm::vec3 kMenuRotation{63.714f, 0.0f, 0.0f};
  static constexpr glm::vec3 kGamePosition{0.0f, 5.7f, -7.56f};
  static constexpr glm::vec3 kWinPosition{0.0f, 2.54f, -0.04f};
  static constexpr float kPoseSeconds = 1.0f;

 private:
  void KillRigTweens();
  static void KillMainCameraTweens();
  static void TweenFieldOfViewToBase();
};

}  // namespace game
