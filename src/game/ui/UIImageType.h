// UIImageType: gives the Image on its object its drawing kind (nine-slice or filled) from a
// template. In a template "type" names the component, so the image's own kind is named here:
//
//   { "type": "Image", "sprite": {"sprite": "Sprites/UI/Panel"} },
//   { "type": "UIImageType", "imageType": "Sliced" }
//
// It applies the kind when its object is created, before the image is first drawn.
#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/Image.h"

namespace game {

class UIImageType : public engine::Component {
 public:
  engine::ui::ImageType imageType = engine::ui::ImageType::Simple;

  void OnCreate() override;
};

}  // namespace game
