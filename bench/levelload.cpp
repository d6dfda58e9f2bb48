// levelload: loading one level's battlefield as the game manager does it — the stage template
// taken from the resource store, its instance made under the battlefield parent, and the level
// controller's Init, which builds the navigation mesh from the stage's ground and obstacles,
// finds the towers and bases, names the bases and sets the towers' health. The waits of the
// game's own load (a fixed step between the steps) are left out.
//
// The game stands at its menu first (the main scene started, its first battlefield removed), so
// the stage meets the services it looks for. Two stages: Stage25, a typical one, and the stage
// with the most objects. Two cases of each:
//   Next: the level after the one just played. The store has kept what the previous stage
//         used (the units' and buildings' templates, the display sprites); this stage's own
//         file is read and checked.
//   Again: the same level once more (after a loss): the stage's template is already kept.
// One iteration is one load; the battlefield is destroyed between iterations, untimed. The
// counters split a load into its parts; nav_ms is the navigation mesh alone (built a second
// time from the same stage, outside the timed load), the larger part of init_ms.
// The JSON line is the slowest median of the four.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "BenchProcess.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/nav/Navigation.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/random/Random.h"
#include "engine/resources/ResourceStore.h"
#include "engine/scene/Scene.h"
#include "game/battle/LevelController.h"
#include "game/core/Const.h"
#include "game/core/GameManager.h"
#include "game/ui/UIManager.h"

namespace {

namespace fs = std::filesystem;
using bench::BenchFolder;
using bench::BenchProcess;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kStartUpFrameLimit = 60 * 30;
constexpr int kTypicalStage = 25;
constexpr int kStages = game::Const::TOTAL_LEVEL;

enum class Case { Next, Again };

std::string StagePath(int stage) {
  return game::Const::STAGE_PATH + std::to_string(stage);
}

double MillisSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2.0;
}

int& ErrorCount() {
  static int errors = 0;
  return errors;
}

// The game at its menu, headless, with a save of its own.
bool StartGame(const fs::path& saveDir) {
  engine::Log::SetQuiet(true);
  engine::Log::AddListener([](engine::LogLevel level, const std::string&) {
    if (level == engine::LogLevel::Error) ++ErrorCount();
  });
  engine::Random::Seed(0);
  engine::Prefs::Get().Open(saveDir);
  engine::Engine::Get().headless = true;
  engine::PlatformOptions platform;
  platform.headless = true;
  platform.render = false;
  if (!engine::Platform::Init(platform)) return false;
  if (engine::ResourceStore::Get().Instantiate("Scenes/Main") == nullptr) return false;
  for (int i = 0; i < kStartUpFrameLimit; ++i) {
    const game::UIManager* ui = game::UIManager::Instance();
    if (ui && ui->StartUpDone()) break;
    engine::Engine::Get().RunFrame(kFrame);
  }
  game::GameManager* gm = game::GameManager::Instance();
  if (gm == nullptr || !gm->objectParent) return false;
  // The start-up's own first battlefield goes: one battlefield at a time, as in the game.
  if (gm->environment) engine::Destroy(gm->environment.get());
  engine::Engine::Get().RunFrame(kFrame);
  return ErrorCount() == 0;
}

// The parts of one load, in milliseconds.
struct LoadTimes {
  double total = 0, load = 0, instantiate = 0, init = 0;
  double nav = 0;  // the mesh built once more from the same stage, outside the total
  int objects = 0;
  bool ok = false;
};

LoadTimes LoadStage(int stage) {
  LoadTimes t;
  engine::ResourceStore& store = engine::ResourceStore::Get();
  game::GameManager* gm = game::GameManager::Instance();
  const int before = engine::Scene::Current().LiveObjectCount();
  const auto start = Clock::now();
  const engine::Prefab prefab = store.LoadTemplate(StagePath(stage));
  t.load = MillisSince(start);
  const auto instantiateStart = Clock::now();
  engine::SceneObject* environment = store.Instantiate(prefab, gm->objectParent.get());
  t.instantiate = MillisSince(instantiateStart);
  const auto initStart = Clock::now();
  game::LevelController* level =
      environment ? environment->GetComponent<game::LevelController>() : nullptr;
  if (level) level->Init();
  t.init = MillisSince(initStart);
  t.total = MillisSince(start);
  t.objects = engine::Scene::Current().LiveObjectCount() - before;
  t.ok = level != nullptr;
  if (environment) {
    const auto navStart = Clock::now();
    engine::Navigation::Build(*environment);
    t.nav = MillisSince(navStart);
    engine::Destroy(environment);
  }
  return t;
}

// The stage whose battlefield has the most objects (the first of equals).
int LargestStage() {
  int largest = 1, most = -1;
  for (int stage = 1; stage <= kStages; ++stage) {
    const LoadTimes t = LoadStage(stage);
    engine::Engine::Get().RunFrame(kFrame);
    if (t.ok && t.objects > most) {
      most = t.objects;
      largest = stage;
    }
  }
  return largest;
}

// Before a timed load: the store as the previous level left it, or as this level left it.
void Prepare(int stage, Case which) {
  engine::ResourceStore& store = engine::ResourceStore::Get();
  if (which == Case::Next) {
    store.ClearCache();
    store.LoadTemplate(StagePath(stage > 1 ? stage - 1 : kStages));
  } else {
    store.LoadTemplate(StagePath(stage));
  }
}

std::map<std::string, double>& Medians() {
  static std::map<std::string, double> medians;
  return medians;
}

void BM_LevelLoad(benchmark::State& state, const std::string& name, int stage, Case which) {
  std::vector<double> total, load, instantiate, init, nav;
  int objects = 0;
  const int errorsBefore = ErrorCount();
  for (auto _ : state) {
    Prepare(stage, which);
    const LoadTimes t = LoadStage(stage);
    if (!t.ok) {
      state.SkipWithError("the stage has no level controller");
      break;
    }
    state.SetIterationTime(t.total / 1e3);
    total.push_back(t.total);
    load.push_back(t.load);
    instantiate.push_back(t.instantiate);
    init.push_back(t.init);
    nav.push_back(t.nav);
    objects = t.objects;
    engine::Engine::Get().RunFrame(kFrame);  // the destroyed battlefield is removed
  }
  if (ErrorCount() != errorsBefore) state.SkipWithError("the load logged errors");
  state.counters["stage"] = stage;
  state.counters["objects"] = objects;
  state.counters["median_ms"] = Median(total);
  state.counters["template_ms"] = Median(load);
  state.counters["instantiate_ms"] = Median(instantiate);
  state.counters["init_ms"] = Median(init);
  state.counters["nav_ms"] = Median(nav);
  Medians()[name] = Median(total);
}

void Register(int stage, Case which) {
  const std::string name = std::string("BM_LevelLoad_") + (which == Case::Next ? "Next" : "Again") +
                           "/Stage" + std::to_string(stage);
  benchmark::RegisterBenchmark(name.c_str(), BM_LevelLoad, name, stage, which)
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime();
}

}  // namespace

int main(int argc, char** argv) {
  BenchProcess::PinToOneCore();
  benchmark::Initialize(&argc, argv);
  const BenchFolder saveDir("levelload");  // a first start's save, made afresh
  if (!StartGame(saveDir.path())) {
    std::fprintf(stderr, "levelload: the game did not reach its menu\n");
    return 1;
  }
  const int largest = LargestStage();
  for (int stage : {kTypicalStage, largest}) {
    Register(stage, Case::Next);
    Register(stage, Case::Again);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  engine::Platform::Shutdown();
  engine::Prefs::Get().Close();
  std::fflush(stdout);
  double worst = 0.0;
  for (const auto& [name, ms] : Medians()) worst = std::max(worst, ms);
  if (!Medians().empty()) {
    std::printf(
        "{\"bench\": \"levelload\", \"ours\": %.4f, \"baseline\": null, \"unit\": \"ms\", "
        "\"ratio\": null}\n",
        worst);
  }
  return 0;
}
