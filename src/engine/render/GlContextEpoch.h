// GlContextEpoch: which GL context GPU objects belong to.
//
// The platform makes and destroys contexts (a window, or an offscreen one for a screenshot);
// each new context starts a new epoch. GPU objects remember the epoch they were made in and are
// made again, from the data they keep in memory, when it has changed.
#pragma once

#include <cstdint>

namespace engine {

class GlContextEpoch {
 public:
  static uint32_t current() { return current_; }  // 0: no context
  static bool HasContext() { return current_ != 0; }
  static void OnContextCreated() { current_ = ++last_; }
  static void OnContextDestroyed() { current_ = 0; }

 private:
  static inline uint32_t current_ = 0;
  static inline uint32_t last_ = 0;
};

}  // namespace engine
