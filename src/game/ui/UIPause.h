// UIPause: the pause screen of a running level: sound, music and vibration switches, home
// (abandon the level) and resume, which counts "3", "2", "1" in real time before play goes on.
//
// The UI manager opens it (the HUD's pause button, or the app being hidden during play): it
// calls Init once, EnableUI on each showing, and stops time. Everything here runs on real time,
// so it works while the time scale is 0; both ways out set the time scale back to 1.
//
// The sound and vibration switches forward to the settings screen's switches, which apply and
// save the setting; the music switch mutes or unmutes the music and saves the music setting.
#pragma once

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace game {

class UIPause : public engine::Component {
 public:
  // One switch: the toggle, its knob (moved sideways) and the background shown while on.
  struct ToggleData {
    std::string name;  // the template's label for the entry
    engine::Ref<engine::SceneObject> handle;
    engine::Ref<engine::ui::Image> backgroundOn;
    engine::Ref<engine::ui::Toggle> toggle;
  };

  static constexpr int kSoundSwitch = 0;
  static constexpr int kMusicSwitch = 1;
  static constexpr int kVibrationSwitch = 2;
  static constexpr float kHandleX = 22.5f;       // the knob's local x while on (−22.5 while off)
  static constexpr float kSwitchTime = 0.3f;     // real seconds of the switch animations
  static constexpr float kCountdownLead = 0.5f;  // real seconds from resume to "3"
  static constexpr float kCountdownStep = 1.0f;  // real seconds per number

  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::ui::Button> resume, home;
  std::vector<ToggleData> toggleData;  // 0: sound, 1: music, 2: vibration
  engine::Ref<engine::ui::Text> countdown;
  engine::RoutineHandle UnPause;  // the running countdown, if any

  void Init();
  void EnableUI();
  void Resume();
  void Home();
  void Sound(bool active);
  void Music(bool active);
  void Vibrate(bool active);

  bool CountingDown() const { return !UnPause.IsNull(); }

 private:
  engine::Routine _UnPause();
  void StopCountdown();
  void Count(const char* number);
  void MoveSwitch(int index, bool active);
  engine::ui::Toggle* Switch(int index) const;
  static void ForwardToSettings(int settingsIndex, bool active);
};

}  // namespace game
