// The long run: the built game, headless, played by the bot for three hundred level attempts
// in one process. Past the last authored stage the game goes on with stages drawn from the
// ones before it, so the run passes every stage once and then keeps loading and tearing down
// battlefields it has seen.
//
// It must end cleanly: every attempt played, exit status 0. In the sanitizer build the game
// runs under LeakSanitizer (scripts/test turns leak checking on), so any leak, sanitizer error
// or crash fails it there; that build plays a hundred attempts, enough to pass every stage.
//
// Memory must hold as it does for a player: the bot reads the game's state without `state`'s
// records (a player reads none), so whatever the game keeps for a reader that never comes
// would show here. The resident set back on the menu after the three hundredth attempt is
// within 2% of the one after the hundredth. Up to there it rises a little with the new stages,
// as later stages field more units and the allocator keeps the larger peak; the stages
// themselves are not kept once built. The figure is checked in the plain builds only: under
// AddressSanitizer the resident set mostly shows the sanitizer's own bookkeeping (freed blocks
// held back in its quarantine, shadow memory, allocation stacks), so there leaks are left to
// LeakSanitizer and growth to the plain build.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Sanitizers.h"
#include "game/core/Const.h"
#include "support/GameProcess.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using testing_support::GameProcess;

constexpr bool kUnderAddressSanitizer = LANEFALL_ADDRESS_SANITIZER;

constexpr int kAttempts = kUnderAddressSanitizer ? 100 : 300;
constexpr int kSettledAttempt = 100;  // memory is compared from here (1-based) to the end
constexpr double kAllowedGrowth = 0.02;
// A hung game ends the test instead of CI; the sanitizer build on a small machine is slow.
constexpr std::chrono::seconds kProcessTimeout{1500};

// Runs the bot for `attempts`, standard error into `log`; the exit status, -1 when the game
// did not end by itself.
int PlayBot(int attempts, const fs::path& dir, const fs::path& report, const fs::path& log) {
  GameProcess::Launch bot;
  bot.arguments = {"--headless", "--autoplay",    "--levels",   std::to_string(attempts),
                   "--report",   report.string(), "--save-dir", (dir / "save").string()};
  bot.log = log;
  const GameProcess::Exit exit = GameProcess::Run(bot, kProcessTimeout).exit;
  return exit.exited ? exit.status : -1;
}

std::string Tail(const fs::path& file, size_t bytes = 4000) {
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  return text.size() > bytes ? text.substr(text.size() - bytes) : text;
}

class SoakTest : public ::testing::Test {
 protected:
  testing_support::ScratchFolder dir_{"soak"};
};

TEST_F(SoakTest, AllAttemptsEndCleanlyAndMemoryHolds) {
  const fs::path report = dir_ / "report.json";
  const fs::path log = dir_ / "game.log";
  const int status = PlayBot(kAttempts, dir_, report, log);
  EXPECT_EQ(status, 0) << Tail(log);

  std::ifstream in(report);
  const Json parsed = Json::parse(in, nullptr, false);
  ASSERT_TRUE(parsed.is_object() && parsed.contains("levels")) << Tail(log);
  const Json& levels = parsed["levels"];
  ASSERT_EQ(levels.size(), static_cast<size_t>(kAttempts)) << Tail(log);
  // The level number only goes up: a win moves on, a loss plays the same level again.
  for (size_t i = 1; i < levels.size(); ++i) {
    EXPECT_GE(levels[i]["level"].get<int>(), levels[i - 1]["level"].get<int>()) << i;
  }
  EXPECT_GT(levels.back()["level"].get<int>(), game::Const::TOTAL_LEVEL)
      << "the run never went past the last stage";
  if (kUnderAddressSanitizer) return;  // see the top of the file
  const Json& settled = levels[kSettledAttempt - 1];
  ASSERT_GT(settled["level"].get<int>(), game::Const::TOTAL_LEVEL)
      << "memory is compared only once every stage has been played";
  const Json& last = levels.back();
  ASSERT_TRUE(settled.contains("rssMiB") && last.contains("rssMiB")) << settled << last;
  const double before = settled["rssMiB"].get<double>();
  const double after = last["rssMiB"].get<double>();
  EXPECT_LE(std::abs(after - before), before * kAllowedGrowth)
      << "resident MiB after attempt " << kSettledAttempt << ": " << before << ", after attempt "
      << levels.size() << ": " << after;
}

}  // namespace
