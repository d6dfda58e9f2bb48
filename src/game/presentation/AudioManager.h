// AudioManager: the game's sound effects and music.
//
// Start-up runs Preload() to its end: it adds two audio sources to this object (effects at
// kEffectsVolume, then music at kMusicVolume) and loads the effect clips one after another, in SFX
// order, stopping at the first effect without a file name (SFX::HERO: its slot stays empty), then
// the music loop "WaterStream_Loop" from the effects folder. From then on:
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
  // The clips peak near -3 dBFS. These levels leave room for a result sound landing on the
  // music and a few spawns at once (about -8 dBFS for one effect, -12 dBFS for the music), so
  // the output limiter stays out of the way in play.
  static constexpr float kEffectsVolume = 0.55f;
  static constexpr float kMusicVolume = 0.35f;
};

}  // namespace game
