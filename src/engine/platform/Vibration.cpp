/*
 * Vibrate passes a request through the on/off switch, records it, then sends it to the open
 * gamepads and to BrowserPage. Gamepads are opened lazily at each rumble and stay open in the
 * shared state until CloseGamepads. An engine reset restores the switch and the record but leaves
 * the gamepads open.
 */
#include "engine/platform/Vibration.h"

#include <SDL2/SDL.h>

#include <map>

#include "engine/automation/SinceRecord.h"
#include "engine/core/Engine.h"
#include "engine/platform/BrowserPage.h"

namespace engine {
namespace {

struct VibrationState {
  bool enabled = true;
  SinceRecord<int> requests;  // milliseconds, for a reader
  std::map<SDL_JoystickID, SDL_GameController*> gamepads;
};

VibrationState& State() {
  static VibrationState& state = *[] {
    static VibrationState s;
    Engine::Get().AddResetListener([] {
      s.enabled = true;
      s.requests.Reset();
    });
    return &s;
  }();
  return state;
}

// Opens every connected gamepad that is not open yet (they come and go while the game runs).
void OpenGamepads(VibrationState& s) {
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    // The index i can shift when devices come and go, so the map is keyed by the instance id,
    // which stays with a connected device.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
    if (s.gamepads.count(id) != 0) continue;
    if (SDL_GameController* pad = SDL_GameControllerOpen(i)) s.gamepads[id] = pad;
  }
}

void Rumble(int milliseconds) {
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return;
  VibrationState& s = State();
  OpenGamepads(s);
  for (auto& [id, pad] : s.gamepads) {
    SDL_GameControllerRumble(pad, 0xC000, 0xC000, static_cast<Uint32>(milliseconds));
  }
}

}  // namespace

void Vibration::Vibrate(int milliseconds) {
  VibrationState& s = State();
  // A refused request is not recorded either, and the check keeps negative values from the
  // unsigned cast in Rumble.
  if (!s.enabled || milliseconds <= 0) return;
  s.requests.Add(milliseconds);
  Rumble(milliseconds);
  BrowserPage::Vibrate(milliseconds);
}

void Vibration::SetEnabled(bool enabled) {
  State().enabled = enabled;
}

bool Vibration::IsEnabled() {
  return State().enabled;
}

std::vector<int> Vibration::TakeRequests() {
  return State().requests.Take();
}

void Vibration::CloseGamepads() {
  VibrationState& s = State();
  for (auto& [id, pad] : s.gamepads) SDL_GameControllerClose(pad);
  // Dropping the closed pointers lets a later Rumble open the gamepads again.
  s.gamepads.clear();
}

}  // namespace engine
