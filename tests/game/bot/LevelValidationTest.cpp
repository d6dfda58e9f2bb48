// The fifty levels, played by the built game: the play bot wins every one within 90 s of game
// time with the upgrades it bought on the way, and with those same upgrades a player who
// presses no lane loses every one within 120 s.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

constexpr int kLevels = 50;
constexpr double kWinWithin = 90.0;             // game seconds from the start of play
constexpr double kLoseWithin = 120.0;           // game seconds with no lane pressed
constexpr int kIdleLooks = 130;                 // one `state` a second, past the limit
constexpr const char* kProcessTimeout = "600";  // a hung game ends the test instead of CI

struct GameRun {
  int status = -1;
  std::string out;
};

// Runs the game with `arguments`, standard error into `log`.
GameRun Game(const std::string& arguments, const fs::path& log) {
  const std::string command = std::string("SDL_AUDIODRIVER=dummy timeout ") + kProcessTimeout +
                              " '" + LANEFALL_BINARY + "' --headless " + arguments + " 2>'" +
                              log.string() + "'";
  GameRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[1 << 16];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string Quoted(const fs::path& path) {
  return "'" + path.string() + "'";
}

std::string Tail(const fs::path& file, size_t bytes = 2000) {
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  return text.size() > bytes ? text.substr(text.size() - bytes) : text;
}

// What an idle attempt at one level showed.
struct IdleOutcome {
  bool started = false;  // play was switched on
  bool lost = false;     // play ended without a win
  double gameTime = 0.0;
  std::string problem;
};

class LevelValidationTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("lanefall_levels_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const fs::path report = dir_ / "report.json";
    botRun_ = Game("--autoplay --levels " + std::to_string(kLevels) + " --report " +
                       Quoted(report) + " --save-dir " + Quoted(dir_ / "bot"),
                   dir_ / "bot.log");
    std::ifstream in(report);
    report_ = Json::parse(in, nullptr, false);
    botLog_ = Tail(dir_ / "bot.log");
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  static const Json& Levels() {
    static const Json none = Json::array();
    return report_.is_object() && report_.contains("levels") ? report_["levels"] : none;
  }

  // A save at `level` with the bot's upgrades, then a start that presses Play and Battle and
  // nothing more.
  static IdleOutcome PlayIdle(const Json& entry) {
    const int level = entry["level"].get<int>();
    const fs::path dir = dir_ / ("idle" + std::to_string(level));
    fs::create_directories(dir);
    const Json& upgrades = entry["upgrades"];
    std::ostringstream setup;
    setup << "wait 6\n"
          << "set gm.FirstOpen false\nset gm.Tutorial false\n"
          << "set gm.TutorialUpgrade false\nset gm.TutorialUpgradeHero false\n"
          << "set gm.PlayerName Idle\nset gm.Level " << level << "\n"
          << "set gm.UpgradeLeft " << upgrades[0] << "\nset gm.UpgradeMid " << upgrades[1]
          << "\nset gm.UpgradeRight " << upgrades[2] << "\nset gm.UpgradeHero " << upgrades[3]
          << "\nquit\n";
    std::ofstream(dir / "setup.txt") << setup.str();
    std::ostringstream idle;
    idle << "wait 6\ntap MainMenu.play\nwait 1\ntap PrepScreen.battle\n";
    for (int i = 0; i < kIdleLooks; ++i) idle << "wait 1\nstate\n";
    idle << "quit\n";
    std::ofstream(dir / "idle.txt") << idle.str();

    const std::string save = " --save-dir " + Quoted(dir / "save");
    IdleOutcome outcome;
    const GameRun first = Game("--script " + Quoted(dir / "setup.txt") + save, dir / "setup.log");
    if (first.status != 0) {
      outcome.problem = "the setup failed: " + first.out + Tail(dir / "setup.log");
      return outcome;
    }
    const GameRun run = Game("--script " + Quoted(dir / "idle.txt") + save, dir / "idle.log");
    std::istringstream lines(run.out);
    double start = 0.0;
    for (std::string line; std::getline(lines, line);) {
      const Json state = Json::parse(line, nullptr, false);
      if (!state.is_object()) continue;
      if (state.contains("error")) outcome.problem += state.dump() + " ";
      if (!state.contains("gm")) continue;
      const bool playing = state["gm"]["IsGameplay"].get<bool>();
      if (!outcome.started && playing) {
        outcome.started = true;
        start = state["time"].get<double>();
      } else if (outcome.started && !playing) {
        outcome.lost = !state["gm"]["IsWin"].get<bool>();
        outcome.gameTime = state["time"].get<double>() - start;
        break;
      }
    }
    return outcome;
  }

  static fs::path dir_;
  static GameRun botRun_;
  static Json report_;
  static std::string botLog_;
};

fs::path LevelValidationTest::dir_;
GameRun LevelValidationTest::botRun_;
Json LevelValidationTest::report_;
std::string LevelValidationTest::botLog_;

TEST_F(LevelValidationTest, TheBotWinsEveryLevelWithinNinetySeconds) {
  EXPECT_EQ(botRun_.status, 0) << botLog_;
  ASSERT_EQ(Levels().size(), static_cast<size_t>(kLevels)) << botLog_;
  for (int i = 0; i < kLevels; ++i) {
    const Json& entry = Levels()[i];
    SCOPED_TRACE(entry.dump());
    EXPECT_EQ(entry["level"], i + 1);  // a lost level would be played again
    EXPECT_EQ(entry["result"], "win");
    EXPECT_LE(entry["gameTime"].get<double>(), kWinWithin);
    EXPECT_GT(entry["unitsSpawned"].get<int>(), 0);
    EXPECT_GT(entry["reward"].get<int>(), 0);
  }
}

TEST_F(LevelValidationTest, EveryLevelIsLostWithinTwoMinutesWhenNoLaneIsPressed) {
  ASSERT_FALSE(Levels().empty()) << "the bot wrote no report: " << botLog_;
  std::vector<IdleOutcome> outcomes(Levels().size());
  std::atomic<size_t> next{0};
  const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  std::vector<std::thread> pool;
  for (unsigned w = 0; w < workers; ++w) {
    pool.emplace_back([&] {
      for (size_t i; (i = next++) < outcomes.size();) outcomes[i] = PlayIdle(Levels()[i]);
    });
  }
  for (std::thread& worker : pool) worker.join();
  for (size_t i = 0; i < outcomes.size(); ++i) {
    const IdleOutcome& outcome = outcomes[i];
    SCOPED_TRACE("level " + Levels()[i]["level"].dump() + " " + outcome.problem);
    EXPECT_TRUE(outcome.problem.empty());
    EXPECT_TRUE(outcome.started);
    if (!outcome.started) continue;
    EXPECT_TRUE(outcome.lost) << "still playing or won after " << kIdleLooks << " s";
    if (outcome.lost) {
      EXPECT_LE(outcome.gameTime, kLoseWithin);
    }
  }
}

}  // namespace
