// AudioMixer: the sound device, its mixing channels, and the record of what was played.
//
// Until Open succeeds the mixer is silent: nothing reaches a device, yet every clip a source
// starts is still recorded by name for a reader (the automation, through a since section), so
// headless runs and tests can see what would have sounded; with no reader nothing is kept
// (SinceRecord). The platform opens the device in windowed runs; without a sound device the
// game runs on silently.
//
// The channels are mixed in floating point, so a sum above full scale is not cut on the way,
// and a Limiter on the output keeps every sample below -1 dBFS. Headroom is the game's to
// leave in its volumes: the limiter is there for the rare pile-up, not to carry the mix. When
// the device closes, one log line tells how loud the mix got and how often it was limited.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/automation/SinceRecord.h"

namespace engine {

class AudioClip;
class Limiter;

class AudioMixer {
 public:
  static constexpr int kChannels = 32;       // sounds that can play at once
  static constexpr int kSampleRate = 44100;  // frames a second, two channels (stereo)

  static AudioMixer& Get();

  bool Open();  // false (after a warning) when there is no sound device
  void Close();
  bool IsSilent() const { return !open_; }

  // Names of the clips started since the last call ("Click"), oldest first; recorded from the
  // first call on (or while a script runs), the newest SinceRecord::kCapacity at most.
  std::vector<std::string> TakePlayedClips() { return played_.Take(); }
  void RecordPlay(const AudioClip& clip);

  // A sound started on a channel; a stale voice (its channel reused) reads as stopped.
  struct Voice {
    int channel = -1;
    uint64_t serial = 0;
  };
  Voice Start(AudioClip& clip, bool loop, float volume);  // silent: an empty voice
  bool IsPlaying(const Voice& voice) const;
  void SetVolume(const Voice& voice, float volume);  // 0..1
  void Stop(const Voice& voice);

  // Clips whose samples are decoded, released when the device closes.
  void Track(AudioClip* clip) { decoded_.insert(clip); }
  void Untrack(AudioClip* clip) { decoded_.erase(clip); }

 private:
  AudioMixer();
  bool Owns(const Voice& voice) const;
  static void LimitOutput(void* mixer, uint8_t* stream, int bytes);  // the device's thread
  void ReportOutput() const;

  bool open_ = false;
  std::unique_ptr<Limiter> limiter_;  // while open
  SinceRecord<std::string> played_;
  std::vector<uint64_t> channelSerials_;
  uint64_t nextSerial_ = 1;
  std::set<AudioClip*> decoded_;
};

}  // namespace engine
