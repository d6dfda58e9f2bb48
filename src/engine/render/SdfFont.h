// SdfFont: a TrueType font drawn from a signed-distance-field glyph atlas.
//
// Metrics come straight from the font file, so layout works in headless runs without any
// rasterising. Glyphs are rasterised into the atlas the first time they are drawn (ASCII at
// once when the atlas is first needed). The distance field keeps text sharp at every size and
// gives outlines and shadows for free.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/render/Texture.h"
#include "engine/render/UiPainter.h"

namespace engine {

class SdfFont : public Font {
 public:
  static constexpr float kAtlasPixelSize = 48.0f;  // glyph size rasterised into the atlas
  static constexpr int kPadding = 8;               // atlas pixels of distance field around glyphs
  static constexpr int kAtlasSize = 1024;

  // A glyph placed in the atlas. Offsets and sizes are atlas pixels (at kAtlasPixelSize).
  struct Glyph {
    float advance = 0;     // pixels at size 1
    float x0 = 0, y0 = 0;  // top-left of the quad relative to the pen on the baseline
    float width = 0, height = 0;
    glm::vec4 uv{0, 0, 0, 0};  // u0, v0, u1, v1 in the atlas; empty for blanks
  };

  // Null (after a warning) when the file is missing or is not a font, or when its tables do
  // not fit in it (a truncated or damaged file; see FontTables).
  static std::unique_ptr<SdfFont> Load(const std::string& file);
  ~SdfFont() override;

  float MeasureRun(std::string_view utf8, float pixelSize) const override;
  float LineHeight(float pixelSize) const override;
  float Ascent(float pixelSize) const override;
  float Descent(float pixelSize) const;                // below the baseline, positive
  float Kerning(uint32_t left, uint32_t right) const;  // pixels at size 1

  const Glyph& GetGlyph(uint32_t codepoint);  // rasterises it when new
  std::shared_ptr<Texture> atlas();           // one channel, distance 0.5 on the outline
  // The distance-field units one screen pixel of outline is worth at a pixel size.
  static float OutlineToField(float outlinePixels, float pixelSize);

  // Reads one UTF-8 code point at `i` and moves past it; invalid bytes read as U+FFFD.
  static uint32_t NextCodepoint(std::string_view utf8, size_t& i);

 private:
  struct Impl;
  explicit SdfFont(std::unique_ptr<Impl> impl);
  float Advance(uint32_t codepoint) const;

  std::unique_ptr<Impl> impl_;
  mutable std::unordered_map<uint32_t, float> advances_;
  mutable std::unordered_map<uint64_t, float> kerning_;  // by (left << 32 | right)
  std::unordered_map<uint32_t, Glyph> glyphs_;
};

}  // namespace engine
