// Vibration: the device's vibration motor, with an on/off switch.
//
// On a phone the motor runs for the asked time; on the desktop a connected gamepad rumbles,
// and without one nothing happens. Every request made while switched on is recorded, so the
// automation can report what the player would have felt.
#pragma once

#include <vector>

namespace engine {

class Vibration {
 public:
  static void Vibrate(int milliseconds);  // nothing when switched off or for 0 ms or less
  static void SetEnabled(bool enabled);
  static bool IsEnabled();

  // Requests (milliseconds) made since the last call, oldest first.
  static std::vector<int> TakeRequests();

  // Platform only: gamepads are released when the platform shuts down.
  static void CloseGamepads();
};

}  // namespace engine
