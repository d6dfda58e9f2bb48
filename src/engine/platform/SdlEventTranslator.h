// SdlEventTranslator: turns SDL's input events into Input's device events.
//
// Mouse positions arrive in window points and become window pixels; touch positions arrive as
// fractions of the window. SDL's mouse events that mirror a touch are left out (the touch
// itself counts). Escape and the phone's back key both become Key::Escape.
#pragma once

#include <glm/glm.hpp>

union SDL_Event;

namespace engine {

class SdlEventTranslator {
 public:
  // Feeds the event to Input; false when it is not an input event.
  static bool Translate(const SDL_Event& event);
  // The window's size in points (SDL's mouse coordinates); by default the window's pixels.
  static void SetWindowPoints(int width, int height);
  // Window pixels as SDL's mouse coordinates (window points), for events made by the program.
  static glm::ivec2 PixelsToWindowPoints(glm::vec2 pixels);
};

}  // namespace engine
