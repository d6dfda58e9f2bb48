/*
 * Connects the settings screen's controls to the services behind them. The codecs let scene data
 * fill the list of switches. Init then binds the listeners and sets the switches from the saved
 * settings, so a loaded value and a tap go through the same handlers. Sound and Vibrate each fade
 * their switch's images and hand the value on. Accept and the level buttons leave the screen
 * through the UI manager.
 */
#include "game/ui/UISettings.h"

#include "engine/platform/Vibration.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/tween/Tween.h"
#include "game/core/GameManager.h"
#include "game/presentation/AudioManager.h"
#include "game/ui/MusicSwitch.h"
#include "game/ui/StructFields.h"
#include "game/ui/UIFeedback.h"
#include "game/ui/UIManager.h"

namespace engine {

template <>
struct FieldCodec<game::UISettings::ToggleData> {
  static bool Read(const Json& j, game::UISettings::ToggleData& out, LoadContext& ctx) {
    return game::StructFields::Read(j, ctx,
                                    {{"name", game::StructFields::Member(out.name)},
                                     {"backgroundOn", game::StructFields::Member(out.backgroundOn)},
                                     {"handleOn", game::StructFields::Member(out.handleOn)},
                                     {"toggle", game::StructFields::Member(out.toggle)}});
  }
};

// "Settings.toggleData[1]" names the switch itself.
template <>
struct FieldObject<std::vector<game::UISettings::ToggleData>> {
  // An index past the end, or an entry without a toggle, gives null instead of an object.
  static SceneObject* Get(const std::vector<game::UISettings::ToggleData>& entries, size_t index) {
    if (index >= entries.size() || !entries[index].toggle) return nullptr;
    return &entries[index].toggle->object();
  }
  static constexpr bool kIsReference = true;
};

}  // namespace engine

namespace game {

LANEFALL_COMPONENT(UISettings, r.Field("anim", &UISettings::anim)
                                   .Field("accept", &UISettings::accept)
                                   .Field("toggleData", &UISettings::toggleData)
                                   .Field("level1", &UISettings::level1)
                                   .Field("level16", &UISettings::level16)
                                   .Field("level31", &UISettings::level31));

// The negative check comes first because toggleData is indexed directly afterwards. With a list of
// one entry, Switch(1) gives null and Init leaves that switch unbound.
engine::ui::Toggle* UISettings::Switch(int index) const {
  if (index < 0 || index >= static_cast<int>(toggleData.size())) return nullptr;
  return toggleData[index].toggle.get();
}

// Meant to run once: each run adds its listeners again.
void UISettings::Init() {
  if (!anim) anim = GetComponent<engine::Animator>();
  if (accept) accept->onClick.AddListener([this] { Accept(); });
  if (engine::ui::Toggle* sound = Switch(kSoundSwitch)) {
    sound->onValueChanged.AddListener([this](bool on) { Sound(on); });
  }
  if (engine::ui::Toggle* vibration = Switch(kVibrationSwitch)) {
    vibration->onValueChanged.AddListener([this](bool on) { Vibrate(on); });
  }
  // This has to follow the binding above: setting a switch before its listener is there would move
  // the toggle without telling Sound or Vibrate.
  if (GameManager* gm = GameManager::Instance()) {
    if (engine::ui::Toggle* sound = Switch(kSoundSwitch)) sound->SetIsOn(gm->Sound());
    if (engine::ui::Toggle* vibration = Switch(kVibrationSwitch)) vibration->SetIsOn(gm->Vibrate());
  }
  if (level1) level1->onClick.AddListener([this] { Level1(); });
  if (level16) level16->onClick.AddListener([this] { Level16(); });
  if (level31) level31->onClick.AddListener([this] { Level31(); });
}

// The state change is delayed by kCloseDelay, which leaves the "Close" animation half a second to
// play before the menu comes.
void UISettings::Accept() {
  UIFeedback::Vibrate();
  UIFeedback::Sound(SFX::ACCEPT);
  if (anim) anim->Play("Close");
  if (UIManager* ui = UIManager::Instance()) ui->UIState(UISTATE::MENU, kCloseDelay);
}

// The index must not be negative, as only the upper end is checked here; both callers pass one of
// the switch constants. The "on" images go to alpha 1 for on and 0 for off.
void UISettings::FadeSwitch(int index, bool active) {
  if (index >= static_cast<int>(toggleData.size())) return;
  const float alpha = active ? 1.0f : 0.0f;
  ToggleData& data = toggleData[index];
  if (data.handleOn) engine::Tween::Fade(*data.handleOn, alpha, kFadeTime);
  if (data.backgroundOn) engine::Tween::Fade(*data.backgroundOn, alpha, kFadeTime);
}

// MuteSound takes the opposite sense: a switch turned on arrives as true and is passed as false.
// The press feedback comes first, before the mute changes.
void UISettings::Sound(bool active) {
  if (object().ActiveInHierarchy()) UIFeedback::Press();
  FadeSwitch(kSoundSwitch, active);
  if (AudioManager* audio = AudioManager::Instance()) audio->MuteSound(!active);
  MusicSwitch::Apply();  // sound back on keeps the music off when the music setting is off
}

void UISettings::Vibrate(bool active) {
  // Before the switch changes: turning vibration off is still felt, turning it on is not.
  if (object().ActiveInHierarchy()) UIFeedback::Press();
  // The value goes to two places: the game manager's setting, which Init reads back, and the
  // engine's own switch, which is set even when there is no game manager.
  FadeSwitch(kVibrationSwitch, active);
  if (GameManager* gm = GameManager::Instance()) gm->SetVibrate(active);
  engine::Vibration::SetEnabled(active);
}

void UISettings::Level1() {
  JumpToLevel(1);
}
void UISettings::Level16() {
  JumpToLevel(16);
}
void UISettings::Level31() {
  JumpToLevel(31);
}

// The level number is set before the transition starts because the reload behind the fade loads
// whatever level is saved by then. Level16, for instance, sets 16 and then starts the fade.
void UISettings::JumpToLevel(int32_t level) {
  UIFeedback::Vibrate();
  UIFeedback::Sound(SFX::ACCEPT);
  if (GameManager* gm = GameManager::Instance()) gm->SetLevel(level);
  if (UIManager* ui = UIManager::Instance()) ui->StartTransition(0.0f, true);
}

void UISettings::DisableUI() {
  object().SetActive(false);
}

}  // namespace game
