/*
 * Turns the player record into JSON text and back, and sets a damaged text aside so that it is not
 * lost. Load() runs the whole path: it fetches the stored entry, parses it with FromJsonText(),
 * hands a damaged one to KeepDamaged() and brings the values into range with InRange(). Save()
 * goes the other way through ToJsonText(). Writing, reading and range checking each expand the
 * same field table with a macro of their own, so key names and order cannot drift apart.
 */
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

  void Value(const char* name, bool& out) {
    if (const Json* value = Find(name)) {
      if (value->is_boolean()) {
        out = value->get<bool>();
      } else {
        Fail(name, "true or false");
      }
    }
  }
  void Value(const char* name, int32_t& out) {
    if (const Json* value = Find(name)) {
      // ReadInt() writes `out` only on success, so a refused number leaves the default standing.
      if (!ReadInt(*value, out)) Fail(name, "a 32-bit whole number");
    }
  }
  void Value(const char* name, std::string& out) {
    if (const Json* value = Find(name)) {
      if (value->is_string()) {
        out = value->get<std::string>();
      } else {
        Fail(name, "a text");
      }
    }
  }
  void Array(const char* name, std::optional<std::vector<int32_t>>& out) {
    const Json* value = Find(name);
    if (value == nullptr) return;
    if (!value->is_array()) return Fail(name, "an array of whole numbers");
    // Entries are collected in a local array and moved out at the end, so one bad entry leaves
    // `out` untouched: [1,"x"] yields no array rather than a half-read one.
    std::vector<int32_t> entries(value->size());
    for (size_t i = 0; i < value->size(); ++i) {
      if (!ReadInt((*value)[i], entries[i])) return Fail(name, "an array of whole numbers");
    }
    out = std::move(entries);
  }
  void Array(const char* name, std::optional<std::vector<bool>>& out) {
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
  // The parser holds non-negative whole numbers as unsigned and negative ones as signed, so each
  // kind is compared in its own type before narrowing. 3000000000 is refused as above 2147483647,
  // -5 passes in the signed branch, and 777.0 is a floating-point value that fails the first test.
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

  // Held by reference, so the parsed document must outlive the reader; in FromJsonText() both are
  // locals and the document is declared first.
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
    // The plain key alone counts as 1 and gives "-002"; after "...Z-002" the parse starts past the
    // hyphen, reads 2 and gives "-003".
    const int count = newest.size() > base.size() ? std::atoi(newest.c_str() + base.size() + 1) : 1;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "-%03d", count + 1);
    key += suffix;
  }
  prefs.SetString(key, text);
  // Listed again after the write, under the shorter prefix, so the new entry counts towards the
  // limit. The difference is signed: 6 keys give 1 and kept[0] goes, 3 keys give -2 and the loop
  // does not run.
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

// The ranges a loaded value is brought into (the table's RANGE column). Each names what it
// changed in `changes`.
struct AnyValue {
  // Takes a field of any type, so that a row without limits can expand to the same Apply() call as
  // the others.
  template <class T>
  void Apply(const char*, T&, std::vector<std::string>&) const {}
};

struct IntRange {
  int32_t low;
  int32_t high;
  void Apply(const char* name, int32_t& value, std::vector<std::string>& changes) const {
    // Both ends are inclusive, and low must not exceed high, or std::clamp is undefined. A money
    // of -5 under AtLeast(0) becomes 0 and is noted as "money -5 -> 0".
    const int32_t clamped = std::clamp(value, low, high);
    if (clamped == value) return;
    changes.push_back(std::string(name) + " " + std::to_string(value) + " -> " +
                      std::to_string(clamped));
    value = clamped;
  }
};

IntRange Between(int32_t low, int32_t high) {
  return {low, high};
}

IntRange AtLeast(int32_t low) {
  return {low, std::numeric_limits<int32_t>::max()};
}

struct TextLength {
  size_t limit;  // UTF-8 characters
  void Apply(const char* name, std::string& text, std::vector<std::string>& changes) const {
    if (engine::ui::Utf8::Length(text) <= limit) return;
    // Noted before the cut, while text.size() still gives the old length. That figure is in bytes
    // and the limit in characters: 13 two-byte letters are noted as cut from 26 bytes to 12
    // characters.
    changes.push_back(std::string(name) + " cut from " + std::to_string(text.size()) +
                      " bytes to " + std::to_string(limit) + " characters");
    text = engine::ui::Utf8::Prefix(text, limit);
  }
};

TextLength Characters(size_t limit) {
  return {limit};
}

}  // namespace

std::string UserData::ToJsonText() const {
  // ordered_json keeps members in insertion order, which makes the text follow the table; the
  // default json type would sort them by name.
  Json json = Json::object();
#define LANEFALL_WRITE_FIELD(KEY, MEMBER, PROPERTY, TYPE, DEFAULT, RANGE) json[KEY] = MEMBER;
#define LANEFALL_WRITE_RESERVED(KEY, MEMBER, ELEMENT) \
  json[KEY] = MEMBER.value_or(std::vector<ELEMENT>{});
  LANEFALL_USER_DATA_FIELDS(LANEFALL_WRITE_FIELD, LANEFALL_WRITE_RESERVED)
#undef LANEFALL_WRITE_FIELD
#undef LANEFALL_WRITE_RESERVED
  // A name with broken UTF-8 is stored with replacement characters rather than refused.
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<UserData> UserData::FromJsonText(const std::string& text, std::string* reason,
                                               std::vector<std::string>* dropped) {
  const Json json = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  // With exceptions off, a syntax error comes back as a discarded value; testing for it first
  // keeps the two reasons apart.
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
// The member's type picks the Value() overload, so a new table row needs no code here as long as
// its type has one.
#define LANEFALL_READ_FIELD(KEY, MEMBER, PROPERTY, TYPE, DEFAULT, RANGE) \
  read.Value(KEY, data.MEMBER);
#define LANEFALL_READ_RESERVED(KEY, MEMBER, ELEMENT) read.Array(KEY, data.MEMBER);
  LANEFALL_USER_DATA_FIELDS(LANEFALL_READ_FIELD, LANEFALL_READ_RESERVED)
#undef LANEFALL_READ_FIELD
#undef LANEFALL_READ_RESERVED
  if (dropped) *dropped = read.dropped();
  return data;
}

std::vector<std::string> UserData::InRange() {
  std::vector<std::string> changes;
// RANGE pastes in an expression such as AtLeast(1), whose temporary object does the check; the
// reserved arrays expand to nothing.
#define LANEFALL_RANGE_FIELD(KEY, MEMBER, PROPERTY, TYPE, DEFAULT, RANGE) \
  RANGE.Apply(KEY, MEMBER, changes);
  LANEFALL_USER_DATA_FIELDS(LANEFALL_RANGE_FIELD, LANEFALL_USER_DATA_SKIP)
#undef LANEFALL_RANGE_FIELD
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
    // An empty text counts as no record: nothing is kept as evidence, and the defaults go back
    // without the range check.
    if (text->empty()) return data;
    std::string reason;
    std::vector<std::string> dropped;
    if (std::optional<UserData> read = FromJsonText(*text, &reason, &dropped)) {
      data = *read;
      // The readable members are used all the same; the full text is kept because the next Save()
      // overwrites the refused values.
      if (!dropped.empty()) KeepDamaged(*text, "defaults taken for " + Joined(dropped));
    } else {
      KeepDamaged(*text, reason + "; starting from a new record");
    }
  } else if (std::optional<int64_t> number = prefs.FindInt(kDataKey)) {
    KeepDamaged(std::to_string(*number), "a number, not a text; starting from a new record");
  } else if (std::optional<std::string> other = prefs.FindOtherKind(kDataKey)) {
    KeepDamaged(*other, "neither a text nor a number; starting from a new record");
  }
  // Changes only the record being returned; the stored text keeps its old values until the next
  // Save().
  if (const std::vector<std::string> changes = data.InRange(); !changes.empty()) {
    engine::Log::Warning("The saved player record held values out of range, brought into it: " +
                         Joined(changes) + ".");
  }
  return data;
}

// Writes one integer per entry, SaveStar0 to SaveStar16 for an array created here. An existing
// array is written at its own length, since kStarCount sizes only an absent one.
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

// Only a stored 1 reads as true; a missing key or another number gives false.
void UserData::LoadSkinUnlock() {
  if (!skinUnlock) skinUnlock = std::vector<bool>(kSkinUnlockCount, false);
  const engine::Prefs& prefs = engine::Prefs::Get();
  for (size_t i = 0; i < skinUnlock->size(); ++i) {
    (*skinUnlock)[i] = prefs.FindInt("SkinUnlock" + std::to_string(i)).value_or(0) == 1;
  }
}

}  // namespace game
