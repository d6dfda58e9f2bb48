// SinceRecord: what happened for the automation's `state.since` (the sounds played, the
// effects placed, the vibrations asked for), kept only while something reads it.
//
//   SinceRecord<std::string> played_;
//   played_.Add("Accept");        // kept only while a reader is there
//   played_.Take();               // {"Accept"}, oldest first; the record keeps from now on
//
// A player's game has no reader, so it keeps nothing. A record starts keeping at its first
// Take (who took once takes again) and every record keeps while a script runs
// (SinceReaders::ScriptRunning). It holds the newest kCapacity entries and drops the oldest, so
// a reader that looks seldom loses the start and memory never grows. Reset (an engine reset)
// empties the record and stops the keeping until the next Take.
#pragma once

#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

#include "engine/automation/SinceReaders.h"

namespace engine {

template <class T>
class SinceRecord {
 public:
  static constexpr size_t kCapacity = 1024;  // entries kept between two takes

  void Add(T entry) {
    if (!reading_ && !SinceReaders::ScriptRunning()) return;
    if (entries_.size() == kCapacity) entries_.pop_front();
    entries_.push_back(std::move(entry));
  }

  // What was added since the last Take, oldest first.
  std::vector<T> Take() {
    reading_ = true;
    std::vector<T> out(std::make_move_iterator(entries_.begin()),
                       std::make_move_iterator(entries_.end()));
    entries_.clear();
    return out;
  }

  void Reset() {
    entries_.clear();
    reading_ = false;
  }

  size_t size() const { return entries_.size(); }

 private:
  std::deque<T> entries_;
  bool reading_ = false;
};

}  // namespace engine
