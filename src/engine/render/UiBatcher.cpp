/*
 * Replays recorded UI commands into vertices, indices and batches on the CPU, then uploads a
 * finished stream and draws it batch by batch. Begin() must come first in a frame, then the
 * command lists and world texts, then Draw() for each stream. While building, the current stream,
 * panel, clip stack and turn stack decide where a shape's corners land and which batch it joins.
 * Nothing is reordered among the commands, because later shapes must cover earlier ones. GL
 * objects are created on the first Draw() that has something to show.
 */
#include "engine/render/UiBatcher.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/Camera.h"
#include "engine/render/GlContextEpoch.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/ShaderSources.h"
#include "engine/render/Texture.h"
#include "engine/render/WorldText.h"
#include "engine/scene/SceneObject.h"

namespace engine {
namespace {

constexpr float kWorldTextPixels = 64.0f;  // the pixel size world texts are laid out at

// Red goes in the lowest byte, so on a little-endian machine the bytes lie in memory as R, G, B,
// A, the order the vertex attributes read. Clamping keeps a value above 1 from spilling into the
// next channel; 0.5 becomes 128.
uint32_t Pack(Color c) {
  const auto byte = [](float v) {
    return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a) << 24);
}

// Stands in for a sprite without a texture, so that it draws as its plain tint through the sprite
// program.
Texture* WhiteTexture() {
  static std::shared_ptr<Texture> white = [] {
    Image image(2, 2, 4);
    std::fill(image.pixels.begin(), image.pixels.end(), 255);
    return Texture::FromImage(std::move(image), false);
  }();
  return white.get();
}

// Rectangles that don't overlap give size zero, never a negative one: spans 0..10 and 20..30 give
// x0 = 20, x1 = 10 and width 0.
Rect Intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width);
  const float y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
}

// The part of a rectangle that a horizontal or vertical fill shows.
Rect FillRectOf(const Rect& r, FillMethod method, FillOrigin origin, float amount) {
  amount = std::clamp(amount, 0.0f, 1.0f);
  Rect out = r;
  if (method == FillMethod::Horizontal) {
    out.width = r.width * amount;
    // Filling from the right keeps the right edge fixed: a width of 200 at amount 0.25 leaves 50,
    // starting 150 further right.
    if (origin == FillOrigin::Right) out.x = r.x + r.width - out.width;
  } else if (method == FillMethod::Vertical) {
    out.height = r.height * amount;
    // Any origin other than Top fills from the bottom, including the default Left.
    if (origin != FillOrigin::Top) out.y = r.y + r.height - out.height;
  }
  return out;
}

}  // namespace

void UiBatcher::Stream::Clear() {
  vertices.clear();
  indices.clear();
  batches.clear();
}

void UiBatcher::Begin() {
  screen_.Clear();
  world_.Clear();
  stream_ = &screen_;
  panel_ = nullptr;
  clips_.clear();
  turns_.clear();
}

// Turns come first because they are in the panel's own coordinates. The result's w is dropped, so
// a panel matrix must be affine.
glm::vec3 UiBatcher::Place(glm::vec2 p) const {
  if (!turns_.empty()) p = turns_.back().linear * p + turns_.back().offset;
  if (panel_ == nullptr) return {p, 0.0f};
  return glm::vec3(*panel_ * glm::vec4(p, 0.0f, 1.0f));
}

void UiBatcher::PushTurn(float degrees, glm::vec2 pivot) {
  // Clockwise on the screen with y down: +x turns towards +y.
  const float c = std::cos(glm::radians(degrees)), s = std::sin(glm::radians(degrees));
  const glm::mat2 rotation(c, s, -s, c);  // columns
  // The offset keeps the pivot in place. For 90 degrees about (10, 0) it is (10, -10), and the
  // point (20, 0) goes to (0, 20) + (10, -10) = (10, 10), straight below the pivot.
  Turn turn{rotation, pivot - rotation * pivot};
  if (!turns_.empty()) {
    const Turn& outer = turns_.back();
    // Each entry already contains the turns around it, outer(inner(p)), so Place() needs only the
    // last one and a pop restores the one before.
    turn = {outer.linear * turn.linear, outer.linear * turn.offset + outer.offset};
  }
  turns_.push_back(turn);
}

// Returns the last batch if the new shape can join it, else opens a new one. Call it before
// appending indices, since a new batch starts at the current end of the index list, and add to
// indexCount afterwards. The reference holds only until the next batch is pushed. The texture is
// kept as a bare pointer, so its owner must keep it alive until the stream is drawn.
UiBatcher::Batch& UiBatcher::BatchFor(Paint paint, Texture* texture) {
  Stream& s = *stream_;
  // Clips are in screen pixels and become a scissor box, which has no meaning for shapes placed in
  // the world.
  const bool clipped = !clips_.empty() && panel_ == nullptr;
  const Rect clip = clipped ? clips_.back() : Rect{};
  if (!s.batches.empty()) {
    Batch& last = s.batches.back();
    const bool sameClip =
        last.clipped == clipped &&
        (!clipped || (last.clip.x == clip.x && last.clip.y == clip.y &&
                      last.clip.width == clip.width && last.clip.height == clip.height));
    // Rectangles and text pass no texture, so for them this test always holds and only paint and
    // clip can split a batch.
    const bool sameTexture =
        texture == nullptr || last.texture == nullptr || last.texture == texture;
    if (sameClip && last.paint == paint && sameTexture) {
      if (last.texture == nullptr) last.texture = texture;
      return last;
    }
  }
  Batch b;
  b.paint = paint;
  b.texture = texture;
  b.firstIndex = static_cast<uint32_t>(s.indices.size());
  b.clipped = clipped;
  b.clip = clip;
  s.batches.push_back(b);
  return s.batches.back();
}

void UiBatcher::AddQuad(glm::vec2 p0, glm::vec2 p1, glm::vec4 uv, uint32_t color, uint32_t outline,
                        glm::vec4 params, Paint paint, Texture* texture) {
  Batch& batch = BatchFor(paint, texture);
  Stream& s = *stream_;
  const auto base = static_cast<uint32_t>(s.vertices.size());
  s.vertices.push_back({Place({p0.x, p0.y}), {uv.x, uv.y}, color, outline, params});
  s.vertices.push_back({Place({p1.x, p0.y}), {uv.z, uv.y}, color, outline, params});
  s.vertices.push_back({Place({p1.x, p1.y}), {uv.z, uv.w}, color, outline, params});
  s.vertices.push_back({Place({p0.x, p1.y}), {uv.x, uv.w}, color, outline, params});
  // Two triangles share the diagonal from the first to the third corner: base 8 gives 8, 9, 10 and
  // 8, 10, 11.
  s.indices.insert(s.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  batch.indexCount += 6;
}

void UiBatcher::AddCommands(const UiCommandList& list) {
  for (const UiCommand& c : list.commands()) {
    switch (c.kind) {
      case UiCommand::Kind::Rect:
        AddRect(c);
        break;
      case UiCommand::Kind::Sprite:
        AddSprite(c, list.sprite(c.sprite));
        break;
      case UiCommand::Kind::Text:
        AddText(list.text(c), {c.rect.x, c.rect.y}, c.radius, c.color, c.outline, c.outlineColor);
        break;
      case UiCommand::Kind::PushClip:
        // Each entry is already cut by the ones around it, so a nested clip can never show more
        // than its parent.
        clips_.push_back(clips_.empty() ? c.rect : Intersect(clips_.back(), c.rect));
        break;
      case UiCommand::Kind::PopClip:
        // A pop without a matching push is ignored.
        if (!clips_.empty()) clips_.pop_back();
        break;
      case UiCommand::Kind::PushTurn:
        PushTurn(c.degrees, {c.rect.x, c.rect.y});
        break;
      case UiCommand::Kind::PopTurn:
        if (!turns_.empty()) turns_.pop_back();
        break;
      case UiCommand::Kind::BeginPanel:
        // Points into the list, so it is valid only while this list is being read; the reset after
        // the loop also ends a panel left open.
        panel_ = &list.panel(c.panel);
        stream_ = &world_;
        break;
      case UiCommand::Kind::EndPanel:
        panel_ = nullptr;
        stream_ = &screen_;
        break;
    }
  }
  panel_ = nullptr;
  stream_ = &screen_;
  turns_.clear();  // a list that left a turn open ends with it
}

void UiBatcher::AddRect(const UiCommand& c) {
  const Rect& r = c.rect;
  if (r.width <= 0 || r.height <= 0 || c.color.a <= 0) return;
  const glm::vec2 half(r.width * 0.5f, r.height * 0.5f);
  // A radius beyond half the shorter side is cut to it: 100 by 20 with radius 50 gets 10, a pill
  // shape.
  const float radius = std::clamp(c.radius, 0.0f, std::min(half.x, half.y));
  const float pad = 1.0f;  // room for the anti-aliased edge
  const glm::vec2 center(r.x + half.x, r.y + half.y);
  // The texture coordinates carry the pixel offset from the centre instead of a place in a
  // texture. For 100 by 20 they run from (-51, -11) to (51, 11), while the true edges stay at 50
  // and 10 as given in the params.
  AddQuad(center - half - pad, center + half + pad, glm::vec4(-half - pad, half + pad),
          Pack(c.color), 0, {half, radius, 0}, Paint::Rect, nullptr);
}

void UiBatcher::AddSprite(const UiCommand& c, const Sprite& sprite) {
  if (c.rect.width <= 0 || c.rect.height <= 0 || c.color.a <= 0) return;
  // Tested before the border, so a radial fill stretches the whole sprite even if nine slices were
  // asked for.
  if (c.fill == FillMethod::Radial360) {
    AddRadial(c, sprite);
    return;
  }
  const Rect visible = FillRectOf(c.rect, c.fill, c.origin, c.fillAmount);
  if (visible.width <= 0 || visible.height <= 0) return;
  if (c.nineSlice && sprite.border != glm::vec4(0.0f)) {
    AddNineSlice(c, sprite, visible);
    return;
  }
  Texture* texture = sprite.texture ? sprite.texture.get() : WhiteTexture();
  const glm::vec4& uv = sprite.uv;
  // Texture coordinates follow the position in the full rectangle, so a partial fill crops the
  // picture instead of squeezing it: with u from 0.2 to 0.6, half a fill from the left ends at
  // 0.4.
  const auto u = [&](float x) { return uv.x + (uv.z - uv.x) * (x - c.rect.x) / c.rect.width; };
  const auto v = [&](float y) { return uv.y + (uv.w - uv.y) * (y - c.rect.y) / c.rect.height; };
  AddQuad({visible.x, visible.y}, {visible.x + visible.width, visible.y + visible.height},
          {u(visible.x), v(visible.y), u(visible.x + visible.width), v(visible.y + visible.height)},
          Pack(c.color), 0, {}, Paint::Sprite, texture);
}

void UiBatcher::AddNineSlice(const UiCommand& c, const Sprite& sprite, const Rect& visible) {
  const Rect& r = c.rect;
  glm::vec4 border = sprite.border;  // left, top, right, bottom in source pixels
  // Shrinks the borders when the rectangle is too small for them, but never enlarges them: 20 + 20
  // in a width of 30 gives 0.75, so each side takes 15 and they meet. The floor of 1e-3 avoids
  // dividing by zero when a side has no border.
  const float fit = std::min({1.0f, r.width / std::max(border.x + border.z, 1e-3f),
                              r.height / std::max(border.y + border.w, 1e-3f)});
  const glm::vec4 dst = border * fit;
  const glm::vec2 size = glm::max(sprite.size, glm::vec2(1.0f));
  const glm::vec4& uv = sprite.uv;
  const float du = uv.z - uv.x, dv = uv.w - uv.y;
  const float xs[4] = {r.x, r.x + dst.x, r.x + r.width - dst.z, r.x + r.width};
  const float ys[4] = {r.y, r.y + dst.y, r.y + r.height - dst.w, r.y + r.height};
  // The cuts in the texture use the unscaled border, since shrinking applies only on the screen. A
  // border of 16 in a 64 wide sprite with u from 0 to 0.5 cuts at 0.125.
  const float us[4] = {uv.x, uv.x + du * border.x / size.x, uv.z - du * border.z / size.x, uv.z};
  const float vs[4] = {uv.y, uv.y + dv * border.y / size.y, uv.w - dv * border.w / size.y, uv.w};
  Texture* texture = sprite.texture ? sprite.texture.get() : WhiteTexture();
  const uint32_t color = Pack(c.color);
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      // Crop the cell to the filled part, moving its texture coordinates with it.
      const float x0 = std::max(xs[i], visible.x),
                  x1 = std::min(xs[i + 1], visible.x + visible.width);
      const float y0 = std::max(ys[j], visible.y),
                  y1 = std::min(ys[j + 1], visible.y + visible.height);
      // Besides skipping hidden cells, this protects the divisions below: a cell that passes has
      // cw and ch above zero.
      if (x1 <= x0 || y1 <= y0) continue;
      const auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
      const float cw = xs[i + 1] - xs[i], ch = ys[j + 1] - ys[j];
      const glm::vec4 cellUv(
          lerp(us[i], us[i + 1], (x0 - xs[i]) / cw), lerp(vs[j], vs[j + 1], (y0 - ys[j]) / ch),
          lerp(us[i], us[i + 1], (x1 - xs[i]) / cw), lerp(vs[j], vs[j + 1], (y1 - ys[j]) / ch));
      AddQuad({x0, y0}, {x1, y1}, cellUv, color, 0, {}, Paint::Sprite, texture);
    }
  }
}

// Builds a fan around the centre whose rim follows the rectangle's edge, covering the filled share
// of a full circle.
void UiBatcher::AddRadial(const UiCommand& c, const Sprite& sprite) {
  const float amount = std::clamp(c.fillAmount, 0.0f, 1.0f);
  if (amount <= 0.0f) return;
  const Rect& r = c.rect;
  const glm::vec2 center(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
  const glm::vec2 half(r.width * 0.5f, r.height * 0.5f);
  // Start edge, then clockwise on the screen (y down: growing angles).
  float start = -90.0f;  // top
  if (c.origin == FillOrigin::Right) start = 0.0f;
  if (c.origin == FillOrigin::Bottom) start = 90.0f;
  if (c.origin == FillOrigin::Left) start = 180.0f;
  const float sweep = 360.0f * amount;
  Texture* texture = sprite.texture ? sprite.texture.get() : WhiteTexture();
  const glm::vec4& uv = sprite.uv;
  const auto uvAt = [&](glm::vec2 p) {
    return glm::vec2(uv.x + (uv.z - uv.x) * (p.x - r.x) / r.width,
                     uv.y + (uv.w - uv.y) * (p.y - r.y) / r.height);
  };
  // Points on the rectangle's edge, with the corners included exactly.
  std::vector<float> angles;
  // At most 6 degrees per step: a quarter fill sweeps 90 degrees in 15 steps, giving 16 angles.
  const int steps = std::max(4, static_cast<int>(std::ceil(sweep / 6.0f)));
  for (int i = 0; i <= steps; ++i) angles.push_back(start + sweep * i / steps);
  const float cornerAngle = glm::degrees(std::atan2(half.y, half.x));
  for (float corner : {cornerAngle, 180.0f - cornerAngle, 180.0f + cornerAngle, -cornerAngle}) {
    // The sweep can run past a full turn's usual range, so each corner is also tried shifted by
    // whole turns. Starting at 180 with half a fill covers 180 to 360, and a square's top right
    // corner at -45 is found as 315. Corners exactly on either end are already in the list.
    for (float k = -720.0f; k <= 720.0f; k += 360.0f) {
      if (corner + k > start && corner + k < start + sweep) angles.push_back(corner + k);
    }
  }
  // The corners were appended last; the fan joins neighbours, so they must be in angular order or
  // triangles would overlap.
  std::sort(angles.begin(), angles.end());
  Batch& batch = BatchFor(Paint::Sprite, texture);
  Stream& s = *stream_;
  const uint32_t color = Pack(c.color);
  const glm::vec4 params(0.0f);
  const auto base = static_cast<uint32_t>(s.vertices.size());
  s.vertices.push_back({Place(center), uvAt(center), color, 0, params});
  for (float a : angles) {
    const glm::vec2 dir(std::cos(glm::radians(a)), std::sin(glm::radians(a)));
    // Distance from the centre to the nearer edge line along this direction. With half sizes 50
    // and 20, direction (0.6, 0.8) gives min(83.3, 25) = 25, the point (15, 20) on the bottom
    // edge. A component near zero yields a huge distance, so the other axis decides.
    const float t = std::min(std::abs(dir.x) > 1e-6f ? half.x / std::abs(dir.x) : 1e9f,
                             std::abs(dir.y) > 1e-6f ? half.y / std::abs(dir.y) : 1e9f);
    const glm::vec2 p = center + dir * t;
    s.vertices.push_back({Place(p), uvAt(p), color, 0, params});
  }
  // The rim vertices are base + 1 onwards, so n angles make n - 1 triangles and the last one ends
  // at base + n.
  for (uint32_t i = 1; i < angles.size(); ++i) {
    s.indices.insert(s.indices.end(), {base, base + i, base + i + 1});
    batch.indexCount += 3;
  }
}

void UiBatcher::AddText(std::string_view text, glm::vec2 baseline, float pixelSize, Color color,
                        float outline, Color outlineColor) {
  if (font_ == nullptr || text.empty() || pixelSize <= 0.0f) return;
  if (outline > 0.0f) {
    // A soft drop shadow under outlined text gives the chunky look of the game's labels.
    const float field = SdfFont::OutlineToField(outline, pixelSize);
    const Color shadow(glm::vec3(outlineColor) * 0.6f, outlineColor.a * color.a * 0.6f);
    // At least one pixel, so thin outlines still show a shadow: an outline of 3 drops it 2.4, an
    // outline of 1 drops it 1.
    const glm::vec2 drop(0.0f, std::max(1.0f, outline * 0.8f));
    // Goes in before the text so that it lies underneath. Fill and outline share one colour, which
    // makes the shadow a single silhouette.
    AddTextLayer(text, baseline + drop, pixelSize, Pack(shadow), Pack(shadow), field);
    AddTextLayer(text, baseline, pixelSize, Pack(color), Pack(outlineColor), field);
  } else {
    AddTextLayer(text, baseline, pixelSize, Pack(color), Pack(color), 0.0f);
  }
}

void UiBatcher::AddTextLayer(std::string_view text, glm::vec2 baseline, float pixelSize,
                             uint32_t color, uint32_t outlineColor, float field) {
  // Glyph boxes are in atlas pixels and scale by k, while advance and kerning are relative to the
  // text size and scale by pixelSize. Mixing the two would break the spacing.
  const float k = pixelSize / SdfFont::kAtlasPixelSize;
  float pen = baseline.x;
  uint32_t previous = 0;
  for (size_t i = 0; i < text.size();) {
    // Moves i past the character it reads; the loop has no other step.
    const uint32_t cp = SdfFont::NextCodepoint(text, i);
    if (previous != 0) pen += font_->Kerning(previous, cp) * pixelSize;
    const SdfFont::Glyph& g = font_->GetGlyph(cp);
    // A glyph without width draws nothing but still moves the pen.
    if (g.width > 0) {
      const glm::vec2 p0(pen + g.x0 * k, baseline.y + g.y0 * k);
      const glm::vec2 p1 = p0 + glm::vec2(g.width, g.height) * k;
      AddQuad(p0, p1, g.uv, color, outlineColor, {field, 0, 0, 0}, Paint::Text, nullptr);
    }
    pen += g.advance * pixelSize;
    previous = cp;
  }
}

void UiBatcher::AddWorldTexts(const Camera& camera) {
  auto& texts = RenderRegistry::Get().List<WorldText>();
  const glm::vec3 eye = camera.transform().position();
  std::vector<std::pair<float, WorldText*>> sorted;
  for (WorldText* t : texts) {
    if (!t->text.empty()) {
      sorted.push_back({glm::distance(t->transform().position(), eye), t});
    }
  }
  // Farthest first, because the texts blend without a depth test and nearer ones must cover those
  // behind.
  std::sort(sorted.begin(), sorted.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  stream_ = &world_;
  for (const auto& [distance, t] : sorted) {
    const Transform& facing = t->faceCamera ? camera.transform() : t->transform();
    // Layout happens in pixels and the matrix shrinks it to world units: a size of 0.5 makes one
    // pixel 0.5 / 64 = 0.0078 units.
    const float scale = t->size / kWorldTextPixels;
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(facing.Right() * scale, 0.0f);
    // Text coordinates grow downwards, so the y column points against the object's up.
    m[1] = glm::vec4(-facing.Up() * scale, 0.0f);
    m[2] = glm::vec4(facing.Forward(), 0.0f);
    m[3] = glm::vec4(t->transform().position(), 1.0f);
    // Points at a matrix local to this pass of the loop; AddText() uses it at once through
    // Place(), and it is cleared after the loop.
    panel_ = &m;
    const float width = font_ ? font_->MeasureRun(t->text, kWorldTextPixels) : 0.0f;
    const float capHalf = kWorldTextPixels * 0.36f;
    // Centres the run on the object's position, with the baseline 23.04 pixels below it. The
    // outline is a fraction of the text size here: 0.1 becomes 6.4 pixels.
    AddText(t->text, {-width * 0.5f, capHalf}, kWorldTextPixels, t->color,
            t->outline * kWorldTextPixels, t->outlineColor);
  }
  panel_ = nullptr;
  stream_ = &screen_;
}

void UiBatcher::EnsureGl() {
  // Names made in an earlier GL context mean nothing in a new one, so a changed epoch rebuilds
  // everything.
  if (epoch_ == GlContextEpoch::current() && vao_ != 0) return;
  epoch_ = GlContextEpoch::current();
  const char* const fragments[kPaintCount] = {shaders::kUiSpriteFragment, shaders::kUiRectFragment,
                                              shaders::kUiTextFragment};
  const char* const names[kPaintCount] = {"ui sprite", "ui rect", "ui text"};
  for (int k = 0; k < kPaintCount; ++k) {
    programs_[k].Forget();
    programs_[k].Build(names[k], shaders::kUiVertex, fragments[k]);
  }
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // The vertex array remembers this binding, so it has to be made while vao_ is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  const auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(2);
  // Normalised, so the shader sees each byte as 0 to 1. Attribute numbers and types must match the
  // shared vertex shader.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(Vertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(Vertex, outline)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, params)));
  glBindVertexArray(0);
}

// Deletes nothing, since the objects went with the context; with vao_ at zero the next Draw()
// builds new ones.
void UiBatcher::Forget() {
  for (ShaderProgram& program : programs_) program.Forget();
  vao_ = vbo_ = ibo_ = 0;
  epoch_ = 0;
}

int UiBatcher::Draw(const Stream& stream, const glm::mat4& toClip, glm::vec2 clipScale,
                    int targetHeight) {
  if (stream.indices.empty()) return 0;
  EnsureGl();
  // Uniforms belong to a program, so the matrix is set on each one. If any program is invalid,
  // nothing of the stream is drawn.
  for (ShaderProgram& program : programs_) {
    if (!program.IsValid()) return 0;
    program.Use();
    program.Set("uMatrix", toClip);
  }
  programs_[static_cast<int>(Paint::Sprite)].Set("uTexture", 0);
  programs_[static_cast<int>(Paint::Text)].Set("uFont", 1);
  // The font stays on unit 1 for the whole stream while sprite textures change on unit 0, so text
  // batches need no binding of their own.
  if (font_ != nullptr) font_->atlas()->Bind(1);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stream.vertices.size() * sizeof(Vertex)),
               stream.vertices.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(stream.indices.size() * sizeof(uint32_t)),
               stream.indices.data(), GL_STREAM_DRAW);
  glEnable(GL_BLEND);
  // Expects premultiplied output, so the fragment shaders must multiply the straight vertex
  // colours by alpha themselves.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Order alone decides what covers what. Blending, depth and culling stay as set here on return,
  // so a later pass must choose its own.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  int calls = 0;
  int used = static_cast<int>(Paint::Text);  // the last program made current above
  for (const Batch& b : stream.batches) {
    if (b.indexCount == 0) continue;
    if (static_cast<int>(b.paint) != used) {
      used = static_cast<int>(b.paint);
      programs_[used].Use();
    }
    if (b.paint == Paint::Sprite) (b.texture ? b.texture : WhiteTexture())->Bind(0);
    if (b.clipped) {
      glEnable(GL_SCISSOR_TEST);
      // Rounds outwards so that a fractional clip never loses a partly covered pixel.
      const int x = static_cast<int>(std::floor(b.clip.x * clipScale.x));
      const int y0 = static_cast<int>(std::floor(b.clip.y * clipScale.y));
      const int x1 = static_cast<int>(std::ceil((b.clip.x + b.clip.width) * clipScale.x));
      const int y1 = static_cast<int>(std::ceil((b.clip.y + b.clip.height) * clipScale.y));
      // The scissor box counts from the bottom of the target: for a height of 1080, a clip from y
      // = 100 to 300 starts at 780 and is 200 high.
      glScissor(x, targetHeight - y1, x1 - x, y1 - y0);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    // The offset is in bytes, four per index: firstIndex 30 starts at byte 120.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<size_t>(b.firstIndex) * 4));
    ++calls;
  }
  // A scissor left on would also cut later clears and draws.
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  return calls;
}

}  // namespace engine
