// gen_levels: writes the fifty stage templates of the battle from the difficulty curve.
//
// Usage: gen_levels [OUTDIR]      (default: assets/Prefabs/Stages)
// The output is the same, byte for byte, on every run; commit it together with any change to
// LevelDesign.h. A table of the curve goes to standard output.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "LevelDesign.h"

namespace {

using namespace tools::levels;

std::string GateText(const LanePlan& lane) {
  std::string text;
  for (const GatePlan& gate : lane.gates) {
    if (gate.factor < 0) continue;
    if (!text.empty()) text += ",";
    text += "x" + std::to_string(gate.factor) + (gate.sway ? "~" : "");
  }
  for (const HazardPlan& hazard : lane.hazards) {
    text += hazard.kind == Hazard::Spikes ? "+S" : hazard.kind == Hazard::FastSweeper ? "+F" : "+R";
  }
  return text.empty() ? "-" : text;
}

void PrintCurve() {
  std::printf(
      "level towers wave pause  enemyBase  upgrades(L,M,R,H)  lanes (x2~ sways, +R roller, "
      "+F fast roller, +S spikes)\n");
  for (int level = 1; level <= kLevelCount; ++level) {
    const LevelPlan plan = PlanLevel(level);
    const Upgrades u = ExpectedUpgrades(level);
    std::printf("%5d %6zu %4d %5.2f %10d  %2d,%2d,%2d,%2d         %-14s %-14s %-14s\n", level,
                plan.enemyTowers.size(), plan.enemyTowers[0].spawnWave,
                plan.enemyTowers[0].spawnTimer, plan.enemyBaseHealth, u.left, u.mid, u.right,
                u.hero, GateText(plan.lanes[0]).c_str(), GateText(plan.lanes[1]).c_str(),
                GateText(plan.lanes[2]).c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path outDir = argc > 1 ? argv[1] : "assets/Prefabs/Stages";
  std::string error;
  if (!WriteStages(outDir, &error)) {
    std::cerr << "gen_levels: " << error << "\n";
    return EXIT_FAILURE;
  }
  PrintCurve();
  std::cout << "wrote " << kLevelCount << " stages into " << outDir.string() << "\n";
  return EXIT_SUCCESS;
}
