// BattleAutomation: the battle as the automation script sees it.
//
//   state   ... "battle": {"stage": 1, "units": 12, "heroes": 1, "enemies": 8,
//                          "towers": [500, 480, null], "enemyTowers": [300, 300],
//                          "ourBase": 1000, "enemyBase": 500} ...
//
// "units", "heroes" and "enemies" count the live Character, Hero and Enemy units; the health
// lists follow the level controller's arrays (enemy towers in their shuffled order) and a
// destroyed tower or base reads null. The section is null while no level is loaded. "stage" is
// the number in the stage root's name ("Stage12"), else the player's level when it names an
// authored stage, else null.
//
//   hold lane1 2.5   presses the middle lane's spawn button for 2.5 s of real time
//
// `hold T S` presses the centre of target T through the event system (a blocker in front swallows
// the press, as it would a finger), runs S seconds and releases. T is laneN, the active lane button
// whose SpawnCharacter has id N, or any target the UI's automation names ("Tutorial.spawnMid").
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace engine {
class SceneObject;
struct ScriptArgs;
}  // namespace engine

namespace game {

class LevelController;

class BattleAutomation {
 public:
  BattleAutomation() = delete;

  static nlohmann::ordered_json State();  // the "battle" section
  static nlohmann::ordered_json State(const LevelController& level);
  // The object a hold target names: laneN, else the UI's targets; null when nothing.
  static engine::SceneObject* FindTarget(const std::string& target);
  // `hold T S` (registered with the game's other commands in GameAutomation).
  static std::optional<nlohmann::ordered_json> Hold(const engine::ScriptArgs& args);
};

}  // namespace game
