/*
 * Turns a camera's transform and lens fields into matrices and maps points between the world and
 * the window. Cameras enter RenderRegistry when enabled and leave it when disabled, and main()
 * picks from that list. Both screen conversions go through ViewProjection, so they share one
 * aspect and one pose.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/platform/Screen.h"
#include "engine/render/RenderRegistry.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/scene/Scene.h"

namespace engine {

LANEFALL_COMPONENT(Camera, r.Field("fieldOfView", &Camera::fieldOfView)
                               .Field("nearClip", &Camera::nearClip)
                               .Field("farClip", &Camera::farClip)
                               .Field("skyTop", &Camera::skyTop)
                               .Field("skyHorizon", &Camera::skyHorizon)
                               .Field("fogStart", &Camera::fogStart)
                               .Field("fogEnd", &Camera::fogEnd));

Camera* Camera::main() {
  const auto& cameras = RenderRegistry::Get().List<Camera>();
  if (cameras.empty()) return nullptr;
  if (cameras.size() == 1) return cameras.front();
  // Several: the first in the scene's order wins.
  for (Camera* c : Scene::Current().FindObjectsOfType<Camera>()) {
    if (c->IsActiveAndEnabled()) return c;
  }
  // Reached when several are registered but the scene search yields no active one.
  return cameras.front();
}

glm::mat4 Camera::ViewMatrix() const {
  // Only position and rotation enter the pose; the transform's scale is left out.
  const glm::mat4 pose = glm::translate(glm::mat4(1.0f), transform().position()) *
                         glm::mat4_cast(transform().rotation());
  return glm::inverse(pose);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

glm::mat4 Camera::ViewProjection() const {
  return ProjectionMatrix(Screen::aspect()) * ViewMatrix();
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  const glm::vec4 clip = ViewProjection() * glm::vec4(world, 1.0f);
  // Keeps the division finite for points level with the camera, where w is near 0.
  const float w = std::abs(clip.w) < 1e-6f ? 1e-6f : clip.w;
  const glm::vec2 ndc(clip.x / w, clip.y / w);
  // Window y runs downwards: ndc.y 1 gives 0, and -1 the full height. The returned z is the depth
  // along the view axis, negative behind the camera.
  return {(ndc.x * 0.5f + 0.5f) * Screen::windowWidth(),
          (0.5f - ndc.y * 0.5f) * Screen::windowHeight(), clip.w};
}

ViewRay Camera::ScreenPointToRay(glm::vec2 screen) const {
  const glm::vec2 ndc(screen.x / Screen::windowWidth() * 2.0f - 1.0f,
                      1.0f - screen.y / Screen::windowHeight() * 2.0f);
  const glm::mat4 inverse = glm::inverse(ViewProjection());
  // Depth -1 is the near plane and 1 the far one, as in the projection, so the ray starts on the
  // near plane.
  glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
  glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
  nearPoint /= nearPoint.w;
  farPoint /= farPoint.w;
  return {glm::vec3(nearPoint), glm::normalize(glm::vec3(farPoint - nearPoint))};
}

void Camera::OnEnable() {
  if (registered_) return;
  RenderRegistry::Get().Add(this);
  registered_ = true;
}

void Camera::OnDisable() {
  if (!registered_) return;
  RenderRegistry::Get().Remove(this);
  registered_ = false;
}

// Without this, a camera destroyed while registered would leave a dangling pointer in the
// registry.
Camera::~Camera() {
  OnDisable();
}

}  // namespace engine
