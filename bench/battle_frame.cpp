// One 2,000-unit battle frame (BattleScene.h, as bench_battle's), timed by a plain program that
// builds both for the desktop and for the browser (scripts/web bench), so that both builds run
// the very same frames. It prints one JSON line: the fastest of several repetitions of 300
// frames, in milliseconds per frame of CPU time (the browser's clock there: its one thread does
// nothing else meanwhile).
//   {"bench": "battle_frame2000", "ours": MS, "baseline": null, "unit": "ms", "ratio": null}
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "BattleScene.h"

namespace {

constexpr int kUnits = 2000;
constexpr int kFrames = 300;
constexpr int kRepetitions = 5;

double CpuMillis() {
#ifdef __EMSCRIPTEN__
  using Clock = std::chrono::steady_clock;
  return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
#else
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
#endif
}

}  // namespace

int main() {
  bench::BattleScene battle(kUnits);
  for (int i = 0; i < bench::BattleScene::kWarmFrames; ++i) battle.Frame();
  double fastest = 1e30;
  for (int repetition = 0; repetition < kRepetitions; ++repetition) {
    const double start = CpuMillis();
    for (int i = 0; i < kFrames; ++i) battle.Frame();
    fastest = std::min(fastest, (CpuMillis() - start) / kFrames);
  }
  std::printf(
      "{\"bench\": \"battle_frame%d\", \"ours\": %.4f, \"baseline\": null, \"unit\": \"ms\", "
      "\"ratio\": null}\n",
      kUnits, fastest);
  return 0;
}
