// CameraMovement: the camera rig's four poses (menu, game, win, lose).
//
// Minimal for now: CameraMenu() sets the menu pose at once; the other poses, which tween the rig
// and the field of view, are filled in with the camera work.
#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace game {

class CameraMovement : public engine::Component {
 public:
  glm::vec3 cameraDefault{0.0f};  // the rig's Euler angles (degrees) as the scene sets them

  void OnFirstFrame() override;

  void CameraMenu();  // at once: the player's side, seen from above
  void CameraGame();
  void CameraWin();
  void CameraLose();

  static constexpr glm::vec3 kMenuPosition{0.0f, 3.2f, -5.03f};
  static constexpr glm::vec3 kMenuRotation{63.714f, 0.0f, 0.0f};
};

}  // namespace game
