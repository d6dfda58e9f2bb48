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

namespace {

std::optional<bool> ParseBool(const std::string& text) {
  if (text == "true" || text == "1") return true;
  if (text == "false" || text == "0") return false;
  return std::nullopt;
}

std::optional<int32_t> ParseInt(const std::string& text) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
  return value;
}

std::optional<float> ParseFloat(const std::string& text) {
  float value = 0.0f;
  const char* end = text.data() + text.size();
  const auto result = engine::CharConv::FromChars(text.data(), end, value);
  if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
  return value;
}

std::string ParseText(const std::string& text) {
  if (text.size() >= 2 && text.front() == '"') {
    const Json decoded = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (decoded.is_string()) return decoded.get<std::string>();
  }
  return text;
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
  std::function<bool(GameManager&, const std::string&)> write;
};

Property BoolProperty(const char* name, bool (GameManager::*get)() const,
                      void (GameManager::*set)(bool)) {
  return {name, [get](const GameManager& gm) { return Json((gm.*get)()); },
          [set](GameManager& gm, const std::string& text) {
            const auto value = ParseBool(text);
            if (value) (gm.*set)(*value);
            return value.has_value();
          }};
}

Property IntProperty(const char* name, int32_t (GameManager::*get)() const,
                     void (GameManager::*set)(int32_t)) {
  return {name, [get](const GameManager& gm) { return Json((gm.*get)()); },
          [set](GameManager& gm, const std::string& text) {
            const auto value = ParseInt(text);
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
          [field](GameManager& gm, const std::string& text) {
            std::optional<T> value;
            if constexpr (std::is_same_v<T, bool>) {
              value = ParseBool(text);
            } else if constexpr (std::is_same_v<T, float>) {
              value = ParseFloat(text);
            } else {
              value = ParseInt(text);
            }
            if (value) gm.*field = *value;
            return value.has_value();
          }};
}

const std::vector<Property>& Properties() {
  using G = GameManager;
  static const std::vector<Property> properties = {
      BoolProperty("Sound", &G::Sound, &G::SetSound),
      BoolProperty("Vibrate", &G::Vibrate, &G::SetVibrate),
      BoolProperty("BGM", &G::BGM, &G::SetBGM),
      BoolProperty("Tutorial", &G::Tutorial, &G::SetTutorial),
      BoolProperty("TutorialUpgrade", &G::TutorialUpgrade, &G::SetTutorialUpgrade),
      BoolProperty("TutorialUpgradeHero", &G::TutorialUpgradeHero, &G::SetTutorialUpgradeHero),
      BoolProperty("FirstOpen", &G::FirstOpen, &G::SetFirstOpen),
      IntProperty("SkinUsed", &G::SkinUsed, &G::SetSkinUsed),
      IntProperty("Level", &G::Level, &G::SetLevel),
      IntProperty("Money", &G::Money, &G::SetMoney),
      IntProperty("UpgradeLeft", &G::UpgradeLeft, &G::SetUpgradeLeft),
      IntProperty("UpgradeMid", &G::UpgradeMid, &G::SetUpgradeMid),
      IntProperty("UpgradeRight", &G::UpgradeRight, &G::SetUpgradeRight),
      IntProperty("UpgradeHero", &G::UpgradeHero, &G::SetUpgradeHero),
      {"PlayerName", [](const G& gm) { return Json(gm.PlayerName()); },
       [](G& gm, const std::string& text) {
         gm.SetPlayerName(ParseText(text));
         return true;
       }},
      IntProperty("PlayerLevel", &G::PlayerLevel, &G::SetPlayerLevel),
      IntProperty("PlayerExp", &G::PlayerExp, &G::SetPlayerExp),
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

bool GameManagerAutomation::Set(GameManager& gm, const std::string& name,
                                const std::string& valueText) {
  for (const Property& property : Properties()) {
    if (name == property.name) return property.write(gm, valueText);
  }
  return false;
}

void GameManagerAutomation::Register() {
  // The driver keeps these for the whole run: they find the game manager anew at each call.
  engine::Automation& automation = engine::Automation::Get();
  automation.AddStateSection("gm", [] {
    const GameManager* gm = engine::Scene::Current().FindObjectOfType<GameManager>();
    return gm ? State(*gm) : Json(nullptr);
  });
  automation.AddSetter("gm", [](const std::string& name, const std::string& value) {
    GameManager* gm = engine::Scene::Current().FindObjectOfType<GameManager>();
    return gm != nullptr && Set(*gm, name, value);
  });
}

}  // namespace game
