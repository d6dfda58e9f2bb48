// The difficulty curve of the fifty levels, measured by the built game's play bot over fixed
// seeds. One run of campaigns (the `player` and `frugal` profiles, five seeds each, several
// games at once) and of idle attempts is shared by every check below:
//   - player: levels 1-10 won at the first attempt; over 11-50, 10-30% of first attempts lost
//     and every level won within three; a win takes about 20 s on level 1 and 60-90 s at the
//     end;
//   - frugal (never buys an upgrade): loses a first attempt by level 15 (four seeds of five)
//     and at least half of them after 20;
//   - idle (never presses a lane, with the player's upgrades): loses every level within 120 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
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

  // A save at `level` with the player's upgrades, then the idle bot's one attempt.
  static IdleOutcome PlayIdle(int level) {
    const fs::path dir = dir_ / ("idle" + std::to_string(level));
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
    const std::string save = (dir / "save").string();
    IdleOutcome outcome;
    outcome.level = level;
    const GameRun first =
        Game({"--script", (dir / "setup.txt").string(), "--save-dir", save}, dir / "setup.log");
    if (first.status != 0) {
      outcome.problem = "the setup failed: " + first.out + Tail(dir / "setup.log");
      return outcome;
    }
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

  static void ExpectThePlayerWinsTheFirstTenLevelsAtTheFirstAttempt();
  static void ExpectThePlayerLosesSomeLaterFirstAttemptsAndWinsEachWithinThree();
  static void ExpectWinsTakeLongerFromAboutTwentySecondsToOverAMinute();
  static void ExpectUpgradesMatterToAFrugalPlayer();
  static void ExpectEveryLevelIsLostWithinTwoMinutesWhenNoLaneIsPressed();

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
  }

  static const Campaign& Of(const std::string& profile, int seed) {
    return campaigns_[profile][seed];
  }

  static std::unique_ptr<testing_support::ScratchFolder> scratch_;
  static fs::path dir_;
  static std::map<std::string, std::map<int, Campaign>> campaigns_;
  static std::vector<IdleOutcome> idle_;
};

std::unique_ptr<testing_support::ScratchFolder> LevelValidationTest::scratch_;
fs::path LevelValidationTest::dir_;
std::map<std::string, std::map<int, Campaign>> LevelValidationTest::campaigns_;
std::vector<IdleOutcome> LevelValidationTest::idle_;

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

// A player who buys nothing meets a first loss by level 15 (on four of the five seeds today:
// seed 4 gets through 14 and 15) and loses at least half of the first attempts after 20.
void LevelValidationTest::ExpectUpgradesMatterToAFrugalPlayer() {
  int lostByFifteen = 0;
  for (const int seed : kSeeds) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const Campaign& c = Of("frugal", seed);
    lostByFifteen += c.FirstLossShare(1, 15) > 0.0 ? 1 : 0;
    EXPECT_GE(c.FirstLossShare(21, kLevels), 0.5) << "half the first attempts after 20 are lost";
  }
  EXPECT_GE(lostByFifteen, 4) << "seeds with a first attempt lost by level 15";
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
}

}  // namespace
