// frame_menu, frame_battle500, frame_battle2000: the wall time of one whole drawn frame of the
// game at 540 × 960 on this machine's GL (Mesa's software rasteriser here, offscreen): the
// simulation, the scene, the UI and the buffer swap, median over the frames. The menu is the
// main menu of a returning player; the battles are the game's own (GameSession.h) held at that
// many live units. The baseline in the same run is the renderer's plain settings
// (RenderSettings::Plain: every sample, full detail, exact powers, two copies to the window),
// alternating with ours frame by frame so that both meet the same load on the machine.
// Counters split a frame into its passes (each pass waited for in a second series of frames,
// as the split costs the overlap of CPU and GPU work): sim_ms (everything before drawing),
// scene_ms, ui_ms, swap_ms.
//
// window_rss500: the resident memory (VmRSS) of a process of the game drawn at 540 × 960 during
// a 500-unit battle, after 5 s of it: the whole process, driver included.
#include <GLES3/gl3.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BenchProcess.h"
#include "GameSession.h"
#include "engine/render/Renderer.h"

namespace {

using Clock = std::chrono::steady_clock;
using engine::RenderSettings;

constexpr int kWarmFrames = 60;
constexpr int kSplitFrames = 30;

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

bench::GameSession* Game() {
  static std::unique_ptr<bench::GameSession> game;
  if (!game) game = std::make_unique<bench::GameSession>(bench::GameSession::Drawn::Yes);
  return game.get();
}

// Medians by "name": ours and plain.
std::map<std::string, double>& Results() {
  static std::map<std::string, double> results;
  return results;
}

// A frame until its picture is complete (GameSession waits for the drawing after the swap).
double TimedFrame(bench::GameSession& game) {
  const auto start = Clock::now();
  game.Frame();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The split of a frame with each pass waited for: simulation, scene, UI, swap.
void Split(benchmark::State& state, bench::GameSession& game) {
  engine::Renderer& renderer = engine::Renderer::Get();
  renderer.SetSettings(RenderSettings{});
  renderer.SetTimesPasses(true);
  std::vector<double> total, scene, ui;
  for (int i = 0; i < kSplitFrames; ++i) {
    total.push_back(TimedFrame(game));
    scene.push_back(renderer.lastFrame().sceneMs);
    ui.push_back(renderer.lastFrame().uiMs);
  }
  renderer.SetTimesPasses(false);
  // The swap alone: a frame's drawing presented once more, until done.
  std::vector<double> swap;
  for (int i = 0; i < kSplitFrames; ++i) {
    const auto start = Clock::now();
    SDL_GL_SwapWindow(SDL_GL_GetCurrentWindow());
    glFinish();
    swap.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  const double sceneMs = Median(scene), uiMs = Median(ui), swapMs = Median(swap);
  state.counters["scene_ms"] = sceneMs;
  state.counters["ui_ms"] = uiMs;
  state.counters["swap_ms"] = swapMs;
  state.counters["sim_ms"] = std::max(0.0, Median(total) - sceneMs - uiMs - swapMs);
  state.counters["samples"] = renderer.lastFrame().samples;
}

void MeasureFrames(benchmark::State& state, const std::string& name) {
  bench::GameSession& game = *Game();
  engine::Renderer& renderer = engine::Renderer::Get();
  if (!game.ok() || !renderer.drawsFrames()) {
    state.SkipWithError("the game did not start drawn");
    return;
  }
  for (int i = 0; i < kWarmFrames; ++i) game.Frame();
  std::vector<double> ours, plain;
  for (auto _ : state) {
    renderer.SetSettings(RenderSettings{});
    const double mine = TimedFrame(game);
    renderer.SetSettings(RenderSettings::Plain());
    const double theirs = TimedFrame(game);
    ours.push_back(mine);
    plain.push_back(theirs);
    state.SetIterationTime(mine / 1e3);
  }
  renderer.SetSettings(RenderSettings{});
  Results()[name] = Median(ours);
  Results()[name + "/plain"] = Median(plain);
  state.counters["ours_ms"] = Median(ours);
  state.counters["plain_ms"] = Median(plain);
  Split(state, game);
}

void BM_Frame_Menu(benchmark::State& state) {
  MeasureFrames(state, "frame_menu");
}

void BM_Frame_Battle(benchmark::State& state) {
  bench::GameSession& game = *Game();
  static bool inBattle = false;
  if (!inBattle) inBattle = game.EnterBattle();
  if (!inBattle) {
    state.SkipWithError("the game did not reach its battle");
    return;
  }
  const int count = static_cast<int>(state.range(0));
  game.HoldUnits(count);
  MeasureFrames(state, "frame_battle" + std::to_string(count));
}

// Frames of ours and of the plain settings alternate: each iteration is one of each.
BENCHMARK(BM_Frame_Menu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(150);
BENCHMARK(BM_Frame_Battle)
    ->Arg(500)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);
BENCHMARK(BM_Frame_Battle)
    ->Arg(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);

// The child of window_rss500: the game drawn, 500 units for 5 s, then its resident memory.
int RunMemoryChild() {
  bench::GameSession game(bench::GameSession::Drawn::Yes);
  if (!game.EnterBattle()) return 1;
  game.HoldUnits(500);
  for (int i = 0; i < 300; ++i) game.Frame();
  std::printf("%.2f\n", bench::BenchProcess::ResidentMiB());
  std::fflush(stdout);
  bench::GameSession::ExitProcess(game.ok() ? 0 : 1);
}

void PrintLine(const char* name, double ours, std::optional<double> baseline, const char* unit) {
  if (baseline) {
    std::printf(
        "{\"bench\": \"%s\", \"ours\": %.4f, \"baseline\": %.4f, \"unit\": \"%s\", "
        "\"ratio\": %.4f}\n",
        name, ours, *baseline, unit, *baseline > 0 ? ours / *baseline : 0.0);
  } else {
    std::printf(
        "{\"bench\": \"%s\", \"ours\": %.2f, \"baseline\": null, \"unit\": \"%s\", "
        "\"ratio\": null}\n",
        name, ours, unit);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* mode = bench::BenchProcess::ChildMode(argc, argv)) {
    return std::string(mode) == "rss500" ? RunMemoryChild() : 2;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::fflush(stdout);
  for (const char* name : {"frame_menu", "frame_battle500", "frame_battle2000"}) {
    auto& r = Results();
    if (r.count(name)) PrintLine(name, r[name], r[std::string(name) + "/plain"], "ms");
  }
  if (const std::optional<std::string> out = bench::BenchProcess::RunSelf("rss500")) {
    PrintLine("window_rss500", std::stod(*out), std::nullopt, "MiB");
  } else {
    std::fprintf(stderr, "window_rss500: the child run failed\n");
  }
  benchmark::Shutdown();
  std::fflush(stdout);
  bench::GameSession::ExitProcess(0);
}
