#include "game/core/UserData.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"

namespace game {

using Json = nlohmann::ordered_json;

namespace {

// Reads the members of a stored record, remembering the first one of the wrong type.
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

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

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
    if (ok()) error_ = std::string("member \"") + name + "\" is not " + expected;
  }

  const Json& json_;
  std::string error_;
};

// The stored text, when "_data" holds one. An integer under the key is no record either.
std::string ReadStoredText(bool& unreadable) {
  const engine::Prefs& prefs = engine::Prefs::Get();
  if (auto text = prefs.FindString(UserData::kDataKey)) return *text;
  if (auto number = prefs.FindInt(UserData::kDataKey)) {
    unreadable = true;
    return std::to_string(*number);
  }
  return "";
}

void KeepUnreadable(const std::string& text, const std::string& reason) {
  engine::Prefs::Get().SetString(UserData::kCorruptKey, text);
  engine::Log::Warning("The saved player record could not be read (" + reason +
                       "); starting from a new record. The old text is kept under \"" +
                       UserData::kCorruptKey + "\".");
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

std::optional<UserData> UserData::FromJsonText(const std::string& text, std::string* reason) {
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
  if (!read.ok()) {
    if (reason) *reason = read.error();
    return std::nullopt;
  }
  return data;
}

bool UserData::Save() const {
  engine::Prefs& prefs = engine::Prefs::Get();
  const bool stored = prefs.SetString(kDataKey, ToJsonText());
  prefs.Flush();
  return stored;
}

UserData UserData::Load() {
  bool unreadable = false;
  const std::string text = ReadStoredText(unreadable);
  if (unreadable) {
    KeepUnreadable(text, "it is a number, not a text");
    return UserData{};
  }
  if (text.empty()) return UserData{};
  std::string reason;
  if (std::optional<UserData> data = FromJsonText(text, &reason)) return *data;
  KeepUnreadable(text, reason);
  return UserData{};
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
