// Fuzzes the player record's loader with any stored text.
//
// A text either reads as a record, which saves to a text that reads back as the same record,
// or is refused with a reason; loading it from the store gives that record, or the defaults
// with the text kept under "_data.corrupt". Nothing else may happen: no crash, no exception,
// no sanitizer report. The store stays in memory (it is never opened).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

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

void CheckLoad(const std::string& text, const std::optional<UserData>& record) {
  engine::Prefs& prefs = engine::Prefs::Get();
  prefs.DeleteKey(UserData::kCorruptKey);
  prefs.SetString(UserData::kDataKey, text);
  const UserData loaded = UserData::Load();
  if (text.empty() || record) {
    const std::string expected = record ? record->ToJsonText() : UserData().ToJsonText();
    if (loaded.ToJsonText() != expected || prefs.HasKey(UserData::kCorruptKey)) Broken();
    return;
  }
  if (loaded.ToJsonText() != UserData().ToJsonText()) Broken();
  if (prefs.FindString(UserData::kCorruptKey) != text) Broken();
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
  const std::optional<UserData> record = UserData::FromJsonText(text, &reason);
  CheckParse(record, reason);
  CheckLoad(text, record);
  return 0;
}
