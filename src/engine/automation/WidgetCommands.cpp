/*
 * Registers script commands that post touches and text as device events, or report where a target
 * is and what it says. A command returns nothing on success, a JSON object when it has an answer,
 * or an error. Tap, press and release find their target through a replaceable resolver, then go
 * through PressAt and ReleaseAt, which post the event and run one frame so that the next command
 * sees its effect. The resolver and the finger's last position are statics shared by the whole
 * program.
 */
#include "engine/automation/WidgetCommands.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "engine/automation/Automation.h"
#include "engine/platform/DeviceEvents.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiTargets.h"

namespace engine {
namespace {

// Where the automation's finger is down, if it is: a release whose target has gone (a button the
// screen hid under the finger) still lifts it there, as a person's finger comes up anyway.
std::optional<glm::vec2>& FingerDownAt() {
  // PressAt and touch commands with finger 1 set this; ReleaseAt and that finger's up clear it.
  static std::optional<glm::vec2> at;
  return at;
}

WidgetCommands::TargetResolver& Resolver() {
  static WidgetCommands::TargetResolver resolver = [](const std::string& target) {
    return ui::FindTarget(target);
  };
  return resolver;
}

using Result = std::optional<OrderedJson>;

// Runs `act` at the centre of the one target the command names.
template <class Act>
Result WithTarget(const ScriptArgs& args, const char* command, Act act) {
  if (args.words.size() != 1) {
    return Automation::Error(std::string(command) + " takes one target");
  }
  SceneObject* target = WidgetCommands::FindTarget(args.words[0]);
  if (target == nullptr) return Automation::Error("no target " + args.words[0]);
  // The centre is worked out once, before act runs a frame, so a tap lifts where it pressed even
  // if the target moves or goes away in between.
  act(ui::ScreenCenter(*target), *target);
  return std::nullopt;
}

Result Tap(const ScriptArgs& args) {
  return WithTarget(args, "tap", [](glm::vec2 at, SceneObject&) { WidgetCommands::TapAt(at); });
}

Result Press(const ScriptArgs& args) {
  return WithTarget(args, "press", [](glm::vec2 at, SceneObject&) { WidgetCommands::PressAt(at); });
}

Result Release(const ScriptArgs& args) {
  // With no finger down, a missing target falls through to the "no target" error below. A target
  // that still exists is released at its present centre, which may differ from the point pressed.
  const std::optional<glm::vec2> down = FingerDownAt();
  if (down.has_value() && args.words.size() == 1 &&
      WidgetCommands::FindTarget(args.words[0]) == nullptr) {
    WidgetCommands::ReleaseAt(*down);
    return std::nullopt;
  }
  return WithTarget(args, "release",
                    [](glm::vec2 at, SceneObject&) { WidgetCommands::ReleaseAt(at); });
}

Result Type(const ScriptArgs& args) {
  DeviceEvents::Text(args.text);
  Automation::Get().RunFrames(1);
  return std::nullopt;
}

Result Touch(const ScriptArgs& args) {
  const char* usage = "touch takes F down|move|up X Y: a finger id (1 or more) and window pixels";
  int64_t finger = 0;
  glm::vec2 at{0.0f};
  // Nothing is posted until the coordinates, id and verb have been checked, so a malformed line
  // has no effect and runs no frame.
  if (args.words.size() != 4 || !Automation::ReadNumber(args.words[2], at.x) ||
      !Automation::ReadNumber(args.words[3], at.y)) {
    return Automation::Error(usage);
  }
  const std::string& id = args.words[0];
  const auto [ptr, ec] = std::from_chars(id.data(), id.data() + id.size(), finger);
  // "1a" stops short of the end, "0" is below 1, and an id too large for int64_t sets ec; each
  // gets the usage error.
  if (ec != std::errc() || ptr != id.data() + id.size() || finger < 1) {
    return Automation::Error(usage);
  }
  const std::string& what = args.words[1];
  if (what == "down") {
    DeviceEvents::TouchDown(finger, at);
  } else if (what == "move") {
    DeviceEvents::TouchMove(finger, at);
  } else if (what == "up") {
    DeviceEvents::TouchUp(finger, at);
  } else {
    return Automation::Error(usage);
  }
  if (finger == WidgetCommands::kFinger) {  // the same finger press and release use
    if (what == "up") {
      FingerDownAt().reset();
    } else {
      // After "touch 1 down 10 20" and "touch 1 move 50 60", a release whose target has gone lifts
      // at 50, 60.
      FingerDownAt() = at;
    }
  }
  Automation::Get().RunFrames(1);
  return std::nullopt;
}

Result Locate(const ScriptArgs& args) {
  if (args.words.size() != 1) return Automation::Error("locate takes one target");
  SceneObject* target = WidgetCommands::FindTarget(args.words[0]);
  if (target == nullptr) return Automation::Error("no target " + args.words[0]);
  const glm::vec2 at = ui::ScreenCenter(*target);
  const glm::vec2 size = ui::ScreenSize(*target);
  OrderedJson out;
  out["x"] = std::lround(at.x);
  out["y"] = std::lround(at.y);
  out["width"] = std::lround(size.x);
  out["height"] = std::lround(size.y);
  return out;
}

Result Text(const ScriptArgs& args) {
  if (args.words.size() != 1) return Automation::Error("text takes one target");
  SceneObject* target = WidgetCommands::FindTarget(args.words[0]);
  if (target == nullptr) return Automation::Error("no target " + args.words[0]);
  OrderedJson out;
  out["text"] = ui::TextOf(*target);
  return out;
}

Result Screenshot(const ScriptArgs& args) {
  if (args.text.empty()) return Automation::Error("screenshot takes a file name");
  if (!Platform::SaveScreenshot(args.text)) {
    return Automation::Error("could not write the screenshot " + args.text);
  }
  return std::nullopt;
}

bool SetVisible(const std::string&, const std::string& value) {
  // Only the two exact words pass; "1" or "True" is refused before the platform is told anything.
  if (value != "true" && value != "false") return false;
  Platform::SetVisibleForTests(value == "true");
  return true;
}

}  // namespace

void WidgetCommands::Register(Automation& automation) {
  automation.AddCommand("tap", Tap);
  automation.AddCommand("press", Press);
  automation.AddCommand("release", Release);
  automation.AddCommand("type", Type);
  automation.AddCommand("touch", Touch);
  automation.AddCommand("locate", Locate);
  automation.AddCommand("text", Text);
  automation.AddCommand("screenshot", Screenshot);
  automation.AddSetter("visible", SetVisible);
}

void WidgetCommands::SetTargetResolver(TargetResolver resolver) {
  // This replaces the default lookup, so a resolver that should still find the UI's own names must
  // call ui::FindTarget itself. An empty function would make the next FindTarget throw.
  Resolver() = std::move(resolver);
}

SceneObject* WidgetCommands::FindTarget(const std::string& target) {
  return Resolver()(target);
}

void WidgetCommands::PressAt(glm::vec2 at) {
  FingerDownAt() = at;
  DeviceEvents::TouchDown(kFinger, at);
  Automation::Get().RunFrames(1);
}

void WidgetCommands::ReleaseAt(glm::vec2 at) {
  FingerDownAt().reset();
  DeviceEvents::TouchUp(kFinger, at);
  Automation::Get().RunFrames(1);
}

void WidgetCommands::TapAt(glm::vec2 at) {
  PressAt(at);
  ReleaseAt(at);
}

}  // namespace engine
