/*
 * Copies the content's mode into appliedMode_ once, at creation.
 */
#include "game/presentation/CameraDepthTextureMode.h"

#include "engine/render/Camera.h"
#include "engine/resources/ComponentRegistry.h"

namespace game {

LANEFALL_ENUM(DepthTextureMode, {"none", DepthTextureMode::None},
              {"depth", DepthTextureMode::Depth}, {"depthNormals", DepthTextureMode::DepthNormals},
              {"motionVectors", DepthTextureMode::MotionVectors});

LANEFALL_COMPONENT(CameraDepthTextureMode,
                   r.Field("depthTextureMode", &CameraDepthTextureMode::depthTextureMode));

void CameraDepthTextureMode::OnCreate() {
  // Without a camera on this object, appliedMode_ keeps its initial None, whatever mode the scene
  // asked for.
  if (GetComponent<engine::Camera>() == nullptr) return;
  appliedMode_ = depthTextureMode;
}

}  // namespace game
