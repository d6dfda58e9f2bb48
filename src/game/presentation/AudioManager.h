// AudioManager: the game's sound effects and music.
//
// Minimal for now: it stands in the main scene as a service and takes the calls of the game
// silently; clips, playback and muting are filled in with the audio module.
#pragma once

#include "engine/routine/Routine.h"
#include "game/core/Const.h"
#include "game/core/SingletonComponent.h"

namespace game {

class AudioManager : public SingletonComponent<AudioManager> {
 public:
  engine::Routine Preload();  // loads every clip; ends when all are loaded
  void PlayBGM(BGM bgm);
  void PlaySFX(SFX sfx);
  void MuteSound(bool sound);  // true: silence
  void MuteBGM(bool sound);    // true: music off
};

}  // namespace game
