#include "engine/render/SceneRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/GlContextEpoch.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/ShaderSources.h"
#include "engine/render/ShapeBatch.h"

namespace engine {
namespace {

constexpr GLuint kInstanceAttribute = 2;  // model matrix in 2..5, colour in 6
const glm::vec4 kShadowColor(0.06f, 0.1f, 0.22f, 1.0f);

bool HasLowDetail(MeshShape shape) {
  return shape != MeshShape::Plane && shape != MeshShape::Box;
}

// What turns a world size into pixels on the screen.
struct ScreenScale {
  glm::vec3 eye, forward;
  float nearClip, focal;  // focal: pixels per world unit at a distance of one
};

ScreenScale ScaleOf(const Camera& camera, int height) {
  return {camera.transform().position(), camera.transform().Forward(), camera.nearClip,
          static_cast<float>(height) * 0.5f / std::tan(glm::radians(camera.fieldOfView) * 0.5f)};
}

// The shape's largest extent in the world, as pixels at its distance, against the threshold.
bool IsSmallOnScreen(const glm::mat4& model, const ScreenScale& scale, float pixels) {
  const float depth = glm::dot(glm::vec3(model[3]) - scale.eye, scale.forward);
  if (depth <= scale.nearClip) return false;
  const float extent = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                 glm::length(glm::vec3(model[2]))});
  return extent * scale.focal < pixels * depth;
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
  meshPowers_.Forget();
  blob_.Forget();
  sky_.Forget();
  mesh_.Build("mesh", shaders::kMeshVertex, shaders::kMeshFragment);
  meshPowers_.Build("mesh (pow)", shaders::kMeshVertex, shaders::kMeshFragmentPowers);
  blob_.Build("blob", shaders::kMeshVertex, shaders::kBlobFragment);
  sky_.Build("sky", shaders::kSkyVertex, shaders::kSkyFragment);
  glGenBuffers(1, &instanceBuffer_);
  glGenVertexArrays(1, &skyVao_);
  for (int shape = 0; shape < kMeshShapeCount; ++shape) {
    for (int detail = 0; detail < kMeshDetailCount; ++detail) {
      meshes_[shape][detail] = Upload(
          ProceduralMeshes::Build(static_cast<MeshShape>(shape), static_cast<MeshDetail>(detail)));
    }
  }
  glBindVertexArray(0);
}

SceneRenderer::GpuMesh SceneRenderer::Upload(const MeshData& data) {
  GpuMesh m;
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glGenBuffers(1, &m.ibo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)), data.indices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
  for (GLuint a = kInstanceAttribute; a < kInstanceAttribute + 5; ++a) glVertexAttribDivisor(a, 1);
  m.indexCount = static_cast<int>(data.indices.size());
  return m;
}

void SceneRenderer::Forget() {
  mesh_.Forget();
  meshPowers_.Forget();
  blob_.Forget();
  sky_.Forget();
  for (auto& details : meshes_) {
    for (GpuMesh& m : details) m = {};
  }
  instanceBuffer_ = skyVao_ = 0;
  epoch_ = 0;
  lastKey_.clear();
  lastUpload_.clear();
}

int SceneRenderer::GroupOf(MeshShape shape, MeshDetail detail, bool lit) {
  return (static_cast<int>(shape) * kMeshDetailCount + static_cast<int>(detail)) * 2 +
         (lit ? 1 : 0);
}

MeshDetail SceneRenderer::DetailFor(const glm::mat4& model, const Camera& camera, int height) {
  return IsSmallOnScreen(model, ScaleOf(camera, height), kLowDetailPixels) ? MeshDetail::Low
                                                                           : MeshDetail::Full;
}

// Writes the frame's instances into upload_: the opaque groups back to back (through staging_,
// to be sorted), then the shadows, then the blended shapes from far to near. A first pass
// counts, so that each group's place is known before anything is written. The shown shape
// batches' copies come after the mesh renderers, in the same groups.
void SceneRenderer::Collect(const Camera& camera, int height) {
  const auto& renderers = RenderRegistry::Get().List<MeshRenderer>();
  const auto& batches = RenderRegistry::Get().List<ShapeBatch>();
  const LightSettings light = CurrentLight();
  const bool shadows = light.shadowStrength > 0.0f;
  const ScreenScale scale = ScaleOf(camera, height);
  auto detailOf = [&](MeshShape mesh, const glm::mat4& model) {
    return settings_.detailBySize && HasLowDetail(mesh) &&
                   IsSmallOnScreen(model, scale, kLowDetailPixels)
               ? MeshDetail::Low
               : MeshDetail::Full;
  };
  // Each shape's matrix and detail are found once, in the counting pass, and kept for the
  // second.
  models_.resize(renderers.size());
  details_.resize(renderers.size());
  batchDetails_.clear();
  std::array<size_t, kGroupCount> counts{};
  size_t shadowCount = 0;
  for (size_t i = 0; i < renderers.size(); ++i) {
    const MeshRenderer* r = renderers[i];
    const float alpha = r->color.a * r->alpha;
    if (alpha <= 0.0f) continue;
    models_[i] = r->ShapeToWorld();
    details_[i] = detailOf(r->mesh, models_[i]);
    if (alpha >= 1.0f) ++counts[GroupOf(r->mesh, details_[i], r->lit)];
    if (r->shadow && shadows) ++shadowCount;
  }
  for (const ShapeBatch* b : batches) {
    for (const ShapeBatch::Instance& in : b->instances) {
      const MeshDetail detail = detailOf(b->mesh, in.model);
      batchDetails_.push_back(detail);
      if (in.color.a >= 1.0f) ++counts[GroupOf(b->mesh, detail, b->lit)];
    }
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
  staging_.resize(total);
  keys_.resize(total);
  blended_.clear();

  std::array<size_t, kGroupCount> cursor = groupStart_;
  auto place = [&](int group, const Instance& instance) {
    const float depth = glm::dot(glm::vec3(instance.model[3]) - scale.eye, scale.forward);
    if (instance.color.a < 1.0f) {
      blended_.push_back({depth, group, instance});
      return;
    }
    const size_t at = cursor[group]++;
    staging_[at] = instance;
    keys_[at] = {depth, static_cast<uint32_t>(at)};
  };
  size_t shadowCursor = shadowStart_;
  const glm::vec4 shadowColor(glm::vec3(kShadowColor), light.shadowStrength);
  for (size_t i = 0; i < renderers.size(); ++i) {
    const MeshRenderer* r = renderers[i];
    const float alpha = r->color.a * r->alpha;
    if (alpha <= 0.0f) continue;
    const glm::mat4& model = models_[i];
    place(GroupOf(r->mesh, details_[i], r->lit), {model, glm::vec4(glm::vec3(r->color), alpha)});
    if (r->shadow && shadows) {
      const float footprint =
          std::max(glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[2]))) * 1.35f;
      const float diameter = r->shadowSize > 0.0f ? r->shadowSize : footprint;
      glm::mat4 blob(diameter, 0, 0, 0, 0, 1, 0, 0, 0, 0, diameter, 0, model[3].x,
                     light.groundHeight + 0.003f, model[3].z, 1);
      upload_[shadowCursor++] = {blob, shadowColor};
    }
  }
  size_t copy = 0;
  for (const ShapeBatch* b : batches) {
    for (const ShapeBatch::Instance& in : b->instances) {
      const MeshDetail detail = batchDetails_[copy++];
      if (in.color.a > 0.0f) place(GroupOf(b->mesh, detail, b->lit), {in.model, in.color});
    }
  }
  PlaceOpaque();
  std::sort(blended_.begin(), blended_.end(),
            [](const Blended& a, const Blended& b) { return a.depth > b.depth; });
  for (const Blended& b : blended_) upload_.push_back(b.instance);
}

// Planes keep the order they came in: two planes at the same height show the later one, as
// they always have.
void SceneRenderer::PlaceOpaque() {
  for (int g = 0; g < kGroupCount; ++g) {
    const auto first = keys_.begin() + static_cast<std::ptrdiff_t>(groupStart_[g]);
    const auto last = first + static_cast<std::ptrdiff_t>(groupCount_[g]);
    if (settings_.nearToFar && ShapeOf(g) != MeshShape::Plane) {
      std::sort(first, last,
                [](const DepthKey& a, const DepthKey& b) { return a.depth < b.depth; });
    }
  }
  for (size_t i = 0; i < keys_.size(); ++i) upload_[i] = staging_[keys_[i].index];
}

void SceneRenderer::UploadInstances() {
  // Streamed: a new store each frame, so the driver never waits on last frame's draws.
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(upload_.size() * sizeof(Instance)),
               upload_.data(), GL_STREAM_DRAW);
}

int SceneRenderer::DrawInstances(MeshShape shape, MeshDetail detail, size_t first, int count) {
  if (count <= 0) return 0;
  const GpuMesh& m = meshes_[static_cast<int>(shape)][static_cast<int>(detail)];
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

void SceneRenderer::DrawSky(const Camera& camera, const glm::mat4& viewProjection,
                            bool behindScene) {
  // Behind the scene: at the far plane, drawn where the depth buffer still holds its clear value.
  if (behindScene) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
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

void SceneRenderer::DrawOpaqueGroup(int group, Stats& stats) {
  const auto count = static_cast<int>(groupCount_[group]);
  if (count == 0) return;
  LitProgram().Set("uLit", static_cast<float>(group % 2));
  stats.drawCalls += DrawInstances(ShapeOf(group), DetailOf(group), groupStart_[group], count);
  stats.instances += count;
}

std::vector<float> SceneRenderer::PictureKey(const Camera& camera, float aspect, int height) const {
  const LightSettings light = CurrentLight();
  const glm::mat4 viewProjection = camera.ProjectionMatrix(aspect) * camera.ViewMatrix();
  std::vector<float> key(&viewProjection[0][0], &viewProjection[0][0] + 16);
  const auto add = [&key](std::initializer_list<float> values) { key.insert(key.end(), values); };
  const glm::vec3 eye = camera.transform().position();
  add({eye.x, eye.y, eye.z, aspect, static_cast<float>(height), camera.fogStart, camera.fogEnd});
  for (const Color& c : {camera.skyTop, camera.skyHorizon}) add({c.r, c.g, c.b});
  for (const glm::vec3& v : {light.direction, light.color, light.ambientSky, light.ambientGround}) {
    add({v.x, v.y, v.z});
  }
  add({light.shadowStrength, light.groundHeight, instancing_ ? 1.0f : 0.0f});
  add({settings_.cheapPowers ? 1.0f : 0.0f, settings_.nearToFar ? 1.0f : 0.0f});
  for (size_t count : groupCount_) key.push_back(static_cast<float>(count));
  key.push_back(static_cast<float>(shadowCount_));
  for (const Blended& b : blended_) key.push_back(static_cast<float>(b.group));
  return key;
}

bool SceneRenderer::Prepare(const Camera& camera, float aspect, int height) {
  Collect(camera, height);
  if (!settings_.keepStillScene) return false;
  std::vector<float> key = PictureKey(camera, aspect, height);
  // Compared bit for bit: a picture is kept only when nothing in it can differ.
  const auto sameBytes = [](const auto& a, const auto& b) {
    // Empty lists may have no storage at all, and memcmp must not be handed a null pointer.
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0);
  };
  const bool same = sameBytes(key, lastKey_) && sameBytes(upload_, lastUpload_);
  lastKey_ = std::move(key);
  lastUpload_ = upload_;
  return same;
}

SceneRenderer::Stats SceneRenderer::Draw(const Camera& camera, float aspect) {
  EnsureGl();
  Stats stats;
  ShaderProgram& lit = LitProgram();
  if (!lit.IsValid() || !blob_.IsValid() || !sky_.IsValid()) return stats;
  UploadInstances();
  const glm::mat4 viewProjection = camera.ProjectionMatrix(aspect) * camera.ViewMatrix();

  // With the opaque shapes near to far, the sky comes after them, behind everything: only the
  // pixels nothing covers are shaded for it.
  const bool skyLast = settings_.nearToFar;
  if (!skyLast) DrawSky(camera, viewProjection, false);
  ++stats.drawCalls;

  // Opaque shapes; near to far, the planes under them last.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // counter-clockwise meshes appear clockwise through a left-handed view
  SetupLighting(lit, camera, viewProjection);
  const bool planesLast = settings_.nearToFar;
  for (int group = 0; group < kGroupCount; ++group) {
    if (!planesLast || ShapeOf(group) != MeshShape::Plane) DrawOpaqueGroup(group, stats);
  }
  if (planesLast) {
    for (int group = 0; group < kGroupCount; ++group) {
      if (ShapeOf(group) == MeshShape::Plane) DrawOpaqueGroup(group, stats);
    }
  }

  if (skyLast) {
    DrawSky(camera, viewProjection, true);
    glEnable(GL_CULL_FACE);  // the blended shapes show their fronts only, as before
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
    stats.drawCalls += DrawInstances(MeshShape::Plane, MeshDetail::Full, shadowStart_,
                                     static_cast<int>(shadowCount_));
    glDisable(GL_POLYGON_OFFSET_FILL);
  }
  if (!blended_.empty()) {
    SetupLighting(lit, camera, viewProjection);
    for (size_t i = 0; i < blended_.size();) {
      size_t end = i + 1;
      while (end < blended_.size() && blended_[end].group == blended_[i].group) ++end;
      const int group = blended_[i].group;
      lit.Set("uLit", static_cast<float>(group % 2));
      stats.drawCalls += DrawInstances(ShapeOf(group), DetailOf(group), blendedStart_ + i,
                                       static_cast<int>(end - i));
      stats.instances += static_cast<int>(end - i);
      i = end;
    }
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(0);
  return stats;
}

}  // namespace engine
