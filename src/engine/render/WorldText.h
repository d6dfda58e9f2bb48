// WorldText: a text label in the world (factors like "x2", numbers above objects).
//
// The text is centred on its object's position. By default it faces the camera, upright on
// the screen; with `faceCamera` false it lies in its object's own XY plane. It draws over the
// 3D scene at the window's full sharpness (below the screen UI), farther labels first.
#pragma once

#include <string>

#include "engine/render/Color.h"
#include "engine/scene/Component.h"

namespace engine {

class WorldText : public Component {
 public:
  std::string text;
  float size = 0.3f;  // height of the font's em, world units
  Color color{1.0f};
  float outline = 0.12f;  // fraction of the size
  Color outlineColor = Rgb(0x203050);
  bool faceCamera = true;

  void OnEnable() override;
  void OnDisable() override;
  ~WorldText() override;

 private:
  bool registered_ = false;
};

}  // namespace engine
