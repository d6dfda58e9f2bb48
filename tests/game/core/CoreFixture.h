// A clean engine, an empty in-memory key-value store, the core test assets and a log recorder.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/Prefs.h"
#include "engine/random/Random.h"
#include "engine/resources/ResourceStore.h"
#include "game/core/DevLog.h"
#include "support/EngineFixture.h"

namespace core_test {

// One recorded log call; logs keeps these in the order they were written.
struct LogLine {
  engine::LogLevel level;
  std::string text;
};

class CoreFixture : public testing_support::EngineFixture {
 protected:
  // The listener goes in last, so anything logged by the steps before it is not recorded.
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Prefs::Get().Close();  // nothing stored, nothing written to disk
    engine::ResourceStore::Get().SetRoot(LANEFALL_TESTS_DIR "/game/core/assets");
    engine::Random::Seed(1);
    game::DevLog::isDebugBuild = true;
    engine::Screen::SetWindowSize(1080, 1920);  // upright 9:16
    // The lambda holds a pointer to this fixture, so the id is kept for TearDown, which must
    // remove the listener before the fixture is destroyed.
    listener_ = engine::Log::AddListener([this](engine::LogLevel level, const std::string& text) {
      logs.push_back({level, text});
    });
  }
  // The asset root, debug flag and screen outlive a test, so they are put back here for the next
  // one. The listener goes first, and later steps add nothing to logs.
  void TearDown() override {
    engine::Log::RemoveListener(listener_);
    engine::ResourceStore::Get().SetRoot(LANEFALL_ASSETS_DIR);
    engine::Prefs::Get().Close();
    game::DevLog::isDebugBuild = true;
    engine::Screen::Reset();
    EngineFixture::TearDown();
  }

  // Runs frames until `seconds` of real time have passed (frames of 1/60 s).
  void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }

  // Counts whole-text matches at whatever level they were written.
  int CountLogs(const std::string& text) const {
    return static_cast<int>(
        std::count_if(logs.begin(), logs.end(), [&](const LogLine& l) { return l.text == text; }));
  }
  int CountLogs(engine::LogLevel level) const {
    return static_cast<int>(std::count_if(logs.begin(), logs.end(),
                                          [&](const LogLine& l) { return l.level == level; }));
  }
  // Level and text must match on the same line, not on two different ones.
  bool Logged(engine::LogLevel level, const std::string& text) const {
    return std::any_of(logs.begin(), logs.end(),
                       [&](const LogLine& l) { return l.level == level && l.text == text; });
  }
  bool LoggedContaining(engine::LogLevel level, const std::string& part) const {
    return std::any_of(logs.begin(), logs.end(), [&](const LogLine& l) {
      return l.level == level && l.text.find(part) != std::string::npos;
    });
  }

  // The fixture does not clear this during a test, so counts cover everything since SetUp.
  std::vector<LogLine> logs;

 private:
  int listener_ = 0;
};

}  // namespace core_test
