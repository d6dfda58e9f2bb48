/*
 * Checks the parts of the play bot that need no running battle: picking a lane, reading a price,
 * naming a profile and building the report. The lane choice is a pure function of the towers'
 * health, the lanes' targets and a turn number, so a table of cases drives it through one
 * parameterized test. The report is built from results filled in by hand, so its figures are known
 * beforehand.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/automation/Automation.h"
#include "game/bot/PlayBot.h"

namespace game {
namespace {

using Json = PlayBot::Json;

// High enough that the choice goes by enemy health; with a small turn number the lanes are simply
// taken round.
constexpr int kPastExploring = 100;  // a turn after the first round of the lanes

// One position and the lane it must give. A null health in either array is a fallen tower.
// laneTarget holds, for each lane, an index into enemyTowers, or -1 while it is not known where
// the lane leads.
struct LaneCase {
  const char* name;
  Json towers;
  Json enemyTowers;
  std::array<int, 3> laneTarget;
  int turn;
  int expected;
};

class ChooseLaneTest : public ::testing::TestWithParam<LaneCase> {};

TEST_P(ChooseLaneTest, PicksTheLaneWithTheLeastEnemyHealthInFront) {
  const LaneCase& c = GetParam();
  EXPECT_EQ(PlayBot::ChooseLane(c.towers, c.enemyTowers, c.laneTarget, c.turn), c.expected);
}

// In the round, turn 4 gives lane 4 % 3 = 1, and turn 1 would give lane 1 but moves on to 2 when
// that tower is null. Later, targets {-1, 1, 0} over enemy health {300, 200} read as unknown, 200
// and 300, so lane 1 wins. The case names become test names, so they must be unique and hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Lanes, ChooseLaneTest,
    ::testing::Values(
        LaneCase{
            "FirstTurnsGoRoundTheLanes", Json{500, 500, 500}, Json{300, 300}, {-1, -1, -1}, 4, 1},
        LaneCase{"RoundSkipsAFallenTower", Json{500, nullptr, 500}, Json{300}, {-1, -1, -1}, 1, 2},
        LaneCase{"WeakestKnownTower",
                 Json{500, 500, 500},
                 Json{300, 120, 250},
                 {0, 1, 2},
                 kPastExploring,
                 1},
        LaneCase{"AFallenEnemyTowerOpensTheWayToTheBase",
                 Json{500, 500, 500},
                 Json{40, nullptr, 250},
                 {0, 1, 2},
                 kPastExploring,
                 1},
        LaneCase{"AnUnknownLaneCountsAsTheStrongest",
                 Json{500, 500, 500},
                 Json{300, 200},
                 {-1, 1, 0},
                 kPastExploring,
                 1},
        LaneCase{"OwnFallenTowerIsNeverChosen",
                 Json{500, nullptr, 500},
                 Json{300, 10, 250},
                 {0, 1, 2},
                 kPastExploring,
                 2},
        LaneCase{"NoTowerLeftNoLane",
                 Json{nullptr, nullptr, nullptr},
                 Json{300},
                 {0, 0, 0},
                 kPastExploring,
                 -1}),
    [](const ::testing::TestParamInfo<LaneCase>& info) { return std::string(info.param.name); });

// With equal health everywhere the turn number decides, so turns 100 and 101 must differ;
// otherwise a tie would send every unit down one lane.
TEST(PlayBotTest, TiesTakeTurns) {
  const Json towers{500, 500, 500};
  const Json enemyTowers{300, 300, 300};
  const std::array<int, 3> targets{0, 1, 2};
  EXPECT_NE(PlayBot::ChooseLane(towers, enemyTowers, targets, kPastExploring),
            PlayBot::ChooseLane(towers, enemyTowers, targets, kPastExploring + 1));
}

// The 45 inside the sprite tag must not be taken for the price. A number too large for an int
// gives no value instead of a wrapped one.
TEST(PlayBotTest, ReadsThePriceAtTheEndOfALabel) {
  EXPECT_EQ(PlayBot::PriceIn("<sprite=45> 4000"), std::optional<int>(4000));
  EXPECT_EQ(PlayBot::PriceIn("2000"), std::optional<int>(2000));
  EXPECT_EQ(PlayBot::PriceIn("MAX"), std::nullopt);
  EXPECT_EQ(PlayBot::PriceIn(""), std::nullopt);
  EXPECT_EQ(PlayBot::PriceIn("<sprite=45> 99999999999"), std::nullopt);  // no such price
}

TEST(PlayBotTest, KnowsItsProfilesByName) {
  EXPECT_EQ(PlayBot::ProfileNamed("frugal"), PlayBot::Profile::Frugal);
  EXPECT_EQ(PlayBot::ProfileNamed("idle"), PlayBot::Profile::Idle);
  EXPECT_EQ(PlayBot::ProfileNamed("player"), PlayBot::Profile::Player);
  // Names and profiles must convert both ways, since the name is what the report carries.
  for (const auto profile :
       {PlayBot::Profile::Player, PlayBot::Profile::Frugal, PlayBot::Profile::Idle}) {
    EXPECT_EQ(PlayBot::ProfileNamed(PlayBot::ProfileName(profile)), profile);
  }
}

TEST(PlayBotTest, TheReportListsEveryAttempt) {
  PlayBot::LevelResult won;
  won.level = 3;
  won.won = true;
  won.attempt = 2;
  won.gameTime = 12.3456;
  won.baseHealth = 640;
  won.unitsSpawned = 40;
  won.score = 130;
  won.reward = 65;
  won.balance = 2355;
  won.upgrades = {2, 1, 1, 2};
  won.rssMiB = 61.234;
  // Copied before the changes below, so the two results differ only in outcome, base health and
  // memory.
  PlayBot::LevelResult lost = won;
  lost.won = false;
  lost.rssMiB.reset();
  lost.baseHealth = 0;
  PlayBot bot(engine::Automation::Get());
  bot.SetProfile(PlayBot::ProfileNamed("frugal"));
  bot.SetReaction(0.5);
  const Json report = bot.ReportJson({won, lost});
  EXPECT_EQ(report["profile"], "frugal");
  EXPECT_DOUBLE_EQ(report["reaction"].get<double>(), 0.5);
  ASSERT_EQ(report["levels"].size(), 2u);
  const Json& first = report["levels"][0];
  EXPECT_EQ(first["level"], 3);
  EXPECT_EQ(first["attempt"], 2);
  EXPECT_EQ(first["baseHealth"], 640);
  EXPECT_EQ(first["result"], "win");
  // Times and memory are rounded to two decimals: 12.3456 becomes 12.35 and 61.234 becomes 61.23.
  EXPECT_DOUBLE_EQ(first["gameTime"].get<double>(), 12.35);
  EXPECT_EQ(first["unitsSpawned"], 40);
  EXPECT_EQ(first["score"], 130);
  EXPECT_EQ(first["reward"], 65);
  EXPECT_EQ(first["balance"], 2355);
  EXPECT_EQ(first["upgrades"], Json({2, 1, 1, 2}));
  EXPECT_DOUBLE_EQ(first["rssMiB"].get<double>(), 61.23);
  EXPECT_EQ(report["levels"][1]["result"], "lose");
  EXPECT_EQ(report["levels"][1]["baseHealth"], 0);
  EXPECT_FALSE(report["levels"][1].contains("rssMiB"));  // the system did not tell it
}

}  // namespace
}  // namespace game
