// AudioMixer: the sound device, its mixing channels, and the record of what was played.
//
// Until Open succeeds the mixer is silent: nothing reaches a device, yet every clip a source
// starts is still recorded by name, so headless runs and tests can see what would have
// sounded (the automation drains the record for its state). The platform opens the device in
// windowed runs; without a sound device the game runs on silently.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace engine {

class AudioClip;

class AudioMixer {
 public:
  static constexpr int kChannels = 32;  // sounds that can play at once

  static AudioMixer& Get();

  bool Open();  // false (after a warning) when there is no sound device
  void Close();
  bool IsSilent() const { return !open_; }

  // Names of the clips started since the last call ("Accept"), oldest first.
  std::vector<std::string> TakePlayedClips();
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

  bool open_ = false;
  std::vector<std::string> played_;
  std::vector<uint64_t> channelSerials_;
  uint64_t nextSerial_ = 1;
  std::set<AudioClip*> decoded_;
};

}  // namespace engine
