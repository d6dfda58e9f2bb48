// A clean engine for the presentation services: an in-memory key-value store, a game manager
// (its properties store the settings), a UI manager that stays idle, the presentation test
// assets and a log recorder.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/Prefs.h"
#include "engine/random/Random.h"
#include "engine/resources/ResourceStore.h"
#include "engine/time/Time.h"
#include "game/core/GameManager.h"
#include "game/ui/UIManager.h"
#include "support/EngineFixture.h"

namespace presentation_test {

class PresentationFixture : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Prefs::Get().Close();  // nothing stored, nothing written to disk
    engine::ResourceStore::Get().SetRoot(LANEFALL_TESTS_DIR "/game/presentation/assets");
    engine::Random::Seed(1);
    engine::Screen::Reset();
    engine::Input::Get().Clear();
    engine::AudioMixer::Get().TakePlayedClips();
    listener_ = engine::Log::AddListener([this](engine::LogLevel level, const std::string& text) {
      logs.push_back({level, text});
    });
  }
  void TearDown() override {
    engine::Log::RemoveListener(listener_);
    engine::ResourceStore::Get().SetRoot(LANEFALL_ASSETS_DIR);
    engine::Prefs::Get().Close();
    engine::Time::SetTimeScale(1.0f);
    engine::Screen::Reset();
    engine::Input::Get().Clear();
    EngineFixture::TearDown();
  }

  // The services the presentation reaches: the game manager and an idle UI manager.
  void MakeServices() {
    engine::SceneObject* services = scene().CreateObject("Services");
    gm = services->AddComponent<game::GameManager>();
    ui = services->AddComponent<game::UIManager>();
    ui->SetEnabled(false);  // no start-up sequence
  }

  // Runs frames of 1/60 s until `done` or `maxFrames` have run; false when it never came.
  template <class Done>
  bool FramesUntil(Done done, int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }

  int CountLogs(engine::LogLevel level) const {
    return static_cast<int>(std::count_if(logs.begin(), logs.end(),
                                          [&](const LogLine& l) { return l.level == level; }));
  }

  bool LoggedContaining(const std::string& part) const {
    return std::any_of(logs.begin(), logs.end(),
                       [&](const LogLine& l) { return l.text.find(part) != std::string::npos; });
  }

  struct LogLine {
    engine::LogLevel level;
    std::string text;
  };
  std::vector<LogLine> logs;
  game::GameManager* gm = nullptr;
  game::UIManager* ui = nullptr;

 private:
  int listener_ = 0;
};

}  // namespace presentation_test
