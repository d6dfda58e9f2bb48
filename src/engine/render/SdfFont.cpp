/*
 * Keeps a font file's bytes in memory, measures text from its metrics and packs glyph distance
 * fields into one atlas image. Load sets up the parser state that every later call reads.
 * Measuring goes through advances and kerning cached at size 1 and scaled at the end, and needs no
 * atlas. Drawing goes through GetGlyph, which has the atlas made if there is none and copies each
 * new glyph into the image behind the texture.
 */
#include "engine/render/SdfFont.h"

#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/log/Log.h"
#include "engine/render/FontTables.h"

namespace engine {

struct SdfFont::Impl {
  // The parser state in info points into these bytes, so they must stay unchanged for as long as
  // the font lives.
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  float unitScale = 0;  // font units → pixels at size 1
  int ascent = 0, descent = 0, lineGap = 0;
  // Atlas packing: shelves from the top.
  std::shared_ptr<Texture> atlas;
  // The glyphs drawn so far; the atlas texture copies them only to upload them.
  std::shared_ptr<Image> pixels;
  int penX = 1, penY = 1, shelfHeight = 0;
};

std::unique_ptr<SdfFont> SdfFont::Load(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  auto impl = std::make_unique<Impl>();
  impl->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // The parser trusts the file's offsets: a damaged font is refused before it reads any.
  if (const std::string problem = FontTables::Problem(impl->data); !problem.empty()) {
    Log::Warning("cannot read the font " + file + ": " + problem);
    return nullptr;
  }
  if (stbtt_InitFont(&impl->info, impl->data.data(),
                     stbtt_GetFontOffsetForIndex(impl->data.data(), 0)) == 0) {
    Log::Warning("cannot read the font " + file);
    return nullptr;
  }
  // At this scale ascent minus descent is one pixel, so a pixel size means that height, not the em
  // square.
  impl->unitScale = stbtt_ScaleForPixelHeight(&impl->info, 1.0f);
  stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
  return std::unique_ptr<SdfFont>(new SdfFont(std::move(impl)));
}

SdfFont::SdfFont(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SdfFont::~SdfFont() = default;

uint32_t SdfFont::NextCodepoint(std::string_view s, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  // The lead byte's top bits give the number of bytes that follow: 0xE2 >> 4 is 14, so two. A
  // stray continuation byte gives -1.
  int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  if (extra < 0 || i + extra >= s.size()) {
    // Only one byte is skipped on bad input, so reading picks up again at the next byte and always
    // moves forward.
    ++i;
    return 0xFFFD;
  }
  // The mask keeps the lead byte's payload. E2 82 AC gives 2, then 0x82, then 0x20AC.
  uint32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
  for (int k = 1; k <= extra; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  i += extra + 1;
  return cp;
}

float SdfFont::Advance(uint32_t codepoint) const {
  auto it = advances_.find(codepoint);
  if (it != advances_.end()) return it->second;
  int advance = 0, bearing = 0;
  stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(codepoint), &advance, &bearing);
  const float a = advance * impl_->unitScale;
  advances_[codepoint] = a;
  return a;
}

float SdfFont::Kerning(uint32_t left, uint32_t right) const {
  // The order of the pair matters: "AV" and "VA" have separate entries.
  const uint64_t key = (static_cast<uint64_t>(left) << 32) | right;
  auto it = kerning_.find(key);
  if (it != kerning_.end()) return it->second;
  const float k =
      stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(left), static_cast<int>(right)) *
      impl_->unitScale;
  kerning_[key] = k;
  return k;
}

float SdfFont::MeasureRun(std::string_view utf8, float pixelSize) const {
  float width = 0;
  uint32_t previous = 0;
  for (size_t i = 0; i < utf8.size();) {
    const uint32_t cp = NextCodepoint(utf8, i);
    if (previous != 0) width += Kerning(previous, cp);
    width += Advance(cp);
    previous = cp;
  }
  return width * pixelSize;
}

float SdfFont::LineHeight(float pixelSize) const {
  // Descent is negative in font units for what lies below the baseline, so subtracting it adds to
  // the height.
  return (impl_->ascent - impl_->descent + impl_->lineGap) * impl_->unitScale * pixelSize;
}

float SdfFont::Ascent(float pixelSize) const {
  return impl_->ascent * impl_->unitScale * pixelSize;
}

float SdfFont::Descent(float pixelSize) const {
  return -impl_->descent * impl_->unitScale * pixelSize;
}

float SdfFont::OutlineToField(float outlinePixels, float pixelSize) {
  constexpr float kFieldPerAtlasPixel = 16.0f / 255.0f;  // pixel_dist_scale ÷ 255
  const float atlasPixels = outlinePixels * kAtlasPixelSize / std::max(pixelSize, 1.0f);
  // An outline of 2 pixels at size 24 is 4 atlas pixels, about 0.25 of the field. The cap keeps
  // the outline's edge above zero, where the field has run out.
  return std::min(atlasPixels * kFieldPerAtlasPixel, 0.45f);
}

std::shared_ptr<Texture> SdfFont::atlas() {
  Impl& m = *impl_;
  if (!m.atlas) {
    m.pixels = std::make_shared<Image>(kAtlasSize, kAtlasSize, 1);
    // The producer shares ownership of the image, so it can still deliver pixels after the font is
    // gone. The atlas must be set before the loop below, as GetGlyph calls back here while it is
    // null.
    m.atlas =
        Texture::FromProducer(kAtlasSize, kAtlasSize, [pixels = m.pixels] { return *pixels; });
    for (uint32_t cp = 32; cp < 127; ++cp) GetGlyph(cp);
  }
  return m.atlas;
}

const SdfFont::Glyph& SdfFont::GetGlyph(uint32_t codepoint) {
  auto it = glyphs_.find(codepoint);
  if (it != glyphs_.end()) return it->second;
  Impl& m = *impl_;
  if (!m.atlas) atlas();
  Glyph g;
  g.advance = Advance(codepoint);
  const float scale = m.unitScale * kAtlasPixelSize;
  int w = 0, h = 0, xoff = 0, yoff = 0;
  // The field falls by 16 per atlas pixel from 128 on the outline, so it reaches 0 after 8 pixels,
  // which is kPadding. Change these together with kFieldPerAtlasPixel. Blanks give null and keep
  // only their advance.
  unsigned char* sdf = stbtt_GetCodepointSDF(&m.info, scale, static_cast<int>(codepoint), kPadding,
                                             128, 16.0f, &w, &h, &xoff, &yoff);
  if (sdf != nullptr) {
    // A glyph that would cross the right edge opens a new shelf below the tallest one of this
    // shelf: at penX 1000 a width of 30 needs 1031 of 1024.
    if (m.penX + w + 1 > kAtlasSize) {
      m.penX = 1;
      m.penY += m.shelfHeight + 1;
      m.shelfHeight = 0;
    }
    if (m.penY + h + 1 <= kAtlasSize) {
      for (int y = 0; y < h; ++y) {
        std::copy_n(sdf + y * w, w, m.pixels->At(m.penX, m.penY + y));
      }
      g.x0 = static_cast<float>(xoff);
      g.y0 = static_cast<float>(yoff);
      g.width = static_cast<float>(w);
      g.height = static_cast<float>(h);
      const float inv = 1.0f / kAtlasSize;
      g.uv = {m.penX * inv, m.penY * inv, (m.penX + w) * inv, (m.penY + h) * inv};
      m.penX += w + 1;
      m.shelfHeight = std::max(m.shelfHeight, h);
      m.atlas->PixelsChanged();
    } else {
      Log::Warning("the font atlas is full; a glyph is left out");
    }
    stbtt_FreeSDF(sdf, nullptr);
  }
  // A glyph that found no room is stored too, with zero size, so it is not tried again. References
  // handed out stay valid as the map grows.
  return glyphs_[codepoint] = g;
}

}  // namespace engine
