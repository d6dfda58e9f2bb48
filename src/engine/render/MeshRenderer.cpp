/*
 * Ties a mesh renderer's fields to their content names, composes the matrix that places its shape,
 * and keeps its entry in the RenderRegistry in step with being enabled.
 */
#include "engine/render/MeshRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/RenderRegistry.h"
#include "engine/resources/ComponentRegistry.h"

namespace engine {

LANEFALL_ENUM(MeshShape, {"plane", MeshShape::Plane}, {"box", MeshShape::Box},
              {"roundedBox", MeshShape::RoundedBox}, {"cylinder", MeshShape::Cylinder},
              {"cone", MeshShape::Cone}, {"sphere", MeshShape::Sphere},
              {"capsule", MeshShape::Capsule}, {"disc", MeshShape::Disc});

LANEFALL_COMPONENT(MeshRenderer, r.Field("mesh", &MeshRenderer::mesh)
                                     .Field("color", &MeshRenderer::color)
                                     .Field("lit", &MeshRenderer::lit)
                                     .Field("alpha", &MeshRenderer::alpha)
                                     .Field("shadow", &MeshRenderer::shadow)
                                     .Field("shadowSize", &MeshRenderer::shadowSize)
                                     .Field("size", &MeshRenderer::size)
                                     .Field("offset", &MeshRenderer::offset));

glm::mat4 MeshRenderer::ShapeToWorld() const {
  const glm::mat4& world = transform().LocalToWorld();
  if (size == glm::vec3(1.0f) && offset == glm::vec3(0.0f)) return world;
  glm::mat4 local = glm::translate(glm::mat4(1.0f), offset);
  // The scale is multiplied in on the right, so it acts on a vertex before the offset: with size 2
  // and offset (0, 1, 0), y = 0.5 becomes 0.5 × 2 + 1 = 2, not 3.
  local = glm::scale(local, size);
  return world * local;
}

void MeshRenderer::OnEnable() {
  if (registered_) return;
  RenderRegistry::Get().Add(this);
  registered_ = true;
}

void MeshRenderer::OnDisable() {
  if (!registered_) return;
  RenderRegistry::Get().Remove(this);
  registered_ = false;
}

// The registry holds raw pointers, so a renderer destroyed while registered leaves here; after an
// earlier OnDisable, registered_ is false and this does nothing.
MeshRenderer::~MeshRenderer() {
  OnDisable();
}

}  // namespace engine
