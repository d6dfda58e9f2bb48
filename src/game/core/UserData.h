// UserData: the player record that survives restarts, stored as one JSON text under "_data".
//
// Its fields are described once, in UserDataFields.h: the stored name, type, default and range
// of each. The stored text is compact JSON with one member per field, in the table's order, the
// two reserved arrays written as [] while absent.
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

#include "game/core/UserDataFields.h"

namespace game {

class UserData {
 public:
  static inline const std::string kDataKey = "_data";
  // The prefix of the keys that keep damaged records: "_data.corrupt.20261224T213000Z".
  static inline const std::string kCorruptKey = "_data.corrupt";
  static constexpr int kKeptDamaged = 5;    // older evidence is dropped
  static constexpr size_t kNameLimit = 12;  // characters, as the name entry allows

  // The fields, one member each (see the table for what each holds).
#define LANEFALL_USER_DATA_MEMBER(KEY, MEMBER, PROPERTY, TYPE, DEFAULT, RANGE) \
  TYPE MEMBER = DEFAULT;
#define LANEFALL_USER_DATA_RESERVED(KEY, MEMBER, ELEMENT) \
  std::optional<std::vector<ELEMENT>> MEMBER;
  LANEFALL_USER_DATA_FIELDS(LANEFALL_USER_DATA_MEMBER, LANEFALL_USER_DATA_RESERVED)
#undef LANEFALL_USER_DATA_MEMBER
#undef LANEFALL_USER_DATA_RESERVED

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
