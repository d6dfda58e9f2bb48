/*
 * Sends each message to a coloured stderr logger and then to the registered listeners, all through
 * one shared LogState. Quiet mode silences only the logger: counting and listeners go on.
 */
#include "engine/log/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <map>

namespace engine {
namespace {

struct LogState {
  std::shared_ptr<spdlog::logger> logger;
  std::map<int, Log::Listener> listeners;
  int nextId = 1;
  bool quiet = false;
  uint64_t count = 0;
};

// Built once, on first use. The _st logger takes no lock and neither does the rest of the state,
// so logging must stay on one thread.
LogState& State() {
  static LogState state = [] {
    LogState s;
    s.logger = spdlog::stderr_color_st("lanefall");
    s.logger->set_pattern("[%L] %v");
    s.logger->set_level(spdlog::level::info);
    return s;
  }();
  return state;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
  LogState& state = State();
  ++state.count;
  if (!state.quiet) {
    switch (level) {
      case LogLevel::Info:
        // Passing the message as an argument keeps braces in it from being read as format fields.
        state.logger->info("{}", message);
        break;
      case LogLevel::Warning:
        state.logger->warn("{}", message);
        break;
      case LogLevel::Error:
        state.logger->error("{}", message);
        break;
    }
  }
  if (state.listeners.empty()) return;
  const std::string text(message);
  // Listeners run in order of registration; one removed by another during this loop still gets
  // this message.
  auto listeners = state.listeners;  // a listener may remove itself
  for (auto& [id, listener] : listeners) listener(level, text);
}

void Log::Info(std::string_view message) {
  Write(LogLevel::Info, message);
}
void Log::Warning(std::string_view message) {
  Write(LogLevel::Warning, message);
}
void Log::Error(std::string_view message) {
  Write(LogLevel::Error, message);
}

int Log::AddListener(Listener listener) {
  LogState& state = State();
  const int id = state.nextId++;
  state.listeners[id] = std::move(listener);
  return id;
}

void Log::RemoveListener(int id) {
  State().listeners.erase(id);
}
void Log::SetQuiet(bool quiet) {
  State().quiet = quiet;
}
uint64_t Log::Count() {
  return State().count;
}

}  // namespace engine
