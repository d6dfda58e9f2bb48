#include "engine/render/SceneRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/GlContextEpoch.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/ShaderSources.h"

namespace engine {
namespace {

constexpr GLuint kInstanceAttribute = 2;  // model matrix in 2..5, colour in 6
const glm::vec4 kShadowColor(0.06f, 0.1f, 0.22f, 1.0f);

int GroupOf(const MeshRenderer& r) {
  return static_cast<int>(r.mesh) * 2 + (r.lit ? 1 : 0);
}

struct LightSettings {
  glm::vec3 direction = DirectionalLight::DefaultDirection();
  glm::vec3 color{1.0f};
  glm::vec3 ambientSky{1.0f};
  glm::vec3 ambientGround{0.5f};
  float shadowStrength = 0.3f;
  float groundHeight = 0.0f;
};

LightSettings CurrentLight() {
  LightSettings s;
  static const DirectionalLight* defaults = new DirectionalLight();  // its field defaults
  const DirectionalLight* light = DirectionalLight::main();
  const DirectionalLight& l = light != nullptr ? *light : *defaults;
  if (light != nullptr) s.direction = light->transform().Forward();
  s.color = glm::vec3(l.color) * l.intensity;
  s.ambientSky = l.ambientSky;
  s.ambientGround = l.ambientGround;
  s.shadowStrength = l.shadowStrength;
  s.groundHeight = l.groundHeight;
  return s;
}

}  // namespace

void SceneRenderer::EnsureGl() {
  if (epoch_ == GlContextEpoch::current() && instanceBuffer_ != 0) return;
  epoch_ = GlContextEpoch::current();
  mesh_.Forget();
  blob_.Forget();
  sky_.Forget();
  mesh_.Build("mesh", shaders::kMeshVertex, shaders::kMeshFragment);
  blob_.Build("blob", shaders::kMeshVertex, shaders::kBlobFragment);
  sky_.Build("sky", shaders::kSkyVertex, shaders::kSkyFragment);
  glGenBuffers(1, &instanceBuffer_);
  glGenVertexArrays(1, &skyVao_);
  for (int shape = 0; shape < kMeshShapeCount; ++shape) {
    const MeshData data = ProceduralMeshes::Build(static_cast<MeshShape>(shape));
    GpuMesh& m = meshes_[shape];
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    for (GLuint a = kInstanceAttribute; a < kInstanceAttribute + 5; ++a)
      glVertexAttribDivisor(a, 1);
    m.indexCount = static_cast<int>(data.indices.size());
  }
  glBindVertexArray(0);
}

void SceneRenderer::Forget() {
  mesh_.Forget();
  blob_.Forget();
  sky_.Forget();
  for (GpuMesh& m : meshes_) m = {};
  instanceBuffer_ = skyVao_ = 0;
  epoch_ = 0;
}

// Writes the frame's instances straight into upload_: the opaque groups back to back, then the
// shadows, then the blended shapes from far to near. A first pass counts, so that each group's
// place is known before anything is written.
void SceneRenderer::Collect(const Camera& camera) {
  const auto& renderers = RenderRegistry::Get().List<MeshRenderer>();
  const LightSettings light = CurrentLight();
  const bool shadows = light.shadowStrength > 0.0f;
  std::array<size_t, kGroupCount> counts{};
  size_t shadowCount = 0;
  for (const MeshRenderer* r : renderers) {
    const float alpha = r->color.a * r->alpha;
    if (alpha <= 0.0f) continue;
    if (alpha >= 1.0f) ++counts[GroupOf(*r)];
    if (r->shadow && shadows) ++shadowCount;
  }
  size_t total = 0;
  for (int g = 0; g < kGroupCount; ++g) {
    groupStart_[g] = total;
    groupCount_[g] = counts[g];
    total += counts[g];
  }
  shadowStart_ = total;
  shadowCount_ = shadowCount;
  blendedStart_ = total + shadowCount;
  upload_.resize(blendedStart_);
  blended_.clear();

  std::array<size_t, kGroupCount> cursor = groupStart_;
  size_t shadowCursor = shadowStart_;
  const glm::vec3 eye = camera.transform().position();
  const glm::vec3 forward = camera.transform().Forward();
  const glm::vec4 shadowColor(glm::vec3(kShadowColor), light.shadowStrength);
  for (const MeshRenderer* r : renderers) {
    const float alpha = r->color.a * r->alpha;
    if (alpha <= 0.0f) continue;
    const int group = GroupOf(*r);
    const glm::mat4 model = r->ShapeToWorld();
    const Instance instance{model, glm::vec4(glm::vec3(r->color), alpha)};
    if (alpha < 1.0f) {
      blended_.push_back({glm::dot(glm::vec3(model[3]) - eye, forward), group, instance});
    } else {
      upload_[cursor[group]++] = instance;
    }
    if (r->shadow && shadows) {
      const float footprint =
          std::max(glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[2]))) * 1.35f;
      const float diameter = r->shadowSize > 0.0f ? r->shadowSize : footprint;
      glm::mat4 blob(diameter, 0, 0, 0, 0, 1, 0, 0, 0, 0, diameter, 0, model[3].x,
                     light.groundHeight + 0.003f, model[3].z, 1);
      upload_[shadowCursor++] = {blob, shadowColor};
    }
  }
  std::sort(blended_.begin(), blended_.end(),
            [](const Blended& a, const Blended& b) { return a.depth > b.depth; });
  for (const Blended& b : blended_) upload_.push_back(b.instance);
}

void SceneRenderer::UploadInstances() {
  // Streamed: a new store each frame, so the driver never waits on last frame's draws.
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(upload_.size() * sizeof(Instance)),
               upload_.data(), GL_STREAM_DRAW);
}

int SceneRenderer::DrawInstances(int shape, size_t first, int count) {
  if (count <= 0) return 0;
  const GpuMesh& m = meshes_[shape];
  glBindVertexArray(m.vao);
  if (instancing_) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    for (GLuint i = 0; i < 5; ++i) {
      const size_t offset = first * sizeof(Instance) + i * sizeof(glm::vec4);
      glEnableVertexAttribArray(kInstanceAttribute + i);
      glVertexAttribPointer(kInstanceAttribute + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<const void*>(offset));
    }
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr, count);
    return 1;
  }
  // One call per object: the per-instance values become constant attributes.
  for (GLuint i = 0; i < 5; ++i) glDisableVertexAttribArray(kInstanceAttribute + i);
  for (int k = 0; k < count; ++k) {
    const Instance& in = upload_[first + static_cast<size_t>(k)];
    for (GLuint i = 0; i < 4; ++i) glVertexAttrib4fv(kInstanceAttribute + i, &in.model[i][0]);
    glVertexAttrib4fv(kInstanceAttribute + 4, &in.color[0]);
    glDrawElements(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr);
  }
  return count;
}

void SceneRenderer::DrawSky(const Camera& camera, const glm::mat4& viewProjection) {
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  sky_.Use();
  sky_.Set("uInverseViewProjection", glm::inverse(viewProjection));
  sky_.Set("uSkyTop", glm::vec3(camera.skyTop));
  sky_.Set("uSkyHorizon", glm::vec3(camera.skyHorizon));
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

void SceneRenderer::SetupLighting(ShaderProgram& program, const Camera& camera,
                                  const glm::mat4& viewProjection) {
  const LightSettings light = CurrentLight();
  program.Use();
  program.Set("uViewProjection", viewProjection);
  program.Set("uLightDirection", glm::normalize(light.direction));
  program.Set("uLightColor", light.color);
  program.Set("uAmbientSky", light.ambientSky);
  program.Set("uAmbientGround", light.ambientGround);
  program.Set("uCameraPosition", camera.transform().position());
  program.Set("uFogColor", glm::vec3(camera.skyHorizon));
  program.Set("uFog", glm::vec2(camera.fogStart, camera.fogEnd));
}

SceneRenderer::Stats SceneRenderer::Draw(const Camera& camera, float aspect) {
  EnsureGl();
  Stats stats;
  if (!mesh_.IsValid() || !blob_.IsValid() || !sky_.IsValid()) return stats;
  Collect(camera);
  UploadInstances();
  const glm::mat4 viewProjection = camera.ProjectionMatrix(aspect) * camera.ViewMatrix();

  DrawSky(camera, viewProjection);
  ++stats.drawCalls;

  // Opaque shapes.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // counter-clockwise meshes appear clockwise through a left-handed view
  SetupLighting(mesh_, camera, viewProjection);
  for (int group = 0; group < kGroupCount; ++group) {
    const auto count = static_cast<int>(groupCount_[group]);
    if (count == 0) continue;
    mesh_.Set("uLit", static_cast<float>(group % 2));
    stats.drawCalls += DrawInstances(group / 2, groupStart_[group], count);
    stats.instances += count;
  }

  // Shadows and blended shapes: blended over what is drawn, without writing depth.
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  if (shadowCount_ > 0) {
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    blob_.Use();
    blob_.Set("uViewProjection", viewProjection);
    stats.drawCalls += DrawInstances(static_cast<int>(MeshShape::Plane), shadowStart_,
                                     static_cast<int>(shadowCount_));
    glDisable(GL_POLYGON_OFFSET_FILL);
  }
  if (!blended_.empty()) {
    SetupLighting(mesh_, camera, viewProjection);
    for (size_t i = 0; i < blended_.size();) {
      size_t end = i + 1;
      while (end < blended_.size() && blended_[end].group == blended_[i].group) ++end;
      mesh_.Set("uLit", static_cast<float>(blended_[i].group % 2));
      stats.drawCalls +=
          DrawInstances(blended_[i].group / 2, blendedStart_ + i, static_cast<int>(end - i));
      stats.instances += static_cast<int>(end - i);
      i = end;
    }
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
  return stats;
}

}  // namespace engine
