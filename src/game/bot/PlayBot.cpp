#include "game/bot/PlayBot.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>

#include "engine/automation/Automation.h"
#include "engine/core/LaunchOptions.h"
#include "engine/platform/ProcessMemory.h"

namespace game {

namespace {

constexpr double kStep = 0.25;            // seconds between looks when there is nothing to do
constexpr double kScreenReaction = 0.1;   // seconds between a screen showing and the first press
constexpr double kHold = 0.5;             // one press of a lane button: two spawns
constexpr double kScreenTimeout = 30.0;   // a screen change that takes longer means stuck
constexpr double kBattleTimeout = 900.0;  // game seconds; no level lasts that long
constexpr double kVideoTimeout = 60.0;
constexpr int kPlayPresses = 3;           // presses of Play before the bot counts itself stuck
constexpr double kPressAgainAfter = 3.0;  // seconds without the preparation screen
constexpr double kCreditWindow = 10.0;    // seconds a hold's units may take to reach a tower
constexpr int kExploreTurns = 9;          // the first holds go round the lanes
constexpr const char* kPlayerName = "Bot";

const PlayBot::Json& Field(const PlayBot::Json& json, const char* key) {
  static const PlayBot::Json none;
  if (!json.is_object()) return none;
  const auto it = json.find(key);
  return it == json.end() ? none : *it;
}

double Number(const PlayBot::Json& json, const char* key, double fallback = 0.0) {
  const PlayBot::Json& value = Field(json, key);
  return value.is_number() ? value.get<double>() : fallback;
}

int Whole(const PlayBot::Json& json, const char* key) {
  return static_cast<int>(Number(json, key));
}

bool Flag(const PlayBot::Json& json, const char* key) {
  const PlayBot::Json& value = Field(json, key);
  return value.is_boolean() && value.get<bool>();
}

std::string Text(const PlayBot::Json& json, const char* key) {
  const PlayBot::Json& value = Field(json, key);
  return value.is_string() ? value.get<std::string>() : std::string();
}

bool Shows(const PlayBot::Json& state, const std::string& screen) {
  const PlayBot::Json& screens = Field(state, "screens");
  if (!screens.is_array()) return false;
  return std::any_of(screens.begin(), screens.end(),
                     [&](const PlayBot::Json& name) { return name == screen; });
}

// The menu (or the name entry, or the level-up screen) is up and takes input.
bool Settled(const PlayBot::Json& state) {
  if (Flag(state, "blocker") || Shows(state, "Transition") || Shows(state, "Loading")) {
    return false;
  }
  const std::string current = Text(state, "currState");
  if (current == "LEVELUP") return Shows(state, "LevelUp");
  return current == "MENU" && Shows(state, "MainMenu");
}

double HealthAt(const PlayBot::Json& list, int index) {
  if (!list.is_array() || index < 0 || index >= static_cast<int>(list.size())) return 0.0;
  return list[index].is_number() ? list[index].get<double>() : 0.0;
}

double Hundredths(double value) {
  return std::round(value * 100.0) / 100.0;
}

bool Alive(const PlayBot::Json& list, int index) {
  return list.is_array() && index >= 0 && index < static_cast<int>(list.size()) &&
         list[index].is_number();
}

}  // namespace

// --- The run. ---

int PlayBot::Run(const BotOptions& options, const engine::LaunchOptions& launch) {
  engine::Automation& automation = engine::Automation::Get();
  PlayBot bot(automation);
  bot.SetProfile(ProfileNamed(options.profile));
  if (options.reaction >= 0.0) bot.SetReaction(options.reaction);
  bot.SetAttempts(options.attempts);
  bot.SetLastLevel(options.until);
  if (launch.screenshotEvery > 0.0) {
    bot.SetScreenshots(launch.screenshotEvery, launch.screenshotDir);
  }
  const int levels = options.levels > 0 ? options.levels : kDefaultLevels;
  const std::vector<LevelResult> results = bot.Play(levels);
  const Json report = bot.ReportJson(results);
  if (!options.report.empty()) {
    std::ofstream file(options.report);
    file << report.dump(2) << "\n";
    if (!file) {
      std::cerr << "lanefall: cannot write the report " << options.report << "\n";
      return 1;
    }
  }
  const bool finished =
      static_cast<int>(results.size()) == levels ||
      (options.until > 0 && !results.empty() && results.back().level >= options.until);
  const bool complete = finished && !bot.Stuck();
  return complete && !automation.HadError() ? 0 : 1;
}

PlayBot::PlayBot(engine::Automation& automation) : automation_(automation) {}

PlayBot::Profile PlayBot::ProfileNamed(const std::string& name) {
  if (name == "frugal") return Profile::Frugal;
  if (name == "idle") return Profile::Idle;
  return Profile::Player;
}

const char* PlayBot::ProfileName(Profile profile) {
  switch (profile) {
    case Profile::Frugal:
      return "frugal";
    case Profile::Idle:
      return "idle";
    case Profile::Player:
      break;
  }
  return "player";
}

void PlayBot::SetScreenshots(double everySeconds, std::filesystem::path dir) {
  screenshotEvery_ = everySeconds;
  screenshotDir_ = std::move(dir);
  std::error_code ignored;
  std::filesystem::create_directories(screenshotDir_, ignored);
}

std::vector<PlayBot::LevelResult> PlayBot::Play(int levels) {
  std::vector<LevelResult> results;
  Snapshot();
  if (!WaitForState("START", kScreenTimeout)) return results;
  if (Shows(last_, "InputName")) EnterName();
  int attempt = 0;
  int attemptLevel = -1;
  while (static_cast<int>(results.size()) < levels && !stuck_ && !automation_.Finished()) {
    if (profile_ != Profile::Frugal) BuyUpgrades();
    LevelResult result;
    const Json& gm = Field(last_, "gm");
    result.level = Whole(gm, "Level");
    attempt = result.level == attemptLevel ? attempt + 1 : 1;
    attemptLevel = result.level;
    result.attempt = attempt;
    result.upgrades = {Whole(gm, "UpgradeLeft"), Whole(gm, "UpgradeMid"), Whole(gm, "UpgradeRight"),
                       Whole(gm, "UpgradeHero")};
    StartLevel();
    if (stuck_) break;
    PlayBattle(result);
    if (stuck_) break;
    const bool giveUp = !result.won && attempts_ > 0 && attempt >= attempts_;
    FinishResult(result, result.won && result.level % 2 == 0, giveUp);
    if (stuck_) break;
    ReturnToMenu(result);
    std::cerr << "bot: " << LevelJson(result).dump() << "\n";
    results.push_back(result);
    if (lastLevel_ > 0 && result.level >= lastLevel_ && (result.won || giveUp)) break;
  }
  return results;
}

// --- Reading and acting. ---

PlayBot::Json PlayBot::Snapshot() {
  // The state without its records, which a player's game keeps none of; only the sounds are
  // read, to count the spawns by their sound.
  last_ = automation_.Snapshot();
  const Json sounds = automation_.TakeSince("sfx");
  if (sounds.is_array()) {
    for (const Json& sound : sounds) {
      if (sound == "Spawn" || sound == "Hero") ++spawnedSinceCount_;
    }
  }
  TakeScreenshotIfDue();
  return last_;
}

void PlayBot::Do(const std::string& line) {
  if (std::getenv("LANEFALL_BOT_TRACE")) std::cerr << "bot> " << line << "\n";
  const std::optional<Json> answer = automation_.Execute(line);
  if (answer && answer->contains("error")) {
    std::cerr << "bot: " << line << ": " << (*answer)["error"].get<std::string>() << "\n";
  }
}

void PlayBot::Wait(double seconds) {
  Do("wait " + std::to_string(seconds));
}

std::string PlayBot::Label(const std::string& target) {
  const std::optional<Json> answer = automation_.Execute("text " + target);
  return answer ? Text(*answer, "text") : std::string();
}

bool PlayBot::WaitForState(const std::string& state, double timeout) {
  for (double waited = 0.0; waited < timeout; waited += kStep) {
    Snapshot();
    const bool match = state == "MENU"    ? Settled(last_)
                       : state == "START" ? Settled(last_) || (Shows(last_, "InputName") &&
                                                               !Shows(last_, "Loading"))
                                          : Text(last_, "currState") == state;
    if (match && !Flag(last_, "blocker")) {
      Wait(kScreenReaction);  // a screen takes a frame or two before its buttons answer
      return true;
    }
    if (automation_.Finished()) break;
    Wait(kStep);
  }
  std::cerr << "bot: waited in vain for " << state << ", at " << Text(last_, "currState") << " "
            << Field(last_, "screens").dump() << "\n";
  stuck_ = true;
  return false;
}

void PlayBot::TakeScreenshotIfDue() {
  if (screenshotEvery_ <= 0.0) return;
  const double now = Number(last_, "realtime");
  if (now < nextScreenshot_) return;
  nextScreenshot_ = now + screenshotEvery_;
  char name[32];
  std::snprintf(name, sizeof name, "shot_%04d.png", screenshotCount_++);
  Do("screenshot " + (screenshotDir_ / name).string());
}

// --- The menu. ---

void PlayBot::EnterName() {
  Do("tap InputName.inputField");
  Do(std::string("type ") + kPlayerName);
  Do("tap InputName.accept");
  WaitForState("MENU", kScreenTimeout);
}

std::optional<int> PlayBot::PriceIn(const std::string& label) {
  size_t start = label.size();
  while (start > 0 && std::isdigit(static_cast<unsigned char>(label[start - 1]))) --start;
  if (start == label.size() || label.size() - start > 9) return std::nullopt;
  return std::stoi(label.substr(start));
}

void PlayBot::BuyUpgrades() {
  // Every purchase changes the balance or an upgrade level; a press that changes neither
  // (the button was not interactable) ends the shopping.
  for (int guard = 0; guard < 64 && BuyOne(); ++guard) {
  }
}

bool PlayBot::BuyOne() {
  static const char* const kButtons[] = {"upgradeLeft", "upgradeMid", "upgradeRight",
                                         "upgradeHero"};
  const int money = Whole(Field(last_, "gm"), "Money");
  int best = -1;
  int bestPrice = std::numeric_limits<int>::max();
  for (int i = 0; i < 4; ++i) {
    const std::string label = Label(std::string("MainMenu.") + kButtons[i] + "Price");
    const bool free = label.find("FREE") != std::string::npos;
    const std::optional<int> price = free ? std::optional<int>(0) : PriceIn(label);
    if (price && *price <= money && *price < bestPrice) {
      best = i;
      bestPrice = *price;
    }
  }
  if (best < 0) return false;
  const std::string before = Field(last_, "gm").dump();
  Do(std::string("tap MainMenu.") + kButtons[best]);
  Snapshot();
  return Field(last_, "gm").dump() != before;
}

// --- The battle. ---

void PlayBot::StartLevel() {
  Do("set ads ready");  // so the win screen offers its video
  // In a window the first press can come while the menu is still settling, and be lost; a
  // person presses again.
  for (int press = 1; press < kPlayPresses && !automation_.Finished(); ++press) {
    Do("tap MainMenu.play");
    for (double waited = 0.0; waited < kPressAgainAfter && Text(last_, "currState") == "MENU";
         waited += kStep) {
      Wait(kStep);
      Snapshot();
    }
    if (Text(last_, "currState") != "MENU") break;
  }
  if (Text(last_, "currState") == "MENU") Do("tap MainMenu.play");
  if (!WaitForState("PREPSCREEN", kScreenTimeout)) return;
  Do("tap PrepScreen.battle");
  for (double waited = 0.0; waited < kScreenTimeout; waited += kStep) {
    Wait(kStep);
    Snapshot();
    if (Text(last_, "currState") == "TUTORIAL") {
      AnswerTutorial();
      return;
    }
    if (Flag(Field(last_, "gm"), "IsGameplay")) return;
  }
  stuck_ = true;
}

void PlayBot::AnswerTutorial() {
  Wait(kStep);
  Do("tap Tutorial.spawnMid");
  // The second hint freezes play; its button then goes on to the battle.
  for (double waited = 0.0; waited < kScreenTimeout; waited += kStep) {
    Snapshot();
    if (Number(last_, "timeScale", 1.0) == 0.0) break;
    Wait(kStep);
  }
  Do("tap Tutorial.next");
  Snapshot();
}

void PlayBot::PlayBattle(LevelResult& result) {
  const double start = Number(last_, "time");
  spawnedSinceCount_ = 0;
  laneTarget_ = {-1, -1, -1};
  turn_ = 0;
  credit_ = {};
  holds_.clear();
  lastLane_ = -1;
  previousEnemyTowers_ = Field(Field(last_, "battle"), "enemyTowers");
  while (!automation_.Finished()) {
    const Json& gm = Field(last_, "gm");
    if (!Flag(gm, "IsGameplay") && Text(last_, "currState") != "TUTORIAL") break;
    if (Number(last_, "time") - start > kBattleTimeout) {
      stuck_ = true;
      return;
    }
    if (profile_ != Profile::Idle && Number(gm, "CurrSpawn") >= 1.0) {
      HoldLane(Field(last_, "battle"));
    } else {
      Wait(kStep);
    }
    Snapshot();
    LearnTargets();
  }
  const Json& gm = Field(last_, "gm");
  result.won = Flag(gm, "IsWin");
  result.gameTime = Number(last_, "time") - start;
  result.baseHealth = std::max(0, Whole(Field(last_, "battle"), "ourBase"));
  result.score = Whole(gm, "TempScore");
  result.unitsSpawned = spawnedSinceCount_;
}

void PlayBot::HoldLane(const Json& battle) {
  const int lane =
      ChooseLane(Field(battle, "towers"), Field(battle, "enemyTowers"), laneTarget_, turn_++);
  if (lane < 0) {
    Wait(kStep);
    return;
  }
  // Moving the finger to another lane takes a moment; pressing the same lane again does not.
  if (lastLane_ >= 0 && lane != lastLane_ && reaction_ > 0.0) {
    Wait(reaction_);
    // The battle may have ended meanwhile, taking the lane buttons with it.
    if (!Flag(Field(Snapshot(), "gm"), "IsGameplay")) return;
  }
  lastLane_ = lane;
  holds_.push_back({Number(last_, "time"), lane});
  Do("hold lane" + std::to_string(lane) + " " + std::to_string(kHold));
}

// Health an enemy tower lost goes to the lanes held in the last few seconds, in proportion to
// their holds; a lane attacks the tower it has the most credit for.
void PlayBot::LearnTargets() {
  const Json& now = Field(Field(last_, "battle"), "enemyTowers");
  const double time = Number(last_, "time");
  while (!holds_.empty() && holds_.front().time < time - kCreditWindow) holds_.pop_front();
  if (now.is_array() && previousEnemyTowers_.is_array() && !holds_.empty() &&
      now.size() == previousEnemyTowers_.size()) {
    const double share = 1.0 / static_cast<double>(holds_.size());
    for (int j = 0; j < static_cast<int>(now.size()) && j < kMaxEnemyTowers; ++j) {
      const double lost = HealthAt(previousEnemyTowers_, j) - HealthAt(now, j);
      if (lost <= 0.0) continue;
      for (const Hold& hold : holds_) credit_[hold.lane][j] += lost * share;
    }
  }
  previousEnemyTowers_ = now;
  for (int lane = 0; lane < 3; ++lane) {
    const auto& row = credit_[lane];
    const auto top = std::max_element(row.begin(), row.end());
    laneTarget_[lane] = *top > 0.0 ? static_cast<int>(top - row.begin()) : -1;
  }
}

int PlayBot::ChooseLane(const Json& towers, const Json& enemyTowers,
                        const std::array<int, 3>& laneTarget, int turn) {
  std::vector<int> live;
  for (int lane = 0; lane < 3; ++lane) {
    if (Alive(towers, lane)) live.push_back(lane);
  }
  if (live.empty()) return -1;
  if (turn < kExploreTurns) return live[turn % live.size()];
  // Health left in front of a lane: its known enemy tower's, none once that has fallen (its
  // units walk on to the base), and an unknown lane is as strong as the strongest tower.
  double strongest = 0.0;
  if (enemyTowers.is_array()) {
    for (int j = 0; j < static_cast<int>(enemyTowers.size()); ++j) {
      strongest = std::max(strongest, HealthAt(enemyTowers, j));
    }
  }
  int best = -1;
  double bestHealth = std::numeric_limits<double>::max();
  for (size_t k = 0; k < live.size(); ++k) {
    // Start the scan at a lane that moves with the turn, so ties take turns.
    const int lane = live[(k + static_cast<size_t>(turn)) % live.size()];
    const int target = laneTarget[lane];
    const double health = target < 0 ? strongest : HealthAt(enemyTowers, target);
    if (health < bestHealth) {
      best = lane;
      bestHealth = health;
    }
  }
  return best;
}

// --- After the battle. ---

void PlayBot::FinishResult(LevelResult& result, bool watchVideo, bool moveOn) {
  const std::string screen = result.won ? "WIN" : "LOSE";
  if (!WaitForState(screen, kScreenTimeout)) return;
  Wait(kStep);
  Snapshot();
  moneyBeforeReward_ = Whole(Field(last_, "gm"), "Money");
  if (!result.won) {
    // The transition after the lose screen loads the level that is set by then.
    if (moveOn) Do("set gm.Level " + std::to_string(result.level + 1));
    Do("tap Lose.cont");
    return;
  }
  if (watchVideo && Flag(Field(last_, "ads"), "available")) {
    WatchVideo();
  } else {
    Do("tap Win.cont");
  }
}

void PlayBot::WatchVideo() {
  Do("tap Win.watchAds");
  for (double waited = 0.0; waited < kVideoTimeout; waited += kStep) {
    Wait(kStep);
    Snapshot();
    const Json& ads = Field(last_, "ads");
    if (Flag(ads, "closeShown")) {
      Do("ad close");
      return;
    }
    if (!Flag(ads, "showing")) break;
  }
  // No video came: the plain reward then.
  Snapshot();
  if (Text(last_, "currState") == "WIN" && !Flag(Field(last_, "ads"), "showing")) {
    Do("tap Win.cont");
  }
}

void PlayBot::ReturnToMenu(LevelResult& result) {
  bool rewarded = false;
  for (double waited = 0.0; waited < kScreenTimeout * 2; waited += kStep) {
    Wait(kStep);
    Snapshot();
    if (!Settled(last_)) continue;
    if (!rewarded) {
      result.reward = Whole(Field(last_, "gm"), "Money") - moneyBeforeReward_;
      rewarded = true;
    }
    if (Text(last_, "currState") == "LEVELUP") {
      Do("tap LevelUp.claim");
      continue;
    }
    result.balance = Whole(Field(last_, "gm"), "Money");
    result.rssMiB = engine::ProcessMemory::ResidentMiB();
    return;
  }
  std::cerr << "bot: the menu did not come back, at " << Text(last_, "currState") << "\n";
  stuck_ = true;
}

// --- The report. ---

PlayBot::Json PlayBot::LevelJson(const LevelResult& r) {
  Json entry = {{"level", r.level},
                {"attempt", r.attempt},
                {"result", r.won ? "win" : "lose"},
                {"gameTime", Hundredths(r.gameTime)},
                {"baseHealth", r.baseHealth},
                {"unitsSpawned", r.unitsSpawned},
                {"score", r.score},
                {"reward", r.reward},
                {"balance", r.balance},
                {"upgrades", r.upgrades}};
  if (r.rssMiB) entry["rssMiB"] = Hundredths(*r.rssMiB);
  return entry;
}

PlayBot::Json PlayBot::ReportJson(const std::vector<LevelResult>& results) const {
  Json levels = Json::array();
  for (const LevelResult& r : results) levels.push_back(LevelJson(r));
  return {{"profile", ProfileName(profile_)}, {"reaction", reaction_}, {"levels", levels}};
}

}  // namespace game
