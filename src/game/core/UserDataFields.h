// UserDataFields: the player record's fields, each described once.
//
// Every use of the record's fields expands this one table, so a field added or changed here is
// added or changed everywhere at once:
//   UserData's members (type and default), the stored text (written and read member by member,
//   in the table's order), the range check after loading, the game manager's property pair
//   (Money() / SetMoney(v), the setter saving the record) and the automation's `gm.*` entry.
//
//   FIELD(KEY, MEMBER, PROPERTY, TYPE, DEFAULT, RANGE)
//     KEY       the member's name in the stored text. Saves hold it: never rename it.
//     MEMBER    UserData's member; PROPERTY the game manager's property and automation name
//     TYPE      bool, int32_t or std::string
//     DEFAULT   the value of a new record, and of a member missing or unreadable in a save
//     RANGE     where a loaded value is brought: AnyValue(), AtLeast(n), Between(low, high),
//               or for a text Characters(n) (cut to n UTF-8 characters)
//   RESERVED(KEY, MEMBER, ELEMENT)
//     an array kept for later use: absent in a new record (written as []), read back as stored,
//     with no property
//
// The stored text of a new record, for reference:
//   {"sound":true,"vibrate":true,"BGM":true,"tutorial":true,"tutorialUpgrade":true,
//    "tutorialUpgradeHero":true,"firstOpen":true,"saveStar":[],"skinUnlock":[],"skinUsed":0,
//    "level":1,"money":100,"upgradeLeft":1,"upgradeMid":1,"upgradeRight":1,"upgradeHero":1,
//    "playerName":"","playerLevel":1,"playerExp":0}
//
// The ranges name the menu's tops (UIMenu) and the name entry's limit (UserData::kNameLimit);
// only the range check expands them.
#pragma once

#include <type_traits>

// clang-format off
#define LANEFALL_USER_DATA_FIELDS(FIELD, RESERVED)                                               \
  /* sound effects and music not muted */                                                      \
  FIELD("sound", sound, Sound, bool, true, AnyValue())                                         \
  /* device vibration on */                                                                    \
  FIELD("vibrate", vibrate, Vibrate, bool, true, AnyValue())                                   \
  /* music on */                                                                               \
  FIELD("BGM", BGM, BGM, bool, true, AnyValue())                                               \
  /* the battle tutorial is still to be shown */                                               \
  FIELD("tutorial", tutorial, Tutorial, bool, true, AnyValue())                                \
  /* the tower-upgrade hint is still to be shown */                                            \
  FIELD("tutorialUpgrade", tutorialUpgrade, TutorialUpgrade, bool, true, AnyValue())           \
  /* the hero-upgrade hint is still to be shown */                                             \
  FIELD("tutorialUpgradeHero", tutorialUpgradeHero, TutorialUpgradeHero, bool, true,           \
        AnyValue())                                                                            \
  /* the name entry is still to be shown */                                                    \
  FIELD("firstOpen", firstOpen, FirstOpen, bool, true, AnyValue())                             \
  /* reserved: absent until LoadStar/SaveStar */                                               \
  RESERVED("saveStar", saveStar, int32_t)                                                      \
  /* reserved: absent until LoadSkinUnlock/SaveSkinUnlock */                                   \
  RESERVED("skinUnlock", skinUnlock, bool)                                                     \
  /* the selected skin */                                                                      \
  FIELD("skinUsed", skinUsed, SkinUsed, int32_t, 0, AnyValue())                                \
  /* the next level to play */                                                                 \
  FIELD("level", level, Level, int32_t, 1, AtLeast(1))                                         \
  /* the coin balance */                                                                       \
  FIELD("money", money, Money, int32_t, 100, AtLeast(0))                                       \
  /* the upgrade levels of the three towers and of the hero */                                 \
  FIELD("upgradeLeft", upgradeLeft, UpgradeLeft, int32_t, 1,                                   \
        Between(1, UIMenu::kTowerTopLevel))                                                    \
  FIELD("upgradeMid", upgradeMid, UpgradeMid, int32_t, 1, Between(1, UIMenu::kTowerTopLevel))  \
  FIELD("upgradeRight", upgradeRight, UpgradeRight, int32_t, 1,                                \
        Between(1, UIMenu::kTowerTopLevel))                                                    \
  FIELD("upgradeHero", upgradeHero, UpgradeHero, int32_t, 1,                                   \
        Between(1, UIMenu::kHeroTopLevel))                                                     \
  /* entered on the first start */                                                             \
  FIELD("playerName", playerName, PlayerName, std::string, "",                                 \
        Characters(UserData::kNameLimit))                                                      \
  /* the player level */                                                                       \
  FIELD("playerLevel", playerLevel, PlayerLevel, int32_t, 1, AtLeast(1))                       \
  /* experience since the last level-up */                                                     \
  FIELD("playerExp", playerExp, PlayerExp, int32_t, 0, AnyValue())
// clang-format on

// Expands a table row to nothing (for the uses that skip the reserved arrays).
#define LANEFALL_USER_DATA_SKIP(...)

namespace game {

// How a field's value is passed and returned: numbers and flags by value, a text by reference.
template <class T>
using RecordArg = std::conditional_t<std::is_scalar_v<T>, T, const T&>;

}  // namespace game
