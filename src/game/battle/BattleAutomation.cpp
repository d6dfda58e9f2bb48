/*
 * Lets an automation script read the battle and hold down a target in it. State builds a JSON
 * snapshot from the scene's live units and the level controller's building lists, with null for
 * whatever is absent. Hold parses its arguments, finds the target through FindTarget, then
 * presses, lets the engine run and releases. It returns an error value on bad input and nullopt on
 * success.
 */
#include "game/battle/BattleAutomation.h"

#include <cctype>
#include <charconv>
#include <optional>
#include <string>

#include "engine/automation/Automation.h"
#include "engine/automation/WidgetCommands.h"
#include "engine/core/CharConv.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiTargets.h"
#include "game/battle/Base.h"
#include "game/battle/Character.h"
#include "game/battle/Enemy.h"
#include "game/battle/EnemyBase.h"
#include "game/battle/EnemyTower.h"
#include "game/battle/Hero.h"
#include "game/battle/LevelController.h"
#include "game/battle/SpawnCharacter.h"
#include "game/battle/Tower.h"
#include "game/core/Const.h"
#include "game/core/GameManager.h"

namespace game {

using Json = nlohmann::ordered_json;

namespace {

// Health stays whole, so it prints as an integer; a fraction prints as it is.
Json HealthValue(float health) {
  const auto whole = static_cast<long long>(health);
  // The round trip through an integer detects a fraction: 480.0 comes back equal and prints as
  // 480, while 479.5 becomes 479 and stays a float.
  if (static_cast<float>(whole) == health) return Json(whole);
  return Json(health);
}

template <class T>
Json HealthList(const std::vector<engine::Ref<T>>& buildings) {
  // Starts as an explicit array so that a level without buildings gives an empty list; a default
  // Json would be null. Fallen buildings keep their slot as null, so the indexes of the others do
  // not shift.
  Json list = Json::array();
  for (const auto& building : buildings)
    list.push_back(building ? HealthValue(building->health) : Json());
  return list;
}

template <class T>
int CountLive() {
  int count = 0;
  for (const T* unit : engine::Scene::Current().FindObjectsOfType<T>()) {
    // A unit removed during this frame can still be found in the scene, so it is left out by its
    // destroyed mark.
    if (!unit->object().IsDestroyed()) ++count;
  }
  return count;
}

// "Stage12" gives 12; a name without trailing digits gives 0.
int StageInName(const std::string& name) {
  size_t start = name.size();
  while (start > 0 && std::isdigit(static_cast<unsigned char>(name[start - 1]))) --start;
  // At most six digits are accepted, which keeps std::stoi within the range of int; "Stage1234567"
  // gives 0, as does a name with no digits at the end.
  if (start == name.size() || name.size() - start > 6) return 0;
  return std::stoi(name.substr(start));
}

Json StageNumber(const LevelController& level) {
  // A result of 0 means the name held no usable number, so the player's level is tried next, and
  // only if it lies between 1 and TOTAL_LEVEL.
  if (const int stage = StageInName(level.object().name()); stage > 0) return stage;
  const GameManager* gm = GameManager::Instance();
  if (gm && gm->Level() >= 1 && gm->Level() <= Const::TOTAL_LEVEL) return gm->Level();
  return Json();
}

std::optional<int> LaneOf(const std::string& target) {
  constexpr std::string_view kPrefix = "lane";
  if (target.size() <= kPrefix.size() || target.compare(0, kPrefix.size(), kPrefix) != 0) {
    return std::nullopt;
  }
  int lane = 0;
  const char* begin = target.data() + kPrefix.size();
  const char* end = target.data() + target.size();
  const auto [ptr, ec] = std::from_chars(begin, end, lane);
  // The number must reach the end of the text: "lane1" gives 1, while "lane1x" gives nothing and
  // is then looked up as an ordinary UI target.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return lane;
}

}  // namespace

std::optional<Json> BattleAutomation::Hold(const engine::ScriptArgs& args) {
  float seconds = 0.0f;
  if (args.words.size() != 2) return engine::Automation::Error("hold takes a target and seconds");
  const std::string& text = args.words[1];
  const auto [ptr, ec] =
      engine::CharConv::FromChars(text.data(), text.data() + text.size(), seconds);
  // The whole word must be a number, so "2.5s" is refused, as is a negative time.
  if (ec != std::errc() || ptr != text.data() + text.size() || seconds < 0.0f) {
    return engine::Automation::Error("hold: \"" + text + "\" is no number of seconds");
  }
  engine::SceneObject* target = BattleAutomation::FindTarget(args.words[0]);
  if (target == nullptr) return engine::Automation::Error("no target " + args.words[0]);
  // The point is worked out once, before time runs. The release then needs no target, which may
  // have moved or been removed during the hold, and lands where the press did.
  const glm::vec2 at = engine::ui::ScreenCenter(*target);
  engine::WidgetCommands::PressAt(at);
  engine::Automation::Get().RunFor(seconds);
  engine::WidgetCommands::ReleaseAt(at);
  return std::nullopt;
}

engine::SceneObject* BattleAutomation::FindTarget(const std::string& target) {
  if (const auto lane = LaneOf(target)) {
    for (SpawnCharacter* button : engine::Scene::Current().FindObjectsOfType<SpawnCharacter>()) {
      if (button->id == *lane && button->IsActiveAndEnabled()) return &button->object();
    }
    // A well-formed lane name never falls through to the UI's targets: with no active button for
    // that lane the answer is null.
    return nullptr;
  }
  return engine::ui::FindTarget(target);
}

Json BattleAutomation::State(const LevelController& level) {
  Json out;
  out["stage"] = StageNumber(level);
  out["units"] = CountLive<Character>();
  out["heroes"] = CountLive<Hero>();
  out["enemies"] = CountLive<Enemy>();
  out["towers"] = HealthList(level.towers);
  out["enemyTowers"] = HealthList(level.enemyTowers);
  out["ourBase"] = level.ourBase ? HealthValue(level.ourBase->health) : Json();
  out["enemyBase"] = level.enemyBase ? HealthValue(level.enemyBase->health) : Json();
  return out;
}

Json BattleAutomation::State() {
  const GameManager* gm = GameManager::Instance();
  // The controller's object is checked as well, since during the frame that removes a level the
  // reference can still be set.
  if (gm == nullptr || !gm->levelController || gm->levelController->object().IsDestroyed()) {
    return Json();
  }
  return State(*gm->levelController);
}

}  // namespace game
