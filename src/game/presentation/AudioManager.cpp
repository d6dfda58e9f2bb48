#include "game/presentation/AudioManager.h"

#include "engine/resources/ComponentRegistry.h"

namespace game {

LANEFALL_COMPONENT(AudioManager);

engine::Routine AudioManager::Preload() {
  co_return;
}

void AudioManager::PlayBGM(BGM /*bgm*/) {}

void AudioManager::PlaySFX(SFX /*sfx*/) {}

void AudioManager::MuteSound(bool /*sound*/) {}

void AudioManager::MuteBGM(bool /*sound*/) {}

}  // namespace game
