/*
 * Keeps pixels in memory and mirrors them into a GL texture at Bind. Changing the pixels merely
 * raises the dirty flag, which needs no GL context; Bind then compares the context epoch, creates
 * the texture name if there is none, binds it and uploads if dirty.
 */
#include "engine/render/Texture.h"

#include <GLES3/gl3.h>

#include "engine/render/GlContextEpoch.h"

namespace engine {

std::shared_ptr<Texture> Texture::FromImage(Image image, bool smooth) {
  std::shared_ptr<Texture> t(new Texture());
  t->width_ = image.width;
  t->height_ = image.height;
  t->smooth_ = smooth;
  t->image_ = std::move(image);
  return t;
}

std::shared_ptr<Texture> Texture::FromProducer(int width, int height,
                                               std::function<Image()> producer) {
  std::shared_ptr<Texture> t(new Texture());
  t->width_ = width;
  t->height_ = height;
  t->producer_ = std::move(producer);
  return t;
}

Texture::~Texture() {
  // A name from an earlier context may belong to another texture in the current one, so it must
  // not be deleted here.
  if (glId_ != 0 && epoch_ == GlContextEpoch::current()) glDeleteTextures(1, &glId_);
}

const Image& Texture::image() {
  if (producer_ && !image_.IsValid()) image_ = producer_();
  return image_;
}

void Texture::SetImage(Image image) {
  width_ = image.width;
  height_ = image.height;
  image_ = std::move(image);
  // With a producer left in place, the upload would drop the given pixels and a later one would
  // paint the old picture.
  producer_ = nullptr;
  dirty_ = true;
}

void Texture::PixelsChanged() {
  if (producer_) image_ = Image();
  dirty_ = true;
}

void Texture::Bind(int unit) {
  if (epoch_ != GlContextEpoch::current()) {
    glId_ = 0;  // made in a context that is gone
    epoch_ = GlContextEpoch::current();
    dirty_ = true;
  }
  glActiveTexture(GL_TEXTURE0 + unit);
  if (glId_ == 0) glGenTextures(1, &glId_);
  glBindTexture(GL_TEXTURE_2D, glId_);
  if (dirty_) Upload();
}

void Texture::Upload() {
  const Image& img = image();
  dirty_ = false;
  if (!img.IsValid()) return;
  const GLenum format = img.channels == 1 ? GL_R8 : GL_RGBA8;
  const GLenum layout = img.channels == 1 ? GL_RED : GL_RGBA;
  // Rows are tightly packed. With GL's default alignment of 4, a one-channel image 5 pixels wide
  // would be read as 8-byte rows.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), img.width, img.height, 0, layout,
               GL_UNSIGNED_BYTE, img.pixels.data());
  const bool mips = smooth_ && img.channels == 4;
  if (mips) glGenerateMipmap(GL_TEXTURE_2D);
  // A mipmap filter on a texture without mip levels would make it incomplete, so one-channel
  // images use plain GL_LINEAR.
  const GLint minFilter = !smooth_ ? GL_NEAREST : (mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth_ ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // The driver keeps its own copy: painted pixels are painted again if ever needed.
  if (producer_) image_ = Image();
}

}  // namespace engine
