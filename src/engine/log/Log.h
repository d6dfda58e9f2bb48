// Log: information, warning and error lines for developers.
//
// Lines go to standard error (standard output belongs to the automation's JSON) through the
// log backend; listeners see every line too (the automation counts them, tests read them).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  static void Write(LogLevel level, std::string_view message);

  using Listener = std::function<void(LogLevel, const std::string&)>;
  static int AddListener(Listener listener);  // returns an id for RemoveListener
  static void RemoveListener(int id);
  static void SetQuiet(bool quiet);  // no output to the terminal (listeners still hear)
  static uint64_t Count();           // lines written since start
};

}  // namespace engine
