/*
 * Feeds lines from a stream into a queue on a detached thread, which the owner drains with
 * NextLine without waiting for input. The mutex guards lines and ended; the stream itself is used
 * by the thread alone once it starts.
 */
#include "engine/automation/ScriptReader.h"

#include <deque>
#include <iostream>
#include <mutex>
#include <thread>

namespace engine {

struct ScriptReader::Shared {
  std::unique_ptr<std::istream> owned;  // null for standard input
  std::istream* input = nullptr;
  mutable std::mutex mutex;
  std::deque<std::string> lines;
  bool ended = false;
};

ScriptReader::ScriptReader(std::unique_ptr<std::istream> input)
    : shared_(std::make_shared<Shared>()) {
  shared_->owned = std::move(input);
  shared_->input = shared_->owned ? shared_->owned.get() : &std::cin;
  // The thread shares the state, so a reader gone before its input ends leaves nothing dangling.
  std::thread([shared = shared_] {
    for (std::string line; std::getline(*shared->input, line);) {
      // Locked only after getline returns, so a read that blocks on input never holds up NextLine
      // or Ended.
      const std::lock_guard lock(shared->mutex);
      shared->lines.push_back(std::move(line));
    }
    const std::lock_guard lock(shared->mutex);
    shared->ended = true;
  }).detach();
}

std::optional<std::string> ScriptReader::NextLine() {
  const std::lock_guard lock(shared_->mutex);
  if (shared_->lines.empty()) return std::nullopt;
  std::string line = std::move(shared_->lines.front());
  shared_->lines.pop_front();
  return line;
}

bool ScriptReader::Ended() const {
  const std::lock_guard lock(shared_->mutex);
  return shared_->ended && shared_->lines.empty();
}

}  // namespace engine
