// The game's sound through the real mixer, captured by SDL's disk audio driver and measured:
// the loudest moments of play must leave no sample at full scale, and the ordinary loud one
// (a result sound landing on the music) must not need the limiter at all, so nothing pumps.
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
#include "game/core/Const.h"
#include "game/presentation/AudioManager.h"

namespace {

using engine::AudioMixer;
using game::AudioManager;
using game::SFX;
namespace fs = std::filesystem;

constexpr Uint32 kPlayMilliseconds = 1800;  // the longest effect is 1.5 s

// What a capture holds, in full-scale units.
struct Measure {
  size_t samples = 0;
  size_t atFullScale = 0;
  double peak = 0.0;
};

class MixOutputTest : public presentation_test::PresentationFixture {
 protected:
  void SetUp() override {
    PresentationFixture::SetUp();
    engine::ResourceStore::Get().SetRoot(LANEFALL_ASSETS_DIR);
    MakeServices();
    audio = scene().CreateObject("AudioManager")->AddComponent<AudioManager>();
    capture = fs::temp_directory_path() / ("lanefall_mix_" + std::to_string(::getpid()) + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", capture.c_str(), 1);
  }
  void TearDown() override {
    AudioMixer::Get().Close();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_DISKAUDIOFILE");
    fs::remove(capture);
    PresentationFixture::TearDown();
  }

  void Preload() {
    bool done = false;
    audio->StartRoutine([](AudioManager* a, bool& flag) -> engine::Routine {
      co_await a->Preload();
      flag = true;
    }(audio, done));
    ASSERT_TRUE(FramesUntil([&] { return done; }));
  }

  // Plays the music and then `effects` all at once, lets the device write them out in real
  // time, closes it and measures what it wrote (in the format the device was opened with).
  Measure PlayAndCapture(const std::vector<SFX>& effects) {
    EXPECT_TRUE(AudioMixer::Get().Open());
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    audio->PlayBGM(game::BGM::BGM);
    SDL_Delay(200);  // the music alone first, as in play
    for (const SFX effect : effects) audio->PlaySFX(effect);
    SDL_Delay(kPlayMilliseconds);
    AudioMixer::Get().Close();

    std::ifstream in(capture, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    Measure m;
    const auto add = [&m](double sample, double fullScale) {
      ++m.samples;
      m.peak = std::max(m.peak, std::fabs(sample) / fullScale);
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
        return std::atof(line.text.c_str() + at + 8);
      }
    }
    return -1.0;
  }

  AudioManager* audio = nullptr;
  fs::path capture;
};

TEST_F(MixOutputTest, AResultSoundOnTheMusicNeedsNoLimiting) {
  Preload();
  const Measure m = PlayAndCapture({SFX::WIN, SFX::COIN});
  ASSERT_GT(m.samples, 44100u) << "the device wrote less than half a second";
  EXPECT_EQ(m.atFullScale, 0u);
  EXPECT_LT(m.peak, engine::Limiter::kCeiling);
  EXPECT_EQ(LimitedPercent(), 0.0);
}

TEST_F(MixOutputTest, EverySoundAtOnceStaysBelowFullScale) {
  Preload();
  std::vector<SFX> all;
  for (int i = 0; i < static_cast<int>(SFX::HERO); ++i) all.push_back(static_cast<SFX>(i));
  for (int i = 0; i < 4; ++i) all.push_back(SFX::SPAWN);
  const Measure m = PlayAndCapture(all);
  ASSERT_GT(m.samples, 44100u) << "the device wrote less than half a second";
  EXPECT_EQ(m.atFullScale, 0u);
  EXPECT_LE(m.peak, engine::Limiter::kCeiling + 1e-6);
}

}  // namespace
