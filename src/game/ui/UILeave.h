// UILeave: asks whether to leave the game. The escape key on the menu opens it over the menu;
// confirm quits at once, cancel (or escape again) returns to the menu.
//
// The opening animation plays on every showing: showing switches the animator on, and the
// animation's end event calls AnimationDone, which switches it off. Cancel plays "Close" and
// the menu state follows a third of a second later.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"

namespace game {

class UILeave : public engine::Component {
 public:
  engine::Ref<engine::Animator> anim;  // taken from the screen's own object
  engine::Ref<engine::ui::Button> cancel, confirm;

  static constexpr float kCloseDelay = 0.33f;  // real seconds from cancel to the menu

  void AnimationDone();
  void Cancel();
  void Confirm();

  void OnCreate() override;
  void OnEnable() override;
};

}  // namespace game
