// SinceReaders: whether a script is reading what happens, so that every SinceRecord keeps it.
//
// Automation::RunScript holds a ScriptScope for the length of a script: a script may ask for
// `state` at any line, and its first `since` must hold what happened from the start.
#pragma once

namespace engine {

class SinceReaders {
 public:
  static bool ScriptRunning() { return scripts_ > 0; }

  // While one lives, a script is running.
  class ScriptScope {
   public:
    ScriptScope() { ++scripts_; }
    ~ScriptScope() { --scripts_; }
    ScriptScope(const ScriptScope&) = delete;
    ScriptScope& operator=(const ScriptScope&) = delete;
  };

 private:
  static inline int scripts_ = 0;
};

}  // namespace engine
