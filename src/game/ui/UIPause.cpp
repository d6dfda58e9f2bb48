/*
 * Drives the pause screen: three switches and two ways back out. Init wires the controls and
 * copies the current settings into the switches, and EnableUI clears what an earlier countdown
 * left behind. Resume starts the _UnPause routine, whose handle in UnPause also tells whether a
 * countdown is running; Home stops that routine and hands over to the transition. The switch
 * handlers apply a setting only while the screen is active, but they move the knob in either case.
 */
#include "game/ui/UIPause.h"

#include "engine/resources/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "game/core/GameManager.h"
#include "game/ui/MusicSwitch.h"
#include "game/ui/StructFields.h"
#include "game/ui/UIFeedback.h"
#include "game/ui/UIManager.h"
#include "game/ui/UISettings.h"

namespace engine {

// Reads one toggleData entry by its keys, which must match those in the template.
template <>
struct FieldCodec<game::UIPause::ToggleData> {
  static bool Read(const Json& j, game::UIPause::ToggleData& out, LoadContext& ctx) {
    using game::StructFields;
    return StructFields::Read(j, ctx,
                              {{"name", StructFields::Member(out.name)},
                               {"handle", StructFields::Member(out.handle)},
                               {"backgroundOn", StructFields::Member(out.backgroundOn)},
                               {"toggle", StructFields::Member(out.toggle)}});
  }
};

// "Pause.toggleData[1]" names the switch itself.
template <>
struct FieldObject<std::vector<game::UIPause::ToggleData>> {
  // Returns null for an index past the end or an entry without a toggle.
  static SceneObject* Get(const std::vector<game::UIPause::ToggleData>& entries, size_t index) {
    if (index >= entries.size() || !entries[index].toggle) return nullptr;
    return &entries[index].toggle->object();
  }
  static constexpr bool kIsReference = true;
};

}  // namespace engine

namespace game {

LANEFALL_COMPONENT(UIPause, r.Field("anim", &UIPause::anim)
                                .Field("resume", &UIPause::resume)
                                .Field("home", &UIPause::home)
                                .Field("toggleData", &UIPause::toggleData)
                                .Field("countdown", &UIPause::countdown));

namespace Wait = engine::Wait;

// Callers must test the result: it is null for an index outside the list and for an unset toggle.
engine::ui::Toggle* UIPause::Switch(int index) const {
  if (index < 0 || index >= static_cast<int>(toggleData.size())) return nullptr;
  return toggleData[index].toggle.get();
}

void UIPause::Init() {
  if (!anim) anim = GetComponent<engine::Animator>();
  if (resume) resume->onClick.AddListener([this] { Resume(); });
  if (home) home->onClick.AddListener([this] { Home(); });
  if (engine::ui::Toggle* sound = Switch(kSoundSwitch)) {
    sound->onValueChanged.AddListener([this](bool on) { Sound(on); });
  }
  if (engine::ui::Toggle* music = Switch(kMusicSwitch)) {
    music->onValueChanged.AddListener([this](bool on) { Music(on); });
  }
  if (engine::ui::Toggle* vibration = Switch(kVibrationSwitch)) {
    vibration->onValueChanged.AddListener([this](bool on) { Vibrate(on); });
  }
  // Start from the settings as they are: the settings screen's two switches, and the saved
  // music setting (the settings screen has no music switch).
  UIManager* ui = UIManager::Instance();
  const UISettings* settings = ui ? ui->uiSettings.get() : nullptr;
  if (settings) {
    const engine::ui::Toggle* sound = settings->Switch(UISettings::kSoundSwitch);
    const engine::ui::Toggle* vibration = settings->Switch(UISettings::kVibrationSwitch);
    // The listeners are already attached, so a switch that changes here also moves its knob. While
    // the screen is hidden, the handlers do not send the value back to the settings.
    if (sound && Switch(kSoundSwitch)) Switch(kSoundSwitch)->SetIsOn(sound->IsOn());
    if (vibration && Switch(kVibrationSwitch)) Switch(kVibrationSwitch)->SetIsOn(vibration->IsOn());
  }
  if (const GameManager* gm = GameManager::Instance(); gm && Switch(kMusicSwitch)) {
    Switch(kMusicSwitch)->SetIsOn(gm->BGM());
  }
}

void UIPause::EnableUI() {
  if (countdown) {
    countdown->SetText("");
    // A punch cut short would leave the label at an odd size, so the scale is put back to 1 after
    // the kill.
    engine::TweenManager::Kill(countdown->object());
    countdown->object().transform().SetLocalScale({1.0f, 1.0f, 1.0f});
  }
  StopCountdown();
}

void UIPause::StopCountdown() {
  if (!UnPause.IsNull()) StopRoutine(UnPause);
  // CountingDown reads this handle, so it must be emptied whenever the routine ends.
  UnPause = {};
}

void UIPause::Resume() {
  UIFeedback::Press();
  if (anim) anim->Play("Close");
  // A second press restarts the count, so two countdowns never run side by side.
  StopCountdown();
  UnPause = StartRoutine(_UnPause());
}

engine::Routine UIPause::_UnPause() {
  if (countdown) engine::TweenManager::Kill(countdown->object());
  co_await Wait::RealtimeSeconds(kCountdownLead);
  Count("3");
  co_await Wait::RealtimeSeconds(kCountdownStep);
  Count("2");
  co_await Wait::RealtimeSeconds(kCountdownStep);
  Count("1");
  co_await Wait::RealtimeSeconds(kCountdownStep);
  // The routine is finishing by itself, so the handle is only cleared, not stopped.
  UnPause = {};
  engine::Time::SetTimeScale(1.0f);
  // The state is set directly because the level is still there under the pause; UIState would add
  // the input blocker and apply the state's screens again.
  if (UIManager* ui = UIManager::Instance()) ui->currState = UISTATE::INGAME;
  object().SetActive(false);
}

void UIPause::Count(const char* number) {
  if (countdown) {
    engine::SceneObject& label = countdown->object();
    // Ends the previous number's punch before a new one starts on the same label.
    engine::TweenManager::Kill(label);
    // The callback holds a reference it can test, in case the label is gone when the punch
    // completes.
    const engine::Ref<engine::SceneObject> labelRef(&label);
    engine::Tween::PunchScale(label, {0.4f, 0.4f, 0.4f}, 0.2f, 10, 1.0f)
        .SetUpdate(true)
        .OnComplete([labelRef] {
          if (labelRef) labelRef->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
        });
    countdown->SetText(number);
  }
  UIFeedback::Sound(SFX::ACCEPT);
}

void UIPause::Home() {
  UIFeedback::Press(SFX::DECLINE);
  // A countdown left running would later claim play had resumed, over the menu.
  StopCountdown();
  engine::Time::SetTimeScale(1.0f);
  if (UIManager* ui = UIManager::Instance()) ui->StartTransition(0.0f, false);
}

// Setting the other screen's toggle triggers its own handler, which applies and saves the value.
void UIPause::ForwardToSettings(int settingsIndex, bool active) {
  UIManager* ui = UIManager::Instance();
  if (ui == nullptr || !ui->uiSettings) return;
  if (engine::ui::Toggle* toggle = ui->uiSettings->Switch(settingsIndex)) toggle->SetIsOn(active);
}

void UIPause::Sound(bool active) {
  if (object().ActiveInHierarchy()) ForwardToSettings(UISettings::kSoundSwitch, active);
  MoveSwitch(kSoundSwitch, active);
}

void UIPause::Music(bool active) {
  if (object().ActiveInHierarchy()) {
    UIFeedback::Sound(SFX::ACCEPT);
    // Applied directly, as the settings screen has no music switch to forward to.
    MusicSwitch::Set(active);
  }
  MoveSwitch(kMusicSwitch, active);
}

void UIPause::Vibrate(bool active) {
  if (object().ActiveInHierarchy()) {
    ForwardToSettings(UISettings::kVibrationSwitch, active);
    UIFeedback::Sound(SFX::ACCEPT);
  }
  MoveSwitch(kVibrationSwitch, active);
}

// Slides the knob to 22.5 or -22.5 and fades the background to 1 or 0 over 0.3 s. Only the upper
// bound is tested, since callers pass the constants 0 to 2.
void UIPause::MoveSwitch(int index, bool active) {
  if (index >= static_cast<int>(toggleData.size())) return;
  ToggleData& data = toggleData[index];
  if (data.handle) {
    engine::Tween::LocalMoveX(*data.handle, active ? kHandleX : -kHandleX, kSwitchTime)
        .SetUpdate(true);
  }
  if (data.backgroundOn) {
    engine::Tween::Fade(*data.backgroundOn, active ? 1.0f : 0.0f, kSwitchTime).SetUpdate(true);
  }
}

}  // namespace game
