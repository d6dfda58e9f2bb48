// UISettings: the settings screen: the sound and vibration switches, three buttons that jump
// to level 1, 16 or 31, and accept, which closes it (the escape key does the same).
//
// Init (run by the start-up sequence once the record is loaded) binds the switches and sets
// them to the saved settings; a saved value that differs from the template's starting state
// (on) is applied through the switch's listener then. Every change is saved at once. Feedback
// (the accept sound, 25 ms of vibration) comes only while the screen is shown, so a change
// forwarded by the pause screen applies silently.
#pragma once

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"

namespace game {

class UISettings : public engine::Component {
 public:
  // One switch: the toggle and the two images that fade in while it is on.
  struct ToggleData {
    std::string name;  // the template's label for the entry
    engine::Ref<engine::ui::Image> backgroundOn;
    engine::Ref<engine::ui::Image> handleOn;
    engine::Ref<engine::ui::Toggle> toggle;
  };

  static constexpr int kSoundSwitch = 0;
  static constexpr int kVibrationSwitch = 1;
  static constexpr float kFadeTime = 0.3f;    // seconds of the switch images' fades
  static constexpr float kCloseDelay = 0.5f;  // real seconds from accept to the menu

  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::ui::Button> accept;
  std::vector<ToggleData> toggleData;  // 0: sound, 1: vibration
  engine::Ref<engine::ui::Button> level1, level16, level31;

  void Init();
  void Accept();
  void Sound(bool active);
  void Vibrate(bool active);
  void Level1();
  void Level16();
  void Level31();
  void DisableUI();  // hides the screen; nothing calls it

  // The switch at `index`, or null.
  engine::ui::Toggle* Switch(int index) const;

 private:
  void JumpToLevel(int32_t level);
  void FadeSwitch(int index, bool active);
};

}  // namespace game
