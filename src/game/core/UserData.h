// UserData: the player record that survives restarts, stored as one JSON text under "_data".
//
// The stored text is compact JSON with one member per field, named as the field and in the order
// below, the two reserved arrays written as [] while absent:
//   {"sound":true,"vibrate":true,"BGM":true,"tutorial":true,"tutorialUpgrade":true,
//    "tutorialUpgradeHero":true,"firstOpen":true,"saveStar":[],"skinUnlock":[],"skinUsed":0,
//    "level":1,"money":100,"upgradeLeft":1,"upgradeMid":1,"upgradeRight":1,"upgradeHero":1,
//    "playerName":"","playerLevel":1,"playerExp":0}
// Loading takes each member that is present, keeps the default for one that is missing and
// ignores members it does not know. A text that is not such a record (not JSON, not an object,
// a member of the wrong type) is unreadable: the record starts from the defaults, the text is
// kept under "_data.corrupt" and a warning says so.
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
  static inline const std::string kCorruptKey = "_data.corrupt";  // an unreadable record's text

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
  // Parses a stored text; none when it is not a valid record (`reason` then says why).
  static std::optional<UserData> FromJsonText(const std::string& text, std::string* reason);

  // Reserved per-entry keys "SaveStar<i>" and "SkinUnlock<i>"; the game does not use them.
  static constexpr int kStarCount = 17;
  static constexpr int kSkinUnlockCount = 4;
  void SaveStar();
  void LoadStar();
  void SaveSkinUnlock();
  void LoadSkinUnlock();
};

}  // namespace game
