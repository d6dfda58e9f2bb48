/*
 * Stores the music choice through the audio manager, then works out the source's mute from the
 * stored sound and music flags, so Set must store before it applies.
 */
#include "game/ui/MusicSwitch.h"

#include "engine/audio/AudioSource.h"
#include "game/core/GameManager.h"
#include "game/presentation/AudioManager.h"

namespace game {

void MusicSwitch::Set(bool on) {
  if (AudioManager* audio = AudioManager::Instance()) audio->MuteBGM(!on);
  Apply();
}

void MusicSwitch::Apply() {
  AudioManager* audio = AudioManager::Instance();
  const GameManager* gm = GameManager::Instance();
  if (audio == nullptr || gm == nullptr || !audio->audioSourceBGM) return;
  audio->audioSourceBGM->SetMute(!(gm->Sound() && gm->BGM()));
}

}  // namespace game
