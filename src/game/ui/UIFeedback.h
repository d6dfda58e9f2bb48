// UIFeedback: what a press on a screen feels like: a sound effect and a short vibration.
//
//   UIFeedback::Press();              // the accept sound, then 25 ms of vibration
//   UIFeedback::Press(SFX::DECLINE);
//   UIFeedback::Sound(SFX::WIN);      // a sound alone
//   UIFeedback::Vibrate();            // a vibration alone (25 ms unless told otherwise)
//
// The vibration honours the player's vibration switch (the device service is switched off with
// it); a sound before the audio preload has run plays nothing.
#pragma once

#include "game/core/Const.h"

namespace game {

class UIFeedback {
 public:
  UIFeedback() = delete;

  static constexpr int kPressVibration = 25;  // milliseconds

  static void Sound(SFX sfx);
  static void Vibrate(int milliseconds = kPressVibration);
  static void Press(SFX sfx = SFX::ACCEPT);
};

}  // namespace game
