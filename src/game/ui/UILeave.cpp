/*
 * Runs the leave dialog's two buttons and switches its animator on and off around the animations.
 * Cancelling goes through UIManager, whose menu state hides this screen, so nothing here
 * deactivates it.
 */
#include "game/ui/UILeave.h"

#include "engine/anim/AnimationEvents.h"
#include "engine/platform/Screen.h"
#include "engine/resources/ComponentRegistry.h"
#include "game/ui/UIFeedback.h"
#include "game/ui/UIManager.h"

namespace game {

LANEFALL_COMPONENT(UILeave,
                   r.Field("cancel", &UILeave::cancel).Field("confirm", &UILeave::confirm));

// The initialiser runs during static initialisation, which ties the event name to the method
// before any dialog exists.
static const bool kLeaveEvents =
    engine::AnimationEvents::Register<UILeave>("AnimationDone", &UILeave::AnimationDone);

void UILeave::OnCreate() {
  anim = GetComponent<engine::Animator>();
  if (cancel) cancel->onClick.AddListener([this] { Cancel(); });
  if (confirm) confirm->onClick.AddListener([this] { Confirm(); });
}

void UILeave::OnEnable() {
  if (anim) anim->SetEnabled(true);
}

void UILeave::AnimationDone() {
  if (anim) anim->SetEnabled(false);
}

void UILeave::Cancel() {
  UIFeedback::Press(SFX::DECLINE);
  if (anim) {
    // AnimationDone may have switched the animator off, so it goes on before Play.
    anim->SetEnabled(true);
    anim->Play("Close");
  }
  if (UIManager* ui = UIManager::Instance()) ui->UIState(UISTATE::MENU, kCloseDelay);
}

void UILeave::Confirm() {
  engine::Screen::Quit();
}

}  // namespace game
