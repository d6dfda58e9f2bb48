// UITransition: the full-screen fade that every level reload after start-up passes through.
//
// The reload routine fades to opaque (0.3 s), reloads the level behind the fade, sends the UI
// manager to the menu, or to the level-up screen when the experience has reached the
// requirement, and fades back out (0.7 s), hiding itself at the end. The state routine does the
// same around a plain state change, without a load. Both run on real time, so they work while
// the time scale is 0. The UI manager shows the screen and starts the reload routine on it
// (UIManager::StartTransition).
#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "game/core/Const.h"

namespace game {

class UITransition : public engine::Component {
 public:
  engine::Ref<engine::ui::Image> background;  // its alpha is the fade

  static constexpr float kFadeIn = 0.3f;   // real seconds
  static constexpr float kSettle = 0.1f;   // real seconds for the next state behind the fade
  static constexpr float kFadeOut = 0.7f;  // real seconds
  static constexpr float kStateFadeOut = 0.3f;

  // The reload routine; `retry` is passed on to the level load, which loads the level of the
  // saved level number either way.
  engine::Routine _StartTransition(float delay, bool retry);
  engine::Routine _StartTransition(UISTATE state);  // a state change behind the fade
  void StartTransition(bool retry, float delay);    // starts the reload routine here
  void StartTransition(UISTATE state);              // starts the state routine here

 private:
  void FadeOutAndHide(float duration);
};

}  // namespace game
