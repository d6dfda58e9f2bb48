/*
 * Plays a main clip and overlapping one-shots through the shared mixer, and keeps their voices so
 * that the level of a running sound can still be set. Each frame drops the one-shots that have
 * ended and compares the public fields with the values last applied. With no device to ask, the
 * end of the main clip is judged by the unscaled clock.
 */
#include "engine/audio/AudioSource.h"

#include "engine/resources/ComponentRegistry.h"
#include "engine/time/Time.h"

namespace engine {

LANEFALL_COMPONENT(AudioSource, r.Field("clip", &AudioSource::clip)
                                    .Field("loop", &AudioSource::loop)
                                    .Field("mute", &AudioSource::mute)
                                    .Field("volume", &AudioSource::volume)
                                    .Field("playOnAwake", &AudioSource::playOnAwake));

void AudioSource::Play() {
  if (!clip) return;
  AudioMixer& mixer = AudioMixer::Get();
  // Before the first Play the voice is empty, and the mixer ignores it.
  mixer.Stop(main_.voice);
  if (!mute) mixer.RecordPlay(*clip);
  // A muted clip still starts, at level 0, so unmuting lets it be heard from partway through.
  main_ = {mixer.Start(*clip, loop, mute ? 0.0f : volume), 1.0f};
  mainStarted_ = true;
  mainLoops_ = loop;
  mainEndsAt_ = Time::unscaledTime() + clip->length();
  appliedMute_ = mute;
  appliedVolume_ = volume;
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  if (!oneShot) return;
  AudioMixer& mixer = AudioMixer::Get();
  if (!mute) mixer.RecordPlay(*oneShot);
  const AudioMixer::Voice voice = mixer.Start(*oneShot, false, mute ? 0.0f : volume * volumeScale);
  // A silent mixer or a full set of channels gives channel -1, and there is nothing to keep.
  if (voice.channel >= 0) oneShots_.push_back({voice, volumeScale});
}

void AudioSource::Stop() {
  AudioMixer& mixer = AudioMixer::Get();
  mixer.Stop(main_.voice);
  for (const Sound& s : oneShots_) mixer.Stop(s.voice);
  oneShots_.clear();
  main_ = {};
  mainStarted_ = false;
}

bool AudioSource::isPlaying() const {
  if (!mainStarted_) return false;
  const AudioMixer& mixer = AudioMixer::Get();
  // Started at 10.0 s, a 2.5 s clip reads as playing until 12.5 s; a looping one does so until
  // Stop.
  if (mixer.IsSilent()) return mainLoops_ || Time::unscaledTime() < mainEndsAt_;
  return mixer.IsPlaying(main_.voice);
}

void AudioSource::SetMute(bool muted) {
  mute = muted;
  ApplyVolume();
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnFrame() {
  AudioMixer& mixer = AudioMixer::Get();
  std::erase_if(oneShots_, [&](const Sound& s) { return !mixer.IsPlaying(s.voice); });
  if (mute != appliedMute_ || volume != appliedVolume_) ApplyVolume();
}

void AudioSource::ApplyVolume() {
  AudioMixer& mixer = AudioMixer::Get();
  const float level = mute ? 0.0f : volume;
  mixer.SetVolume(main_.voice, level);
  // With volume 0.5 and a scale of 0.8 the one-shot sounds at 0.4.
  for (const Sound& s : oneShots_) mixer.SetVolume(s.voice, level * s.volumeScale);
  appliedMute_ = mute;
  appliedVolume_ = volume;
}

void AudioSource::OnDisable() {
  Stop();
}

}  // namespace engine
