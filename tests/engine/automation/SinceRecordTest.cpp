// What the automation's `since` reports is kept only for a reader, and never grows without
// bound: a player's game, which no script reads, keeps nothing of what it played.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/automation/SinceRecord.h"
#include "engine/platform/Vibration.h"
#include "engine/services/Analytics.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// One of the game's records: how to add an entry and how to take what was kept.
struct Record {
  const char* name;
  std::function<void()> add;
  std::function<size_t()> take;  // the number of entries taken
};

std::vector<Record> Records() {
  static AudioClip clip("Audio/SFX/Accept", "Accept.wav", 0.1f);
  return {
      {"sounds", [] { AudioMixer::Get().RecordPlay(clip); },
       [] { return AudioMixer::Get().TakePlayedClips().size(); }},
      {"vibrations", [] { Vibration::Vibrate(25); },
       [] { return Vibration::TakeRequests().size(); }},
      {"analytics", [] { Analytics::Get().LogEvent("tick"); },
       [] { return Analytics::Get().TakeRecorded().size(); }},
  };
}

constexpr size_t kMany = SinceRecord<int>::kCapacity + 10;

class SinceRecordTest : public testing_support::EngineFixture {
 protected:
  static void AddMany(const Record& record) {
    for (size_t i = 0; i < kMany; ++i) record.add();
  }
};

TEST_F(SinceRecordTest, NothingIsKeptWhileNobodyReads) {
  for (const Record& record : Records()) {
    SCOPED_TRACE(record.name);
    AddMany(record);
    EXPECT_EQ(record.take(), 0u);
  }
}

TEST_F(SinceRecordTest, AReaderGetsTheNewestEntriesUpToTheCapacity) {
  for (const Record& record : Records()) {
    SCOPED_TRACE(record.name);
    record.take();  // a reader from here on
    record.add();
    EXPECT_EQ(record.take(), 1u);
    AddMany(record);
    EXPECT_EQ(record.take(), SinceRecord<int>::kCapacity);
    EXPECT_EQ(record.take(), 0u);
  }
}

TEST_F(SinceRecordTest, AScriptReadsFromItsFirstLineAndAResetForgetsTheReader) {
  for (const Record& record : Records()) {
    SCOPED_TRACE(record.name);
    {
      const SinceReaders::ScriptScope script;
      record.add();
      EXPECT_EQ(record.take(), 1u);
    }
    Engine::Get().ResetForTests();
    record.add();
    EXPECT_EQ(record.take(), 0u);
  }
}

TEST(SinceRecord, DropsTheOldestFirst) {
  SinceRecord<int> record;
  record.Take();
  for (int i = 0; i < static_cast<int>(SinceRecord<int>::kCapacity) + 5; ++i) record.Add(i);
  const std::vector<int> kept = record.Take();
  ASSERT_EQ(kept.size(), SinceRecord<int>::kCapacity);
  EXPECT_EQ(kept.front(), 5);
  EXPECT_EQ(kept.back(), static_cast<int>(SinceRecord<int>::kCapacity) + 4);
}

}  // namespace
