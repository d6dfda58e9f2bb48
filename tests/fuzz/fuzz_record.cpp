// Fuzzes the player record's loader with any stored text.
//
// A text either reads as a record (members of the wrong kind at their defaults), which saves to
// a text that reads back as the same record, or is refused with a reason; loading it from the
// store gives that record brought into range, or the defaults, and keeps the text as evidence
// under "_data.corrupt.<time>" whenever anything of it was dropped. Nothing else may happen: no
// crash, no exception, no sanitizer report. The store stays in memory (it is never opened).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/core/UserData.h"

namespace {

using game::UserData;

[[noreturn]] void Broken() {
  __builtin_trap();
}

void CheckParse(const std::optional<UserData>& record, const std::string& reason) {
  if (!record) {
    if (reason.empty()) Broken();  // a refusal always says why
    return;
  }
  const std::string saved = record->ToJsonText();
  const std::optional<UserData> again = UserData::FromJsonText(saved, nullptr);
  if (!again || again->ToJsonText() != saved) Broken();
}

void CheckLoad(const std::string& text, std::optional<UserData> record, bool dropped) {
  engine::Prefs& prefs = engine::Prefs::Get();
  for (const std::string& key : prefs.KeysStartingWith(UserData::kCorruptKey)) prefs.DeleteKey(key);
  prefs.SetString(UserData::kDataKey, text);
  const UserData loaded = UserData::Load();
  UserData expected = record.value_or(UserData());
  expected.InRange();
  if (loaded.ToJsonText() != expected.ToJsonText()) Broken();
  const std::vector<std::string> kept = prefs.KeysStartingWith(UserData::kCorruptKey);
  const bool damaged = !text.empty() && (!record || dropped);
  if (kept.size() != (damaged ? 1u : 0u)) Broken();
  if (damaged && prefs.FindString(kept[0]) != text) Broken();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    engine::Log::SetQuiet(true);  // every refused text logs a warning
    return true;
  }();
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string reason;
  std::vector<std::string> dropped;
  const std::optional<UserData> record = UserData::FromJsonText(text, &reason, &dropped);
  CheckParse(record, reason);
  CheckLoad(text, record, !dropped.empty());
  return 0;
}
