// The built game killed (SIGKILL) at random moments while it saves as fast as it can: whatever
// the moment, the save opens and holds a whole player record, the last one saved or the one
// the game was saving when it died. And killed in the middle of what a player does (purchases,
// the name entry, a level-up and its reward): the record is the one before the action or the
// one after it, never a half-done action.
//
// Several games run side by side, each in a save folder of its own that it keeps across its
// kills, so every start after the first also opens a save left by a killed game. The moments
// come from a seeded generator: the same kills are aimed at on every run of the test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/core/UserData.h"
#include "game/robustness/SaveFile.h"
#include "game/ui/UILevelUp.h"
#include "game/ui/UIMenu.h"
#include "support/GameProcess.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using robustness::SaveFile;
using testing_support::GameProcess;
using Json = nlohmann::ordered_json;
using std::chrono::milliseconds;

constexpr int kKills = 200;
constexpr int kMinGames = 2;  // games side by side
constexpr int kMaxGames = 8;
constexpr int kSavesPerRun = 6000;      // far more than a game gets through before its kill
constexpr int kFramePeriod = 4;         // a frame after every fourth save
constexpr int32_t kMoneyStep = 10000;   // run r saves Money from (r + 1) * kMoneyStep upward
constexpr int kStartUpKillEvery = 8;    // one kill in eight lands in the start-up
constexpr int kStartUpKillMaxMs = 250;  // from the launch
constexpr int kSavingKillMaxMs = 150;   // from the first line, once saving has begun
constexpr auto kLineTimeout = std::chrono::seconds(60);  // a start-up that never ends
constexpr size_t kReportedFailures = 20;

// The script of run `run`: the record as loaded, then saves of increasing Money, each followed
// by a `state` whose line says that the save before it has returned.
std::string SavingScript(int run) {
  std::ostringstream script;
  script << "wait 3\nstate\n";
  const int32_t first = (run + 1) * kMoneyStep;
  for (int i = 0; i < kSavesPerRun; ++i) {
    script << "set gm.Money " << first + i << "\nstate\n";
    if (i % kFramePeriod == kFramePeriod - 1) script << "frames 1\n";
  }
  return script.str();
}

std::optional<int32_t> MoneyOf(const std::string& line) {
  const Json state = Json::parse(line, nullptr, false);
  if (state.is_discarded() || !state.contains("gm") || !state["gm"].is_object()) {
    return std::nullopt;
  }
  const Json& money = state["gm"]["Money"];
  if (!money.is_number_integer()) return std::nullopt;
  return money.get<int32_t>();
}

// What one run of a game printed before it died: the Money it loaded and the last one it
// confirmed as saved.
struct RunOutput {
  std::optional<int32_t> loaded;
  std::optional<int32_t> confirmed;
  int lines = 0;
};

void Take(RunOutput& output, const std::string& line) {
  const std::optional<int32_t> money = MoneyOf(line);
  if (!money) return;
  if (output.lines++ == 0) {
    output.loaded = money;
  } else {
    output.confirmed = money;
  }
}

// One game, killed again and again in its own save folder.
class KilledGame {
 public:
  KilledGame(fs::path dir, uint32_t seed) : dir_(std::move(dir)), random_(seed) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }

  // Runs `run`, kills it, checks the save; returns what went wrong (empty when nothing did).
  std::vector<std::string> KillOnce(int run) {
    const fs::path script = dir_ / "script.txt";
    std::ofstream(script) << SavingScript(run);
    const bool inStartUp = run % kStartUpKillEvery == kStartUpKillEvery - 1;
    const int delayMs = std::uniform_int_distribution<int>(
        0, inStartUp ? kStartUpKillMaxMs : kSavingKillMaxMs)(random_);

    RunOutput output;
    GameProcess game(dir_ / "save", script);
    if (!game.started()) return {"run " + std::to_string(run) + ": the game did not start"};
    auto killAt = GameProcess::Clock::now() + milliseconds(delayMs);
    if (!inStartUp) {
      // Saving begins right after the first line.
      if (auto line = game.ReadLine(GameProcess::Clock::now() + kLineTimeout)) Take(output, *line);
      killAt = GameProcess::Clock::now() + milliseconds(delayMs);
    }
    while (auto line = game.ReadLine(killAt)) Take(output, *line);
    game.Kill();
    for (const std::string& line : game.RemainingLines()) Take(output, line);
    const GameProcess::Exit exit = game.Wait();

    std::vector<std::string> faults;
    const std::string name = "run " + std::to_string(run) + " (killed after " +
                             std::to_string(delayMs) + " ms" +
                             (inStartUp ? " in the start-up)" : " of saving)");
    const bool killed = !exit.exited && exit.signal == SIGKILL;
    const bool endedWell = exit.exited && exit.status == 0;
    if (!killed && !endedWell) {
      faults.push_back(name + ": the game ended with " + exit.Describe() + "\n" + game.log());
    }
    if (output.loaded && previous_ && *output.loaded != *previous_) {
      faults.push_back(name + ": the game loaded Money " + std::to_string(*output.loaded) +
                       " from a save that holds " + std::to_string(*previous_));
    }
    CheckSave(run, output, name, faults);
    return faults;
  }

 private:
  // The save opens, is sound, and holds a whole record with the latest Money or the one
  // before it.
  void CheckSave(int run, const RunOutput& output, const std::string& name,
                 std::vector<std::string>& faults) {
    const fs::path file = dir_ / "save" / "save.db";
    if (!fs::exists(file)) {
      if (output.confirmed || previous_) faults.push_back(name + ": save.db is gone");
      return;
    }
    SaveFile save(file);
    if (!save.ok()) return faults.push_back(name + ": " + save.error());
    const std::string integrity = save.IntegrityCheck();
    if (integrity != "ok") faults.push_back(name + ": integrity check: " + integrity);
    if (!save.Keys(game::UserData::kCorruptKey).empty()) {
      faults.push_back(name + ": the game found its own record unreadable");
    }
    const std::optional<robustness::StoredValue> data = save.Read(game::UserData::kDataKey);

    // The last save known to have returned, and the one that may have been under way.
    const std::optional<int32_t> before = output.confirmed ? output.confirmed : previous_;
    const int32_t underWay = output.confirmed ? *output.confirmed + 1 : (run + 1) * kMoneyStep;
    if (!data) {
      if (before) faults.push_back(name + ": no record, expected Money " + std::to_string(*before));
      return;
    }
    std::string reason;
    const std::optional<game::UserData> record =
        data->type == "text" ? game::UserData::FromJsonText(data->text, &reason) : std::nullopt;
    if (!record) {
      return faults.push_back(name + ": the record (" + data->type + ") is not valid: " + reason +
                              ": " + data->text);
    }
    if (record->ToJsonText() != data->text) {
      faults.push_back(name + ": the record is not whole: " + data->text);
    }
    const bool latestOrBefore = record->money == underWay || (before && record->money == *before);
    if (!latestOrBefore) {
      faults.push_back(name + ": Money " + std::to_string(record->money) + ", expected " +
                       std::to_string(underWay) +
                       (before ? " or " + std::to_string(*before) : std::string()));
    }
    previous_ = record->money;
  }

  fs::path dir_;
  std::mt19937 random_;
  std::optional<int32_t> previous_;  // Money in the save after the last kill
};

int GamesSideBySide() {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores, kMinGames, kMaxGames);
}

TEST(CrashSafetyTest, EveryKillLeavesAWholeRecordWithTheLatestOrThePreviousSave) {
  const testing_support::ScratchFolder root("crash");
  const int games = GamesSideBySide();
  std::mutex lock;
  std::vector<std::string> faults;
  std::vector<std::thread> threads;
  for (int g = 0; g < games; ++g) {
    threads.emplace_back([&, g] {
      KilledGame game(root / ("game" + std::to_string(g)), 1000u + static_cast<uint32_t>(g));
      for (int run = g; run < kKills; run += games) {
        std::vector<std::string> found = game.KillOnce(run);
        const std::lock_guard<std::mutex> guard(lock);
        faults.insert(faults.end(), found.begin(), found.end());
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  for (size_t i = 0; i < std::min(faults.size(), kReportedFailures); ++i)
    ADD_FAILURE() << faults[i];
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults in " << kKills << " kills";
}

// --- Kills in the middle of a player's actions. ---

constexpr int kActionKills = 300;
constexpr int kActionRunsWithNameEntry = 3;  // one run in three starts on the name entry
constexpr int kCycles = 2;                   // purchases and a level-up, twice a run
constexpr int32_t kPlentyOfExp = 1'000'000;  // fills the bar for the level-up screen

using game::UserData;

// One step of a run: what the script does, and the record the game must hold after it.
struct Step {
  const char* kind;  // for the report
  std::string commands;
  UserData after;
  int maxKillMs;  // a kill aimed at this step comes this long after the step before it, at most
};

// The purchase rules as the menu applies them to a tap on an upgrade button (the game level
// stays 1 here, so no free-upgrade hint changes which buttons take taps).
UserData Bought(UserData record, int lane) {
  int32_t& level = lane == 0   ? record.upgradeLeft
                   : lane == 1 ? record.upgradeMid
                   : lane == 2 ? record.upgradeRight
                               : record.upgradeHero;
  const bool hero = lane == 3;
  const int32_t top = hero ? game::UIMenu::kHeroTopLevel : game::UIMenu::kTowerTopLevel;
  if (!game::UIMenu::CanBuy(record.money, level, top)) return record;  // the button takes no tap
  bool& free = hero ? record.tutorialUpgradeHero : record.tutorialUpgrade;
  if (free) {
    free = false;
  } else {
    record.money -= game::UIMenu::Price(level);
  }
  ++level;
  return record;
}

UserData LeveledUp(UserData record) {
  const int64_t money = int64_t{record.money} + game::UILevelUp::RewardFor(record.playerLevel);
  record.money = static_cast<int32_t>(std::min<int64_t>(money, INT32_MAX));
  record.playerExp = 0;
  ++record.playerLevel;
  return record;
}

std::vector<Step> PlanRun(int run, UserData record) {
  static const char* const kButtons[] = {"upgradeLeft", "upgradeMid", "upgradeRight",
                                         "upgradeHero"};
  std::vector<Step> steps;
  if (record.firstOpen) {
    record.playerName = "P" + std::to_string(run);
    record.firstOpen = false;
    steps.push_back(
        {"name entry",
         "tap InputName.inputField\ntype " + record.playerName + "\ntap InputName.accept\nwait 1\n",
         record, 40});
  }
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    for (int lane = 0; lane < 4; ++lane) {
      record = Bought(record, lane);
      steps.push_back(
          {"purchase", std::string("tap MainMenu.") + kButtons[lane] + "\n", record, 3});
    }
    record.playerExp = kPlentyOfExp;
    steps.push_back(
        {"experience", "set gm.PlayerExp " + std::to_string(kPlentyOfExp) + "\n", record, 3});
    // The settings' level button reloads the level; with the bar full the level-up follows.
    record = LeveledUp(record);
    steps.push_back(
        {"level-up", "tap MainMenu.settings\nwait 1\ntap Settings.level1\nwait 3\n", record, 80});
    steps.push_back({"claim", "tap LevelUp.claim\nwait 3\n", record, 40});
  }
  return steps;
}

// The record that a `state` line shows.
std::optional<UserData> RecordOf(const std::string& line) {
  const Json state = Json::parse(line, nullptr, false);
  if (state.is_discarded() || !state.contains("gm")) return std::nullopt;
  const Json& gm = state["gm"];
  UserData r;
  r.sound = gm["Sound"];
  r.vibrate = gm["Vibrate"];
  r.BGM = gm["BGM"];
  r.tutorial = gm["Tutorial"];
  r.tutorialUpgrade = gm["TutorialUpgrade"];
  r.tutorialUpgradeHero = gm["TutorialUpgradeHero"];
  r.firstOpen = gm["FirstOpen"];
  r.skinUsed = gm["SkinUsed"];
  r.level = gm["Level"];
  r.money = gm["Money"];
  r.upgradeLeft = gm["UpgradeLeft"];
  r.upgradeMid = gm["UpgradeMid"];
  r.upgradeRight = gm["UpgradeRight"];
  r.upgradeHero = gm["UpgradeHero"];
  r.playerName = gm["PlayerName"];
  r.playerLevel = gm["PlayerLevel"];
  r.playerExp = gm["PlayerExp"];
  return r;
}

// One game, killed again and again in its own save folder during actions.
class InterruptedPlayer {
 public:
  InterruptedPlayer(fs::path dir, uint32_t seed) : dir_(std::move(dir)), random_(seed) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }

  std::vector<std::string> KillOnce(int run) {
    std::vector<std::string> faults;
    std::optional<UserData> start = StoredRecord(faults);
    if (!faults.empty()) return faults;
    if (run % kActionRunsWithNameEntry == 0) start = AskForTheNameAgain(start);
    const UserData before = start.value_or(UserData());
    const std::vector<Step> steps = PlanRun(run, before);

    std::string script = "wait 5\nstate\n";
    for (const Step& step : steps) script += step.commands + "state\n";
    const fs::path scriptFile = dir_ / "script.txt";
    std::ofstream(scriptFile) << script;

    // The kill is aimed at one step: some time after the line that confirms the step before.
    const size_t target = std::uniform_int_distribution<size_t>(0, steps.size() - 1)(random_);
    const int delayMs = std::uniform_int_distribution<int>(0, steps[target].maxKillMs)(random_);
    const std::string name = "run " + std::to_string(run) + " (a kill aimed at the " +
                             steps[target].kind + " of step " + std::to_string(target) + ", " +
                             std::to_string(delayMs) + " ms in)";

    GameProcess game(dir_ / "save", scriptFile);
    if (!game.started()) return {name + ": the game did not start"};
    std::vector<UserData> confirmed;  // the loaded record, then one per finished step
    const auto take = [&](const std::string& line) {
      if (auto record = RecordOf(line)) confirmed.push_back(*record);
    };
    const auto timeout = GameProcess::Clock::now() + kLineTimeout;
    while (confirmed.size() <= target) {
      const auto line = game.ReadLine(timeout);
      if (!line) break;
      take(*line);
    }
    const auto killAt = GameProcess::Clock::now() + milliseconds(delayMs);
    while (auto line = game.ReadLine(killAt)) take(*line);
    game.Kill();
    for (const std::string& line : game.RemainingLines()) take(line);
    const GameProcess::Exit exit = game.Wait();
    if (!(exit.exited && exit.status == 0) && !(!exit.exited && exit.signal == SIGKILL)) {
      faults.push_back(name + ": the game ended with " + exit.Describe() + "\n" + game.log());
    }
    CheckRun(name, before, steps, confirmed, faults);
    return faults;
  }

  int killsBetweenConfirmations() const { return caughtUnderWay_; }

 private:
  // The record in the save now; none before the first save. A fault when it is not whole.
  std::optional<UserData> StoredRecord(std::vector<std::string>& faults) {
    const fs::path file = dir_ / "save" / "save.db";
    if (!fs::exists(file)) return std::nullopt;
    SaveFile save(file);
    if (!save.ok()) return faults.push_back(save.error()), std::nullopt;
    if (const std::string integrity = save.IntegrityCheck(); integrity != "ok") {
      faults.push_back("integrity check: " + integrity);
    }
    if (!save.Keys(UserData::kCorruptKey).empty()) faults.push_back("a record was found damaged");
    const auto data = save.Read(UserData::kDataKey);
    if (!data) return std::nullopt;
    std::string reason;
    std::optional<UserData> record = UserData::FromJsonText(data->text, &reason);
    if (!record || record->ToJsonText() != data->text) {
      faults.push_back("the record is not whole: " + data->text);
    }
    return record;
  }

  // Planted between runs: the next start asks for a name again.
  std::optional<UserData> AskForTheNameAgain(std::optional<UserData> record) {
    if (!record) return record;
    record->firstOpen = true;
    SaveFile save(dir_ / "save" / "save.db");
    save.WriteText(UserData::kDataKey, record->ToJsonText());
    return record;
  }

  // The game loaded what the save held, followed the plan, and the save holds the record of
  // the last confirmed step or of the one under way.
  void CheckRun(const std::string& name, const UserData& before, const std::vector<Step>& steps,
                const std::vector<UserData>& confirmed, std::vector<std::string>& faults) {
    std::vector<std::string> expected = {before.ToJsonText()};
    for (const Step& step : steps) expected.push_back(step.after.ToJsonText());
    for (size_t i = 0; i < confirmed.size() && i < expected.size(); ++i) {
      if (confirmed[i].ToJsonText() != expected[i]) {
        return faults.push_back(name + ": after step " + std::to_string(i) + " the game showed " +
                                confirmed[i].ToJsonText() + ", expected " + expected[i]);
      }
    }
    std::vector<std::string> found;
    const std::optional<UserData> saved = StoredRecord(found);
    for (const std::string& fault : found) faults.push_back(name + ": " + fault);
    const std::string savedText = saved.value_or(UserData()).ToJsonText();
    const size_t last = confirmed.empty() ? 0 : confirmed.size() - 1;
    const bool lastConfirmed = savedText == expected[last];
    const bool underWay = last + 1 < expected.size() && savedText == expected[last + 1];
    if (underWay && !lastConfirmed) ++caughtUnderWay_;
    if (!lastConfirmed && !underWay) {
      faults.push_back(name + ": the save holds " + savedText + ", expected " + expected[last] +
                       (last + 1 < expected.size() ? " or " + expected[last + 1] : ""));
    }
  }

  fs::path dir_;
  std::mt19937 random_;
  int caughtUnderWay_ = 0;
};

TEST(CrashSafetyTest, AKillDuringAnActionLeavesTheRecordBeforeOrAfterIt) {
  const testing_support::ScratchFolder root("actions");
  const int games = GamesSideBySide();
  std::mutex lock;
  std::vector<std::string> faults;
  int underWay = 0;
  std::vector<std::thread> threads;
  for (int g = 0; g < games; ++g) {
    threads.emplace_back([&, g] {
      InterruptedPlayer player(root / ("game" + std::to_string(g)),
                               2000u + static_cast<uint32_t>(g));
      for (int run = g; run < kActionKills; run += games) {
        std::vector<std::string> found = player.KillOnce(run);
        const std::lock_guard<std::mutex> guard(lock);
        faults.insert(faults.end(), found.begin(), found.end());
      }
      const std::lock_guard<std::mutex> guard(lock);
      underWay += player.killsBetweenConfirmations();
    });
  }
  for (std::thread& thread : threads) thread.join();

  for (size_t i = 0; i < std::min(faults.size(), kReportedFailures); ++i)
    ADD_FAILURE() << faults[i];
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults in " << kActionKills << " kills";
  // Some kills land after an action's save and before its confirmation: the save is then ahead
  // of what the game printed, and must be the whole action.
  RecordProperty("killsAfterASaveBeforeItsConfirmation", underWay);
}

}  // namespace
