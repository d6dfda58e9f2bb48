// UIPrepScreen: the preparation screen between the menu and the battle. The player looks over
// the battlefield (the camera rig pans and zooms while this state is on) and then starts the
// battle or goes back home. Multi-touch input is on only while it is shown: both ways out
// switch it off.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"

namespace game {

class UIPrepScreen : public engine::Component {
 public:
  engine::Ref<engine::ui::Button> battle, home;

  void Battle();
  void Home();

  void OnFirstFrame() override;
};

}  // namespace game
