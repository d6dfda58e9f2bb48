/*
 * Passes sounds to the audio manager, dropping them while it has no instance, and vibrations
 * straight to the platform service.
 */
#include "game/ui/UIFeedback.h"

#include "engine/platform/Vibration.h"
#include "game/presentation/AudioManager.h"

namespace game {

void UIFeedback::Sound(SFX sfx) {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(sfx);
}

void UIFeedback::Vibrate(int milliseconds) {
  engine::Vibration::Vibrate(milliseconds);
}

void UIFeedback::Press(SFX sfx) {
  Sound(sfx);
  Vibrate();
}

}  // namespace game
