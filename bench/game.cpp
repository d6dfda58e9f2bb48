// game_battle500, game_battle2000, game_battle5000: one simulated frame (1/60 s) of the game's
// own battle, headless: the real stage of a level as the level builds it and the units its
// towers make from their templates (behaviour, agent, trigger, animator, a model of several
// objects with their mesh renderers), held at that many live units (GameSession.h). Nothing is
// drawn. The baseline in the same run is the bare benchmark battle at the same count
// (BattleScene.h: each unit only its behaviour, agent and trigger): the ratio is what the
// objects around the kernels cost. game_battle_growth: the game's battle with 5,000 units
// against 1,000.
//
// Both sides take the same repetitions and frames; the comparison takes the fastest
// repetition of each (FastestRecorder.h).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "BattleScene.h"
#include "FastestRecorder.h"
#include "GameSession.h"
#include "engine/resources/ResourceStore.h"

namespace {

constexpr int kWarmFrames = 120;
constexpr int kFrames = 300;
constexpr int kRepetitions = 5;

std::filesystem::path& AssetsRoot() {
  static std::filesystem::path root;
  return root;
}

void BM_Battle_Bare(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  bench::BattleScene battle(count);
  for (int i = 0; i < kWarmFrames; ++i) battle.Frame();
  for (auto _ : state) battle.Frame();
  state.counters["live"] = battle.Live();
}

// One game for all the counts (they only rise): the main scene is built once.
bench::GameSession* Game() {
  static std::unique_ptr<bench::GameSession> game;
  if (!game) {
    engine::ResourceStore::Get().SetRoot(AssetsRoot());  // the bare battle's templates are gone
    game = std::make_unique<bench::GameSession>(bench::GameSession::Drawn::No);
    if (!game->EnterBattle()) game.reset();
  }
  return game.get();
}

void BM_Battle_Game(benchmark::State& state) {
  bench::GameSession* game = Game();
  if (game == nullptr || !game->ok()) {
    state.SkipWithError("the game did not reach its battle");
    return;
  }
  const int count = static_cast<int>(state.range(0));
  if (game->Live() < count) {
    game->HoldUnits(count);
    for (int i = 0; i < kWarmFrames; ++i) game->Frame();
  }
  const int64_t spawnedBefore = game->Spawned();
  for (auto _ : state) game->Frame();
  state.counters["live"] = game->Live();
  state.counters["replaced/frame"] = static_cast<double>(game->Spawned() - spawnedBefore) /
                                     static_cast<double>(state.iterations());
}

// Both sides at each count, the same frames and repetitions.
void AtEachCount(benchmark::internal::Benchmark* b) {
  for (int units : {500, 1000, 2000, 5000}) b->Arg(units);
  b->Unit(benchmark::kMillisecond)
      ->Iterations(kFrames)
      ->Repetitions(kRepetitions)
      ->ComputeStatistics("fastest", bench::Fastest);
}

// The bare battle first: it resets the engine, which the game's session must outlive.
BENCHMARK(BM_Battle_Bare)->Apply(AtEachCount);
BENCHMARK(BM_Battle_Game)->Apply(AtEachCount);

}  // namespace

int main(int argc, char** argv) {
  AssetsRoot() = engine::ResourceStore::Get().root();
  benchmark::Initialize(&argc, argv);
  bench::FastestRecorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  auto& m = recorder.millis;
  std::fflush(stdout);
  bench::PrintBattleLines(m, "game_battle", "BM_Battle_Game", "BM_Battle_Bare");
  benchmark::Shutdown();
  std::fflush(stdout);
  bench::GameSession::ExitProcess(0);
}
