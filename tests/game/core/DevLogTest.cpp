/*
 * Checks which messages the game's logger lets through with the debug flag on and off, how it
 * turns values into text, and how it keeps boolean flags in the key-value store. The tests read
 * the messages back from the fixture's recorder. The fixture turns the debug flag on before and
 * after each test, so a case may switch it off without restoring it.
 */
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "game/core/DevLog.h"

namespace {

using engine::LogLevel;
using game::DevLog;

class DevLogTest : public core_test::CoreFixture {};

struct LevelCase {
  bool debugBuild;
  int expectInfo;
  int expectWarning;
  int expectError;
};

class DevLogLevels : public DevLogTest, public testing::WithParamInterface<LevelCase> {};

TEST_P(DevLogLevels, ErrorsAlwaysWriteOthersOnlyInDebugBuilds) {
  DevLog::isDebugBuild = GetParam().debugBuild;
  DevLog::Log("info");
  DevLog::LogWarning("warning");
  DevLog::LogError("error");
  EXPECT_EQ(CountLogs(LogLevel::Info), GetParam().expectInfo);
  EXPECT_EQ(CountLogs(LogLevel::Warning), GetParam().expectWarning);
  EXPECT_EQ(CountLogs(LogLevel::Error), GetParam().expectError);
}

INSTANTIATE_TEST_SUITE_P(Builds, DevLogLevels,
                         testing::Values(LevelCase{true, 1, 1, 1}, LevelCase{false, 0, 0, 1}));

TEST_F(DevLogTest, DebugBuildIsOnFromTheStart) {
  EXPECT_TRUE(DevLog::isDebugBuild);
}

TEST_F(DevLogTest, ValuesAreWrittenInTheirOwnTextForm) {
  DevLog::Log(42);
  DevLog::Log(-7);
  DevLog::Log(0.25f);
  DevLog::Log(std::string("Prefabs/Stages/Stage3"));
  DevLog::Log(true);
  // The cast gives the bare null a C string type; it must be written as a word rather than read.
  DevLog::Log(static_cast<const char*>(nullptr));
  std::vector<std::string> texts;
  for (const auto& line : logs) texts.push_back(line.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"42", "-7", "0.25", "Prefabs/Stages/Stage3", "True",
                                             "Null"}));
}

TEST_F(DevLogTest, FlagsGoThroughTheKeyValueStore) {
  EXPECT_TRUE(DevLog::GetBool("flag", true));
  DevLog::SetBool("flag", false);
  // The stored false wins over the fallback of true, which applied above while the key was absent.
  EXPECT_FALSE(DevLog::GetBool("flag", true));
  DevLog::SetBool("flag", true);
  EXPECT_TRUE(DevLog::GetBool("flag"));
  EXPECT_EQ(engine::Prefs::Get().FindInt("flag"), 1);
}

}  // namespace
