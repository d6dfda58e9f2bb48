// LevelDesign: the fifty battlefields of Lanefall, built from one difficulty curve.
//
// PlanLevel(n) turns the curve into the plan of level n: which lanes hold an enemy tower, how
// big its waves are and how long it pauses, the multiplier gates of each lane (factor, sway),
// the hazards in the lanes and the health of both bases. StageTemplate(plan) lays the plan out
// as the stage template that the game loads ("Prefabs/Stages/Stage" + n), and StageText(n) is
// that template as the committed file's text. Everything is computed from the level number with
// a fixed-seed generator, so gen_levels writes the same bytes on every run, and the level
// generator test checks that the committed stages still match.
//
// The curve, in short (tools/README.md has the figures the play bot measured):
//   - levels 1-12 each bring in one element: a x2 gate and one enemy tower, x3, a swaying gate,
//     a second enemy tower, stronger waves, x4, a roller, faster waves, a narrow lane (two
//     spiked blocks), a third enemy tower, a x0 gate, a fast roller; later levels mix them;
//   - enemy towers: one (middle lane) on levels 1-3, two on levels 4-9, then three, with a
//     two-tower level every fourth level (13, 17, ...) whose towers send bigger waves; on a
//     two-tower level the lane with no enemy tower in front gets the weak gates;
//   - enemy waves: each tower sends the same stream, sized by a small model of the battle so
//     that a player who never presses a lane loses after TargetLossSeconds (65 s on level 1,
//     34 s on level 15, 38 s on level 50) with the towers that the expected upgrades give,
//     then corrected by what the play bot measured (MeasuredPressure);
//   - bases: the player's base always has 1000 (a full bar); the enemy base has 500 on levels
//     1-5 (the game's own rule), then 800 on level 6 and 35 more each level, 160 more again
//     after level 40 (3940 on level 50): the wins grow from about 20 s to over a minute;
//     the landmark levels 12, 25 and 40 have a much bigger enemy base and gentler waves.
// A unit that a gate clones is not cloned again by later gates (the clone templates have
// canMultiply off), so a lane with gates x2 and x3 turns one unit into 1 + 2 + 3 = 6.
// Level n is balanced for the upgrades that ExpectedUpgrades(n) estimates a player has bought
// by then from the rewards of the levels before it: a player without them loses more and more
// of the levels after 15.
//
// Nothing here runs inside the game. Standard library and nlohmann json only.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace tools::levels {

using Json = nlohmann::ordered_json;

inline constexpr int kLevelCount = 50;
inline constexpr const char* kStageDir = "Prefabs/Stages";  // below assets/

// ---- The battlefield's fixed layout (world units; the camera looks toward +z) -------------------

inline constexpr std::array<double, 3> kLaneX = {-1.1, 0.0, 1.1};  // left, middle, right
inline constexpr double kOurBaseZ = -4.8;
inline constexpr double kTowerZ = -3.75;
inline constexpr double kEnemyTowerZ = 0.35;
inline constexpr double kEnemyBaseZ = 1.3;
inline constexpr double kSpawnAhead = 0.36;  // spawn points stand this far in front of a tower
inline constexpr std::array<double, 2> kGateRowZ = {-2.3, -1.1};
// Hazard slots: between the two gate rows, and between the second row and the enemy towers.
inline constexpr std::array<double, 2> kHazardZ = {-1.7, -0.45};
inline constexpr double kSpikeSideX = 0.2;  // a spiked block stands this far off the lane's centre
// A narrow lane's two blocks stand further out (side ±kNarrowSide): the gap between them stays
// open to the walking units, a crowd still brushes the spikes.
inline constexpr double kNarrowSide = 1.35;

// Contact layers. A pair meets only when each side touches the other's layer.
inline constexpr int kPlayerUnitLayer = 8;
inline constexpr int kEnemyUnitLayer = 9;
inline constexpr int kPlayerBuildingLayer = 10;
inline constexpr int kEnemyBuildingLayer = 11;
inline constexpr int kGateLayer = 12;
inline constexpr int kHazardLayer = 13;

// ---- Plans
// ---------------------------------------------------------------------------------------

enum class Hazard { None, Sweeper, FastSweeper, Spikes };

struct GatePlan {
  int factor = -1;  // 0..6 clones per passing unit; -1: no gate in this row
  bool sway = false;
  double duration = 0.0;  // seconds per sweep of a swaying gate
};

struct HazardPlan {
  Hazard kind = Hazard::None;
  int slot = 0;       // index into kHazardZ
  double side = 0.0;  // spiked blocks: times kSpikeSideX left (< 0) or right of the lane's centre
};

struct LanePlan {
  std::array<GatePlan, 2> gates;
  std::vector<HazardPlan> hazards;
};

struct EnemyTowerPlan {
  int lane = 1;  // 0 left, 1 middle, 2 right
  int spawnWave = 3;
  double spawnTimer = 2.0;  // seconds of pause after each wave
};

struct LevelPlan {
  int level = 1;
  std::vector<EnemyTowerPlan> enemyTowers;  // left to right
  std::array<LanePlan, 3> lanes;
  int ourBaseHealth = 1000;
  int enemyBaseHealth = 500;
};

// Upgrade levels of the three lanes and the hero (the game starts them at 1).
struct Upgrades {
  int left = 1;
  int mid = 1;
  int right = 1;
  int hero = 1;
};

inline LevelPlan PlanLevel(int level);
inline Upgrades ExpectedUpgrades(int level);
inline Json StageTemplate(const LevelPlan& plan);
inline std::string FormatTemplate(const Json& value);
inline std::string StageText(int level);
inline std::string StageFileName(int level) {
  return "Stage" + std::to_string(level) + ".json";
}
// Writes Stage1.json .. Stage50.json into outDir. False, with a message, on failure.
inline bool WriteStages(const std::filesystem::path& outDir, std::string* error);

// ---- The game's rules that the curve leans on
// ------------------------------------------------------

namespace rules {

inline int TowerHealth(int laneLevel) {
  return laneLevel * 50 + 450;
}
inline int EnemyTowerHealth(int level) {
  const int health = level < 50 ? level / 10 * 100 + 500 : 1000;
  return level <= 5 ? 300 : health;
}
inline int HeroHealth(int heroLevel) {
  return heroLevel * 5 + 25;
}
inline int UpgradePrice(int upgradeLevel) {
  return upgradeLevel * 2000;
}
inline int LevelReward(int playerLevel) {
  return playerLevel <= 9 ? 1500 * playerLevel + 500 : 500 * playerLevel + 9500;
}
inline constexpr int kExpPerPlayerLevel = 5000;
inline constexpr int kExpPerEnemyBase = 1500;
inline constexpr int kExpPerEnemyTower = 200;
inline constexpr int kTowerMaxLevel = 11;
inline constexpr int kHeroMaxLevel = 10;

}  // namespace rules

// ---- Building blocks
// -------------------------------------------------------------------------------

namespace detail {

// SplitMix64: tiny, fixed-seed, and the same sequence on every machine.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }  // [0, n)
  bool Chance(double p) { return static_cast<double>(Next() >> 11) * 0x1.0p-53 < p; }

 private:
  uint64_t state_;
};

inline double Round4(double v) {
  const double r = std::round(v * 10000.0) / 10000.0;
  return r == 0.0 ? 0.0 : r;  // no "-0"
}
inline double RoundTo(double v, double step) {
  return std::round(v / step) * step;
}
inline double Lerp(double a, double b, double t) {
  return a + (b - a) * std::clamp(t, 0.0, 1.0);
}
// 0 on level `from`, 1 on level `to`.
inline double Progress(int level, int from, int to) {
  return std::clamp(static_cast<double>(level - from) / static_cast<double>(to - from), 0.0, 1.0);
}

inline Json Vec3(double x, double y, double z) {
  return Json::array({Round4(x), Round4(y), Round4(z)});
}
inline Json Ref(const std::string& path) {
  return Json{{"ref", path}};
}
inline Json TemplateRef(const std::string& path) {
  return Json{{"template", path}};
}
inline Json Position(double x, double y, double z) {
  return Json{{"position", Vec3(x, y, z)}};
}

}  // namespace detail

// ---- The difficulty curve
// --------------------------------------------------------------------------

namespace curve {

inline int EnemyTowerCount(int level) {
  if (level <= 3) return 1;
  if (level <= 9) return 2;
  return level % 4 == 1 ? 2 : 3;
}

// Which lanes hold the enemy towers, left to right.
inline std::vector<int> EnemyTowerLanes(int level) {
  switch (EnemyTowerCount(level)) {
    case 1:
      return {1};
    case 2:
      // Mostly the outer lanes; now and then a tower moves to the middle.
      if (level % 3 == 1) return {0, 1};
      if (level % 3 == 2) return {1, 2};
      return {0, 2};
    default:
      return {0, 1, 2};
  }
}

// Units per wave of each enemy tower.
inline int WaveSize(int level) {
  return 3 + (level - 1) / 4;
}

// The seconds that the enemy, left alone, takes to bring down the player's base: the waves are
// sized from it. It shortens as the levels go on, so the player has less time to break through.
inline double TargetLossSeconds(int level) {
  // Level 1 gives a new player time; by level 15 the enemy is as quick as the player, and the
  // last levels give a little more room again because they take longer to win.
  if (level <= 15) return detail::Lerp(65.0, 34.0, detail::Progress(level, 1, 15));
  return detail::Lerp(34.0, 38.0, detail::Progress(level, 15, 50));
}

// Seconds from the start of play until an enemy tower's first units reach the player's towers:
// the towers notice play within 2 s, wait their first delay (2 s for the first tower, one more
// per tower after it) and the walk down the lane takes about 4.5 s.
inline double FirstArrival(int towerIndex) {
  return 2.0 + 2.0 + towerIndex + 4.5;
}

// A roller takes out about a third of the units that walk through its sweep.
inline constexpr double kRollerSurvival = 0.65;

// The share of a lane's enemy units that get past the lane's hazards.
inline double EnemySurvival(const LanePlan& lane) {
  double share = 1.0;
  for (const HazardPlan& h : lane.hazards) {
    if (h.kind == Hazard::Sweeper || h.kind == Hazard::FastSweeper) share *= kRollerSurvival;
  }
  return share;
}

// When the player's base falls if nobody presses a lane and every enemy tower sends `rate` units
// per second down its lane: each stream wears down the tower of its lane, then the base. The
// tower healths come from `upgrades`; the rate is what survives the lane's hazards.
inline double ModelLossSeconds(const LevelPlan& plan, const Upgrades& upgrades, double rate) {
  const std::array<int, 3> laneLevel = {upgrades.left, upgrades.mid, upgrades.right};
  std::array<double, 3> towerHits{};
  for (size_t lane = 0; lane < 3; ++lane)
    towerHits[lane] = rules::TowerHealth(laneLevel[lane]) / 10.0;
  double baseHits = plan.ourBaseHealth / 10.0;
  constexpr double kStep = 0.05;
  for (double t = 0.0; t < 600.0; t += kStep) {
    for (size_t i = 0; i < plan.enemyTowers.size(); ++i) {
      if (t < FirstArrival(static_cast<int>(i))) continue;
      const size_t lane = static_cast<size_t>(plan.enemyTowers[i].lane);
      const double hits = rate * EnemySurvival(plan.lanes[lane]) * kStep;
      if (towerHits[lane] > 0.0) {
        towerHits[lane] -= hits;
      } else {
        baseHits -= hits;
      }
    }
    if (baseHits <= 0.0) return t;
  }
  return 600.0;
}

// Units per second each enemy tower sends so that, left alone, the enemy brings the base down
// in TargetLossSeconds.
inline double StreamRate(const LevelPlan& plan, const Upgrades& upgrades) {
  const double target = TargetLossSeconds(plan.level);
  double lo = 0.1;
  double hi = 20.0;
  for (int i = 0; i < 60; ++i) {
    const double mid = 0.5 * (lo + hi);
    (ModelLossSeconds(plan, upgrades, mid) > target ? lo : hi) = mid;
  }
  return hi;
}

// Corrections by level, set from the play bot's measurements (scripts/balance, five seeds):
// below 1 where a layout came out harder than the curve means (the bot could not win it in
// three tries), above 1 where a level asked nothing of the player or is meant as a test (14
// and 15: the first levels that a player without upgrades is likely to lose).
inline double MeasuredPressure(int level) {
  static constexpr std::array<double, kLevelCount> kPressure = {
      1.0,   1.0,   1.0,   1.0,   3.0,   1.0,   1.0,   1.0,   1.0,   1.0,    // 1-10
      1.03,  1.339, 1.03,  1.339, 1.056, 0.845, 1.082, 1.146, 0.973, 0.887,  // 11-20
      1.082, 1.146, 0.927, 0.875, 1.2,   0.925, 0.983, 0.793, 0.76,  0.881,  // 21-30
      0.847, 0.78,  1.03,  0.975, 0.929, 0.91,  1.082, 1.005, 1.146, 1.0,    // 31-40
      0.887, 1.236, 0.951, 0.927, 1.082, 1.133, 1.112, 1.083, 1.146, 0.76,   // 41-50
  };
  return level >= 1 && level <= kLevelCount ? kPressure[static_cast<size_t>(level - 1)] : 1.0;
}

// Levels 12, 25 and 40 are landmarks with a much bigger enemy base: a player who pushes one lane
// alone needs clearly longer there than on the landmark before, while the waves of the lanes left
// alone wear down the base meanwhile. Their waves are gentler (MeasuredPressure), so that a
// player who answers every lane still wins them.
inline int LandmarkBaseHealth(int level) {
  switch (level) {
    case 12:
    case 25:
      return 2200;
    case 40:
      return 3800;
    default:
      return 0;
  }
}

inline int EnemyBaseHealth(int level) {
  if (level <= 5) return 500;
  if (const int landmark = LandmarkBaseHealth(level); landmark > 0) return landmark;
  return 800 + 35 * (level - 6) + 160 * std::max(0, level - 40);
}

inline GatePlan Gate(int factor, bool sway = false, double duration = 0.0) {
  return GatePlan{factor, sway, duration};
}

// Sway of the gates that sway, seconds per sweep: slow at first, brisk later.
inline double SwayDuration(int level) {
  return detail::RoundTo(detail::Lerp(2.0, 1.1, detail::Progress(level, 3, 45)), 0.1);
}

// The three lane roles of a level: a strong lane (more and higher gates, guarded by hazards), a
// steady lane and a weak lane. Returns the plans in role order: strong, steady, weak.
inline std::array<LanePlan, 3> LaneRoles(int level, detail::Rng& rng) {
  std::array<LanePlan, 3> roles;
  LanePlan& strong = roles[0];
  LanePlan& steady = roles[1];
  LanePlan& weak = roles[2];
  const double sway = SwayDuration(level);
  const auto side = [&rng] { return rng.Chance(0.5) ? 1.0 : -1.0; };
  // A narrow lane: spiked blocks on both sides leave a gap that a crowd squeezes through, and
  // the units pushed against the spikes are lost.
  const auto narrow = [](LanePlan& lane, int slot) {
    lane.hazards.push_back({Hazard::Spikes, slot, -kNarrowSide});
    lane.hazards.push_back({Hazard::Spikes, slot, kNarrowSide});
  };
  // Levels 1-12 bring in one element each, on top of what came before.
  switch (level) {
    case 1:  // one enemy tower, a x2 gate in the middle lane and plain gates beside it
      strong.gates[0] = Gate(2);
      steady.gates[0] = Gate(1);
      weak.gates[0] = Gate(1);
      return roles;
    case 2:  // x3
      strong.gates[0] = Gate(3);
      steady.gates[0] = Gate(2);
      weak.gates[0] = Gate(1);
      return roles;
    case 3:  // a swaying gate
      strong.gates[0] = Gate(3);
      steady.gates[0] = Gate(1);
      weak.gates[0] = Gate(2, true, sway);
      return roles;
    case 4:  // a second enemy tower
      strong.gates[0] = Gate(3);
      steady.gates[0] = Gate(2, true, sway);
      weak.gates[0] = Gate(1);
      return roles;
    case 5:  // stronger waves (PlanLevel)
      strong.gates[0] = Gate(2, true, sway);
      steady.gates[0] = Gate(2);
      weak.gates[0] = Gate(1);
      return roles;
    case 6:  // x4
      strong.gates[0] = Gate(4);
      steady.gates = {Gate(2), Gate(1, true, sway)};
      weak.gates[0] = Gate(1, true, sway);
      return roles;
    case 7:  // an obstacle: a roller guards the strong lane
      strong.gates = {Gate(3), Gate(4)};
      strong.hazards.push_back({Hazard::Sweeper, 0, 0.0});
      steady.gates[0] = Gate(3, true, sway);
      weak.gates = {Gate(1), Gate(1)};
      return roles;
    case 8:  // faster waves (PlanLevel)
      strong.gates = {Gate(4, true, sway), Gate(2)};
      strong.hazards.push_back({Hazard::Sweeper, 1, 0.0});
      steady.gates = {Gate(2), Gate(2, true, sway)};
      weak.gates[0] = Gate(1, true, sway);
      return roles;
    case 9:  // a narrow lane
      strong.gates = {Gate(3), Gate(4, true, sway)};
      narrow(strong, 0);
      steady.gates = {Gate(2, true, sway), Gate(1)};
      weak.gates = {Gate(1), Gate(2)};
      weak.hazards.push_back({Hazard::Spikes, 1, side()});
      return roles;
    case 10:  // a third enemy tower
      strong.gates = {Gate(3), Gate(4, true, sway)};
      strong.hazards.push_back({Hazard::Sweeper, rng.Below(2), 0.0});
      steady.gates = {Gate(3, true, sway), GatePlan{}};
      weak.gates = {Gate(1), Gate(1, true, sway)};
      return roles;
    case 11:  // a x0 gate: a lane that looks open but multiplies nothing
      strong.gates = {Gate(3, true, sway), Gate(4)};
      strong.hazards.push_back({Hazard::Sweeper, 1, 0.0});
      steady.gates = {Gate(2), Gate(2, true, sway)};
      weak.gates = {Gate(0), Gate(2, true, sway)};
      return roles;
    case 12:  // a fast roller
      strong.gates = {Gate(3), Gate(4, true, sway)};
      strong.hazards.push_back({Hazard::FastSweeper, 0, 0.0});
      steady.gates = {Gate(2, true, sway), Gate(2)};
      narrow(steady, 1);
      weak.gates = {Gate(0), Gate(3, true, sway)};
      return roles;
    default:
      break;
  }
  // Later levels mix the elements, with higher factors and more hazards as they go on.
  const bool late = level > 35;
  const int top = late ? (level % 10 == 0 ? 6 : 5) : 4;
  strong.gates = {Gate(late ? 4 : 3, rng.Chance(0.5), sway), Gate(top, rng.Chance(0.7), sway)};
  steady.gates = {Gate(2, rng.Chance(0.5), sway), Gate(level > 20 ? 3 : 2, true, sway)};
  weak.gates = {Gate(rng.Below(2)), Gate(1 + rng.Below(3), true, sway)};
  const Hazard roller = level >= 28 || rng.Chance(0.3) ? Hazard::FastSweeper : Hazard::Sweeper;
  strong.hazards.push_back({roller, rng.Below(2), 0.0});
  if (late) strong.hazards.push_back({Hazard::Spikes, 1, side()});
  switch (rng.Below(3)) {
    case 0:
      narrow(steady, rng.Below(2));
      break;
    case 1:
      steady.hazards.push_back({Hazard::Sweeper, 1, 0.0});
      break;
    default:
      narrow(weak, 0);
      break;
  }
  if (weak.hazards.empty()) weak.hazards.push_back({Hazard::Spikes, rng.Below(2), side()});
  return roles;
}

}  // namespace curve

inline LevelPlan PlanLevel(int level) {
  LevelPlan plan;
  plan.level = level;
  detail::Rng rng(0x4C414E45ull * 1000003ull + static_cast<uint64_t>(level));

  // Deal the lane roles to the lanes: on the first levels the strong lane is the middle one.
  std::array<LanePlan, 3> roles = curve::LaneRoles(level, rng);
  std::array<int, 3> order = {1, 0, 2};  // lane of the strong, steady and weak role
  const std::vector<int> towerLanes = curve::EnemyTowerLanes(level);
  if (level > 3 && towerLanes.size() == 2) {
    // The lane with no enemy tower in front is an open road: it gets the weak gates, so that
    // holding it alone does not win the level.
    const int open = 3 - towerLanes[0] - towerLanes[1];
    const int strongLane = towerLanes[static_cast<size_t>(rng.Below(2))];
    order = {strongLane, 3 - open - strongLane, open};
  } else if (level > 3) {
    const int strongLane = rng.Below(3);
    const int steadyLane = (strongLane + 1 + rng.Below(2)) % 3;
    order = {strongLane, steadyLane, 3 - strongLane - steadyLane};
  }
  for (int role = 0; role < 3; ++role) plan.lanes[static_cast<size_t>(order[role])] = roles[role];

  plan.ourBaseHealth = 1000;
  plan.enemyBaseHealth = curve::EnemyBaseHealth(level);

  for (int lane : towerLanes) plan.enemyTowers.push_back({lane, 0, 0.0});
  double rate = curve::StreamRate(plan, ExpectedUpgrades(level));
  int wave = curve::WaveSize(level);
  // A two-tower level among three-tower ones sends bigger waves.
  if (level > 10 && plan.enemyTowers.size() == 2) wave += 2;
  if (level == 5) wave += 3;     // stronger waves: the same stream in bigger bunches
  if (level == 8) rate *= 1.15;  // faster waves: more units, the same bunches
  // The model counts every stream alike; measured with the play bot, three streams press
  // harder than it says (the player answers one lane at a time) and two streams less.
  if (plan.enemyTowers.size() == 3) rate *= 0.9;
  if (level > 10 && plan.enemyTowers.size() == 2) rate *= 1.25;
  rate *= curve::MeasuredPressure(level);
  for (EnemyTowerPlan& tower : plan.enemyTowers) {
    // One unit leaves per fixed step (0.02 s), then the tower pauses.
    tower.spawnWave = wave;
    tower.spawnTimer = std::max(0.5, detail::RoundTo(wave / rate - 0.02 * wave, 0.05));
  }
  return plan;
}

// ---- The economy that the curve expects
// -------------------------------------------------------------

// What a player has bought on reaching `level`, having won every level before it once: each win
// pays 5 coins per enemy unit removed (half the score) and experience for the enemy units, the
// towers and the base; a full experience bar pays the level reward. The first tower upgrade and
// the first hero upgrade are free; after that the player buys the cheapest upgrade they can
// afford, lanes before the hero on a tie.
inline Upgrades ExpectedUpgrades(int level) {
  Upgrades u;
  int64_t money = 100;
  int exp = 0;
  int playerLevel = 1;
  for (int played = 1; played < level; ++played) {
    // Ordinary units remove more enemy units as the waves grow (heroes score nothing): about
    // ten per level number, measured with the play bot.
    const int removed = 20 + 10 * played;
    money += removed * 5;
    exp += rules::kExpPerEnemyBase + rules::kExpPerEnemyTower * curve::EnemyTowerCount(played) +
           removed;
    if (exp >= rules::kExpPerPlayerLevel * playerLevel) {
      exp = 0;
      money += rules::LevelReward(playerLevel);
      ++playerLevel;
    }
    if (played == 1) {
      ++u.left;  // the free tower upgrade, then the free hero upgrade
      ++u.hero;
    }
    for (;;) {
      std::array<int*, 4> items = {&u.left, &u.mid, &u.right, &u.hero};
      int* cheapest = nullptr;
      for (size_t i = 0; i < items.size(); ++i) {
        const int cap = i < 3 ? rules::kTowerMaxLevel : rules::kHeroMaxLevel;
        if (*items[i] >= cap) continue;
        if (cheapest == nullptr || *items[i] < *cheapest) cheapest = items[i];
      }
      if (cheapest == nullptr || money < rules::UpgradePrice(*cheapest)) break;
      money -= rules::UpgradePrice(*cheapest);
      ++*cheapest;
    }
  }
  return u;
}

// ---- The stage template
// ----------------------------------------------------------------------------

namespace stage {

inline const std::array<const char*, 3> kTowerNames = {"TowerLeft", "TowerMid", "TowerRight"};
inline const std::array<const char*, 3> kTowerPos = {"LEFT", "MID", "RIGHT"};
inline const std::array<const char*, 3> kLaneNames = {"Left", "Mid", "Right"};
inline constexpr const char* kUnit = "Prefabs/Char/Char";
inline constexpr const char* kEnemyUnit = "Prefabs/Char/Enemy";
inline constexpr const char* kHeroPrefix = "Prefabs/Char/Heroes_0";
inline constexpr int kHeroTiers = 5;

inline std::string EnemyTowerName(int index) {
  return "EnemyTower" + std::to_string(index + 1);
}

// The enemy tower a player lane marches on: the one in its lane, else the nearest; a lane
// exactly between two goes left on odd levels and right on even ones.
inline int EnemyTowerFor(int lane, const LevelPlan& plan) {
  int best = 0;
  double bestDistance = 1e9;
  for (size_t i = 0; i < plan.enemyTowers.size(); ++i) {
    const double d = std::abs(kLaneX[static_cast<size_t>(plan.enemyTowers[i].lane)] -
                              kLaneX[static_cast<size_t>(lane)]);
    const bool tieToRight = plan.level % 2 == 0;
    if (d < bestDistance - 1e-9 || (tieToRight && std::abs(d - bestDistance) < 1e-9)) {
      best = static_cast<int>(i);
      bestDistance = d;
    }
  }
  return best;
}

inline Json Trigger(const char* type, Json size, Json center, std::vector<int> touches) {
  return Json{{"type", type},
              {"size", std::move(size)},
              {"center", std::move(center)},
              {"touches", touches}};
}

inline Json Nested(const std::string& path, const std::string& name) {
  return Json{{"template", path}, {"name", name}};
}

inline Json Tower(int lane, const LevelPlan& plan) {
  Json heroes = Json::array();
  for (int tier = 1; tier <= kHeroTiers; ++tier) {
    heroes.push_back(detail::TemplateRef(kHeroPrefix + std::to_string(tier)));
  }
  const size_t l = static_cast<size_t>(lane);
  Json tower = {
      {"type", "Tower"},
      {"towerPos", kTowerPos[l]},
      {"character", detail::TemplateRef(kUnit)},
      {"hero", heroes},
      {"spawnPos", detail::Ref("SpawnPos")},
      {"enemyTower", detail::Ref("/EnemyTowers/" + EnemyTowerName(EnemyTowerFor(lane, plan)))},
      {"enemyBase", detail::Ref("/EnemyBase")},
      {"fill", detail::Ref("Display/Fill")},
      {"fillHp", detail::Ref("Display/HpFill")},
      {"hp", detail::Ref("Display/Hp")},
      {"fillSpr",
       Json::array({Json{{"sprite", "Sprites/UI/Bar"}}, Json{{"sprite", "Sprites/UI/Panel"}}})},
      {"tower", detail::Ref("Model")}};
  return Json{
      {"name", kTowerNames[l]},
      {"tag", "Tower"},
      {"layer", kPlayerBuildingLayer},
      {"transform", detail::Position(kLaneX[l], 0, kTowerZ)},
      {"components", Json::array({tower, Trigger("BoxTrigger", detail::Vec3(0.5, 0.8, 0.5),
                                                 detail::Vec3(0, 0.4, 0), {kEnemyUnitLayer})})},
      {"children", Json::array({Nested("Prefabs/Battle/TowerModel", "Model"),
                                Nested("Prefabs/Battle/TowerDisplay", "Display"),
                                Json{{"name", "SpawnPos"},
                                     {"transform", detail::Position(0, 0, kSpawnAhead)}}})}};
}

inline Json EnemyTower(size_t index, const LevelPlan& plan) {
  const EnemyTowerPlan& t = plan.enemyTowers[index];
  const size_t l = static_cast<size_t>(t.lane);
  Json tower = {{"type", "EnemyTower"},
                {"character", detail::TemplateRef(kEnemyUnit)},
                {"spawnPos", detail::Ref("SpawnPos")},
                {"enemyTower", detail::Ref(std::string("/Towers/") + kTowerNames[l])},
                {"enemyBase", detail::Ref("/OurBase")},
                {"spawnWave", t.spawnWave},
                {"spawnTimer", detail::Round4(t.spawnTimer)},
                {"fillHp", detail::Ref("Display/HpFill")},
                {"hp", detail::Ref("Display/Hp")}};
  return Json{
      {"name", EnemyTowerName(static_cast<int>(index))},
      {"tag", "EnemyTower"},
      {"layer", kEnemyBuildingLayer},
      {"transform", detail::Position(kLaneX[l], 0, kEnemyTowerZ)},
      {"components", Json::array({tower, Trigger("BoxTrigger", detail::Vec3(0.5, 0.8, 0.5),
                                                 detail::Vec3(0, 0.4, 0), {kPlayerUnitLayer})})},
      {"children", Json::array({Nested("Prefabs/Battle/EnemyTowerModel", "Model"),
                                Nested("Prefabs/Battle/EnemyTowerDisplay", "Display"),
                                Json{{"name", "SpawnPos"},
                                     {"transform",
                                      {{"position", detail::Vec3(0, 0, -kSpawnAhead)},
                                       {"rotation", detail::Vec3(0, 180, 0)}}}}})}};
}

inline Json OurBase(const LevelPlan& plan) {
  Json base = {{"type", "Base"},
               {"hp", detail::Ref("Display/Hp")},
               {"name", detail::Ref("Display/Name")},
               {"health", plan.ourBaseHealth},
               {"fill", detail::Ref("Display/HpFill")}};
  return Json{
      {"name", "OurBase"},
      {"tag", "Base"},
      {"layer", kPlayerBuildingLayer},
      {"transform", detail::Position(0, 0, kOurBaseZ)},
      {"components", Json::array({base, Trigger("BoxTrigger", detail::Vec3(1.5, 0.8, 0.78),
                                                detail::Vec3(0, 0.4, 0), {kEnemyUnitLayer})})},
      {"children", Json::array({Nested("Prefabs/Battle/BaseModel", "Model"),
                                Nested("Prefabs/Battle/BaseDisplay", "Display")})}};
}

// The enemy base's display is written into each stage: the base shows its health only when it
// is hit, so the stage's own text has to start with the level's number.
inline Json UiRect(double x, double y, double w, double h) {
  return Json{{"type", "RectTransform"},
              {"anchoredPosition", Json::array({x, y})},
              {"sizeDelta", Json::array({w, h})}};
}

// `richText` off shows the text as letters: a name is never read as tags.
inline Json UiText(const std::string& name, const std::string& text, Json rect, int fontSize,
                   const char* color, int outline, bool richText) {
  Json label = {{"type", "Text"},           {"text", text},   {"richText", richText},
                {"fontSize", fontSize},     {"color", color}, {"outline", outline},
                {"outlineColor", "#1F2D4D"}};
  return Json{{"name", name}, {"components", Json::array({std::move(rect), label})}};
}

inline Json UiBar(const std::string& name, Json rect, const char* color, bool filled) {
  Json image = {{"type", "Image"},
                {"color", color},
                {"raycastTarget", false},
                {"sprite", {{"sprite", "Sprites/UI/Bar"}}}};
  if (filled) {
    image["fillMethod"] = "Horizontal";
    image["fillOrigin"] = "Left";
    image["fillAmount"] = 1;
  }
  return Json{
      {"name", name},
      {"components",
       Json::array({std::move(rect), image,
                    Json{{"type", "UIImageType"}, {"imageType", filled ? "Filled" : "Sliced"}}})}};
}

inline Json EnemyBaseDisplay(int health) {
  constexpr double kScale = 0.0036;
  return Json{
      {"name", "Display"},
      {"transform",
       {{"position", detail::Vec3(0, 0.78, 0)},
        {"rotation", detail::Vec3(50, 0, 0)},
        {"scale", detail::Vec3(kScale, kScale, kScale)}}},
      {"components",
       Json::array({Json{
           {"type", "Canvas"}, {"renderMode", "WorldSpace"}, {"size", Json::array({360, 100})}}})},
      {"children",
       Json::array(
           {UiText("Name", "", UiRect(-80, 20, 190, 56), 46, "#FFE1DC", 5, false),
            UiText("Hp", std::to_string(health), UiRect(90, 20, 170, 64), 60, "#FFFFFF", 6, false),
            UiBar("HpBack", UiRect(0, -22, 300, 26), "#1F2D4DD9", false),
            UiBar("HpFill", UiRect(0, -22, 292, 18), "#FF6B5E", true)})}};
}

inline Json EnemyBase(const LevelPlan& plan) {
  Json base = {{"type", "EnemyBase"},
               {"hp", detail::Ref("Display/Hp")},
               {"name", detail::Ref("Display/Name")},
               {"health", plan.enemyBaseHealth},
               {"maxHP", plan.enemyBaseHealth},
               {"fill", detail::Ref("Display/HpFill")}};
  return Json{
      {"name", "EnemyBase"},
      {"tag", "Base"},
      {"layer", kEnemyBuildingLayer},
      {"transform", detail::Position(0, 0, kEnemyBaseZ)},
      {"components", Json::array({base, Trigger("BoxTrigger", detail::Vec3(1.5, 0.8, 0.78),
                                                detail::Vec3(0, 0.4, 0), {kPlayerUnitLayer})})},
      {"children", Json::array({Nested("Prefabs/Battle/EnemyBaseModel", "Model"),
                                EnemyBaseDisplay(plan.enemyBaseHealth)})}};
}

// The frame's colour tells the factor at a glance: red for none, blue, green, gold, purple.
inline const char* GateFrame(int factor) {
  if (factor <= 1) return "Prefabs/Battle/GateRed";
  if (factor == 2) return "Prefabs/Battle/GateBlue";
  if (factor == 3) return "Prefabs/Battle/GateGreen";
  if (factor == 4) return "Prefabs/Battle/GateGold";
  return "Prefabs/Battle/GatePurple";
}

// A gate stands in a slot at its lane's centre: a swaying gate moves in the slot's local x.
inline Json GateSlot(int lane, int row, const GatePlan& gate) {
  const std::string factor = "X" + std::to_string(gate.factor);
  Json multiply = {{"type", "Multiply"},
                   {"mULTIPLY", factor},
                   {"isMove", gate.sway},
                   {"duration", detail::Round4(gate.sway ? gate.duration : 0.0)}};
  Json label = {{"name", "Label"},
                {"transform", detail::Position(0, 0.27, -0.05)},
                {"components", Json::array({Json{{"type", "WorldText"},
                                                 {"text", "x" + std::to_string(gate.factor)},
                                                 {"size", 0.3}}})}};
  Json gateObject = {
      {"name", "Gate"},
      {"tag", "Multiply"},
      {"layer", kGateLayer},
      {"components",
       Json::array({multiply, Trigger("BoxTrigger", detail::Vec3(0.62, 0.5, 0.1),
                                      detail::Vec3(0, 0.25, 0), {kPlayerUnitLayer})})},
      {"children", Json::array({Nested(GateFrame(gate.factor), "Frame"), label})}};
  const size_t l = static_cast<size_t>(lane);
  return Json{{"name", "Gate" + std::to_string(row + 1) + kLaneNames[l]},
              {"transform", detail::Position(kLaneX[l], 0, kGateRowZ[static_cast<size_t>(row)])},
              {"children", Json::array({gateObject})}};
}

inline Json HazardObject(int lane, int index, const HazardPlan& hazard) {
  const size_t l = static_cast<size_t>(lane);
  const double z = kHazardZ[static_cast<size_t>(hazard.slot)];
  const std::string name = std::string(kLaneNames[l]) + std::to_string(index + 1);
  switch (hazard.kind) {
    case Hazard::Sweeper:
      return Json{{"template", "Prefabs/Battle/Sweeper"},
                  {"name", "Sweeper" + name},
                  {"transform", detail::Position(kLaneX[l], 0, z)}};
    case Hazard::FastSweeper:
      return Json{{"template", "Prefabs/Battle/SweeperFast"},
                  {"name", "SweeperFast" + name},
                  {"transform", detail::Position(kLaneX[l], 0, z)}};
    case Hazard::Spikes:
    case Hazard::None:
      break;
  }
  return Json{{"template", "Prefabs/Battle/Spikes"},
              {"name", "Spikes" + name},
              {"transform", detail::Position(kLaneX[l] + hazard.side * kSpikeSideX, 0, z)}};
}

}  // namespace stage

inline Json StageTemplate(const LevelPlan& plan) {
  Json towers = Json::array();
  for (int lane = 0; lane < 3; ++lane) towers.push_back(stage::Tower(lane, plan));
  Json enemyTowers = Json::array();
  for (size_t i = 0; i < plan.enemyTowers.size(); ++i)
    enemyTowers.push_back(stage::EnemyTower(i, plan));
  Json gates = Json::array();
  Json hazards = Json::array();
  for (int row = 0; row < 2; ++row) {
    for (int lane = 0; lane < 3; ++lane) {
      const GatePlan& gate = plan.lanes[static_cast<size_t>(lane)].gates[static_cast<size_t>(row)];
      if (gate.factor >= 0) gates.push_back(stage::GateSlot(lane, row, gate));
    }
  }
  for (int lane = 0; lane < 3; ++lane) {
    const auto& list = plan.lanes[static_cast<size_t>(lane)].hazards;
    for (size_t i = 0; i < list.size(); ++i) {
      hazards.push_back(stage::HazardObject(lane, static_cast<int>(i), list[i]));
    }
  }
  Json children =
      Json::array({stage::Nested("Prefabs/Battle/Ground", "Ground"),
                   Json{{"name", "Towers"}, {"children", towers}}, stage::OurBase(plan),
                   Json{{"name", "EnemyTowers"}, {"children", enemyTowers}}, stage::EnemyBase(plan),
                   Json{{"name", "Gates"}, {"children", gates}}});
  if (!hazards.empty()) children.push_back(Json{{"name", "Hazards"}, {"children", hazards}});
  return Json{{"name", "Stage" + std::to_string(plan.level)},
              {"components", Json::array({Json{{"type", "LevelController"}}})},
              {"children", children}};
}

// ---- Text
// ------------------------------------------------------------------------------------------

namespace format {

inline constexpr size_t kWidth = 100;

inline std::string Number(const Json& v) {
  if (v.is_number_integer() || v.is_number_unsigned()) return v.dump();
  const double d = v.get<double>();
  if (d == std::floor(d) && std::abs(d) < 1e9) return std::to_string(static_cast<int64_t>(d));
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", d);
  std::string s = text;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

inline std::string Compact(const Json& v) {
  if (v.is_object()) {
    std::string s = "{";
    bool first = true;
    for (const auto& [key, value] : v.items()) {
      s += (first ? "" : ", ") + Json(key).dump() + ": " + Compact(value);
      first = false;
    }
    return s + "}";
  }
  if (v.is_array()) {
    std::string s = "[";
    for (size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + Compact(v[i]);
    return s + "]";
  }
  if (v.is_number()) return Number(v);
  return v.dump();
}

inline int Depth(const Json& v) {
  if (!v.is_structured()) return 0;
  int deepest = 0;
  for (const auto& child : v) deepest = std::max(deepest, Depth(child));
  return deepest + 1;
}

// Objects and arrays go on one line when they fit and hold at most two levels of nesting;
// otherwise one member a line.
inline std::string Pretty(const Json& v, size_t indent, size_t prefix) {
  const std::string compact = Compact(v);
  if (!v.is_structured() || (Depth(v) <= 3 && indent * 2 + prefix + compact.size() <= kWidth)) {
    return compact;
  }
  const std::string pad(indent * 2, ' ');
  const std::string inner = pad + "  ";
  std::string s = v.is_object() ? "{\n" : "[\n";
  bool first = true;
  if (v.is_object()) {
    for (const auto& [key, value] : v.items()) {
      const std::string head = Json(key).dump() + ": ";
      s += (first ? "" : ",\n") + inner + head + Pretty(value, indent + 1, head.size() + 1);
      first = false;
    }
  } else {
    for (const auto& value : v) {
      s += (first ? "" : ",\n") + inner + Pretty(value, indent + 1, 1);
      first = false;
    }
  }
  return s + "\n" + pad + (v.is_object() ? "}" : "]");
}

}  // namespace format

inline std::string FormatTemplate(const Json& value) {
  return format::Pretty(value, 0, 0) + "\n";
}

inline std::string StageText(int level) {
  return FormatTemplate(StageTemplate(PlanLevel(level)));
}

inline bool WriteStages(const std::filesystem::path& outDir, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  if (ec) {
    if (error) *error = "cannot create " + outDir.string() + ": " + ec.message();
    return false;
  }
  for (int level = 1; level <= kLevelCount; ++level) {
    const std::filesystem::path path = outDir / StageFileName(level);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << StageText(level);
    if (!file) {
      if (error) *error = "cannot write " + path.string();
      return false;
    }
  }
  return true;
}

}  // namespace tools::levels
