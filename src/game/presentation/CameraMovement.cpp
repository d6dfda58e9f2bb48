#include "game/presentation/CameraMovement.h"

#include "engine/resources/ComponentRegistry.h"
#include "engine/scene/Transform.h"

namespace game {

LANEFALL_COMPONENT(CameraMovement);

void CameraMovement::OnFirstFrame() {
  cameraDefault = transform().localEulerAngles();
}

void CameraMovement::CameraMenu() {
  transform().SetLocalPosition(kMenuPosition);
  transform().SetLocalEulerAngles(kMenuRotation);
}

void CameraMovement::CameraGame() {}

void CameraMovement::CameraWin() {}

void CameraMovement::CameraLose() {}

}  // namespace game
