// UIAutomation: the screens as the automation script sees them.
//
//   state       ... "currState": "MENU", "screens": ["MainMenu"], "blocker": false ...
//   key escape  the escape key (the phone's back button) at the next frame
//
// "screens" lists the active screens under the UI canvas in drawing order, "blocker" whether
// the input blocker is shown.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>

namespace engine {
struct ScriptArgs;
}

namespace game {

class UIAutomation {
 public:
  UIAutomation() = delete;

  static nlohmann::ordered_json CurrentState();
  static nlohmann::ordered_json Screens();
  static nlohmann::ordered_json Blocker();
  // `key escape`.
  static std::optional<nlohmann::ordered_json> Key(const engine::ScriptArgs& args);
};

}  // namespace game
