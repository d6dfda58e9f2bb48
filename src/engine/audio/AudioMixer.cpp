/*
 * Opens the SDL_mixer device, starts clips on its channels and hands out voices, which later calls
 * must present to reach a sound. A voice counts while its serial is the one last stored for its
 * channel, so an old voice cannot stop or fade a newer sound. Mixed output passes through the
 * limiter on the device's thread, while the rest works from the callers' side. Start returns an
 * empty voice until Open has succeeded, and Close detaches the callback before it frees what the
 * callback uses.
 */
#include "engine/audio/AudioMixer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Limiter.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"

namespace engine {
namespace {

constexpr int kStereo = 2;
constexpr int kDeviceFrames = 1024;  // frames the device asks for at a time (23 ms)

}  // namespace

AudioMixer& AudioMixer::Get() {
  // Never destroyed: clips may release their samples while the program exits.
  static AudioMixer* mixer = new AudioMixer();
  return *mixer;
}

AudioMixer::AudioMixer() {
  // The captured pointer stays valid because Get never destroys the mixer. A reset drops the
  // record of plays and leaves the device open.
  Engine::Get().AddResetListener([this] { played_.Reset(); });
}

bool AudioMixer::Open() {
  if (open_) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("no sound device, playing silently: ") + SDL_GetError());
    return false;
  }
  Mix_Init(MIX_INIT_OGG);
  // Float samples, whatever the device takes: SDL converts after the limiter.
  if (Mix_OpenAudioDevice(kSampleRate, AUDIO_F32SYS, kStereo, kDeviceFrames, nullptr, 0) != 0) {
    Log::Warning(std::string("cannot open the sound device, playing silently: ") + Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(kChannels);
  // Serials are handed out from 1, so 0 matches no voice from Start. The counter goes on across
  // Close and Open, so voices from an earlier opening stay stale.
  channelSerials_.assign(kChannels, 0);
  // Must exist before the callback is installed, because LimitOutput uses it without a check.
  limiter_ = std::make_unique<Limiter>(kSampleRate, kStereo);
  Mix_SetPostMix(&AudioMixer::LimitOutput, this);
  open_ = true;
  return true;
}

void AudioMixer::LimitOutput(void* mixer, uint8_t* stream, int bytes) {
  auto* self = static_cast<AudioMixer*>(mixer);
  // A stereo float frame takes 4 * 2 = 8 bytes, so 8192 bytes are 1024 frames. Reading the bytes
  // as floats relies on the AUDIO_F32SYS format that Open asks for.
  const auto frames = static_cast<size_t>(bytes) / (sizeof(float) * kStereo);
  self->limiter_->Process(reinterpret_cast<float*>(stream), frames);
}

void AudioMixer::ReportOutput() const {
  const Limiter::Stats& stats = limiter_->stats();
  if (stats.frames == 0) return;
  const double seconds = static_cast<double>(stats.frames) / kSampleRate;
  const double limited = 100.0 * static_cast<double>(stats.limitedFrames) / stats.frames;
  // A peak of 0.5 gives about -6 dBFS and 2.0 about +6; a wholly silent run takes the fixed -120
  // instead of the logarithm of zero.
  const double peakDb = stats.inputPeak > 0.0f ? 20.0 * std::log10(stats.inputPeak) : -120.0;
  char line[160];
  std::snprintf(line, sizeof line,
                "sound: %.1f s mixed, loudest %.1f dBFS before the limiter, limited %.3f%% of "
                "the time",
                seconds, peakDb, limited);
  Log::Info(line);
}

void AudioMixer::Close() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  Mix_SetPostMix(nullptr, nullptr);
  // Decoded samples belong to this device.
  const std::set<AudioClip*> decoded = decoded_;
  // Walks a copy, so a clip may leave decoded_ through Untrack while it is released without
  // upsetting the loop.
  for (AudioClip* clip : decoded) clip->ReleaseSamples();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  ReportOutput();  // the device's thread has ended
  limiter_.reset();
  channelSerials_.clear();
  open_ = false;
}

void AudioMixer::RecordPlay(const AudioClip& clip) {
  played_.Add(clip.name());
}

AudioMixer::Voice AudioMixer::Start(AudioClip& clip, bool loop, float volume) {
  if (!open_) return {};
  auto* chunk = static_cast<Mix_Chunk*>(clip.Samples());
  if (chunk == nullptr) return {};
  // Channel -1 asks for any free one. With all 32 busy the call returns -1, and the clip is
  // dropped rather than cutting off another.
  const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0 || channel >= static_cast<int>(channelSerials_.size())) return {};
  const Voice voice{channel, nextSerial_++};
  channelSerials_[static_cast<size_t>(channel)] = voice.serial;
  // SDL_mixer keeps a channel's volume from one sound to the next, so each start has to set its
  // own.
  SetVolume(voice, volume);
  return voice;
}

// If voice {5, 17} has ended and a new clip took channel 5 with serial 18, the old voice fails
// here and the new one passes.
bool AudioMixer::Owns(const Voice& voice) const {
  return open_ && voice.channel >= 0 && voice.channel < static_cast<int>(channelSerials_.size()) &&
         channelSerials_[static_cast<size_t>(voice.channel)] == voice.serial;
}

bool AudioMixer::IsPlaying(const Voice& voice) const {
  return Owns(voice) && Mix_Playing(voice.channel) != 0;
}

void AudioMixer::SetVolume(const Voice& voice, float volume) {
  if (!Owns(voice)) return;
  // Maps 0..1 to SDL's 0..128: 0.5 becomes 64, and 1.5 is held at 128.
  Mix_Volume(voice.channel,
             static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

void AudioMixer::Stop(const Voice& voice) {
  if (Owns(voice)) Mix_HaltChannel(voice.channel);
}

}  // namespace engine
