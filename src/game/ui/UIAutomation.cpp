/*
 * Reports the UI state, the active screens and the input blocker as JSON for automation scripts,
 * and turns a key command into a device key event. The queries only read. Key answers anything but
 * the single word "escape" with an error, and returns an empty optional on success.
 */
#include "game/ui/UIAutomation.h"

#include <optional>

#include "engine/automation/Automation.h"
#include "engine/input/Input.h"
#include "engine/platform/DeviceEvents.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Blocker.h"
#include "engine/ui/UiTargets.h"
#include "game/core/Const.h"
#include "game/ui/UIManager.h"

namespace game {

nlohmann::ordered_json UIAutomation::CurrentState() {
  const UIManager* ui = UIManager::Instance();
  // Without a UI manager the state reads as MENU, so a script still gets a valid name.
  return ui ? UIStateName(ui->currState) : UIStateName(UISTATE::MENU);
}

nlohmann::ordered_json UIAutomation::Screens() {
  nlohmann::ordered_json names = nlohmann::ordered_json::array();
  for (const engine::SceneObject* screen : engine::ui::ActiveScreens()) {
    names.push_back(screen->name());
  }
  return names;
}

nlohmann::ordered_json UIAutomation::Blocker() {
  return engine::ui::Blocker::AnyActive();
}

std::optional<nlohmann::ordered_json> UIAutomation::Key(const engine::ScriptArgs& args) {
  if (args.words.size() != 1 || args.words[0] != "escape") {
    return engine::Automation::Error("key takes one key: escape");
  }
  engine::DeviceEvents::KeyDown(engine::Key::Escape);
  return std::nullopt;
}

}  // namespace game
