// FastestRecorder: the console report of a comparison benchmark that also keeps, for each
// benchmark, the time per iteration of its fastest repetition, in milliseconds, by
// "name/argument" (BM_Battle_Ours/5000).
//
//   BENCHMARK(BM_X)->Repetitions(5)->ComputeStatistics("fastest", bench::Fastest);
//   bench::FastestRecorder recorder;
//   benchmark::RunSpecifiedBenchmarks(&recorder);
//   bench::PrintComparison("x5000", recorder.millis["BM_X/5000"], recorder.millis["BM_Y/5000"]);
//
// The fastest repetition is the least disturbed one: with thousands of units a run waits mostly
// on memory, so other work sharing the machine's caches slows it by more than the spread of the
// work itself.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

inline double Fastest(const std::vector<double>& values) {
  return *std::min_element(values.begin(), values.end());
}

class FastestRecorder : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "fastest") continue;
      const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
      millis[run.run_name.function_name + "/" + run.run_name.args] = seconds * 1e3;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> millis;
};

// One JSON line of a comparison in milliseconds, as scripts/bench collects them.
inline void PrintComparison(const char* name, double ours, double baseline) {
  std::printf(
      "{\"bench\": \"%s\", \"ours\": %.4f, \"baseline\": %.4f, \"unit\": \"ms\", "
      "\"ratio\": %.4f}\n",
      name, ours, baseline, baseline > 0 ? ours / baseline : 0.0);
}

// The lines of a battle family from the fastest repetitions: NAME500, NAME2000 and NAME5000
// (ours against the baseline at the same count) and NAME_growth (ours at 5,000 against 1,000).
inline void PrintBattleLines(std::map<std::string, double>& m, const std::string& name,
                             const std::string& ours, const std::string& baseline) {
  for (const char* units : {"500", "2000", "5000"}) {
    const std::string mine = ours + "/" + units, theirs = baseline + "/" + units;
    if (m.count(mine) && m.count(theirs)) {
      PrintComparison((name + units).c_str(), m[mine], m[theirs]);
    }
  }
  if (m.count(ours + "/5000") && m.count(ours + "/1000")) {
    PrintComparison((name + "_growth").c_str(), m[ours + "/5000"], m[ours + "/1000"]);
  }
}

}  // namespace bench
