// The same seed plays the same game: a whole level, played twice by the bot from the same save
// with the same seed, gives the same report (outcome, time, base health, units spawned, score,
// reward), figure for figure. Anything that draws from the game's generator out of turn, or
// walks units, contacts or spawns in an order that is not fixed, shows here.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/GameProcess.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using testing_support::GameProcess;

constexpr int kLevel = 14;  // gates, heroes and a fight of about a minute
constexpr int kSeed = 5;

// A save past the tutorials at kLevel, then the player bot's one attempt: its report, with the
// memory figure (which the system decides) left out.
Json PlayTheLevel(const fs::path& dir) {
  const fs::path save = dir / "save";
  const GameProcess::Result setup =
      GameProcess::Run(dir, save,
                       "wait 6\nset gm.FirstOpen false\nset gm.Tutorial false\n"
                       "set gm.TutorialUpgrade false\nset gm.TutorialUpgradeHero false\n"
                       "set gm.PlayerName Bot\nset gm.Level " +
                           std::to_string(kLevel) + "\nquit\n");
  EXPECT_TRUE(setup.exit.exited && setup.exit.status == 0) << setup.log;
  GameProcess::Launch bot;
  bot.arguments = {"--headless", "--seed",     std::to_string(kSeed),
                   "--bot",      "player",     "--levels",
                   "1",          "--report",   (dir / "report.json").string(),
                   "--save-dir", save.string()};
  bot.log = dir / "bot.log";
  const GameProcess::Result run = GameProcess::Run(bot);
  EXPECT_TRUE(run.exit.exited && run.exit.status == 0) << run.log;
  std::ifstream in(dir / "report.json");
  Json report = Json::parse(in, nullptr, false);
  if (!report.is_object() || !report.contains("levels")) return Json();
  for (Json& attempt : report["levels"]) attempt.erase("rssMiB");
  return report;
}

TEST(DeterminismTest, ALevelPlayedTwiceWithTheSameSeedGivesTheSameReport) {
  const testing_support::ScratchFolder first("determinism");
  const testing_support::ScratchFolder second("determinism");
  const Json a = PlayTheLevel(first);
  const Json b = PlayTheLevel(second);
  ASSERT_TRUE(a.is_object());
  ASSERT_EQ(a["levels"].size(), 1u) << a.dump();
  const Json& attempt = a["levels"][0];
  EXPECT_EQ(attempt["level"], kLevel);
  EXPECT_GT(attempt["unitsSpawned"].get<int>(), 50) << "the bot played the level";
  EXPECT_EQ(a.dump(), b.dump());
}

}  // namespace
