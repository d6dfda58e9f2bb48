#include "game/core/UserData.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Utf8.h"
#include "game/ui/UIMenu.h"

namespace game {

using Json = nlohmann::ordered_json;

namespace {

// Reads the members of a stored record; one of the wrong type keeps its default and is noted.
class RecordReader {
 public:
  explicit RecordReader(const Json& json) : json_(json) {}

  void Bool(const char* name, bool& out) {
    if (const Json* value = Find(name)) {
      if (value->is_boolean()) {
        out = value->get<bool>();
      } else {
        Fail(name, "true or false");
      }
    }
  }
  void Int(const char* name, int32_t& out) {
    if (const Json* value = Find(name)) {
      if (!ReadInt(*value, out)) Fail(name, "a 32-bit whole number");
    }
  }
  void Text(const char* name, std::string& out) {
    if (const Json* value = Find(name)) {
      if (value->is_string()) {
        out = value->get<std::string>();
      } else {
        Fail(name, "a text");
      }
    }
  }
  void IntArray(const char* name, std::optional<std::vector<int32_t>>& out) {
    const Json* value = Find(name);
    if (value == nullptr) return;
    if (!value->is_array()) return Fail(name, "an array of whole numbers");
    std::vector<int32_t> entries(value->size());
    for (size_t i = 0; i < value->size(); ++i) {
      if (!ReadInt((*value)[i], entries[i])) return Fail(name, "an array of whole numbers");
    }
    out = std::move(entries);
  }
  void BoolArray(const char* name, std::optional<std::vector<bool>>& out) {
    const Json* value = Find(name);
    if (value == nullptr) return;
    if (!value->is_array()) return Fail(name, "an array of true or false");
    std::vector<bool> entries;
    for (const Json& entry : *value) {
      if (!entry.is_boolean()) return Fail(name, "an array of true or false");
      entries.push_back(entry.get<bool>());
    }
    out = std::move(entries);
  }

  const std::vector<std::string>& dropped() const { return dropped_; }

 private:
  const Json* Find(const char* name) const {
    auto it = json_.find(name);
    return it == json_.end() ? nullptr : &*it;
  }
  static bool ReadInt(const Json& value, int32_t& out) {
    if (!value.is_number_integer()) return false;
    if (value.is_number_unsigned()) {
      const auto u = value.get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
      out = static_cast<int32_t>(u);
      return true;
    }
    const auto i = value.get<int64_t>();
    if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) {
      return false;
    }
    out = static_cast<int32_t>(i);
    return true;
  }
  void Fail(const char* name, const char* expected) {
    dropped_.push_back(std::string("\"") + name + "\" is not " + expected);
  }

  const Json& json_;
  std::vector<std::string> dropped_;
};

// Keeps a damaged record under a key of its own and drops the oldest beyond the last few.
void KeepDamaged(const std::string& text, const std::string& what) {
  engine::Prefs& prefs = engine::Prefs::Get();
  // Names sort by age: within one second a counter follows ("...Z-002"), after the newest.
  const std::string base = UserData::kCorruptKey + "." + engine::Prefs::TimeStamp();
  std::vector<std::string> kept = prefs.KeysStartingWith(base);
  std::string key = base;
  if (!kept.empty()) {
    const std::string& newest = kept.back();
    const int count = newest.size() > base.size() ? std::atoi(newest.c_str() + base.size() + 1) : 1;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "-%03d", count + 1);
    key += suffix;
  }
  prefs.SetString(key, text);
  kept = prefs.KeysStartingWith(UserData::kCorruptKey);
  const auto excess = static_cast<ptrdiff_t>(kept.size()) - UserData::kKeptDamaged;
  for (ptrdiff_t i = 0; i < excess; ++i) prefs.DeleteKey(kept[static_cast<size_t>(i)]);
  engine::Log::Warning("The saved player record is damaged (" + what +
                       "). Its text is kept under \"" + key + "\".");
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : "; ") + part;
  return text;
}

int32_t Clamped(const char* name, int32_t value, int32_t low, int32_t high,
                std::vector<std::string>& changes) {
  const int32_t clamped = std::clamp(value, low, high);
  if (clamped != value) {
    changes.push_back(std::string(name) + " " + std::to_string(value) + " -> " +
                      std::to_string(clamped));
  }
  return clamped;
}

}  // namespace

std::string UserData::ToJsonText() const {
  Json json = Json::object();
  json["sound"] = sound;
  json["vibrate"] = vibrate;
  json["BGM"] = BGM;
  json["tutorial"] = tutorial;
  json["tutorialUpgrade"] = tutorialUpgrade;
  json["tutorialUpgradeHero"] = tutorialUpgradeHero;
  json["firstOpen"] = firstOpen;
  json["saveStar"] = saveStar.value_or(std::vector<int32_t>{});
  json["skinUnlock"] = skinUnlock.value_or(std::vector<bool>{});
  json["skinUsed"] = skinUsed;
  json["level"] = level;
  json["money"] = money;
  json["upgradeLeft"] = upgradeLeft;
  json["upgradeMid"] = upgradeMid;
  json["upgradeRight"] = upgradeRight;
  json["upgradeHero"] = upgradeHero;
  json["playerName"] = playerName;
  json["playerLevel"] = playerLevel;
  json["playerExp"] = playerExp;
  // A name with broken UTF-8 is stored with replacement characters rather than refused.
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<UserData> UserData::FromJsonText(const std::string& text, std::string* reason,
                                               std::vector<std::string>* dropped) {
  const Json json = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) {
    if (reason) *reason = "not JSON";
    return std::nullopt;
  }
  if (!json.is_object()) {
    if (reason) *reason = "not a JSON object";
    return std::nullopt;
  }
  UserData data;
  RecordReader read(json);
  read.Bool("sound", data.sound);
  read.Bool("vibrate", data.vibrate);
  read.Bool("BGM", data.BGM);
  read.Bool("tutorial", data.tutorial);
  read.Bool("tutorialUpgrade", data.tutorialUpgrade);
  read.Bool("tutorialUpgradeHero", data.tutorialUpgradeHero);
  read.Bool("firstOpen", data.firstOpen);
  read.IntArray("saveStar", data.saveStar);
  read.BoolArray("skinUnlock", data.skinUnlock);
  read.Int("skinUsed", data.skinUsed);
  read.Int("level", data.level);
  read.Int("money", data.money);
  read.Int("upgradeLeft", data.upgradeLeft);
  read.Int("upgradeMid", data.upgradeMid);
  read.Int("upgradeRight", data.upgradeRight);
  read.Int("upgradeHero", data.upgradeHero);
  read.Text("playerName", data.playerName);
  read.Int("playerLevel", data.playerLevel);
  read.Int("playerExp", data.playerExp);
  if (dropped) *dropped = read.dropped();
  return data;
}

std::vector<std::string> UserData::InRange() {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  std::vector<std::string> changes;
  level = Clamped("level", level, 1, kMax, changes);
  playerLevel = Clamped("playerLevel", playerLevel, 1, kMax, changes);
  money = Clamped("money", money, 0, kMax, changes);
  upgradeLeft = Clamped("upgradeLeft", upgradeLeft, 1, UIMenu::kTowerTopLevel, changes);
  upgradeMid = Clamped("upgradeMid", upgradeMid, 1, UIMenu::kTowerTopLevel, changes);
  upgradeRight = Clamped("upgradeRight", upgradeRight, 1, UIMenu::kTowerTopLevel, changes);
  upgradeHero = Clamped("upgradeHero", upgradeHero, 1, UIMenu::kHeroTopLevel, changes);
  if (engine::ui::Utf8::Length(playerName) > kNameLimit) {
    changes.push_back("playerName cut from " + std::to_string(playerName.size()) + " bytes to " +
                      std::to_string(kNameLimit) + " characters");
    playerName = engine::ui::Utf8::Prefix(playerName, kNameLimit);
  }
  return changes;
}

bool UserData::Save() const {
  engine::Prefs& prefs = engine::Prefs::Get();
  const bool stored = prefs.SetString(kDataKey, ToJsonText());
  prefs.Flush();
  return stored;
}

UserData UserData::Load() {
  const engine::Prefs& prefs = engine::Prefs::Get();
  UserData data;
  if (std::optional<std::string> text = prefs.FindString(kDataKey)) {
    if (text->empty()) return data;
    std::string reason;
    std::vector<std::string> dropped;
    if (std::optional<UserData> read = FromJsonText(*text, &reason, &dropped)) {
      data = *read;
      if (!dropped.empty()) KeepDamaged(*text, "defaults taken for " + Joined(dropped));
    } else {
      KeepDamaged(*text, reason + "; starting from a new record");
    }
  } else if (std::optional<int64_t> number = prefs.FindInt(kDataKey)) {
    KeepDamaged(std::to_string(*number), "a number, not a text; starting from a new record");
  } else if (std::optional<std::string> other = prefs.FindOtherKind(kDataKey)) {
    KeepDamaged(*other, "neither a text nor a number; starting from a new record");
  }
  if (const std::vector<std::string> changes = data.InRange(); !changes.empty()) {
    engine::Log::Warning("The saved player record held values out of range, brought into it: " +
                         Joined(changes) + ".");
  }
  return data;
}

void UserData::SaveStar() {
  if (!saveStar) saveStar = std::vector<int32_t>(kStarCount, 0);
  engine::Prefs& prefs = engine::Prefs::Get();
  for (size_t i = 0; i < saveStar->size(); ++i) {
    prefs.SetInt("SaveStar" + std::to_string(i), (*saveStar)[i]);
  }
}

void UserData::LoadStar() {
  if (!saveStar) saveStar = std::vector<int32_t>(kStarCount, 0);
  const engine::Prefs& prefs = engine::Prefs::Get();
  for (size_t i = 0; i < saveStar->size(); ++i) {
    const int64_t stored = prefs.FindInt("SaveStar" + std::to_string(i)).value_or(0);
    (*saveStar)[i] = static_cast<int32_t>(stored);
  }
}

void UserData::SaveSkinUnlock() {
  if (!skinUnlock) skinUnlock = std::vector<bool>(kSkinUnlockCount, false);
  engine::Prefs& prefs = engine::Prefs::Get();
  for (size_t i = 0; i < skinUnlock->size(); ++i) {
    prefs.SetInt("SkinUnlock" + std::to_string(i), (*skinUnlock)[i] ? 1 : 0);
  }
}

void UserData::LoadSkinUnlock() {
  if (!skinUnlock) skinUnlock = std::vector<bool>(kSkinUnlockCount, false);
  const engine::Prefs& prefs = engine::Prefs::Get();
  for (size_t i = 0; i < skinUnlock->size(); ++i) {
    (*skinUnlock)[i] = prefs.FindInt("SkinUnlock" + std::to_string(i)).value_or(0) == 1;
  }
}

}  // namespace game
