// AudioManager: the game's sound effects and music.
//
// Start-up runs Preload() to its end: it adds two audio sources to this object (effects, then
// music) and loads the effect clips one after another, in SFX order, stopping at the first
// effect without a file name (SFX::HERO: its slot stays empty), then the music loop
// "WaterStream_Loop" from the effects folder. From then on:
//   PlaySFX(SFX::COIN)   a one-shot on the effects source; overlaps what is sounding
//   PlayBGM(BGM::BGM)    the music source loops the track from its start
//   MuteSound(true)      mutes both sources and stores Sound = false (saved)
//   MuteBGM(true)        stores BGM = false (saved); the music keeps playing
// Before the preload has run there are no sources and nothing plays. A clip missing from the
// resource store leaves its slot empty (the loader warns), and playing it is silent.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "game/core/Const.h"
#include "game/core/SingletonComponent.h"

namespace game {

class AudioManager : public SingletonComponent<AudioManager> {
 public:
  std::vector<std::shared_ptr<engine::AudioClip>> SFXClip;  // by SFX value; null: not loaded
  std::vector<std::shared_ptr<engine::AudioClip>> BGMClip;  // by BGM value
  engine::Ref<engine::AudioSource> audioSourceBGM;
  engine::Ref<engine::AudioSource> audioSourceSFX;

  engine::Routine Preload();  // ends when every clip has been loaded
  void PlayBGM(BGM bgm);
  void PlaySFX(SFX sfx);
  void MuteSound(bool sound);  // true: silence effects and music
  void MuteBGM(bool sound);    // true: music off (stored only)

  // The file name of an effect ("Accept"); "" for SFX::HERO and any tag outside 0..10.
  static std::string SBSFX(int tag);

  static inline const std::string kMusicClip = "WaterStream_Loop";

  void OnCreate() override;
};

}  // namespace game
