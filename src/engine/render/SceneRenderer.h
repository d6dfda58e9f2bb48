// SceneRenderer: the 3D pass — sky, mesh renderers and shape batches (ShapeBatch) in instanced
// groups, blob shadows and the blended shapes from back to front.
//
// Opaque renderers are grouped by shape, detail and lighting; each group is one instanced draw
// call however many objects and colours it holds. A round shape whose height on the screen is
// below kLowDetailPixels takes its lower-detail mesh, shaded per vertex, below
// kTinyDetailPixels its tiny one, and below kSpeckPixels its speck, which for a lit, opaque
// ball or capsule is a cut-out square (ProceduralMeshes). Within a group the shapes go
// from near to far, and the planes (the ground under everything) come after the other groups, so
// that the depth test rejects what they would hide before it is shaded; the sky follows them,
// shaded only where nothing covers it. Blob shadows are one more call. Blended shapes are sorted
// far to near, and neighbours in that order that share a group share a call. With instancing off
// (the benchmark's baseline) every object is its own call.
//
// Prepare tells whether a frame's picture is exactly the last one's (the same shapes in the
// same places, camera, light and screen), so that a still scene need not be drawn again.
//
// Asked to, it also splits the shapes into a still part (opaque mesh renderers that have stood
// exactly as they are for kStillFrames frames, their shadows and the sky) and a moving part (the
// rest), which Draw can draw one at a time: the renderer keeps a picture of the still part, with
// its depth, and draws only the moving part over it while the still part stays as it was.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/ProceduralMeshes.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ShaderProgram.h"

namespace engine {

class Camera;
class MeshRenderer;

class SceneRenderer {
 public:
  struct Instance {
    glm::mat4 model;
    glm::vec4 color;
  };
  struct Stats {
    int drawCalls = 0;
    int instances = 0;
  };

  // Below these heights on the screen (pixels), a round shape is drawn with its lower, its tiny
  // and its speck detail.
  static constexpr float kLowDetailPixels = 48.0f;
  static constexpr float kTinyDetailPixels = 28.0f;
  static constexpr float kSpeckPixels = 16.0f;
  // Frames a shape must stand unchanged before it counts as still: a tower that shudders now
  // and then does not move in and out of the still part with every hit.
  static constexpr int kStillFrames = 30;

  enum class Part { Whole, Still, Moving };

  void SetInstancing(bool on) { instancing_ = on; }
  bool instancing() const { return instancing_; }
  void SetSettings(const RenderSettings& settings) { settings_ = settings; }

  // Gathers the frame's shapes for a screen `height` pixels high, split into a still and a
  // moving part when `splitStill`. True when they make exactly the picture of the last frame
  // gathered with settings that keep still scenes.
  bool Prepare(const Camera& camera, float aspect, int height, bool splitStill = false);
  // Draws a part of what Prepare gathered into the bound framebuffer: the whole scene or the
  // still part into a cleared one, the moving part over the still part's colour and depth.
  Stats Draw(const Camera& camera, float aspect, Part part = Part::Whole);
  // With the split: whether the still part is what it was in the last frame gathered with it,
  // and whether it is the one last marked kept.
  bool StillPartSteady() const { return stillSteady_; }
  bool StillPartIsKept() const;
  void KeepStillPart();
  void ForgetKeptStillPart();
  // The detail a shape of this world-space matrix takes, seen by `camera` on a screen
  // `height` pixels high.
  static MeshDetail DetailFor(MeshShape shape, const glm::mat4& model, const Camera& camera,
                              int height);
  void Forget();  // the GL context is gone

 private:
  struct GpuMesh {
    uint32_t vao = 0, vbo = 0, ibo = 0;
    int indexCount = 0;
  };
  struct Blended {
    float depth;
    int group;  // see GroupOf
    Instance instance;
  };
  struct DepthKey {
    float depth;
    uint32_t index;  // into staging_
  };

  // Layers of the opaque groups and the shadows in upload_.
  static constexpr int kStill = 0, kMoving = 1, kLayerCount = 2;
  static constexpr uint8_t kNotDrawn = kLayerCount;  // a renderer's layer when it covers nothing

  void EnsureGl();
  void Collect(const Camera& camera, int height, bool splitStill);
  // Notes what the renderer draws this frame; true once it has stood unchanged long enough.
  static bool StandsStill(MeshRenderer& renderer, const glm::mat4& model, const glm::vec4& color);
  // The still part as it is now: what its picture depends on, and its shapes and shadows.
  void GatherStillPart(const Camera& camera, float aspect, int height);
  std::vector<float> ViewKey(const Camera& camera, float aspect, int height) const;
  // What the picture depends on besides the instances: camera, light, screen, grouping.
  std::vector<float> PictureKey(const Camera& camera, float aspect, int height) const;
  void PlaceOpaque();  // staging_ into upload_, each group near to far if asked
  void DrawSky(const Camera& camera, const glm::mat4& viewProjection, bool behindScene);
  void SetupLighting(ShaderProgram& program, const Camera& camera, const glm::mat4& viewProjection);
  // Instances first..first+count of upload_ (and of the instance buffer).
  int DrawInstances(MeshShape shape, MeshDetail detail, size_t first, int count);
  void UploadInstances();

  void DrawOpaqueGroup(int layer, int group, Stats& stats);
  void DrawOpaque(int firstLayer, int lastLayer, Stats& stats);
  void DrawShadows(int firstLayer, int lastLayer, const glm::mat4& viewProjection, Stats& stats);
  void DrawBlended(Stats& stats);
  ShaderProgram& LitProgram() { return settings_.cheapPowers ? mesh_ : meshPowers_; }
  ShaderProgram& ProgramOf(MeshShape shape, MeshDetail detail);
  ShaderProgram& ProgramFor(int group);  // the program its shape and detail take, in use, uLit set
  GpuMesh Upload(const MeshData& data);

  bool instancing_ = true;
  RenderSettings settings_;
  ShaderProgram mesh_, meshPowers_, meshPerVertex_, blob_, sky_;
  ShaderProgram cutOut_;  // balls' and capsules' specks
  GpuMesh meshes_[kMeshShapeCount][kMeshDetailCount];
  uint32_t instanceBuffer_ = 0, skyVao_ = 0, epoch_ = 0;
  // By shape, then detail, then unlit and lit: group = (shape * details + detail) * 2 + lit.
  static constexpr int kGroupCount = kMeshShapeCount * kMeshDetailCount * 2;
  static int GroupOf(MeshShape shape, MeshDetail detail, bool lit);
  static MeshShape ShapeOf(int group) {
    return static_cast<MeshShape>(group / 2 / kMeshDetailCount);
  }
  static MeshDetail DetailOf(int group) {
    return static_cast<MeshDetail>(group / 2 % kMeshDetailCount);
  }
  std::vector<Instance> upload_;          // the frame's instances as the buffer holds them
  std::vector<Instance> staging_;         // the opaque ones by group, before sorting
  std::vector<DepthKey> keys_;            // their distances along the view
  std::vector<glm::mat4> models_;         // by renderer, found while counting
  std::vector<MeshDetail> details_;       // by renderer, decided while counting
  std::vector<MeshDetail> batchDetails_;  // by shape batch copy, in the batches' order
  std::vector<uint8_t> layers_;           // by renderer, decided while counting
  std::array<std::array<size_t, kGroupCount>, kLayerCount> groupStart_{}, groupCount_{};
  std::array<size_t, kLayerCount> shadowStart_{}, shadowCount_{};
  size_t blendedStart_ = 0;
  bool uploaded_ = false;  // this frame's instances are in the buffer
  std::vector<Blended> blended_;
  // The last frame gathered with keepsStillScene: its key and instances.
  std::vector<float> lastKey_;
  std::vector<Instance> lastUpload_;
  // The still part of the last frame gathered with the split, and of the one marked kept.
  std::vector<float> stillKey_, keptStillKey_;
  std::vector<Instance> stillShapes_, keptStillShapes_;
  bool stillSteady_ = false;
};

}  // namespace engine
