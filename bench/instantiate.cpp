// Instantiating a 200-object template (an army in squads: every unit has a component with a
// number, a vector, an enumeration and a reference to its squad leader), median time of one
// instantiation. The template is loaded and checked once, before timing.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/ResourceStore.h"
#include "engine/scene/Scene.h"

namespace {

namespace fs = std::filesystem;
using bench::BenchFolder;
using Clock = std::chrono::steady_clock;

// Counts the root and the squad objects too: 1 root, 20 squads and 179 units.
constexpr int kObjects = 200;
constexpr int kSquadSize = 10;  // a squad object and nine units

enum class BenchSide { PLAYER, ENEMY };
LANEFALL_ENUM(BenchSide, {"PLAYER", BenchSide::PLAYER}, {"ENEMY", BenchSide::ENEMY});

// The fields cover the kinds of value a template can set, so each instantiation has to convert
// numbers, a vector, an enumeration name and an object reference.
class BenchUnit : public engine::Component {
 public:
  int health = 0;
  float speed = 0.0f;
  glm::vec3 offset{0.0f};
  BenchSide side = BenchSide::PLAYER;
  engine::Ref<engine::SceneObject> leader;
};
// These names must match the keys that Unit() writes into the template.
LANEFALL_COMPONENT(BenchUnit, r.Field("health", &BenchUnit::health)
                                  .Field("speed", &BenchUnit::speed)
                                  .Field("offset", &BenchUnit::offset)
                                  .Field("side", &BenchUnit::side)
                                  .Field("leader", &BenchUnit::leader));

// The index sets the name, position, health and side: index 2 gives Unit2 with health 102 on the
// PLAYER side. The leader is written as a path to the squad object.
engine::Json Unit(int index, const std::string& leader) {
  return {{"name", "Unit" + std::to_string(index)},
          {"transform", {{"position", {index * 0.1, 0, 0.2}}}},
          {"components", engine::Json::array({{{"type", "BenchUnit"},
                                               {"health", 100 + index},
                                               {"speed", 0.5},
                                               {"offset", {0, 0.1, 0}},
                                               {"side", index % 2 ? "ENEMY" : "PLAYER"},
                                               {"leader", {{"ref", leader}}}}})}};
}

// The root, then squads of ten until there are kObjects objects in all.
engine::Json Army() {
  engine::Json root = {{"name", "Army"}, {"children", engine::Json::array()}};
  // Starts at 1 for the root. The count also serves as the next unit's index, so unit names never
  // repeat and the first is Unit2.
  int objects = 1;
  for (int squad = 0; objects < kObjects; ++squad) {
    const std::string name = "Squad" + std::to_string(squad);
    engine::Json squadObject = {{"name", name}, {"children", engine::Json::array()}};
    ++objects;
    // Starts at 1 because the squad object takes one of the ten places. Nineteen full squads bring
    // the count to 191; the last squad object makes it 192, and eight units fill it to 200.
    for (int i = 1; i < kSquadSize && objects < kObjects; ++i, ++objects) {
      squadObject["children"].push_back(Unit(objects, "/" + name));
    }
    // Stores a copy, so the squad must have all its units by now.
    root["children"].push_back(squadObject);
  }
  return root;
}

std::vector<double>& Samples() {
  static std::vector<double> samples;
  return samples;
}

// Sorts its own copy. An even count averages the middle two: 1, 2, 3, 10 gives 2.5.
double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2.0;
}

void BM_Instantiate200(benchmark::State& state) {
  const BenchFolder root("instantiate");
  fs::create_directories(root / "Bench");
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // loaded.
  std::ofstream(root / "Bench/Army.json") << Army().dump();
  engine::ResourceStore& store = engine::ResourceStore::Get();
  store.SetRoot(root.path());
  const engine::Prefab army = store.LoadTemplate("Bench/Army");
  if (!army.IsValid()) {
    state.SkipWithError("the army template does not load");
    return;
  }
  engine::Scene& scene = engine::Scene::Current();
  // The library may call this function several times while it settles the iteration count; only
  // the last call's samples remain for main.
  Samples().clear();
  for (auto _ : state) {
    const auto start = Clock::now();
    engine::SceneObject* made = store.Instantiate(army);
    Samples().push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    benchmark::DoNotOptimize(made);
    // The check and the clearing stay out of the library's time. Clearing each round is what lets
    // the live count equal kObjects again.
    state.PauseTiming();
    if (scene.LiveObjectCount() != kObjects) state.SkipWithError("wrong object count");
    scene.Clear();
    state.ResumeTiming();
  }
  state.counters["median_ms"] = Median(Samples());
}

BENCHMARK(BM_Instantiate200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::fflush(stdout);
  // Prints 0.0000 when no sample was taken, for example when a filter left the benchmark out.
  std::printf(
      "{\"bench\": \"instantiate200\", \"ours\": %.4f, \"baseline\": null, \"unit\": \"ms\", "
      "\"ratio\": null}\n",
      Median(Samples()));
  return 0;
}
