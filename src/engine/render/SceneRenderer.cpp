#include "engine/render/SceneRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>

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

// What turns a world size into pixels on the screen, and the axes a shape turned to face the
// camera takes (right, up, and back toward the camera, a right-handed set), once per frame.
struct ScreenScale {
  glm::vec3 eye, forward;
  float nearClip, focal;  // focal: pixels per world unit at a distance of one
  glm::vec3 right, up, back;
};

ScreenScale ScaleOf(const Camera& camera, int height) {
  ScreenScale s{
      camera.transform().position(),
      camera.transform().Forward(),
      camera.nearClip,
      static_cast<float>(height) * 0.5f / std::tan(glm::radians(camera.fieldOfView) * 0.5f),
      {},
      {},
      {}};
  s.back = -s.forward;
  s.right = glm::normalize(glm::cross(camera.transform().Up(), s.back));
  s.up = glm::cross(s.back, s.right);
  return s;
}

// A ball's cut-out square, turned to face the camera at the ball's size, and brought forward
// to the ball's front so that what stands just behind the ball does not cut into it.
glm::mat4 FacingTheCamera(const glm::mat4& model, const ScreenScale& scale) {
  const float width = glm::length(glm::vec3(model[0]));
  const float height = glm::length(glm::vec3(model[1]));
  const float depth = glm::length(glm::vec3(model[2]));
  const glm::vec3 front = glm::vec3(model[3]) + scale.back * (0.5f * depth);
  return {glm::vec4(scale.right * width, 0), glm::vec4(scale.up * height, 0),
          glm::vec4(scale.back * depth, 0), glm::vec4(front, 1)};
}

// A capsule's cut-out square, facing the camera too: across the capsule, along its axis as
// seen, as long as the capsule looks (its straight part foreshortened, a cap's radius at each
// end) and brought forward by its radius. Seen end on, it is a ball's. A capsule stretched
// along its axis is taken as one of its width and full length. Its straight part as seen (in
// radii each way from the middle) and how far its axis leans toward the camera ride in the
// second and the third column's last values, which the cut-out's program does not place the
// square by.
glm::mat4 AlongTheAxis(const glm::mat4& model, const ScreenScale& scale) {
  const glm::vec3 axis(model[1]);
  const float height = glm::length(axis);
  const float radius = 0.25f * glm::length(glm::vec3(model[0]));
  glm::vec3 across = height > 0.0f ? glm::cross(axis / height, scale.back) : glm::vec3(0.0f);
  const float sine = glm::length(across);  // of the angle between the axis and the view
  across = sine > 1e-3f ? across / sine : scale.right;
  const glm::vec3 along = glm::cross(scale.back, across);
  const float straight = std::max(0.5f * height - radius, 0.0f) * sine;  // half of it, as seen
  const float lean = height > 0.0f ? glm::dot(axis / height, scale.back) : 1.0f;
  const glm::vec3 front = glm::vec3(model[3]) + scale.back * radius;
  return {glm::vec4(across * (2.0f * radius), 0),
          glm::vec4(along * (2.0f * (straight + radius)), radius > 0.0f ? straight / radius : 0),
          glm::vec4(scale.back * (2.0f * radius), lean), glm::vec4(front, 1)};
}

// The matrix a shape is drawn with: its own, or that of its mesh turned toward the camera.
glm::mat4 DrawnModel(MeshShape mesh, MeshDetail detail, const glm::mat4& model,
                     const ScreenScale& scale) {
  if (!ProceduralMeshes::FacesTheCamera(mesh, detail)) return model;
  return mesh == MeshShape::Capsule ? AlongTheAxis(model, scale) : FacingTheCamera(model, scale);
}

// The shape's largest extent in the world, as pixels at its distance (endless at or behind
// the camera's near plane, where nothing is small). A capsule is half as wide as the cube
// it fits in.
float PixelsOnScreen(MeshShape shape, const glm::mat4& model, const ScreenScale& scale) {
  const float depth = glm::dot(glm::vec3(model[3]) - scale.eye, scale.forward);
  if (depth <= scale.nearClip) return std::numeric_limits<float>::infinity();
  const float across = shape == MeshShape::Capsule ? 0.5f : 1.0f;
  const float extent =
      std::max({across * glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                across * glm::length(glm::vec3(model[2]))});
  return extent * scale.focal / depth;
}

MeshDetail DetailOfSize(float pixels) {
  if (pixels < SceneRenderer::kSpeckPixels) return MeshDetail::Speck;
  if (pixels < SceneRenderer::kTinyDetailPixels) return MeshDetail::Tiny;
  return pixels < SceneRenderer::kLowDetailPixels ? MeshDetail::Low : MeshDetail::Full;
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
  meshPerVertex_.Forget();
  cutOut_.Forget();
  blob_.Forget();
  sky_.Forget();
  mesh_.Build("mesh", shaders::kMeshVertex, shaders::kMeshFragment);
  meshPowers_.Build("mesh (pow)", shaders::kMeshVertex, shaders::kMeshFragmentPowers);
  meshPerVertex_.Build("mesh (per vertex)", shaders::kMeshVertexLit,
                       shaders::kMeshVertexLitFragment);
  cutOut_.Build("cut-out", shaders::kCutOutVertex, shaders::kCutOutFragment);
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
  meshPerVertex_.Forget();
  cutOut_.Forget();
  blob_.Forget();
  sky_.Forget();
  for (auto& details : meshes_) {
    for (GpuMesh& m : details) m = {};
  }
  instanceBuffer_ = skyVao_ = 0;
  epoch_ = 0;
  lastKey_.clear();
  lastUpload_.clear();
  stillKey_.clear();
  stillShapes_.clear();
  ForgetKeptStillPart();
}

int SceneRenderer::GroupOf(MeshShape shape, MeshDetail detail, bool lit) {
  return (static_cast<int>(shape) * kMeshDetailCount + static_cast<int>(detail)) * 2 +
         (lit ? 1 : 0);
}

MeshDetail SceneRenderer::DetailFor(MeshShape shape, const glm::mat4& model, const Camera& camera,
                                    int height) {
  return DetailOfSize(PixelsOnScreen(shape, model, ScaleOf(camera, height)));
}

// Writes the frame's instances into upload_: the opaque groups back to back, the still layer's
// before the moving one's (through staging_, to be sorted), then the shadows of each layer,
// then the blended shapes from far to near. A first pass counts, so that each group's place is
// known before anything is written. The shown shape batches' copies come after the mesh
// renderers, in the same groups, always moving.
void SceneRenderer::Collect(const Camera& camera, int height, bool splitStill) {
  const auto& renderers = RenderRegistry::Get().List<MeshRenderer>();
  const auto& batches = RenderRegistry::Get().List<ShapeBatch>();
  const LightSettings light = CurrentLight();
  const bool shadows = light.shadowStrength > 0.0f;
  const ScreenScale scale = ScaleOf(camera, height);
  // Only a lit, opaque ball or capsule is cut out; blended or unlit ones keep their tiny
  // meshes, as under blending the pixels a cut-out drops cost more than the triangles it saves.
  auto detailOf = [&](MeshShape mesh, float pixels, float alpha, bool lit) {
    if (!settings_.detailBySize || !HasLowDetail(mesh)) return MeshDetail::Full;
    const MeshDetail detail = DetailOfSize(pixels);
    const bool plainSpeck = alpha < 1.0f || !lit;
    return ProceduralMeshes::IsCutOut(mesh, detail) && plainSpeck ? MeshDetail::Tiny : detail;
  };
  // Each shape's matrix, detail and layer are found once, in the counting pass, and kept for
  // the second.
  models_.resize(renderers.size());
  details_.resize(renderers.size());
  layers_.resize(renderers.size());
  batchDetails_.clear();
  std::array<std::array<size_t, kGroupCount>, kLayerCount> counts{};
  std::array<size_t, kLayerCount> shadowCounts{};
  for (size_t i = 0; i < renderers.size(); ++i) {
    MeshRenderer* r = renderers[i];
    const float alpha = r->color.a * r->alpha;
    if (alpha <= 0.0f) {
      r->unchangedFrames_ = 0;
      continue;
    }
    models_[i] = r->ShapeToWorld();
    const float pixels = PixelsOnScreen(r->mesh, models_[i], scale);
    // A shape squeezed to nothing (a used-up unit's squash at its end, held there while the
    // rest of its effect plays) covers no pixel: neither it nor its shadow is drawn.
    if (pixels <= 0.0f) {
      r->unchangedFrames_ = 0;
      layers_[i] = kNotDrawn;
      continue;
    }
    details_[i] = detailOf(r->mesh, pixels, alpha, r->lit);
    // Only large shapes join the still part: the small ones cost little to draw again, and
    // a crowd's members that stop for a moment would change the still part all the time.
    const glm::vec4 color(glm::vec3(r->color), alpha);
    const bool still = splitStill && StandsStill(*r, models_[i], color) && alpha >= 1.0f &&
                       pixels >= kLowDetailPixels;
    layers_[i] = still ? kStill : kMoving;
    if (alpha >= 1.0f) ++counts[layers_[i]][GroupOf(r->mesh, details_[i], r->lit)];
    if (r->shadow && shadows) ++shadowCounts[layers_[i]];
  }
  for (const ShapeBatch* b : batches) {
    for (const ShapeBatch::Instance& in : b->instances()) {
      const MeshDetail detail =
          detailOf(b->mesh, PixelsOnScreen(b->mesh, in.model, scale), in.color.a, b->lit);
      batchDetails_.push_back(detail);
      if (in.color.a >= 1.0f) ++counts[kMoving][GroupOf(b->mesh, detail, b->lit)];
    }
  }
  size_t total = 0;
  for (int layer = 0; layer < kLayerCount; ++layer) {
    for (int g = 0; g < kGroupCount; ++g) {
      groupStart_[layer][g] = total;
      groupCount_[layer][g] = counts[layer][g];
      total += counts[layer][g];
    }
  }
  shadowStart_ = {total, total + shadowCounts[kStill]};
  shadowCount_ = shadowCounts;
  blendedStart_ = total + shadowCounts[kStill] + shadowCounts[kMoving];
  upload_.resize(blendedStart_);
  staging_.resize(total);
  keys_.resize(total);
  blended_.clear();
  uploaded_ = false;

  auto cursor = groupStart_;
  auto place = [&](int layer, int group, const Instance& instance) {
    const float depth = glm::dot(glm::vec3(instance.model[3]) - scale.eye, scale.forward);
    if (instance.color.a < 1.0f) {
      blended_.push_back({depth, group, instance});
      return;
    }
    const size_t at = cursor[layer][group]++;
    staging_[at] = instance;
    keys_[at] = {depth, static_cast<uint32_t>(at)};
  };
  auto shadowCursor = shadowStart_;
  const glm::vec4 shadowColor(glm::vec3(kShadowColor), light.shadowStrength);
  for (size_t i = 0; i < renderers.size(); ++i) {
    const MeshRenderer* r = renderers[i];
    const float alpha = r->color.a * r->alpha;
    if (alpha <= 0.0f || layers_[i] == kNotDrawn) continue;
    const glm::mat4& model = models_[i];
    place(layers_[i], GroupOf(r->mesh, details_[i], r->lit),
          {DrawnModel(r->mesh, details_[i], model, scale), glm::vec4(glm::vec3(r->color), alpha)});
    if (r->shadow && shadows) {
      const float footprint =
          std::max(glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[2]))) * 1.35f;
      const float diameter = r->shadowSize > 0.0f ? r->shadowSize : footprint;
      glm::mat4 blob(diameter, 0, 0, 0, 0, 1, 0, 0, 0, 0, diameter, 0, model[3].x,
                     light.groundHeight + 0.003f, model[3].z, 1);
      upload_[shadowCursor[layers_[i]]++] = {blob, shadowColor};
    }
  }
  size_t copy = 0;
  for (const ShapeBatch* b : batches) {
    for (const ShapeBatch::Instance& in : b->instances()) {
      const MeshDetail detail = batchDetails_[copy++];
      if (in.color.a > 0.0f) {
        place(kMoving, GroupOf(b->mesh, detail, b->lit),
              {DrawnModel(b->mesh, detail, in.model, scale), in.color});
      }
    }
  }
  PlaceOpaque();
  std::sort(blended_.begin(), blended_.end(),
            [](const Blended& a, const Blended& b) { return a.depth > b.depth; });
  for (const Blended& b : blended_) upload_.push_back(b.instance);
}

bool SceneRenderer::StandsStill(MeshRenderer& r, const glm::mat4& model, const glm::vec4& color) {
  // Bit for bit: the kept picture is used only where nothing in it can differ.
  const bool same = std::memcmp(&r.drawnModel_, &model, sizeof model) == 0 &&
                    std::memcmp(&r.drawnColor_, &color, sizeof color) == 0;
  r.drawnModel_ = model;
  r.drawnColor_ = color;
  r.unchangedFrames_ = same ? std::min(r.unchangedFrames_ + 1, kStillFrames) : 0;
  return r.unchangedFrames_ >= kStillFrames;
}

// Planes keep the order they came in: two planes at the same height show the later one, as
// they always have.
void SceneRenderer::PlaceOpaque() {
  for (int layer = 0; layer < kLayerCount; ++layer) {
    for (int g = 0; g < kGroupCount; ++g) {
      const auto first = keys_.begin() + static_cast<std::ptrdiff_t>(groupStart_[layer][g]);
      const auto last = first + static_cast<std::ptrdiff_t>(groupCount_[layer][g]);
      if (settings_.nearToFar && ShapeOf(g) != MeshShape::Plane) {
        std::sort(first, last,
                  [](const DepthKey& a, const DepthKey& b) { return a.depth < b.depth; });
      }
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

ShaderProgram& SceneRenderer::ProgramOf(MeshShape shape, MeshDetail detail) {
  if (ProceduralMeshes::IsCutOut(shape, detail)) return cutOut_;
  const bool perVertex = settings_.smallLitPerVertex && detail != MeshDetail::Full;
  return perVertex ? meshPerVertex_ : LitProgram();
}

ShaderProgram& SceneRenderer::ProgramFor(int group) {
  ShaderProgram& program = ProgramOf(ShapeOf(group), DetailOf(group));
  program.Use();
  program.Set("uLit", static_cast<float>(group % 2));
  return program;
}

void SceneRenderer::DrawOpaqueGroup(int layer, int group, Stats& stats) {
  const auto count = static_cast<int>(groupCount_[layer][group]);
  if (count == 0) return;
  ProgramFor(group);
  stats.drawCalls +=
      DrawInstances(ShapeOf(group), DetailOf(group), groupStart_[layer][group], count);
  stats.instances += count;
}

// Near to far, the planes under them last.
void SceneRenderer::DrawOpaque(int firstLayer, int lastLayer, Stats& stats) {
  const bool planesLast = settings_.nearToFar;
  for (int group = 0; group < kGroupCount; ++group) {
    if (planesLast && ShapeOf(group) == MeshShape::Plane) continue;
    for (int layer = firstLayer; layer <= lastLayer; ++layer) DrawOpaqueGroup(layer, group, stats);
  }
  if (!planesLast) return;
  for (int group = 0; group < kGroupCount; ++group) {
    if (ShapeOf(group) != MeshShape::Plane) continue;
    for (int layer = firstLayer; layer <= lastLayer; ++layer) DrawOpaqueGroup(layer, group, stats);
  }
}

// The layers' shadows lie next to each other in upload_.
void SceneRenderer::DrawShadows(int firstLayer, int lastLayer, const glm::mat4& viewProjection,
                                Stats& stats) {
  size_t count = 0;
  for (int layer = firstLayer; layer <= lastLayer; ++layer) count += shadowCount_[layer];
  if (count == 0) return;
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.0f, -4.0f);
  blob_.Use();
  blob_.Set("uViewProjection", viewProjection);
  stats.drawCalls += DrawInstances(MeshShape::Plane, MeshDetail::Full, shadowStart_[firstLayer],
                                   static_cast<int>(count));
  glDisable(GL_POLYGON_OFFSET_FILL);
}

void SceneRenderer::DrawBlended(Stats& stats) {
  for (size_t i = 0; i < blended_.size();) {
    size_t end = i + 1;
    while (end < blended_.size() && blended_[end].group == blended_[i].group) ++end;
    const int group = blended_[i].group;
    ProgramFor(group);
    stats.drawCalls += DrawInstances(ShapeOf(group), DetailOf(group), blendedStart_ + i,
                                     static_cast<int>(end - i));
    stats.instances += static_cast<int>(end - i);
    i = end;
  }
}

std::vector<float> SceneRenderer::ViewKey(const Camera& camera, float aspect, int height) const {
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
  add({settings_.cheapPowers ? 1.0f : 0.0f, settings_.nearToFar ? 1.0f : 0.0f,
       settings_.smallLitPerVertex ? 1.0f : 0.0f});
  return key;
}

std::vector<float> SceneRenderer::PictureKey(const Camera& camera, float aspect, int height) const {
  std::vector<float> key = ViewKey(camera, aspect, height);
  for (const auto& layer : groupCount_) {
    for (size_t count : layer) key.push_back(static_cast<float>(count));
  }
  for (size_t count : shadowCount_) key.push_back(static_cast<float>(count));
  for (const Blended& b : blended_) key.push_back(static_cast<float>(b.group));
  return key;
}

void SceneRenderer::GatherStillPart(const Camera& camera, float aspect, int height) {
  stillKey_ = ViewKey(camera, aspect, height);
  for (size_t count : groupCount_[kStill]) stillKey_.push_back(static_cast<float>(count));
  stillKey_.push_back(static_cast<float>(shadowCount_[kStill]));
  const auto firstShadow = upload_.begin() + static_cast<std::ptrdiff_t>(shadowStart_[kStill]);
  stillShapes_.assign(upload_.begin(),
                      upload_.begin() + static_cast<std::ptrdiff_t>(groupStart_[kMoving][0]));
  stillShapes_.insert(stillShapes_.end(), firstShadow,
                      firstShadow + static_cast<std::ptrdiff_t>(shadowCount_[kStill]));
}

namespace {

// Compared bit for bit: a picture is kept only when nothing in it can differ.
template <typename T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
  // Empty lists may have no storage at all, and memcmp must not be handed a null pointer.
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0);
}

}  // namespace

bool SceneRenderer::Prepare(const Camera& camera, float aspect, int height, bool splitStill) {
  Collect(camera, height, splitStill);
  if (splitStill) {
    const std::vector<float> lastKey = std::move(stillKey_);
    const std::vector<Instance> lastShapes = std::move(stillShapes_);
    GatherStillPart(camera, aspect, height);
    stillSteady_ = SameBytes(stillKey_, lastKey) && SameBytes(stillShapes_, lastShapes);
  } else {
    stillSteady_ = false;
  }
  if (!settings_.keepStillScene) return false;
  std::vector<float> key = PictureKey(camera, aspect, height);
  const bool same = SameBytes(key, lastKey_) && SameBytes(upload_, lastUpload_);
  lastKey_ = std::move(key);
  lastUpload_ = upload_;
  return same;
}

bool SceneRenderer::StillPartIsKept() const {
  return !keptStillKey_.empty() && SameBytes(stillKey_, keptStillKey_) &&
         SameBytes(stillShapes_, keptStillShapes_);
}

void SceneRenderer::KeepStillPart() {
  keptStillKey_ = stillKey_;
  keptStillShapes_ = stillShapes_;
}

void SceneRenderer::ForgetKeptStillPart() {
  keptStillKey_.clear();
  keptStillShapes_.clear();
}

SceneRenderer::Stats SceneRenderer::Draw(const Camera& camera, float aspect, Part part) {
  EnsureGl();
  Stats stats;
  ShaderProgram& lit = LitProgram();
  const std::array<ShaderProgram*, 3> meshPrograms{&lit, &meshPerVertex_, &cutOut_};
  for (const ShaderProgram* program : meshPrograms) {
    if (!program->IsValid()) return stats;
  }
  if (!blob_.IsValid() || !sky_.IsValid()) return stats;
  if (!uploaded_) UploadInstances();
  uploaded_ = true;
  const glm::mat4 viewProjection = camera.ProjectionMatrix(aspect) * camera.ViewMatrix();
  const int firstLayer = part == Part::Moving ? kMoving : kStill;
  const int lastLayer = part == Part::Still ? kStill : kMoving;
  const bool withSky = part != Part::Moving;

  // With the opaque shapes near to far, the sky comes after them, behind everything: only the
  // pixels nothing covers are shaded for it.
  const bool skyLast = settings_.nearToFar;
  if (withSky && !skyLast) DrawSky(camera, viewProjection, false);
  if (withSky) ++stats.drawCalls;

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // counter-clockwise meshes appear clockwise through a left-handed view
  for (ShaderProgram* program : meshPrograms) SetupLighting(*program, camera, viewProjection);
  DrawOpaque(firstLayer, lastLayer, stats);
  if (withSky && skyLast) {
    DrawSky(camera, viewProjection, true);
    glEnable(GL_CULL_FACE);  // the blended shapes show their fronts only, as before
  }

  // Shadows and blended shapes: blended over what is drawn, without writing depth.
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  DrawShadows(firstLayer, lastLayer, viewProjection, stats);
  if (part != Part::Still) DrawBlended(stats);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(0);
  return stats;
}

}  // namespace engine
