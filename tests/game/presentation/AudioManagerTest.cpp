/*
 * Checks the game's sound service at two levels. Most tests load the clips through the preload
 * coroutine, then ask the mixer which clips were started and look at the two audio sources and the
 * stored settings. The last group opens an SDL device that writes to disk, plays in real time and
 * measures the captured samples. The preload creates the sources and fills the clip slots, so it
 * has to come before anything that should be heard.
 */
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PresentationFixture.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/Limiter.h"
#include "engine/resources/ResourceStore.h"
#include "game/core/Const.h"
#include "game/presentation/AudioManager.h"
#include "support/ScratchFolder.h"

namespace {

using engine::AudioMixer;
using game::AudioManager;
using game::SFX;
namespace fs = std::filesystem;

class AudioManagerTest : public presentation_test::PresentationFixture {
 protected:
  void SetUp() override {
    PresentationFixture::SetUp();
    engine::ResourceStore::Get().SetRoot(LANEFALL_ASSETS_DIR);  // the game's own clips
    MakeServices();
    audio = scene().CreateObject("AudioManager")->AddComponent<AudioManager>();
  }
  void TearDown() override { PresentationFixture::TearDown(); }

  // Runs the preload as the start-up sequence does, to its end.
  void Preload() {
    bool done = false;
    // The lambda captures nothing and takes its data as parameters, because the coroutine outlives
    // the lambda object: parameters are kept in the coroutine frame, while captures would be gone
    // with the temporary. The flag is a reference to a local, so this function waits below until
    // it is set.
    audio->StartRoutine([](AudioManager* a, bool& flag) -> engine::Routine {
      co_await a->Preload();
      flag = true;
    }(audio, done));
    ASSERT_TRUE(FramesUntil([&] { return done; }));
  }

  // An assets folder holding only the named clips of the game.
  void UseAssetsWith(const std::vector<std::string>& files) {
    // Keeps the Audio/SFX layout of the real assets, because clips are looked up by relative path
    // under the current root. Call this before Preload, which is when the clips are read.
    fs::create_directories(scratch / "Audio" / "SFX");
    for (const std::string& file : files) {
      fs::copy_file(fs::path(LANEFALL_ASSETS_DIR) / "Audio" / "SFX" / file,
                    scratch / "Audio" / "SFX" / file);
    }
    engine::ResourceStore::Get().SetRoot(scratch);
  }

  AudioManager* audio = nullptr;
  testing_support::ScratchFolder scratch{"audio"};
};

TEST(AudioManagerNames, EffectNamesFollowTheEnumerationAndStopAtTheHero) {
  const std::vector<std::string> expected = {"Accept",       "BuyButton", "Coin",     "Decline",
                                             "Win",          "Lose",      "Multiply", "Spawn",
                                             "Finish_Cheer", "Ready",     "Go"};
  // A tag is the position in this list, so tag 2 must give Coin; a name inserted in the middle
  // would shift the ones after it.
  for (int tag = 0; tag < static_cast<int>(expected.size()); ++tag) {
    EXPECT_EQ(AudioManager::SBSFX(tag), expected[static_cast<size_t>(tag)]) << tag;
  }
  for (int tag : {static_cast<int>(SFX::HERO), 12, -1, 1000}) {
    EXPECT_EQ(AudioManager::SBSFX(tag), "") << tag;
  }
}

TEST_F(AudioManagerTest, PreloadFillsEveryNamedEffectAndTheMusicAndStopsAtTheHero) {
  Preload();
  // The array has a slot for HERO too, which stays null. The paths are the folder plus the name,
  // without a file extension.
  ASSERT_EQ(audio->SFXClip.size(), static_cast<size_t>(game::Const::TOTAL_SFX));
  for (int i = 0; i < static_cast<int>(SFX::HERO); ++i) {
    ASSERT_NE(audio->SFXClip[static_cast<size_t>(i)], nullptr) << i;
    EXPECT_EQ(audio->SFXClip[static_cast<size_t>(i)]->path(),
              game::Const::SFX_PATH + AudioManager::SBSFX(i));
  }
  EXPECT_EQ(audio->SFXClip[static_cast<size_t>(SFX::HERO)], nullptr);
  ASSERT_EQ(audio->BGMClip.size(), 1u);
  ASSERT_NE(audio->BGMClip[0], nullptr);
  EXPECT_EQ(audio->BGMClip[0]->path(), "Audio/SFX/WaterStream_Loop");
  EXPECT_FALSE(LoggedContaining("may not be found"));
}

TEST_F(AudioManagerTest, PreloadAddsTheEffectsSourceThenTheMusicSourceNeitherPlayingOnAwake) {
  Preload();
  // The components come back in the order they were added, so index 0 must be the effects source.
  const auto sources = audio->object().GetComponents<engine::AudioSource>();
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_EQ(sources[0], audio->audioSourceSFX.get());
  EXPECT_EQ(sources[1], audio->audioSourceBGM.get());
  EXPECT_FALSE(sources[0]->playOnAwake);
  EXPECT_FALSE(sources[1]->playOnAwake);
  EXPECT_TRUE(AudioMixer::Get().TakePlayedClips().empty());
}

TEST_F(AudioManagerTest, ClipsLoadOneAfterAnother) {
  bool done = false;
  audio->StartRoutine([](AudioManager* a, bool& flag) -> engine::Routine {
    co_await a->Preload();
    flag = true;
  }(audio, done));
  // Each load takes at least two fixed steps; watch the slots fill in order, one at a time.
  size_t filledBefore = 0;
  // Here filled is the length of the unbroken run of loaded slots from the front. In one frame it
  // may grow by one at most, say from 3 to 4, and no slot behind the first gap may hold a clip.
  // While the array is still empty the run is 0.
  while (!done) {
    Frames(1);
    size_t filled = 0;
    while (filled < audio->SFXClip.size() && audio->SFXClip[filled] != nullptr) ++filled;
    for (size_t i = filled; i < audio->SFXClip.size(); ++i) {
      EXPECT_EQ(audio->SFXClip[i], nullptr) << "slot " << i << " filled out of order";
    }
    EXPECT_LE(filled, filledBefore + 1);
    filledBefore = filled;
  }
}

// A failed load is logged and leaves null in its slot, and the coroutine goes on to the next clip.
TEST_F(AudioManagerTest, AMissingClipLeavesItsSlotEmptyAndTheRestStillLoad) {
  UseAssetsWith({"Accept.wav", "Coin.wav", "Go.wav", "WaterStream_Loop.wav"});
  Preload();
  EXPECT_NE(audio->SFXClip[static_cast<size_t>(SFX::ACCEPT)], nullptr);
  EXPECT_EQ(audio->SFXClip[static_cast<size_t>(SFX::BUY)], nullptr);
  EXPECT_NE(audio->SFXClip[static_cast<size_t>(SFX::COIN)], nullptr);
  EXPECT_NE(audio->SFXClip[static_cast<size_t>(SFX::GO)], nullptr);
  EXPECT_NE(audio->BGMClip[0], nullptr);
  EXPECT_TRUE(LoggedContaining("This Path: Audio/SFX/BuyButton may not be found"));
  audio->PlaySFX(SFX::BUY);  // silent, no error
  EXPECT_TRUE(AudioMixer::Get().TakePlayedClips().empty());
}

// With no sources to mute, MuteSound still stores the setting, so a choice made this early is not
// lost.
TEST_F(AudioManagerTest, BeforeThePreloadNothingPlaysAndNothingBreaks) {
  audio->PlaySFX(SFX::ACCEPT);
  audio->PlayBGM(game::BGM::BGM);
  audio->MuteSound(true);
  EXPECT_TRUE(AudioMixer::Get().TakePlayedClips().empty());
  EXPECT_FALSE(gm->Sound());
}

TEST_F(AudioManagerTest, EffectsPlayAsOverlappingOneShotsAndTheHeroIsSilent) {
  Preload();
  audio->PlayBGM(game::BGM::BGM);
  // Reading the list empties it; this drops the music's start so that only the effects are
  // compared below.
  AudioMixer::Get().TakePlayedClips();
  audio->PlaySFX(SFX::COIN);
  audio->PlaySFX(SFX::COIN);
  audio->PlaySFX(SFX::HERO);
  audio->PlaySFX(SFX::SPAWN);
  EXPECT_EQ(AudioMixer::Get().TakePlayedClips(),
            (std::vector<std::string>{"Coin", "Coin", "Spawn"}));
  EXPECT_TRUE(audio->audioSourceBGM->isPlaying());  // the effects leave the music alone
}

TEST_F(AudioManagerTest, PlayBGMLoopsTheTrackAndRestartsItWhenCalledAgain) {
  Preload();
  audio->PlayBGM(game::BGM::BGM);
  EXPECT_TRUE(audio->audioSourceBGM->loop);
  EXPECT_EQ(audio->audioSourceBGM->clip, audio->BGMClip[0]);
  // Half a second in, the second call meets music that is already playing. Two entries in the list
  // show that it started again and was not ignored.
  Frames(30);
  audio->PlayBGM(game::BGM::BGM);
  EXPECT_EQ(AudioMixer::Get().TakePlayedClips(),
            (std::vector<std::string>{"WaterStream_Loop", "WaterStream_Loop"}));
  EXPECT_TRUE(audio->audioSourceBGM->isPlaying());
}

// The preload had filled this reference, so PlayBGM must notice that the source is gone, which is
// a different state from never having had one.
TEST_F(AudioManagerTest, PlayBGMAfterTheMusicSourceWasDestroyedDoesNothing) {
  Preload();
  engine::Destroy(audio->audioSourceBGM.get());
  Frames(1);
  audio->PlayBGM(game::BGM::BGM);
  EXPECT_TRUE(AudioMixer::Get().TakePlayedClips().empty());
}

TEST_F(AudioManagerTest, MuteSoundCoversBothSourcesAndStoresTheInverse) {
  Preload();
  audio->PlayBGM(game::BGM::BGM);
  audio->MuteSound(true);
  EXPECT_TRUE(audio->audioSourceSFX->mute);
  EXPECT_TRUE(audio->audioSourceBGM->mute);
  EXPECT_FALSE(gm->Sound());
  AudioMixer::Get().TakePlayedClips();
  audio->PlaySFX(SFX::ACCEPT);  // muted: sounds nowhere
  EXPECT_TRUE(AudioMixer::Get().TakePlayedClips().empty());

  audio->MuteSound(false);
  EXPECT_FALSE(audio->audioSourceSFX->mute);
  EXPECT_FALSE(audio->audioSourceBGM->mute);
  EXPECT_TRUE(gm->Sound());
  audio->PlaySFX(SFX::ACCEPT);
  EXPECT_EQ(AudioMixer::Get().TakePlayedClips(), std::vector<std::string>{"Accept"});
}

// Unlike MuteSound, this leaves the music source's mute flag alone, and the general sound setting
// keeps its value.
TEST_F(AudioManagerTest, MuteBGMOnlyStoresTheSettingAndTheMusicPlaysOn) {
  Preload();
  audio->PlayBGM(game::BGM::BGM);
  audio->MuteBGM(true);
  EXPECT_FALSE(gm->BGM());
  EXPECT_FALSE(audio->audioSourceBGM->mute);
  EXPECT_TRUE(audio->audioSourceBGM->isPlaying());
  EXPECT_TRUE(gm->Sound());
  audio->MuteBGM(false);
  EXPECT_TRUE(gm->BGM());
}

constexpr Uint32 kPlayMilliseconds = 1800;  // the longest effect is 1.5 s

// What a capture holds, in full-scale units.
struct Measure {
  // Counts single values, so one stereo frame adds two.
  size_t samples = 0;
  size_t atFullScale = 0;
  // The largest magnitude as a share of full scale: 16384 of 32767 gives about 0.5.
  double peak = 0.0;
};

// The game's sound through the real mixer, captured by SDL's disk audio driver and measured:
// the loudest moments of play must leave no sample at full scale, and the ordinary loud one
// (a result sound landing on the music) must not need the limiter at all, so nothing pumps.
class MixOutputTest : public AudioManagerTest {
 protected:
  void SetUp() override {
    AudioManagerTest::SetUp();
    // The process id keeps test processes running side by side from writing to the same file.
    capture = fs::temp_directory_path() / ("lanefall_mix_" + std::to_string(::getpid()) + ".raw");
    // SDL chooses its driver when audio is initialised, so both variables must be set before
    // PlayAndCapture opens the mixer.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", capture.c_str(), 1);
  }
  void TearDown() override {
    // The device has to let go of the file before it is removed. The driver then goes back to the
    // silent one, so later tests in this process write no capture.
    AudioMixer::Get().Close();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_DISKAUDIOFILE");
    fs::remove(capture);
    AudioManagerTest::TearDown();
  }

  // Plays the music and then `effects` all at once, lets the device write them out in real
  // time, closes it and measures what it wrote (in the format the device was opened with).
  Measure PlayAndCapture(const std::vector<SFX>& effects) {
    EXPECT_TRUE(AudioMixer::Get().Open());
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // Asked while the device is open, because the format decides how the bytes are decoded after
    // the close.
    Mix_QuerySpec(&rate, &format, &channels);
    audio->PlayBGM(game::BGM::BGM);
    SDL_Delay(200);  // the music alone first, as in play
    for (const SFX effect : effects) audio->PlaySFX(effect);
    SDL_Delay(kPlayMilliseconds);
    // The close ends the writing, so the file is complete when it is read, and it brings the log
    // line that LimitedPercent looks for.
    AudioMixer::Get().Close();

    std::ifstream in(capture, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    Measure m;
    const auto add = [&m](double sample, double fullScale) {
      ++m.samples;
      m.peak = std::max(m.peak, std::fabs(sample) / fullScale);
      // A 16-bit -32768 counts as full scale too: its magnitude is 32768, which fits the double
      // but would not fit int16_t.
      if (std::fabs(sample) >= fullScale) ++m.atFullScale;
    };
    if (format == AUDIO_F32SYS) {
      const auto* f = reinterpret_cast<const float*>(bytes.data());
      for (size_t i = 0; i < bytes.size() / sizeof(float); ++i) add(f[i], 1.0);
    } else {
      const auto* s = reinterpret_cast<const int16_t*>(bytes.data());
      for (size_t i = 0; i < bytes.size() / sizeof(int16_t); ++i) add(s[i], 32767.0);
    }
    return m;
  }

  // The share of the time the limiter held the gain down, from its line at the close.
  double LimitedPercent() const {
    for (const LogLine& line : logs) {
      const size_t at = line.text.find("limited ");
      if (line.text.rfind("sound: ", 0) == 0 && at != std::string::npos) {
        // The 8 skips "limited " with its space, and atof stops at the first character that is not
        // part of the number, so "limited 2.5 %" would give 2.5.
        return std::atof(line.text.c_str() + at + 8);
      }
    }
    // A negative result can't pass for a measured 0, so a log without the line fails the check for
    // no limiting.
    return -1.0;
  }

  fs::path capture;
};

TEST_F(MixOutputTest, AResultSoundOnTheMusicNeedsNoLimiting) {
  Preload();
  const Measure m = PlayAndCapture({SFX::WIN, SFX::COIN});
  // 44100 values are half a second of two channels at 44.1 kHz. Without this floor an empty
  // capture would pass the peak checks.
  ASSERT_GT(m.samples, 44100u) << "the device wrote less than half a second";
  EXPECT_EQ(m.atFullScale, 0u);
  EXPECT_LT(m.peak, engine::Limiter::kCeiling);
  EXPECT_EQ(LimitedPercent(), 0.0);
}

TEST_F(MixOutputTest, EverySoundAtOnceStaysBelowFullScale) {
  Preload();
  std::vector<SFX> all;
  for (int i = 0; i < static_cast<int>(SFX::HERO); ++i) all.push_back(static_cast<SFX>(i));
  // With the one from the loop above, Spawn is started five times.
  for (int i = 0; i < 4; ++i) all.push_back(SFX::SPAWN);
  const Measure m = PlayAndCapture(all);
  ASSERT_GT(m.samples, 44100u) << "the device wrote less than half a second";
  EXPECT_EQ(m.atFullScale, 0u);
  // The peak may sit on the ceiling itself when the limiter is working; the small margin takes up
  // rounding.
  EXPECT_LE(m.peak, engine::Limiter::kCeiling + 1e-6);
}

}  // namespace
