// A durable save of the player record: Prefs::SetString of a ~600-byte JSON text (one SQLite
// commit in WAL mode with synchronous=FULL) against the usual file recipe, write a temporary
// file, fsync it and rename it over the old one. Both write the same text to the same disk;
// the comparison is the median time of one save.
//
// action_save: one purchase (the price off the balance and the upgrade one level up) saved as
// the game saves it, the whole record in one write, against the two commits it replaces (the
// record saved after the money, then again after the upgrade level). Same store, same run.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "engine/prefs/Prefs.h"
#include "game/core/UserData.h"

namespace {

namespace fs = std::filesystem;
using bench::BenchFolder;
using Clock = std::chrono::steady_clock;

constexpr size_t kRecordBytes = 600;

// Milliseconds of each save of the latest run of each benchmark, by name.
std::map<std::string, std::vector<double>>& Samples() {
  static std::map<std::string, std::vector<double>> samples;
  return samples;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2.0;
}

// A player record like the game's, padded with opponent names to the size of a real one.
std::string Record(int money) {
  std::string record =
      "{\"playerName\":\"Ann\",\"playerLevel\":12,\"playerExp\":340,\"level\":17,"
      "\"money\":" +
      std::to_string(money) +
      ",\"sound\":true,\"vibrate\":true,\"bgm\":true,\"tutorial\":false,"
      "\"skinUsed\":2,\"upgradeLeft\":4,\"upgradeMid\":5,\"upgradeRight\":3,"
      "\"upgradeHero\":2,\"saveStar\":[],\"skinUnlock\":[],\"notes\":\"";
  while (record.size() + 2 < kRecordBytes) record += "opponent ";
  record.resize(kRecordBytes - 2);
  return record + "\"}";
}

template <class Save>
void TimeSaves(benchmark::State& state, const std::string& name, Save save) {
  std::vector<double>& samples = Samples()[name];
  samples.clear();
  int money = 0;
  for (auto _ : state) {
    const std::string record = Record(++money);
    const auto start = Clock::now();
    const bool saved = save(record);
    samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (!saved) state.SkipWithError("the save failed");
  }
  state.counters["median_ms"] = Median(samples);
}

void BM_Save_Prefs(benchmark::State& state) {
  const BenchFolder dir("save_prefs");
  engine::Prefs& prefs = engine::Prefs::Get();
  if (!prefs.Open(dir.path())) {
    state.SkipWithError("cannot open the store");
    return;
  }
  TimeSaves(state, "BM_Save_Prefs",
            [&prefs](const std::string& record) { return prefs.SetString("_data", record); });
  prefs.Close();
}

// The baseline: write-temp, fsync, rename.
bool SaveFile(const fs::path& file, const std::string& text) {
  const fs::path temp = file.string() + ".tmp";
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  const bool synced = fsync(fd) == 0;
  close(fd);
  return written && synced && std::rename(temp.c_str(), file.c_str()) == 0;
}

void BM_Save_TempFsyncRename(benchmark::State& state) {
  const BenchFolder dir("save_file");
  TimeSaves(state, "BM_Save_TempFsyncRename",
            [&dir](const std::string& record) { return SaveFile(dir / "record.json", record); });
}

// One purchase on the game's own record, `commits` saves of the whole record for it.
void TimePurchases(benchmark::State& state, const std::string& name, int commits) {
  const BenchFolder dir(commits == 1 ? "save_action" : "save_action2");
  engine::Prefs& prefs = engine::Prefs::Get();
  if (!prefs.Open(dir.path())) {
    state.SkipWithError("cannot open the store");
    return;
  }
  game::UserData record;
  record.playerName = "Ann";
  std::vector<double>& samples = Samples()[name];
  samples.clear();
  for (auto _ : state) {
    record.money = 1'000'000;
    record.upgradeLeft = record.upgradeLeft % 10 + 1;
    const auto start = Clock::now();
    record.money -= 2000 * record.upgradeLeft;
    bool saved = commits == 1 || record.Save();
    ++record.upgradeLeft;
    saved = record.Save() && saved;
    samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (!saved) state.SkipWithError("the save failed");
  }
  state.counters["median_ms"] = Median(samples);
  prefs.Close();
}

void BM_ActionSave_OneWrite(benchmark::State& state) {
  TimePurchases(state, "BM_ActionSave_OneWrite", 1);
}
void BM_ActionSave_TwoCommits(benchmark::State& state) {
  TimePurchases(state, "BM_ActionSave_TwoCommits", 2);
}

BENCHMARK(BM_Save_Prefs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActionSave_OneWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActionSave_TwoCommits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save_TempFsyncRename)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::fflush(stdout);
  const auto report = [](const char* bench, const char* ours, const char* baseline) {
    const double x = Median(Samples()[ours]);
    const double y = Median(Samples()[baseline]);
    std::printf(
        "{\"bench\": \"%s\", \"ours\": %.4f, \"baseline\": %.4f, \"unit\": \"ms\", "
        "\"ratio\": %.4f}\n",
        bench, x, y, y > 0 ? x / y : 0.0);
  };
  report("save", "BM_Save_Prefs", "BM_Save_TempFsyncRename");
  report("action_save", "BM_ActionSave_OneWrite", "BM_ActionSave_TwoCommits");
  return 0;
}
