/*
 * Hands flags to PlayerPrefsExt and finished text lines to the engine's log, which keeps both
 * includes out of the header's templates.
 */
#include "game/core/DevLog.h"

#include "engine/log/Log.h"
#include "game/core/PlayerPrefsExt.h"

namespace game {

void DevLog::SetBool(const std::string& name, bool booleanValue) {
  PlayerPrefsExt::SetBool(name, booleanValue);
}

bool DevLog::GetBool(const std::string& name) {
  return PlayerPrefsExt::GetBool(name);
}

bool DevLog::GetBool(const std::string& name, bool defaultValue) {
  return PlayerPrefsExt::GetBool(name, defaultValue);
}

// Does not test isDebugBuild itself: Log has done so before calling.
void DevLog::WriteInfo(const std::string& line) {
  engine::Log::Info(line);
}

void DevLog::WriteWarning(const std::string& line) {
  engine::Log::Warning(line);
}

void DevLog::WriteError(const std::string& line) {
  engine::Log::Error(line);
}

}  // namespace game
