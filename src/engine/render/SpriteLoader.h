// SpriteLoader: the resource store's loader for Sprite ({"sprite": "Sprites/UI/Button"}).
//
// A path names a generated sprite (UiAtlas: the UI sprites and the icons) or a PNG file under
// assets/
// ("<path>.png"); PNG pixels are premultiplied by alpha at load, as the renderer draws them.
// The loader is registered with the resource store when the program starts.
#pragma once

#include <memory>
#include <string>

#include "engine/render/Image.h"
#include "engine/render/UiPainter.h"

namespace engine {

class SpriteLoader {
 public:
  static std::shared_ptr<Sprite> Load(const std::string& path);  // null when missing
  static void PremultiplyAlpha(Image& image);
};

}  // namespace engine
