// Vibration: the device's vibration motor, with an on/off switch.
//
// On a phone the motor runs for the asked time; on the desktop a connected gamepad rumbles,
// and without one nothing happens. Every request made while switched on is recorded for a
// reader (the automation, through a since section), so it can report what the player would
// have felt; with no reader nothing is kept (SinceRecord).
#pragma once

#include <vector>

namespace engine {

class Vibration {
 public:
  static void Vibrate(int milliseconds);  // nothing when switched off or for 0 ms or less
  static void SetEnabled(bool enabled);
  static bool IsEnabled();

  // Requests (milliseconds) made since the last call, oldest first; recorded from the first
  // call on (or while a script runs), the newest SinceRecord::kCapacity at most.
  static std::vector<int> TakeRequests();

  // Platform only: gamepads are released when the platform shuts down.
  static void CloseGamepads();
};

}  // namespace engine
