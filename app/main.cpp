// Lanefall: command line, platform start, main scene, frame loop.
//
// Start-up: seed the random generator, root the resource store, open the save, start the
// platform, build the main scene "Scenes/Main". Then headless runs go through the automation
// driver (a script, or a few frames without one; the bot plays with --autoplay), windowed runs
// loop until the player quits.
#include <fstream>
#include <functional>
#include <iostream>
#include <random>

#include "engine/automation/Automation.h"
#include "engine/automation/CommandLine.h"
#include "engine/core/Engine.h"
#include "engine/core/LaunchOptions.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/random/Random.h"
#include "engine/resources/ResourceStore.h"

namespace {

using engine::LaunchOptions;

constexpr const char* kMainScene = "Scenes/Main";
constexpr uint64_t kHeadlessSeed = 0;  // same seed, same script: same run
constexpr int kUnscriptedFrames = 60;  // headless without a script or the bot: one second
constexpr int kExitBadCommandLine = 2;

// What main needs of the platform layer: start, one frame's real delta and its end, stop.
struct Platform {
  std::function<bool(const LaunchOptions&)> init;
  std::function<float()> beginFrame;  // real seconds since the last frame
  std::function<void()> endFrame;
  std::function<void()> shutdown;
};

// No window, no audio, virtual time: every frame lasts exactly 1/fps s.
Platform HeadlessPlatform(const LaunchOptions& options) {
  const float delta = options.FrameDelta();
  return Platform{[](const LaunchOptions&) { return true; }, [delta] { return delta; }, [] {},
                  [] {}};
}

Platform WindowedPlatform() {
  return Platform{[](const LaunchOptions&) {
                    engine::Log::Error("this build has no window backend yet: run with --headless");
                    return false;
                  },
                  [] { return 0.0f; }, [] {}, [] {}};
}

void RunOneFrame(Platform& platform) {
  const float delta = platform.beginFrame();
  engine::Engine::Get().RunFrame(delta);
  platform.endFrame();
}

int RunScript(const LaunchOptions& options) {
  engine::Automation& automation = engine::Automation::Get();
  if (options.script == "-") return automation.RunScript(std::cin, std::cout);
  std::ifstream file(options.script);
  if (!file) {
    engine::Log::Error("cannot read the script " + options.script);
    return 1;
  }
  return automation.RunScript(file, std::cout);
}

int RunHeadless(const LaunchOptions& options) {
  if (!options.script.empty()) return RunScript(options);
  engine::Automation& automation = engine::Automation::Get();
  if (options.autoplay) {
    while (!automation.Finished()) automation.RunFrames(1);
  } else {
    automation.RunFrames(kUnscriptedFrames);
  }
  return 0;
}

int RunWindowed(Platform& platform) {
  while (!engine::Engine::Get().QuitRequested()) RunOneFrame(platform);
  return 0;
}

void OpenSave(const LaunchOptions& options) {
  engine::Prefs::Get().Open(options.saveDir.empty() ? engine::Prefs::DefaultFolder()
                                                    : options.saveDir);
}

void BuildMainScene() {
  if (engine::ResourceStore::Get().Instantiate(kMainScene) == nullptr) {
    engine::Log::Error(std::string("the main scene \"") + kMainScene +
                       "\" could not be built: running with an empty scene");
  }
}

}  // namespace

int main(int argc, char** argv) {
  const engine::CommandLineResult parsed = engine::CommandLine::Parse(argc, argv);
  if (!parsed.error.empty()) {
    std::cerr << "lanefall: " << parsed.error << "\n\n" << engine::CommandLine::Usage();
    return kExitBadCommandLine;
  }
  const LaunchOptions& options = parsed.options;
  if (options.help) {
    std::cout << engine::CommandLine::Usage();
    return 0;
  }
  LaunchOptions::SetCurrent(options);

  engine::Random::Seed(
      options.seed.value_or(options.headless ? kHeadlessSeed : std::random_device{}()));
  if (!options.assetsDir.empty()) engine::ResourceStore::Get().SetRoot(options.assetsDir);
  OpenSave(options);

  engine::Engine::Get().headless = options.headless;
  Platform platform = options.headless ? HeadlessPlatform(options) : WindowedPlatform();
  if (!platform.init(options)) return 1;
  engine::Automation::Get().SetFrameRunner([&platform] { RunOneFrame(platform); });

  BuildMainScene();
  const int status = options.headless ? RunHeadless(options) : RunWindowed(platform);

  platform.shutdown();
  engine::Prefs::Get().Close();
  return status;
}
