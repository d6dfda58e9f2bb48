#include "game/core/GameManagerAutomation.h"

#include <charconv>
#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

#include "engine/automation/Automation.h"
#include "engine/core/CharConv.h"
#include "engine/scene/Scene.h"
#include "game/core/GameManager.h"

namespace game {

using Json = nlohmann::ordered_json;
using SetResult = engine::Automation::SetResult;

namespace {

// A script's text read as a value of type T; none when it is no such value. A text is the
// rest of the line, or the string a JSON literal such as "" stands for.
template <class T>
std::optional<T> Parse(const std::string& text) {
  if constexpr (std::is_same_v<T, bool>) {
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
    return std::nullopt;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (text.size() >= 2 && text.front() == '"') {
      const Json decoded = Json::parse(text, nullptr, /*allow_exceptions=*/false);
      if (decoded.is_string()) return decoded.get<std::string>();
    }
    return text;
  } else {
    T value{};
    const char* end = text.data() + text.size();
    const auto result = engine::CharConv::FromChars(text.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return value;
  }
}

// A float as its shortest decimal form (29.5, not 29.500000953674316).
Json FloatJson(float value) {
  char text[32];
  const auto result = engine::CharConv::ToChars(text, text + sizeof text, value);
  double shortest = 0.0;
  engine::CharConv::FromChars(text, result.ptr, shortest);
  return Json(shortest);
}

// One entry of the "gm" section: how to read it and how to set it from a script's text.
struct Property {
  const char* name;
  std::function<Json(const GameManager&)> read;
  std::function<SetResult(GameManager&, const std::string&)> write;
};

// A persisted property: read through its getter, set through its setter (which saves). Until
// the start-up has loaded the record, its save would put the defaults over the stored one.
template <class T>
Property RecordProperty(const char* name, RecordArg<T> (GameManager::*get)() const,
                        void (GameManager::*set)(RecordArg<T>)) {
  return {name, [get](const GameManager& gm) { return Json((gm.*get)()); },
          [set](GameManager& gm, const std::string& text) -> SetResult {
            if (!gm.RecordLoaded()) {
              return SetResult::Refused(
                  "the saved record has not loaded yet (the start-up loads it before the menu)");
            }
            const std::optional<T> value = Parse<T>(text);
            if (value) (gm.*set)(*value);
            return value.has_value();
          }};
}

template <class T>
Property FieldProperty(const char* name, T GameManager::*field) {
  return {name,
          [field](const GameManager& gm) {
            if constexpr (std::is_same_v<T, float>) {
              return FloatJson(gm.*field);
            } else {
              return Json(gm.*field);
            }
          },
          [field](GameManager& gm, const std::string& text) -> SetResult {
            const std::optional<T> value = Parse<T>(text);
            if (value) gm.*field = *value;
            return value.has_value();
          }};
}

const std::vector<Property>& Properties() {
  using G = GameManager;
  static const std::vector<Property> properties = {
  // clang-format off
      // The record's fields (UserDataFields.h), then the level's counters.
#define LANEFALL_GM_PROPERTY(KEY, MEMBER, PROPERTY, TYPE, DEFAULT, RANGE) \
      RecordProperty<TYPE>(#PROPERTY, &G::PROPERTY, &G::Set##PROPERTY),
      LANEFALL_USER_DATA_FIELDS(LANEFALL_GM_PROPERTY, LANEFALL_USER_DATA_SKIP)
#undef LANEFALL_GM_PROPERTY
      // clang-format on
      FieldProperty("CurrSpawn", &G::CurrSpawn),
      FieldProperty("IsGameplay", &G::IsGameplay),
      FieldProperty("IsWin", &G::IsWin),
      FieldProperty("TempScore", &G::TempScore),
      FieldProperty("TempExp", &G::TempExp),
      FieldProperty("TempMoney", &G::TempMoney),
  };
  return properties;
}

}  // namespace

Json GameManagerAutomation::State(const GameManager& gm) {
  Json section = Json::object();
  for (const Property& property : Properties()) section[property.name] = property.read(gm);
  return section;
}

SetResult GameManagerAutomation::Set(GameManager& gm, const std::string& name,
                                     const std::string& valueText) {
  for (const Property& property : Properties()) {
    if (name == property.name) return property.write(gm, valueText);
  }
  return false;
}

Json GameManagerAutomation::SceneState() {
  const GameManager* gm = engine::Scene::Current().FindObjectOfType<GameManager>();
  return gm ? State(*gm) : Json(nullptr);
}

SetResult GameManagerAutomation::SetInScene(const std::string& name, const std::string& valueText) {
  GameManager* gm = engine::Scene::Current().FindObjectOfType<GameManager>();
  if (gm == nullptr) return false;
  return Set(*gm, name, valueText);
}

}  // namespace game
