// DevLog: the game's diagnostic log.
//
// Information and warning lines are written only while isDebugBuild is true (it starts true and
// the game never changes it); error lines are always written. A value is written in its own text
// form: a text as itself, a number in decimal, a bool as "True" or "False".
//
// SetBool and GetBool store flags in the key-value store like PlayerPrefsExt does; the game
// keeps its own flags through PlayerPrefsExt.
#pragma once

#include <charconv>
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/CharConv.h"

namespace game {

class DevLog {
 public:
  DevLog() = delete;

  static inline bool isDebugBuild = true;

  template <class T>
  static void Log(const T& value) {
    if (isDebugBuild) WriteInfo(ToText(value));
  }
  template <class T>
  static void LogWarning(const T& value) {
    if (isDebugBuild) WriteWarning(ToText(value));
  }
  template <class T>
  static void LogError(const T& value) {
    WriteError(ToText(value));
  }

  static void SetBool(const std::string& name, bool booleanValue);
  static bool GetBool(const std::string& name);
  static bool GetBool(const std::string& name, bool defaultValue);

  // The text form of a value, as the log writes it.
  static std::string ToText(std::string_view text) { return std::string(text); }
  static std::string ToText(const char* text) { return text ? text : "Null"; }
  static std::string ToText(std::nullptr_t) { return "Null"; }
  static std::string ToText(bool value) { return value ? "True" : "False"; }
  template <class N>
  requires(std::is_arithmetic_v<N> && !std::same_as<N, bool>) static std::string ToText(N number) {
    char buffer[64];
    const auto result = engine::CharConv::ToChars(buffer, buffer + sizeof buffer, number);
    return std::string(buffer, result.ptr);
  }

 private:
  static void WriteInfo(const std::string& line);
  static void WriteWarning(const std::string& line);
  static void WriteError(const std::string& line);
};

}  // namespace game
