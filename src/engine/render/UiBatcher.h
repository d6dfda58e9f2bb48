// UiBatcher: turns UI commands into vertex streams and draws them in as few calls as it can.
//
// There are two streams: the screen UI (screen pixels, drawn last) and the world UI (panels
// and world texts, placed in world space and drawn over the 3D scene). Each kind of quad
// (sprite, rounded rectangle, text) is painted by a program of its own, so that a pixel pays
// only for its own kind's shading; consecutive commands of one kind share a draw call unless
// a sprite's texture or the clip rectangle changes. A turn
// (PushTurn) turns the corners of what it holds; their texture coordinates and rounded corners
// stay the upright shape's.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/SdfFont.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/UiCommandList.h"

namespace engine {

class Texture;
class Camera;

class UiBatcher {
 public:
  struct Vertex {
    glm::vec3 position;
    glm::vec2 uv;
    uint32_t color;    // RGBA8, straight
    uint32_t outline;  // RGBA8, straight
    glm::vec4 params;  // see the UI shaders
  };
  enum class Paint : uint8_t { Sprite, Rect, Text };
  static constexpr int kPaintCount = 3;
  struct Batch {
    Paint paint = Paint::Sprite;
    Texture* texture = nullptr;  // sprites only
    uint32_t firstIndex = 0, indexCount = 0;
    bool clipped = false;
    Rect clip;  // screen pixels
  };
  struct Stream {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<Batch> batches;
    void Clear();
  };

  explicit UiBatcher(SdfFont* font) : font_(font) {}

  // Building (no GL).
  void Begin();
  void AddCommands(const UiCommandList& list);
  void AddWorldTexts(const Camera& camera);
  const Stream& screen() const { return screen_; }
  const Stream& world() const { return world_; }

  // Drawing: `toClip` maps the stream's space to clip space; `clipScale` maps screen pixels to
  // target pixels for the scissor. Returns the number of draw calls.
  int Draw(const Stream& stream, const glm::mat4& toClip, glm::vec2 clipScale, int targetHeight);
  void Forget();  // the GL context is gone

 private:
  void AddQuad(glm::vec2 p0, glm::vec2 p1, glm::vec4 uv, uint32_t color, uint32_t outline,
               glm::vec4 params, Paint paint, Texture* texture);
  void AddRect(const UiCommand& c);
  void AddSprite(const UiCommand& c, const Sprite& sprite);
  void AddNineSlice(const UiCommand& c, const Sprite& sprite, const Rect& visible);
  void AddRadial(const UiCommand& c, const Sprite& sprite);
  void AddText(std::string_view text, glm::vec2 baseline, float pixelSize, Color color,
               float outline, Color outlineColor);
  void AddTextLayer(std::string_view text, glm::vec2 baseline, float pixelSize, uint32_t color,
                    uint32_t outlineColor, float field);
  Batch& BatchFor(Paint paint, Texture* texture);
  glm::vec3 Place(glm::vec2 p) const;  // through the turns, then the world panel
  void PushTurn(float degrees, glm::vec2 pivot);
  void EnsureGl();

  SdfFont* font_;
  Stream screen_, world_;
  Stream* stream_ = &screen_;
  const glm::mat4* panel_ = nullptr;  // while building a world panel
  std::vector<Rect> clips_;
  // The turns in effect, innermost last: a point p goes to linear * p + offset.
  struct Turn {
    glm::mat2 linear{1.0f};
    glm::vec2 offset{0.0f};
  };
  std::vector<Turn> turns_;
  ShaderProgram programs_[kPaintCount];  // by Paint
  uint32_t vao_ = 0, vbo_ = 0, ibo_ = 0, epoch_ = 0;
};

}  // namespace engine
