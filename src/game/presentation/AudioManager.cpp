/*
 * Loads the sound clips at start-up and plays them through two sources, one for effects and one
 * for music. Preload() has to run first: it creates both sources and fills the clip arrays, which
 * the play methods index by enum value. The mute methods pass the inverted flag on to the game
 * manager, and MuteSound() also acts on the sources.
 */
#include "game/presentation/AudioManager.h"

#include <array>

#include "engine/resources/ComponentRegistry.h"
#include "game/core/GameManager.h"
#include "game/core/PreLoader.h"

namespace game {

namespace Wait = engine::Wait;

LANEFALL_COMPONENT(AudioManager);

namespace {

// File names in SFX order; the hero effect has none.
constexpr std::array<const char*, 11> kEffectNames = {
    "Accept",   "BuyButton", "Coin",         "Decline", "Win", "Lose",
    "Multiply", "Spawn",     "Finish_Cheer", "Ready",   "Go"};

}  // namespace

std::string AudioManager::SBSFX(int tag) {
  if (tag < 0 || tag >= static_cast<int>(kEffectNames.size())) return "";
  return kEffectNames[static_cast<size_t>(tag)];
}

engine::Routine AudioManager::Preload() {
  audioSourceSFX = object().AddComponent<engine::AudioSource>();
  audioSourceBGM = object().AddComponent<engine::AudioSource>();
  audioSourceSFX->playOnAwake = false;
  audioSourceBGM->playOnAwake = false;
  audioSourceSFX->volume = kEffectsVolume;
  audioSourceBGM->volume = kMusicVolume;
  SFXClip.assign(Const::TOTAL_SFX, nullptr);
  BGMClip.assign(Const::TOTAL_BGM, nullptr);
  co_await Wait::NextFixedStep();

  // The loads run strictly one after another; the first effect without a name ends the loop.
  std::shared_ptr<engine::AudioClip> loaded;
  auto keep = [&loaded](std::shared_ptr<engine::AudioClip> clip) { loaded = std::move(clip); };
  for (int i = 0; i < Const::TOTAL_SFX && !SBSFX(i).empty(); ++i) {
    // Cleared each round, so a load that delivers no clip leaves this slot null instead of
    // repeating the previous effect.
    loaded = nullptr;
    co_await PreLoader::LoadAudio(Const::SFX_PATH + SBSFX(i), keep);
    SFXClip[static_cast<size_t>(i)] = loaded;
  }
  loaded = nullptr;
  co_await PreLoader::LoadAudio(Const::SFX_PATH + kMusicClip, keep);
  // Needs TOTAL_BGM to be at least 1, as the array was sized from it.
  BGMClip[0] = loaded;
}

void AudioManager::PlayBGM(BGM bgm) {
  const auto index = static_cast<size_t>(bgm);
  if (!audioSourceBGM || BGMClip.empty() || index >= BGMClip.size()) return;
  audioSourceBGM->loop = true;
  audioSourceBGM->clip = BGMClip[index];
  audioSourceBGM->Play();
}

void AudioManager::PlaySFX(SFX sfx) {
  // A negative value turns into a huge index here, so the one comparison below refuses it as well.
  const auto index = static_cast<size_t>(sfx);
  if (!audioSourceSFX || index >= SFXClip.size()) return;
  audioSourceSFX->PlayOneShot(SFXClip[index]);
}

// `sound` true means muted while the stored setting true means audible, hence the inversion.
void AudioManager::MuteSound(bool sound) {
  if (audioSourceSFX) audioSourceSFX->SetMute(sound);
  if (audioSourceBGM) audioSourceBGM->SetMute(sound);
  if (GameManager* gm = GameManager::Instance()) gm->SetSound(!sound);
}

void AudioManager::MuteBGM(bool sound) {
  if (GameManager* gm = GameManager::Instance()) gm->SetBGM(!sound);
}

}  // namespace game
