// UIDialNeedle: draws the win screen's needle as a row of dots from the hub to the tip.
//
// Widgets are drawn upright, so a turned image cannot show the needle's angle; the dots are
// placed along it instead each frame. The object this sits on is the needle the win screen
// turns (about the depth axis, 0 pointing up, positive to the left); the dots are siblings
// of it, the first at the hub and the last at `length` canvas units out.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"

namespace game {

class UIDialNeedle : public engine::Component {
 public:
  std::vector<engine::Ref<engine::ui::RectTransform>> dots;  // hub first
  float length = 180.0f;                                     // canvas units, hub to tip

  void OnEnable() override;
  void OnFrame() override;

 private:
  void PlaceDots();
};

}  // namespace game
