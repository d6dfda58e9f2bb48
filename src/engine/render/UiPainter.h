// UiPainter: the 2D pass that draws the screens over the 3D scene.
//
// The UI module walks its canvases each frame and records draw commands here in drawing order
// (later commands draw above earlier ones); the renderer then draws them in as few calls as it
// can. Coordinates are screen pixels with the origin at the top left and y pointing down; a
// world-space canvas is recorded the same way through BeginWorldPanel, with its own transform.
//
// This header is the contract between the `ui` module (which lays out widgets and text) and the
// `render` module (which owns textures, the font atlas and the GL calls).
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Color.h"

namespace engine {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  // pixels; x, y is the top-left corner
  bool Contains(glm::vec2 p) const {
    return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
  }
};

class Texture;  // owned by the render module

// A sprite: a region of a texture, with optional nine-slice borders (pixels of the source).
struct Sprite {
  std::shared_ptr<Texture> texture;
  glm::vec4 uv{0, 0, 1, 1};      // u0, v0, u1, v1
  glm::vec2 size{0, 0};          // source size in pixels
  glm::vec4 border{0, 0, 0, 0};  // left, top, right, bottom, for nine-slice drawing
  std::string path;              // resource path it was loaded from ("" when generated)
  bool IsValid() const { return texture != nullptr; }
};

enum class FillMethod : uint8_t { None, Horizontal, Vertical, Radial360 };
enum class FillOrigin : uint8_t { Left, Right, Bottom, Top };  // radial: the start edge

// One font of the game, SDF-rendered, with metrics for layout.
struct GlyphMetrics {
  float advance = 0;  // pixels at size 1
};

class Font {
 public:
  virtual ~Font() = default;
  // Width in pixels of a run of UTF-8 text at a pixel size (no tags, no line breaks).
  virtual float MeasureRun(std::string_view utf8, float pixelSize) const = 0;
  virtual float LineHeight(float pixelSize) const = 0;  // ascent + descent + gap, pixels
  virtual float Ascent(float pixelSize) const = 0;
};

class UiPainter {
 public:
  static UiPainter& Get();
  virtual ~UiPainter() = default;

  virtual const Font& DefaultFont() const = 0;
  // The inline icon set of rich text (`<sprite=N>`): index 45 is the coin, 3 the level icon.
  virtual Sprite TextSprite(int index) const = 0;
  virtual int TextSpriteCount() const = 0;

  // Commands, in drawing order.
  virtual void FillRect(const Rect& rect, Color color, float cornerRadius = 0) = 0;
  virtual void DrawSprite(const Sprite& sprite, const Rect& rect, Color tint, bool nineSlice,
                          FillMethod fill = FillMethod::None, FillOrigin origin = FillOrigin::Left,
                          float fillAmount = 1.0f) = 0;
  // A run of text without tags; `baseline` is the left end of its baseline. Bold, outline and
  // shadow give the game's chunky readable look.
  virtual void DrawTextRun(std::string_view utf8, glm::vec2 baseline, float pixelSize, Color color,
                           float outline = 0, Color outlineColor = {0, 0, 0, 1}) = 0;
  // Clip rectangle for what follows (a scroll view or a masked bar); PopClip restores.
  virtual void PushClip(const Rect& rect) = 0;
  virtual void PopClip() = 0;
  // Turns what follows by `degrees` about `pivot` (pixels), clockwise on the screen (y points
  // down): a turned widget is recorded upright and turned here. Turns nest; PopTurn restores.
  // Clip rectangles are not turned.
  virtual void PushTurn(float degrees, glm::vec2 pivot) = 0;
  virtual void PopTurn() = 0;

  // World-space panels (health displays above objects): commands between Begin and End are in
  // the panel's own pixels, placed by `panelToWorld` (a matrix from panel pixels to world units)
  // and drawn with the 3D scene, facing the camera when the caller builds it so.
  virtual void BeginWorldPanel(const glm::mat4& panelToWorld) = 0;
  virtual void EndWorldPanel() = 0;
};

}  // namespace engine
