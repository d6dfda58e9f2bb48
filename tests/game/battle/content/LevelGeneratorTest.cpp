// The committed stages are exactly what the level generator writes, and the difficulty curve
// keeps its promises: the enemy grows from one tower to three, every lane has a gate, and the
// upgrades the curve counts on only ever grow.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../../../../tools/LevelDesign.h"

namespace {

namespace fs = std::filesystem;
using namespace tools::levels;

// Binary mode keeps line endings as they are, so the comparison is byte for byte. A file that
// cannot be opened reads as empty text, which is why the caller checks that it exists first.
std::string ReadText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(LevelGeneratorTest, CommittedStagesMatchTheGenerator) {
  const fs::path dir = fs::path(LANEFALL_ASSETS_DIR) / kStageDir;
  // A missing stage ends the test at once, while a stale one is reported and the loop goes on, so
  // one run lists the stale stages together.
  for (int level = 1; level <= kLevelCount; ++level) {
    const fs::path path = dir / StageFileName(level);
    ASSERT_TRUE(fs::exists(path)) << path;
    EXPECT_EQ(ReadText(path), StageText(level))
        << StageFileName(level) << " is out of date: run gen_levels and commit the result";
  }
}

TEST(LevelGeneratorTest, GeneratingTwiceGivesTheSameText) {
  // Samples an early, a middle and the last level; state carried from one call to the next would
  // show up as a difference.
  for (int level : {1, 17, 50}) EXPECT_EQ(StageText(level), StageText(level));
}

TEST(LevelGeneratorTest, EnemyTowersGrowFromOneToThree) {
  struct Case {
    int level;
    size_t towers;
  };
  // The growth is not steady: level 10 already has three towers, level 13 is back to two, and
  // level 14 has three again.
  for (const Case& c : {Case{1, 1}, Case{3, 1}, Case{4, 2}, Case{9, 2}, Case{10, 3}, Case{13, 2},
                        Case{14, 3}, Case{50, 3}}) {
    EXPECT_EQ(PlanLevel(c.level).enemyTowers.size(), c.towers) << "level " << c.level;
  }
}

TEST(LevelGeneratorTest, EveryLevelIsWellFormed) {
  for (int level = 1; level <= kLevelCount; ++level) {
    const LevelPlan plan = PlanLevel(level);
    // Starting below lane 0 lets the first tower stand there. The strict comparison also rules out
    // two towers in one lane.
    int previousLane = -1;
    for (const EnemyTowerPlan& tower : plan.enemyTowers) {
      EXPECT_GT(tower.lane, previousLane) << "level " << level << ": towers left to right";
      previousLane = tower.lane;
      EXPECT_GE(tower.spawnWave, 3) << "level " << level;
      EXPECT_GE(tower.spawnTimer, 0.5) << "level " << level;
    }
    for (const LanePlan& lane : plan.lanes) {
      // A negative factor marks a slot without a gate, so 0 or more means that a gate is present.
      EXPECT_GE(lane.gates[0].factor, 0) << "level " << level << ": every lane has a first gate";
      for (const GatePlan& gate : lane.gates) {
        EXPECT_LE(gate.factor, 6) << "level " << level;
        // The duration matters only to a gate that moves, so gates that stand still are not held
        // to it.
        if (gate.sway) {
          EXPECT_GT(gate.duration, 0.0) << "level " << level;
        }
      }
    }
    EXPECT_EQ(plan.ourBaseHealth, 1000) << "level " << level << ": the base shows a full bar";
    EXPECT_GE(plan.enemyBaseHealth, 500) << "level " << level;
  }
}

TEST(LevelGeneratorTest, TheFirstLevelIsGentle) {
  const LevelPlan plan = PlanLevel(1);
  ASSERT_EQ(plan.enemyTowers.size(), 1u);
  EXPECT_EQ(plan.enemyTowers[0].lane, 1);
  for (size_t lane = 0; lane < plan.lanes.size(); ++lane) {
    // The x2 gate stands in the middle lane, in front of the one enemy tower.
    EXPECT_EQ(plan.lanes[lane].gates[0].factor, lane == 1 ? 2 : 1) << "lane " << lane;
    EXPECT_FALSE(plan.lanes[lane].gates[0].sway);
    // The second slot is empty in each lane, leaving one gate per lane.
    EXPECT_LT(plan.lanes[lane].gates[1].factor, 0);
    EXPECT_TRUE(plan.lanes[lane].hazards.empty());
  }
}

// Adds up a lane's gate factors, counting empty slots as 0 so that they do not lower the sum:
// factors 2 and -1 give 2, not 1.
int GateFactors(const LanePlan& lane) {
  int total = 0;
  for (const GatePlan& gate : lane.gates) total += std::max(gate.factor, 0);
  return total;
}

// Holding the lane that no enemy tower guards must not be the easy way through.
TEST(LevelGeneratorTest, TheLaneWithNoEnemyTowerHasTheWeakestGates) {
  // Counts the levels that were really compared. Without the check after the loop, a curve with no
  // two-tower levels would pass with nothing tested.
  int twoTowerLevels = 0;
  for (int level = 4; level <= kLevelCount; ++level) {
    const LevelPlan plan = PlanLevel(level);
    if (plan.enemyTowers.size() != 2) continue;
    ++twoTowerLevels;
    // The lane indices 0, 1 and 2 add up to 3, so subtracting the two guarded lanes leaves the
    // open one: towers in lanes 0 and 2 give 3 - 0 - 2 = 1.
    const size_t open =
        static_cast<size_t>(3 - plan.enemyTowers[0].lane - plan.enemyTowers[1].lane);
    for (size_t lane = 0; lane < plan.lanes.size(); ++lane) {
      // Ties are allowed, which also lets the open lane be compared with itself.
      EXPECT_LE(GateFactors(plan.lanes[open]), GateFactors(plan.lanes[lane]))
          << "level " << level << ": open lane " << open << " against lane " << lane;
    }
  }
  EXPECT_GT(twoTowerLevels, 5);
}

TEST(LevelGeneratorTest, ExpectedUpgradesStartAtOneAndNeverShrink) {
  Upgrades previous = ExpectedUpgrades(1);
  // Four upgrades at level 1 each add up to 4.
  EXPECT_EQ(previous.left + previous.mid + previous.right + previous.hero, 4);
  for (int level = 2; level <= kLevelCount; ++level) {
    const Upgrades u = ExpectedUpgrades(level);
    EXPECT_GE(u.left, previous.left);
    EXPECT_GE(u.mid, previous.mid);
    EXPECT_GE(u.right, previous.right);
    EXPECT_GE(u.hero, previous.hero);
    previous = u;
  }
  // After the loop this holds the last level's upgrades; a sum above 8 means at least five levels
  // gained over the starting 4.
  EXPECT_GT(previous.left + previous.mid + previous.right + previous.hero, 8)
      << "by the last level the rewards have bought upgrades";
}

// What a player sees of a level: the enemy towers' lanes and each lane's gates and hazards.
std::string Layout(const LevelPlan& plan) {
  // A tower in lane 1 and a lane with a swaying x2 gate and an empty slot read as "1|2~,-1,", with
  // hazards following as kind@slot. Hazard side, sway duration, spawn figures and base health are
  // left out, so levels that differ only in those count as the same layout.
  std::string text;
  for (const EnemyTowerPlan& tower : plan.enemyTowers) text += std::to_string(tower.lane);
  for (const LanePlan& lane : plan.lanes) {
    text += "|";
    for (const GatePlan& gate : lane.gates) {
      text += std::to_string(gate.factor) + (gate.sway ? "~" : "") + ",";
    }
    for (const HazardPlan& hazard : lane.hazards) {
      text += std::to_string(static_cast<int>(hazard.kind)) + "@" + std::to_string(hazard.slot);
    }
  }
  return text;
}

TEST(LevelGeneratorTest, NoTwoLevelsInARowShareALayout) {
  for (int level = 2; level <= kLevelCount; ++level) {
    // Only neighbours are compared, so a layout may come back later in the run.
    EXPECT_NE(Layout(PlanLevel(level)), Layout(PlanLevel(level - 1))) << "level " << level;
  }
}

TEST(LevelGeneratorTest, ANarrowLaneLeavesAGapBetweenTwoSpikedBlocks) {
  const LevelPlan plan = PlanLevel(9);  // the level that brings it in
  int narrowLanes = 0;
  for (const LanePlan& lane : plan.lanes) {
    int left = 0;
    int right = 0;
    for (const HazardPlan& hazard : lane.hazards) {
      // Only spikes can form the gap; other hazards are ignored on either side.
      if (hazard.kind != Hazard::Spikes) continue;
      (hazard.side < 0 ? left : right) += 1;
    }
    // Adds at most one per lane, however many blocks stand on each side.
    narrowLanes += left > 0 && right > 0 ? 1 : 0;
  }
  EXPECT_EQ(narrowLanes, 1);
}

TEST(LevelGeneratorTest, FormatKeepsShortThingsOnOneLine) {
  // The keys are not in alphabetical order, so this also checks that they stay as inserted.
  // Negative zero must be written as 0, and 2.0 as 2.
  const Json value = {{"name", "A"},
                      {"transform", {{"position", Json::array({0.1, -0.0, 2.0})}}},
                      {"list", Json::array({1, 2})}};
  EXPECT_EQ(FormatTemplate(value),
            "{\"name\": \"A\", \"transform\": {\"position\": [0.1, 0, 2]}, \"list\": [1, 2]}\n");
}

}  // namespace
