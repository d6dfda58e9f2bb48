#include "engine/audio/AudioMixer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"

namespace engine {

AudioMixer& AudioMixer::Get() {
  // Never destroyed: clips may release their samples while the program exits.
  static AudioMixer* mixer = new AudioMixer();
  return *mixer;
}

AudioMixer::AudioMixer() {
  Engine::Get().AddResetListener([this] { played_.clear(); });
}

bool AudioMixer::Open() {
  if (open_) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("no sound device, playing silently: ") + SDL_GetError());
    return false;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    Log::Warning(std::string("cannot open the sound device, playing silently: ") + Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(kChannels);
  channelSerials_.assign(kChannels, 0);
  open_ = true;
  return true;
}

void AudioMixer::Close() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  // Decoded samples belong to this device.
  const std::set<AudioClip*> decoded = decoded_;
  for (AudioClip* clip : decoded) clip->ReleaseSamples();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  channelSerials_.clear();
  open_ = false;
}

std::vector<std::string> AudioMixer::TakePlayedClips() {
  std::vector<std::string> out;
  out.swap(played_);
  return out;
}

void AudioMixer::RecordPlay(const AudioClip& clip) {
  played_.push_back(clip.name());
}

AudioMixer::Voice AudioMixer::Start(AudioClip& clip, bool loop, float volume) {
  if (!open_) return {};
  auto* chunk = static_cast<Mix_Chunk*>(clip.Samples());
  if (chunk == nullptr) return {};
  const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0 || channel >= static_cast<int>(channelSerials_.size())) return {};
  const Voice voice{channel, nextSerial_++};
  channelSerials_[static_cast<size_t>(channel)] = voice.serial;
  SetVolume(voice, volume);
  return voice;
}

bool AudioMixer::Owns(const Voice& voice) const {
  return open_ && voice.channel >= 0 && voice.channel < static_cast<int>(channelSerials_.size()) &&
         channelSerials_[static_cast<size_t>(voice.channel)] == voice.serial;
}

bool AudioMixer::IsPlaying(const Voice& voice) const {
  return Owns(voice) && Mix_Playing(voice.channel) != 0;
}

void AudioMixer::SetVolume(const Voice& voice, float volume) {
  if (!Owns(voice)) return;
  Mix_Volume(voice.channel,
             static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

void AudioMixer::Stop(const Voice& voice) {
  if (Owns(voice)) Mix_HaltChannel(voice.channel);
}

}  // namespace engine
