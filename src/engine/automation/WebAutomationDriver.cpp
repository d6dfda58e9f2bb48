#include "engine/automation/WebAutomationDriver.h"

#include <deque>
#include <sstream>
#include <string>

#include "engine/automation/Automation.h"
#include "engine/time/Time.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {
namespace {

struct DriverState {
  std::deque<std::string> lines;
  nlohmann::ordered_json printed = nlohmann::ordered_json::array();
  bool running = false;
  int framesLeft = 0;       // of a `frames N`
  double waitUntil = -1.0;  // real time at which a `wait S` ends
};

DriverState& State() {
  static DriverState state;
  return state;
}

// `frames N` and `wait S` with a valid number run over the page's frames; anything else
// (including those two with a bad argument, for the usual error) goes to the automation.
bool StartsFrameCommand(DriverState& s, const std::string& line) {
  std::istringstream words(line);
  std::string command, extra;
  double number = -1.0;
  if (!(words >> command >> number) || (words >> extra) || !(number >= 0.0)) return false;
  if (command == "frames" && number == static_cast<int>(number)) {
    s.framesLeft = static_cast<int>(number);
    return true;
  }
  if (command == "wait") {
    s.waitUntil = Time::unscaledTime() + number;
    return true;
  }
  return false;
}

bool Waiting(const DriverState& s) {
  return s.framesLeft > 0 || (s.waitUntil >= 0.0 && Time::unscaledTime() < s.waitUntil);
}

void Finish(DriverState& s) {
  s.running = false;
  const std::string json = s.printed.dump();
  s.printed = nlohmann::ordered_json::array();
#ifdef __EMSCRIPTEN__
  EM_ASM({ Module.lanefallAutomation.finished(UTF8ToString($0)); }, json.c_str());
#endif
}

}  // namespace

void WebAutomationDriver::BeforeFrame() {
  DriverState& s = State();
  if (!s.running || Waiting(s)) return;
  s.waitUntil = -1.0;
  while (!s.lines.empty()) {
    const std::string line = std::move(s.lines.front());
    s.lines.pop_front();
    if (StartsFrameCommand(s, line)) return;
    if (auto printed = Automation::Get().Execute(line)) s.printed.push_back(std::move(*printed));
  }
  Finish(s);
}

void WebAutomationDriver::AfterFrame() {
  DriverState& s = State();
  if (s.framesLeft > 0) --s.framesLeft;
}

}  // namespace engine

#ifdef __EMSCRIPTEN__
extern "C" EMSCRIPTEN_KEEPALIVE void lanefall_automation_run(const char* script) {
  engine::DriverState& s = engine::State();
  std::istringstream in(script != nullptr ? script : "");
  for (std::string line; std::getline(in, line);) s.lines.push_back(line);
  s.running = true;
}
#endif
