// Camera: a perspective view from its object's world pose (looking along +z, up +y).
//
// The main camera is the first active one in the scene (depth-first). Its aspect is the
// screen's. The background is a sky gradient from `skyTop` (straight up) to `skyHorizon`; the
// ground fades into the horizon colour with distance (fog) so the world has no hard edge.
// Screen points are in window pixels (as pointers and the UI are) with the origin at the top
// left; the projection's aspect is the resolution's, which the window shares.
#pragma once

#include <glm/glm.hpp>

#include "engine/render/Color.h"
#include "engine/scene/Component.h"

namespace engine {

struct ViewRay {
  glm::vec3 origin;
  glm::vec3 direction;  // unit length
};

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees (the camera rig tweens it)
  float nearClip = 0.1f;      // world units
  float farClip = 100.0f;
  Color skyTop = Rgb(0x5DB8F5);
  Color skyHorizon = Rgb(0xD8F0FF);
  float fogStart = 22.0f;  // world units from the camera; the fog ends in the horizon colour
  float fogEnd = 60.0f;

  static Camera* main();  // null when there is no active camera

  glm::mat4 ViewMatrix() const;
  glm::mat4 ProjectionMatrix(float aspect) const;
  glm::mat4 ViewProjection() const;  // with the screen's aspect

  // x, y: window pixels; z: distance in front of the camera (negative: behind it).
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  ViewRay ScreenPointToRay(glm::vec2 screen) const;

  void OnEnable() override;
  void OnDisable() override;
  ~Camera() override;

 private:
  bool registered_ = false;
};

}  // namespace engine
