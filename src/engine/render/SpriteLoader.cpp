/*
 * Turns a sprite path into a Sprite, trying generated sprites before PNG files, and hooks itself
 * into the resource store during static initialisation. A file that can't be resolved or decoded
 * gives null.
 */
#include "engine/render/SpriteLoader.h"

#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/render/UiAtlas.h"
#include "engine/resources/ResourceStore.h"

namespace engine {

std::shared_ptr<Sprite> SpriteLoader::Load(const std::string& path) {
  if (std::shared_ptr<Sprite> generated = UiAtlas::Find(path)) return generated;
  const auto file = ResourceStore::Get().Resolve(path, ".png");
  if (!file) return nullptr;
  Image image = Image::LoadFile(file->string());
  if (!image.IsValid()) return nullptr;
  PremultiplyAlpha(image);
  auto sprite = std::make_shared<Sprite>();
  // The size is copied before the image is moved away below.
  sprite->size = {image.width, image.height};
  sprite->path = path;
  sprite->texture = Texture::FromImage(std::move(image));
  return sprite;
}

void SpriteLoader::PremultiplyAlpha(Image& image) {
  if (image.channels != 4) return;
  for (size_t i = 0; i < image.pixels.size(); i += 4) {
    const unsigned a = image.pixels[i + 3];
    for (size_t c = 0; c < 3; ++c) {
      // Adding 127 rounds to the nearest value: 200 at alpha 128 gives 25727 / 255 = 100, while
      // alpha 255 leaves a channel unchanged.
      image.pixels[i + c] = static_cast<uint8_t>((image.pixels[i + c] * a + 127) / 255);
    }
  }
}

namespace {
const bool registered = [] {
  ResourceStore::Get().RegisterLoader<Sprite>(&SpriteLoader::Load);
  return true;
}();
}  // namespace

}  // namespace engine
