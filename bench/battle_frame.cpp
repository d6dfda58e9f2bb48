// One 2,000-unit battle frame (BattleScene.h, as bench_battle's), timed by a plain program that
// builds both for the desktop and for the browser (scripts/web bench), so that both builds run
// the very same frames. It prints one JSON line: the median over many batches of frames of the
// time a frame takes, in milliseconds. A batch is long enough for the browser's coarse clock
// (Chromium rounds it to 0.1 ms), and the median leaves out the batches another process
// interrupted. The time is CPU time on the desktop; in the browser it is the page's clock, on
// the one thread that does nothing else meanwhile.
//   {"bench": "battle_frame2000", "ours": MS, "baseline": null, "unit": "ms", "ratio": null}
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

#include "BattleScene.h"

namespace {

constexpr int kUnits = 2000;
constexpr int kBatches = 101;
constexpr int kFramesPerBatch = 20;  // about 15 ms natively: 150 times the browser clock's step
constexpr double kWarmMs = 1000.0;

double Millis() {
#ifdef __EMSCRIPTEN__
  using Clock = std::chrono::steady_clock;
  return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
#else
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
#endif
}

double Median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

}  // namespace

int main() {
  bench::BattleScene battle(kUnits);
  for (int i = 0; i < bench::BattleScene::kWarmFrames; ++i) battle.Frame();
  // A second more: the browser compiles the hot code again, optimised, once it has run a while.
  for (const double start = Millis(); Millis() - start < kWarmMs;) battle.Frame();
  std::vector<double> frameMs;
  frameMs.reserve(kBatches);
  for (int batch = 0; batch < kBatches; ++batch) {
    const double start = Millis();
    for (int i = 0; i < kFramesPerBatch; ++i) battle.Frame();
    frameMs.push_back((Millis() - start) / kFramesPerBatch);
  }
  std::printf(
      "{\"bench\": \"battle_frame%d\", \"ours\": %.4f, \"baseline\": null, \"unit\": \"ms\", "
      "\"ratio\": null}\n",
      kUnits, Median(std::move(frameMs)));
  return 0;
}
