// PlayBot: plays Lanefall as a person would, through the automation driver only.
//
//   lanefall --headless --autoplay [--levels N] [--report FILE] [--screenshot-every S DIR]
//
// The bot reads the `state` snapshot (without "since": of the records it takes only the
// sounds, to count spawns, so the game keeps no other) and the screens' labels, and acts with
// the same commands a script uses (tap, type, hold laneN S, set ads ..., ad close). Each level
// it:
//   - enters a name on a first start,
//   - buys every upgrade it can afford (the cheapest first; the tutorial's free ones too),
//   - presses Play and Battle, answers the tutorial on the first level,
//   - holds lane buttons in short holds while a whole point of energy is there, on the lane
//     whose enemy tower is weakest (it learns which enemy tower a lane attacks by watching
//     their health fall),
//   - on a win watches the rewarded video every other level and presses continue otherwise,
//     on a loss presses continue, and claims a level-up.
// A lost level is played again, as a person would; every attempt is one entry of the report.
// With LANEFALL_BOT_TRACE set in the environment, each command goes to standard error first.
//
// The report (--report FILE) is JSON:
//   {"levels": [{"level", "result": "win"|"lose", "gameTime", "unitsSpawned", "score",
//                "reward", "balance", "upgrades": [left, mid, right, hero], "rssMiB"}, ...]}
// gameTime is seconds of game time from the start of play to the fall of a base; reward is
// what the result screen paid, balance the money back on the menu, and upgrades the levels the
// bot played the level with. rssMiB is the game's resident memory once the menu is back after
// the attempt (left out where the system does not tell it): a run of many levels shows by it
// whether memory grows from level to level.
#pragma once

#include <array>
#include <deque>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Automation;
struct LaunchOptions;
}  // namespace engine

namespace game {

class PlayBot {
 public:
  using Json = nlohmann::ordered_json;

  struct LevelResult {
    int level = 0;
    bool won = false;
    double gameTime = 0.0;
    int unitsSpawned = 0;
    int score = 0;
    int reward = 0;
    int balance = 0;
    std::array<int, 4> upgrades{};  // left, mid, right, hero
    std::optional<double> rssMiB;   // resident memory back on the menu
  };

  static constexpr int kDefaultLevels = 1;

  // The whole --autoplay run: plays, writes the report, returns the exit status (0 when every
  // level was played to its end, 1 when the bot got stuck or a command failed).
  static int Run(const engine::LaunchOptions& options);

  explicit PlayBot(engine::Automation& automation);
  void SetScreenshots(double everySeconds, std::filesystem::path dir);

  // Plays `levels` level attempts; stops early when the game stops answering.
  std::vector<LevelResult> Play(int levels);
  bool Stuck() const { return stuck_; }

  static Json ReportJson(const std::vector<LevelResult>& results);
  // The lane to hold: the live lane whose enemy tower has the least health (a fallen tower
  // counts as none left, its units go on to the base); unknown lanes are tried first.
  // laneTarget[i] is the index into enemyTowers that lane i attacks, or -1 when not known yet.
  static int ChooseLane(const Json& towers, const Json& enemyTowers,
                        const std::array<int, 3>& laneTarget, int turn);
  // The amount at the end of a price label ("<sprite=45> 4000" gives 4000); none for "MAX".
  static std::optional<int> PriceIn(const std::string& label);

 private:
  static constexpr int kMaxEnemyTowers = 8;
  struct Hold {
    double time;  // game seconds
    int lane;
  };

  Json Snapshot();  // the `state` snapshot, kept in last_; counts spawns, takes screenshots
  void Do(const std::string& line);
  void Wait(double seconds);
  std::string Label(const std::string& target);
  // A currState, or "MENU" (the menu settled) or "START" (the menu or the name entry up).
  bool WaitForState(const std::string& state, double timeout);
  void TakeScreenshotIfDue();

  void EnterName();
  void BuyUpgrades();
  bool BuyOne();
  void StartLevel();
  void AnswerTutorial();
  void PlayBattle(LevelResult& result);
  void HoldLane(const Json& battle);
  void LearnTargets();
  void FinishResult(LevelResult& result, bool watchVideo);
  void WatchVideo();
  void ReturnToMenu(LevelResult& result);

  engine::Automation& automation_;
  Json last_;
  bool stuck_ = false;

  int spawnedSinceCount_ = 0;
  int moneyBeforeReward_ = 0;
  std::array<int, 3> laneTarget_{-1, -1, -1};
  std::array<std::array<double, kMaxEnemyTowers>, 3> credit_{};
  std::deque<Hold> holds_;
  Json previousEnemyTowers_;
  int turn_ = 0;

  double screenshotEvery_ = 0.0;
  std::filesystem::path screenshotDir_;
  double nextScreenshot_ = 0.0;
  int screenshotCount_ = 0;
};

}  // namespace game
