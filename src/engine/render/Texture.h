// Texture: an image that the GPU samples, uploaded when first drawn.
//
// Textures work without a GL context: sprites load and measure in headless runs, and their
// pixels reach the GPU only when something is drawn. Pixels given as an image stay in memory
// too, for a new context to take them again. A texture may instead be made from a producer that
// paints its pixels (the generated UI sheet, a font's glyphs): those are let go once they are
// on the GPU and painted again only when a new context, or a change, needs them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/render/Image.h"

namespace engine {

class Texture {
 public:
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  ~Texture();

  static std::shared_ptr<Texture> FromImage(Image image, bool smooth = true);
  static std::shared_ptr<Texture> FromProducer(int width, int height,
                                               std::function<Image()> producer);

  int width() const { return width_; }
  int height() const { return height_; }
  // The pixels (painted now if they come from a producer and are not in memory).
  const Image& image();
  // Replaces the pixels; the GPU copy follows at the next Bind.
  void SetImage(Image image);
  // The producer would paint other pixels now: the GPU copy is painted again at the next Bind.
  void PixelsChanged();

  // Render module: binds to a texture unit, uploading first when needed. Needs a GL context.
  void Bind(int unit);

 private:
  Texture() = default;
  void Upload();

  int width_ = 0;
  int height_ = 0;
  bool smooth_ = true;
  Image image_;
  std::function<Image()> producer_;
  uint32_t glId_ = 0;
  uint32_t epoch_ = 0;  // the context glId_ belongs to
  bool dirty_ = true;
};

}  // namespace engine
