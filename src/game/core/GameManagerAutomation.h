// GameManagerAutomation: the game manager as the automation script sees it.
//
//   state             ... "gm": {"Sound": true, ..., "TempMoney": 0} ...
//   set gm.Money 500  goes through SetMoney, so the record is saved; refused with an error
//                     while the start-up has not yet loaded the record
//
// The "gm" section lists the persisted properties and the per-level fields in a fixed order.
// A value is read as its property's type: true/false, a whole number, a decimal number, or for
// PlayerName the rest of the line (a JSON string literal such as "" is decoded).
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "engine/automation/Automation.h"

namespace game {

class GameManager;

class GameManagerAutomation {
 public:
  GameManagerAutomation() = delete;

  static nlohmann::ordered_json State(const GameManager& gm);
  // False when `name` is no property or `valueText` no value of its type, refused for a
  // persisted property until the game manager has loaded the record; nothing changes then.
  static engine::Automation::SetResult Set(GameManager& gm, const std::string& name,
                                           const std::string& valueText);

  // The same for the scene's game manager, found anew at each call (the "gm" section and
  // setter): null / false while there is none.
  static nlohmann::ordered_json SceneState();
  static engine::Automation::SetResult SetInScene(const std::string& name,
                                                  const std::string& valueText);
};

}  // namespace game
