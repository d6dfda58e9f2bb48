// Lanefall: command line, platform start, main scene, frame loop.
//
// Start-up: seed the random generator, root the resource store, open the save, start the
// platform, build the main scene "Scenes/Main". Then headless runs go through the automation
// driver (a script, or a few frames without one; the bot plays with --autoplay), windowed runs
// loop until the player quits, running a script given with --script between frames (or the
// bot plays there, in real time, with --autoplay).
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <random>

#include "engine/automation/Automation.h"
#include "engine/automation/CommandLine.h"
#include "engine/automation/ScriptReader.h"
#include "engine/automation/SinceReaders.h"
#include "engine/automation/WebAutomationDriver.h"
#include "engine/core/Engine.h"
#include "engine/core/LaunchOptions.h"
#include "engine/log/Log.h"
#include "engine/platform/BrowserMainLoop.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/SaveLock.h"
#include "engine/random/Random.h"
#include "engine/render/FpsOverlay.h"
#include "engine/resources/ResourceStore.h"
#include "engine/services/Analytics.h"
#include "engine/ui/Canvas.h"
#include "game/bot/PlayBot.h"
#include "game/core/GameAutomation.h"

namespace {

using engine::LaunchOptions;

constexpr const char* kMainScene = "Scenes/Main";
constexpr uint64_t kHeadlessSeed = 0;  // same seed, same script: same run
constexpr int kUnscriptedFrames = 60;  // headless without a script or the bot: one second
constexpr int kExitBadCommandLine = 2;
constexpr int kExitNoDisplay = 2;  // the platform said why on standard error
constexpr int kExitAlreadyRunning = 2;

// Events are polled in the engine's first phase; EndFrame presents and paces (windowed).
void RunOneFrame() {
  const float delta = engine::Platform::BeginFrame();
  // Screens lay out in window pixels: the UI stays sharp whatever the 3D render scale.
  engine::ui::Canvas::SetScreenSize(engine::Screen::windowWidth(), engine::Screen::windowHeight());
  engine::Engine::Get().RunFrame(delta);
  engine::Platform::EndFrame();
}

// The script's lines: standard input for "-", else the file (null when it cannot be read).
std::unique_ptr<std::istream> OpenScript(const LaunchOptions& options, bool& readable) {
  readable = true;
  if (options.script == "-") return nullptr;
  auto file = std::make_unique<std::ifstream>(options.script);
  if (!*file) {
    engine::Log::Error("cannot read the script " + options.script);
    readable = false;
  }
  return file;
}

int RunScript(const LaunchOptions& options) {
  bool readable = false;
  std::unique_ptr<std::istream> file = OpenScript(options, readable);
  if (!readable) return 1;
  return engine::Automation::Get().RunScript(file ? *file : std::cin, std::cout);
}

#ifndef __EMSCRIPTEN__
// Windowed, the commands run against the real clock in the real window: between the script's
// lines the game goes on drawing and taking a person's input.
int RunWindowedScript(const LaunchOptions& options) {
  bool readable = false;
  std::unique_ptr<std::istream> file = OpenScript(options, readable);
  if (!readable) return 1;
  engine::ScriptReader reader(std::move(file));
  const engine::SinceReaders::ScriptScope reading;  // `since` holds everything from the start
  engine::Automation& automation = engine::Automation::Get();
  while (!automation.Finished() && !reader.Ended()) {
    if (std::optional<std::string> line = reader.NextLine()) {
      automation.RunLine(*line, std::cout);
    } else {
      RunOneFrame();
    }
  }
  return automation.ExitStatus();
}
#endif

int RunHeadless(const LaunchOptions& options, const game::BotOptions& bot) {
  if (!options.script.empty()) return RunScript(options);
  engine::Automation& automation = engine::Automation::Get();
  if (bot.autoplay) return game::PlayBot::Run(bot, options);
  automation.RunFrames(kUnscriptedFrames);
  return 0;
}

// With --autoplay the bot plays in the window, in real time, with sound.
int RunWindowed(const LaunchOptions& options, const game::BotOptions& bot) {
#ifdef __EMSCRIPTEN__
  // The browser calls each frame; a test page's script runs between them.
  (void)options;
  (void)bot;
  engine::BrowserMainLoop::Run([] {
    engine::WebAutomationDriver::BeforeFrame();
    RunOneFrame();
    engine::WebAutomationDriver::AfterFrame();
  });
#else
  if (!options.script.empty()) return RunWindowedScript(options);
  if (bot.autoplay) return game::PlayBot::Run(bot, options);
  while (!engine::Engine::Get().QuitRequested()) RunOneFrame();
#endif
  return 0;
}

std::filesystem::path SaveFolder(const LaunchOptions& options) {
  return options.saveDir.empty() ? engine::Prefs::DefaultFolder() : options.saveDir;
}

// Takes the save folder for this run. A second copy on the same folder says so and stops
// before it touches the save: its stale record would overwrite the first copy's progress.
bool LockSave(const LaunchOptions& options, engine::SaveLock& lock) {
  const std::filesystem::path folder = SaveFolder(options);
  if (lock.Acquire(folder) != engine::SaveLock::Result::HeldByOther) return true;
  engine::SaveLock::TellHeldByOther(folder, /*inAWindow=*/!options.headless);
  return false;
}

void OpenSave(const LaunchOptions& options) {
  engine::Prefs::Get().Open(SaveFolder(options));
}

bool StartPlatform(const LaunchOptions& options) {
  engine::PlatformOptions platform;
  platform.headless = options.headless;
  platform.width = options.windowWidth;
  platform.height = options.windowHeight;
  platform.render = !options.headless;  // headless frames draw only for screenshots
  platform.virtualFps = options.fps;
  if (!engine::Platform::Init(platform)) return false;
  if (!options.headless) engine::Screen::SetTargetFrameRate(options.fps);
  return true;
}

// The automation runs whole frames of the app; the game adds its commands and sections
// (`battle` reads null until a level is loaded).
void RegisterAutomation() {
  engine::Automation& automation = engine::Automation::Get();
  automation.SetFrameRunner(RunOneFrame);
  game::GameAutomation::Register(automation);
}

void BuildMainScene() {
  if (engine::ResourceStore::Get().Instantiate(kMainScene) == nullptr) {
    engine::Log::Error(std::string("the main scene \"") + kMainScene +
                       "\" could not be built: running with an empty scene");
  }
}

}  // namespace

int main(int argc, char** argv) {
  game::BotOptions bot;  // the game's own options, read by the same command line
  const engine::ExtraOptions botOptions = bot.CommandLineOptions();
  const engine::CommandLineResult parsed = engine::CommandLine::Parse(argc, argv, botOptions);
  if (!parsed.error.empty()) {
    std::cerr << "lanefall: " << parsed.error << "\n\n" << engine::CommandLine::Usage(botOptions);
    return kExitBadCommandLine;
  }
  const LaunchOptions& options = parsed.options;
  if (options.help) {
    std::cout << engine::CommandLine::Usage(botOptions);
    return 0;
  }
  if (const std::string error = engine::CommandLine::CheckPaths(options); !error.empty()) {
    std::cerr << "lanefall: " << error << "\n";
    return kExitBadCommandLine;
  }
  LaunchOptions::SetCurrent(options);
  engine::SaveLock saveLock;  // held until the process ends
  if (!LockSave(options, saveLock)) return kExitAlreadyRunning;

  if (options.analytics) {
    // Prints what the analytics service stored in the save, one JSON object a line.
    OpenSave(options);
    engine::Analytics::PrintStored(std::cout);
    engine::Prefs::Get().Close();
    return 0;
  }

  engine::Random::Seed(
      options.seed.value_or(options.headless ? kHeadlessSeed : std::random_device{}()));
  if (!options.assetsDir.empty()) engine::ResourceStore::Get().SetRoot(options.assetsDir);
  OpenSave(options);

  engine::Engine::Get().headless = options.headless;
  if (!StartPlatform(options)) return kExitNoDisplay;
  RegisterAutomation();
  if (options.showFps) engine::FpsOverlay::Enable();

  BuildMainScene();
  const int status = options.headless ? RunHeadless(options, bot) : RunWindowed(options, bot);

  engine::Platform::Shutdown();
  engine::Prefs::Get().Close();
  return status;
}
