/*
 * Publishes the light's settings to content under their field names, and keeps the light listed in
 * RenderRegistry from OnEnable until OnDisable or destruction. `main` takes the front of that
 * list, so the registry's order decides which light wins.
 */
#include "engine/render/DirectionalLight.h"

#include <glm/glm.hpp>

#include "engine/render/RenderRegistry.h"
#include "engine/resources/ComponentRegistry.h"

namespace engine {

LANEFALL_COMPONENT(DirectionalLight, r.Field("color", &DirectionalLight::color)
                                         .Field("intensity", &DirectionalLight::intensity)
                                         .Field("ambientSky", &DirectionalLight::ambientSky)
                                         .Field("ambientGround", &DirectionalLight::ambientGround)
                                         .Field("shadowStrength", &DirectionalLight::shadowStrength)
                                         .Field("groundHeight", &DirectionalLight::groundHeight));

glm::vec3 DirectionalLight::DefaultDirection() {
  return glm::normalize(glm::vec3(0.45f, -1.0f, 0.55f));
}

DirectionalLight* DirectionalLight::main() {
  const auto& lights = RenderRegistry::Get().List<DirectionalLight>();
  return lights.empty() ? nullptr : lights.front();
}

void DirectionalLight::OnEnable() {
  // The flag keeps a repeated OnEnable from listing the light twice.
  if (registered_) return;
  RenderRegistry::Get().Add(this);
  registered_ = true;
}

void DirectionalLight::OnDisable() {
  if (!registered_) return;
  RenderRegistry::Get().Remove(this);
  registered_ = false;
}

DirectionalLight::~DirectionalLight() {
  // Destroying a listed light would leave a dangling pointer in the registry; after an earlier
  // OnDisable this does nothing.
  OnDisable();
}

}  // namespace engine
