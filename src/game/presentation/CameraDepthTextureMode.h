// CameraDepthTextureMode: the depth texture the camera on the same object should produce.
//
// Content field "depthTextureMode": "none", "depth", "depthNormals" or "motionVectors". It is
// applied once, on creation. The renderer draws no effect that reads a depth texture today, so
// the mode is only kept here (appliedMode) for the camera; nothing is drawn differently.
#pragma once

#include <cstdint>

#include "engine/scene/Component.h"

namespace game {

enum class DepthTextureMode : uint8_t { None, Depth, DepthNormals, MotionVectors };

class CameraDepthTextureMode : public engine::Component {
 public:
  DepthTextureMode depthTextureMode = DepthTextureMode::None;  // set in the scene

  // What was applied to the camera (None until creation, or when there is no camera).
  DepthTextureMode appliedMode() const { return appliedMode_; }

  void OnCreate() override;

 private:
  DepthTextureMode appliedMode_ = DepthTextureMode::None;
};

}  // namespace game
