// The difficulty curve of the fifty levels, measured by the built game's play bot over fixed
// seeds. One run of campaigns (the `player` and `frugal` profiles, five seeds each, several
// games at once) and of idle attempts is shared by every check below:
//   - player: levels 1-10 won at the first attempt; over 11-50, 10-30% of first attempts lost
//     and every level won within three; a win takes about 20 s on level 1 and 60-90 s at the
//     end;
//   - frugal (never buys an upgrade): loses a first attempt by level 15 and most of them
//     after 20;
//   - idle (never presses a lane, with the player's upgrades): loses every level within 120 s;
//   - one lane held from start to end (the player's upgrades, each lane in turn): on levels 1,
//     5, 12, 25 and 40 the best lane's battle is clearly harder than on the level before.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/GameProcess.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

constexpr int kLevels = 50;
constexpr int kSeeds[] = {1, 2, 3, 4, 5};
constexpr int kMaxAttempts = 3;
constexpr double kLoseWithin = 120.0;                 // game seconds with no lane pressed
constexpr std::chrono::seconds kProcessTimeout{900};  // a hung game ends the test, not CI
constexpr int kLandmarks[] = {1, 5, 12, 25, 40};      // the levels a new player compares
constexpr double kClearlyHarder = 3.0;                // felt seconds from landmark to landmark

struct GameRun {
  int status = -1;
  std::string out;
};

// Runs the game headless with `arguments`, standard error into `log`.
GameRun Game(std::vector<std::string> arguments, const fs::path& log) {
  testing_support::GameProcess::Launch launch;
  launch.arguments = {"--headless"};
  launch.arguments.insert(launch.arguments.end(), arguments.begin(), arguments.end());
  launch.log = log;
  const testing_support::GameProcess::Result result =
      testing_support::GameProcess::Run(launch, kProcessTimeout);
  GameRun run;
  run.status = result.exit.exited ? result.exit.status : -1;
  for (const std::string& line : result.lines) run.out += line + "\n";
  return run;
}

std::string Tail(const fs::path& file, size_t bytes = 2000) {
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  return text.size() > bytes ? text.substr(text.size() - bytes) : text;
}

// Runs `jobs` on a few threads at once (the games are separate processes).
void RunInParallel(const std::vector<std::function<void()>>& jobs) {
  std::atomic<size_t> next{0};
  const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 6u);
  std::vector<std::thread> pool;
  for (unsigned w = 0; w < workers; ++w) {
    pool.emplace_back([&] {
      for (size_t i; (i = next++) < jobs.size();) jobs[i]();
    });
  }
  for (std::thread& worker : pool) worker.join();
}

// One bot campaign from a new save: the attempts of each level in order.
struct Campaign {
  int status = -1;
  std::string log;
  std::map<int, std::vector<Json>> attempts;  // level -> its attempts

  bool WonFirst(int level) const {
    const auto it = attempts.find(level);
    return it != attempts.end() && it->second.front()["result"] == "win";
  }
  const Json* Win(int level) const {
    const auto it = attempts.find(level);
    if (it == attempts.end()) return nullptr;
    for (const Json& a : it->second) {
      if (a["result"] == "win") return &a;
    }
    return nullptr;
  }
  // Mean game time of the winning attempts of the levels in [from, to]; 0 with no win.
  double MeanWinTime(int from, int to) const {
    double total = 0.0;
    int wins = 0;
    for (int level = from; level <= to; ++level) {
      if (const Json* win = Win(level)) {
        total += (*win)["gameTime"].get<double>();
        ++wins;
      }
    }
    return wins > 0 ? total / wins : 0.0;
  }
  // Share of the levels in [from, to] whose first attempt was lost.
  double FirstLossShare(int from, int to) const {
    int lost = 0;
    for (int level = from; level <= to; ++level) lost += WonFirst(level) ? 0 : 1;
    return static_cast<double>(lost) / (to - from + 1);
  }
};

// What an idle attempt at one level showed.
struct IdleOutcome {
  int level = 0;
  bool lost = false;
  double gameTime = 0.0;
  std::string problem;
};

// A battle fought by holding one lane button from start to end.
struct OneLaneOutcome {
  int level = 0;
  int lane = 0;
  bool over = false;
  bool won = false;
  double gameTime = 0.0;
  int baseHealth = 0;

  // How hard the battle felt: its seconds, and five more for every hundred health the base
  // lost; a lost battle is harder than any won one.
  double Felt() const {
    if (!over || !won) return std::numeric_limits<double>::infinity();
    return gameTime + 5.0 * (1000 - baseHealth) / 100.0;
  }
};

class LevelValidationTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scratch_ = std::make_unique<testing_support::ScratchFolder>("levels");
    dir_ = scratch_->path();
    std::vector<std::function<void()>> jobs;
    for (const char* profile : {"player", "frugal"}) {
      for (const int seed : kSeeds) {
        Campaign& campaign = campaigns_[profile][seed];
        jobs.push_back([&campaign, profile, seed] { campaign = Play(profile, seed); });
      }
    }
    RunInParallel(jobs);
    jobs.clear();
    idle_.resize(kLevels);
    for (int level = 1; level <= kLevels; ++level) {
      jobs.push_back([level] { idle_[level - 1] = PlayIdle(level); });
    }
    for (const int level : kLandmarks) {
      for (int lane = 0; lane < 3; ++lane) {
        OneLaneOutcome& outcome = oneLane_[level][lane];
        jobs.push_back([&outcome, level, lane] { outcome = HoldOneLane(level, lane); });
      }
    }
    RunInParallel(jobs);
  }
  static void TearDownTestSuite() { scratch_.reset(); }

  static Campaign Play(const std::string& profile, int seed) {
    const std::string name = profile + std::to_string(seed);
    const fs::path report = dir_ / (name + ".json");
    Campaign campaign;
    const GameRun run =
        Game({"--seed", std::to_string(seed), "--bot", profile, "--bot-attempts",
              std::to_string(kMaxAttempts), "--bot-until", std::to_string(kLevels), "--levels",
              "200", "--report", report.string(), "--save-dir", (dir_ / name).string()},
             dir_ / (name + ".log"));
    campaign.status = run.status;
    campaign.log = Tail(dir_ / (name + ".log"));
    std::ifstream in(report);
    const Json parsed = Json::parse(in, nullptr, false);
    if (!parsed.is_object() || !parsed.contains("levels")) return campaign;
    for (const Json& attempt : parsed["levels"]) {
      campaign.attempts[attempt["level"].get<int>()].push_back(attempt);
    }
    return campaign;
  }

  // The upgrades the player profile had on reaching `level` (seed 1).
  static Json PlayerUpgrades(int level) {
    const auto& attempts = campaigns_["player"][kSeeds[0]].attempts;
    const auto it = attempts.find(level);
    return it == attempts.end() ? Json{1, 1, 1, 1} : it->second.front()["upgrades"];
  }

  // Writes a save into `save` that stands at `level` with the player's upgrades; an empty
  // answer, or what went wrong.
  static std::string PrepareSave(int level, const fs::path& dir, const std::string& save) {
    fs::create_directories(dir);
    const Json upgrades = PlayerUpgrades(level);
    std::ostringstream setup;
    setup << "wait 6\n"
          << "set gm.FirstOpen false\nset gm.Tutorial false\n"
          << "set gm.TutorialUpgrade false\nset gm.TutorialUpgradeHero false\n"
          << "set gm.PlayerName Idle\nset gm.Level " << level << "\n"
          << "set gm.UpgradeLeft " << upgrades[0] << "\nset gm.UpgradeMid " << upgrades[1]
          << "\nset gm.UpgradeRight " << upgrades[2] << "\nset gm.UpgradeHero " << upgrades[3]
          << "\nquit\n";
    std::ofstream(dir / "setup.txt") << setup.str();
    const GameRun first =
        Game({"--script", (dir / "setup.txt").string(), "--save-dir", save}, dir / "setup.log");
    return first.status == 0 ? "" : "the setup failed: " + first.out + Tail(dir / "setup.log");
  }

  // A save at `level` with the player's upgrades, then the idle bot's one attempt.
  static IdleOutcome PlayIdle(int level) {
    const fs::path dir = dir_ / ("idle" + std::to_string(level));
    const std::string save = (dir / "save").string();
    IdleOutcome outcome;
    outcome.level = level;
    outcome.problem = PrepareSave(level, dir, save);
    if (!outcome.problem.empty()) return outcome;
    const fs::path report = dir / "report.json";
    const GameRun run =
        Game({"--bot", "idle", "--levels", "1", "--report", report.string(), "--save-dir", save},
             dir / "idle.log");
    std::ifstream in(report);
    const Json parsed = Json::parse(in, nullptr, false);
    if (run.status != 0 || !parsed.is_object() || parsed["levels"].size() != 1) {
      outcome.problem = "the idle bot did not finish: " + Tail(dir / "idle.log");
      return outcome;
    }
    const Json& attempt = parsed["levels"][0];
    outcome.lost = attempt["result"] == "lose" && attempt["level"] == level;
    outcome.gameTime = attempt["gameTime"].get<double>();
    return outcome;
  }

  // On a save at `level` with the player's upgrades: the battle, through the menus' buttons,
  // with the finger on one lane button from the count-down to the end.
  static OneLaneOutcome HoldOneLane(int level, int lane) {
    const fs::path dir = dir_ / ("onelane" + std::to_string(level) + "_" + std::to_string(lane));
    const std::string save = (dir / "save").string();
    OneLaneOutcome outcome;
    outcome.level = level;
    outcome.lane = lane;
    if (!PrepareSave(level, dir, save).empty()) return outcome;
    std::ostringstream script;
    script << "wait 7\ntap MainMenu.play\nwait 2\ntap PrepScreen.battle\n";
    for (int i = 0; i < 60; ++i) script << "frames 6\nstate\n";  // the count-down
    // The holds after the battle's end fail (no lane buttons): the states tell the end.
    for (int i = 0; i < 300; ++i) script << "hold lane" << lane << " 1\nstate\n";
    script << "quit\n";
    std::ofstream(dir / "hold.txt") << script.str();
    const GameRun run =
        Game({"--script", (dir / "hold.txt").string(), "--save-dir", save}, dir / "hold.log");
    std::istringstream lines(run.out);
    double start = -1.0;
    for (std::string line; std::getline(lines, line);) {
      const Json state = Json::parse(line, nullptr, false);
      if (!state.is_object() || !state.contains("currState") || !state["gm"].is_object()) continue;
      const bool playing = state["gm"].value("IsGameplay", false);
      const double time = state.value("time", 0.0);
      if (start < 0.0) {
        if (playing) start = time;
        continue;
      }
      if (playing || time <= start) continue;
      outcome.over = true;
      outcome.won = state["gm"].value("IsWin", false);
      outcome.gameTime = time - start;
      outcome.baseHealth = state["battle"].value("ourBase", 0);
      break;
    }
    return outcome;
  }

  // The lane a person who found it would hold: the one that felt easiest.
  static const OneLaneOutcome& BestLane(int level) {
    const auto& lanes = oneLane_[level];
    return *std::min_element(lanes.begin(), lanes.end(),
                             [](const auto& a, const auto& b) { return a.Felt() < b.Felt(); });
  }

  static void ExpectThePlayerWinsTheFirstTenLevelsAtTheFirstAttempt();
  static void ExpectThePlayerLosesSomeLaterFirstAttemptsAndWinsEachWithinThree();
  static void ExpectWinsTakeLongerFromAboutTwentySecondsToOverAMinute();
  static void ExpectUpgradesMatterToAFrugalPlayer();
  static void ExpectEveryLevelIsLostWithinTwoMinutesWhenNoLaneIsPressed();
  static void ExpectHoldingOneLaneIsHarderFromLandmarkToLandmark();

  // The measured curve, one line per profile and seed, for the log.
  static void PrintFigures() {
    for (const char* profile : {"player", "frugal"}) {
      for (const int seed : kSeeds) {
        const Campaign& c = Of(profile, seed);
        const Json* first = c.Win(1);
        std::printf(
            "%s seed %d: first attempts lost 1-15 %.0f%%, 11-50 %.0f%%, 21-50 %.0f%%; win on "
            "level 1 %.1f s, levels 46-50 %.1f s on average\n",
            profile, seed, 100 * c.FirstLossShare(1, 15), 100 * c.FirstLossShare(11, kLevels),
            100 * c.FirstLossShare(21, kLevels), first ? (*first)["gameTime"].get<double>() : 0.0,
            c.MeanWinTime(kLevels - 4, kLevels));
      }
    }
    for (const int level : kLandmarks) {
      for (const OneLaneOutcome& o : oneLane_[level]) {
        std::printf("one lane held, level %d lane %d: %s in %.1f s, base %d\n", level, o.lane,
                    o.over ? (o.won ? "won" : "lost") : "no end", o.gameTime, o.baseHealth);
      }
    }
  }

  static const Campaign& Of(const std::string& profile, int seed) {
    return campaigns_[profile][seed];
  }

  static std::unique_ptr<testing_support::ScratchFolder> scratch_;
  static fs::path dir_;
  static std::map<std::string, std::map<int, Campaign>> campaigns_;
  static std::vector<IdleOutcome> idle_;
  static std::map<int, std::array<OneLaneOutcome, 3>> oneLane_;  // level -> lanes
};

std::unique_ptr<testing_support::ScratchFolder> LevelValidationTest::scratch_;
fs::path LevelValidationTest::dir_;
std::map<std::string, std::map<int, Campaign>> LevelValidationTest::campaigns_;
std::vector<IdleOutcome> LevelValidationTest::idle_;
std::map<int, std::array<OneLaneOutcome, 3>> LevelValidationTest::oneLane_;

void LevelValidationTest::ExpectThePlayerWinsTheFirstTenLevelsAtTheFirstAttempt() {
  for (const int seed : kSeeds) {
    for (int level = 1; level <= 10; ++level) {
      EXPECT_TRUE(Of("player", seed).WonFirst(level)) << "seed " << seed << " level " << level;
    }
  }
}

// Over levels 11-50 some first attempts are lost, and a level that is lost is won again
// within three attempts.
void LevelValidationTest::ExpectThePlayerLosesSomeLaterFirstAttemptsAndWinsEachWithinThree() {
  for (const int seed : kSeeds) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const Campaign& c = Of("player", seed);
    const double share = c.FirstLossShare(11, kLevels);
    EXPECT_GE(share, 0.10) << "too few first attempts lost on levels 11-50";
    EXPECT_LE(share, 0.30) << "too many first attempts lost on levels 11-50";
    for (int level = 1; level <= kLevels; ++level) {
      EXPECT_NE(c.Win(level), nullptr)
          << "level " << level << " not won within " << kMaxAttempts << " attempts";
    }
  }
}

void LevelValidationTest::ExpectWinsTakeLongerFromAboutTwentySecondsToOverAMinute() {
  for (const int seed : kSeeds) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const Campaign& c = Of("player", seed);
    const Json* first = c.Win(1);
    ASSERT_NE(first, nullptr);
    EXPECT_GE((*first)["gameTime"].get<double>(), 17.0);
    EXPECT_LE((*first)["gameTime"].get<double>(), 23.0);
    // The last levels, as the mean of their wins: one quick level does not break the curve.
    const double late = c.MeanWinTime(kLevels - 4, kLevels);
    EXPECT_GE(late, 60.0);
    EXPECT_LE(late, 90.0);
  }
}

// A player who buys nothing meets a first loss by level 15 and loses most of the first
// attempts after 20.
void LevelValidationTest::ExpectUpgradesMatterToAFrugalPlayer() {
  for (const int seed : kSeeds) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const Campaign& c = Of("frugal", seed);
    EXPECT_GT(c.FirstLossShare(1, 15), 0.0) << "no first attempt lost by level 15";
    EXPECT_GT(c.FirstLossShare(21, kLevels), 0.5) << "most first attempts after 20 are lost";
  }
}

// A player who finds the strongest lane and holds it alone still meets a harder battle on each
// landmark level than on the one before: it takes clearly longer, or costs the base more.
void LevelValidationTest::ExpectHoldingOneLaneIsHarderFromLandmarkToLandmark() {
  for (const int level : kLandmarks) {
    for (const OneLaneOutcome& o : oneLane_[level]) {
      EXPECT_TRUE(o.over) << "level " << level << " lane " << o.lane << ": the battle never ended";
    }
  }
  for (size_t i = 1; i < std::size(kLandmarks); ++i) {
    const OneLaneOutcome& before = BestLane(kLandmarks[i - 1]);
    const OneLaneOutcome& now = BestLane(kLandmarks[i]);
    EXPECT_GE(now.Felt(), before.Felt() + kClearlyHarder)
        << "level " << now.level << " (lane " << now.lane << ": " << now.gameTime << " s, base "
        << now.baseHealth << ") is not clearly harder than level " << before.level << " (lane "
        << before.lane << ": " << before.gameTime << " s, base " << before.baseHealth << ")";
  }
}

void LevelValidationTest::ExpectEveryLevelIsLostWithinTwoMinutesWhenNoLaneIsPressed() {
  for (const IdleOutcome& outcome : idle_) {
    SCOPED_TRACE("level " + std::to_string(outcome.level) + " " + outcome.problem);
    EXPECT_TRUE(outcome.problem.empty());
    EXPECT_TRUE(outcome.lost);
    EXPECT_LE(outcome.gameTime, kLoseWithin);
  }
}

// One test case: CTest runs each case in a process of its own, and the campaigns are what
// costs (a few minutes of bots), so every check of the curve reads the same run.
TEST_F(LevelValidationTest, TheCurveKeepsItsBounds) {
  PrintFigures();
  for (const char* profile : {"player", "frugal"}) {
    for (const int seed : kSeeds) {
      const Campaign& c = Of(profile, seed);
      SCOPED_TRACE(std::string(profile) + " seed " + std::to_string(seed));
      EXPECT_EQ(c.status, 0) << c.log;
      EXPECT_EQ(c.attempts.size(), static_cast<size_t>(kLevels)) << c.log;
    }
  }
  ExpectThePlayerWinsTheFirstTenLevelsAtTheFirstAttempt();
  ExpectThePlayerLosesSomeLaterFirstAttemptsAndWinsEachWithinThree();
  ExpectWinsTakeLongerFromAboutTwentySecondsToOverAMinute();
  ExpectUpgradesMatterToAFrugalPlayer();
  ExpectEveryLevelIsLostWithinTwoMinutesWhenNoLaneIsPressed();
  ExpectHoldingOneLaneIsHarderFromLandmarkToLandmark();
}

}  // namespace
