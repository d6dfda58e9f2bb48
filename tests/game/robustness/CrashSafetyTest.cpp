// The built game killed (SIGKILL) at random moments while it saves as fast as it can: whatever
// the moment, the save opens and holds a whole player record, the last one saved or the one
// the game was saving when it died.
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
#include "game/robustness/GameProcess.h"
#include "game/robustness/SaveFile.h"

namespace {

namespace fs = std::filesystem;
using robustness::GameProcess;
using robustness::SaveFile;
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
    if (save.Read(game::UserData::kCorruptKey)) {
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
  const fs::path root =
      fs::temp_directory_path() / ("lanefall_crash_" + std::to_string(::getpid()));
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
  fs::remove_all(root);

  for (size_t i = 0; i < std::min(faults.size(), kReportedFailures); ++i)
    ADD_FAILURE() << faults[i];
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults in " << kKills << " kills";
}

}  // namespace
