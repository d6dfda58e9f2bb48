/*
 * Exercises clip loading, playback and muting through the engine's fixture, mainly by asking the
 * mixer which clip names were started. Sources hand their clips to the one mixer that
 * AudioMixer::Get returns, and TakePlayedClips gives back the names recorded since the last take
 * and empties the record. That record is shared by the tests in the process, so the first fixture
 * empties it before each test begins. The second fixture opens a sound device on top of that, so
 * that the same calls are checked against real channels, and closes it again before the engine is
 * torn down.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/resources/ResourceStore.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class AudioTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    AudioMixer::Get().TakePlayedClips();
  }
  std::shared_ptr<AudioClip> Clip(const std::string& name) {
    return ResourceStore::Get().Load<AudioClip>("Audio/SFX/" + name);
  }
  AudioSource* AddSource() { return scene().CreateObject("Speaker")->AddComponent<AudioSource>(); }
  // Reading the names also removes them, so a test that needs the list for two checks has to keep
  // the returned vector.
  std::vector<std::string> Played() { return AudioMixer::Get().TakePlayedClips(); }
};

TEST_F(AudioTest, ClipsLoadByPathAndAreNamedByTheirFile) {
  const auto clip = Clip("Accept");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name(), "Accept");
  EXPECT_EQ(clip->path(), "Audio/SFX/Accept");
  // 16-bit mono at 44100 Hz: the data chunk's bytes over 88200 per second.
  const auto file = ResourceStore::Get().Resolve("Audio/SFX/Accept", ".wav");
  ASSERT_TRUE(file);
  // The 44 bytes are the plain WAV header in front of the samples. A file of 44144 bytes holds
  // 44100 bytes of sound, and 44100 / 88200 gives 0.5 seconds.
  const double bytes = static_cast<double>(std::filesystem::file_size(*file)) - 44.0;
  EXPECT_NEAR(clip->length(), bytes / 88200.0, 0.01);
}

TEST_F(AudioTest, AMissingClipIsNull) {
  EXPECT_FALSE(Clip("NoSuchSound"));
  // A path that climbs out with ".." gives null too, even though its last part names a clip that
  // loads.
  EXPECT_FALSE(ResourceStore::Get().Load<AudioClip>("../Audio/SFX/Accept"));
}

TEST_F(AudioTest, OneShotsAreRecordedInOrderAndOverlap) {
  AudioSource* source = AddSource();
  source->PlayOneShot(Clip("Coin"));
  source->PlayOneShot(Clip("Coin"));
  source->PlayOneShot(Clip("Spawn"));
  source->PlayOneShot(nullptr);  // an empty slot plays nothing
  EXPECT_EQ(Played(), (std::vector<std::string>{"Coin", "Coin", "Spawn"}));
  EXPECT_TRUE(Played().empty());
}

TEST_F(AudioTest, AMutedSourceIsNotRecorded) {
  AudioSource* source = AddSource();
  // Muting is judged when the one-shot is asked for: Accept is dropped for good and does not turn
  // up once the source is unmuted.
  source->mute = true;
  source->PlayOneShot(Clip("Accept"));
  source->mute = false;
  source->PlayOneShot(Clip("Decline"));
  EXPECT_EQ(Played(), std::vector<std::string>{"Decline"});
}

TEST_F(AudioTest, PlayRunsForTheClipsLengthOfRealTime) {
  AudioSource* source = AddSource();
  source->clip = Clip("Accept");
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  // At 60 frames a second, the cast drops the part frame and the 2 extra frames carry the clock
  // past the end. A clip of 1.01 seconds gives 60 + 2 = 62 frames, about 1.03 seconds.
  const int frames = static_cast<int>(source->clip->length() * 60.0f) + 2;
  Frames(frames);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, ALoopingClipPlaysUntilStopped) {
  AudioSource* source = AddSource();
  source->clip = Clip("WaterStream_Loop");
  source->loop = true;
  source->Play();
  // 900 frames, or 15 seconds. The loop still counts as a single start in the record checked
  // below.
  Frames(60 * 15);
  EXPECT_TRUE(source->isPlaying());
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(Played(), std::vector<std::string>{"WaterStream_Loop"});
}

TEST_F(AudioTest, PlayOnAwakePlaysWhenTheSourceIsEnabled) {
  SceneObject* speaker = scene().CreateObject("Speaker");
  // The object is switched off first so that adding the component starts nothing while it has no
  // clip. Switching it on then plays Go, which also relies on playOnAwake being on by default.
  speaker->SetActive(false);
  auto* source = speaker->AddComponent<AudioSource>();
  source->clip = Clip("Go");
  speaker->SetActive(true);
  EXPECT_EQ(Played(), std::vector<std::string>{"Go"});
  speaker->SetActive(false);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, SourcesLoadFromTemplates) {
  const Json description = {{"name", "Music"},
                            {"components",
                             {{{"type", "AudioSource"},
                               {"clip", {{"clip", "Audio/SFX/WaterStream_Loop"}}},
                               {"loop", true},
                               {"volume", 0.5},
                               {"playOnAwake", false}}}}};
  SceneObject* music = ResourceStore::Get().Build(description, "test", nullptr);
  ASSERT_NE(music, nullptr);
  auto* source = music->GetComponent<AudioSource>();
  ASSERT_NE(source, nullptr);
  ASSERT_TRUE(source->clip);
  EXPECT_EQ(source->clip->name(), "WaterStream_Loop");
  EXPECT_TRUE(source->loop);
  EXPECT_FLOAT_EQ(source->volume, 0.5f);
  // With playOnAwake false, building the object must not start the clip.
  EXPECT_TRUE(Played().empty());
}

// With a sound device (SDL's dummy driver stands in for one): real channels.
class AudioDeviceTest : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    // The last argument 0 keeps a driver that is already set in the environment. This has to come
    // before Open, which is when the choice matters.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!AudioMixer::Get().Open()) GTEST_SKIP() << "no sound device, not even SDL's dummy one";
  }
  void TearDown() override {
    // TearDown also runs after a skipped SetUp, so Close must cope with a device that did not
    // open.
    AudioMixer::Get().Close();
    AudioTest::TearDown();
  }
};

TEST_F(AudioDeviceTest, OneShotsOverlapWithoutCuttingEachOtherOff) {
  AudioSource* source = AddSource();
  source->clip = Clip("WaterStream_Loop");
  source->loop = true;
  source->Play();
  source->PlayOneShot(Clip("Win"));
  source->PlayOneShot(Clip("Win"));
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(Played(), (std::vector<std::string>{"WaterStream_Loop", "Win", "Win"}));
  // Playing the clip again restarts it; the one-shots go on.
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioDeviceTest, MutingWhileSoundingKeepsThePlayGoing) {
  AudioSource* source = AddSource();
  source->clip = Clip("WaterStream_Loop");
  source->loop = true;
  source->Play();
  source->SetMute(true);
  // A couple of frames let the source update while muted; a mute that ended the play would show up
  // here.
  Frames(2);
  EXPECT_TRUE(source->isPlaying());
  source->SetMute(false);
  EXPECT_TRUE(source->isPlaying());
}

}  // namespace
