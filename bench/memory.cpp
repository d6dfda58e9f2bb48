// memory5000: the peak resident memory (VmHWM) of a process that runs a battle of 5,000 live
// units — the benchmark battle of BattleScene: the stage's buildings, the game's unit
// components with their navigation agents and contact spheres, used-up units replaced every
// frame — for two seconds to reach the battle's steady mix and five more seconds of frames.
//
// Each run is a process of its own (BenchProcess), so that nothing else this program does
// raises the peak; the figure is the whole process's: the program and its libraries, the
// engine and the battle. The JSON line is the highest peak of the runs, in MiB.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "BattleScene.h"
#include "BenchProcess.h"

namespace {

using bench::BattleScene;
using bench::BenchProcess;
using Clock = std::chrono::steady_clock;

constexpr int kUnits = 5000;
constexpr int kRuns = 3;
constexpr int kBattleFrames = 300;  // five seconds after the warm-up

// Prints "peak_mib start_mib end_mib live seconds".
int BattleChild(int units) {
  const double startMiB = BenchProcess::PeakResidentMiB();
  const auto start = Clock::now();
  int live = 0;
  {
    BattleScene battle(units);
    for (int i = 0; i < BattleScene::kWarmFrames + kBattleFrames; ++i) battle.Frame();
    live = battle.Live();
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("%.3f %.3f %.3f %d %.4f\n", BenchProcess::PeakResidentMiB(), startMiB,
              BenchProcess::ResidentMiB(), live, seconds);
  return live == units ? 0 : 1;
}

double& HighestPeak() {
  static double peak = -1.0;
  return peak;
}

void BM_Memory5000(benchmark::State& state) {
  double startMiB = 0, endMiB = 0;
  int live = 0;
  for (auto _ : state) {
    const auto output = BenchProcess::RunSelf("battle", {std::to_string(kUnits)});
    double peak = 0, seconds = 0;
    if (!output || std::sscanf(output->c_str(), "%lf %lf %lf %d %lf", &peak, &startMiB, &endMiB,
                               &live, &seconds) != 5) {
      state.SkipWithError("the battle did not keep its 5,000 units");
      break;
    }
    HighestPeak() = std::max(HighestPeak(), peak);
    state.SetIterationTime(seconds);
  }
  state.counters["peak_MiB"] = HighestPeak();
  state.counters["start_MiB"] = startMiB;  // the process before the battle
  state.counters["after_MiB"] = endMiB;    // resident once the battle is torn down
  state.counters["live"] = live;
}

BENCHMARK(BM_Memory5000)->Unit(benchmark::kMillisecond)->Iterations(kRuns)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  if (const char* mode = BenchProcess::ChildMode(argc, argv)) {
    if (argc < 4 || std::string(mode) != "battle") return 2;
    return BattleChild(std::stoi(argv[3]));
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::fflush(stdout);
  if (HighestPeak() > 0) {
    std::printf(
        "{\"bench\": \"memory5000\", \"ours\": %.2f, \"baseline\": null, \"unit\": \"MiB\", "
        "\"ratio\": null}\n",
        HighestPeak());
  }
  return 0;
}
