// startup: the work of starting the game up to a menu that accepts input, for a returning
// player (a saved record, the name already given), on one core.
//
// Each run is a fresh process: this program runs itself again (BenchProcess) and the child
// does what app/main.cpp does headless — seed, the save opened, the platform, the automation,
// the main scene built — then runs frames until the main menu shows and the input blocker is
// gone. The screens' loads, the sound clips, the player record, the first stage's load and
// every frame in between are counted; the waits the start-up itself asks for (the fixed steps
// between loads, the second before the fade, the menu's delay) pass on the virtual clock in
// frames of 1/60 s, with no real waiting. Nothing is drawn: the headless game has no GL.
//
// The child measures from the start of its main() (after the program is loaded) to the frame
// the menu accepts input: the CPU time of the process, all its threads, on its one core
// ("ours": the work, whatever else shares the core), and the wall time, which adds what the
// start-up waits on (the save's disk syncs) and any other process on the core. The parent adds
// the whole child process, exec to exit, in wall time.
//
// startup_wall: what a returning player waits, windowed: the same start-up in a window (the
// display of $DISPLAY; scripts/bench starts a virtual one when there is none), drawn at 60
// frames a second on real time, from the process's start (exec) to the first frame the menu
// takes input, wall clock, median of 5 processes. The counter waits_ms is the part that is the
// start-up's own prescribed waits: the game time the virtual-clock start-up above passes.

#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "BenchProcess.h"
#include "engine/automation/Automation.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/Prefs.h"
#include "engine/random/Random.h"
#include "engine/resources/ResourceStore.h"
#include "engine/ui/Canvas.h"
#include "game/core/GameAutomation.h"
#include "game/core/UserData.h"
#include "game/ui/UIManager.h"

namespace {

namespace fs = std::filesystem;
using bench::BenchFolder;
using bench::BenchProcess;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 15;             // fresh processes per measurement
constexpr int kFrameLimit = 60 * 30;  // a start-up that takes 30 s of game time has failed
constexpr const char* kMainScene = "Scenes/Main";

// --- The child: one start-up.

double CpuMillis() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Wall milliseconds since the kernel started this process (to the clock's tick, 10 ms).
double MillisSinceExec() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');  // the command's name may hold spaces
  if (close == std::string::npos) return -1.0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  for (int i = 3; i <= 22 && fields >> field; ++i) {
  }
  const double startTicks = std::stod(field);  // field 22: start time in clock ticks
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  const double nowMs =
      static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
  return nowMs - startTicks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A frame as the game's main loop runs it.
void RunOneFrame() {
  const float delta = engine::Platform::BeginFrame();
  engine::ui::Canvas::SetScreenSize(engine::Screen::windowWidth(), engine::Screen::windowHeight());
  engine::Engine::Get().RunFrame(delta);
  engine::Platform::EndFrame();
}

// The main menu is shown and nothing blocks a tap on it.
bool MenuAcceptsInput() {
  const game::UIManager* ui = game::UIManager::Instance();
  return ui != nullptr && ui->StartUpDone() && ui->currState == game::UISTATE::MENU &&
         ui->mainMenu && ui->mainMenu->ActiveInHierarchy() && !ui->IsBlocking() &&
         !(ui->loadingScreen && ui->loadingScreen->ActiveInHierarchy());
}

// Every screen the start-up loads is there (a missing one is only a warning in the game).
bool AllScreensLoaded() {
  const game::UIManager* ui = game::UIManager::Instance();
  if (ui == nullptr) return false;
  for (const engine::Ref<engine::SceneObject>* screen :
       {&ui->loadingScreen, &ui->inputName, &ui->mainMenu, &ui->prepScreen, &ui->battle,
        &ui->gameplay, &ui->tutorial, &ui->levelUp, &ui->shop, &ui->settings, &ui->win, &ui->lose,
        &ui->leave, &ui->transition, &ui->raycast, &ui->pause}) {
    if (!*screen) return false;
  }
  return true;
}

// Prints "wall_ms cpu_ms frames errors"; exit status 1 when the menu never came. A missing
// screen counts as an error. Windowed: a window at 60 frames a second on real time.
int StartUpChild(const fs::path& saveDir, bool windowed) {
  if (!windowed) BenchProcess::PinToOneCore();
  int errors = 0;
  engine::Log::AddListener([&errors](engine::LogLevel level, const std::string&) {
    if (level == engine::LogLevel::Error) ++errors;
  });
  const auto wallStart = Clock::now();
  const double cpuStart = CpuMillis();

  engine::Random::Seed(0);
  engine::Prefs::Get().Open(saveDir);
  engine::Engine::Get().headless = !windowed;
  engine::PlatformOptions platform;
  platform.headless = !windowed;
  platform.render = windowed;
  if (!engine::Platform::Init(platform)) return 1;
  if (windowed) engine::Screen::SetTargetFrameRate(60);
  engine::Automation& automation = engine::Automation::Get();
  automation.SetFrameRunner(RunOneFrame);
  game::GameAutomation::Register(automation);
  if (engine::ResourceStore::Get().Instantiate(kMainScene) == nullptr) return 1;

  int frames = 0;
  const int limit = windowed ? kFrameLimit * 4 : kFrameLimit;  // real frames may be slower
  while (!MenuAcceptsInput() && frames < limit) {
    RunOneFrame();
    ++frames;
  }
  const double cpuMs = CpuMillis() - cpuStart;
  const double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - wallStart).count();
  if (!MenuAcceptsInput()) return 1;
  if (!AllScreensLoaded()) ++errors;
  std::printf("%.4f %.4f %d %d %.1f\n", wallMs, cpuMs, frames, errors, MillisSinceExec());
  engine::Platform::Shutdown();
  engine::Prefs::Get().Close();
  return 0;
}

// A returning player's save: the record is there and the name entry was done.
int PrepareSaveChild(const fs::path& saveDir) {
  if (!engine::Prefs::Get().Open(saveDir)) return 1;
  game::UserData record;
  record.firstOpen = false;
  record.playerName = "Bench";
  const bool saved = record.Save();
  engine::Prefs::Get().Close();
  return saved ? 0 : 1;
}

// --- The parent: fresh processes, one after another.

struct Sample {
  double wallMs = 0, cpuMs = 0, processMs = 0;
  int frames = 0;
};

std::vector<Sample>& Samples() {
  static std::vector<Sample> samples;
  return samples;
}

template <class Field>
double Median(const std::vector<Sample>& samples, Field field) {
  std::vector<double> values;
  for (const Sample& s : samples) values.push_back(s.*field);
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2.0;
}

void BM_StartUpToMenu(benchmark::State& state) {
  const BenchFolder saveDir("startup");
  if (!BenchProcess::RunSelf("prepare", {saveDir.path().string()})) {
    state.SkipWithError("the returning player's save could not be written");
    return;
  }
  Samples().clear();
  for (auto _ : state) {
    const auto start = Clock::now();
    const auto output = BenchProcess::RunSelf("startup", {saveDir.path().string()});
    const double processMs =
        std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    Sample s;
    int errors = 0;
    if (!output || std::sscanf(output->c_str(), "%lf %lf %d %d", &s.wallMs, &s.cpuMs, &s.frames,
                               &errors) != 4) {
      state.SkipWithError("the start-up never reached the menu");
      break;
    }
    if (errors > 0) {
      state.SkipWithError("the start-up logged errors");
      break;
    }
    s.processMs = processMs;
    Samples().push_back(s);
    state.SetIterationTime(s.cpuMs / 1e3);
  }
  const std::vector<Sample>& samples = Samples();
  state.counters["median_ms"] = Median(samples, &Sample::cpuMs);
  state.counters["wall_ms"] = Median(samples, &Sample::wallMs);
  state.counters["process_ms"] = Median(samples, &Sample::processMs);
  state.counters["frames"] = samples.empty() ? 0 : samples.front().frames;
}

BENCHMARK(BM_StartUpToMenu)->Unit(benchmark::kMillisecond)->Iterations(kRuns)->UseManualTime();

// startup_wall: exec to the menu taking input, windowed, in wall time.
double& WallMedian() {
  static double median = -1.0;
  return median;
}

void BM_StartUpToMenuWindowed(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == 0) {
    state.SkipWithError("no display for a window (DISPLAY is not set)");
    return;
  }
  const BenchFolder saveDir("startup_window");
  if (!BenchProcess::RunSelf("prepare", {saveDir.path().string()})) {
    state.SkipWithError("the returning player's save could not be written");
    return;
  }
  std::vector<Sample> samples;
  for (auto _ : state) {
    const auto output = BenchProcess::RunSelf("startup_window", {saveDir.path().string()});
    Sample s;
    int errors = 0;
    if (!output ||
        std::sscanf(output->c_str(), "%lf %lf %d %d %lf", &s.wallMs, &s.cpuMs, &s.frames, &errors,
                    &s.processMs) != 5 ||
        errors > 0) {
      state.SkipWithError("the windowed start-up never reached the menu, or logged errors");
      break;
    }
    samples.push_back(s);
    state.SetIterationTime(s.processMs / 1e3);
  }
  WallMedian() = Median(samples, &Sample::processMs);
  state.counters["wall_ms"] = WallMedian();
  state.counters["in_main_ms"] = Median(samples, &Sample::wallMs);
  state.counters["cpu_ms"] = Median(samples, &Sample::cpuMs);
  state.counters["frames"] = samples.empty() ? 0 : samples.front().frames;
  // The waits the start-up prescribes: the game time of the virtual-clock start-up.
  const double virtualFrames = Samples().empty() ? 0 : Samples().front().frames;
  state.counters["waits_ms"] = virtualFrames * 1000.0 / 60.0;
}

BENCHMARK(BM_StartUpToMenuWindowed)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  if (const char* mode = BenchProcess::ChildMode(argc, argv)) {
    if (argc < 4) return 2;
    const std::string job = mode;
    if (job == "startup") return StartUpChild(argv[3], false);
    if (job == "startup_window") return StartUpChild(argv[3], true);
    if (job == "prepare") return PrepareSaveChild(argv[3]);
    return 2;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::fflush(stdout);
  if (!Samples().empty()) {
    std::printf(
        "{\"bench\": \"startup\", \"ours\": %.4f, \"baseline\": null, \"unit\": \"ms\", "
        "\"ratio\": null}\n",
        Median(Samples(), &Sample::cpuMs));
  }
  if (WallMedian() >= 0) {
    std::printf(
        "{\"bench\": \"startup_wall\", \"ours\": %.1f, \"baseline\": null, \"unit\": "
        "\"ms\", \"ratio\": null}\n",
        WallMedian());
  }
  return 0;
}
