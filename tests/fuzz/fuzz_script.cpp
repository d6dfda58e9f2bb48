// Fuzzes the automation driver with any script.
//
// Each input runs through a driver of its own (the built-in commands and one setter) over an
// empty scene, as `--script` would run it, its output thrown away. Frames cost time, so a
// script gets a budget of frames: once spent, the driver is told to quit, which ends `frames`,
// `wait` and the script as a quit from the game would. A refused line is fine; a crash, an
// escaped exception, a hang or a sanitizer report is not.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "engine/automation/Automation.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"

namespace {

constexpr int kFrameBudget = 30;  // frames one input may run
constexpr float kFrameDelta = 1.0f / 60.0f;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    engine::Log::SetQuiet(true);
    return true;
  }();
  (void)quiet;
  engine::Engine& engine = engine::Engine::Get();
  engine.ResetForTests();

  engine::Automation automation;
  int framesLeft = kFrameBudget;
  automation.SetFrameRunner([&] {
    if (framesLeft-- > 0) {
      engine.RunFrame(kFrameDelta);
    } else {
      engine.RequestQuit();
    }
  });
  // A setter that takes any name but the empty one, so `set` reaches both of its answers.
  automation.AddSetter("fuzz",
                       [](const std::string& name, const std::string&) { return !name.empty(); });

  std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
  std::ostringstream out;
  automation.RunScript(script, out);
  engine.ResetForTests();
  return 0;
}
