// AudioSource: plays clips from its object — one main clip (music, loops) and any number of
// overlapping one-shots (effects).
//
// Content fields: "clip" ({"clip": "Audio/SFX/WaterStream_Loop"}), "loop", "mute", "volume",
// "playOnAwake" (play the clip when the source is enabled). Mute and volume may be changed at
// any time and apply to what is already sounding. A muted source plays silently and is not
// recorded as played. Disabling or destroying the source stops its sounds.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/scene/Component.h"

namespace engine {

class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  bool loop = false;
  bool mute = false;
  float volume = 1.0f;  // 0..1
  bool playOnAwake = true;

  // Plays `clip` from its start, replacing what Play started before (one-shots go on).
  void Play();
  // Plays a clip once over whatever is sounding, without cutting anything off.
  void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
  void Stop();               // the clip and every one-shot
  bool isPlaying() const;    // the clip that Play started is still sounding
  void SetMute(bool muted);  // at once (a changed `mute` field applies at the next frame)

  void OnEnable() override;
  void OnFrame() override;
  void OnDisable() override;

 private:
  struct Sound {
    AudioMixer::Voice voice;
    float volumeScale = 1.0f;
  };
  void ApplyVolume();

  Sound main_;
  bool mainStarted_ = false;  // Play ran and Stop did not
  bool mainLoops_ = false;
  double mainEndsAt_ = 0;  // real time, for the silent mixer
  std::vector<Sound> oneShots_;
  bool appliedMute_ = false;
  float appliedVolume_ = 1.0f;
};

}  // namespace engine
