#include "engine/automation/WidgetCommands.h"

#include <optional>

#include "engine/automation/Automation.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiTargets.h"

namespace engine {
namespace {

// The automation's finger; the bot never holds two widgets at once.
constexpr int kPointer = 0;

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
  act(ui::ScreenCenter(*target), *target);
  return std::nullopt;
}

Result Tap(const ScriptArgs& args) {
  return WithTarget(args, "tap", [](glm::vec2 at, SceneObject&) {
    ui::EventSystem::Get().PointerDown(kPointer, at);
    Automation::Get().RunFrames(1);
    ui::EventSystem::Get().PointerUp(kPointer, at);
    Automation::Get().RunFrames(1);
  });
}

Result Press(const ScriptArgs& args) {
  return WithTarget(args, "press", [](glm::vec2 at, SceneObject&) {
    ui::EventSystem::Get().PointerDown(kPointer, at);
  });
}

Result Release(const ScriptArgs& args) {
  return WithTarget(args, "release", [](glm::vec2 at, SceneObject&) {
    ui::EventSystem::Get().PointerUp(kPointer, at);
  });
}

Result Type(const ScriptArgs& args) {
  ui::EventSystem::Get().TypeText(args.text);
  return std::nullopt;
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
  automation.AddCommand("text", Text);
  automation.AddCommand("screenshot", Screenshot);
  automation.AddSetter("visible", SetVisible);
}

void WidgetCommands::SetTargetResolver(TargetResolver resolver) {
  Resolver() = std::move(resolver);
}

SceneObject* WidgetCommands::FindTarget(const std::string& target) {
  return Resolver()(target);
}

}  // namespace engine
