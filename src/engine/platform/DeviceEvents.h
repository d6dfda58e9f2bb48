// DeviceEvents: the device's own events, made by the program instead of a finger, a mouse or a
// keyboard. Each call builds the SDL event that the device would have produced and posts it on
// SDL's event queue, so it reaches the game exactly as a person's input does: the platform
// polls it, the event translator turns it into Input's device events, and Input hands it on
// (see Input.h for the whole path). The automation's input commands and the tests use nothing
// else to press, drag, scroll, type or press keys.
//
//   DeviceEvents::TouchDown(1, {270, 800});   // finger 1 touches at window pixels (270, 800)
//   Automation::Get().RunFrames(1);          // the press is polled and routed in this frame
//   DeviceEvents::TouchUp(1, {270, 800});
//
// Positions are window pixels (Screen::windowWidth), origin top-left. Touch positions go to SDL
// as fractions of the window and mouse positions as window points, as SDL reports them. Text is
// posted in pieces of at most SDL's text event size, cut between characters (a zero byte, which
// no keyboard types, is left out). SDL's queue holds some tens of thousands of events: post
// text of a few hundred kilobytes at most between frames. Posting starts
// SDL's event subsystem and the platform's polling when they are not running yet (tests
// without a platform).
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string_view>

#include "engine/input/Input.h"

namespace engine {

class DeviceEvents {
 public:
  // A finger of the touch screen; `finger` is the device's id for it.
  static void TouchDown(int64_t finger, glm::vec2 position);
  static void TouchMove(int64_t finger, glm::vec2 position);
  static void TouchUp(int64_t finger, glm::vec2 position);

  static void MouseButton(engine::MouseButton button, bool down, glm::vec2 position);
  static void MouseMove(glm::vec2 position);
  static void Wheel(float steps);  // + away from the user

  static void KeyDown(Key key);             // one press (no repeat)
  static void Text(std::string_view utf8);  // typed text, as the keyboard's text events
};

}  // namespace engine
