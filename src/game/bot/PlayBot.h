// PlayBot: plays Lanefall as a person would, through the automation driver only.
//
//   lanefall --headless --bot player|frugal|idle [--bot-reaction S] [--bot-attempts N]
//            [--levels N] [--report FILE] [--screenshot-every S DIR]
//
// (The bot's options are read into BotOptions; --screenshot-every is the engine's.)
// (--autoplay is --bot player.) The profiles are three kinds of player:
//   player  buys what it can afford and holds the lane whose enemy tower is weakest;
//   frugal  plays the same battles but never buys an upgrade (the free ones included);
//   idle    buys like the player but never presses a lane once play has begun (the first
//           level's tutorial still needs its one press).
// The reaction time (--bot-reaction, default 0.2 s) is how long the bot takes to move its
// finger to another lane: a casual player is slow, a sharp one quick.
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
// With --bot-attempts N the bot gives up on a level after N lost attempts and moves on to the
// next (it sets the level on the lose screen, as a tester would), so that a run of the weaker
// profiles still covers every level. With --bot-until N it stops once level N is won or given
// up, whatever --levels says.
// With LANEFALL_BOT_TRACE set in the environment, each command goes to standard error first.
//
// The report (--report FILE) is JSON:
//   {"profile", "reaction",
//    "levels": [{"level", "attempt", "result": "win"|"lose", "gameTime", "baseHealth",
//                "unitsSpawned", "score", "reward", "balance", "upgrades": [left, mid, right,
//                hero], "rssMiB"}, ...]}
// attempt counts the tries at that level from 1; gameTime is seconds of game time from the
// start of play to the fall of a base; baseHealth is what the player's base had left; reward is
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

#include "game/bot/BotOptions.h"

namespace engine {
class Automation;
struct LaunchOptions;
}  // namespace engine

namespace game {

class PlayBot {
 public:
  using Json = nlohmann::ordered_json;

  enum class Profile { Player, Frugal, Idle };

  struct LevelResult {
    int level = 0;
    int attempt = 1;  // the first try at the level is 1
    bool won = false;
    double gameTime = 0.0;
    int baseHealth = 0;  // the player's base at the end; 0 when it fell
    int unitsSpawned = 0;
    int score = 0;
    int reward = 0;
    int balance = 0;
    std::array<int, 4> upgrades{};  // left, mid, right, hero
    std::optional<double> rssMiB;   // resident memory back on the menu
  };

  static constexpr int kDefaultLevels = 1;
  static constexpr double kDefaultReaction = 0.2;  // seconds to move to another lane

  // The whole --autoplay run: plays, writes the report, returns the exit status (0 when every
  // level was played to its end, 1 when the bot got stuck or a command failed).
  static int Run(const BotOptions& options, const engine::LaunchOptions& launch);

  explicit PlayBot(engine::Automation& automation);
  void SetScreenshots(double everySeconds, std::filesystem::path dir);
  void SetProfile(Profile profile) { profile_ = profile; }
  void SetReaction(double seconds) { reaction_ = seconds; }
  void SetAttempts(int attempts) { attempts_ = attempts; }  // 0: no limit
  void SetLastLevel(int level) { lastLevel_ = level; }      // 0: play on
  // "player", "frugal" or "idle"; anything else is the player.
  static Profile ProfileNamed(const std::string& name);
  static const char* ProfileName(Profile profile);

  // Plays `levels` level attempts; stops early when the game stops answering.
  std::vector<LevelResult> Play(int levels);
  bool Stuck() const { return stuck_; }

  Json ReportJson(const std::vector<LevelResult>& results) const;
  static Json LevelJson(const LevelResult& result);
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
  void FinishResult(LevelResult& result, bool watchVideo, bool moveOn);
  void WatchVideo();
  void ReturnToMenu(LevelResult& result);

  engine::Automation& automation_;
  Json last_;
  bool stuck_ = false;
  Profile profile_ = Profile::Player;
  double reaction_ = kDefaultReaction;
  int attempts_ = 0;
  int lastLevel_ = 0;
  int lastLane_ = -1;  // the lane the finger is on, -1 before the first press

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
