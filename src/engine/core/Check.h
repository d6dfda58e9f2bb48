// Check: programming mistakes stop the program where they happen, in debug and sanitizer
// builds; release builds skip the test and go on as the code around it says.
//
//   LANEFALL_CHECK(condition, "what went wrong");
//
// A failed check logs the message with its file and line and aborts, so a test run (and the
// sanitizer run, whose build defines NDEBUG) stops at the mistake instead of passing over it.
// Use it for mistakes only (a dead reference used, a stale id, a slot filled twice), never
// for what outside input can cause: a missing asset or an unreadable save is reported and
// survived.
#pragma once

#include "engine/core/Sanitizers.h"

#if !defined(NDEBUG) || LANEFALL_ADDRESS_SANITIZER
#define LANEFALL_CHECKS 1
#else
#define LANEFALL_CHECKS 0
#endif

namespace engine {

[[noreturn]] void CheckFailed(const char* message, const char* file, int line);

}  // namespace engine

#if LANEFALL_CHECKS
#define LANEFALL_CHECK(condition, message) \
  ((condition) ? static_cast<void>(0) : ::engine::CheckFailed((message), __FILE__, __LINE__))
#else
#define LANEFALL_CHECK(condition, message) static_cast<void>(0)
#endif
