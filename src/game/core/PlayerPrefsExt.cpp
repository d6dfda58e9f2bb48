/*
 * Bools travel through the store's integer entries and doubles through its string entries,
 * converted by the two private text helpers at the end; no value is cached here.
 */
#include "game/core/PlayerPrefsExt.h"

#include <charconv>

#include "engine/core/CharConv.h"
#include "engine/prefs/Prefs.h"

namespace game {

void PlayerPrefsExt::SetBool(const std::string& name, bool booleanValue) {
  engine::Prefs::Get().SetInt(name, booleanValue ? 1 : 0);
}

bool PlayerPrefsExt::GetBool(const std::string& name) {
  return engine::Prefs::Get().FindInt(name).value_or(0) == 1;
}

bool PlayerPrefsExt::GetBool(const std::string& name, bool defaultValue) {
  const engine::Prefs& prefs = engine::Prefs::Get();
  // The key is tested first because value_or(0) alone would turn a missing key into false instead
  // of defaultValue.
  if (!prefs.HasKey(name)) return defaultValue;
  return prefs.FindInt(name).value_or(0) == 1;
}

void PlayerPrefsExt::SetDouble(const std::string& key, double value) {
  engine::Prefs::Get().SetString(key, DoubleToText(value));
}

double PlayerPrefsExt::GetDouble(const std::string& key, double defaultValue) {
  // A missing key sends the default through text and back, so 0.1 becomes "0.1" and parses to 0.1
  // again.
  const std::string text =
      engine::Prefs::Get().FindString(key).value_or(DoubleToText(defaultValue));
  return TextToDouble(text, defaultValue);
}

std::string PlayerPrefsExt::DoubleToText(double value) {
  char buffer[32];
  const auto result = engine::CharConv::ToChars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

double PlayerPrefsExt::TextToDouble(const std::string& text, double fallback) {
  if (text.empty()) return 0.0;
  double value = 0.0;
  const char* end = text.data() + text.size();
  const auto result = engine::CharConv::FromChars(text.data(), end, value);
  // The whole text must be consumed: "1.5x" stops at the x, so the result is the fallback, not
  // 1.5.
  if (result.ec != std::errc() || result.ptr != end) return fallback;
  return value;
}

}  // namespace game
