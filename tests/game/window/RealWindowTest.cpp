// The game in a real window, played with a real X pointer and keyboard, as a person at the
// desk plays it: the name on the first start, the settings, Play and Battle, the tutorial and
// the first level won by holding a lane with the mouse. The script only watches (`state`,
// `locate`); every press and key comes from the X server through SDL.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <regex>
#include <thread>
#include <vector>

#include "VirtualDisplay.h"
#include "WindowedGame.h"
#include "game/robustness/SaveFile.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using window_test::Json;
using window_test::VirtualDisplay;
using window_test::WindowedGame;

// The frame rates the game logged (with --show-fps) in a stretch of its log.
std::vector<double> FrameRatesIn(const std::string& log) {
  static const std::regex line(R"(frames: ([0-9.]+) per second)");
  std::vector<double> rates;
  for (auto m = std::sregex_iterator(log.begin(), log.end(), line); m != std::sregex_iterator();
       ++m) {
    rates.push_back(std::stod((*m)[1]));
  }
  return rates;
}

bool Shows(const Json& state, const std::string& screen) {
  for (const Json& s : state["screens"]) {
    if (s == screen) return true;
  }
  return false;
}

class RealWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(dir_ / "save"); }

  // Asks for `state` until `done` holds or `seconds` of real time pass; the last state.
  Json WaitFor(WindowedGame& game, const std::function<bool(const Json&)>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    Json state;
    while (std::chrono::steady_clock::now() < deadline) {
      if (std::optional<Json> s = game.Ask("state")) {
        state = *s;
        if (done(state)) return state;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    ADD_FAILURE() << "timed out; last state: " << state.dump() << "\n" << game.log();
    return state;
  }
  // Where a person would press the target, in window pixels, once it has come to rest: screens
  // slide and fade in, and a person presses what they see standing still.
  glm::vec2 Locate(WindowedGame& game, const std::string& target) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    Json last;
    while (std::chrono::steady_clock::now() < deadline) {
      const std::optional<Json> at = game.Ask("locate " + target);
      // The centre only: a button that breathes (Play) changes its size, not its place.
      if (at && at->contains("x") && last.contains("x") && (*at)["x"] == last["x"] &&
          (*at)["y"] == last["y"]) {
        return {(*at)["x"].get<float>(), (*at)["y"].get<float>()};
      }
      if (at) last = *at;
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    ADD_FAILURE() << target << " never stood still: " << last.dump();
    return {-1, -1};
  }
  // Clicks the target until `done` holds, as a person clicks again when nothing happened (a
  // busy machine may draw a screen before its buttons take presses). The last state.
  Json ClickUntil(WindowedGame& game, const VirtualDisplay& display, const std::string& window,
                  const std::string& target, const std::function<bool(const Json&)>& done) {
    constexpr int kAttempts = 3;
    Json state;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
      EXPECT_TRUE(display.Click(window, Locate(game, target))) << target;
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (std::chrono::steady_clock::now() < deadline) {
        if (std::optional<Json> s = game.Ask("state")) state = *s;
        if (done(state)) return state;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
      }
    }
    ADD_FAILURE() << kAttempts << " clicks on " << target
                  << " did nothing; last state: " << state.dump() << "\n"
                  << game.log();
    return state;
  }
  // The stored player record, read from outside the game.
  Json StoredRecord() {
    robustness::SaveFile save(dir_ / "save" / "save.db");
    const auto data = save.Read("_data");
    return data ? Json::parse(data->text, nullptr, false) : Json();
  }

  // What the window ran at while the lane was held: a figure for the reader, not a check, as
  // the machine's load decides it.
  void ReportFrameRates(const std::string& battleLog) {
    std::vector<double> rates = FrameRatesIn(battleLog);
    if (rates.empty()) {
      std::printf("the window's battle was won before it logged a frame rate (every 5 s)\n");
      return;
    }
    std::sort(rates.begin(), rates.end());
    const double median = rates[rates.size() / 2];
    std::printf(
        "the window's battle ran at %.1f to %.1f frames a second (median %.1f, %zu spans of 5 s)\n",
        rates.front(), rates.back(), median, rates.size());
    RecordProperty("battle_fps_median", std::to_string(median));
  }

  testing_support::ScratchFolder dir_{"window"};
};

TEST_F(RealWindowTest, APersonPlaysTheFirstStartToAWonLevelWithMouseAndKeys) {
  VirtualDisplay display;
  ASSERT_TRUE(display.ok()) << display.error();
  WindowedGame game(display.name(), dir_ / "save");
  ASSERT_TRUE(game.started());
  const std::string window = display.FindWindow("Lanefall", 30);
  ASSERT_FALSE(window.empty()) << game.log();

  // The first start asks for a name: click the field, type, accept.
  // (after the loading screen's fade, which covers everything while it lasts)
  WaitFor(
      game, [](const Json& s) { return s["screens"] == Json::array({"InputName"}); }, 90);
  // A person waits for the caret before typing: keys before the focus are no text.
  ClickUntil(game, display, window, "InputName.inputField",
             [](const Json& s) { return s["keyboard"] == true; });
  ASSERT_TRUE(display.Type(window, "Ann"));
  Json state = ClickUntil(game, display, window, "InputName.accept", [](const Json& s) {
    return Shows(s, "MainMenu") && s["gm"]["FirstOpen"] == false;
  });
  EXPECT_EQ(state["gm"]["PlayerName"], "Ann");
  EXPECT_EQ(StoredRecord()["playerName"], "Ann");
  EXPECT_EQ(StoredRecord()["firstOpen"], false);

  // The settings: sound off, then back with the accept button.
  ClickUntil(game, display, window, "MainMenu.settings",
             [](const Json& s) { return s["currState"] == "SETTINGS" && s["blocker"] == false; });
  ClickUntil(game, display, window, "Settings.toggleData[0]",
             [](const Json& s) { return s["gm"]["Sound"] == false; });
  EXPECT_EQ(StoredRecord()["sound"], false);
  ClickUntil(game, display, window, "Settings.accept",
             [](const Json& s) { return s["currState"] == "MENU" && s["blocker"] == false; });

  // Play, then Battle on the preparation screen.
  ClickUntil(game, display, window, "MainMenu.play",
             [](const Json& s) { return s["currState"] == "PREPSCREEN" && s["blocker"] == false; });
  ClickUntil(game, display, window, "PrepScreen.battle",
             [](const Json& s) { return Shows(s, "Tutorial") && s["blocker"] == false; });

  // The tutorial: a lane of its own, then its second hint stops time until the next press.
  ClickUntil(game, display, window, "Tutorial.spawnMid",
             [](const Json& s) { return s["timeScale"] == 0.0; });
  state = ClickUntil(game, display, window, "Tutorial.next", [](const Json& s) {
    return s["gm"]["Tutorial"] == false && s["timeScale"] == 1.0;
  });
  EXPECT_TRUE(state["gm"]["IsGameplay"]);
  EXPECT_EQ(StoredRecord()["tutorial"], false);

  // Hold the middle lane with the mouse until the enemy's base falls.
  ASSERT_TRUE(display.PressButton(window, Locate(game, "lane1")));
  const size_t battleStart = game.log().size();
  state = WaitFor(
      game, [](const Json& s) { return s["gm"]["IsWin"] == true; }, 240);
  ASSERT_TRUE(display.ReleaseButton());
  ReportFrameRates(game.log().substr(battleStart));
  EXPECT_GT(state["gm"]["CurrSpawn"].get<int>(), 0) << "the held lane sent units";
  state = WaitFor(
      game, [](const Json& s) { return Shows(s, "Win"); }, 60);
  EXPECT_EQ(state["battle"]["enemyBase"], nullptr);

  // The back key during a new battle would pause; here Escape on the win screen does nothing
  // harmful, and the game ends cleanly.
  EXPECT_EQ(game.Quit(), 0) << game.log();
}

}  // namespace
