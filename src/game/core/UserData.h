// UserData: the player record that survives restarts, stored as one JSON text under "_data".
//
// The stored text is compact JSON with one member per field, named as the field and in the order
// below, the two reserved arrays written as [] while absent:
//   {"sound":true,"vibrate":true,"BGM":true,"tutorial":true,"tutorialUpgrade":true,
//    "tutorialUpgradeHero":true,"firstOpen":true,"saveStar":[],"skinUnlock":[],"skinUsed":0,
//    "level":1,"money":100,"upgradeLeft":1,"upgradeMid":1,"upgradeRight":1,"upgradeHero":1,
//    "playerName":"","playerLevel":1,"playerExp":0}
// Loading reads member by member: a member that is present sets its field, a missing one keeps
// its default, an unknown one is ignored, and one of the wrong kind (777.5, a text, a number
// past 32 bits) takes its default while the others keep their values. A text that is no record
// at all (not JSON, not an object, a number or a REAL under the key) starts from the defaults.
// Either way the damaged text is kept as evidence under a key of its own,
// "_data.corrupt.<UTC time>", the last kKeptDamaged of them, and a warning names what was lost.
//
// Values read are then brought into their range (InRange): the next level and the player level
// from 1, upgrade levels from 1 to the menu's tops, money from 0, the name cut to the name
// entry's limit. Each change is logged; values in range are kept exactly as stored.
//
// The game manager owns the one live record and saves it after every change (write-through).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {

class UserData {
 public:
  static inline const std::string kDataKey = "_data";
  // The prefix of the keys that keep damaged records: "_data.corrupt.20261224T213000Z".
  static inline const std::string kCorruptKey = "_data.corrupt";
  static constexpr int kKeptDamaged = 5;    // older evidence is dropped
  static constexpr size_t kNameLimit = 12;  // characters, as the name entry allows

  bool sound = true;                             // sound effects and music not muted
  bool vibrate = true;                           // device vibration on
  bool BGM = true;                               // music on
  bool tutorial = true;                          // the battle tutorial is still to be shown
  bool tutorialUpgrade = true;                   // the tower-upgrade hint is still to be shown
  bool tutorialUpgradeHero = true;               // the hero-upgrade hint is still to be shown
  bool firstOpen = true;                         // the name entry is still to be shown
  std::optional<std::vector<int32_t>> saveStar;  // reserved; absent until LoadStar/SaveStar
  std::optional<std::vector<bool>> skinUnlock;   // reserved; absent until LoadSkinUnlock/...
  int32_t skinUsed = 0;                          // selected skin
  int32_t level = 1;                             // next level to play, from 1
  int32_t money = 100;                           // coin balance
  int32_t upgradeLeft = 1;
  int32_t upgradeMid = 1;
  int32_t upgradeRight = 1;
  int32_t upgradeHero = 1;
  std::string playerName;   // entered on first start
  int32_t playerLevel = 1;  // from 1
  int32_t playerExp = 0;    // experience since the last level-up

  // Writes the record's text under "_data" and flushes the store. False when the store refused
  // the write (it has reported the error); the record stays as it is in memory.
  bool Save() const;
  // The stored record, or the defaults when "_data" is missing or empty (nothing is written then).
  static UserData Load();

  std::string ToJsonText() const;
  // Parses a stored text member by member; none when it is no JSON object (`reason` then says
  // why). Members of the wrong kind keep their defaults and are listed in `dropped`.
  static std::optional<UserData> FromJsonText(const std::string& text, std::string* reason,
                                              std::vector<std::string>* dropped = nullptr);
  // Brings every value into its range; returns what changed ("level 0 -> 1"), empty when all
  // were in range.
  std::vector<std::string> InRange();

  // Reserved per-entry keys "SaveStar<i>" and "SkinUnlock<i>"; the game does not use them.
  static constexpr int kStarCount = 17;
  static constexpr int kSkinUnlockCount = 4;
  void SaveStar();
  void LoadStar();
  void SaveSkinUnlock();
  void LoadSkinUnlock();
};

}  // namespace game
