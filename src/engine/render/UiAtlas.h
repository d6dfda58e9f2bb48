// UiAtlas: one texture holding every generated UI image — the text icons and the white UI
// sprites — so that a whole screen of them draws in a single call.
//
// The icons fill a grid of TextIcons::kCellSize cells at the top; the UI sprites are packed in
// rows below. The pixels are painted the first time the texture is uploaded or read, so runs
// that never draw never paint.
#pragma once

#include <memory>
#include <string>

#include "engine/render/Texture.h"
#include "engine/render/UiPainter.h"

namespace engine {

class UiAtlas {
 public:
  static constexpr int kWidth = 1024;
  static constexpr int kGap = 4;  // empty pixels around each image, so neighbours never bleed

  static std::shared_ptr<Texture> texture();
  static Sprite Icon(int index);  // invalid outside the icon set
  // A generated UI sprite by path ("Sprites/UI/Button"); null when there is none.
  static std::shared_ptr<Sprite> Find(const std::string& path);

  static int height();   // icons plus the rows of packed sprites
  static Image Paint();  // the whole atlas, premultiplied RGBA
};

}  // namespace engine
