// SceneRenderer: the 3D pass — sky, mesh renderers in instanced batches, blob shadows and the
// blended shapes from back to front.
//
// Opaque renderers are grouped by shape and lighting; each group is one instanced draw call
// however many objects and colours it holds. Blob shadows are one more call. Blended shapes are
// sorted far to near, and neighbours in that order that share a group share a call. With
// instancing off (the benchmark's baseline) every object is its own call.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/ProceduralMeshes.h"
#include "engine/render/ShaderProgram.h"

namespace engine {

class Camera;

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

  void SetInstancing(bool on) { instancing_ = on; }
  bool instancing() const { return instancing_; }

  // Draws into the bound framebuffer (already sized and cleared to nothing in particular).
  Stats Draw(const Camera& camera, float aspect);
  void Forget();  // the GL context is gone

 private:
  struct GpuMesh {
    uint32_t vao = 0, vbo = 0, ibo = 0;
    int indexCount = 0;
  };
  struct Blended {
    float depth;
    int group;  // shape * 2 + lit
    Instance instance;
  };

  void EnsureGl();
  void Collect(const Camera& camera);
  void DrawSky(const Camera& camera, const glm::mat4& viewProjection);
  void SetupLighting(ShaderProgram& program, const Camera& camera, const glm::mat4& viewProjection);
  // Instances first..first+count of upload_ (and of the instance buffer).
  int DrawInstances(int shape, size_t first, int count);
  void UploadInstances();

  bool instancing_ = true;
  ShaderProgram mesh_, blob_, sky_;
  GpuMesh meshes_[kMeshShapeCount];
  uint32_t instanceBuffer_ = 0, skyVao_ = 0, epoch_ = 0;
  static constexpr int kGroupCount = kMeshShapeCount * 2;  // by shape, unlit then lit
  std::vector<Instance> upload_;  // the frame's instances as the buffer holds them
  std::array<size_t, kGroupCount> groupStart_{}, groupCount_{};
  size_t shadowStart_ = 0, shadowCount_ = 0, blendedStart_ = 0;
  std::vector<Blended> blended_;
};

}  // namespace engine
